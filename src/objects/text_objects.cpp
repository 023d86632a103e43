#include "objects/text_objects.h"

namespace quarvel::objects {

using pubdef::Key;
using pubdef::KeyLine;

TQuarvelText::TQuarvelText(QWidget* parent) : TQuarvelObj(parent) {
    setTxt({}); // its text is cleared on creation
}

bool TQuarvelText::applyKey(const KeyLine& line) {
    if (applyFontKey(line) || applyActionKey(line)) {
        return true;
    }
    switch (line.number) {
    case Key::Text:
        setTxt(line.text);
        return true;
    case Key::HMargin:
        horzMargin_ = line.integer;
        return true;
    case Key::VMargin:
        vertMargin_ = line.integer;
        return true;
    default:
        return TQuarvelObj::applyKey(line);
    }
}

bool TQuarvelArticle::applyKey(const KeyLine& line) {
    if (applyFontKey(line) || applyActionKey(line) || applyHintKey(line)) {
        return true;
    }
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
        return TQuarvelObj::applyKey(line);
    }
}

} // namespace quarvel::objects
