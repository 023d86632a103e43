// quarvel-pack: what it writes reads back through the archive reader, its
// command line, and --list/--extract.

#include "container/archive.h"
#include "pack_actions.h"
#include "pack_command_line.h"
#include "platform/paths.h"
#include "test_support.h"

#include <QBuffer>
#include <QImage>
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace quarvel::pack {
namespace {

namespace fs = std::filesystem;
using container::testing::Bytes;
using container::testing::ReadFile;
using container::testing::TempFolder;
using container::testing::Vector;
using container::testing::WriteFile;

// Encodes a solid blue picture of the given size in memory, writing through a QBuffer so that no
// file is involved. The format name picks Qt's encoder, so the bytes carry a real header from
// which the packer can read width and height.
std::vector<std::uint8_t> Picture(int width, int height, const char* format) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return {data.begin(), data.end()};
}

struct PackerRun {
    // Starts at -1, a value no exit code can have, so a program that did not exit normally cannot
    // pass for one that returned 0, 1 or 2.
    int status = -1;
    std::string out;
};

// Runs the packer program with `arguments` (shell-quoted by the caller).
PackerRun RunPacker(const std::string& arguments) {
    PackerRun run;
    // Only the program path is quoted here. The arguments go to the shell as they are, which
    // splits them at spaces, so callers quote each path. Standard error is dropped, which leaves
    // `out` holding standard output alone.
    std::string command = std::string("'") + QUARVEL_PACK + "' " + arguments + " 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    char buffer[4096];
    std::size_t got;
    // Reads until end of file before pclose, so the program can write all its output instead of
    // finding the pipe closed. Appending by count keeps any zero bytes.
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        run.out.append(buffer, got);
    }
    int status = ::pclose(pipe);
    // pclose returns a wait status, not an exit code. Only a normal exit has a code to take out; a
    // program ended by a signal gives -1.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Single quotes keep spaces and backslashes from being interpreted by the shell. The path itself
// must hold no single quote, since that would end the quoting.
std::string Quote(const fs::path& path) {
    return "'" + path.string() + "'";
}

// Packs the same inputs twice, deflated and stored, and reads each result in three ways: through
// the entry stream, through ExtractEntry and through the packer's own --extract. All three must
// give back the source bytes.
TEST(Pack, RoundTripThroughReaderExtractionAndExtract) {
    TempFolder folder;
    const std::string definition = "TITLE=Tour\r\nPAGEWIDTH=640\r\n";
    std::string text;
    // Builds 18890 bytes of repetitive text: 6 fixed characters for each of 2000 lines plus 6890
    // digits. It gives the deflated pass something that shrinks well.
    for (int i = 0; i < 2000; ++i) {
        text += "line " + std::to_string(i) + "\n";
    }
    WriteFile(folder / "runtime.bin", "ELF-runtime-image");
    WriteFile(folder / "RUNTIME.txt", definition);
    WriteFile(folder / "notes.txt", text);
    // A zero-length input is the special case of the compression check below.
    WriteFile(folder / "empty.dat", "");
    WriteFile(folder / "logo.png", Picture(37, 21, "PNG"));
    WriteFile(folder / "back.bmp", Picture(5, 3, "BMP"));
    WriteFile(folder / "face.ttf", "not really a font");

    for (bool store : {false, true}) {
        // Each pass has its own output and folder names, so files left by the deflated pass cannot
        // satisfy a check in the stored one.
        const fs::path out = folder / (store ? "stored.exe" : "deflated.exe");
        // The first file without an option is the definition and the rest become entries in the
        // order given. The last picture uses the FILE=NAME form, quoted as a whole so the shell
        // leaves the backslashes alone. No app.ico exists in the folder: the icon is only a name
        // in the header, and packing must succeed without the file.
        PackerRun run = RunPacker(
            "-o " + Quote(out) + " --runtime " + Quote(folder / "runtime.bin") +
            " --kind app --single-instance --display 800x600x16 --splash logo.png --icon app.ico" +
            (store ? " --store " : " ") + Quote(folder / "RUNTIME.txt") + " " +
            Quote(folder / "notes.txt") + " " + Quote(folder / "empty.dat") + " " +
            Quote(folder / "logo.png") + " '" + (folder / "back.bmp").string() +
            "=C:\\ART\\BACK.BMP' " + Quote(folder / "face.ttf"));
        ASSERT_EQ(run.status, 0);
        // The word `struct` is required because the function stat hides the type of the same name.
        struct stat info {};
        ASSERT_EQ(::stat(out.c_str(), &info), 0);
        EXPECT_TRUE(info.st_mode & S_IXUSR); // a stand-alone executable

        auto bytes = ReadFile(out);
        // The runtime text is 17 bytes long and must lead the file unchanged, with the archive
        // following it.
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 17), "ELF-runtime-image");

        container::Archive archive;
        ASSERT_EQ(container::OpenArchive(archive, out), container::kArchiveOk);
        const auto& header = archive.header();
        EXPECT_EQ(header.kind, container::PublicationKind::Application);
        EXPECT_TRUE(header.singleInstance);
        EXPECT_TRUE(header.displayMode.present);
        EXPECT_EQ(header.displayMode.width, 800);
        EXPECT_EQ(header.displayMode.height, 600);
        EXPECT_EQ(header.displayMode.bitsPerPixel, 16);
        EXPECT_EQ(header.splash, "logo.png");
        EXPECT_EQ(header.icon, "app.ico");

        // What the reader should report for each input, in packing order. The definition is stored
        // as RUNTIME.PUB whatever its file was called. Kinds are 1 for the definition, 3 for
        // pictures, 6 for the font and 0 for other files; only pictures carry a size, such as 37
        // by 21 for logo.png.
        struct Expect {
            const char* name;
            fs::path source;
            int kind;
            int width, height;
        } expected[] = {
            {"RUNTIME.PUB", folder / "RUNTIME.txt", 1, 0, 0},
            {"notes.txt", folder / "notes.txt", 0, 0, 0},
            {"empty.dat", folder / "empty.dat", 0, 0, 0},
            {"logo.png", folder / "logo.png", 3, 37, 21},
            {"C:\\ART\\BACK.BMP", folder / "back.bmp", 3, 5, 3},
            {"face.ttf", folder / "face.ttf", 6, 0, 0},
        };
        // The count shows that nothing was added beyond the listed inputs, which the lookups by
        // name below would not notice.
        ASSERT_EQ(archive.entries().size(), std::size(expected));
        const fs::path extraction = folder / (store ? "x-stored" : "x-deflated");
        fs::create_directory(extraction);
        // Set before the loop because ExtractEntry takes no target folder of its own.
        archive.setExtractionFolder(extraction);
        for (const auto& e : expected) {
            // Returns a pointer into the archive, or null for an unknown name; the assertion stops
            // the test before the pointer is used.
            container::Entry* entry = container::FindEntry(archive, e.name);
            ASSERT_NE(entry, nullptr) << e.name;
            EXPECT_EQ(entry->kind, e.kind) << e.name;
            EXPECT_EQ(entry->width, e.width) << e.name;
            EXPECT_EQ(entry->height, e.height) << e.name;
            const bool empty = fs::file_size(e.source) == 0;
            // An empty file is not marked compressed even in the deflated pass. So notes.txt gives
            // true when deflated, empty.dat gives false, and with --store both give false. Short
            // inputs such as the 17-byte font are expected to be compressed as well.
            EXPECT_EQ(entry->compressed(), !store && !empty) << e.name;
            auto content = ReadFile(e.source);
            EXPECT_EQ(Vector(container::OpenEntryStream(archive, *entry).bytes), content) << e.name;
            auto extracted = container::ExtractEntry(archive, *entry);
            ASSERT_EQ(extracted.code, container::kExtractWritten) << e.name;
            EXPECT_EQ(ReadFile(extracted.path), content) << e.name;
        }

        // This folder is not created here, so --extract has to create it.
        const fs::path tool = folder / (store ? "t-stored" : "t-deflated");
        ASSERT_EQ(RunPacker("--extract " + Quote(out) + " " + Quote(tool)).status, 0);
        for (const auto& e : expected) {
            // The tool drops the folder part of an entry name: C:\ART\BACK.BMP is written as
            // BACK.BMP directly in the target folder.
            auto fileName = platform::FileNamePart(e.name);
            EXPECT_EQ(ReadFile(tool / fileName), ReadFile(e.source)) << e.name;
        }
        const fs::path some = folder / (store ? "s-stored" : "s-deflated");
        // Names after the folder limit the extraction. The lookup ignores case and takes a slash
        // for a backslash, so c:/art/back.bmp finds C:\ART\BACK.BMP, while the file written keeps
        // the spelling stored in the archive.
        ASSERT_EQ(
            RunPacker("--extract " + Quote(out) + " " + Quote(some) + " 'c:/art/back.bmp'").status,
            0);
        EXPECT_EQ(container::testing::FolderListing(some), std::vector<std::string>{"BACK.BMP"});
        // An unknown entry name is a failure of the work, status 1, and not a usage error, status
        // 2.
        EXPECT_EQ(RunPacker("--extract " + Quote(out) + " " + Quote(some) + " MISSING").status, 1);
    }
}

