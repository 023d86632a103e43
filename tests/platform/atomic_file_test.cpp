/*
 * Checks that a file is either replaced whole or left as it was. The tests work in a fresh
 * temporary folder, write through WriteFileAtomically or an AtomicFileWriter, then look at the
 * target's content, its mode bits and what else lies in the folder. A result of 0 means success,
 * and failures are compared with the Windows codes in err.
 */
#include "platform/atomic_file.h"
#include "platform/error_codes.h"
#include "temp_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace quarvel::platform;
using quarvel::testing::ReadFile;
using quarvel::testing::TempFolder;

namespace {

// Everything in the folder but `keep`: stray temporary files show up here.
std::vector<std::string> OtherEntries(const fs::path& folder, const std::string& keep) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename() != keep) {
            names.push_back(entry.path().filename().string());
        }
    }
    return names;
}

mode_t ModeOf(const fs::path& file) {
    struct stat info {};
    ::stat(file.c_str(), &info);
    // The mask drops the file type and keeps the permission, setuid, setgid and sticky bits, so a
    // regular file's 0100640 compares as 0640.
    return info.st_mode & 07777;
}

TEST(AtomicFileWriter, ReplacesTheFileAndKeepsItsPermissions) {
    TempFolder folder;
    const fs::path file = folder.write("scores.txt", "old");
    ::chmod(file.c_str(), 0640);

    EXPECT_EQ(WriteFileAtomically(file, "new content"), 0);
    EXPECT_EQ(ReadFile(file), "new content");
    EXPECT_EQ(ModeOf(file), 0640u);
    EXPECT_TRUE(OtherEntries(folder.path(), "scores.txt").empty());
}

TEST(AtomicFileWriter, NewFilesFollowTheCreationMask) {
    TempFolder folder;
    // The mask belongs to the whole process, so it is put back straight after the write. With 027,
    // the usual 0666 of a new file becomes 0640.
    const mode_t old = ::umask(027);
    EXPECT_EQ(WriteFileAtomically(folder / "new.txt", "x"), 0);
    ::umask(old);
    EXPECT_EQ(ModeOf(folder / "new.txt"), 0640u);
}

TEST(AtomicFileWriter, WritesThroughSymbolicLinks) {
    TempFolder folder;
    const fs::path real = folder.write("real.txt", "old");
    fs::create_symlink(real, folder / "link.txt");
    EXPECT_EQ(WriteFileAtomically(folder / "link.txt", "new"), 0);
    // A rename onto the link's own path would turn the link into a regular file and leave real.txt
    // old, so both ends are checked.
    EXPECT_TRUE(fs::is_symlink(folder / "link.txt"));
    EXPECT_EQ(ReadFile(real), "new");
}

TEST(AtomicFileWriter, AnUnfinishedWriteLeavesTheOldFileAndNoLeftovers) {
    TempFolder folder;
    const fs::path file = folder.write("data.txt", "old");
    {
        AtomicFileWriter writer(file);
        ASSERT_EQ(writer.open(), 0);
        ASSERT_EQ(writer.write(std::string(100000, 'x')), 0);
        EXPECT_EQ(ReadFile(file), "old"); // nothing visible before commit
    }                                     // destroyed without commit
    EXPECT_EQ(ReadFile(file), "old");
    EXPECT_TRUE(OtherEntries(folder.path(), "data.txt").empty());

    // This writer is still alive during the checks below, so discard() must remove the temporary
    // file itself, not leave it to the destructor.
    AtomicFileWriter discarded(file);
    discarded.write("new");
    discarded.discard();
    EXPECT_EQ(ReadFile(file), "old");
    EXPECT_TRUE(OtherEntries(folder.path(), "data.txt").empty());
}

TEST(AtomicFileWriter, ReportsWindowsCodesAndStaysFailed) {
    TempFolder folder;
    AtomicFileWriter missingFolder(folder / "no" / "such" / "file.txt");
    EXPECT_EQ(missingFolder.write("x"), err::FileNotFound);
    // The failed write is remembered: commit returns the same code instead of reporting success.
    EXPECT_EQ(missingFolder.commit(), err::FileNotFound);
    EXPECT_FALSE(fs::exists(folder / "no"));

    // A folder in the target's place: the rename is refused.
    folder.makeFolder("taken");
    folder.write("taken/inside", "x");
    // Only a nonzero result is required here. The temporary file must also be gone after the
    // refused rename.
    EXPECT_NE(WriteFileAtomically(folder / "taken", "x"), 0);
    EXPECT_TRUE(fs::is_directory(folder / "taken"));
    EXPECT_TRUE(OtherEntries(folder.path(), "taken").empty());

    if (::geteuid() != 0) { // root writes anywhere
        folder.makeFolder("locked");
        const fs::path file = folder.write("locked/f.txt", "old");
        ::chmod((folder / "locked").c_str(), 0500);
        // Mode 0500 allows listing but no new entries, so the write is refused although f.txt
        // itself could be written.
        EXPECT_EQ(WriteFileAtomically(file, "new"), err::AccessDenied);
        EXPECT_EQ(ReadFile(file), "old");
    }
}

} // namespace
