/*
 * Keeps the registry in three hives, each with its own file in one folder that several running
 * players can share. Reads and changes take the object's mutex, and locate turns a root key and
 * path into a hive and a path inside it. refresh then reloads the hive if its file no longer
 * matches the remembered identity. Reads are answered from memory, while changes go through
 * change, which holds a lock file across reload, edit and rewrite. A hive without a file starts
 * from prefilled values.
 */
#include "platform/registry.h"

#include "platform/atomic_file.h"
#include "platform/codepage.h"
#include "platform/error_codes.h"
#include "platform/paths.h"
#include "platform/read_file.h"
#include "platform/windows_version.h"

#include <QStandardPaths>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quarvel::platform {
namespace fs = std::filesystem;

namespace {

// HKEY_CLASSES_ROOT and HKEY_CURRENT_CONFIG have no hive of their own; locate sends them to these
// branches of the machine hive.
constexpr std::string_view kClassesPath = "SOFTWARE\\Classes";
constexpr std::string_view kCurrentConfigPath =
    "SYSTEM\\CurrentControlSet\\Hardware Profiles\\Current";

// What tells a changed file from the one we hold: a replaced file has a
// new inode, a rewritten one a new size or time.
struct FileIdentity {
    bool present = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};

    // Two absent files compare equal, so a hive that has no file yet is prefilled once and not on
    // each access.
    bool operator==(const FileIdentity& other) const {
        return present == other.present && device == other.device && inode == other.inode &&
               size == other.size && modified.tv_sec == other.modified.tv_sec &&
               modified.tv_nsec == other.modified.tv_nsec;
    }
};

FileIdentity IdentityOf(const fs::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) {
        return {};
    }
    return {true, info.st_dev, info.st_ino, info.st_size, info.st_mtim};
}

// An exclusive lock on the hive's lock file for one read-modify-write;
// other players wait for it (briefly: a hive write is small).
class HiveLock {
public:
    explicit HiveLock(const fs::path& file) {
        fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ >= 0) {
            // A signal can interrupt the wait, so it is taken up again.
            while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
            }
        }
    }
    ~HiveLock() {
        if (fd_ >= 0) {
            ::close(fd_); // releases the lock
        }
    }
    // A copy would close the same descriptor twice and release the lock early.
    HiveLock(const HiveLock&) = delete;
    HiveLock& operator=(const HiveLock&) = delete;

private:
    int fd_ = -1;
};

// The account name is converted to the current code page, since it goes into registry text and
// Windows paths.
std::string UserName() {
    if (const passwd* user = ::getpwuid(::getuid()); user != nullptr && user->pw_name != nullptr) {
        return CurrentCodePage().fromUtf8(user->pw_name);
    }
    return "User";
}

// Empty when Qt knows no such folder or no drive covers it; PrefillUser leaves those entries out.
std::string WindowsViewOf(QStandardPaths::StandardLocation location) {
    const QString path = QStandardPaths::writableLocation(location);
    if (path.isEmpty()) {
        return {};
    }
    return ToWindowsPath(fs::path(path.toStdString())).value_or(std::string());
}

void SetText(RegistryHive& hive, std::string_view key, std::string_view name,
             std::string_view text) {
    if (auto* entry = hive.createKey(key)) {
        RegistryHive::setValue(*entry, name, RegistryValue::text(std::string(text)));
    }
}

void PrefillMachine(RegistryHive& hive) {
    // Also has the default C: drive set up, as WindowsDirectory asks for its root.
    const std::string windows = WindowsDirectory();
    SetText(hive, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion", "ProgramFilesDir",
            "C:\\Program Files");
    SetText(hive, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion", "CommonFilesDir",
            "C:\\Program Files\\Common Files");
    constexpr std::string_view kNt = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
    const WindowsVersion& version = PresentedWindowsVersion();
    SetText(hive, kNt, "CurrentVersion", version.text());
    SetText(hive, kNt, "CurrentBuildNumber", std::to_string(version.build));
    SetText(hive, kNt, "ProductName", "Microsoft Windows XP");
    SetText(hive, kNt, "SystemRoot", windows);
    SetText(hive, kNt, "RegisteredOwner", UserName());
    SetText(hive, kNt, "RegisteredOrganization", "");
    SetText(hive, "SOFTWARE\\Microsoft\\Internet Explorer", "Version", "6.0.2900.5512");
    // Made without values, so that the two redirected roots have a key behind them in a fresh
    // hive.
    hive.createKey(kClassesPath);
    hive.createKey(kCurrentConfigPath);
}