// Checks that options reach the header and that omitted ones leave their defaults: no --kind means
// an application, no --preview an empty name, no --display no display mode.
TEST(Pack, HeaderOfEachKindWithoutRuntime) {
    TempFolder folder;
    WriteFile(folder / "pub.txt", "TITLE=Saver\r\n");
    struct Case {
        const char* options;
        container::PublicationKind kind;
        const char* preview;
    } cases[] = {
        {"--kind saver --preview p.bmp", container::PublicationKind::ScreenSaver, "p.bmp"},
        {"--kind tray", container::PublicationKind::TrayApplication, ""},
        {"", container::PublicationKind::Application, ""},
    };
    for (const auto& c : cases) {
        // All rows write to the same path, so each later run has to replace an existing file. The
        // .scr extension does not decide the kind, as the tray and application rows show.
        const fs::path out = folder / "out.scr";
        ASSERT_EQ(RunPacker("--no-runtime -o " + Quote(out) + " " + c.options + " " +
                            Quote(folder / "pub.txt"))
                      .status,
                  0)
            << c.options;
        container::Archive archive;
        ASSERT_EQ(container::OpenArchive(archive, out), container::kArchiveOk);
        EXPECT_EQ(archive.header().kind, c.kind) << c.options;
        EXPECT_EQ(archive.header().preview, c.preview) << c.options;
        EXPECT_FALSE(archive.header().displayMode.present) << c.options;
        // Without a runtime the first entry's data starts the file.
        EXPECT_EQ(archive.entries()[0].offset, 0) << c.options;
    }
}

