#pragma once
// The kiosk options. NoCtrlAltDel takes the task-switch key (Alt+Tab) away
// from the desktop and NoPrintScrn swallows the print-screen key under all
// 16 combinations of Alt, Ctrl, Shift and the Windows key, while the
// publication runs.
//
// Under X11 the keys are grabbed on the root window over a connection of
// our own, whose events are read and dropped. A key that another client
// (the window manager) holds already cannot be taken; that is said once on
// standard error. The grabs end on `release()`, in the destructor, and, as
// the X server drops a client's grabs with its connection, also when the
// process dies. Other displays keep their keys, with one line on standard
// error.

#include <QObject>
#include <memory>
#include <string>

namespace quarvel::shell {

class KioskKeys : public QObject {
public:
    explicit KioskKeys(QObject* parent = nullptr);
    ~KioskKeys() override;
    KioskKeys(const KioskKeys&) = delete;
    KioskKeys& operator=(const KioskKeys&) = delete;

    // Applied on the first paint.
    void apply(bool noTaskSwitch, bool noPrintScreen);
    // Undone on close; safe to call more than once.
    void release();

    // How many key combinations were grabbed (with their lock variants).
    int grabbedCombinations() const;
    bool taskSwitchBlocked() const { return taskSwitch_; }
    bool printScreenBlocked() const { return printScreen_; }

private:
    struct X11Grabs;
    std::unique_ptr<X11Grabs> x11_;
    bool taskSwitch_ = false;
    bool printScreen_ = false;
};

} // namespace quarvel::shell
