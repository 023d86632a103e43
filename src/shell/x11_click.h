#pragma once
// A left click where the pointer is, made by the X server itself (XTest), so
// that whatever window lies under the pointer gets it: a page object, one of
// our dialogs or another program's window. False on other displays (or
// without the extension): the caller clicks our own widgets instead.

#include <chrono>

namespace quarvel::shell {

// `pressed` runs between press and release (the pause a real click has).
bool ClickWithServer(void (*pressed)(std::chrono::milliseconds), std::chrono::milliseconds hold);

} // namespace quarvel::shell
