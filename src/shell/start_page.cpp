/*
 * Picks a page name from the run mode or the switch, has the caller's finder turn it into an
 * index, and answers 1 whenever that yields nothing.
 */
#include "shell/start_page.h"

namespace quarvel::shell {

int ChooseStartPage(RunMode mode, const SwitchValue& startPageSwitch, const PageFinder& findPage) {
    std::string_view wanted;
    // Tested first, so the switch has no effect in the settings modes.
    if (mode == RunMode::Settings || mode == RunMode::SettingsChild) {
        wanted = "Config";
    } else if (startPageSwitch.found) {
        wanted = startPageSwitch.value;
    }
    if (wanted.empty() || !findPage) {
        return 1;
    }
    const int page = findPage(wanted);
    return page > 0 ? page : 1;
}

} // namespace quarvel::shell
