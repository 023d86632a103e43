/*
 * Translates between Windows path text and host paths through a table of 26 drive letters behind
 * one mutex, and picks the data, temporary and current folders. ToHostPath takes the letter from
 * the path or from the current folder, asks DriveRoot for the host folder, folds the components as
 * text and then matches them on disk. ToWindowsPath goes the other way and looks for the deepest
 * drive root that holds the path. The current folder is the process's own, so CurrentDirectory
 * derives it afresh on each call.
 */
#include "platform/paths.h"

#include "platform/codepage.h"
#include "platform/error_codes.h"

#include <QString>
#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace quarvel::platform {
namespace fs = std::filesystem;

namespace {

// One mapping per letter. The default C: is remembered as "default" and
// placed under DataDirectory() when first used, so a changed
// XDG_DATA_HOME (tests) is honoured until then.
struct Drive {
    bool mapped = false;
    // With this set, an empty root means the default folder has not been worked out yet; MapDrive
    // and UnmapDrive clear it.
    bool defaultC = false;
    fs::path root;
};

struct DriveTable {
    std::mutex mutex;
    std::array<Drive, 26> drives;
    DriveTable() { resetLocked(); }
    // The caller holds the mutex, except in the constructor, when no other thread can reach the
    // table. Clearing C: also forgets its worked-out root, so the next DriveRoot('C') asks
    // DataDirectory() again.
    void resetLocked() {
        drives = {};
        drives['C' - 'A'] = Drive{true, true, {}};
        drives['Z' - 'A'] = Drive{true, false, fs::path("/")};
    }
};

DriveTable& Table() {
    static DriveTable table;
    return table;
}

// 'c' and 'C' both give 2, anything but a letter -1. The cast matters because toupper is undefined
// for negative char values.
int LetterIndex(char letter) {
    const int upper = std::toupper(static_cast<unsigned char>(letter));
    return upper >= 'A' && upper <= 'Z' ? upper - 'A' : -1;
}

// Works on the text alone apart from the current folder, so links are not resolved. Drive roots
// and the paths given to ToWindowsPath both pass through here; without that their components could
// not be compared one by one.
fs::path NormalRoot(const fs::path& root) {
    std::error_code error;
    fs::path absolute = fs::absolute(root, error);
    if (error) {
        absolute = root;
    }
    absolute = absolute.lexically_normal();
    // "/a/b/" and "/a/b" name the same folder; keep "/" itself.
    if (absolute.has_relative_path() && !absolute.has_filename()) {
        absolute = absolute.parent_path();
    }
    return absolute;
}

// Runs while DriveRoot holds the table's mutex, so nothing called from here may ask for a drive. A
// failure to create the folders is not reported; the root is returned all the same.
fs::path DefaultDriveC() {
    const fs::path root = DataDirectory() / "drive_c";
    std::error_code error;
    fs::create_directories(root / "WINDOWS" / "SYSTEM32", error);
    return root;
}

// Splits Windows path text into components on "\" and "/", skipping the
// second byte of a double-byte character.
std::vector<std::string> SplitComponents(std::string_view text) {
    const CodePage& page = CurrentCodePage();
    std::vector<std::string> parts;
    std::string current;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // In code page 932 the bytes 0x83 0x5C are one character, and its second byte must not
        // split the name at "\". A lead byte that ends the text has no partner and is handled as a
        // single byte.
        if (page.isLeadByte(static_cast<std::uint8_t>(c)) && i + 1 < text.size()) {
            current.push_back(c);
            current.push_back(text[++i]);
            continue;
        }
        if (IsPathSeparator(c)) {
            // Empty pieces are kept, so "a\\\\b" yields some; ToHostPath drops them.
            parts.push_back(std::move(current));
            // A moved-from string has unspecified contents, so it is emptied before the next
            // component.
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    parts.push_back(std::move(current));
    return parts;
}

// The colon counts as well, so "C:a.txt" splits after "C:".
std::size_t AfterLastSeparator(std::string_view text) {
    return AfterLastDelimiter(text, "\\/:");
}

// Compares as Unicode, so accented letters match across case too, which a byte comparison would
// miss.
bool SameNameNoCase(const std::string& a, const std::string& b) {
    return QString::fromUtf8(a.data(), static_cast<qsizetype>(a.size()))
               .compare(QString::fromUtf8(b.data(), static_cast<qsizetype>(b.size())),
                        Qt::CaseInsensitive) == 0;
}

// The entry of `folder` whose name matches `name` without regard to case;
// empty when there is none. Of several matches the first in byte order wins,
// so the choice does not depend on the order the folder lists them.
std::string MatchInFolder(const fs::path& folder, const std::string& name) {
    std::error_code error;
    // A folder that cannot be opened sets the error, skips the loop and reads as having no match.
    fs::directory_iterator it(folder, error);
    std::string best;
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        const std::string entry = it->path().filename().string();
        if (SameNameNoCase(entry, name) && (best.empty() || entry < best)) {
            best = entry;
        }
    }
    return best;
}

// lstat looks at the link itself, so a link whose target is gone still counts as an existing name.
bool Exists(const fs::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

} // namespace

fs::path DataDirectory() {
    fs::path base;
    // Only an absolute value is taken; a relative one would make the data folder move with the
    // current folder.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (home == nullptr || home[0] != '/') {
            const passwd* user = ::getpwuid(::getuid());
            home = user != nullptr ? user->pw_dir : "/tmp";
        }
        base = fs::path(home) / ".local" / "share";
    }
    const fs::path folder = base / "quarvel";
    std::error_code error;
    fs::create_directories(folder, error);
    return folder;
}

