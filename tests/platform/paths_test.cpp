/*
 * Checks the translation between Windows paths and host paths, in both directions, over a table of
 * mapped drives. Lookups depend on state shared by the whole process: the drive table, the current
 * folder, the current code page and XDG_DATA_HOME. The fixture therefore sets up the drives before
 * each of its tests and resets drives and code page afterwards. The last two tests need no drives:
 * one splits path text, the other chooses a private temporary folder.
 */
#include "platform/codepage.h"
#include "platform/error_codes.h"
#include "platform/paths.h"
#include "temp_folder.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace quarvel::platform;
using quarvel::testing::TempFolder;

namespace {

// A temporary folder mapped as drive Q:, with the player's data folder (and
// so the default C:) inside it too.
class PathsTest : public ::testing::Test {
protected:
    // The order matters: the data folder is set before the drives are reset, so the default C:
    // lands inside the temporary folder, and Q: is mapped last because a reset would drop it.
    void SetUp() override {
        ::setenv("XDG_DATA_HOME", (folder_ / "data").c_str(), 1);
        ResetDrives();
        drive_ = folder_.makeFolder("drive");
        MapDrive('q', drive_);
    }
    // Some tests remap drives or switch to 1251 or 932, and later tests in the same process expect
    // the defaults.
    void TearDown() override {
        ResetDrives();
        SetCurrentCodePage(1252);
    }

    TempFolder folder_;
    fs::path drive_;
};

TEST_F(PathsTest, ResolvesEachComponentWithoutRegardToCase) {
    folder_.write("drive/Games/Scores.txt", "1");
    folder_.makeFolder("drive/Games/Level 1");
    const struct {
        const char* windows;
        const char* host; // below the drive's folder
    } cases[] = {
        {"Q:\\Games\\Scores.txt", "Games/Scores.txt"},
        {"q:\\GAMES\\scores.TXT", "Games/Scores.txt"},
        {"Q:/games/level 1/", "Games/Level 1"},
        {"Q:\\games\\\\.\\LEVEL 1\\..\\scores.txt", "Games/Scores.txt"},
        {"Q:\\..\\..\\games", "Games"},                   // ".." stops at the root
        {"Q:games\\new\\File.Txt", "Games/new/File.Txt"}, // missing parts keep their case
        {"Q:\\", ""},
    };
    // In the fourth case the empty part and "." are dropped and ".." takes back "LEVEL 1", which
    // leaves games\scores.txt, found on disk as Games/Scores.txt.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.windows);
        const HostPath host = ToHostPath(c.windows);
        ASSERT_TRUE(host.ok()) << host.error;
        // An empty host stands for the drive folder itself. Appending "" to an fs::path adds a
        // trailing separator, and the two paths would then compare unequal.
        EXPECT_EQ(host.path, std::string(c.host).empty() ? drive_ : drive_ / c.host);
    }
}

// The three names differ only in case, so this test needs a case-sensitive file system.
TEST_F(PathsTest, ExactCaseWinsOverOtherSpellings) {
    folder_.write("drive/data", "lower");
    folder_.write("drive/DATA", "upper");
    folder_.write("drive/Data", "mixed");
    EXPECT_EQ(ToHostPath("Q:\\DATA").path, drive_ / "DATA");
    // No entry is spelled dAtA, so all three match equally. "DATA" sorts before "Data" and "data"
    // because capitals have the lower byte values.
    EXPECT_EQ(ToHostPath("Q:\\dAtA").path, drive_ / "DATA"); // first in byte order
}

TEST_F(PathsTest, RefusesWhatTheHostCannotName) {
    const struct {
        const char* windows;
        int error;
    } cases[] = {
        {"", err::PathNotFound},
        {"R:\\file", err::InvalidDrive},
        {"\\\\server\\share\\file", err::PathNotFound},
        {"Q:\\a:stream", err::PathNotFound},
    };
    // In turn: an empty path, a letter with no drive mapped, a network path, and a colon inside a
    // name.
    for (const auto& c : cases) {
        EXPECT_EQ(ToHostPath(c.windows).error, c.error) << c.windows;
    }
}

