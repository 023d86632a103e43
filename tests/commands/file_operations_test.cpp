/*
 * Runs the file commands on a scratch drive T: and checks both what they report and what they
 * leave on disk. The fixture tests lay out files, pass a table of cases through Check() in order,
 * and then look at the real folder behind the drive. Order matters in tables where a case relies
 * on what an earlier one made or removed. The last test splits names as plain text and needs no
 * files.
 */
#include "commands/file_commands.h"
#include "container/archive.h"
#include "container/archive_writer.h"
#include "file_command_fixture.h"

#include <functional>
#include <sys/stat.h>
#include <sys/time.h>

namespace fs = std::filesystem;
using namespace quarvel::commands;
using quarvel::testing::FileCommandTest;
using quarvel::testing::ReadFile;

namespace {

// One command call with the outcome it must give. The call is a function taking the environment,
// so a table can be built first and run later against the fixture's env_.
struct Case {
    const char* what;
    std::function<CommandOutcome(FileCommandEnvironment&)> run;
    std::optional<std::string> lastError; // nullopt: left as it was
    // Unlike a text, nullopt here requires that the command returns no result at all.
    std::optional<std::string> result;
};

// Compares both optionals whole, so a command that sets an error where none is expected fails as
// surely as one with the wrong text. The trace puts the case's description into the failure
// message.
void Check(FileCommandEnvironment& env, const Case& c) {
    SCOPED_TRACE(c.what);
    const CommandOutcome outcome = c.run(env);
    EXPECT_EQ(outcome.lastError, c.lastError);
    EXPECT_EQ(outcome.result, c.result);
}

TEST_F(FileCommandTest, FileCopyCopiesBesideOrInto) {
    const fs::path source = put("pub/src.txt", "payload");
    ::chmod(source.c_str(), 0444);
    // A fixed time long past can't be mistaken for the moment of copying, so the check on st_mtim
    // below shows that the time was carried over.
    const timeval times[2] = {{1000000000, 0}, {1000000000, 0}};
    ::utimes(source.c_str(), times);
    // The folder is made in lower case and addressed as BACKUP in the table, so the copy also
    // depends on names being matched without regard to case.
    folder_.makeFolder("drive/backup");

    const Case cases[] = {
        {"a name alone copies beside the source",
         [](auto& env) { return FileCopy(env, "src.txt", "copy.txt"); }, "", std::nullopt},
        {"a folder alone keeps the name",
         [](auto& env) { return FileCopy(env, "src.txt", "T:\\BACKUP\\"); }, "", std::nullopt},
        {"the same file in other letter case",
         [](auto& env) { return FileCopy(env, "src.txt", "T:\\PUB\\SRC.TXT"); },
         "File cannot be copied onto itself.", std::nullopt},
        {"empty source", [](auto& env) { return FileCopy(env, "", "x.txt"); }, "Cannot copy file.",
         std::nullopt},
        {"empty destination", [](auto& env) { return FileCopy(env, "src.txt", ""); },
         "Cannot copy file.", std::nullopt},
        {"missing source", [](auto& env) { return FileCopy(env, "none.txt", "x.txt"); },
         "File not found!", std::nullopt},
        {"missing destination folder",
         [](auto& env) { return FileCopy(env, "src.txt", "T:\\nowhere\\x.txt"); },
         "Invalid filename or directory!", std::nullopt},
    };
    for (const auto& c : cases) {
        Check(env_, c);
    }
    // These run after all the cases, so they also show that the refused copies did no harm to the
    // earlier ones.
    EXPECT_EQ(contentOf("pub/copy.txt"), "payload");
    EXPECT_EQ(contentOf("backup/src.txt"), "payload");
    struct stat info {};
    ::stat((drive_ / "pub/copy.txt").c_str(), &info);
    EXPECT_EQ(info.st_mtim.tv_sec, 1000000000); // the source's time
    EXPECT_EQ(info.st_mode & 0777, 0644u);      // its attributes, no longer read-only
    // The attempt to copy the file onto itself must leave its content whole.
    EXPECT_EQ(contentOf("pub/src.txt"), "payload");
    EXPECT_GT(busyShown_, 0);
    // Every showing of the busy cursor needs its hiding, on the failing paths too; a command that
    // returned early without hiding it would make the counts differ.
    EXPECT_EQ(busyShown_, busyHidden_);
}

TEST_F(FileCommandTest, FileEraseRemovesFilesOnly) {
    put("pub/old.txt", "x");
    const fs::path readOnly = put("pub/kept.txt", "x");
    ::chmod(readOnly.c_str(), 0444);
    folder_.makeFolder("drive/pub/folder");
    // The third case expects its error because the first has already erased old.txt under the name
    // OLD.TXT.
    const Case cases[] = {
        {"a file", [](auto& env) { return FileErase(env, "OLD.TXT"); }, "", std::nullopt},
        {"a read-only file", [](auto& env) { return FileErase(env, "kept.txt"); }, "",
         std::nullopt},
        {"gone already", [](auto& env) { return FileErase(env, "old.txt"); }, "File not found!",
         std::nullopt},
        {"a folder", [](auto& env) { return FileErase(env, "T:\\pub\\folder"); }, "Access denied!",
         std::nullopt},
    };
    for (const auto& c : cases) {
        Check(env_, c);
    }
    EXPECT_FALSE(fs::exists(drive_ / "pub/old.txt"));
    // The refused erase must leave the folder in place, although it is empty and could have been
    // removed.
    EXPECT_TRUE(fs::is_directory(drive_ / "pub/folder"));
}

TEST_F(FileCommandTest, FileExistsLooksInThePublicationsFolderAndTakesWildcards) {
    put("pub/Scores.txt", "x");
    folder_.makeFolder("drive/pub/Saves");
    // The current folder belongs to the whole process, so it is remembered here and put back at
    // the end for the tests that follow.
    const fs::path before = fs::current_path();
    fs::current_path(drive_); // the current folder must not matter
    // Lands in the root of the drive, which is now the current folder, and not in pub. A lookup
    // that used the current folder would find it and answer True.
    put("stray.txt", "x");
    // The answer comes in the result and the last error stays untouched, even for a missing
    // folder. Wildcards work in the last part of a path only: *.TXT finds Scores.txt, while
    // T:\p*\Scores.txt finds nothing.
    const Case cases[] = {
        {"bare name", [](auto& env) { return FileExists(env, "scores.TXT"); }, std::nullopt,
         "True"},
        {"bare name only in the current folder",
         [](auto& env) { return FileExists(env, "stray.txt"); }, std::nullopt, "False"},
        {"a folder", [](auto& env) { return FileExists(env, "T:\\PUB\\saves\\"); }, std::nullopt,
         "True"},
        {"wildcard", [](auto& env) { return FileExists(env, "*.TXT"); }, std::nullopt, "True"},
        {"wildcard without a match", [](auto& env) { return FileExists(env, "*.doc"); },
         std::nullopt, "False"},
        {"wildcard in a folder name",
         [](auto& env) { return FileExists(env, "T:\\p*\\Scores.txt"); }, std::nullopt, "False"},
        {"missing folder", [](auto& env) { return FileExists(env, "T:\\none\\*.*"); }, std::nullopt,
         "False"},
        {"an empty folder lists . and ..",
         [](auto& env) { return FileExists(env, "T:\\pub\\Saves\\*.*"); }, std::nullopt, "True"},
        {"but a name pattern needs a name",
         [](auto& env) { return FileExists(env, "T:\\pub\\Saves\\*.txt"); }, std::nullopt, "False"},
    };
    for (const auto& c : cases) {
        Check(env_, c);
    }
    // Also has to happen before the scratch folder is taken away, or the process would be left in
    // a folder that no longer exists.
    fs::current_path(before);
}

TEST_F(FileCommandTest, FoldersAreMadeAndRemoved) {
    put("pub/file.txt", "x");
    folder_.makeFolder("drive/Full/inner");
    // The cases build on each other: the first makes a\B\c, the second meets a\B again in other
    // letter case, and the removal of A\b\C takes away the innermost folder.
    const Case cases[] = {
        {"a tree", [](auto& env) { return CreateFolder(env, "T:\\a\\B\\c"); }, "", std::nullopt},
        {"an existing one", [](auto& env) { return CreateFolder(env, "t:\\A\\b"); }, "",
         std::nullopt},
        {"a short name counts as done", [](auto& env) { return CreateFolder(env, "T:"); }, "",
         std::nullopt},
        {"empty", [](auto& env) { return CreateFolder(env, ""); }, "Invalid filename or directory!",
         std::nullopt},
        {"below a file", [](auto& env) { return CreateFolder(env, "T:\\pub\\file.txt\\x"); },
         "Invalid filename or directory!", std::nullopt},
        {"remove an empty one", [](auto& env) { return RemoveFolder(env, "T:\\A\\b\\C"); },
         std::nullopt, std::nullopt},
        {"remove a full one", [](auto& env) { return RemoveFolder(env, "T:\\Full"); },
         "\"T:\\Full\"||Unable to remove this folder.", std::nullopt},
        {"remove a missing one", [](auto& env) { return RemoveFolder(env, "T:\\none"); },
         "\"T:\\none\"||Unable to remove this folder.", std::nullopt},
    };
    for (const auto& c : cases) {
        Check(env_, c);
    }
    // Removal takes the named folder only; its parents stay, even when that leaves them empty.
    EXPECT_TRUE(fs::is_directory(drive_ / "a/B"));
    EXPECT_FALSE(fs::exists(drive_ / "a/B/c"));
    // A folder with something in it is refused as a whole, so the inner folder must survive.
    EXPECT_TRUE(fs::is_directory(drive_ / "Full/inner"));
}

TEST_F(FileCommandTest, ExtractFileWritesEmbeddedFiles) {
    // The archive is built and opened in memory, so the test needs no publication file on disk.
    quarvel::container::ArchiveWriter writer;
    const std::string text = "embedded bytes";
    ASSERT_TRUE(writer.add({"C:\\ART\\INFO.TXT", 0, {text.begin(), text.end()}}));
    const auto bytes = writer.finish({});
    quarvel::container::Archive archive;
    ASSERT_EQ(quarvel::container::OpenArchiveFromMemory(archive, bytes), 0);
    // The environment holds a plain pointer to this local, which therefore has to live until the
    // last case has run.
    env_.archive = &archive;
    folder_.makeFolder("drive/out");

    // A successful extraction leaves the last error as it was, whereas a successful FileCopy sets
    // it. The stored name is a full path, but only its last part, INFO.TXT, names the file
    // written.
    const Case cases[] = {
        {"into the publication's folder",
         [](auto& env) { return ExtractFile(env, "C:\\ART\\INFO.TXT", ""); }, std::nullopt,
         std::nullopt},
        {"into a folder under another name",
         [](auto& env) { return ExtractFile(env, "C:\\ART\\INFO.TXT", "T:\\out\\copy.txt"); },
         std::nullopt, std::nullopt},
        {"into a folder under its own name",
         [](auto& env) { return ExtractFile(env, "C:\\ART\\INFO.TXT", "T:\\out\\"); }, std::nullopt,
         std::nullopt},
        {"no such embedded file", [](auto& env) { return ExtractFile(env, "NONE.TXT", ""); },
         "File does not exist.", std::nullopt},
        {"no name", [](auto& env) { return ExtractFile(env, "", "x"); }, "File not found!",
         std::nullopt},
        {"a missing folder",
         [](auto& env) { return ExtractFile(env, "C:\\ART\\INFO.TXT", "T:\\none\\x.txt"); },
         "Invalid filename or directory!", std::nullopt},
    };
    for (const auto& c : cases) {
        Check(env_, c);
    }
    // Three extractions of one entry must each give the full bytes, so reading the entry must not
    // use it up.
    EXPECT_EQ(contentOf("pub/INFO.TXT"), text);
    EXPECT_EQ(contentOf("out/copy.txt"), text);
    EXPECT_EQ(contentOf("out/INFO.TXT"), text);
}

TEST(FileNameCommands, SplitTheTextOnly) {
    // In each row path and file joined give the name back: "C:" and "b.txt" make "C:b.txt". The
    // extension starts at the last dot of the file part, so the dot in C:\a.b\c gives none and
    // archive.tar.gz gives .gz.
    const struct {
        const char* name;
        const char* path;
        const char* file;
        const char* ext;
        const char* drive;
    } cases[] = {
        {"C:\\a\\b.txt", "C:\\a\\", "b.txt", ".txt", "C:"},
        {"C:\\a.b\\c", "C:\\a.b\\", "c", "", "C:"},
        {"C:b.txt", "C:", "b.txt", ".txt", "C:"},
        {"name", "", "name", "", ""},
        {"a/b.c", "", "a/b.c", ".c", ""}, // "/" is part of a name here
        {"\\\\server\\share\\dir\\f.x", "\\\\server\\share\\dir\\", "f.x", ".x",
         "\\\\server\\share"},
        {"\\\\server", "\\\\", "server", "", "\\\\server"},
        {"archive.tar.gz", "", "archive.tar.gz", ".gz", ""},
        {"", "", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ExtractFilePath(c.name).result, c.path);
        EXPECT_EQ(ExtractFileName(c.name).result, c.file);
        EXPECT_EQ(ExtractFileExt(c.name).result, c.ext);
        EXPECT_EQ(ExtractFileDrive(c.name).result, c.drive);
        // Splitting has no failing input: even a name without any folder part must leave the last
        // error alone.
        EXPECT_FALSE(ExtractFilePath(c.name).lastError);
    }
}

} // namespace
