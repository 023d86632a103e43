#pragma once
// Whether the Esc key is held down now while the keyboard focus is in
// `window` (a native window id): the one key a suspended script still
// listens for. Asks the X server directly, as the window's own events are
// not being handled then; on other displays the answer is no.

#include <cstdint>

namespace quarvel::shell {

bool EscapeKeyDownIn(std::uintptr_t window);

} // namespace quarvel::shell
