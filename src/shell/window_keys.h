#pragma once
// The main window's keyboard, seen before any control gets the key:
//
//   Esc        an unfinished masked edit abandons its changes; otherwise the
//              window closes when AllowEsc is set or the run mode is not 0
//   F1         the help file's contents, when HelpFile is set
//   PgUp/PgDn  previous / next page (AllowPageUpDn), within pages 1..last
//   Home/End   first / last page, but not while an edit field has the focus
//   others     the hot key of a visible button or edit field on the page,
//              then on the master page
//
// Hot keys are stored as the publication writes them: the virtual key code
// in the low byte, plus 0x2000 for Shift, 0x4000 for Ctrl, 0x8000 for Alt.

#include <QObject>
#include <Qt>
#include <functional>
#include <string>

class QKeyEvent;
class QWidget;

namespace quarvel::objects {
class TQuarvelObj;
}

namespace quarvel::shell {

// The virtual key code of a Qt key (0 when it has none); keypad keys have
// codes of their own.
int VirtualKeyFromQt(int qtKey, bool keypad);
// The shortcut value of a key with its modifiers; 0 for a lone modifier.
int ShortcutFromKey(int qtKey, Qt::KeyboardModifiers modifiers);

struct WindowKeyHost {
    bool allowEsc = true;
    bool allowPageUpDn = true;
    int runMode = 0;
    bool haveHelpFile = false;
    // The current page (1..last) and the last page's index.
    std::function<int()> currentPage;
    std::function<int()> lastPage;
    // The focused control is an edit field.
    std::function<bool()> focusInEditField;
    // When the focused edit field has a mask and changed text that does not
    // fit it: abandon the changes and return true.
    std::function<bool()> abandonUnfinishedMaskedEdit;
    std::function<void()> closeWindow;
    std::function<void()> openHelpContents;
    std::function<void(int page)> changePage;
    // Clicks or focuses the target of a hot key; true when one was found.
    std::function<bool(int shortcut)> triggerHotKey;
};

// The decision for one key; true when the key is consumed.
bool HandleWindowKey(const WindowKeyHost& host, int qtKey, Qt::KeyboardModifiers modifiers);

// The target of a hot key (objects::FindHotKeyTarget finds it): a button
// gets a left press, a 150 ms pause and the release; an edit
// field gets the focus.
void ActivateHotKeyTarget(objects::TQuarvelObj& target, int pressMs = 150);

// Passes the key presses of every widget inside `window` to
// `HandleWindowKey` first. Install it on the application.
class WindowKeyFilter : public QObject {
public:
    WindowKeyFilter(QWidget* window, WindowKeyHost host, QObject* parent = nullptr);
    bool eventFilter(QObject* watched, QEvent* event) override;
    WindowKeyHost& host() { return host_; }

private:
    QWidget* window_;
    WindowKeyHost host_;
};

} // namespace quarvel::shell
