#pragma once
// The Windows view of the file system that publications see.
//
// Publications build paths with "\", drive letters and any letter case. The
// player maps them here, once:
// - drive C: is a folder of the player's own (DataDirectory()/drive_c,
//   created on first use with WINDOWS and WINDOWS\SYSTEM32); Z: is the
//   host's "/"; MapDrive (the --drive option) adds or moves a drive;
// - "\" and "/" both separate components; "." and ".." are folded away as
//   text, never above the drive's root;
// - a component that does not exist in the exact case is matched without
//   regard to case against the entries of its folder (an exact match wins;
//   of several others the first in byte order);
// - Windows path text is bytes in the current code page, host names UTF-8.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quarvel::platform {

// The player's data folder: $XDG_DATA_HOME/quarvel, else
// ~/.local/share/quarvel. Created when missing.
std::filesystem::path DataDirectory();

// --- drives ---------------------------------------------------------------

// Maps drive `letter` (either case) to a host folder; the folder is made
// absolute. Replaces an earlier mapping of that letter.
void MapDrive(char letter, const std::filesystem::path& hostRoot);
// Applies a --drive value "X=DIR"; false (and nothing changed) when it is
// malformed.
bool MapDriveOption(std::string_view option);
void UnmapDrive(char letter);
// Back to the two default drives (C: and Z:).
void ResetDrives();
// The host folder of a drive; nullopt when the letter is not mapped. The
// default C: folder is created here on first use.
std::optional<std::filesystem::path> DriveRoot(char letter);

enum class DriveKind { NoRootDirectory, Fixed };
DriveKind GetDriveKind(char letter);

// --- conversions ----------------------------------------------------------

struct HostPath {
    std::filesystem::path path; // empty on failure
    int error = 0;              // a Windows error code (see error_codes.h)
    bool ok() const { return error == 0; }
};

// The host path of a Windows path. Absolute with a drive ("C:\a", "c:/a",
// "C:a" counts as "C:\a"); rooted without a drive ("\a") on the drive of the
// current folder; otherwise relative to the current folder. Components that
// do not exist keep their case. Errors: 15 (invalid drive) for an unmapped
// drive, 3 for a network path, an empty path or a name the host cannot hold.
HostPath ToHostPath(std::string_view windowsPath);

// The Windows path of a host path, on the drive whose folder holds it most
// closely (so a file under the C: folder reads "C:\...", not "Z:\..."). A
// relative host path is taken from the process's current folder. Folders
// come without a trailing "\" except a drive's root ("C:\"). Nullopt only
// when no drive covers the path (Z: unmapped).
std::optional<std::string> ToWindowsPath(const std::filesystem::path& hostPath);

// --- Windows path text ------------------------------------------------------
// These split on "\" and "/" and respect the double-byte code pages (a
// second byte 0x5C is not a separator).

bool IsPathSeparator(char c);
// The position just after the last byte of `text` that is one of
// `delimiters`, 0 when there is none; the second byte of a double-byte
// character never counts.
std::size_t AfterLastDelimiter(std::string_view text, std::string_view delimiters);
// "C:" for a drive path, "\\server\share" for a network path, else empty.
std::string DrivePart(std::string_view windowsPath);
// Everything after the last separator or drive colon.
std::string FileNamePart(std::string_view windowsPath);
// Everything up to and including the last separator or drive colon.
std::string FolderPart(std::string_view windowsPath);
bool HasFolderPart(std::string_view windowsPath);
// The text with one trailing "\" (unless it already ends in a separator;
// empty stays empty).
std::string WithTrailingBackslash(std::string_view windowsPath);

// --- special folders --------------------------------------------------------

// "C:\WINDOWS" and "C:\WINDOWS\SYSTEM32" (no trailing "\", as Windows
// reports them).
std::string WindowsDirectory();
std::string SystemDirectory();

// The user's own temporary folder on the host: $TMPDIR (else /tmp) /
// quarvel-<uid>, mode 0700 and owned by the user. When that name is taken by
// something else a fresh private folder is made instead. Chosen once per
// process.
std::filesystem::path HostTempDirectory();
// The choice HostTempDirectory makes, below `base`.
std::filesystem::path PrivateTempDirectoryIn(const std::filesystem::path& base);
// Its Windows view, ending in "\".
std::string TempDirectory();

// The Windows view of the folder that holds `executable`, ending in "\".
std::string PublicationDirectory(const std::filesystem::path& executable);

// The process's current folder in the Windows view, ending in "\"; and
// changing it (returns a Windows error code, 0 on success).
std::string CurrentDirectory();
int SetCurrentDirectory(std::string_view windowsPath);

} // namespace quarvel::platform
