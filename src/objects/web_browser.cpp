/*
 * Registers the web browser object with its event wiring and fills its settings from key lines.
 * applyOwnKey stores each line in a member, and actionText hands out the stored text that belongs
 * to a handler. The event table and the switch in actionText have to agree, since the handler is
 * the only link between an event and its text.
 */
#include "objects/web_browser.h"

#include "objects/object_factory.h"

namespace quarvel::objects {

using pubdef::Key;
using pubdef::KeyLine;

namespace {

using E = ObjectEvent;
using H = ActionHandler;

// The handlers are general ones put to browser use: DownloadBegin goes through the enter action,
// and NavigateComplete through the cancel action, whose text is afterAction_.
const ObjectClassRegistration kWebBrowser({
    .type = ObjectType::WebBrowser,
    .name = "TQuarvelWebBrowser",
    .make = MakeObject<TQuarvelWebBrowser>,
    .events = Wire({{E::BeforeNavigate, H::RunClickAction},
                    {E::DownloadBegin, H::RunEnterAction},
                    {E::DownloadComplete, H::RunExitAction},
                    {E::UrlAction, H::RunDoneAction},
                    {E::NavigateComplete, H::RunCancelAction}}),
});

} // namespace

TQuarvelWebBrowser::TQuarvelWebBrowser(QWidget* parent) : TQuarvelObj(parent) {
    // OBJENTERACTION= and OBJEXITACTION= are its download actions, and
    // VARNAME= its status variable: its own keys, not the groups.
    acceptKeys(KeyGroup::Font | KeyGroup::ObjAction);
    setDrawMode(false, true); // never drawn through the page
}

bool TQuarvelWebBrowser::applyOwnKey(const KeyLine& line) {
    // A key taken here never reaches the base class, which is how VarName sets the status variable
    // instead of the base's meaning.
    switch (line.number) {
    case Key::FileName:
        defaultUrl_ = line.text;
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
        // A true value hides the bars, the reverse of what the key's name suggests.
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
        return TQuarvelObj::applyOwnKey(line);
    }
}

// The pointer leads into this object, so it is good only while the object lives, and a later key
// line changes the text behind it.
const std::string* TQuarvelWebBrowser::actionText(ActionHandler handler) const {
    switch (handler) {
    case ActionHandler::RunClickAction:
        return &MainAction();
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
