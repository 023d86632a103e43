/*
 * Turns process signals into a callback on the Qt event loop. The handler only sets a flag and
 * writes one byte to a pipe; a notifier on the read end wakes the loop, which empties the pipe and
 * calls endRun.
 */
#include "shell/termination_signals.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace quarvel::shell {
namespace {

// A signal handler may only write to a pipe; the UI thread reads it.
int signalPipe[2] = {-1, -1};
volatile std::sig_atomic_t signalled = 0;

extern "C" void OnTerminationSignal(int signalNumber) {
    signalled = 1;
    const char byte = static_cast<char>(signalNumber);
    [[maybe_unused]] const auto written = write(signalPipe[1], &byte, 1);
}

} // namespace

bool TerminationSignalled() {
    return signalled != 0;
}

void EndRunOnTerminationSignals(std::function<void()> endRun) {
    // The pipe exists before the handlers are installed, so they have a valid descriptor to write
    // to.
    if (signalPipe[0] < 0 && pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    auto* notifier =
        new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [endRun] {
        // The pipe does not block, so the last read returns once it is empty. Signals that piled
        // up meanwhile share one endRun call.
        char bytes[16];
        while (read(signalPipe[0], bytes, sizeof bytes) > 0) {
        }
        endRun();
    });
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
        sigaction(signalNumber, &action, nullptr);
    }
}

} // namespace quarvel::shell