TEST(Pack, PackageHasOnlyTheReservedFieldAndNoRuntime) {
    TempFolder folder;
    // A runtime is present in the folder handed to Pack, so the entry offset of 0 further down
    // proves that a package leaves it out even when one is available.
    WriteFile(folder / "bin" / "quarvel", "PLAYER");
    WriteFile(folder / "pub.txt", "TITLE=Second\r\n");
    PackRequest request;
    request.output = folder / "Chapter2.PKG";
    // Pack is called directly here, without the command line, so the package flag has to be set by
    // hand. The parser's own rule for it is checked at the end of the test.
    request.package = true;
    request.definition = folder / "pub.txt";
    std::ostringstream err;
    ASSERT_EQ(Pack(request, folder / "bin", err), 0);
    const auto bytes = ReadFile(request.output);
    // Entry data from offset 0, then the directory: reserved int32 and the
    // first record's name length right after it.
    ASSERT_GT(bytes.size(), 10u);
    // The file's last four bytes hold the directory's offset, low byte first. Two of them are
    // enough for a file this small: bytes 34 and 1 would give 34 + 256 = 290. The shift binds
    // tighter than the bitwise or, so no parentheses are needed.
    const std::size_t directory = bytes[bytes.size() - 4] | bytes[bytes.size() - 3] << 8;
    // Adding 4 steps over the reserved field. Any further header field would push the name length
    // away from this position and make the check fail.
    EXPECT_EQ(bytes[directory + 4], 11); // strlen("RUNTIME.PUB")
    EXPECT_EQ(bytes[directory + 5], 0);

    container::Archive archive;
    container::OpenOptions switching;
    switching.publicationSwitch = true;
    ASSERT_EQ(container::OpenArchive(archive, request.output, switching), container::kArchiveOk);
    EXPECT_EQ(archive.header().kind, container::PublicationKind::Package);
    ASSERT_EQ(archive.entries().size(), 1u);
    EXPECT_EQ(archive.entries()[0].offset, 0);
    // The definition is found under its fixed entry name although the input file was pub.txt.
    EXPECT_EQ(Vector(container::OpenEntryStream(archive, "RUNTIME.PUB").bytes),
              Bytes("TITLE=Second\r\n"));

    std::string error;
    // An output name ending in .pkg is enough to request a package. Options that need a header
    // field, such as the kind or the splash picture, are refused because a package has no place
    // for them.
    EXPECT_TRUE(ParseCommandLine({"-o", "x.pkg", "pub.txt"}, error).value().pack.package);
    EXPECT_FALSE(ParseCommandLine({"-o", "x.pkg", "--kind", "tray", "pub.txt"}, error));
    EXPECT_FALSE(ParseCommandLine({"-o", "x.pkg", "--splash", "s.bmp", "pub.txt"}, error));
}

