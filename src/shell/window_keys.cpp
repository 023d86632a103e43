/*
 * Turns key presses in one window into closing, help, page changes or hot keys before the focused
 * widget sees them. The event filter picks out the press aimed at the focused widget and hands it
 * to HandleWindowKey, which tries Escape, F1 and page navigation, then a shortcut value built from
 * a virtual key code and modifier bits. A true result consumes the press, while false lets Qt
 * deliver it as usual. ActivateHotKeyTarget is the acting end of a hot key: it focuses an edit
 * field or plays a click on another target.
 */
#include "shell/window_keys.h"

#include "objects/buttons.h"
#include "objects/edit_field.h"
#include "objects/hot_keys.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace quarvel::shell {
namespace {

// Virtual key codes of the keys that are not letters or digits.
struct KeyCode {
    int qtKey;
    int virtualKey;
};

// Qt reports the character a key produced, not the key itself, so shifted and unshifted symbols
// both need an entry. Shift+1 arrives as Key_Exclam and is turned back into '1' (0x31);
// ShortcutFromKey adds the Shift bit separately.
constexpr KeyCode kNamedKeys[] = {
    {Qt::Key_Backspace, 0x08},
    {Qt::Key_Tab, 0x09},
    {Qt::Key_Backtab, 0x09},
    {Qt::Key_Return, 0x0D},
    {Qt::Key_Enter, 0x0D},
    {Qt::Key_Pause, 0x13},
    {Qt::Key_CapsLock, 0x14},
    {Qt::Key_Escape, 0x1B},
    {Qt::Key_Space, 0x20},
    {Qt::Key_PageUp, 0x21},
    {Qt::Key_PageDown, 0x22},
    {Qt::Key_End, 0x23},
    {Qt::Key_Home, 0x24},
    {Qt::Key_Left, 0x25},
    {Qt::Key_Up, 0x26},
    {Qt::Key_Right, 0x27},
    {Qt::Key_Down, 0x28},
    {Qt::Key_Print, 0x2C},
    {Qt::Key_Insert, 0x2D},
    {Qt::Key_Delete, 0x2E},
    {Qt::Key_NumLock, 0x90},
    {Qt::Key_ScrollLock, 0x91},
    // The punctuation keys of a US keyboard, unshifted and shifted.
    {Qt::Key_Semicolon, 0xBA},
    {Qt::Key_Colon, 0xBA},
    {Qt::Key_Equal, 0xBB},
    {Qt::Key_Plus, 0xBB},
    {Qt::Key_Comma, 0xBC},
    {Qt::Key_Less, 0xBC},
    {Qt::Key_Minus, 0xBD},
    {Qt::Key_Underscore, 0xBD},
    {Qt::Key_Period, 0xBE},
    {Qt::Key_Greater, 0xBE},
    {Qt::Key_Slash, 0xBF},
    {Qt::Key_Question, 0xBF},
    {Qt::Key_QuoteLeft, 0xC0},
    {Qt::Key_AsciiTilde, 0xC0},
    {Qt::Key_BracketLeft, 0xDB},
    {Qt::Key_BraceLeft, 0xDB},
    {Qt::Key_Backslash, 0xDC},
    {Qt::Key_Bar, 0xDC},
    {Qt::Key_BracketRight, 0xDD},
    {Qt::Key_BraceRight, 0xDD},
    {Qt::Key_Apostrophe, 0xDE},
    {Qt::Key_QuoteDbl, 0xDE},
    // Shifted digits of a US keyboard.
    {Qt::Key_Exclam, '1'},
    {Qt::Key_At, '2'},
    {Qt::Key_NumberSign, '3'},
    {Qt::Key_Dollar, '4'},
    {Qt::Key_Percent, '5'},
    {Qt::Key_AsciiCircum, '6'},
    {Qt::Key_Ampersand, '7'},
    {Qt::Key_Asterisk, '8'},
    {Qt::Key_ParenLeft, '9'},
    {Qt::Key_ParenRight, '0'},
};

// Searched before kNamedKeys for keypad presses; otherwise the keypad's asterisk would come out as
// '8', the shifted digit. Period and comma share a code because the decimal key's character
// depends on the layout.
constexpr KeyCode kKeypadKeys[] = {
    {Qt::Key_Asterisk, 0x6A}, {Qt::Key_Plus, 0x6B},  {Qt::Key_Minus, 0x6D},
    {Qt::Key_Period, 0x6E},   {Qt::Key_Comma, 0x6E}, {Qt::Key_Slash, 0x6F},
};

bool IsModifierKey(int key) {
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt ||
           key == Qt::Key_Meta || key == Qt::Key_AltGr || key == Qt::Key_Super_L ||
           key == Qt::Key_Super_R;
}

// Climbs from the focused widget to its window, since the focus may sit on a control inside the
// edit field. The window itself is still tested before the loop stops, and null gives false.
bool IsEditControl(const QWidget* widget) {
    for (; widget != nullptr; widget = widget->parentWidget()) {
        if (dynamic_cast<const objects::TQuarvelEditField*>(widget) != nullptr) {
            return true;
        }
        if (widget->inherits("QLineEdit") || widget->inherits("QTextEdit") ||
            widget->inherits("QPlainTextEdit") || widget->inherits("QAbstractSpinBox")) {
            return true;
        }
        if (widget->isWindow()) {
            break;
        }
    }
    return false;
}

} // namespace

