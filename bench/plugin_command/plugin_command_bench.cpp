// A plug-in command called 1,000,000 times from a script loop against the
// same loop calling the built-in command with the same arguments, in the
// same run: Upper "word [i]" "[r]" (the bench plug-in) and StrUpper
// "word [i]" "[r]". Target: the plug-in loop takes at most 1.5 times the
// built-in loop.
//
//     bench_plugin_command [iterations]

#include "engine/script_runner.h"
#include "engine/variables.h"
#include "fake_host.h"
#include "plugins/plug_ins.h"

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace quarvel;

namespace {

class BenchHost : public engine::testing::FakeHost {
public:
    void pumpMessages(engine::PumpMode) override {}
    void restartIdleTimer() override {}
    void notifyVariableChanged(std::string_view, const std::optional<std::string>&) override {}
    bool watchesVariable(std::string_view) override { return false; }
};

std::string LoopScript(long iterations, const char* command) {
    return "Loop \"1\" \"" + std::to_string(iterations) + "\" \"[i]\"\r\n" + command +
           " \"word [i]\" \"[r]\"\r\nEndLoop\r\n";
}

double Run(engine::ScriptEngine& engine, engine::VariableStore& variables, long iterations,
           const char* command) {
    const std::string script = LoopScript(iterations, command);
    const auto start = std::chrono::steady_clock::now();
    engine.RunActionScript(script, false, false, -1, "");
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const std::string expected = "WORD " + std::to_string(iterations);
    if (variables.GetVariable("r") != expected) {
        std::fprintf(stderr, "%s left [r] = \"%s\"\n", command, variables.GetVariable("r").c_str());
        std::exit(1);
    }
    variables.SetVariable("r", "");
    return seconds;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    const long iterations = argc > 1 ? std::atol(argv[1]) : 1000000;

    BenchHost host;
    engine::VariableStore variables(host);
    engine::ScriptEngine engine(host, variables);
    plugins::PlugIns plugIns(engine, {});
    if (const int code = plugIns.LoadPlugIn(QUARVEL_BENCH_PLUGIN); code != plugins::kLoaded) {
        std::fprintf(stderr, "the bench plug-in did not load: %s\n",
                     plugins::LoadErrorMessage(code).c_str());
        return 1;
    }

    // Interleaved rounds, best of each, so both loops see the same load.
    constexpr int kRounds = 5;
    double builtIn = 1e30, plugIn = 1e30;
    for (int round = 0; round < kRounds; ++round) {
        builtIn = std::min(builtIn, Run(engine, variables, iterations, "StrUpper"));
        plugIn = std::min(plugIn, Run(engine, variables, iterations, "Upper"));
    }
    std::printf("%ld iterations, best of %d\n", iterations, kRounds);
    std::printf("built-in StrUpper: %.3f s\n", builtIn);
    std::printf("plug-in Upper:     %.3f s\n", plugIn);
    std::printf("ratio plug-in / built-in: %.2f (target at most 1.50)\n", plugIn / builtIn);
    return 0;
}
