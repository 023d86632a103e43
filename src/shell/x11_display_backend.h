#pragma once
// Display modes through X11 RandR: screen sizes and refresh rates as the X
// server offers them. X11 cannot change the colour depth of a running
// display, so every size is offered at the display's depth only (24-bit
// depth counts as both 24 and 32 bits per pixel).

#include "container/display_mode.h"

#include <memory>

namespace quarvel::shell {

// A backend for the X display the player runs on, or none when Qt does not
// use X11 or the server has no RandR.
std::unique_ptr<container::DisplayBackend> OpenX11DisplayBackend();

} // namespace quarvel::shell