void MapDrive(char letter, const fs::path& hostRoot) {
    const int index = LetterIndex(letter);
    if (index < 0) {
        return;
    }
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    // A relative folder is fixed against the current folder now, so a later chdir does not move
    // the drive.
    table.drives[index] = Drive{true, false, NormalRoot(hostRoot)};
}

bool MapDriveOption(std::string_view option) {
    // "D=x" is the shortest value accepted; "D=" names no folder. Whether the folder exists is not
    // checked.
    if (option.size() < 3 || option[1] != '=' || LetterIndex(option[0]) < 0) {
        return false;
    }
    MapDrive(option[0], fs::path(std::string(option.substr(2))));
    return true;
}

void UnmapDrive(char letter) {
    const int index = LetterIndex(letter);
    if (index < 0) {
        return;
    }
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    // This holds for C: as well: the default does not come back until ResetDrives.
    table.drives[index] = Drive{};
}

void ResetDrives() {
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    table.resetLocked();
}

std::optional<fs::path> DriveRoot(char letter) {
    const int index = LetterIndex(letter);
    if (index < 0) {
        return std::nullopt;
    }
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    Drive& drive = table.drives[index];
    if (!drive.mapped) {
        return std::nullopt;
    }
    // The root is stored on first use, so later changes to the environment no longer move C:. The
    // mutex is held throughout, so two threads cannot both set it up.
    if (drive.defaultC && drive.root.empty()) {
        drive.root = NormalRoot(DefaultDriveC());
    }
    return drive.root;
}

DriveKind GetDriveKind(char letter) {
    // Goes through DriveRoot, so asking about the default C: also creates its folder.
    return DriveRoot(letter) ? DriveKind::Fixed : DriveKind::NoRootDirectory;
}

// Success means only that the text could be mapped: the file need not exist, which lets callers
// create files through the result.
HostPath ToHostPath(std::string_view windowsPath) {
    if (windowsPath.empty()) {
        return {{}, err::PathNotFound};
    }
    if (windowsPath.size() >= 2 && IsPathSeparator(windowsPath[0]) &&
        IsPathSeparator(windowsPath[1])) {
        return {{}, err::PathNotFound}; // network shares have no host counterpart
    }

    char letter = 0;
    std::string_view rest = windowsPath;
    std::string relativeBase;
    if (windowsPath.size() >= 2 && windowsPath[1] == ':' &&
        std::isalpha(static_cast<unsigned char>(windowsPath[0]))) {
        letter = windowsPath[0];
        rest = windowsPath.substr(2);
    } else {
        // In "C:\docs\" the path "..\a.txt" gives letter C and base "\docs\"; the pieces "docs",
        // "..", "a.txt" then fold to "a.txt". An empty result here means the current folder has no
        // Windows view.
        relativeBase = CurrentDirectory();
        if (relativeBase.size() < 2) {
            return {{}, err::PathNotFound};
        }
        letter = relativeBase[0];
        // A path such as "\a" takes only the drive letter from the current folder, so the base is
        // dropped.
        if (!IsPathSeparator(windowsPath[0])) {
            relativeBase = relativeBase.substr(2);
        } else {
            relativeBase.clear();
        }
    }
    const auto root = DriveRoot(letter);
    if (!root) {
        return {{}, err::InvalidDrive};
    }

    std::vector<std::string> components;
    auto addComponents = [&components](std::string_view text) {
        for (auto& piece : SplitComponents(text)) {
            if (piece.empty() || piece == ".") {
                continue;
            }
            if (piece == "..") {
                // At the root ".." has nothing to remove and is ignored: "C:\a\..\..\b" ends as
                // "b" below the drive's root.
                if (!components.empty()) {
                    components.pop_back();
                }
                continue;
            }
            components.push_back(std::move(piece));
        }
    };
    addComponents(relativeBase);
    addComponents(rest);

    const CodePage& page = CurrentCodePage();
    std::vector<std::string> names;
    names.reserve(components.size());
    fs::path exact = *root;
    for (const auto& component : components) {
        // The drive's own colon was cut off above, so one found here belongs to a name. A zero
        // byte would end the path early when it is passed to the system as a C string.
        if (component.find(':') != std::string::npos || component.find('\0') != std::string::npos) {
            return {{}, err::PathNotFound};
        }
        names.push_back(page.toUtf8(component));
        exact /= names.back();
    }
    if (Exists(exact)) {
        return {exact, err::None}; // the usual case: every name in its exact case
    }

    fs::path host = *root;
    bool resolving = true;
    for (auto& name : names) {
        // For "Docs\A.TXT" with "docs/a.txt" on disk, "Docs" is replaced by "docs" first, and only
        // then can "A.TXT" be looked up inside it. Once a name has no match, the rest is appended
        // unchanged without searching.
        if (resolving && !Exists(host / name)) {
            std::string match = MatchInFolder(host, name);
            if (match.empty()) {
                resolving = false; // nothing below a missing folder exists
            } else {
                name = std::move(match);
            }
        }
        host /= name;
    }
    return {host, err::None};
}