TEST(Pack, ListPrintsKindSizesAndName) {
    TempFolder folder;
    WriteFile(folder / "pub.txt", "abc");
    WriteFile(folder / "a.wav", "wave");
    const fs::path out = folder / "out.exe";
    // Storing makes the listed sizes predictable: the last number in each line is then the input
    // length, 3 for "abc" and 4 for "wave".
    ASSERT_EQ(RunPacker("--no-runtime --store -o " + Quote(out) + " " + Quote(folder / "pub.txt") +
                        " '" + (folder / "a.wav").string() + "=C:\\SND\\A.WAV'")
                  .status,
              0);
    PackerRun run = RunPacker("--list " + Quote(out));
    EXPECT_EQ(run.status, 0);
    // One line per entry in packing order, with the definition first and names as stored,
    // including their folder part.
    EXPECT_EQ(run.out, "1 0 3 RUNTIME.PUB\n0 0 4 C:\\SND\\A.WAV\n");
    WriteFile(folder / "broken.exe", "no archive");
    // A file that is not an archive ends with status 1, since the command line itself was well
    // formed.
    EXPECT_EQ(RunPacker("--list " + Quote(folder / "broken.exe")).status, 1);
}

// Separates the two failure codes: 2 for a command line that cannot be accepted, 1 for one that is
// accepted but whose work fails.
TEST(Pack, CommandLineErrorsExitWithUsageStatus) {
    TempFolder folder;
    WriteFile(folder / "pub.txt", "x");
    const std::string pub = Quote(folder / "pub.txt");
    const std::string out = "-o " + Quote(folder / "o.exe");
    // Apart from the first row, which is empty, a row breaks one rule and is otherwise acceptable,
    // so the status can be traced to that rule. In the row with both runtime choices the first pub
    // is the value of --runtime and the second is the definition.
    const std::string usageErrors[] = {
        "",
        pub,                                                // no -o
        out,                                                // no RUNTIME.PUB
        out + " --kind web " + pub,                         // unknown kind
        out + " --display 800x600 " + pub,                  // bits missing
        out + " --display 0x600x8 " + pub,                  // zero width
        out + " --kind tray --display 800x600x16 " + pub,   // display only for applications
        out + " --preview p.bmp " + pub,                    // preview only for savers
        out + " --no-runtime --runtime " + pub + " " + pub, // both runtime choices
        out + " --frobnicate " + pub,                       // unknown option
        out + " --splash",                                  // option without value
        "--list",                                           // no FILE
        "--extract " + pub,                                 // no DIR
    };
    for (const auto& arguments : usageErrors) {
        EXPECT_EQ(RunPacker(arguments).status, 2) << arguments;
    }
    // Many of the rows name a valid output, so this also shows that arguments are checked before
    // the output file is created.
    EXPECT_FALSE(fs::exists(folder / "o.exe"));
    // The line is well formed but one input does not exist. The definition before it is readable,
    // so packing fails partway through its inputs.
    EXPECT_EQ(RunPacker(out + " --no-runtime " + pub + " " + Quote(folder / "missing.bin")).status,
              1);
    EXPECT_FALSE(fs::exists(folder / "o.exe")); // nothing half-written
}

