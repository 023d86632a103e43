#pragma once
// The frame of every dialog form: a fixed dialog with a title and a close
// box only, no minimise or maximise box, and not sizeable.

#include <Qt>

namespace quarvel::dialogs {

// CustomizeWindowHint makes the window manager take exactly the parts named
// here; without it, it adds its default minimise and maximise boxes.
inline constexpr Qt::WindowFlags kFixedDialogFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
    Qt::MSWindowsFixedSizeDialogHint;

} // namespace quarvel::dialogs
