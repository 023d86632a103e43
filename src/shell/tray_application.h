#pragma once
// A tray application: the publication lives as an icon in the notification
// area. Its tool tip is the title, a click or double-click or the menu's
// "Open" shows the window, "Close" closes it through the close query, and
// minimising hides the window from the task bar, leaving only the icon. A
// tray application with a StartupAction starts shown and goes to the tray
// once its start page is up; one without starts in the tray.

#include "shell/tray_icon.h"

#include <QMenu>
#include <QObject>

namespace quarvel::engine {
class ScriptEngine;
}

namespace quarvel::shell {

class TWorkForm;

class TrayApplication : public QObject {
public:
    TrayApplication(TWorkForm& form, engine::ScriptEngine& engine, bool headless);
    ~TrayApplication() override;

    // After the start page was shown: to the tray, unless a script still runs.
    void firstPaintDone();
    // Shows the window and brings it forward.
    void open();

    TKelTrayIcon& icon() { return icon_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TWorkForm& form_;
    engine::ScriptEngine& engine_;
    QMenu menu_;
    TKelTrayIcon icon_;
};

// True when the publication being played is a tray application.
bool IsTrayPublication();

} // namespace quarvel::shell