void PrefillUser(RegistryHive& hive) {
    // With the fallback name this is "C:\Documents and Settings\User", below which most of the
    // folders are placed.
    const std::string profile = "C:\\Documents and Settings\\" + UserName();
    const std::string windows = WindowsDirectory();
    const struct {
        const char* name;
        std::string folder;
    } folders[] = {
        {"AppData", profile + "\\Application Data"},
        {"Local AppData", profile + "\\Local Settings\\Application Data"},
        {"Favorites", profile + "\\Favorites"},
        {"Start Menu", profile + "\\Start Menu"},
        {"Programs", profile + "\\Start Menu\\Programs"},
        {"Startup", profile + "\\Start Menu\\Programs\\Startup"},
        {"Templates", profile + "\\Templates"},
        {"Fonts", windows + "\\Fonts"},
        {"Desktop", WindowsViewOf(QStandardPaths::DesktopLocation)},
        {"Personal", WindowsViewOf(QStandardPaths::DocumentsLocation)},
        {"My Pictures", WindowsViewOf(QStandardPaths::PicturesLocation)},
        {"My Music", WindowsViewOf(QStandardPaths::MusicLocation)},
        {"My Video", WindowsViewOf(QStandardPaths::MoviesLocation)},
    };
    for (const auto& entry : folders) {
        if (entry.folder.empty()) {
            continue;
        }
        SetText(hive, "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
                entry.name, entry.folder);
        SetText(hive, "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders",
                entry.name, entry.folder);
        // The folders on drive C: are ours to make, so they exist as on
        // Windows; the user's own folders are left as they are.
        if (entry.folder.rfind("C:\\", 0) == 0) {
            if (const HostPath host = ToHostPath(entry.folder); host.ok()) {
                std::error_code error;
                // Best effort: if a folder cannot be made, its registry value stays.
                fs::create_directories(host.path, error);
            }
        }
    }
}

void PrefillUsers(RegistryHive& hive) {
    hive.createKey(".DEFAULT");
}

} // namespace

// refresh must run before data is used; once it returns, data holds a value. identity describes
// the file that data was built from, and loaded set to false forces a new read even if the file
// looks unchanged.
struct Registry::Hive {
    std::string fileName;
    std::string rootName;
    void (*prefill)(RegistryHive&) = nullptr;
    std::optional<RegistryHive> data = {};
    FileIdentity identity = {};
    bool loaded = false;
};

std::optional<RootKey> RootKeyFromName(std::string_view name) {
    const struct {
        std::string_view full;
        std::string_view brief;
        RootKey root;
    } kRoots[] = {
        {"HKEY_CLASSES_ROOT", "HKCR", RootKey::ClassesRoot},
        {"HKEY_CURRENT_USER", "HKCU", RootKey::CurrentUser},
        {"HKEY_LOCAL_MACHINE", "HKLM", RootKey::LocalMachine},
        {"HKEY_USERS", "HKU", RootKey::Users},
        {"HKEY_CURRENT_CONFIG", "HKCC", RootKey::CurrentConfig},
        {"HKEY_PERFORMANCE_DATA", "", RootKey::PerformanceData},
        {"HKEY_DYN_DATA", "", RootKey::DynData},
    };
    const CodePage& page = CurrentCodePage();
    for (const auto& entry : kRoots) {
        if (page.equalsNoCase(name, entry.full) ||
            (!entry.brief.empty() && page.equalsNoCase(name, entry.brief))) {
            return entry.root;
        }
    }
    return std::nullopt;
}

std::string_view RootKeyName(RootKey root) {
    switch (root) {
    case RootKey::ClassesRoot:
        return "HKEY_CLASSES_ROOT";
    case RootKey::CurrentUser:
        return "HKEY_CURRENT_USER";
    case RootKey::LocalMachine:
        return "HKEY_LOCAL_MACHINE";
    case RootKey::Users:
        return "HKEY_USERS";
    case RootKey::CurrentConfig:
        return "HKEY_CURRENT_CONFIG";
    case RootKey::PerformanceData:
        return "HKEY_PERFORMANCE_DATA";
    case RootKey::DynData:
        return "HKEY_DYN_DATA";
    }
    return {};
}

