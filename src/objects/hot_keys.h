#pragma once
// Hot keys of buttons and edit fields: a 16-bit shortcut, the virtual key in
// the low byte plus 8192 for Shift, 16384 for Ctrl and 32768 for Alt.

#include <QWidget>

namespace quarvel::objects {

class TQuarvelObj;

inline constexpr int kHotKeyShift = 8192;
inline constexpr int kHotKeyCtrl = 16384;
inline constexpr int kHotKeyAlt = 32768;

// The first button or edit field among `container`'s objects, in creation
// order and descending into groups, whose hot key is `shortcut`. Objects and
// groups that are not visible are skipped. Null when none matches (0 never
// matches). The caller clicks the button or focuses the field; a disabled
// match still consumes the key.
TQuarvelObj* FindHotKeyTarget(QWidget* container, int shortcut);

} // namespace quarvel::objects
