// Run of /bin/true with WAIT through the programs service (path mapping,
// the program's resolution, the start and the waiting that keeps events
// going) against posix_spawn + waitpid of the same program in the same run.
// Prints the medians of 200 starts each and their ratio.
#include "engine/services/programs.h"
#include "platform/paths.h"
#include "shell/program_service.h"

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

using Clock = std::chrono::steady_clock;
using namespace quarvel;

namespace {

constexpr int kStarts = 200;

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

template <typename Start>
double MedianMicroseconds(Start start) {
    std::vector<double> times;
    for (int i = 0; i < kStarts; ++i) {
        const Clock::time_point begin = Clock::now();
        start();
        times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - begin).count());
    }
    return Median(std::move(times));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const std::optional<std::string> program = platform::ToWindowsPath("/bin/true");
    if (!program) {
        std::fprintf(stderr, "no Windows view of /bin/true\n");
        return 1;
    }
    shell::ProgramService service(shell::ProgramEnvironment{});
    engine::ProgramStart start;
    start.program = *program;
    start.wait = true;

    const double reference = MedianMicroseconds([] {
        pid_t pid = 0;
        char* args[] = {const_cast<char*>("/bin/true"), nullptr};
        if (posix_spawn(&pid, "/bin/true", nullptr, nullptr, args, environ) == 0) {
            int status = 0;
            waitpid(pid, &status, 0);
        }
    });
    bool failed = false;
    const double run = MedianMicroseconds(
        [&] { failed = failed || service.startProgram(start) < engine::kProgramStarted; });
    if (failed) {
        std::fprintf(stderr, "Run of /bin/true failed\n");
        return 1;
    }
    std::printf("posix_spawn + waitpid: %.1f us (median of %d)\n", reference, kStarts);
    std::printf("Run /bin/true WAIT:    %.1f us (median of %d)\n", run, kStarts);
    std::printf("ratio Run / posix_spawn: %.2f (goal <= 2)\n", run / reference);
    return 0;
}