// Touches no file: each hive is loaded when a call first needs it.
Registry::Registry(fs::path folder)
    : folder_(std::move(folder)),
      user_(std::make_unique<Hive>(Hive{"user.reg", "HKEY_CURRENT_USER", PrefillUser})),
      machine_(std::make_unique<Hive>(Hive{"machine.reg", "HKEY_LOCAL_MACHINE", PrefillMachine})),
      users_(std::make_unique<Hive>(Hive{"users.reg", "HKEY_USERS", PrefillUsers})) {}

// Defined here, where Hive is a complete type, because destroying the unique_ptr members needs
// that.
Registry::~Registry() = default;

// HKEY_CLASSES_ROOT with ".txt" becomes the machine hive with "SOFTWARE\Classes\.txt". The two
// performance roots give a null hive, which read reports as not found and change as access denied.
Registry::Location Registry::locate(RootKey root, std::string_view keyPath) {
    auto below = [keyPath](std::string_view base) {
        return std::string(base) + "\\" + std::string(keyPath);
    };
    switch (root) {
    case RootKey::CurrentUser:
        return {user_.get(), std::string(keyPath)};
    case RootKey::LocalMachine:
        return {machine_.get(), std::string(keyPath)};
    case RootKey::ClassesRoot:
        return {machine_.get(), below(kClassesPath)};
    case RootKey::CurrentConfig:
        return {machine_.get(), below(kCurrentConfigPath)};
    case RootKey::Users:
        return {users_.get(), std::string(keyPath)};
    case RootKey::PerformanceData:
    case RootKey::DynData:
        break;
    }
    return {};
}

// The caller holds mutex_; `locked` tells whether it also holds the hive's lock file.
void Registry::refresh(Hive& hive, bool locked) {
    const fs::path file = folder_ / hive.fileName;
    const FileIdentity identity = IdentityOf(file);
    if (hive.loaded && identity == hive.identity) {
        return;
    }
    hive.loaded = true;
    // The identity was taken before the read, so a file replaced in between differs from it at the
    // next call and is loaded again.
    hive.identity = identity;
    // The prefilled values live in memory only; the file appears with the first successful change.
    if (!identity.present) {
        hive.data.emplace();
        hive.prefill(*hive.data);
        return;
    }
    std::string text;
    // A file already over the limit is not read at all and goes straight to the damaged case
    // below.
    bool readable = static_cast<std::size_t>(identity.size) <= RegistryHive::kMaxFileSize;
    if (readable) {
        FileRead read = ReadFile(file, RegistryHive::kMaxFileSize);
        // A file that grew past the limit since it was measured is damaged;
        // one that cannot be opened reads as empty.
        readable = read.error != err::NotEnoughMemory;
        text = std::move(read.bytes);
    }
    if (readable) {
        hive.data = RegistryHive::parse(text, hive.rootName);
        if (hive.data) {
            return;
        }
    }
    // Damaged: keep it aside under a name of its own and start afresh.
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    std::strftime(stamp, sizeof(stamp), "%Y%m%d-%H%M%S", &local);
    fs::path aside = folder_ / (hive.fileName + ".damaged-" + stamp);
    // The stamp counts whole seconds, so names can repeat, and rename would overwrite the earlier
    // copy. The second one gets "-2", the third "-3".
    for (int n = 2; fs::exists(aside); ++n) {
        aside = folder_ / (hive.fileName + ".damaged-" + stamp + "-" + std::to_string(n));
    }
    std::optional<HiveLock> lock;
    // A flock belongs to the open file, so opening the lock file again while change holds it would
    // make this call wait for itself forever.
    if (!locked) {
        lock.emplace(folder_ / (hive.fileName + ".lock"));
    }
    // Two players can find the same damaged file. The one that waited for the lock must not move
    // aside the fresh file the other has just written.
    if (IdentityOf(file) != identity) {
        // Someone replaced it meanwhile: read that one instead.
        hive.loaded = false;
        if (!locked) {
            // The call below may take the lock itself, so it has to be free by then.
            lock.reset();
        }
        refresh(hive, locked);
        return;
    }
    if (::rename(file.c_str(), aside.c_str()) == 0) {
        std::fprintf(stderr,
                     "quarvel: registry file %s is damaged; kept as %s, starting a fresh one\n",
                     file.c_str(), aside.c_str());
    }
    hive.data.emplace();
    hive.prefill(*hive.data);
    // Saved at once, unlike the case of a missing file, and the new identity keeps the next
    // refresh from parsing our own output.
    if (WriteFileAtomically(file, hive.data->serialize(hive.rootName)) == 0) {
        hive.identity = IdentityOf(file);
    }
}

