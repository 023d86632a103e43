#pragma once
// Which system variables the main window announces without a value when
// time passes or the window moves, so that objects showing them re-read
// them. The window sends these to the objects of the current page (and of
// the master page when it is shown).

#include "engine/host.h"

#include <span>
#include <string_view>
#include <vector>

namespace quarvel::engine {

// The names for one tick of the once-a-second update timer: the time
// variables, and the date variables too when the time of day went back
// since the previous tick (the date changed).
std::vector<std::string_view> ClockTickVariables(const LocalDateTime& previous,
                                                 const LocalDateTime& now);

// After the main window moved.
std::span<const std::string_view> WindowMovedVariables();
// After the main window was resized (or minimised, maximised, restored).
std::span<const std::string_view> WindowResizedVariables();

} // namespace quarvel::engine
