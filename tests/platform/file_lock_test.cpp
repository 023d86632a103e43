/*
 * Checks exclusive opening of a file: a LockedFile retries while another holder has the lock,
 * gives up with a Windows code, and can be opened again once the lock is free.
 */
#include "platform/error_codes.h"
#include "platform/file_lock.h"
#include "temp_folder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

using namespace quarvel::platform;
using quarvel::testing::TempFolder;

namespace {

TEST(LockedFile, WaitsForAnotherHolderThenGivesUp) {
    TempFolder folder;
    const auto file = folder.write("data.txt", "x");
    // A flock lock belongs to the open file description, so this second descriptor blocks
    // LockedFile even within one process.
    const int holder = ::open(file.c_str(), O_RDWR);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);

    int waits = 0;
    LockRetry retry{3, std::chrono::milliseconds(5), [&] { ++waits; }};
    LockedFile locked;
    EXPECT_EQ(locked.open(file, false, retry), err::AccessDenied);
    EXPECT_FALSE(locked.isOpen());
    EXPECT_EQ(waits, 1); // the hourglass goes up once, not per attempt

    ::close(holder);
    EXPECT_EQ(locked.open(file, false, retry), 0);
    EXPECT_TRUE(locked.isOpen());

    // While we hold it, nobody else gets it.
    LockedFile other;
    // One attempt, no delay and an empty callback: the refusal comes at once.
    EXPECT_EQ(other.open(file, false, {1, {}, {}}), err::AccessDenied);
    locked.close();
    EXPECT_EQ(other.open(file, false, {1, {}, {}}), 0);
}

TEST(LockedFile, CreatesOnlyWhenAsked) {
    TempFolder folder;
    LockedFile locked;
    EXPECT_EQ(locked.open(folder / "new.txt", false, {}), err::FileNotFound);
    EXPECT_EQ(locked.open(folder / "new.txt", true, {}), 0);
    EXPECT_TRUE(std::filesystem::exists(folder / "new.txt"));
    // The create flag makes the file but not its parent folder.
    EXPECT_EQ(locked.open(folder / "no" / "new.txt", true, {}), err::FileNotFound);
}

} // namespace
