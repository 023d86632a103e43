/*
 * Finds the mount that holds a folder and derives from it either a drive letter for a disc or a
 * volume serial number. Both start from a fresh read of the mount table. The letter is kept in a
 * process-wide variable under a mutex, for OpticalDriveLetter to return later. A serial comes from
 * the UUID link of the mounted device, or from statvfs when that yields nothing.
 */
#include "platform/host_volumes.h"

#include "platform/mount_table.h"
#include "platform/paths.h"

#include <mutex>
#include <string>
#include <sys/statvfs.h>

namespace quarvel::platform {
namespace fs = std::filesystem;

namespace {

std::mutex gOpticalMutex;
std::optional<char> gOpticalLetter;

// The first eight hex digits of a UUID ("1b2c3d4e-..." or a FAT "1B2C-3D4E").
std::optional<std::uint32_t> SerialFromUuid(const std::string& uuid) {
    std::uint32_t value = 0;
    int digits = 0;
    for (char c : uuid) {
        int digit = -1;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else if (c == '-') {
            continue;
        } else {
            return std::nullopt;
        }
        // Each hex digit shifts in four bits, so "1B2C-3D4E" gives 0x1B2C3D4E. A UUID with fewer
        // than eight digits falls out of the loop and gives no serial.
        value = (value << 4) | static_cast<std::uint32_t>(digit);
        if (++digits == 8) {
            return value;
        }
    }
    return std::nullopt;
}

std::optional<std::uint32_t> SerialOfDevice(const std::string& device) {
    std::error_code error;
    // The by-uuid entries are links to device nodes, so both sides are resolved before they are
    // compared. A device name that does not resolve to an existing path gives nullopt.
    const fs::path target = fs::canonical(device, error);
    if (error) {
        return std::nullopt;
    }
    for (const fs::directory_entry& link : fs::directory_iterator("/dev/disk/by-uuid", error)) {
        std::error_code linkError;
        if (fs::canonical(link.path(), linkError) == target && !linkError) {
            return SerialFromUuid(link.path().filename().string());
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<char> MapOpticalDriveOf(const fs::path& folder) {
    const std::optional<Mount> mount = MountHolding(ReadMountTable(), folder);
    if (!mount || !IsOpticalMount(*mount)) {
        return std::nullopt;
    }
    // Held from the search to the assignment, so two calls cannot look for a free letter at the
    // same time.
    std::lock_guard lock(gOpticalMutex);
    for (char letter = 'D'; letter <= 'Y'; ++letter) {
        if (!DriveRoot(letter)) {
            MapDrive(letter, mount->point);
            gOpticalLetter = letter;
            return letter;
        }
    }
    return std::nullopt;
}

std::optional<char> OpticalDriveLetter() {
    std::lock_guard lock(gOpticalMutex);
    return gOpticalLetter;
}

std::optional<std::uint32_t> VolumeSerialOf(const fs::path& folder) {
    if (const std::optional<Mount> mount = MountHolding(ReadMountTable(), folder)) {
        if (auto serial = SerialOfDevice(mount->device)) {
            return serial;
        }
    }
    struct statvfs info {};
    if (::statvfs(folder.c_str(), &info) != 0) {
        return std::nullopt;
    }
    // Keeps the low 32 bits of the id; zero counts as having no serial.
    const auto serial = static_cast<std::uint32_t>(info.f_fsid);
    return serial != 0 ? std::optional<std::uint32_t>(serial) : std::nullopt;
}

} // namespace quarvel::platform
