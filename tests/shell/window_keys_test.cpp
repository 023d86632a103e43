// The main window's keys: shortcut values as publications store them, the
// decisions for Esc, F1 and the page keys, and the window seeing keys
// before its controls.

#include "gui_app.h"
#include "shell/window_keys.h"

#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace quarvel;
using namespace quarvel::shell;

// A shortcut is a Windows virtual-key code in the low byte plus modifier bits: 0x2000 for Shift,
// 0x4000 for Ctrl and 0x8000 for Alt. Shift+Alt+Z is thus 0x2000 + 0x8000 + 0x5A = 0xA05A. The
// value 0 means no shortcut.
TEST(WindowKeys, ShortcutValues) {
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        int shortcut;
    };
    // The keypad modifier adds no bit of its own but selects another key code: 5 gives 0x35 on the
    // main keys and 0x65 on the keypad.
    const Case cases[] = {
        {Qt::Key_A, Qt::NoModifier, 0x41},
        {Qt::Key_A, Qt::ControlModifier, 0x4041},
        {Qt::Key_Z, Qt::ShiftModifier | Qt::AltModifier, 0xA05A},
        {Qt::Key_5, Qt::NoModifier, 0x35},
        {Qt::Key_5, Qt::KeypadModifier, 0x65},
        {Qt::Key_Plus, Qt::KeypadModifier, 0x6B},
        {Qt::Key_F1, Qt::NoModifier, 0x70},
        {Qt::Key_F12, Qt::ControlModifier | Qt::ShiftModifier, 0x607B},
        {Qt::Key_Return, Qt::NoModifier, 0x0D},
        {Qt::Key_Delete, Qt::ControlModifier | Qt::AltModifier, 0xC02E},
        {Qt::Key_Exclam, Qt::ShiftModifier, 0x2031}, // Shift+1 on a US keyboard
        {Qt::Key_Comma, Qt::NoModifier, 0xBC},
        {Qt::Key_Shift, Qt::ShiftModifier, 0}, // a modifier alone is no shortcut
        {Qt::Key_unknown, Qt::NoModifier, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShortcutFromKey(c.key, c.modifiers), c.shortcut) << std::hex << c.key;
    }
}

// A host that records what the keys did.
struct Recorder {
    int current = 1;
    int last = 3;
    bool inEdit = false;
    bool unfinishedMask = false;
    // What the callbacks did, in order, so the tests check the sequence as well as the actions.
    std::vector<std::string> done;

    // The callbacks hold a pointer to this recorder and read its fields when called, so it must
    // outlive the host and must not be moved or copied in between.
    WindowKeyHost host(bool allowEsc, int runMode, bool pageKeys, bool help) {
        WindowKeyHost h;
        h.allowEsc = allowEsc;
        h.runMode = runMode;
        h.allowPageUpDn = pageKeys;
        h.haveHelpFile = help;
        h.currentPage = [this] { return current; };
        h.lastPage = [this] { return last; };
        h.focusInEditField = [this] { return inEdit; };
        // Returning true tells the key handler that Esc has been used up by the edit, so the
        // window stays open.
        h.abandonUnfinishedMaskedEdit = [this] {
            if (unfinishedMask) {
                done.push_back("abandon edit");
            }
            return unfinishedMask;
        };
        h.closeWindow = [this] { done.push_back("close"); };
        h.openHelpContents = [this] { done.push_back("help"); };
        // Only records the request and leaves the current page as it was, so a second page key
        // would start from the same page.
        h.changePage = [this](int page) { done.push_back("page " + std::to_string(page)); };
        // Claims to have handled only 0x70, which is F1. Other keys that get this far are recorded
        // but not consumed, which is why rows such as "hot key 34" expect false.
        h.triggerHotKey = [this](int shortcut) {
            done.push_back("hot key " + std::to_string(shortcut));
            return shortcut == 0x70;
        };
        return h;
    }
};