TEST_F(PathsTest, ConvertsHostPathsBackOnTheClosestDrive) {
    folder_.makeFolder("drive/inner");
    // P: lies inside Q:, so inner/x is on both drives. The deeper root wins and gives P:\x, not
    // Q:\inner\x.
    MapDrive('P', drive_ / "inner");
    EXPECT_EQ(ToWindowsPath(drive_ / "a" / "b.txt"), "Q:\\a\\b.txt");
    EXPECT_EQ(ToWindowsPath(drive_), "Q:\\");
    EXPECT_EQ(ToWindowsPath(drive_ / "inner" / "x"), "P:\\x");
    // A folder whose name only starts like the drive's folder is not on it.
    std::string beside = drive_.string() + "2/x";
    std::replace(beside.begin(), beside.end(), '/', '\\');
    // The text "drive2/x" starts with "drive" but is a different folder, so only Z:, which is
    // mapped to the host root, can name it.
    EXPECT_EQ(ToWindowsPath(drive_.string() + "2/x"), "Z:" + beside);
    EXPECT_EQ(ToWindowsPath("/"), "Z:\\");
    // Without Z: no mapped drive contains /usr, and the result is empty rather than an error code.
    UnmapDrive('Z');
    EXPECT_EQ(ToWindowsPath("/usr"), std::nullopt);
}

TEST_F(PathsTest, RelativeAndRootedPathsStartFromTheCurrentFolder) {
    folder_.write("drive/Work/Notes.txt", "x");
    // The current folder belongs to the process and is put back at the end, so later tests do not
    // start inside a deleted folder.
    const fs::path before = fs::current_path();
    ASSERT_EQ(SetCurrentDirectory("q:\\work"), 0);
    // The folder was entered as "work" but is reported with its spelling on disk and a closing
    // backslash.
    EXPECT_EQ(CurrentDirectory(), "Q:\\Work\\");
    EXPECT_EQ(ToHostPath("notes.TXT").path, drive_ / "Work" / "Notes.txt");
    EXPECT_EQ(ToHostPath("..\\work\\notes.txt").path, drive_ / "Work" / "Notes.txt");
    EXPECT_EQ(ToHostPath("\\Work").path, drive_ / "Work");
    EXPECT_EQ(SetCurrentDirectory("Q:\\missing"), err::FileNotFound);
    fs::current_path(before);
}

TEST_F(PathsTest, NamesAreConvertedThroughTheCurrentCodePage) {
    ASSERT_TRUE(SetCurrentCodePage(1251));
    folder_.write("drive/\xD0\xBF\xD1\x80\xD0\xB8.txt", "x"); // "при.txt" in UTF-8
    // CF D0 C8 are the capitals of the name in 1251, so the bytes must be decoded before case is
    // ignored. The way back gives the small letters EF F0 E8, as on disk.
    EXPECT_EQ(ToHostPath("Q:\\\xCF\xD0\xC8.TXT").path, drive_ / "\xD0\xBF\xD1\x80\xD0\xB8.txt");
    EXPECT_EQ(ToWindowsPath(drive_ / "\xD0\xBF\xD1\x80\xD0\xB8.txt"), "Q:\\\xEF\xF0\xE8.txt");

    // In 932 the second byte of a pair may be 0x5C; it does not split the name.
    ASSERT_TRUE(SetCurrentCodePage(932));
    const std::string name = "\x95\x5C"; // one kanji
    // Splitting byte by byte would take 0x5C for a backslash and leave an empty name.
    EXPECT_EQ(FileNamePart("Q:\\a\\" + name), name);
    EXPECT_EQ(ToHostPath("Q:\\" + name).path, drive_ / "\xE8\xA1\xA8");
}

TEST_F(PathsTest, DefaultDriveCIsMadeOnFirstUse) {
    const fs::path data = folder_ / "data" / "quarvel" / "drive_c";
    // This check has to come before the calls below, since asking for the Windows folder is what
    // creates it.
    EXPECT_FALSE(fs::exists(data / "WINDOWS"));
    EXPECT_EQ(WindowsDirectory(), "C:\\WINDOWS");
    EXPECT_EQ(SystemDirectory(), "C:\\WINDOWS\\SYSTEM32");
    EXPECT_TRUE(fs::is_directory(data / "WINDOWS" / "SYSTEM32"));
    EXPECT_EQ(ToHostPath("c:\\windows\\system32").path, data / "WINDOWS" / "SYSTEM32");
    EXPECT_EQ(GetDriveKind('C'), DriveKind::Fixed);
    EXPECT_EQ(GetDriveKind('K'), DriveKind::NoRootDirectory);
}