std::optional<std::string> ToWindowsPath(const fs::path& hostPath) {
    const fs::path path = NormalRoot(hostPath);
    int bestLetter = -1;
    std::size_t bestDepth = 0;
    fs::path bestRoot;
    for (int index = 0; index < 26; ++index) {
        // Each call locks on its own and returns a copy, so the mutex is not held across the loop,
        // and a default C: gets created here if need be.
        const auto root = DriveRoot(static_cast<char>('A' + index));
        if (!root) {
            continue;
        }
        // Component-wise prefix test: "/data/c" holds "/data/c/x", not "/data/cx".
        auto pathIt = path.begin();
        std::size_t depth = 0;
        bool holds = true;
        for (const auto& part : *root) {
            if (part.empty()) {
                continue;
            }
            if (pathIt == path.end() || *pathIt != part) {
                holds = false;
                break;
            }
            ++pathIt;
            ++depth;
        }
        // With C: at "/data/c" and Z: at "/", the path "/data/c/x" matches at depths 3 and 1, the
        // leading "/" counting as a part, so C: wins. At equal depth the earlier letter stays.
        if (holds && (bestLetter < 0 || depth > bestDepth)) {
            bestLetter = index;
            bestDepth = depth;
            bestRoot = *root;
        }
    }
    if (bestLetter < 0) {
        return std::nullopt;
    }
    const CodePage& page = CurrentCodePage();
    std::string result;
    result.push_back(static_cast<char>('A' + bestLetter));
    result += ":\\";
    const fs::path relative = path.lexically_relative(bestRoot);
    bool first = true;
    for (const auto& part : relative) {
        const std::string name = part.string();
        // A path equal to the root comes out as "."; skipping it leaves just "C:\".
        if (name.empty() || name == ".") {
            continue;
        }
        if (!first) {
            result.push_back('\\');
        }
        result += page.fromUtf8(name);
        first = false;
    }
    return result;
}

bool IsPathSeparator(char c) {
    return c == '\\' || c == '/';
}

// Scans from the front because a byte's role depends on the one before it; searching backwards
// could take a second byte for a delimiter. For "C:\a\b.txt" with "\", "/" and ":" the result is
// 5.
std::size_t AfterLastDelimiter(std::string_view text, std::string_view delimiters) {
    const CodePage& page = CurrentCodePage();
    std::size_t after = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (page.isLeadByte(static_cast<std::uint8_t>(c))) {
            ++i;
            continue;
        }
        if (delimiters.find(c) != std::string_view::npos) {
            after = i + 1;
        }
    }
    return after;
}

std::string DrivePart(std::string_view windowsPath) {
    if (windowsPath.size() >= 2 && windowsPath[1] == ':' &&
        std::isalpha(static_cast<unsigned char>(windowsPath[0]))) {
        return std::string(windowsPath.substr(0, 2));
    }
    if (windowsPath.size() >= 2 && IsPathSeparator(windowsPath[0]) &&
        IsPathSeparator(windowsPath[1])) {
        // "\\server\share": up to the separator after the share name.
        int separators = 0;
        // In "\\srv\pub\x" the separators counted from index 2 are at 5 and 9, so the first 9
        // bytes, "\\srv\pub", are returned. With fewer than two, the whole text is the share.
        for (std::size_t i = 2; i < windowsPath.size(); ++i) {
            if (IsPathSeparator(windowsPath[i]) && ++separators == 2) {
                return std::string(windowsPath.substr(0, i));
            }
        }
        return std::string(windowsPath);
    }
    return {};
}

