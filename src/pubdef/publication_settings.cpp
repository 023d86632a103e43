/*
 * Fills a PublicationSettings from key lines and keeps the values that the run mode dictates.
 * DefaultPublicationSettings gives the state before any key; ApplyPublicationKey then stores one
 * key at a time. Both finish with ApplyRunMode, so a forced value wins over the defaults and over
 * the text, whatever the order of the keys.
 */
#include "pubdef/publication_settings.h"

#include "pubdef/key_line.h"

#include <algorithm>

namespace quarvel::pubdef {

PublicationSettings DefaultPublicationSettings(int runMode, std::int32_t displayColors) {
    PublicationSettings settings;
    // Taken as given; the list of accepted colour counts applies only to values from the text.
    settings.screenColors = displayColors;
    ApplyRunMode(settings, runMode);
    return settings;
}

// Overwrites only the fields a mode forces, and running it twice gives the same result, so it can
// follow every key. Modes other than the three named ones only clear mouseExit.
void ApplyRunMode(PublicationSettings& settings, int runMode) {
    if (runMode == kRunModeScreenSaver) {
        // mouseExit is not touched in this mode, so here alone the value from the text survives.
        settings.windowStyle = 1;
        settings.windowOrder = 1;
        settings.noCtrlAltDel = true;
    } else {
        // Mouse or key input ends only a running screen saver.
        settings.mouseExit = false;
    }
    // These modes have already passed through the else branch above, so mouseExit is cleared for
    // them as well.
    if (runMode == kRunModeSettingsA || runMode == kRunModeSettingsB) {
        settings.windowStyle = 0;
        settings.windowProps = 13;
    }
}

// Returns true when the key belongs here, even if its value was refused, so the result tells
// nothing about the value. A repeated key replaces the earlier value.
bool ApplyPublicationKey(PublicationSettings& s, const KeyLine& line, int runMode) {
    const std::int32_t n = line.integer;
    const bool b = line.boolean;
    switch (line.number) {
    case Key::Title:
        s.title = line.text;
        break;
    case Key::Author:
        s.author = line.text;
        break;
    case Key::ScreenWidth:
        s.screenWidth = n;
        break;
    case Key::ScreenHeight:
        s.screenHeight = n;
        break;
    case Key::ScreenColors:
        // A refused count leaves the earlier one in place, at first the display's own: 1000
        // changes nothing, 256 is stored.
        if (IsAcceptedScreenColors(n)) {
            s.screenColors = n;
        }
        break;
    case Key::AppCursor:
        s.appCursor = line.text;
        break;
    case Key::HotspotCursor:
        s.hotspotCursor = line.text;
        break;
    case Key::ExitPassword:
        s.exitPassword = line.text;
        break;
    case Key::StartPassword:
        s.startPassword = line.text;
        break;
    case Key::AllowEsc:
        s.allowEsc = b;
        break;
    case Key::AllowPageUpDn:
        s.allowPageUpDn = b;
        break;
    case Key::WindowStyle:
        s.windowStyle = n;
        break;
    case Key::WindowOrder:
        s.windowOrder = n;
        break;
    case Key::WindowProps:
        // Keeps the low six bits: 95 is stored as 31, and -1 as 63.
        s.windowProps = n & 63;
        break;
    case Key::AutoReturn:
        s.autoReturn = b;
        break;
    case Key::ReturnTime:
        s.returnTime = n;
        break;
    case Key::ReturnAction:
        s.returnAction = line.text;
        break;
    case Key::MouseExit:
        s.mouseExit = b;
        break;
    case Key::ShowErrors:
        s.showErrors = b;
        break;
    case Key::ShowMarquee:
        s.showMarquee = b;
        break;
    case Key::BypassPrintDlg:
        s.bypassPrintDialog = b;
        break;
    case Key::StartupAction:
        s.startupAction = line.text;
        break;
    case Key::ShutdownAction:
        s.shutdownAction = line.text;
        break;
    case Key::ActivateAction:
        s.activateAction = line.text;
        break;
    case Key::DeactivateAction:
        s.deactivateAction = line.text;
        break;
    case Key::PageChangeAction:
        s.pageChangeAction = line.text;
        break;
    case Key::SubroutineAction:
        s.subroutineAction = line.text;
        break;
    case Key::UseUpdateTimer:
        s.useUpdateTimer = b;
        break;
    case Key::HelpFile:
        s.helpFile = line.text;
        break;
    case Key::BkndColor:
        s.backgroundColor = n;
        break;
    case Key::ShapeFile:
        s.shapeFile = line.text;
        break;
    case Key::ShapeTransColor:
        s.shapeTransparentColor = n;
        break;
    case Key::NoCtrlAltDel:
        s.noCtrlAltDel = b;
        break;
    case Key::NoPrintScrn:
        s.noPrintScreen = b;
        break;
    case Key::AlertBoxImage:
        s.alertBoxImage = line.text;
        break;
    case Key::MsgBoxImage:
        s.messageBoxImage = line.text;
        break;
    case Key::ExitBoxImage:
        s.exitBoxImage = line.text;
        break;
    case Key::CustomFontName:
        s.customFontName = line.text;
        break;
    case Key::CustomFontSize:
        s.customFontSize = n;
        break;
    case Key::CustomFontStyle:
        s.customFontStyle = n;
        break;
    case Key::CustomCharset:
        s.customCharset = n;
        break;
    case Key::LinkColor:
        s.linkColor = n;
        break;
    case Key::CacheSize:
        // Zero and negative sizes become 1. There is no upper bound at this point.
        s.cacheSize = std::max<std::int32_t>(n, 1);
        break;
    case Key::ExtractOp:
        s.extractOp = n;
        break;
    case Key::ExtractDir:
        s.extractDir = line.text;
        break;
    default:
        // Leaves before ApplyRunMode, since nothing was changed.
        return false;
    }
    // Undoes a key that touched a forced field: in screen-saver mode a WindowStyle of 0 is stored
    // above and set back to 1 here.
    ApplyRunMode(s, runMode);
    return true;
}

} // namespace quarvel::pubdef
