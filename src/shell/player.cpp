#include "shell/player.h"

#include "container/display_mode.h"
#include "dialogs/headless_dialogs.h"
#include "engine/script_runner.h"
#include "engine/variables.h"
#include "media/media_list.h"
#include "media/mpv_device.h"
#include "platform/codepage.h"
#include "shell/engine_host.h"
#include "shell/foreign_window.h"
#include "shell/macro_server.h"
#include "shell/player_options.h"
#include "shell/run_mode.h"
#include "shell/screen_saver_preview.h"
#include "shell/termination_signals.h"
#include "shell/window_behaviour.h"
#include "shell/work_form.h"
#include "shell/x11_display_backend.h"

#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>

namespace quarvel::shell {
namespace {

// Macros run on the window as it plays: not while a modal dialog waits for
// an answer, a publication replaces this one or the start page is still to
// come, and never once the window closes.
MacroHost MacroHostOf(TWorkForm& form, EngineHost& host) {
    MacroHost macros;
    macros.state = [&form] {
        if (form.closing()) {
            return MacroHost::State::Closed;
        }
        if (QApplication::activeModalWidget() != nullptr || form.switching() ||
            form.pageList() == nullptr || !form.pagesShown()) {
            return MacroHost::State::Busy;
        }
        return MacroHost::State::Ready;
    };
    macros.steps.readVariable = [&host](std::string_view name) {
        return host.variables().GetVariable(name);
    };
    macros.steps.runScript = [&host](std::string_view line) {
        host.engine().RunActionScript(line, false, false, -1, "", "Macro");
    };
    macros.steps.stillOpen = [&form] { return !form.closing(); };
    macros.toBytes = [](const QString& text) {
        return platform::CurrentCodePage().fromUnicode(text);
    };
    macros.toText = [](std::string_view bytes) {
        return platform::CurrentCodePage().toUnicode(bytes);
    };
    return macros;
}

} // namespace

int RunPlayer(const CommandLine& line, const std::filesystem::path& playerFile) {
    std::error_code error;
    std::filesystem::path executable =
        line.publication.empty() ? playerFile : std::filesystem::absolute(line.publication, error);
    if (error) {
        executable = line.publication;
    }

    WorkFormOptions options;
    options.executable = executable;
    options.start = DeriveStartMode(executable.string(), line.arguments);
    options.arguments = line.arguments;
    options.headless = line.headless;

    // Run as an XScreenSaver hack, the publication draws into the window it
    // is given as its preview does, at that window's size.
    if (const std::uint64_t window = XScreenSaverWindow(); window != 0) {
        return RunScreenSaverPreview(window, executable);
    }
    if (RunsWithoutMainWindow(options.start)) {
        if (options.start.mode == RunMode::Preview) {
            return RunScreenSaverPreview(options.start.screenSaverParent, executable);
        }
        // The password change: screen locking and its password belong to
        // the desktop's locker here, so there is nothing to change.
        return kExitEnded;
    }
    SetPlayerOptions({line.headless, line.trace, line.snapshotDir, line.printToDir});
    if (line.headless) {
        dialogs::EnableHeadlessDialogs(line.answers);
        media::EnableHeadlessMediaLines();
        media::SetNullAudioOutput(true);
    }
    container::PublicationDisplayMode().setBackend(OpenX11DisplayBackend());

    // Signals and --exit-after also end a run whose publication still loads.
    std::optional<std::chrono::steady_clock::time_point> deadline;
    if (line.exitAfterSeconds) {
        deadline = std::chrono::steady_clock::now() +
                   std::chrono::milliseconds(static_cast<std::int64_t>(
                       std::min(*line.exitAfterSeconds * 1000.0, 2147483647.0)));
    }
    options.loadCancelled = [deadline] {
        return TerminationSignalled() || (deadline && std::chrono::steady_clock::now() > *deadline);
    };
    TWorkForm* created = nullptr;
    EndRunOnTerminationSignals([&created] {
        if (created != nullptr) {
            created->closeWithoutVetoes(kExitEnded);
        } else {
            // Still starting (a start password asked, say): every local
            // event loop ends, and the start gives up.
            QCoreApplication::exit(kExitEnded);
        }
    });

    TWorkForm form(options);
    switch (form.create()) {
    case CreateResult::Ready:
        break;
    case CreateResult::Cancelled:
        // The load's widgets posted their start-up events, which no event
        // loop has taken yet: hand them out now, or every widget freed
        // would search them all.
        QCoreApplication::sendPostedEvents();
        return TerminationSignalled() ? kExitEnded : kExitAfterTimeout;
    case CreateResult::Failed:
        return kExitNotStarted;
    case CreateResult::AnotherCopy:
    case CreateResult::PasswordRefused:
        return kExitEnded;
    }
    form.showPublication();
    created = &form;
    if (TerminationSignalled()) { // arrived after the load's last check
        QTimer::singleShot(0, &form, [&form] { form.closeWithoutVetoes(kExitEnded); });
    }
    EngineHost engineHost(form, {executable, line.arguments, line.trace});
    WindowBehaviour behaviour(form, engineHost);
    engineHost.attachPages();
    behaviour.loadPlugIns();
    MacroServer macros(MacroHostOf(form, engineHost));
    macros.start(MacroServiceName(executable.filename().string()));

    if (line.exitAfterSeconds) {
        const double ms = std::min(*line.exitAfterSeconds * 1000.0, 2147483647.0);
        QTimer::singleShot(static_cast<int>(std::lround(ms)), &form,
                           [&form] { form.closeWithoutVetoes(kExitAfterTimeout); });
    }
    return QApplication::exec();
}

} // namespace quarvel::shell
