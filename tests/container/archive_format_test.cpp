// The reader against archives assembled here field by field, so it is checked
// against the format and not against our own writer.

#include "container/archive.h"
#include "platform/byte_writer.h"
#include "test_support.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace quarvel::container {
namespace {

using platform::ByteWriter;
using testing::Bytes;

void String(ByteWriter& out, std::string_view text) {
    out.u16le(static_cast<std::uint16_t>(text.size()));
    out.append(text);
}

// Raw deflate (no header) of "hello", fixed Huffman codes.
const std::vector<std::uint8_t> kHelloDeflated = {0xCB, 0x48, 0xCD, 0xC9, 0xC9, 0x07, 0x00};

// A screen-saver publication: runtime, three entries' data, directory, trailer.
std::vector<std::uint8_t> ScreenSaverArchive() {
    ByteWriter out;
    out.append(std::string_view("MZRUNTIME!"));  // 0..9: the executable image
    out.append(std::string_view("TITLE=X\r\n")); // 10: RUNTIME.PUB, stored, 9 bytes
    out.append(kHelloDeflated);                  // 19: HELLO.TXT, deflated, 7 bytes
    out.append(std::string_view("PIC"));         // 26: Logo.bmp, stored, 3 bytes
    const std::uint32_t directory = static_cast<std::uint32_t>(out.size()); // 29
    out.u32le(0xDEADBEEF);                                                  // reserved
    out.u8(1);                                                              // kind: screen saver
    out.u8(1);                                                              // single instance
    /* no display-mode byte for kind 1 */
    String(out, "S.BMP");              // splash picture
    String(out, "");                   // icon
    String(out, "P.BMP");              // preview picture (kind 1 only)
    String(out, "RUNTIME.PUB");        // entry 1: name
    out.u8(1);                         //   kind: definition
    out.i32le(0);                      //   inflated size: stored
    out.i32le(10);                     //   offset
    out.i32le(9);                      //   stored size
    String(out, "C:\\TXT\\HELLO.TXT"); // entry 2: name
    out.u8(0);                         //   kind
    out.i32le(5);                      //   inflated size
    out.i32le(19);                     //   offset
    out.i32le(7);                      //   stored size
    String(out, "C:\\ART\\Logo.bmp");  // entry 3: name
    out.u8(3);                         //   kind: picture
    out.i32le(0);                      //   inflated size: stored
    out.i32le(26);                     //   offset
    out.i32le(3);                      //   stored size
    out.i32le(640);                    //   width (kind 3 only)
    out.i32le(480);                    //   height
    out.u32le(directory);              // trailer
    return out.take();
}

std::string Text(const EntryStream& stream) {
    return {stream.bytes.begin(), stream.bytes.end()};
}

TEST(ArchiveFormat, ReadsHeaderEntriesAndContent) {
    Archive archive;
    ASSERT_EQ(OpenArchiveFromMemory(archive, ScreenSaverArchive()), kArchiveOk);
    const DirectoryHeader& header = archive.header();
    EXPECT_EQ(header.kind, PublicationKind::ScreenSaver);
    EXPECT_TRUE(header.singleInstance);
    EXPECT_FALSE(header.displayMode.present);
    EXPECT_EQ(header.splash, "S.BMP");
    EXPECT_EQ(header.icon, "");
    EXPECT_EQ(header.preview, "P.BMP");

    ASSERT_EQ(archive.entries().size(), 3u);
    const Entry* picture = FindEntry(archive, "c:\\art\\LOGO.BMP");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->kind, 3);
    EXPECT_EQ(picture->width, 640);
    EXPECT_EQ(picture->height, 480);
    EXPECT_FALSE(picture->extracted);

    EXPECT_EQ(Text(OpenEntryStream(archive, "runtime.pub")), "TITLE=X\r\n");
    EXPECT_EQ(Text(OpenEntryStream(archive, "C:\\TXT\\HELLO.TXT")), "hello");
    EXPECT_EQ(Text(OpenEntryStream(archive, "C:\\ART\\Logo.bmp")), "PIC");
    EXPECT_EQ(OpenEntryStream(archive, "MISSING.TXT").code, kStreamNoEntry);
}

