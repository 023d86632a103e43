/*
 * Turns host errors into the Windows codes publications see, and those codes into text. A
 * std::error_code that carries an errno value is passed on to the errno switch, and the number
 * that comes back can be given to ErrorCodeText, which finds a message id and fetches its text
 * through Message. Nothing is kept between calls, so they can come in any order.
 */
#include "platform/error_codes.h"

#include "platform/messages.h"

#include <cerrno>

namespace quarvel::platform {

std::string ErrorCodeText(int code) {
    struct Row {
        int code;
        int message;
    };
    // Pairs of error code and message id. A code named in err need not have a row: 32 has none, so
    // it reads "Unknown Error #32".
    static constexpr Row kRows[] = {
        {1, 203},   {2, 204},   {3, 205},   {4, 206},   {5, 207},   {6, 208},
        {8, 209},   {12, 210},  {15, 211},  {16, 212},  {100, 213}, {101, 214},
        {106, 215}, {150, 216}, {152, 217}, {154, 218}, {156, 219}, {157, 220},
        {158, 221}, {159, 222}, {160, 223}, {161, 224}, {162, 225}, {10001, 226},
    };
    if (code == 0) {
        return {};
    }
    for (const auto& row : kRows) {
        if (row.code == code) {
            return Message(row.message);
        }
    }
    return Message(msg::UnknownError) + std::to_string(code);
}

int WindowsErrorFromErrno(int errnoValue) {
    switch (errnoValue) {
    case 0:
        return err::None;
    case ENOENT:
        return err::FileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return err::PathNotFound;
    case EMFILE:
    case ENFILE:
        return err::TooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR: // Windows refuses to open a folder as a file with "access denied"
        return err::AccessDenied;
    case EBADF:
        return err::InvalidHandle;
    case ENOMEM:
        return err::NotEnoughMemory;
    case ENOEXEC:
        return err::BadFormat;
    case EINVAL:
        return err::InvalidParameter;
    case ENODEV:
    case ENXIO:
        return err::InvalidDrive;
    case EBUSY:
    case ETXTBSY:
    case EAGAIN: // a lock held by another program
        return err::SharingViolation;
    case EXDEV:
        return err::NotSameDevice;
    case EEXIST:
        return err::FileExists;
    case ENOTEMPTY:
        return err::DirectoryNotEmpty;
    case EIO:
        return err::DiskReadError;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return err::DiskFull;
    case EROFS:
        return err::WriteProtected;
    case ENOMEDIUM:
        return err::DriveEmpty;
    case ENOSYS:
    case EOPNOTSUPP:
        return err::InvalidFunction;
    default:
        return err::GeneralFailure;
    }
}

int WindowsErrorFromErrorCode(const std::error_code& error) {
    if (!error) {
        return err::None;
    }
    // Both categories carry errno values on a POSIX host, so the number can go straight to the
    // switch; another category's numbers would mean something else there.
    if (error.category() == std::generic_category() || error.category() == std::system_category()) {
        return WindowsErrorFromErrno(error.value());
    }
    // Comparing with an errc asks the error's own category whether it is equivalent, whatever its
    // number.
    if (error == std::errc::not_enough_memory) {
        return err::NotEnoughMemory;
    }
    return err::GeneralFailure;
}

} // namespace quarvel::platform