// A missing key gives FileNotFound, but a missing value in an existing key gives no error and an
// empty result, so callers must check both.
Registry::ReadResult Registry::read(RootKey root, std::string_view keyPath,
                                    std::string_view valueName) {
    std::lock_guard guard(mutex_);
    const Location location = locate(root, keyPath);
    if (location.hive == nullptr) {
        return {err::FileNotFound, std::nullopt};
    }
    refresh(*location.hive, false);
    const auto* key = location.hive->data->findKey(location.path);
    if (key == nullptr) {
        return {err::FileNotFound, std::nullopt};
    }
    const auto* value = RegistryHive::findValue(*key, valueName);
    if (value == nullptr) {
        return {err::None, std::nullopt};
    }
    return {err::None, value->value};
}

bool Registry::keyExists(RootKey root, std::string_view keyPath) {
    std::lock_guard guard(mutex_);
    const Location location = locate(root, keyPath);
    if (location.hive == nullptr) {
        return false;
    }
    refresh(*location.hive, false);
    return location.hive->data->findKey(location.path) != nullptr;
}

// `edit` gets the path inside the hive, not keyPath, and returns 0 or an error code; after an
// error the file is not written.
int Registry::change(RootKey root, std::string_view keyPath,
                     const std::function<int(RegistryHive&, const std::string&)>& edit) {
    std::lock_guard guard(mutex_);
    const Location location = locate(root, keyPath);
    if (location.hive == nullptr) {
        return err::AccessDenied;
    }
    Hive& hive = *location.hive;
    // The hives may hold private settings: the folder is the user's alone.
    std::error_code ignored; // mkdir below says what matters
    // Only the parents are made here, so that the hive folder itself is created by mkdir with mode
    // 0700 from the start.
    fs::create_directories(folder_.parent_path(), ignored);
    if (::mkdir(folder_.c_str(), 0700) != 0 && errno != EEXIST) {
        return WindowsErrorFromErrno(errno);
    }
    const fs::path file = folder_ / hive.fileName;
    HiveLock lock(folder_ / (hive.fileName + ".lock"));
    // This must follow the lock: two players that loaded the same state and then each wrote it
    // back would lose one of the changes.
    refresh(hive, true);          // another player may have written since
    RemoveStaleTemporaries(file); // what a writer killed meanwhile left beside it
    if (const int error = edit(*hive.data, location.path); error != 0) {
        return error;
    }
    // The whole hive is written for each change, however small.
    if (const int written = WriteFileAtomically(file, hive.data->serialize(hive.rootName));
        written != 0) {
        hive.loaded = false; // drop the unsaved change: read the file again
        return written;
    }
    // Taken while the lock is still held; later, another player's write could be recorded as ours
    // and go unnoticed.
    hive.identity = IdentityOf(file);
    return err::None;
}

int Registry::write(RootKey root, std::string_view keyPath, std::string_view valueName,
                    const RegistryValue& value) {
    // Names that are too long or contain control characters are refused before any lock is taken
    // or file touched.
    if (valueName.size() > RegistryHive::kMaxValueNameLength ||
        std::any_of(valueName.begin(), valueName.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x20; })) {
        return err::InvalidParameter;
    }
    return change(root, keyPath, [&](RegistryHive& hive, const std::string& path) {
        // Creating instead of looking up means that writing a value to a missing key makes the
        // key.
        auto* key = hive.createKey(path);
        if (key == nullptr) {
            return err::InvalidParameter;
        }
        RegistryHive::setValue(*key, valueName, value);
        return err::None;
    });
}

int Registry::createKey(RootKey root, std::string_view keyPath) {
    // The hive is saved even if the key was there already.
    return change(root, keyPath, [](RegistryHive& hive, const std::string& path) {
        return hive.createKey(path) != nullptr ? err::None : err::InvalidParameter;
    });
}

Registry& DefaultRegistry() {
    // The folder is settled at the first call; a later change of XDG_DATA_HOME does not move the
    // registry.
    static Registry registry(DataDirectory() / "registry");
    return registry;
}

} // namespace quarvel::platform
