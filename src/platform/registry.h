#pragma once
// The registry: hives kept as REGEDIT4 text files in a folder of the user's
// data folder, one file per hive:
//   user.reg      HKEY_CURRENT_USER
//   machine.reg   HKEY_LOCAL_MACHINE, which also holds HKEY_CLASSES_ROOT
//                 (SOFTWARE\Classes) and HKEY_CURRENT_CONFIG
//                 (SYSTEM\CurrentControlSet\Hardware Profiles\Current)
//   users.reg     HKEY_USERS
// HKEY_PERFORMANCE_DATA and HKEY_DYN_DATA hold no keys here.
//
// Every change is a locked read-modify-write of the hive file (a lock file
// beside it), written atomically, so two running publications never lose
// each other's values. A hive file changed by someone else is read again
// before use. A new hive starts with a few values publications expect
// Windows to have (version keys, the user's shell folders). A malformed
// hive file is kept aside under a new name, with one line on standard
// error, and a fresh hive is started.

#include "platform/registry_hive.h"
#include "platform/registry_value.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

namespace quarvel::platform {

enum class RootKey {
    ClassesRoot,
    CurrentUser,
    LocalMachine,
    Users,
    CurrentConfig,
    PerformanceData,
    DynData,
};

// Full names ("HKEY_LOCAL_MACHINE") and short forms ("HKLM", "HKCU",
// "HKCR", "HKU", "HKCC"), without regard to case.
std::optional<RootKey> RootKeyFromName(std::string_view name);
std::string_view RootKeyName(RootKey root);

class Registry {
public:
    // Hive files live in `folder` (created on first write).
    explicit Registry(std::filesystem::path folder);
    ~Registry();
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    const std::filesystem::path& folder() const { return folder_; }

    // Key paths separate names with "\"; leading and trailing "\" are
    // ignored. The empty value name is the key's default value.
    struct ReadResult {
        int error = 0;                      // 0, or 2 (file not found) when the key does not exist
        std::optional<RegistryValue> value; // nullopt: no such value
    };
    ReadResult read(RootKey root, std::string_view keyPath, std::string_view valueName);
    bool keyExists(RootKey root, std::string_view keyPath);

    // Create missing keys on the way. 0, or a Windows error code: 5 for a
    // root that holds no keys, 87 for a name that cannot be stored (too
    // long, a control character, too deep), an I/O code when the hive file
    // cannot be written.
    int write(RootKey root, std::string_view keyPath, std::string_view valueName,
              const RegistryValue& value);
    int createKey(RootKey root, std::string_view keyPath);

private:
    struct Hive;
    struct Location {
        Hive* hive = nullptr;
        std::string path; // key path inside the hive
    };
    Location locate(RootKey root, std::string_view keyPath);
    // Reads the hive file again when it changed; `locked` when the caller
    // holds the hive's lock file already.
    void refresh(Hive& hive, bool locked);
    int change(RootKey root, std::string_view keyPath,
               const std::function<int(RegistryHive&, const std::string&)>& edit);

    std::filesystem::path folder_;
    std::mutex mutex_;
    std::unique_ptr<Hive> user_;
    std::unique_ptr<Hive> machine_;
    std::unique_ptr<Hive> users_;
};

// The player's registry, in DataDirectory()/registry.
Registry& DefaultRegistry();

} // namespace quarvel::platform
