// Whole scripts against the fake host. The harness bounds the work a script
// may do, as a watchdog would: after a fixed number of lines, or once a
// variable value passes a size limit, it closes the "window", which stops
// every running script at its next line. Scripts that loop forever, recurse
// through GoSub or Call, or build huge values therefore end; everything else
// (nesting bound, queued scripts, errors) is the engine's own behaviour.

#include "engine/script_runner.h"
#include "engine/variable_commands.h"
#include "engine/variables.h"
#include "script_host.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using namespace quarvel::engine;

namespace {

constexpr int kLineLimit = 2000;
constexpr std::size_t kValueLimit = 1024;

class BoundedHost : public testing::ScriptHost {
public:
    int lines = 0;

    void stopIfDone() {
        if (lines > kLineLimit && engine != nullptr) {
            engine->SetClosing(true);
        }
    }
    void restartIdleTimer() override {
        ++lines;
        stopIfDone();
    }
    void pumpMessages(PumpMode) override { stopIfDone(); }
    void notifyVariableChanged(std::string_view, const std::optional<std::string>& value) override {
        if (value && value->size() > kValueLimit && engine != nullptr) {
            engine->SetClosing(true);
        }
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // The subroutine script and a callable function come from the input too.
    const std::size_t split = text.find('\x01');
    const std::string_view script = text.substr(0, split);
    const std::string_view subroutine =
        split == std::string_view::npos ? std::string_view{} : text.substr(split + 1);

    BoundedHost host;
    host.pageTitles = {"", "One", "Two"};
    host.archive[":Func"] = std::string(script.substr(0, 200));
    VariableStore variables(host);
    variables.setShowErrors(false);
    ScriptEngine engine(host, variables);
    host.engine = &engine;
    host.exitAction = "SetVar \"[left]\" \"1\"";
    host.enterActions[2] = std::string(subroutine.substr(0, 200));
    engine.SetSubroutineText(std::string(subroutine));
    // DeleteArray visits every index up to its count; keep each call short.
    engine.Handlers().Set(code::DeleteArray, [](CommandContext& c) {
        DeleteArray(c.variables(), c.P(1), c.P(2).size() > 3 ? "999" : c.P(2));
    });

    engine.RunActionScript(script, false, (size & 1) != 0, -1, "Fuzz");
    engine.SetClosing(false);
    engine.RunActionScript("SetVar \"[after]\" \"1\"", false, false, -1, "");
    if (engine.ScriptDepth() != 0 || engine.CurrentRun() != nullptr) {
        __builtin_trap();
    }
    if (engine.SuspendCount() != 0) {
        __builtin_trap();
    }
    return 0;
}
