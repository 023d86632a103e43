#pragma once
// The screen-saver preview: a child window titled "ScreenSaver" inside
// another program's window (the desktop settings' preview area, or the
// window XScreenSaver gives a hack), the size of that window, showing the
// publication's preview picture stretched, or black when it has none or
// its archive cannot be read. It follows the parent's size and ends when the
// parent goes away.

#include <cstdint>
#include <filesystem>

namespace quarvel::shell {

// Returns the process's exit status: 0, also when `parent` is no window
// (nothing is drawn then).
int RunScreenSaverPreview(std::uint64_t parent, const std::filesystem::path& executable);

} // namespace quarvel::shell
