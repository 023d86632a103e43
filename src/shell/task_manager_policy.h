#pragma once
// NoCtrlAltDel's registry side: the per-user policy value "DisableTaskMgr"
// is set to 1 while the publication runs and given its old value back on
// close (0 when there was none). Errors are ignored: the key grabs still
// apply.

#include <cstdint>
#include <optional>

namespace quarvel::platform {
class Registry;
}

namespace quarvel::shell {

class TaskManagerPolicy {
public:
    explicit TaskManagerPolicy(platform::Registry& registry) : registry_(registry) {}
    ~TaskManagerPolicy() { restore(); }
    TaskManagerPolicy(const TaskManagerPolicy&) = delete;
    TaskManagerPolicy& operator=(const TaskManagerPolicy&) = delete;

    void disable();
    // Safe to call more than once; does nothing unless `disable` ran.
    void restore();

private:
    platform::Registry& registry_;
    std::optional<std::uint32_t> previous_; // set while disabled
};

} // namespace quarvel::shell