// Keypad keys without a code of their own fall through to the general rules: keypad 5 gives 0x65,
// but keypad Enter gives 0x0D like the main one.
int VirtualKeyFromQt(int qtKey, bool keypad) {
    if (keypad) {
        if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) {
            return 0x60 + (qtKey - Qt::Key_0);
        }
        for (const KeyCode& code : kKeypadKeys) {
            if (code.qtKey == qtKey) {
                return code.virtualKey;
            }
        }
    }
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)) {
        return qtKey; // the same codes as ASCII
    }
    // Relies on Qt numbering the function keys consecutively: F5 is 0x70 + 4 = 0x74.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) {
        return 0x70 + (qtKey - Qt::Key_F1);
    }
    for (const KeyCode& code : kNamedKeys) {
        if (code.qtKey == qtKey) {
            return code.virtualKey;
        }
    }
    return 0;
}

int ShortcutFromKey(int qtKey, Qt::KeyboardModifiers modifiers) {
    if (IsModifierKey(qtKey)) {
        return 0;
    }
    const int key = VirtualKeyFromQt(qtKey, modifiers.testFlag(Qt::KeypadModifier));
    if (key == 0) {
        return 0;
    }
    // Ctrl+Shift+A becomes 0x41 | 0x2000 | 0x4000 = 0x6041. Other modifiers, such as Meta, leave
    // no trace in the value.
    int shortcut = key;
    if (modifiers.testFlag(Qt::ShiftModifier)) {
        shortcut |= objects::kHotKeyShift;
    }
    if (modifiers.testFlag(Qt::ControlModifier)) {
        shortcut |= objects::kHotKeyCtrl;
    }
    if (modifiers.testFlag(Qt::AltModifier)) {
        shortcut |= objects::kHotKeyAlt;
    }
    return shortcut;
}

bool HandleWindowKey(const WindowKeyHost& host, int qtKey, Qt::KeyboardModifiers modifiers) {
    if (qtKey == Qt::Key_Escape) {
        // Asked before closing, so an Escape that abandons a masked edit leaves the window open.
        if (host.abandonUnfinishedMaskedEdit && host.abandonUnfinishedMaskedEdit()) {
            return true;
        }
        if (host.allowEsc || host.runMode != 0) {
            if (host.closeWindow) {
                host.closeWindow();
            }
            return true;
        }
        // Escape never gets as far as the hot keys; when it may not close the window, it goes on
        // to the controls.
        return false;
    }
    if (qtKey == Qt::Key_F1 && host.haveHelpFile) {
        if (host.openHelpContents) {
            host.openHelpContents();
        }
        return true;
    }
    const bool navigationKey = qtKey == Qt::Key_PageUp || qtKey == Qt::Key_PageDown ||
                               qtKey == Qt::Key_Home || qtKey == Qt::Key_End;
    // Both page callbacks are required here. If either is empty, the navigation keys are treated
    // like ordinary hot key candidates.
    if (host.allowPageUpDn && navigationKey && host.currentPage && host.lastPage) {
        const int current = host.currentPage();
        const int last = host.lastPage();
        const bool inEdit = host.focusInEditField && host.focusInEditField();
        // Pages count from 1, so 0 can mean "no move". On page 3 of 5 the targets are 2, 4, 1 and
        // 5 for PgUp, PgDn, Home and End; on page 1, PgUp leaves 0.
        int target = 0;
        if (qtKey == Qt::Key_PageUp && current >= 2) {
            target = current - 1;
        } else if (qtKey == Qt::Key_PageDown && current < last) {
            target = current + 1;
        } else if (qtKey == Qt::Key_Home && !inEdit && current != 1 && last >= 1) {
            target = 1;
        } else if (qtKey == Qt::Key_End && !inEdit && current != last && last >= 1) {
            target = last;
        }
        if (target != 0) {
            if (host.changePage) {
                host.changePage(target);
            }
            return true;
        }
        // A key with nothing to do (PgDn on the last page, Home in an edit
        // field) goes on to the hot keys and the controls.
    }
    const int shortcut = ShortcutFromKey(qtKey, modifiers);
    // The zero test keeps lone modifiers and unknown keys from being looked up as a hot key.
    return shortcut != 0 && host.triggerHotKey && host.triggerHotKey(shortcut);
}

