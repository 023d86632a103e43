// Extraction into the extraction folder, clean-up at close, copies to a
// target, and resolving publication names to paths.

#include "container/archive.h"
#include "container/archive_writer.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace quarvel::container {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;
using testing::FolderListing;
using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

// Gives each test a real archive file on disk, opened and pointed at an empty extraction folder
// inside a temporary root. The tests extract entries or resolve names, then compare the returned
// codes with what lies in the folders. Much of it turns on the entry's extracted mark, which is
// set only when this archive wrote the file and which decides what may be deleted later. The
// members depend on their order: extraction is built from root, and archive is destroyed before
// the folder it reads from.
struct Fixture {
    TempFolder root;
    fs::path extraction = root / "extract";
    Archive archive;

    explicit Fixture(const std::vector<EntryToWrite>& entries) {
        ArchiveWriter writer(Bytes("RUNTIME"));
        for (const auto& entry : entries) {
            // EXPECT and not ASSERT, because a fatal assertion returns from the function and
            // cannot be used in a constructor.
            EXPECT_TRUE(writer.add(entry));
        }
        WriteFile(root / "pub.exe", writer.finish({}));
        fs::create_directory(extraction);
        EXPECT_EQ(OpenArchive(archive, root / "pub.exe"), kArchiveOk);
        archive.setExtractionFolder(extraction);
    }
};

// Leaves the compression setting at its default; the tests here compare content after reading,
// whatever form it was stored in.
EntryToWrite Plain(std::string name, std::string_view content, int kind = 0) {
    EntryToWrite entry;
    entry.name = std::move(name);
    entry.kind = kind;
    entry.content = Bytes(content);
    return entry;
}

TEST(Extraction, WritesOnceThenUsesTheFileThere) {
    Fixture f({Plain("C:\\MEDIA\\Song.WAV", "RIFF-data")});
    Entry& entry = *FindEntry(f.archive, "C:\\MEDIA\\Song.WAV");
    ExtractResult first = ExtractEntry(f.archive, entry);
    EXPECT_EQ(first.code, kExtractWritten);
    EXPECT_EQ(first.path, f.extraction / "Song.WAV");
    EXPECT_EQ(ReadFile(first.path), Bytes("RIFF-data"));
    EXPECT_TRUE(entry.extracted);

    // Different content tells reuse from rewriting: a second extraction that wrote again would
    // bring "RIFF-data" back.
    WriteFile(first.path, "changed by someone");
    ExtractResult second = ExtractEntry(f.archive, entry);
    EXPECT_EQ(second.code, kExtractAlreadyThere);
    EXPECT_EQ(second.path, first.path);
    EXPECT_EQ(ReadFile(first.path), Bytes("changed by someone"));
}

TEST(Extraction, ExistingFileInOtherCaseIsTheSameFile) {
    Fixture f({Plain("A\\Intro.WAV", "ours")});
    WriteFile(f.extraction / "intro.wav", "theirs");
    ExtractResult result = ExtractEntry(f.archive, *FindEntry(f.archive, "A\\Intro.WAV"));
    EXPECT_EQ(result.code, kExtractAlreadyThere);
    // The path carries the spelling found on disk, not the entry's. On a case-sensitive file
    // system "Intro.WAV" would name a file that does not exist.
    EXPECT_EQ(result.path, f.extraction / "intro.wav");
    EXPECT_EQ(FolderListing(f.extraction), std::vector<std::string>{"intro.wav"});
}

TEST(Extraction, FileFromAnotherRunIsNeitherOverwrittenNorDeleted) {
    Fixture f({Plain("A\\SHARED.DAT", "ours")});
    WriteFile(f.extraction / "SHARED.DAT", "theirs");
    // Bit 128 asks for deletion at close, and the close below allows it, so only the missing
    // extracted mark protects the file.
    f.archive.setExtractOp(128);
    Entry& entry = *FindEntry(f.archive, "A\\SHARED.DAT");
    EXPECT_EQ(ExtractEntry(f.archive, entry).code, kExtractAlreadyThere);
    EXPECT_FALSE(entry.extracted);
    CloseArchive(f.archive, true);
    EXPECT_EQ(ReadFile(f.extraction / "SHARED.DAT"), Bytes("theirs"));
}

