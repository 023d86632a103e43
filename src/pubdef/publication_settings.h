#pragma once
// The publication-wide settings of RUNTIME.PUB, as the main window keeps them.
//
// Settings are stored as soon as their key is read, whatever the context, so
// start-up can apply them from the text alone. Some are forced by the run
// mode (screen-saver run and settings modes); ApplyRunMode re-applies those
// after every change.

#include "pubdef/value_decoding.h"

#include <cstdint>
#include <string>

namespace quarvel::pubdef {

struct KeyLine;

// Run modes that force settings (the other values change nothing here).
inline constexpr int kRunModeSettingsA = 1;
inline constexpr int kRunModeSettingsB = 2;
inline constexpr int kRunModeScreenSaver = 3;

struct PublicationSettings {
    std::string title;
    std::string author;
    std::int32_t screenWidth = 640;
    std::int32_t screenHeight = 480;
    std::int32_t screenColors = 16777216; // the display's colour count
    std::string appCursor;
    std::string hotspotCursor;
    std::string exitPassword;
    std::string startPassword;
    bool allowEsc = true;
    bool allowPageUpDn = true;
    std::int32_t windowStyle = 0;
    std::int32_t windowOrder = 0;
    std::int32_t windowProps = 31; // low 6 bits only
    bool autoReturn = false;
    std::int32_t returnTime = 60;
    std::string returnAction;
    bool mouseExit = false; // only in screen-saver run mode
    bool showErrors = true;
    bool showMarquee = false;
    bool bypassPrintDialog = false;
    std::string startupAction;
    std::string shutdownAction;
    std::string activateAction;
    std::string deactivateAction;
    std::string pageChangeAction;
    std::string subroutineAction;
    bool useUpdateTimer = true;
    std::string helpFile;
    std::int32_t backgroundColor = 0; // around the page
    std::string shapeFile;
    std::int32_t shapeTransparentColor = kOwnTransparentColor;
    bool noCtrlAltDel = false;
    bool noPrintScreen = false;
    std::string alertBoxImage;
    std::string messageBoxImage;
    std::string exitBoxImage;
    std::string customFontName = "MS Sans Serif";
    std::int32_t customFontSize = 8;
    std::int32_t customFontStyle = 1; // bold
    std::int32_t customCharset = 1;
    std::int32_t linkColor = 16711680; // blue
    std::int32_t cacheSize = 30;       // at least 1; the cache caps it at 100
    std::int32_t extractOp = 132;
    std::string extractDir;
};

// Settings before any key, for a display of `displayColors` colours.
PublicationSettings DefaultPublicationSettings(int runMode, std::int32_t displayColors = 16777216);

// Stores a publication-wide key; false for any other key (including the
// recognised-but-ignored ones such as QUARVELVER=).
bool ApplyPublicationKey(PublicationSettings& settings, const KeyLine& line, int runMode);

// Forces what the run mode decides: window style, order and frame bits, the
// task-switch keys and the mouse-exit flag.
void ApplyRunMode(PublicationSettings& settings, int runMode);

} // namespace quarvel::pubdef
