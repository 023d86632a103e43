#pragma once
// What programs and keystrokes need from the X server: the top-level window
// a process has mapped (by its _NET_WM_PID), bringing such a window to the
// front, and typing keys through the XTest extension. On other displays
// there is no window to find and no key to type.

#include "engine/services/programs.h"

#include <cstdint>
#include <optional>
#include <sys/types.h>

namespace quarvel::shell {

// A viewable top-level window of process `pid` (a frame's client counts).
std::optional<std::uint64_t> MappedWindowOfProcess(pid_t pid);

// Shows `window` (restored when iconified), raises it and gives it the
// focus; with `minimize` it is iconified instead.
void ActivateWindow(std::uint64_t window, bool minimize);

// Presses and releases the key (its repeat count of times) with its
// modifiers into the window that has the keyboard focus.
engine::TypeOutcome TypeKeyStroke(const engine::KeyStroke& key);

} // namespace quarvel::shell