TEST(Pack, RuntimeBesideThePackerIsTheDefault) {
    TempFolder folder;
    WriteFile(folder / "bin" / "quarvel", "PLAYER");
    WriteFile(folder / "pub.txt", "x");
    PackRequest request;
    request.output = folder / "out.exe";
    request.definition = folder / "pub.txt";
    std::ostringstream err;
    // The second argument is the folder in which Pack looks for a file named quarvel when the
    // request names no runtime.
    ASSERT_EQ(Pack(request, folder / "bin", err), 0);
    auto bytes = ReadFile(folder / "out.exe");
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 6), "PLAYER");

    // That folder does not exist. A missing default runtime is no error: Pack still returns 0 and
    // replaces the earlier output with an archive whose first entry starts at offset 0.
    ASSERT_EQ(Pack(request, folder / "elsewhere", err), 0);
    container::Archive archive;
    ASSERT_EQ(container::OpenArchive(archive, folder / "out.exe"), container::kArchiveOk);
    EXPECT_EQ(archive.entries()[0].offset, 0);
}

TEST(Pack, PictureSizeFromThePlayersOwnDecoders) {
    // A 1-bit, uncompressed TIFF that Qt's own readers do not open here.
    const std::vector<std::uint8_t> tiff = {
        'I',  'I',  42, 0, 8, 0, 0, 0,               // little-endian, first directory at 8
        8,    0,                                     // 8 tags
        0x00, 0x01, 3,  0, 1, 0, 0, 0, 19,  0, 0, 0, // ImageWidth 19
        0x01, 0x01, 3,  0, 1, 0, 0, 0, 7,   0, 0, 0, // ImageLength 7
        0x02, 0x01, 3,  0, 1, 0, 0, 0, 1,   0, 0, 0, // BitsPerSample 1
        0x03, 0x01, 3,  0, 1, 0, 0, 0, 1,   0, 0, 0, // Compression none
        0x06, 0x01, 3,  0, 1, 0, 0, 0, 1,   0, 0, 0, // black is zero
        0x11, 0x01, 4,  0, 1, 0, 0, 0, 110, 0, 0, 0, // StripOffsets
        0x16, 0x01, 3,  0, 1, 0, 0, 0, 7,   0, 0, 0, // RowsPerStrip 7
        0x17, 0x01, 4,  0, 1, 0, 0, 0, 21,  0, 0, 0, // StripByteCounts 3 x 7
        0,    0,    0,  0,                           // no next directory
        0,    0,    0,  0, 0, 0, 0, 0, 0,   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // pixels
    };
    // The last row has a picture's extension but plain text inside, and its size must be 0 by 0:
    // the name alone does not make a picture.
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* name;
        std::pair<int, int> size;
    } cases[] = {
        {"TIFF", tiff, "SCAN.TIF", {19, 7}},
        {"PNG", Picture(12, 34, "PNG"), "a.png", {12, 34}},
        {"not a picture", Bytes("plain text"), "x.bmp", {0, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PictureDimensions(c.bytes, c.name), c.size) << c.what;
    }
}

TEST(Pack, InputFileNamesAndEntryKinds) {
    // An argument is split at its last equals sign, so snd/a.wav=b=c.wav reads file snd/a.wav=b
    // and stores it as c.wav. Without one, the entry name is the file name without its folder, in
    // its own case.
    struct Case {
        const char* argument;
        const char* file;
        const char* entry;
        int kind;
    } cases[] = {
        {"art/logo.PNG", "art/logo.PNG", "logo.PNG", 3},
        {"art/x.gif=C:\\ART\\X.GIF", "art/x.gif", "C:\\ART\\X.GIF", 3},
        {"fonts/a.TTF=A.TTF", "fonts/a.TTF", "A.TTF", 6},
        {"lib/plug.dll", "lib/plug.dll", "plug.dll", 10},
        {"snd/a.wav=b=c.wav", "snd/a.wav=b", "c.wav", 0},
        {"noextension", "noextension", "noextension", 0},
    };
    for (const auto& c : cases) {
        InputFile input = ParseInputFile(c.argument);
        EXPECT_EQ(input.file, fs::path(c.file)) << c.argument;
        EXPECT_EQ(input.entryName, c.entry) << c.argument;
        // The kind follows from the entry name's extension, ignoring case: .PNG gives 3 and .TTF
        // gives 6. A name without an extension gives 0.
        EXPECT_EQ(EntryKindForName(input.entryName), c.kind) << c.argument;
    }
}

} // namespace
} // namespace quarvel::pack