// Cuts at the same position as FolderPart, so the folder part followed by this gives the input
// back.
std::string FileNamePart(std::string_view windowsPath) {
    return std::string(windowsPath.substr(AfterLastSeparator(windowsPath)));
}

std::string FolderPart(std::string_view windowsPath) {
    return std::string(windowsPath.substr(0, AfterLastSeparator(windowsPath)));
}

bool HasFolderPart(std::string_view windowsPath) {
    return AfterLastSeparator(windowsPath) > 0;
}

std::string WithTrailingBackslash(std::string_view windowsPath) {
    std::string result(windowsPath);
    // "C:" also counts as ending in a delimiter, hence the extra test that turns it into "C:\".
    // Asking AfterLastSeparator instead of looking at the last byte keeps a double-byte character
    // ending in 0x5C from passing for a separator.
    if (!result.empty() && (AfterLastSeparator(result) != result.size() || result.back() == ':')) {
        result.push_back('\\');
    }
    return result;
}

std::string WindowsDirectory() {
    // The folders are made only for the default C:; with C: mapped elsewhere or unmapped the text
    // returned is the same.
    DriveRoot('C'); // make sure the folders exist
    return "C:\\WINDOWS";
}

std::string SystemDirectory() {
    DriveRoot('C');
    return "C:\\WINDOWS\\SYSTEM32";
}

namespace {

// True when `folder` is a real folder (not a link) that only this user can
// enter; a folder of ours with looser bits is tightened.
bool IsPrivateFolder(const fs::path& folder) {
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != ::getuid()) {
        return false;
    }
    if ((info.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0) {
        return false;
    }
    return true;
}

} // namespace

fs::path PrivateTempDirectoryIn(const fs::path& base) {
    const fs::path folder = base / ("quarvel-" + std::to_string(::getuid()));
    // EEXIST is the normal result after the first run; IsPrivateFolder then decides whether the
    // existing entry can be reused.
    if (::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST) {
        if (IsPrivateFolder(folder)) {
            return folder;
        }
    }
    // The name is taken by someone else (or is not a folder): a fresh one.
    std::string pattern = (base / ("quarvel-" + std::to_string(::getuid()) + "-XXXXXX")).string();
    // mkdtemp replaces the six X in place, so the string must be writable and holds the final name
    // afterwards.
    if (::mkdtemp(pattern.data()) != nullptr) {
        return fs::path(pattern);
    }
    const fs::path fallback = DataDirectory() / "temp";
    ::mkdir(fallback.c_str(), 0700);
    IsPrivateFolder(fallback);
    return fallback;
}

fs::path HostTempDirectory() {
    // Later changes to TMPDIR have no effect, while TempDirectory works out the Windows view on
    // each call and so follows drive changes.
    static const fs::path folder = [] {
        const char* tmp = std::getenv("TMPDIR");
        return PrivateTempDirectoryIn(tmp != nullptr && tmp[0] == '/' ? fs::path(tmp) : "/tmp");
    }();
    return folder;
}

std::string TempDirectory() {
    return WithTrailingBackslash(ToWindowsPath(HostTempDirectory()).value_or(std::string()));
}

std::string PublicationDirectory(const fs::path& executable) {
    // NormalRoot comes first because a bare file name has an empty parent. With no drive covering
    // the folder the result stays empty, without a "\".
    return WithTrailingBackslash(
        ToWindowsPath(NormalRoot(executable).parent_path()).value_or(std::string()));
}

std::string CurrentDirectory() {
    std::error_code error;
    const fs::path current = fs::current_path(error);
    // This happens, for example, when the current folder has been deleted; ToHostPath turns the
    // empty text into PathNotFound.
    if (error) {
        return {};
    }
    return WithTrailingBackslash(ToWindowsPath(current).value_or(std::string()));
}

int SetCurrentDirectory(std::string_view windowsPath) {
    const HostPath host = ToHostPath(windowsPath);
    if (!host.ok()) {
        return host.error;
    }
    // chdir acts on the whole process, so relative paths in every thread change with it.
    if (::chdir(host.path.c_str()) != 0) {
        return WindowsErrorFromErrno(errno);
    }
    return err::None;
}

} // namespace quarvel::platform
