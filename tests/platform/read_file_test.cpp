/*
 * Reads files through ReadFile and compares the error, the bytes and the partial flag, for lengths
 * on both sides of the limit, for paths that cannot be read and for a device without an end.
 * PastLimit settles what happens once there is more than the limit: Refuse gives an error and no
 * bytes, Keep gives the leading bytes and sets partial. Calls that leave out the third argument
 * expect the outcome of Refuse.
 */
#include "platform/error_codes.h"
#include "platform/read_file.h"
#include "temp_folder.h"

#include <fstream>
#include <gtest/gtest.h>

namespace quarvel::platform {
namespace {

TEST(ReadFile, ReadsWithinTheLimitAndRefusesOrCutsPastIt) {
    testing::TempFolder folder;
    // The length is passed because the text holds a NUL, at which a view of the bare literal would
    // end. The literal is split there because "\056" would be read as one octal escape.
    const auto path = folder.write("ten.bin", std::string_view("0123\0"
                                                               "56789",
                                                               10));
    struct Case {
        std::size_t limit;
        PastLimit past;
        int error;
        std::string_view bytes;
        bool partial;
    };
    const Case cases[] = {
        {10, PastLimit::Refuse, 0,
         std::string_view("0123\0"
                          "56789",
                          10),
         false}, // exactly the limit
        {100, PastLimit::Refuse, 0,
         std::string_view("0123\0"
                          "56789",
                          10),
         false},
        {9, PastLimit::Refuse, err::NotEnoughMemory, "", false},
        {4, PastLimit::Keep, 0, "0123", true},
        {0, PastLimit::Keep, 0, "", true},
    };
    for (const Case& c : cases) {
        const FileRead read = ReadFile(path, c.limit, c.past);
        SCOPED_TRACE(c.limit);
        EXPECT_EQ(read.error, c.error);
        EXPECT_EQ(read.bytes, c.bytes);
        EXPECT_EQ(read.partial, c.partial);
    }
}

TEST(ReadFile, GivesTheWindowsErrorOfWhatCannotBeRead) {
    testing::TempFolder folder;
    EXPECT_EQ(ReadFile(folder.path() / "absent", 100).error, err::FileNotFound);
    EXPECT_EQ(ReadFile(folder.path(), 100).error, err::AccessDenied); // a folder
}

TEST(ReadFile, StopsAtTheLimitOnAFileThatNeverEnds) {
    // The device can always supply more, so the read ends only if it counts its own bytes.
    const FileRead read = ReadFile("/dev/zero", 1 << 20);
    EXPECT_EQ(read.error, err::NotEnoughMemory);
    EXPECT_TRUE(read.bytes.empty());
    const FileRead start = ReadFile("/dev/zero", 3, PastLimit::Keep);
    EXPECT_EQ(start.bytes, std::string(3, '\0'));
    EXPECT_TRUE(start.partial);
}

} // namespace
} // namespace quarvel::platform
