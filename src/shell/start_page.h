#pragma once
// Which page a publication starts on.

#include "shell/parse_switch.h"
#include "shell/run_mode.h"

#include <functional>
#include <string_view>

namespace quarvel::shell {

// Finds a page by name without regard to case: its index 1..N, or 0.
using PageFinder = std::function<int(std::string_view name)>;

// The settings modes start on the page "Config", every other mode on the page
// named by /K<page>; either falls back to page 1 when no such page exists.
int ChooseStartPage(RunMode mode, const SwitchValue& startPageSwitch, const PageFinder& findPage);

} // namespace quarvel::shell
