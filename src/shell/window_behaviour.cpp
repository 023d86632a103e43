/*
 * Joins the main window to the helpers that give a running publication its behaviour, such as
 * keys, moves, timers, plug-ins, the tray icon and the screen saver. The constructor builds them
 * and wires them together with callbacks; configure feeds them the current settings and runs again
 * after a switch. The form calls back at three points: firstPaintDone starts what waits for a
 * visible page, closeQuery decides whether the run may end, and closing winds things down. A
 * switch to another publication passes through the same closeQuery and closing, so the helpers
 * that closing only stops must remain usable.
 */
#include "shell/window_behaviour.h"

#include "dialogs/ask_password.h"
#include "dialogs/query_box.h"
#include "engine/script_runner.h"
#include "engine/variables.h"
#include "objects/hot_keys.h"
#include "objects/quarvel_obj.h"
#include "pages/navigation.h"
#include "pages/navigation_session.h"
#include "pages/page_list.h"
#include "pages/quarvel_background.h"
#include "platform/messages.h"
#include "platform/registry.h"
#include "shell/activation_actions.h"
#include "shell/blank_form.h"
#include "shell/close_query.h"
#include "shell/engine_host.h"
#include "shell/kiosk_keys.h"
#include "shell/notify_variable.h"
#include "shell/player.h"
#include "shell/plug_in_service.h"
#include "shell/player_options.h"
#include "shell/screen_saver_inhibit.h"
#include "shell/screen_saver_input.h"
#include "shell/switch_publication.h"
#include "shell/task_manager_policy.h"
#include "shell/tray_application.h"
#include "shell/window_keys.h"
#include "shell/window_moves.h"
#include "shell/window_style.h"
#include "shell/work_form.h"
#include "shell/work_timers.h"

#include <QApplication>
#include <quarvel/plugin.h>
#include <QScreen>