TEST(ArchiveFormat, EveryEntryReadsBackThroughEachPath) {
    testing::TempFolder folder;
    testing::WriteFile(folder / "saver.scr", ScreenSaverArchive());
    Archive archive;
    ASSERT_EQ(OpenArchive(archive, folder / "saver.scr"), kArchiveOk);
    std::filesystem::create_directory(folder / "extracted");
    archive.setExtractionFolder(folder / "extracted");
    const std::string command = std::string("'") + QUARVEL_PACK + "' --extract '" +
                                (folder / "saver.scr").string() + "' '" +
                                (folder / "tool").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    struct Case {
        const char* name;
        const char* fileName;
        std::string_view content;
    } cases[] = {
        {"RUNTIME.PUB", "RUNTIME.PUB", "TITLE=X\r\n"},
        {"C:\\TXT\\HELLO.TXT", "HELLO.TXT", "hello"},
        {"C:\\ART\\Logo.bmp", "Logo.bmp", "PIC"},
    };
    for (const auto& c : cases) {
        const auto expected = Bytes(c.content);
        EXPECT_EQ(testing::Vector(OpenEntryStream(archive, c.name).bytes), expected) << c.name;
        ExtractResult extracted = ExtractEntry(archive, *FindEntry(archive, c.name));
        EXPECT_EQ(extracted.code, kExtractWritten) << c.name;
        EXPECT_EQ(testing::ReadFile(extracted.path), expected) << c.name;
        EXPECT_EQ(testing::ReadFile(folder / "tool" / c.fileName), expected) << c.name;
    }
}

