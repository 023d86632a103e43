/*
 * Shows a text object's stored text in a rich-text viewer placed inside two margins. The
 * constructor clears the text and names the accepted key groups; key lines then set the margins,
 * which the geometry is computed from. When the content is created, a viewer is made at that
 * geometry and filled, and a refresh fills the same viewer again. Later messages mark the
 * variables at the start and refresh a variable when it changes.
 */
#include "objects/text_object.h"

#include "objects/object_factory.h"
#include "objects/object_messages.h"
#include "objects/rich_text_layout.h"
#include "richtext/document_loader.h"

#include <QTextDocument>
#include <exception>

namespace quarvel::objects {

using pubdef::Key;
using pubdef::KeyLine;

namespace {

const ObjectClassRegistration kText({
    .type = ObjectType::Text,
    .name = "TQuarvelText",
    .make = MakeObject<TQuarvelText>,
    .events = Wire({{ObjectEvent::Hyperlink, ActionHandler::RunHyperlink},
                    kMouseEnterRunsEnterAction,
                    kMouseLeaveRunsExitAction}),
});

} // namespace

TQuarvelText::TQuarvelText(QWidget* parent) : RichTextObject(parent) {
    acceptKeys(KeyGroup::Font | KeyGroup::Actions | KeyGroup::Text);
    setTxt({}); // its text is cleared on creation
}

bool TQuarvelText::applyOwnKey(const KeyLine& line) {
    switch (line.number) {
    case Key::HMargin:
        setHorzMargin(line.integer);
        return true;
    case Key::VMargin:
        setVertMargin(line.integer);
        return true;
    default:
        return RichTextObject::applyOwnKey(line);
    }
}

void TQuarvelText::setHorzMargin(int margin) {
    horzMargin_ = margin;
    // Without a viewer this call does nothing, so margins read before the content exists are just
    // stored; createContent picks them up through viewerGeometry.
    LineChanged();
}

void TQuarvelText::setVertMargin(int margin) {
    vertMargin_ = margin;
    LineChanged();
}

QRect TQuarvelText::viewerGeometry() const {
    return TextViewerRect(rect(), LineWidth(), horzMargin_, vertMargin_);
}

void TQuarvelText::LineChanged() {
    if (Viewer()) {
        Viewer()->setGeometry(viewerGeometry());
    }
}

void TQuarvelText::createContent() {
    TSpecialWPRichText* viewer = makeViewer(viewerGeometry());
    viewer->setScrollBars(false);
    viewer->setAllowCopy(false, {}, {});
    fill();
}

// Needs an existing viewer, since the failure path dereferences it; createContent makes one first
// and Refresh checks for one.
void TQuarvelText::fill() {
    try {
        // Rich text or plain, told by the content.
        std::unique_ptr<QTextDocument> document = newDocument();
        const auto kind = richtext::DetectDocumentKind(Txt(), {}, false);
        richtext::LoadDocument(Txt(), kind, true, *document, fontCodePage());
        // Reached when loading did not throw, so a half-loaded document is never shown; ownership
        // passes on with the move.
        showDocument(std::move(document));
    } catch (const std::exception&) {
        // Also removes text from an earlier fill, so a failed Refresh does not leave the old
        // content standing.
        Viewer()->document()->clear(); // the object stays without content
    }
}

void TQuarvelText::Refresh() {
    if (Viewer()) {
        fill();
    }
}

int TQuarvelText::objectMessage(const ObjectMessage& message) {
    switch (message.id) {
    case OM_START:
        // On the start page or the master page the viewer exists already;
        // the variables now have their start values.
        if (Viewer()) {
            markVariables();
        }
        break;
    case OM_VARIABLECHANGED:
        refreshVariable(message.variableName);
        break;
    default:
        break;
    }
    // The base class gets the message in every case, including the two handled above.
    return RichTextObject::objectMessage(message);
}

} // namespace quarvel::objects
