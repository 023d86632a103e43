/*
 * Holds a browser object's start address, action texts, variable names and switches, and offers
 * them through read-only accessors. The values come in through applyOwnKey, one key line at a
 * time, and actionText picks the stored text for an event handler.
 */
#pragma once
// Web browser object (type 14) with all its keys. The browser view builds on
// this; until then it paints the base shape.

#include "objects/quarvel_obj.h"

#include <string>

namespace quarvel::objects {

class TQuarvelWebBrowser : public TQuarvelObj {
public:
    explicit TQuarvelWebBrowser(QWidget* parent);
    // Null means that no text is stored for the handler, which differs from a pointer to an empty
    // text.
    const std::string* actionText(ActionHandler handler) const override;

    const std::string& DefaultURL() const { return defaultUrl_; }
    // Has no member here: the base class keeps this text as its main action.
    const std::string& BeforeAction() const { return MainAction(); }
    const std::string& DownloadBeginAction() const { return downloadBeginAction_; }
    const std::string& DownloadCompleteAction() const { return downloadCompleteAction_; }
    const std::string& AfterAction() const { return afterAction_; }
    const std::string& StatusVarName() const { return statusVarName_; }
    const std::string& TitleVarName() const { return titleVarName_; }
    const std::string& URLVarName() const { return urlVarName_; }
    bool HideScrollBars() const { return hideScrollBars_; }
    bool AllowContextMenu() const { return allowContextMenu_; }
    bool SilentMode() const { return silentMode_; }
    bool TrapPopupWindows() const { return trapPopups_; }
    bool ShowToolBar() const { return showToolBar_; }
    bool ShowStatusBar() const { return showStatusBar_; }
    bool EnhancedSecurty() const { return enhancedSecurity_; }

protected:
    bool applyOwnKey(const pubdef::KeyLine& line) override;

private:
    std::string defaultUrl_, downloadBeginAction_, downloadCompleteAction_;
    std::string afterAction_, statusVarName_, titleVarName_, urlVarName_;
    // A switch whose key line is absent stays false, so the scroll bars, for example, are not
    // marked hidden.
    bool hideScrollBars_ = false, allowContextMenu_ = false, silentMode_ = false;
    bool trapPopups_ = false, showToolBar_ = false, showStatusBar_ = false;
    bool enhancedSecurity_ = false;
};

} // namespace quarvel::objects