TEST(ArchiveFormat, LookupByFullNameSlashesAndFileName) {
    Archive archive;
    ASSERT_EQ(OpenArchiveFromMemory(archive, ScreenSaverArchive()), kArchiveOk);
    struct Case {
        std::string_view name;
        const char* found; // full name FindEntry gives, or nullptr
    } cases[] = {
        {"C:\\TXT\\HELLO.TXT", "C:\\TXT\\HELLO.TXT"},
        {"c:/txt/hello.txt", "C:\\TXT\\HELLO.TXT"}, // "/" retried as "\"
        {"HELLO.TXT", nullptr},                     // a bare file name is not a full name
        {"C:\\TXT", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        const Entry* entry = FindEntry(archive, c.name);
        if (c.found == nullptr) {
            EXPECT_EQ(entry, nullptr) << c.name;
        } else {
            ASSERT_NE(entry, nullptr) << c.name;
            EXPECT_EQ(entry->name, c.found) << c.name;
        }
    }
    EXPECT_EQ(FullEntryName(archive, "HELLO.TXT"), "C:\\TXT\\HELLO.TXT");
    EXPECT_EQ(FullEntryName(archive, "logo.BMP"), "C:\\ART\\Logo.bmp");
    EXPECT_EQ(FullEntryName(archive, "other.bmp"), "other.bmp");
}

// Each header variant followed by the same entry record: the entry only
// reads back right when the header consumed exactly its own fields.
TEST(ArchiveFormat, HeaderFieldsDependOnKind) {
    struct Case {
        const char* what;
        std::function<void(ByteWriter&)> header; // after the reserved int32
        bool publicationSwitch;
        const char* fileName;
        DirectoryHeader expected;
    };
    const Case cases[] = {
        {"application with display mode",
         [](ByteWriter& out) {
             out.u8(0);      // kind
             out.u8(0);      // single instance
             out.u8(1);      // display mode present
             out.i32le(800); // width
             out.i32le(600); // height
             out.u8(16);     // bits per pixel
             String(out, "SPLASH.BMP");
             String(out, "APP.ICO");
         },
         false,
         "pub.exe",
         {PublicationKind::Application,
          0,
          false,
          {true, 800, 600, 16},
          "SPLASH.BMP",
          "APP.ICO",
          ""}},
        {"application without display mode",
         [](ByteWriter& out) {
             out.u8(0); // kind
             out.u8(0); // single instance
             out.u8(0); // display mode absent: no fields follow
             String(out, "");
             String(out, "");
         },
         false,
         "pub.exe",
         {}},
        {"tray application has neither display byte nor preview",
         [](ByteWriter& out) {
             out.u8(2); // kind
             out.u8(1); // single instance
             String(out, "S.BMP");
             String(out, "I.ICO");
         },
         false,
         "pub.exe",
         {PublicationKind::TrayApplication, 2, true, {}, "S.BMP", "I.ICO", ""}},
        {"package during a publication switch has only the reserved field",
         [](ByteWriter&) {},
         true,
         "extra.PKG",
         {PublicationKind::Package, 3, false, {}, "", "", ""}},
    };
    for (const auto& c : cases) {
        ByteWriter out;
        out.append(std::string_view("DATA"));
        const auto directory = static_cast<std::uint32_t>(out.size());
        out.u32le(0); // reserved
        c.header(out);
        String(out, "E.TXT"); // name
        out.u8(0);            // kind
        out.i32le(0);         // inflated size
        out.i32le(0);         // offset
        out.i32le(4);         // stored size
        out.u32le(directory);

        testing::TempFolder folder;
        testing::WriteFile(folder / c.fileName, out.bytes());
        Archive archive;
        OpenOptions options;
        options.publicationSwitch = c.publicationSwitch;
        ASSERT_EQ(OpenArchive(archive, folder / c.fileName, options), kArchiveOk) << c.what;
        const DirectoryHeader& header = archive.header();
        EXPECT_EQ(header.kind, c.expected.kind) << c.what;
        EXPECT_EQ(header.singleInstance, c.expected.singleInstance) << c.what;
        EXPECT_EQ(header.displayMode.present, c.expected.displayMode.present) << c.what;
        EXPECT_EQ(header.displayMode.width, c.expected.displayMode.width) << c.what;
        EXPECT_EQ(header.displayMode.height, c.expected.displayMode.height) << c.what;
        EXPECT_EQ(header.displayMode.bitsPerPixel, c.expected.displayMode.bitsPerPixel) << c.what;
        EXPECT_EQ(header.splash, c.expected.splash) << c.what;
        EXPECT_EQ(header.icon, c.expected.icon) << c.what;
        ASSERT_EQ(archive.entries().size(), 1u) << c.what;
        EXPECT_EQ(Text(OpenEntryStream(archive, "E.TXT")), "DATA") << c.what;
    }
}

TEST(ArchiveFormat, PackageExtensionCountsOnlyDuringSwitch) {
    // A normal application header in a ".pkg" opened at start-up.
    ByteWriter out;
    out.u32le(0); // reserved
    out.u8(0);    // kind
    out.u8(0);    // single instance
    out.u8(0);    // no display mode
    String(out, "");
    String(out, "");
    out.u32le(0); // trailer: directory at 0
    testing::TempFolder folder;
    testing::WriteFile(folder / "a.pkg", out.bytes());
    Archive archive;
    ASSERT_EQ(OpenArchive(archive, folder / "a.pkg"), kArchiveOk);
    EXPECT_EQ(archive.header().kind, PublicationKind::Application);
    EXPECT_TRUE(archive.entries().empty());
}

TEST(ArchiveFormat, LaterEntryOfTheSameNameWins) {
    ByteWriter out;
    out.append(std::string_view("OLDNEW"));
    const auto directory = static_cast<std::uint32_t>(out.size());
    out.u32le(0);            // reserved
    out.u8(2);               // kind: tray
    out.u8(0);               // single instance
    String(out, "");         // splash
    String(out, "");         // icon
    String(out, "A\\X.TXT"); // first: "OLD"
    out.u8(0);
    out.i32le(0);
    out.i32le(0);
    out.i32le(3);
    String(out, "a\\x.txt"); // second, same name in other case: "NEW"
    out.u8(0);
    out.i32le(0);
    out.i32le(3);
    out.i32le(3);
    out.u32le(directory);
    Archive archive;
    ASSERT_EQ(OpenArchiveFromMemory(archive, out.bytes()), kArchiveOk);
    EXPECT_EQ(Text(OpenEntryStream(archive, "A\\X.TXT")), "NEW");
    EXPECT_EQ(FullEntryName(archive, "X.TXT"), "a\\x.txt");
}

TEST(ArchiveFormat, StringsAreReadInChunksCutAtZeroBytes) {
    // 300 bytes: chunk one (255 bytes) is "AB", a zero, then filler; chunk
    // two (45 bytes) is plain text.
    std::string stored = "AB";
    stored.push_back('\0');
    stored.append(252, 'z');
    stored.append(45, 'Q');
    ByteWriter out;
    out.u32le(0);        // reserved
    out.u8(2);           // kind
    out.u8(0);           // single instance
    String(out, stored); // splash
    String(out, "");     // icon
    out.u32le(0);
    Archive archive;
    ASSERT_EQ(OpenArchiveFromMemory(archive, out.bytes()), kArchiveOk);
    EXPECT_EQ(archive.header().splash, "AB" + std::string(45, 'Q'));
}

TEST(ArchiveFormat, RawReadsOfStoredEntries) {
    Archive archive;
    ASSERT_EQ(OpenArchiveFromMemory(archive, ScreenSaverArchive()), kArchiveOk);
    struct Case {
        std::string_view name;
        std::int64_t position;
        std::size_t length;
        std::int64_t result;
        std::string_view bytes;
    } cases[] = {
        {"RUNTIME.PUB", 0, 5, 5, "TITLE"},
        {"RUNTIME.PUB", 6, 100, 3, "X\r\n"}, // clipped to the stored size
        {"RUNTIME.PUB", 9, 4, 0, ""},        // at the end
        {"RUNTIME.PUB", 10, 4, 0, ""},       // beyond the stored size
        {"NONE", 0, 4, kRawNoEntry, ""},
        {"C:\\TXT\\HELLO.TXT", 0, 2, 2, "\xCB\x48"}, // no inflation
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> buffer(c.length);
        EXPECT_EQ(ReadEntryPart(archive, c.name, c.position, buffer), c.result) << c.name;
        if (c.result > 0) {
            EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + c.result), c.bytes) << c.name;
        }
    }
}