void ActivateHotKeyTarget(objects::TQuarvelObj& target, int pressMs) {
    if (dynamic_cast<objects::TQuarvelEditField*>(&target) != nullptr) {
        // The edit field's inner control, when it has one, takes the focus.
        QWidget* focus = target.focusProxy() != nullptr ? target.focusProxy() : &target;
        // Without a focus proxy the first direct child widget is taken, and a field with no
        // children takes the focus itself.
        const auto inner = target.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        if (focus == &target && !inner.isEmpty()) {
            focus = inner.front();
        }
        focus->setFocus(Qt::ShortcutFocusReason);
        return;
    }
    // The press handler, or anything run during the pause, may delete the target; the guarded
    // pointer then turns null and the release is skipped.
    QPointer<objects::TQuarvelObj> button(&target);
    const QPointF centre(target.width() / 2.0, target.height() / 2.0);
    const QPointF global = target.mapToGlobal(centre);
    QMouseEvent press(QEvent::MouseButtonPress, centre, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &press);
    // A nested event loop keeps painting and timers going while the button is down. Other events,
    // further keys included, can therefore be handled before this function returns.
    QEventLoop pause;
    QTimer::singleShot(pressMs, &pause, &QEventLoop::quit);
    pause.exec();
    if (button) {
        QMouseEvent release(QEvent::MouseButtonRelease, centre, global, Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(button.data(), &release);
    }
}

// Only empty callbacks get a default; ones supplied by the caller are kept. The defaults look up
// the focused widget at each call, so they follow focus changes.
WindowKeyFilter::WindowKeyFilter(QWidget* window, WindowKeyHost host, QObject* parent)
    : QObject(parent), window_(window), host_(std::move(host)) {
    if (!host_.focusInEditField) {
        host_.focusInEditField = [] { return IsEditControl(QApplication::focusWidget()); };
    }
    if (!host_.abandonUnfinishedMaskedEdit) {
        host_.abandonUnfinishedMaskedEdit = [] {
            return objects::AbandonUnfinishedMaskedEdit(QApplication::focusWidget());
        };
    }
}

bool WindowKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || window_ == nullptr) {
        return QObject::eventFilter(watched, event);
    }
    // A filter on the application also sees events sent to objects that are not widgets, such as
    // the native window object; the cast drops those.
    auto* widget = qobject_cast<QWidget*>(watched);
    // Only presses aimed at this window, once each (not again while the
    // event propagates to the parents).
    if (widget == nullptr || widget->window() != window_) {
        return QObject::eventFilter(watched, event);
    }
    QWidget* focus = QApplication::focusWidget();
    // With no focused widget the window itself is the expected receiver, so its press is accepted
    // instead.
    if (focus != nullptr ? widget != focus : widget != window_) {
        return QObject::eventFilter(watched, event);
    }
    auto* key = static_cast<QKeyEvent*>(event);
    // Auto-repeat is not told apart from a first press, so holding PgDn keeps turning pages.
    return HandleWindowKey(host_, key->key(), key->modifiers());
}

} // namespace quarvel::shell