TEST_F(PathsTest, DriveOptionMapsAndMovesDrives) {
    EXPECT_TRUE(MapDriveOption("c=" + drive_.string()));
    EXPECT_EQ(DriveRoot('C'), drive_);
    // The folder does not exist yet, which the option accepts, and the closing slash is dropped
    // from the stored root.
    EXPECT_TRUE(MapDriveOption("X=" + (drive_ / "sub/").string()));
    EXPECT_EQ(DriveRoot('x'), drive_ / "sub");
    // Refused are an empty option, a missing "=" or folder, two letters, a digit, and no letter at
    // all.
    for (const char* bad : {"", "X", "X=", "XY=/tmp", "1=/tmp", "=/tmp"}) {
        EXPECT_FALSE(MapDriveOption(bad)) << bad;
    }
}

TEST_F(PathsTest, PublicationFolderEndsInBackslash) {
    EXPECT_EQ(PublicationDirectory(drive_ / "titles" / "tour.exe"), "Q:\\titles\\");
    // A drive root already ends in a backslash, so no second one is added.
    EXPECT_EQ(PublicationDirectory(drive_ / "tour.exe"), "Q:\\");
}

TEST(PathText, SplitsOnBothSeparatorsAndTheDriveColon) {
    const struct {
        const char* path;
        const char* drive;
        const char* folder;
        const char* name;
    } cases[] = {
        {"C:\\a\\b.txt", "C:", "C:\\a\\", "b.txt"},
        {"C:b.txt", "C:", "C:", "b.txt"},
        {"a/b\\c", "", "a/b\\", "c"},
        {"name.ext", "", "", "name.ext"},
        {"\\\\server\\share\\dir\\f", "\\\\server\\share", "\\\\server\\share\\dir\\", "f"},
        {"\\\\server", "\\\\server", "\\\\", "server"},
        {"", "", "", ""},
    };
    // Folder and name together always give back the path, while the drive is repeated at the start
    // of the folder: "C:b.txt" splits into "C:" and "b.txt". A server without a share counts
    // wholly as the drive, yet its folder is just the two backslashes.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(DrivePart(c.path), c.drive);
        EXPECT_EQ(FolderPart(c.path), c.folder);
        EXPECT_EQ(FileNamePart(c.path), c.name);
        EXPECT_EQ(HasFolderPart(c.path), std::string(c.folder).size() > 0);
    }
    EXPECT_EQ(WithTrailingBackslash("C:\\a"), "C:\\a\\");
    EXPECT_EQ(WithTrailingBackslash("C:\\a\\"), "C:\\a\\");
    EXPECT_EQ(WithTrailingBackslash("C:"), "C:\\");
    // An empty path stays empty, because a lone backslash would mean the root of the current
    // drive.
    EXPECT_EQ(WithTrailingBackslash(""), "");
}

TEST(TempFolderChoice, IsPrivateAndNeverSomeoneElsesFolder) {
    TempFolder base;
    // The user id in the name gives each user a separate folder under a shared base.
    const std::string name = "quarvel-" + std::to_string(::getuid());

    const fs::path chosen = PrivateTempDirectoryIn(base.path());
    EXPECT_EQ(chosen, base / name);
    struct stat info {};
    // lstat looks at the entry itself, so a link to a folder would not pass for a folder.
    ASSERT_EQ(::lstat(chosen.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // Loose permissions on our own folder are tightened.
    ::chmod(chosen.c_str(), 0777);
    EXPECT_EQ(PrivateTempDirectoryIn(base.path()), chosen);
    ::lstat(chosen.c_str(), &info);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // A link (or a file) in its place is not followed: a fresh folder is made.
    TempFolder other;
    // The folder has to go first, as a link cannot be created over an existing name.
    fs::remove(chosen);
    fs::create_directory_symlink(other.path(), chosen);
    const fs::path fresh = PrivateTempDirectoryIn(base.path());
    // The fresh folder has another name in the same base, and must again be a real folder with
    // mode 0700.
    EXPECT_NE(fresh, chosen);
    EXPECT_EQ(fresh.parent_path(), base.path());
    ASSERT_EQ(::lstat(fresh.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

} // namespace