TEST(WindowKeys, EscF1AndThePageKeys) {
    struct Case {
        const char* name;
        int key;
        int current;
        bool inEdit;
        // Makes the recorder report a masked edit to abandon, which must win over closing the
        // window.
        bool unfinishedMask;
        bool allowEsc;
        // With 1 or 3 the rows expect Esc to close the window even though allowEsc is false; with
        // 0, allowEsc decides.
        int runMode;
        bool pageKeys;
        bool help;
        // The expected return value: true stops the key here, false lets it go on to the control.
        bool consumed;
        std::vector<std::string> done;
    };
    // Page keys that cannot turn the page fall through to the hot keys: PgDn on page 3 of 3
    // arrives there as 34. In an edit field Home and End are left to the field, while PgUp still
    // turns the page. A refused Esc does nothing at all, not even as a hot key.
    const std::vector<Case> cases = {
        {"Esc closes", Qt::Key_Escape, 1, false, false, true, 0, true, false, true, {"close"}},
        {"Esc refused", Qt::Key_Escape, 1, false, false, false, 0, true, false, false, {}},
        {"Esc in the saver run",
         Qt::Key_Escape,
         1,
         false,
         false,
         false,
         3,
         true,
         false,
         true,
         {"close"}},
        {"Esc in settings mode",
         Qt::Key_Escape,
         1,
         false,
         false,
         false,
         1,
         true,
         false,
         true,
         {"close"}},
        {"Esc abandons a masked edit first",
         Qt::Key_Escape,
         1,
         true,
         true,
         true,
         0,
         true,
         false,
         true,
         {"abandon edit"}},
        {"F1 with a help file", Qt::Key_F1, 1, false, false, true, 0, true, true, true, {"help"}},
        {"F1 without one is a hot key",
         Qt::Key_F1,
         1,
         false,
         false,
         true,
         0,
         true,
         false,
         true,
         {"hot key 112"}},
        {"PgDn", Qt::Key_PageDown, 2, false, false, true, 0, true, false, true, {"page 3"}},
        {"PgDn on the last page",
         Qt::Key_PageDown,
         3,
         false,
         false,
         true,
         0,
         true,
         false,
         false,
         {"hot key 34"}},
        {"PgUp", Qt::Key_PageUp, 3, true, false, true, 0, true, false, true, {"page 2"}},
        {"PgUp on page 1",
         Qt::Key_PageUp,
         1,
         false,
         false,
         true,
         0,
         true,
         false,
         false,
         {"hot key 33"}},
        {"Home", Qt::Key_Home, 3, false, false, true, 0, true, false, true, {"page 1"}},
        {"Home on page 1",
         Qt::Key_Home,
         1,
         false,
         false,
         true,
         0,
         true,
         false,
         false,
         {"hot key 36"}},
        {"Home in an edit field",
         Qt::Key_Home,
         3,
         true,
         false,
         true,
         0,
         true,
         false,
         false,
         {"hot key 36"}},
        {"End", Qt::Key_End, 1, false, false, true, 0, true, false, true, {"page 3"}},
        {"End in an edit field",
         Qt::Key_End,
         1,
         true,
         false,
         true,
         0,
         true,
         false,
         false,
         {"hot key 35"}},
        {"page keys off",
         Qt::Key_PageDown,
         1,
         false,
         false,
         true,
         0,
         false,
         false,
         false,
         {"hot key 34"}},
    };
    for (const Case& c : cases) {
        // A fresh recorder for each row, so actions of an earlier row cannot appear in this one's
        // list.
        Recorder recorder;
        recorder.current = c.current;
        recorder.inEdit = c.inEdit;
        recorder.unfinishedMask = c.unfinishedMask;
        const WindowKeyHost host = recorder.host(c.allowEsc, c.runMode, c.pageKeys, c.help);
        EXPECT_EQ(HandleWindowKey(host, c.key, Qt::NoModifier), c.consumed) << c.name;
        EXPECT_EQ(recorder.done, c.done) << c.name;
    }
}

TEST(WindowKeys, FilterSeesKeysBeforeTheFocusedControl) {
    test::GuiApp();
    QWidget window;
    auto* control = new QWidget(&window);
    control->setFocusPolicy(Qt::StrongFocus);
    window.resize(100, 100);
    window.show();
    window.activateWindow();
    // Keyboard focus takes effect only in an active window, so the test waits for that before
    // giving it to the control.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    control->setFocus();
    Recorder recorder;
    WindowKeyFilter filter(&window, recorder.host(true, 0, true, false));
    // Filters on the application object see an event before filters on the receiver and before the
    // receiver itself.
    qApp->installEventFilter(&filter);
    QTest::keyClick(control, Qt::Key_PageDown);
    QTest::keyClick(control, Qt::Key_Escape);
    qApp->removeEventFilter(&filter);
    // The recorder starts on page 1 of 3, so PageDown asks for page 2. Each key must appear once,
    // although the filter could see it again if it went on to the parent.
    EXPECT_EQ(recorder.done, (std::vector<std::string>{"page 2", "close"}));
}

} // namespace
