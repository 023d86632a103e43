#pragma once
// What the running main window does beyond showing pages: its keys, the
// update and idle-return timers, moving and dragging, activation actions,
// the kiosk keys and the close vetoes. It ties those parts to the window
// and to the script engine's host, and hooks itself into the window's first
// paint, close query and close handler.

#include <QObject>
#include <memory>
#include <string_view>
#include <vector>

namespace quarvel::shell {

class ActivationActions;
class BackgroundDrag;
class EngineHost;
class IdleInputFilter;
class IdleReturnTimer;
class KioskKeys;
class PlugInService;
class TaskManagerPolicy;
class TrayApplication;
class TBlankForm;
class ScreenSaverInput;
class ScreenSaverInhibit;
class TWorkForm;
class UpdateTimer;
class WindowKeyFilter;
class WindowMoveGuard;

class WindowBehaviour : public QObject {
public:
    WindowBehaviour(TWorkForm& form, EngineHost& host);
    ~WindowBehaviour() override;

    IdleReturnTimer& idleTimer() { return *idle_; }
    UpdateTimer& updateTimer() { return *update_; }
    KioskKeys& kioskKeys() { return *kiosk_; }

    // The first paint: kiosk keys, then the timers.
    void firstPaintDone();
    // The close query's vetoes in order.
    bool closeQuery();
    // The close handler: the plug-ins told and unloaded, timers stopped,
    // kiosk keys given back.
    void closing();
    // The publication's plug-ins, once its start page is chosen.
    void loadPlugIns();

    // `SwitchPublication`: replaces the running publication by `file` in
    // this window. False (with [LastError] set) when the file is nowhere, or
    // when the close query vetoed; the old publication then goes on.
    bool switchPublication(std::string_view file, bool clearVariables, bool closeWindows);

private:
    void configure();
    void notifyVariable(std::string_view bracketedName);
    bool triggerHotKey(int shortcut);
    void changePage(int page);
    void startScreenSaver();
    void endScreenSaver();

    TWorkForm& form_;
    EngineHost& host_;
    std::unique_ptr<IdleReturnTimer> idle_;
    std::unique_ptr<IdleInputFilter> idleInput_;
    std::unique_ptr<UpdateTimer> update_;
    std::unique_ptr<WindowKeyFilter> keys_;
    std::unique_ptr<KioskKeys> kiosk_;
    std::unique_ptr<TaskManagerPolicy> policy_;
    std::unique_ptr<PlugInService> plugIns_;
    std::unique_ptr<TrayApplication> tray_;
    std::unique_ptr<ScreenSaverInput> saverInput_;
    std::vector<std::unique_ptr<TBlankForm>> otherScreens_;
    bool cursorHidden_ = false;
    std::unique_ptr<ScreenSaverInhibit> inhibit_;
    WindowMoveGuard* moves_ = nullptr;
    ActivationActions* activation_ = nullptr;
    BackgroundDrag* drag_ = nullptr;
};

} // namespace quarvel::shell
