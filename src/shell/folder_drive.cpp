/*
 * Classifies the drive of a Windows-view folder in two stages: first the drive letter must be
 * mapped, then the host file system under the folder is asked for its type.
 */
#include "shell/folder_drive.h"

#include "platform/paths.h"

#include <filesystem>
#include <sys/vfs.h>

namespace quarvel::shell {
namespace {

// File-system magic numbers of optical media (linux/magic.h).
constexpr long kIso9660Magic = 0x9660;
constexpr long kUdfMagic = 0x15013346;

} // namespace

FolderDrive DriveOfFolder(std::string_view windowsFolder) {
    const std::string drive = platform::DrivePart(windowsFolder);
    if (drive.size() != 2 || drive[1] != ':' ||
        platform::GetDriveKind(drive[0]) == platform::DriveKind::NoRootDirectory) {
        return FolderDrive::NoRoot;
    }
    const platform::HostPath host = platform::ToHostPath(windowsFolder);
    if (!host.ok()) {
        return FolderDrive::NoRoot;
    }
    // The folder may not exist yet: ask about its nearest existing ancestor.
    std::filesystem::path probe = host.path;
    std::error_code error;
    // If only /mnt/x exists, /mnt/x/a/b is shortened twice before the question is asked. The
    // error_code overload keeps exists() from throwing.
    while (!probe.empty() && !std::filesystem::exists(probe, error)) {
        // The root is its own parent, so without this test the loop could spin there.
        if (probe == probe.parent_path()) {
            break;
        }
        probe = probe.parent_path();
    }
    struct statfs info {};
    // A relative path with no existing part ends up empty.
    if (probe.empty() || statfs(probe.c_str(), &info) != 0) {
        return FolderDrive::Unknown;
    }
    const long type = static_cast<long>(info.f_type);
    if (type == kIso9660Magic || type == kUdfMagic) {
        return FolderDrive::CdRom;
    }
    return FolderDrive::Fixed;
}

} // namespace quarvel::shell
