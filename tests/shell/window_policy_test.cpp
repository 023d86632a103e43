// NoCtrlAltDel's policy value: 1 while running, the old value (0 when there
// was none) back on close, however often either is asked for.

#include "platform/registry.h"
#include "shell/task_manager_policy.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace {

using namespace quarvel;

constexpr const char* kKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\System";

std::optional<std::uint32_t> Policy(platform::Registry& registry) {
    const auto result = registry.read(platform::RootKey::CurrentUser, kKey, "DisableTaskMgr");
    if (!result.value) {
        return std::nullopt;
    }
    return result.value->dwordValue();
}

TEST(TaskManagerPolicy, DisabledWhileRunningAndTheOldValueBack) {
    struct Case {
        std::optional<std::uint32_t> before;
        std::uint32_t after;
    };
    const Case cases[] = {{std::nullopt, 0}, {0, 0}, {5, 5}, {1, 1}};
    for (const Case& c : cases) {
        QTemporaryDir dir;
        platform::Registry registry(dir.path().toStdString());
        if (c.before) {
            ASSERT_EQ(registry.write(platform::RootKey::CurrentUser, kKey, "DisableTaskMgr",
                                     platform::RegistryValue::dword(*c.before)),
                      0);
        }
        {
            shell::TaskManagerPolicy policy(registry);
            policy.restore(); // before disabling: nothing to give back
            EXPECT_EQ(Policy(registry), c.before);
            policy.disable();
            policy.disable(); // the first old value is kept
            EXPECT_EQ(Policy(registry), 1u);
            policy.restore();
            EXPECT_EQ(Policy(registry), c.after);
            policy.disable();
        } // the destructor gives it back too
        EXPECT_EQ(Policy(registry), c.after);
    }
}

} // namespace
