/*
 * Overrides one per-user registry value and later puts the old one back; the optional previous_
 * holds that old value and also marks that the override is in force.
 */
#include "shell/task_manager_policy.h"

#include "platform/registry.h"

#include <string_view>

namespace quarvel::shell {
namespace {

constexpr std::string_view kPolicyKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\System";
constexpr std::string_view kPolicyValue = "DisableTaskMgr";

} // namespace

void TaskManagerPolicy::disable() {
    // A second call would otherwise read back the 1 written below and save it as the old value.
    if (previous_) {
        return;
    }
    const platform::Registry::ReadResult old =
        registry_.read(platform::RootKey::CurrentUser, kPolicyKey, kPolicyValue);
    previous_ = old.value && old.value->isDword() ? old.value->dwordValue() : 0;
    registry_.write(platform::RootKey::CurrentUser, kPolicyKey, kPolicyValue,
                    platform::RegistryValue::dword(1));
}

void TaskManagerPolicy::restore() {
    if (!previous_) {
        return;
    }
    registry_.write(platform::RootKey::CurrentUser, kPolicyKey, kPolicyValue,
                    platform::RegistryValue::dword(*previous_));
    // Emptied so that the destructor writes nothing after an explicit restore.
    previous_.reset();
}

} // namespace quarvel::shell