namespace quarvel::shell {
namespace {

constexpr int kScreenSaverRun = 3;

} // namespace

WindowBehaviour::WindowBehaviour(TWorkForm& form, EngineHost& host) : form_(form), host_(host) {
    plugIns_ = std::make_unique<PlugInService>(form, host);
    idle_ = std::make_unique<IdleReturnTimer>([this] {
        // Read when the timer fires, not when it is built, so that after a switch the new
        // publication's action runs.
        const std::string action = form_.settings().returnAction;
        host_.engine().RunActionScript(action, false, false, -1, "", "ReturnAction");
    });
    host.setIdleRestart([this] { idle_->restart(); });
    host.setPublicationSwitch([this](std::string_view file, bool clear, bool close) {
        return switchPublication(file, clear, close);
    });
    idleInput_ = std::make_unique<IdleInputFilter>(*idle_);
    // Installed on the application rather than the form, so that input going to child widgets is
    // seen as well.
    qApp->installEventFilter(idleInput_.get());

    update_ = std::make_unique<UpdateTimer>([this](std::string_view name) { notifyVariable(name); },
                                            [this] { return host_.now(); });

    WindowKeyHost keys;
    keys.currentPage = [this] {
        return form_.pageList() != nullptr ? form_.pageList()->PageIndex() : 0;
    };
    // Index 0 is the master page and is included in PageCount, so with 6 entries the last page is
    // 5. Without a page list both callbacks answer 0.
    keys.lastPage = [this] {
        return form_.pageList() != nullptr ? form_.pageList()->PageCount() - 1 : 0;
    };
    keys.closeWindow = [this] { form_.close(); };
    keys.openHelpContents = [this] { engine::OpenHelpFile(host_, host_.variables(), ""); };
    keys.changePage = [this](int page) { changePage(page); };
    keys.triggerHotKey = [this](int shortcut) { return triggerHotKey(shortcut); };
    // The host is moved into the filter; later changes have to go through keys_->host(), as
    // configure does.
    keys_ = std::make_unique<WindowKeyFilter>(&form, std::move(keys));
    qApp->installEventFilter(keys_.get());

    WindowMoveHost moves;
    moves.startingUp = [this] { return form_.startingUp(); };
    moves.switching = [this] { return form_.switching(); };
    moves.pageContainerVisible = [this] {
        return form_.pageContainer() != nullptr && form_.pageContainer()->isVisible();
    };
    moves.notifyVariable = [this](std::string_view name) { notifyVariable(name); };
    moves.windowChanged = [this] { plugIns_->event(QV_EVENT_MOVED); };
    // Held by a plain pointer, like activation_, and deleted by hand in the destructor.
    moves_ = new WindowMoveGuard(&form, std::move(moves));

    drag_ = new BackgroundDrag(&form, false, this);

    ActivationHost activation;
    activation.firstPaintPending = [this] { return form_.firstPaintPending(); };
    activation.pluginEvent = [this](int code) { plugIns_->event(code); };
    // `which` is 0 for the activate action, and another value means the deactivate action. The
    // settings are fetched at each call, so a switch needs no new wiring here.
    activation.runAction = [this](int which) {
        const pubdef::PublicationSettings& now = form_.settings();
        const std::string& action = which == 0 ? now.activateAction : now.deactivateAction;
        if (!action.empty()) {
            host_.engine().RunActionScript(action, false, false, -1, "",
                                           which == 0 ? "ActivateAction" : "DeactivateAction");
        }
    };
    activation_ = new ActivationActions(&form, std::move(activation));

    kiosk_ = std::make_unique<KioskKeys>();
    policy_ = std::make_unique<TaskManagerPolicy>(platform::DefaultRegistry());

    TWorkForm::BehaviourHooks hooks;
    hooks.firstPaintDone = [this] { firstPaintDone(); };
    hooks.closeQuery = [this] { return closeQuery(); };
    hooks.closing = [this] { closing(); };
    // From here on the form can call back, so the helpers that the hooks use are built above this
    // line.
    form.setBehaviourHooks(std::move(hooks));
    // Comes after the helpers exist, because it writes straight into keys_, moves_, drag_ and
    // activation_.
    configure();
    if (form.runMode() == kScreenSaverRun) {
        startScreenSaver();
    }
}

// The full-screen run: the other screens go black, and with MouseExit the
// pointer is hidden and input ends the run.
void WindowBehaviour::startScreenSaver() {
    const QScreen* own = form_.screen();
    for (QScreen* screen : QGuiApplication::screens()) {
        // The form's own screen is left out, since a blank window there would cover the
        // publication.
        if (screen != own) {
            otherScreens_.push_back(std::make_unique<TBlankForm>());
            otherScreens_.back()->cover(screen);
        }
    }
    if (!form_.settings().mouseExit) {
        return;
    }
    QGuiApplication::setOverrideCursor(Qt::BlankCursor);
    // Qt keeps override cursors on a stack, so one restore must match this one set. The flag also
    // keeps endScreenSaver from popping a cursor when MouseExit is off.
    cursorHidden_ = true;
    saverInput_ = std::make_unique<ScreenSaverInput>([this] { form_.close(); });
    qApp->installEventFilter(saverInput_.get());
}

// Runs from closing and again from the destructor. Each part clears its own marker as it is
// undone, so the second call finds nothing left to do.
void WindowBehaviour::endScreenSaver() {
    if (saverInput_) {
        qApp->removeEventFilter(saverInput_.get());
        // The run may end from inside the filter's own call.
        saverInput_.release()->deleteLater();
    }
    if (cursorHidden_) {
        QGuiApplication::restoreOverrideCursor();
        cursorHidden_ = false;
    }
    otherScreens_.clear();
}

// Takes what the publication's settings say: at start and after a switch.
void WindowBehaviour::configure() {
    const pubdef::PublicationSettings& settings = form_.settings();
    idle_->configure(settings.autoReturn, settings.returnTime, !settings.returnAction.empty());

    // host() gives access to the object inside the filter, so only the settings change here and
    // the callbacks set by the constructor stay in place.
    WindowKeyHost& keys = keys_->host();
    keys.allowEsc = settings.allowEsc;
    keys.allowPageUpDn = settings.allowPageUpDn;
    keys.runMode = form_.runMode();
    keys.haveHelpFile = !settings.helpFile.empty();

    WindowMoveHost& moves = moves_->host();
    moves.windowStyle = settings.windowStyle;
    moves.windowProps = settings.windowProps;
    moves.windowOrder = settings.windowOrder;
    // The window was shown just before: its client area is where the page
    // was put (the window manager's frame is not known yet).
    moves.rememberedPosition = [home = form_.geometry().topLeft()] { return home; };

    drag_->setAllowed(DragsByBackground(settings.windowStyle, settings.windowProps));
    // Mouse events go to the widget under the pointer, so the drag filter sits on the page
    // backgrounds and not just on the form. The loop starts at 0 to include the master page.
    // Installing the same filter again on an object does not make it run twice.
    if (pages::TQVPageList* pages = form_.pageList()) {
        for (int index = 0; index < pages->PageCount(); ++index) {
            if (pages::TQVPage* page = pages->Page(index); page && page->Background()) {
                page->Background()->installEventFilter(drag_);
            }
        }
    }

    ActivationHost& activation = activation_->host();
    activation.windowOrder = settings.windowOrder;
    activation.haveActivateAction = !settings.activateAction.empty();
    activation.haveDeactivateAction = !settings.deactivateAction.empty();

    // A switch can change the kind of publication: the icon goes when the new one is not a tray
    // application, and it is built only when there is none yet, so a repeated configure does not
    // add a second.
    if (!IsTrayPublication()) {
        tray_.reset();
    } else if (!tray_) {
        tray_ = std::make_unique<TrayApplication>(form_, host_.engine(),
                                                  CurrentPlayerOptions().headless);
    }
}

bool WindowBehaviour::switchPublication(std::string_view file, bool clearVariables,
                                        bool closeWindows) {
    // The lambdas below hold references to these locals. That works because SwitchPublication
    // calls the steps before it returns and keeps none of them.
    SwitchState state;
    SwitchSteps steps;
    engine::VariableStore& variables = host_.variables();
    steps.setLastError = [&variables](std::string_view text) { variables.SetLastError(text); };
    // SwitchPublication has filled state.options by now, so the form knows the flags before the
    // query runs. A file that was not found never gets this far, and the form is then not marked
    // as switching.
    steps.closeQuery = [this, &state] {
        form_.setSwitching(true, state.options);
        return closeQuery();
    };
    // The old publication's style decides on recentring, so it is taken before the new settings
    // replace it.
    const int oldStyle = form_.settings().windowStyle;
    steps.closeOldPublication = [this, &state, &variables] {
        // The helpers let go while the old window contents still exist, and only then does the
        // form close them. The variables are cleared last, so they are still there when the
        // plug-ins hear of the close.
        closing();
        form_.closeForSwitch();
        if ((state.options & kSwitchClearVariables) != 0) {
            variables.clearSilently();
        }
    };
    // The open step has no return value, so a failure is carried out through this flag;
    // SwitchPublication itself still answers true in that case.
    bool failed = false;
    steps.openNewPublication = [this, &failed](const std::filesystem::path& file) {
        const CreateResult result = form_.openForSwitch(file);
        if (result != CreateResult::Ready) {
            failed = true;
            return;
        }
        host_.setPublicationFile(file);
        host_.attachPages();
        configure();
        host_.attachPages();
        // The plug-ins were unloaded by closing() when the old publication went, so they are
        // loaded afresh for the new one.
        plugIns_->load();
    };
    const bool switched =
        SwitchPublication(file, clearVariables, closeWindows, oldStyle,
                          form_.executable().parent_path(), SystemSearchPath(), state, steps);
    // Needed on every way out: after a veto the form would otherwise stay marked as switching
    // while the old publication goes on.
    form_.setSwitching(false, 0);
    if (failed) {
        // The new publication could not be read (the alert was shown) or
        // refused its start password: the run ends.
        form_.hide();
        QCoreApplication::exit(kExitNotStarted);
    }
    return switched;
}

WindowBehaviour::~WindowBehaviour() {
    endScreenSaver();
    // The form and the host keep lambdas that capture this object. Empty ones are put in their
    // place, so that a later call does not reach it after its destruction.
    form_.setBehaviourHooks({});
    host_.setIdleRestart({});
    host_.setPublicationSwitch({});
    // The window outlives this; its filters call back into it.
    delete moves_;
    delete activation_;
    // qApp is null once the application object is gone, and there is then nothing to remove the
    // filters from.
    if (qApp != nullptr) {
        qApp->removeEventFilter(idleInput_.get());
        qApp->removeEventFilter(keys_.get());
    }
}

void WindowBehaviour::firstPaintDone() {
    const pubdef::PublicationSettings& settings = form_.settings();
    // The screen-saver run holds the task-switch key as NoCtrlAltDel does.
    const bool noTaskSwitch = settings.noCtrlAltDel || form_.runMode() == kScreenSaverRun;
    kiosk_->apply(noTaskSwitch, settings.noPrintScreen);
    // Paired with restore() in closing, which does nothing if this call was skipped.
    if (noTaskSwitch) {
        policy_->disable();
    }
    if (settings.useUpdateTimer) {
        update_->start();
    }
    idle_->start();
    if (tray_) {
        tray_->firstPaintDone();
    }
    // In the screen-saver modes the desktop's own saver waits until the end.
    if (form_.runMode() != 0 && !inhibit_) {
        // Made only when none is held yet, and dropped in closing.
        inhibit_ = std::make_unique<ScreenSaverInhibit>(
            form_.windowTitle(), QStringLiteral("a publication runs as the screen saver"));
    }
    // Every page shown counts as input for the idle-return timer.
    if (pages::PageNavigator* navigator = form_.session().navigator()) {
        navigator->hooks().restartIdleTimer = [this] { idle_->restart(); };
    }
}

// Serves both the closing of the window and a switch. RunCloseQuery makes the decision through the
// hooks, which only supply answers and carry out its requests; false means that the publication
// goes on.
bool WindowBehaviour::closeQuery() {
    const pubdef::PublicationSettings& settings = form_.settings();
    CloseQueryHooks hooks;
    hooks.mailInProgress = [this] { return host_.mail().sendingMail(); };
    hooks.askCancelMail = [this] {
        const pubdef::LanguageStrings& language = form_.languageStrings();
        return dialogs::QueryBox(form_.applicationTitle(),
                                 platform::Message(platform::msg::SendingMailCancel),
                                 language[pubdef::L_YES] + "|" + language[pubdef::L_NO],
                                 form_.settings().messageBoxImage) == 1;
    };
    hooks.screenSaverRun = form_.runMode() == kScreenSaverRun;
    // Locking the screen and its password belong to the desktop's locker:
    // the saver itself always lets the run end.
    hooks.screenSaverAllowsClose = [] { return true; };
    hooks.exitPassword = settings.exitPassword;
    hooks.askExitPassword = [this](const std::string& password) {
        return dialogs::AskPassword(password, form_.passwordTexts()) ==
               dialogs::PasswordOutcome::Accepted;
    };
    hooks.shutdownAction = settings.shutdownAction;
    engine::VariableStore& variables = host_.variables();
    hooks.setVariable = [&variables](std::string_view name, std::string_view value) {
        variables.SetVariable(name, value);
    };
    // Only user variables are looked up. A missing one gives nullopt, which stays distinct from a
    // variable that holds an empty text.
    hooks.getVariable = [&variables](std::string_view name) -> std::optional<std::string> {
        if (const std::string* value = variables.findUser(name)) {
            return *value;
        }
        return std::nullopt;
    };
    hooks.deleteVariable = [&variables](std::string_view name) { variables.removeSilently(name); };
    hooks.runScript = [this](const std::string& script) {
        host_.engine().RunActionScript(script, false, false, -1, "", "ShutdownAction");
    };
    // A veto leaves before the exit action below, which must not run for a page that stays open.
    if (!RunCloseQuery(hooks)) {
        return false;
    }
    // Closing is allowed: the current page's ExitAction, without page changes.
    if (pages::TQVPageList* pages = form_.pageList()) {
        const int index = pages->PageIndex();
        pages::TQVPage* page = pages->Page(index);
        // Index 0 is the master page, so only an index from 1 up stands for a current page whose
        // action can run.
        if (index >= 1 && page != nullptr && page->Background() != nullptr &&
            !page->Background()->ExitAction().empty()) {
            // A copy, so that the text stays intact whatever the running script does to the page.
            const std::string action = page->Background()->ExitAction();
            // The first flag is true here and false for the other actions started in this class;
            // it is what keeps this script from changing pages.
            host_.engine().RunActionScript(action, true, false, -1, "", "ExitAction");
        }
    }
    return true;
}

void WindowBehaviour::loadPlugIns() {
    plugIns_->load();
}

void WindowBehaviour::closing() {
    // The plug-ins hear of the close after the page's exit action ran, and
    // go before the window's clean-up.
    plugIns_->event(QV_EVENT_CLOSING);
    plugIns_->unload();
    // Both timers stop here, so that neither fires into a publication that is being taken down.
    update_->stop();
    idle_->stop();
    kiosk_->release();
    // This and endScreenSaver do nothing when their counterpart never ran, so no test of the
    // settings or the run mode is needed.
    policy_->restore();
    // Destroying it takes its event filter off the form and removes the icon. After a switch,
    // configure builds a new one if the next publication needs it.
    tray_.reset();
    endScreenSaver();
    inhibit_.reset();
}

// Reached from the update timer and from the move guard. Without a page list the notice is
// dropped.
void WindowBehaviour::notifyVariable(std::string_view bracketedName) {
    if (pages::TQVPageList* pages = form_.pageList()) {
        NotifyVariable(*pages, bracketedName);
    }
}

void WindowBehaviour::changePage(int page) {
    pages::TQVPageList* pages = form_.pageList();
    // The index comes from key handling, so it is checked here, and one outside the list is
    // ignored without a message.
    if (pages == nullptr || !pages->IsValidIndex(page)) {
        return;
    }
    // Page keys change pages as any other source does (no script runs).
    if (pages::PageNavigator* navigator = form_.session().navigator()) {
        navigator->ChangePage(page);
    }
}

// The current page has first claim on a shortcut. The master page, index 0, is asked only when the
// current page has no target and is set to show it. The result tells the key filter whether a
// target was activated.
bool WindowBehaviour::triggerHotKey(int shortcut) {
    pages::TQVPageList* pages = form_.pageList();
    if (pages == nullptr || !pages->IsValidIndex(pages->PageIndex())) {
        return false;
    }
    pages::TQuarvelBackground* background = pages->Page(pages->PageIndex())->Background();
    if (background == nullptr) {
        return false;
    }
    objects::TQuarvelObj* target = objects::FindHotKeyTarget(background, shortcut);
    if (target == nullptr && background->ShowMasterPage() && pages->Page(0) != nullptr) {
        target = objects::FindHotKeyTarget(pages->Page(0)->Background(), shortcut);
    }
    if (target == nullptr) {
        return false;
    }
    ActivateHotKeyTarget(*target);
    return true;
}

} // namespace quarvel::shell
