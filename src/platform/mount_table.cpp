/*
 * Reads the list of mounted file systems and finds the mount a path lies on. ReadMountTable
 * chooses the file and passes its bytes to ParseMountTable, which cuts them into lines, splits off
 * three fields and decodes their escapes. MountHolding then compares the resulting points with a
 * resolved path. Mounts are returned by value, so a result stays valid after the list is gone.
 */
#include "platform/mount_table.h"

#include "platform/read_file.h"

#include <cstdlib>

namespace quarvel::platform {
namespace fs = std::filesystem;

namespace {

constexpr std::size_t kMaxMountTableBytes = 4 * 1024 * 1024;

// "\040" (blank), "\011" (tab), "\012" (line feed), "\134" (backslash).
std::string Unescape(std::string_view field) {
    std::string text;
    text.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        // An escape needs three characters after the backslash; a shorter tail such as "\04" is
        // copied as it stands.
        if (field[i] == '\\' && i + 3 < field.size()) {
            int value = 0;
            bool octal = true;
            for (std::size_t k = 1; k <= 3; ++k) {
                const char c = field[i + k];
                if (c < '0' || c > '7') {
                    octal = false;
                    break;
                }
                value = value * 8 + (c - '0');
            }
            // "\040" gives 4 * 8 = 32, a blank. "\777" would be 511, which is no byte, so it stays
            // as text. Adding 3 here and 1 in the loop header steps over all four characters.
            if (octal && value < 256) {
                text.push_back(static_cast<char>(value));
                i += 3;
                continue;
            }
        }
        text.push_back(field[i]);
    }
    return text;
}

std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t at = 0;
    while (at < line.size() && fields.size() < 3) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) {
            ++at;
        }
        const std::size_t start = at;
        while (at < line.size() && line[at] != ' ' && line[at] != '\t') {
            ++at;
        }
        // Blanks at the end of a line leave nothing between start and at, and must not count as a
        // field.
        if (at > start) {
            fields.push_back(line.substr(start, at - start));
        }
    }
    return fields;
}

bool Holds(const fs::path& point, const fs::path& path) {
    auto p = point.begin();
    auto q = path.begin();
    for (; p != point.end(); ++p, ++q) {
        if (p->empty()) {
            continue; // the trailing "" of "/mnt/"
        }
        // Whole components are compared, so "/mnt/cd" holds "/mnt/cd/a" but not "/mnt/cdrom". The
        // root "/" holds every absolute path.
        if (q == path.end() || *p != *q) {
            return false;
        }
    }
    return true;
}

} // namespace

std::vector<Mount> ParseMountTable(std::string_view text) {
    std::vector<Mount> mounts;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        // Without a line feed, end is npos and substr takes the rest, so an unfinished last line
        // is still parsed; text then becomes empty, which ends the loop.
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        const std::vector<std::string_view> fields = Fields(line);
        if (fields.size() < 3) {
            continue;
        }
        // Decoded only after splitting, so a blank written as "\040" does not break a mount point
        // in two.
        std::string point = Unescape(fields[1]);
        if (point.empty() || point.front() != '/') {
            continue;
        }
        mounts.push_back(
            Mount{Unescape(fields[0]), fs::path(point).lexically_normal(), Unescape(fields[2])});
    }
    return mounts;
}

std::vector<Mount> ReadMountTable() {
    fs::path file = "/proc/self/mounts";
    // An empty variable counts as unset.
    if (const char* other = std::getenv("QUARVEL_MOUNTS"); other != nullptr && *other != '\0') {
        file = other;
    }
    const FileRead read = ReadFile(file, kMaxMountTableBytes, PastLimit::Keep);
    // An unreadable table gives an empty list, which MountHolding answers with nullopt.
    return read.ok() ? ParseMountTable(read.bytes) : std::vector<Mount>();
}

std::optional<Mount> MountHolding(const std::vector<Mount>& mounts, const fs::path& path) {
    std::error_code error;
    // Resolves symbolic links in the part of the path that exists, so a link into a disc is
    // matched by where it leads. The fallback below only tidies the path as text.
    fs::path absolute = fs::weakly_canonical(path, error);
    if (error) {
        absolute = fs::absolute(path, error).lexically_normal();
    }
    const Mount* best = nullptr;
    std::size_t bestLength = 0;
    for (const Mount& mount : mounts) {
        // For "/media/cd/a.txt" both "/" (length 1) and "/media/cd" (length 9) match, and the
        // longer one wins.
        const std::size_t length = mount.point.native().size();
        // Of equal points the later mount covers the earlier one.
        if (Holds(mount.point, absolute) && (best == nullptr || length >= bestLength)) {
            best = &mount;
            bestLength = length;
        }
    }
    return best != nullptr ? std::optional<Mount>(*best) : std::nullopt;
}

bool IsOpticalMount(const Mount& mount) {
    return mount.type == "iso9660" || mount.type == "udf";
}

} // namespace quarvel::platform