// The part after the last backslash, slash or colon is used, and it is refused when it is empty,
// "." or "..". So "C:evil2.txt" gives "evil2.txt", while "C:" and "trailing\" leave nothing to
// write.
TEST(Extraction, OnlyTheFileNamePartReachesTheDisk) {
    struct Case {
        const char* name;
        const char* written; // file in the extraction folder, or nullptr: refused
    } cases[] = {
        {"..\\..\\evil.txt", "evil.txt"},
        {"a/../../b.txt", "b.txt"},
        {"C:evil2.txt", "evil2.txt"},
        {"/etc/passwd", "passwd"},
        {"C:", nullptr},
        {"dir\\..", nullptr},
        {"dir/.", nullptr},
        {"trailing\\", nullptr},
    };
    for (const auto& c : cases) {
        Fixture f({Plain(c.name, "x")});
        ExtractResult result = ExtractEntry(f.archive, *FindEntry(f.archive, c.name));
        if (c.written == nullptr) {
            EXPECT_EQ(result.code, kExtractFailed) << c.name;
            EXPECT_TRUE(FolderListing(f.extraction).empty()) << c.name;
        } else {
            EXPECT_EQ(result.code, kExtractWritten) << c.name;
            EXPECT_EQ(FolderListing(f.extraction), std::vector<std::string>{c.written}) << c.name;
        }
        // Looks one level above the extraction folder. Followed literally, "a/../../b.txt" would
        // end up here beside pub.exe.
        EXPECT_EQ(FolderListing(f.root.path()), (std::vector<std::string>{"extract", "pub.exe"}))
            << c.name;
    }
}

TEST(Extraction, WriteFailureLeavesNothing) {
    Fixture f({Plain("X.BIN", "data")});
    f.archive.setExtractionFolder(f.root / "no-such-folder");
    ExtractResult result = ExtractEntry(f.archive, *FindEntry(f.archive, "X.BIN"));
    EXPECT_EQ(result.code, kExtractFailed);
    EXPECT_NE(result.error, 0);
    // The mark must stay unset, or later clean-up would take a file for ours that was not written.
    EXPECT_FALSE(FindEntry(f.archive, "X.BIN")->extracted);
}

// The font goes in each case. The plain file goes only when bit 128 is set and the close allows
// deletion; 4 | 128 | 64 is 196, which shows that the bit is tested and not the whole value.
TEST(Extraction, CloseDeletesFontsAlwaysOthersOnlyWhenAsked) {
    struct Case {
        int extractOp;
        bool deletionAllowed;
        bool plainKept;
    } cases[] = {
        {128, true, false},
        {128, false, true}, // the screen-saver preview closes without deletion
        {4, true, true},    // no bit 128: extracted files stay
        {4 | 128 | 64, true, false},
    };
    for (const auto& c : cases) {
        Fixture f({Plain("F\\FACE.TTF", "font", entry_kind::kFont), Plain("P\\PLAIN.TXT", "t")});
        f.archive.setExtractOp(c.extractOp);
        std::vector<fs::path> removedFonts;
        int fontNotices = 0;
        int restores = 0;
        // The hooks refer to the locals above, so CloseArchive has to run them within this pass of
        // the loop.
        f.archive.setCleanupHooks({
            [&](const Entry&, const fs::path& path) {
                EXPECT_TRUE(fs::exists(path)); // registration goes before the file
                removedFonts.push_back(path);
            },
            [&] { ++fontNotices; },
            [&] { ++restores; },
        });
        // By reference, so that the extracted mark lands on the archive's own entry, where
        // CloseArchive looks for it.
        for (auto& entry : f.archive.entries()) {
            ASSERT_EQ(ExtractEntry(f.archive, entry).code, kExtractWritten);
        }
        CloseArchive(f.archive, c.deletionAllowed);
        EXPECT_FALSE(f.archive.isOpen());
        // Exactly one path, so the plain file was not passed to the font hook even where it was
        // deleted.
        EXPECT_EQ(removedFonts, std::vector<fs::path>{f.extraction / "FACE.TTF"});
        EXPECT_EQ(fontNotices, 1);
        EXPECT_EQ(restores, 1);
        EXPECT_FALSE(fs::exists(f.extraction / "FACE.TTF"));
        EXPECT_EQ(fs::exists(f.extraction / "PLAIN.TXT"), c.plainKept) << c.extractOp;
    }
}

