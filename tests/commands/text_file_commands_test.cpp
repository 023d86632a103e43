/*
 * Checks the text file commands by calling them directly on real files under the fixture's folder,
 * then comparing the bytes on disk and the outcome. Tables of cases cover how lines are counted,
 * padded, replaced and joined, and which text each failure gives. The later tests turn to what
 * surrounds an edit: locks held by others, permissions, printer ports, two processes writing at
 * once and a writer killed halfway. Those rest on file locks and on new content being built in a
 * second file beside the old one.
 */
#include "commands/file_commands.h"
#include "file_command_fixture.h"

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace quarvel::commands;
using quarvel::testing::FileCommandTest;
using quarvel::testing::ReadFile;

namespace {

// One edit: the content before, the command, and the exact bytes expected after it.
struct EditCase {
    const char* what;
    std::optional<std::string> before; // nullopt: no file yet
    std::function<CommandOutcome(FileCommandEnvironment&)> run;
    std::string after;
};

TEST_F(FileCommandTest, TextFileEditsShapeTheFileLineByLine) {
    const EditCase cases[] = {
        {"write past the end pads with empty lines", "old",
         [](auto& env) { return FileWrite(env, "data.txt", "3", "text"); }, "old\r\n\r\ntext"},
        {"a line break in a value becomes |", "",
         [](auto& env) { return FileWrite(env, "data.txt", "1", "a\r\nb"); }, "a|b"},
        {"write replaces one line", "a\r\nb\r\nc",
         [](auto& env) { return FileWrite(env, "data.txt", "2", "B"); }, "a\r\nB\r\nc"},
        {"ALL turns | into line breaks", "old",
         [](auto& env) { return FileWrite(env, "data.txt", "all", "x|y\r\nz"); }, "x\r\ny\r\nz"},
        {"APPEND on a new file", std::nullopt,
         [](auto& env) {
             // The first call creates the file, and the second must add a line end before its own
             // text. The word is accepted in either case.
             FileWrite(env, "data.txt", "APPEND", "x");
             return FileWrite(env, "data.txt", "append", "y");
         },
         "x\r\ny"},
        {"append after a last line without a line end", "a",
         [](auto& env) { return FileWrite(env, "data.txt", "0", "b|c\r\nd"); }, "a\r\nb|c|d"},
        {"append after a line end", "a\r\n",
         [](auto& env) { return FileWrite(env, "data.txt", "-5", "b"); }, "a\r\nb"},
        {"delete past the end changes nothing", "a\r\nb\r\nc",
         [](auto& env) { return FileDelLine(env, "data.txt", "5"); }, "a\r\nb\r\nc"},
        {"delete a line", "a\nb\rc", [](auto& env) { return FileDelLine(env, "data.txt", "2"); },
         "a\r\nc"},
        {"delete -1 empties the file", "a\r\nb",
         [](auto& env) { return FileDelLine(env, "data.txt", "-1"); }, ""},
        {"ALL is no word for FileDelLine: it reads as 0", "a",
         [](auto& env) { return FileDelLine(env, "data.txt", "ALL"); }, "a\r\n"},
        {"insert before a line", "a\r\nb",
         [](auto& env) { return FileInsLine(env, "data.txt", "2"); }, "a\r\n\r\nb"},
        {"insert past the end pads first", "a",
         [](auto& env) { return FileInsLine(env, "data.txt", "4"); }, "a\r\n\r\n\r\n"},
        {"insert with 0 only ends the last line", "a",
         [](auto& env) { return FileInsLine(env, "data.txt", "0"); }, "a\r\n"},
        {"a bare name is in the publication's folder", std::nullopt,
         [](auto& env) { return FileWrite(env, "DATA.TXT", "1", "v"); }, "v"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The folder is rebuilt for each case, so no file, under either spelling, is left over
        // from the case before.
        fs::remove_all(drive_ / "pub");
        fs::create_directories(drive_ / "pub");
        if (c.before) {
            put("pub/data.txt", *c.before);
        }
        const CommandOutcome outcome = c.run(env_);
        // An empty text is expected, not a missing one: the edits report success by clearing
        // LastError.
        EXPECT_EQ(outcome.lastError, std::string());
        // The last case creates its file under the spelling it was given, DATA.TXT, which is a
        // different name from data.txt where the file system tells case apart.
        EXPECT_EQ(contentOf(fs::exists(drive_ / "pub/data.txt") ? "pub/data.txt" : "pub/DATA.TXT"),
                  c.after);
    }
}

struct ReadCase {
    const char* what;
    std::string content;
    std::string line;
    std::string result;
};

TEST_F(FileCommandTest, FileReadReturnsLinesWithLineBreaksBack) {
    const ReadCase cases[] = {
        {"line 0 is the whole file", "a\nb\rc\r\n", "0", "a\r\nb\r\nc"},
        {"ALL likewise", "a\r\nb", "ALL", "a\r\nb"},
        {"a line", "a\r\nb\r\nc", "2", "b"},
        {"past the end is empty", "a\r\nb\r\nc", "9", ""},
        {"| reads as a line break", "x|y", "1", "x\r\ny"},
        {"CR LF split over a read block stays one line end",
         std::string(64 * 1024 - 1, 'a') + "\r\nb", "2", "b"},
        {"empty lines count", "\r\n\r\nc", "3", "c"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        put("pub/data.txt", c.content);
        const CommandOutcome outcome = FileRead(env_, "data.txt", c.line);
        EXPECT_EQ(outcome.lastError, std::string());
        EXPECT_EQ(outcome.result, c.result);
    }
    // Reset because the table above also reads whole files, which would add to the counts.
    busyShown_ = busyHidden_ = 0;
    FileRead(env_, "data.txt", "1");
    EXPECT_EQ(busyShown_, 0);
    FileRead(env_, "data.txt", "all");
    EXPECT_EQ(busyShown_, 1); // the whole file is read under the hourglass
    EXPECT_EQ(busyHidden_, 1);
}

// A line end closes a line and does not open another: "a" and "a\r\n" both count 1, a lone line
// end counts 1, and only an empty file counts 0.
TEST_F(FileCommandTest, FileLenCountsLines) {
    const struct {
        std::string content;
        std::string count;
    } cases[] = {{"", "0"},       {"a", "1"},      {"a\r\n", "1"},
                 {"a\r\nb", "2"}, {"a\n\nb", "3"}, {"\r\n", "1"}};
    for (const auto& c : cases) {
        put("pub/data.txt", c.content);
        EXPECT_EQ(FileLen(env_, "data.txt").result, c.count) << c.content;
    }
}

// With a folder in the name, the path starts at the root of the drive, with or without a leading
// backslash, and not in pub where bare names go. Folder and file names are matched without regard
// to case, so data and DATA both reach Data.
TEST_F(FileCommandTest, NamesWithFoldersLandOnThePublicationsDrive) {
    folder_.makeFolder("drive/Data");
    EXPECT_EQ(FileWrite(env_, "\\data\\a.txt", "1", "1").lastError, "");
    EXPECT_EQ(FileWrite(env_, "data\\b.txt", "1", "2").lastError, "");
    EXPECT_EQ(contentOf("Data/a.txt"), "1");
    EXPECT_EQ(contentOf("Data/b.txt"), "2");
    EXPECT_EQ(FileRead(env_, "T:\\DATA\\B.TXT", "1").result, "2");
}

TEST_F(FileCommandTest, FailuresGoToLastErrorWithTheirTexts) {
    const struct {
        const char* what;
        std::function<CommandOutcome(FileCommandEnvironment&)> run;
        std::string lastError;
    } cases[] = {
        {"read a missing file", [](auto& env) { return FileRead(env, "none.txt", "1"); },
         "File not found!"},
        {"read in a missing folder", [](auto& env) { return FileRead(env, "T:\\no\\x.txt", "1"); },
         "Invalid filename or directory!"},
        {"write in a missing folder",
         [](auto& env) { return FileWrite(env, "T:\\no\\x.txt", "1", "v"); },
         "Invalid filename or directory!"},
        {"a drive that is not there", [](auto& env) { return FileLen(env, "Q:\\x.txt"); },
         "Invalid drive!"},
        {"a folder is no data file", [](auto& env) { return FileRead(env, "T:\\pub", "1"); },
         "Access denied!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CommandOutcome outcome = c.run(env_);
        EXPECT_EQ(outcome.lastError, c.lastError);
        // A failure carries no result at all, which differs from the empty result for a line past
        // the end.
        EXPECT_FALSE(outcome.result);
    }
    // The failed write must not have created the missing folder.
    EXPECT_FALSE(fs::exists(drive_ / "no"));
}

TEST_F(FileCommandTest, ALockedFileIsRetriedThenRefused) {
    const fs::path file = put("pub/data.txt", "old");
    // An flock lock belongs to the open file, not to the process. So this separate descriptor
    // blocks the command although both run in the same process.
    const int holder = ::open(file.c_str(), O_RDWR);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    const CommandOutcome outcome = FileWrite(env_, "data.txt", "1", "new");
    EXPECT_EQ(outcome.lastError, "Access denied!");
    // The hourglass appears once for the whole wait, not once per attempt, and goes away although
    // the write fails.
    EXPECT_EQ(busyShown_, 1);
    EXPECT_EQ(busyHidden_, 1);
    EXPECT_EQ(contentOf("pub/data.txt"), "old");
    ::close(holder);
    // Closing the only descriptor has released the lock, so the same write now succeeds.
    EXPECT_EQ(FileWrite(env_, "data.txt", "1", "new").lastError, "");
}

// The new content is built in a second file, which would bring its own permissions, so the old
// file's must be carried over. The single entry in the folder shows that the second file is gone.
TEST_F(FileCommandTest, RewritesKeepPermissionsAndLeaveNothingBeside) {
    const fs::path file = put("pub/data.txt", "a\r\nb");
    ::chmod(file.c_str(), 0640);
    ASSERT_EQ(FileWrite(env_, "data.txt", "2", "c").lastError, "");
    struct stat info {};
    ::stat(file.c_str(), &info);
    // st_mode also holds the file type, so the mask keeps just the permission bits.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(std::distance(fs::directory_iterator(drive_ / "pub"), fs::directory_iterator()), 1);
}

TEST_F(FileCommandTest, PortsWriteOneLineOrAreRefused) {
    const fs::path printer = put("printer.out", "");
    // Of the three entries only lpt1 is kept: "bad" has no equals sign, and COM9 is dropped too.
    env_.devices = ParseDeviceMap("lpt1=" + printer.string() + ";COM9=/dev/null;bad");
    EXPECT_EQ(env_.devices.size(), 1u);
    EXPECT_EQ(FileWrite(env_, "lpt1", "ALL", "page one").lastError, "");
    // On a port the line number has no meaning: the insert just sends an empty line, so the output
    // is "page one" with its line end and then one more.
    EXPECT_EQ(FileInsLine(env_, "LPT1", "3").lastError, ""); // any command, any line
    EXPECT_EQ(ReadFile(printer), "page one\r\n\r\n");
    EXPECT_EQ(FileWrite(env_, "COM2", "1", "x").lastError, "Access denied!");
    // An unmapped port name must be refused, not turned into an ordinary file called COM2.
    EXPECT_FALSE(fs::exists(drive_ / "pub" / "COM2"));
}

// Runs `work` in a child process; returns its pid.
pid_t RunInChild(const std::function<void()>& work) {
    const pid_t pid = ::fork();
    // The child must leave through _exit: returning would let it run the rest of the tests and the
    // fixture's cleanup on the files that the parent still uses.
    if (pid == 0) {
        work();
        ::_exit(0);
    }
    return pid;
}

TEST_F(FileCommandTest, TwoWritersAtOnceLoseNoLine) {
    put("pub/data.txt", "");
    // Up to 100000 attempts 1 ms apart allow some 100 seconds of waiting, so a writer that meets
    // the other's lock does not give up with "Access denied!".
    env_.lockAttempts = 100000;
    env_.lockRetryDelay = std::chrono::milliseconds(1);
    // Builds the work for one process: 40 numbered lines from first on, 1 to 40 for one child and
    // 41 to 80 for the other. Each round reads, changes and rewrites the whole of data.txt, so
    // without a lock around all of it one writer would undo the other's line.
    auto writer = [this](int first) {
        return [this, first] {
            for (int line = first; line < first + 40; ++line) {
                FileWrite(env_, "data.txt", std::to_string(line), "line " + std::to_string(line));
                FileWrite(env_, "log.txt", "APPEND", "entry " + std::to_string(line));
            }
        };
    };
    const pid_t a = RunInChild(writer(1));
    const pid_t b = RunInChild(writer(41));
    int status = 0;
    ::waitpid(a, &status, 0);
    ::waitpid(b, &status, 0);
    for (int line = 1; line <= 80; ++line) {
        EXPECT_EQ(FileRead(env_, "data.txt", std::to_string(line)).result,
                  "line " + std::to_string(line));
    }
    // The two children's entries mix in no fixed order, so only their number is checked: 2 times
    // 40.
    EXPECT_EQ(FileLen(env_, "log.txt").result, "80");
}

TEST_F(FileCommandTest, AKilledWriterLeavesTheOldOrTheNewFileWhole) {
    const std::string old = "old content\r\nsecond line";
    // At 48 MiB the write takes long enough for the parent to catch it in the middle.
    const std::string fresh(48 * 1024 * 1024, 'n');
    for (int round = 0; round < 3; ++round) {
        put("pub/data.txt", old);
        const pid_t child = RunInChild([&] { FileWrite(env_, "data.txt", "ALL", fresh); });
        // Kill it once the new file beside the old one has begun to fill.
        bool begun = false;
        // Waits for about 5 seconds at most. If the child is done before it is noticed, the file
        // holds the new content, which the check below accepts as well.
        for (int wait = 0; wait < 5000 && !begun; ++wait) {
            for (const auto& entry : fs::directory_iterator(drive_ / "pub")) {
                // The file may vanish between listing and measuring, since the child renames or
                // removes it. With an error code file_size does not throw but returns the largest
                // possible value, which also ends the wait.
                std::error_code error;
                // The limit grows by round, 1024, 2048 and then 3072 bytes, so the kill falls at
                // different points of the write.
                begun = begun || (entry.path().filename() != "data.txt" &&
                                  fs::file_size(entry.path(), error) > 1024u * (round + 1));
            }
            if (!begun) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        ::kill(child, SIGKILL);
        // Waiting for the child makes sure that it is gone, and its lock with it, before the file
        // is read.
        int status = 0;
        ::waitpid(child, &status, 0);
        const std::string now = contentOf("pub/data.txt");
        // The file must equal one of the two contents completely; a mixture or a shortened file
        // fails. The message gives only the size, as the content may be 48 MiB long.
        EXPECT_TRUE(now == old || now == fresh) << "round " << round << ": " << now.size();
        // The next writer clears what the killed one left beside the file.
        EXPECT_EQ(FileWrite(env_, "data.txt", "1", "after").lastError, "");
        EXPECT_EQ(std::distance(fs::directory_iterator(drive_ / "pub"), fs::directory_iterator()),
                  1);
    }
}

} // namespace