TEST(ArchiveFormat, PlainTextEntryAsLines) {
    struct Case {
        std::string_view content;
        std::vector<std::string> lines;
    } cases[] = {
        {"one\r\ntwo\r\n", {"one", "two"}},
        {"one\ntwo", {"one", "two"}},
        {"one\r\rthree", {"one", "", "three"}},
        {"", {}},
    };
    for (const auto& c : cases) {
        ByteWriter out;
        out.append(c.content);
        const auto directory = static_cast<std::uint32_t>(out.size());
        out.u32le(0); // reserved
        out.u8(2);    // kind
        out.u8(0);    // single instance
        String(out, "");
        String(out, "");
        String(out, "T.TXT");
        out.u8(0);
        out.i32le(0);
        out.i32le(0);
        out.i32le(static_cast<std::int32_t>(c.content.size()));
        out.u32le(directory);
        Archive archive;
        ASSERT_EQ(OpenArchiveFromMemory(archive, out.bytes()), kArchiveOk);
        TextEntry text = LoadTextEntry(archive, "T.TXT");
        EXPECT_EQ(text.code, kStreamOk);
        EXPECT_EQ(text.lines, c.lines) << c.content;
    }
    Archive archive;
    ASSERT_EQ(OpenArchiveFromMemory(archive, ScreenSaverArchive()), kArchiveOk);
    EXPECT_EQ(LoadTextEntry(archive, "NONE.TXT").code, kStreamNoEntry);
}

} // namespace
} // namespace quarvel::container
