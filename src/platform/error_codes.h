#pragma once
// Error codes as publications see them, and their texts.
//
// Codes are the Windows and runtime input/output codes (2 file not found,
// 5 access denied, 100 disk read error, 101 disk full, ...). Host errors are
// mapped to them here, once, so raw errno values never reach a text.

#include <string>
#include <system_error>

namespace quarvel::platform {

// Codes the rest of the system names.
namespace err {
inline constexpr int None = 0;
inline constexpr int InvalidFunction = 1;
inline constexpr int FileNotFound = 2;
inline constexpr int PathNotFound = 3;
inline constexpr int TooManyOpenFiles = 4;
inline constexpr int AccessDenied = 5;
inline constexpr int InvalidHandle = 6;
inline constexpr int NotEnoughMemory = 8;
inline constexpr int BadFormat = 11;
inline constexpr int InvalidAccess = 12;
inline constexpr int InvalidDrive = 15;
inline constexpr int CurrentDirectory = 16;
inline constexpr int NotSameDevice = 17;
inline constexpr int GeneralFailure = 31;
inline constexpr int SharingViolation = 32;
inline constexpr int FileExists = 80;
inline constexpr int InvalidParameter = 87;
inline constexpr int DiskReadError = 100;
inline constexpr int DiskFull = 101;
inline constexpr int InvalidFormat = 106;
inline constexpr int DirectoryNotEmpty = 145;
inline constexpr int WriteProtected = 150;
inline constexpr int DriveEmpty = 152;
inline constexpr int DeviceWriteFault = 160;
inline constexpr int DeviceReadFault = 161;
inline constexpr int HardwareFailure = 162;
inline constexpr int CannotCreateTempFile = 10001;
} // namespace err

// The text of an error code: empty for 0, the message of the code's row for
// a known code, otherwise "Unknown Error #" followed by the code in decimal.
std::string ErrorCodeText(int code);

// The Windows error code for a host errno value (ENOENT 2, ENOTDIR 3,
// EMFILE 4, EACCES and EPERM 5, ENOMEM 8, ENOSPC 101, EROFS 150, EIO 100,
// ENOEXEC 11, ...); 0 for 0. An errno without a Windows counterpart gives
// 31 (general failure).
int WindowsErrorFromErrno(int errnoValue);

// The same for an error from std::filesystem or std::system_category.
int WindowsErrorFromErrorCode(const std::error_code& error);

} // namespace quarvel::platform
