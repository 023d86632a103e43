// A tight Loop of 1,000,000 iterations with SetVar and Math on integer
// variables, run through RunActionScript with Qt's message pump between
// lines (the player's pump: it looks at the event loop every 2 ms), against
// the same loop in tclsh measured in the same run; and the same loop inside
// the player, on the tour publication's pages and objects, through the
// player's own host (target: as fast as through the bench's host).
//
//     bench_engine_loop [iterations] [engine]
//
// ("engine" leaves the Tcl runs and the player out, for profiling).
//
// Prints script lines per second and the ratio to Tcl (above 1: faster
// than Tcl), and the same loop without pumping to show what the pump costs.

#include "engine/qt_message_pump.h"
#include "engine/script_runner.h"
#include "engine/variables.h"
#include "fake_host.h"
#include "player_loop.h"

#include <QApplication>
#include <QEventLoop>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace quarvel::engine;

namespace {

class BenchHost : public testing::FakeHost {
public:
    bool pump = true;
    long pumps = 0;
    QtMessagePump messagePump;
    void pumpMessages(PumpMode mode) override {
        ++pumps;
        if (pump) {
            messagePump.pump(mode);
        }
    }
    void restartIdleTimer() override {}
    void notifyVariableChanged(std::string_view, const std::optional<std::string>&) override {}
    // no object listens in this loop
    bool watchesVariable(std::string_view) override { return false; }
};

double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

std::string LoopScript(long iterations) {
    return "SetVar \"[sum]\" \"0\"\r\n"
           "Loop \"1\" \"" +
           std::to_string(iterations) +
           "\" \"[i]\"\r\n"
           "SetVar \"[x]\" \"[i]\"\r\n"
           "Math \"[sum]+[x]\" \"0\" \"[sum]\"\r\n"
           "EndLoop\r\n";
}

double ExpectedSum(long iterations) {
    return static_cast<double>(iterations) * (iterations + 1) / 2;
}

// Runs the loop; returns seconds, checks the sum.
double RunEngine(long iterations, bool pump, long& lines) {
    BenchHost host;
    host.pump = pump;
    VariableStore variables(host);
    ScriptEngine engine(host, variables);
    const std::string script = LoopScript(iterations);
    const auto start = std::chrono::steady_clock::now();
    engine.RunActionScript(script, false, false, -1, "");
    const double seconds = Seconds(std::chrono::steady_clock::now() - start);
    if (std::stod(variables.GetVariable("sum")) != ExpectedSum(iterations)) {
        std::fprintf(stderr, "wrong sum %s\n", variables.GetVariable("sum").c_str());
        std::exit(1);
    }
    lines = host.pumps + 1;
    return seconds;
}

// Runs a Tcl script that prints its own timing in microseconds; seconds,
// negative on failure.
double RunTclScript(const std::string& script) {
    const std::string command = std::string("echo '") + script + "' | " QUARVEL_TCLSH;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return -1;
    }
    char buffer[64] = {};
    const bool read = std::fgets(buffer, sizeof buffer, pipe) != nullptr;
    if (pclose(pipe) != 0 || !read) {
        return -1;
    }
    return std::atof(buffer) / 1e6;
}

// The same loop as Tcl is written: its body is compiled to bytecode once.
double RunTcl(long iterations) {
    return RunTclScript("set sum 0\n"
                        "set t0 [clock microseconds]\n"
                        "for {set i 1} {$i <= " +
                        std::to_string(iterations) +
                        "} {incr i} {\n"
                        "    set x $i\n"
                        "    set sum [expr {$sum + $x}]\n"
                        "}\n"
                        "puts [expr {[clock microseconds] - $t0}]\n");
}

// The same loop with every body line taken from its text each time it runs
// (a fresh string, so Tcl cannot keep its compiled form), as the script
// language does with its lines.
double RunTclFromText(long iterations) {
    return RunTclScript("set sum 0\n"
                        "set body [list {set x $i} {set sum [expr {$sum + $x}]}]\n"
                        "set t0 [clock microseconds]\n"
                        "for {set i 1} {$i <= " +
                        std::to_string(iterations) +
                        "} {incr i} {\n"
                        "    foreach line $body { eval \"$line \" }\n"
                        "}\n"
                        "if {$sum != " +
                        std::to_string(static_cast<long long>(iterations) * (iterations + 1) / 2) +
                        "} { exit 1 }\n"
                        "puts [expr {[clock microseconds] - $t0}]\n");
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    const long iterations = argc > 1 ? std::atol(argv[1]) : 1000000;
    const bool withTcl = !(argc > 2 && std::string(argv[2]) == "engine");

    // Interleaved rounds, best of each, so that the engine and Tcl see the
    // same load on a shared machine.
    constexpr int kRounds = 5;
    long lines = 0;
    long unpumpedLines = 0;
    double engineSeconds = 1e30, unpumpedSeconds = 1e30, tclSeconds = 1e30, playerSeconds = 1e30;
    for (int round = 0; round < kRounds; ++round) {
        engineSeconds = std::min(engineSeconds, RunEngine(iterations, true, lines));
        if (withTcl) {
            playerSeconds =
                std::min(playerSeconds, quarvel::bench::RunScriptInPlayer(LoopScript(iterations),
                                                                          ExpectedSum(iterations)));
        }
        unpumpedSeconds = std::min(unpumpedSeconds, RunEngine(iterations, false, unpumpedLines));
        if (withTcl) {
            tclSeconds = std::min(tclSeconds, RunTcl(iterations));
        }
    }
    const double tclTextSeconds = withTcl ? RunTclFromText(iterations) : -1;
    if (!withTcl) {
        tclSeconds = -1;
    }

    std::printf("iterations            %ld (%ld script lines), best of %d rounds\n", iterations,
                lines, kRounds);
    std::printf("engine, pumped        %.3f s  %.0f lines/s\n", engineSeconds,
                lines / engineSeconds);
    std::printf("engine, no pump       %.3f s  %.0f lines/s  (pump costs %.0f%%)\n",
                unpumpedSeconds, unpumpedLines / unpumpedSeconds,
                100.0 * (engineSeconds - unpumpedSeconds) / engineSeconds);
    if (withTcl) {
        std::printf(
            "in the player (tour)  %.3f s  %.0f lines/s  (ratio to the bench's host %.2f)\n",
            playerSeconds, lines / playerSeconds, engineSeconds / playerSeconds);
    }
    if (tclSeconds > 0 && tclTextSeconds > 0) {
        std::printf("tclsh, same loop      %.3f s  (body compiled once)\n", tclSeconds);
        std::printf("tclsh, lines as text  %.3f s  (each line from its text)\n", tclTextSeconds);
        std::printf("ratio engine/Tcl      %.2f  (above 1: the engine is faster; target >= 1.5)\n",
                    tclSeconds / engineSeconds);
        std::printf("ratio engine/Tcl text %.2f\n", tclTextSeconds / engineSeconds);
        std::printf("ratio player/Tcl      %.2f  (the loop inside the player)\n",
                    tclSeconds / playerSeconds);
    } else {
        std::printf("tclsh not available: no ratio\n");
    }
    return 0;
}
