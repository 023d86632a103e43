/*
 * Pins down the message table and the two steps that turn a host error into text: errno to a
 * Windows code, then code to message. ENOSPC, for example, becomes 101, which reads "The disk is
 * full!". The lookups are compared with literal values, so a changed number or wording fails here.
 */
#include "platform/error_codes.h"
#include "platform/messages.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <string>
#include <system_error>

using quarvel::platform::ErrorCodeText;
using quarvel::platform::Message;
using quarvel::platform::WindowsErrorFromErrno;
using quarvel::platform::WindowsErrorFromErrorCode;

namespace {

TEST(Messages, KeepTheirTextsUnderTheirNumbers) {
    EXPECT_EQ(Message(202), "OK");
    EXPECT_EQ(Message(236), "Unable to access resource data.");
    EXPECT_EQ(Message(239), "This action requires %s parameter(s).");
    // The bars are part of the stored text and come back unchanged.
    EXPECT_EQ(Message(254),
              "Loop action requires a variable.||For Example:||Loop \"1\" \"5\" \"[Var]\"");
    EXPECT_EQ(Message(303), "File does not exist.");
    EXPECT_EQ(Message(321), "The %s action cannot originate from a Web Browser link.");
}

TEST(Messages, IdsOutsideTheTableAreEmptyAndUnusedIdsSaySo) {
    // 199 and 322 lie just outside the table, while 242 lies inside it without a text of its own
    // and so names its number.
    EXPECT_EQ(Message(199), "");
    EXPECT_EQ(Message(322), "");
    EXPECT_EQ(Message(-1), "");
    EXPECT_EQ(Message(242), "Internal error #242.");
}

TEST(ErrorCodeText, MapsCodesToTheirMessages) {
    const struct {
        int code;
        std::string text;
    } cases[] = {
        {0, ""},
        {1, "Invalid DOS function!"},
        {2, "File not found!"},
        {5, "Access denied!"},
        {16, "Cannot remove current directory."},
        {100, "Disk read error! File may be damaged."},
        {101, "The disk is full!"},
        {150, "Disk is write protected!"},
        {162, "Hardware failure!"},
        {10001, "Unable to create temporary file!"},
        // Codes without a row: the unknown-error text and the code.
        {7, "Unknown Error #7"},
        {153, "Unknown Error #153"},
        {-2, "Unknown Error #-2"},
    };
    // Code 0 gives an empty text, not an unknown-error one, and negative codes keep their sign.
    for (const auto& c : cases) {
        EXPECT_EQ(ErrorCodeText(c.code), c.text) << c.code;
    }
}

TEST(WindowsErrorFromErrno, MapsHostErrorsToWindowsCodes) {
    const struct {
        int errnoValue;
        int code;
    } cases[] = {
        {0, 0},      {ENOENT, 2},      {ENOTDIR, 3},     {EMFILE, 4},  {EACCES, 5}, {EPERM, 5},
        {ENOMEM, 8}, {ENOSPC, 101},    {EDQUOT, 101},    {EROFS, 150}, {EIO, 100},  {ENOEXEC, 11},
        {EISDIR, 5}, {ENOTEMPTY, 145}, {ECONNRESET, 31}, // no counterpart: general failure
    };
    // Several host errors share a code: EACCES, EPERM and EISDIR all give 5, ENOSPC and EDQUOT
    // both give 101.
    for (const auto& c : cases) {
        EXPECT_EQ(WindowsErrorFromErrno(c.errnoValue), c.code) << c.errnoValue;
    }
    EXPECT_EQ(WindowsErrorFromErrorCode(std::make_error_code(std::errc::no_such_file_or_directory)),
              2);
    // A default error_code has the value 0, which means no error.
    EXPECT_EQ(WindowsErrorFromErrorCode({}), 0);
}

} // namespace
