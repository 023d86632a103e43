#pragma once
// Another program's X11 window, given by its id (the screen-saver preview's
// parent, the XScreenSaver window): whether it exists and how big it is.

#include <QSize>
#include <cstdint>
#include <optional>

namespace quarvel::shell {

// The window's size; nullopt when `id` is no window on the display (or
// there is no X11 display).
std::optional<QSize> ForeignWindowSize(std::uint64_t id);

// The window id XScreenSaver gives a hack in XSCREENSAVER_WINDOW (decimal or
// 0x hexadecimal); 0 when it is not set or not a number.
std::uint64_t XScreenSaverWindow();

} // namespace quarvel::shell
