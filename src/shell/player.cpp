#include "shell/player.h"

#include "container/display_mode.h"
#include "dialogs/headless_dialogs.h"
#include "media/media_list.h"
#include "media/mpv_device.h"
#include "shell/engine_host.h"
#include "shell/player_options.h"
#include "shell/run_mode.h"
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

    if (RunsWithoutMainWindow(options.start)) {
        std::fprintf(stderr, "quarvel: the screen-saver %s is not available here\n",
                     options.start.mode == RunMode::Preview ? "preview" : "password change");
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

    if (line.exitAfterSeconds) {
        const double ms = std::min(*line.exitAfterSeconds * 1000.0, 2147483647.0);
        QTimer::singleShot(static_cast<int>(std::lround(ms)), &form,
                           [&form] { form.closeWithoutVetoes(kExitAfterTimeout); });
    }
    return QApplication::exec();
}

} // namespace quarvel::shell