TEST(Extraction, DeleteExtractedOnlyTouchesThisRunsFiles) {
    Fixture f({Plain("C\\ARROW.CUR", "cursor"), Plain("C\\OLD.CUR", "cursor")});
    // Put there before extraction, so ExtractEntry finds it and leaves OLD.CUR unmarked;
    // DeleteExtracted then has to pass it over.
    WriteFile(f.extraction / "OLD.CUR", "kept");
    for (auto& entry : f.archive.entries()) {
        ExtractEntry(f.archive, entry);
    }
    DeleteExtracted(f.archive, "C\\ARROW.CUR");
    DeleteExtracted(f.archive, "C\\OLD.CUR");
    DeleteExtracted(f.archive, "NOT.THERE");
    EXPECT_FALSE(fs::exists(f.extraction / "ARROW.CUR"));
    // The mark is cleared with the deletion, so the entry no longer claims a file that is gone.
    EXPECT_FALSE(FindEntry(f.archive, "C\\ARROW.CUR")->extracted);
    EXPECT_EQ(ReadFile(f.extraction / "OLD.CUR"), Bytes("kept"));
}

TEST(Extraction, ExtractFileToReplacesTheTarget) {
    std::string big(300000, 'b');
    EntryToWrite deflated = Plain("D\\BIG.TXT", big);
    Fixture f({deflated, Plain("S\\SMALL.TXT", "small")});
    const fs::path target = f.root / "copy.txt";
    WriteFile(target, "previous content");
    auto result = ExtractFileTo(f.archive, "d\\big.txt", target);
    EXPECT_TRUE(result.done);
    EXPECT_EQ(ReadFile(target), Bytes(big));
    // Writing 5 bytes over 300000 shows that the old content is cut off and not merely overwritten
    // at the start.
    EXPECT_TRUE(ExtractFileTo(f.archive, "S/SMALL.TXT", target).done);
    EXPECT_EQ(ReadFile(target), Bytes("small"));

    auto missing = ExtractFileTo(f.archive, "NONE.TXT", target);
    EXPECT_FALSE(missing.done);
    EXPECT_TRUE(missing.noSuchEntry);
    auto unwritable = ExtractFileTo(f.archive, "S\\SMALL.TXT", f.root / "nofolder" / "x.txt");
    EXPECT_FALSE(unwritable.done);
    // Tells a target that cannot be written from a name that is not in the archive; both come back
    // with done false.
    EXPECT_FALSE(unwritable.noSuchEntry);
    EXPECT_NE(unwritable.error, 0);
}

TEST(ResolveFile, EntryThenDiskFileThenExecutableFolderSearch) {
    Fixture f({Plain("C:\\PUB\\INTRO.WAV", "wave")});
    const fs::path home = f.root / "home";
    WriteFile(home / "T.wav", "top");
    WriteFile(home / "sub" / "deeper" / "deep.WAV", "deep");
    WriteFile(home / ".hidden" / "secret.wav", "hidden");
    // Made after sub exists. The link leads back to home, so a search that followed it would go
    // round in circles.
    fs::create_directory_symlink(home, home / "sub" / "loop");
    WriteFile(f.root / "disk.txt", "disk");
    f.archive.setExecutableFolder(home);

    // The cases share one archive and run in order: the first writes INTRO.WAV, which is why the
    // second finds it already there. Code 2 is a file found on disk, by its own path or by
    // searching home for the file name alone, so "X:\ELSEWHERE\t.WAV" leads to T.wav.
    struct Case {
        std::string name;
        int code;
        fs::path path;
    } cases[] = {
        {"C:\\PUB\\INTRO.WAV", kExtractWritten, f.extraction / "INTRO.WAV"},
        {"c:/pub/intro.wav", kExtractAlreadyThere, f.extraction / "INTRO.WAV"},
        {(f.root / "disk.txt").string(), 2, f.root / "disk.txt"},
        {"X:\\ELSEWHERE\\t.WAV", 2, home / "T.wav"},
        {"DEEP.wav", 2, home / "sub" / "deeper" / "deep.WAV"},
        {"secret.wav", 0, {}}, // folders beginning with "." are not searched
        {"nowhere.wav", 0, {}},
        {(home / "sub").string(), 0, {}}, // a folder is not a file
    };
    for (const auto& c : cases) {
        ResolveResult result = ResolveFile(f.archive, c.name);
        EXPECT_EQ(result.code, c.code) << c.name;
        EXPECT_EQ(result.path, c.path) << c.name;
        // An unresolved name has code 0 and errorCode 2; a resolved one has errorCode 0. The 2 in
        // code and the 2 in errorCode are unrelated.
        EXPECT_EQ(result.errorCode, c.code == 0 ? 2 : 0) << c.name;
    }
}

} // namespace
} // namespace quarvel::container
