/*
 * Registers the text and article classes with one shared event wiring and turns their key lines
 * into fields. Each constructor names the key groups its class accepts; applyOwnKey then takes the
 * keys special to the class and passes the rest to the base. The values are just stored here, for
 * the accessors to hand out.
 */
#include "objects/text_objects.h"

#include "objects/object_factory.h"

namespace quarvel::objects {

using pubdef::Key;
using pubdef::KeyLine;

namespace {

// A clicked hyperlink runs its code.
constexpr EventWiring kTextEvents = Wire({{ObjectEvent::Hyperlink, ActionHandler::RunHyperlink},
                                          kMouseEnterRunsEnterAction,
                                          kMouseLeaveRunsExitAction});

const ObjectClassRegistration kArticle({
    .type = ObjectType::Article,
    .name = "TQuarvelArticle",
    .make = MakeObject<TQuarvelArticle>,
    .events = kTextEvents,
});
const ObjectClassRegistration kText({
    .type = ObjectType::Text,
    .name = "TQuarvelText",
    .make = MakeObject<TQuarvelText>,
    .events = kTextEvents,
});

} // namespace

TQuarvelText::TQuarvelText(QWidget* parent) : TQuarvelObj(parent) {
    acceptKeys(KeyGroup::Font | KeyGroup::Actions | KeyGroup::Text);
    setTxt({}); // its text is cleared on creation
}

bool TQuarvelText::applyOwnKey(const KeyLine& line) {
    // True means the key was consumed. A HMargin line holding 12 sets horzMargin_ to 12 and never
    // reaches the base class; an unlisted key gets the base's answer.
    switch (line.number) {
    case Key::HMargin:
        horzMargin_ = line.integer;
        return true;
    case Key::VMargin:
        vertMargin_ = line.integer;
        return true;
    default:
        return TQuarvelObj::applyOwnKey(line);
    }
}

TQuarvelArticle::TQuarvelArticle(QWidget* parent) : TQuarvelObj(parent) {
    acceptKeys(KeyGroup::Font | KeyGroup::Actions | KeyGroup::Hint);
}

bool TQuarvelArticle::applyOwnKey(const KeyLine& line) {
    // A key that does not occur leaves its field at the initial value: word wrap on; scroll bars,
    // copying and font override off.
    switch (line.number) {
    case Key::FileName:
        textFile_ = line.text;
        return true;
    case Key::WordWrap:
        wordWrap_ = line.boolean;
        return true;
    case Key::ScrollBar:
        scrollBars_ = line.boolean;
        return true;
    case Key::AllowCopy:
        allowCopy_ = line.boolean;
        return true;
    case Key::OverrideFont:
        overrideFont_ = line.boolean;
        return true;
    default:
        return TQuarvelObj::applyOwnKey(line);
    }
}

} // namespace quarvel::objects
