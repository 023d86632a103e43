#include "objects/web_browser.h"

namespace quarvel::objects {

using pubdef::Key;
using pubdef::KeyLine;

TQuarvelWebBrowser::TQuarvelWebBrowser(QWidget* parent) : TQuarvelObj(parent) {
    setDrawMode(false, true); // never drawn through the page
}

bool TQuarvelWebBrowser::applyKey(const KeyLine& line) {
    if (applyFontKey(line)) {
        return true;
    }
    switch (line.number) {
    case Key::FileName:
        defaultUrl_ = line.text;
        return true;
    case Key::ObjAction:
        beforeAction_ = line.text;
        return true;
    case Key::ObjEnterAction:
        downloadBeginAction_ = line.text;
        return true;
    case Key::ObjExitAction:
        downloadCompleteAction_ = line.text;
        return true;
    case Key::NavCompAction:
        afterAction_ = line.text;
        return true;
    case Key::VarName:
        statusVarName_ = line.text;
        return true;
    case Key::TitleVarName:
        titleVarName_ = line.text;
        return true;
    case Key::UrlVarName:
        urlVarName_ = line.text;
        return true;
    case Key::ScrollBar:
        hideScrollBars_ = line.boolean;
        return true;
    case Key::ContextMenu:
        allowContextMenu_ = line.boolean;
        return true;
    case Key::SilentMode:
        silentMode_ = line.boolean;
        return true;
    case Key::TrapPopups:
        trapPopups_ = line.boolean;
        return true;
    case Key::ShowToolBar:
        showToolBar_ = line.boolean;
        return true;
    case Key::ShowStatusBar:
        showStatusBar_ = line.boolean;
        return true;
    case Key::EnhSecurity:
        enhancedSecurity_ = line.boolean;
        return true;
    default:
        return TQuarvelObj::applyKey(line);
    }
}

const std::string* TQuarvelWebBrowser::actionText(ActionHandler handler) const {
    switch (handler) {
    case ActionHandler::RunClickAction:
        return &beforeAction_;
    case ActionHandler::RunEnterAction:
        return &downloadBeginAction_;
    case ActionHandler::RunExitAction:
        return &downloadCompleteAction_;
    case ActionHandler::RunCancelAction:
        return &afterAction_;
    default:
        return nullptr; // link actions come with the event
    }
}

} // namespace quarvel::objects
