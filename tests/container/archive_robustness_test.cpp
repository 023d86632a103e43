// Damaged archives: every failure is a code, never a crash, a hang or a huge
// allocation, and a failed extraction leaves nothing behind.

#include "container/archive.h"
#include "container/archive_writer.h"
#include "container/entry_content.h"
#include "platform/byte_writer.h"
#include "test_support.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>

namespace quarvel::container {
namespace {

using platform::ByteWriter;

// Builds archives with chosen damage and checks that opening, reading and extraction report it by
// code. Build lays out data, directory and trailer from a list of these records and writes their
// three numbers as given, so a record can contradict the data it points into. Directory damage is
// expected to stop the open, while a bad range or deflate stream shows up only when the entry is
// read. DamagedEntryTable supplies that second kind to two tests: one goes through the archive
// calls, the other compares the two entry readers.
struct Record {
    std::string name;
    std::int32_t inflatedSize;
    std::int32_t offset;
    std::int32_t storedSize;
};

// `data` at offset 0, then a tray-application directory with `records`.
std::vector<std::uint8_t> Build(std::span<const std::uint8_t> data,
                                const std::vector<Record>& records) {
    ByteWriter out;
    out.append(data);
    // Taken right after the data, so it equals data.size(): with the three bytes of "abc" the
    // directory starts at 3, and the trailer written last holds that 3.
    const auto directory = static_cast<std::uint32_t>(out.size());
    out.u32le(0); // reserved
    out.u8(2);    // kind: tray, so neither display byte nor preview
    out.u8(0);    // single instance
    out.u16le(0); // splash ""
    out.u16le(0); // icon ""
    for (const Record& r : records) {
        // A record takes 2 + name + 1 + 12 bytes, so 20 for "A.TXT". The cuts and patches in the
        // directory test count on this layout.
        out.u16le(static_cast<std::uint16_t>(r.name.size()));
        out.append(r.name);
        out.u8(0); // kind
        out.i32le(r.inflatedSize);
        out.i32le(r.offset);
        out.i32le(r.storedSize);
    }
    out.u32le(directory);
    return out.take();
}

// The good archive has 37 bytes: 3 of data, 10 of header, 20 of record and 4 of trailer. The
// helpers damage a copy of it in one place, so the failure can be put down to that place.
TEST(ArchiveRobustness, DamagedDirectoryGivesReadFailure) {
    const auto good = Build(testing::Bytes("abc"), {{"A.TXT", 0, 0, 3}});
    // Takes off the trailer and the last count bytes of the record. A count of 3 leaves one byte
    // of the stored size; 14 removes the three numbers (12), the kind (1) and one byte of the
    // name, so the length says 5 where 4 are left.
    auto truncatedBy = [&](std::size_t count) {
        // Cut inside the record, then put a trailer back so only the record is short.
        auto bytes = std::vector<std::uint8_t>(good.begin(), good.end() - 4 - count);
        ByteWriter trailer;
        trailer.u32le(3);
        bytes.insert(bytes.end(), trailer.bytes().begin(), trailer.bytes().end());
        return bytes;
    };
    auto withTrailer = [&](std::uint32_t offset) {
        auto bytes = good;
        for (int i = 0; i < 4; ++i) {
            // Lowest byte first, as the trailer is stored. The size 37 becomes 25 00 00 00 in hex,
            // a directory that would begin where the file ends; 0xFFFFFFF0 is -16 when taken as
            // signed.
            bytes[bytes.size() - 4 + i] = static_cast<std::uint8_t>(offset >> (8 * i));
        }
        return bytes;
    };
    auto withNameLength = [&](std::uint16_t length) {
        auto bytes = good;
        // Index 13, the low byte of the name length. The sum holds only while the data is three
        // bytes long and the splash and icon strings are empty.
        const std::size_t nameLength =
            3 + 4 + 2 + 2 + 2; // data, reserved, kind+single, two strings
        bytes[nameLength] = static_cast<std::uint8_t>(length);
        bytes[nameLength + 1] = static_cast<std::uint8_t>(length >> 8);
        return bytes;
    };
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"empty file", {}},
        {"shorter than a trailer", {1, 2, 3}},
        {"trailer only, pointing at itself", {0, 0, 0, 0}},
        {"trailer offset past the end", withTrailer(static_cast<std::uint32_t>(good.size()))},
        {"trailer offset far past the end", withTrailer(0x7FFFFFF0)},
        {"negative trailer offset", withTrailer(0xFFFFFFF0)},
        {"record cut short before the trailer", truncatedBy(3)},
        {"record cut inside its name", truncatedBy(14)},
        {"name length past the end", withNameLength(0xFFFF)},
    };
    // A failed open must also leave the archive closed and without entries, so that records
    // gathered before the damage was met do not show.
    for (const auto& c : cases) {
        Archive archive;
        EXPECT_EQ(OpenArchiveFromMemory(archive, c.bytes), kArchiveReadFailed) << c.what;
        EXPECT_FALSE(archive.isOpen()) << c.what;
        EXPECT_TRUE(archive.entries().empty()) << c.what;
    }
}

TEST(ArchiveRobustness, PublicationCutAtAnyLengthNeverMisbehaves) {
    ArchiveWriter writer(testing::Bytes("RUNTIME-IMAGE"));
    for (const char* name : {"RUNTIME.PUB", "C:\\ART\\A.BMP", "B.TXT"}) {
        EntryToWrite entry;
        entry.name = name;
        // A picture record also carries width and height, so some of the cuts fall inside the
        // longer form of a record.
        entry.kind = name[0] == 'C' ? entry_kind::kPicture : 0;
        entry.content = testing::Bytes(std::string(300, name[0]) + name);
        writer.add(entry);
    }
    DirectoryHeader header;
    header.splash = "C:\\ART\\A.BMP";
    const auto whole = writer.finish(header);
    // Starts at the empty file and stops one byte short of the whole, so even the longest prefix
    // lacks a byte of the trailer.
    for (std::size_t length = 0; length < whole.size(); ++length) {
        Archive archive;
        const int code = OpenArchiveFromMemory(archive, std::span(whole).first(length));
        // A prefix may open after all, when its last four bytes happen to give an offset from
        // which a directory can be read. Both codes are therefore accepted, and whatever entries
        // come out must still read to a definite result.
        ASSERT_TRUE(code == kArchiveOk || code == kArchiveReadFailed) << length;
        for (const Entry& entry : archive.entries()) {
            const int stream = OpenEntryStream(archive, entry).code;
            EXPECT_TRUE(stream == kStreamOk || stream == kStreamFailed) << length;
        }
    }
}

TEST(ArchiveRobustness, UnreadableFilesGiveReadFailure) {
    testing::TempFolder folder;
    Archive archive;
    EXPECT_EQ(OpenArchive(archive, folder / "missing.exe"), kArchiveReadFailed);
    EXPECT_EQ(OpenArchive(archive, folder.path()), kArchiveReadFailed);
    // The last four bytes, "here", are taken as the trailer: 0x65726568, about 1.7 billion, in a
    // file of 24 bytes.
    testing::WriteFile(folder / "plain.exe", "no archive appended here");
    EXPECT_EQ(OpenArchive(archive, folder / "plain.exe"), kArchiveReadFailed);
}

TEST(ArchiveRobustness, EmptyDirectoryOpensWithNoEntries) {
    Archive archive;
    // With no data the directory starts at 0, so a trailer of 0 is valid as long as a header lies
    // before it. The bare four-byte trailer in the damaged directory test fails for want of one.
    ASSERT_EQ(OpenArchiveFromMemory(archive, Build({}, {})), kArchiveOk);
    EXPECT_TRUE(archive.entries().empty());
    EXPECT_EQ(FindEntry(archive, "RUNTIME.PUB"), nullptr);
}

// The damaged entries: one record each over the same data, a 5000-byte text
// deflated and then 64 bytes of garbage.
struct DamagedEntries {
    struct Case {
        const char* what;
        Record record;
    };
    std::vector<std::uint8_t> data;
    std::vector<Case> cases;
};

DamagedEntries DamagedEntryTable() {
    const std::string text(5000, 'x');
    DamagedEntries table;
    table.data = RawDeflate(testing::Bytes(text));
    // Measured before the garbage is added, so it is both the length of the sound stream and the
    // offset at which the garbage begins.
    const auto size = static_cast<std::int32_t>(table.data.size());
    const auto full = static_cast<std::int32_t>(text.size());
    // A first byte of 0xFF selects the reserved deflate block type, so inflation fails at once
    // instead of yielding some bytes by chance.
    table.data.insert(table.data.end(), 64, 0xFF);
    const auto garbageAt = size;
    // The sound stream gives exactly 5000 bytes, so 5001 and 4999 are each wrong by one. The 48 MB
    // case is beyond what deflate can reach, at roughly 1000 to 1, from so few bytes. Offsets and
    // sizes of 1 << 20 lie far outside the small file.
    table.cases = {
        {"stored offset past the end", {"E.BIN", 0, 1 << 20, 4}},
        {"stored size past the end", {"E.BIN", 0, 0, 1 << 20}},
        {"negative offset", {"E.BIN", 0, -8, 4}},
        {"negative stored size", {"E.BIN", 0, 0, -4}},
        {"inflated size larger than the stream gives", {"E.BIN", full + 1, 0, size}},
        {"inflated size smaller than the stream gives", {"E.BIN", full - 1, 0, size}},
        {"inflated size of 2 GB over a small stream", {"E.BIN", 0x7FFFFFFF, 0, size}},
        {"inflated size no stream of that size reaches", {"E.BIN", 48 << 20, 0, size}},
        {"deflate stream cut short", {"E.BIN", full, 0, size / 2}},
        {"corrupt deflate stream", {"E.BIN", full, garbageAt, 64}},
        {"deflated entry past the end", {"E.BIN", full, size, 1 << 20}},
    };
    return table;
}

TEST(ArchiveRobustness, DamagedEntriesFailToReadAndExtract) {
    const DamagedEntries table = DamagedEntryTable();
    for (const auto& c : table.cases) {
        testing::TempFolder folder;
        testing::WriteFile(folder / "pub.exe", Build(table.data, {c.record}));
        Archive archive;
        // Opening succeeds although the record is bad: ranges and streams are judged when the
        // entry is read, so one damaged entry does not cost the others.
        ASSERT_EQ(OpenArchive(archive, folder / "pub.exe"), kArchiveOk) << c.what;
        EXPECT_EQ(OpenEntryStream(archive, "E.BIN").code, kStreamFailed) << c.what;
        EXPECT_EQ(LoadTextEntry(archive, "E.BIN").code, kStreamFailed) << c.what;

        auto extractFolder = folder / "out";
        // The folder must exist, or extraction would fail for that reason and the entry's damage
        // would go untested.
        std::filesystem::create_directory(extractFolder);
        archive.setExtractionFolder(extractFolder);
        ExtractResult extracted = ExtractEntry(archive, *FindEntry(archive, "E.BIN"));
        EXPECT_EQ(extracted.code, kExtractFailed) << c.what;
        EXPECT_EQ(extracted.error, 100) << c.what; // disk read error
        EXPECT_FALSE(FindEntry(archive, "E.BIN")->extracted) << c.what;
        auto copied = ExtractFileTo(archive, "E.BIN", extractFolder / "copy.bin");
        EXPECT_FALSE(copied.done) << c.what;
        // Checked after both attempts, so it covers a partly written E.BIN as well as a partly
        // written copy.bin.
        EXPECT_TRUE(testing::FolderListing(extractFolder).empty()) << c.what;
    }
}

// The whole-entry reader (libdeflate) and the streaming one (zlib) agree on
// every entry: the damaged ones above, and sound ones of every shape.
TEST(ArchiveRobustness, WholeAndStreamingReadsAgree) {
    const DamagedEntries table = DamagedEntryTable();
    struct Sample {
        std::vector<std::uint8_t> data;
        Record record;
        std::optional<std::vector<std::uint8_t>> content; // none: the read fails
    };
    std::vector<Sample> samples;
    for (const auto& c : table.cases) {
        samples.push_back({table.data, c.record, std::nullopt});
    }
    // Adds a sample that must read back as content. The sizes are taken before the vectors are
    // moved away, and an inflated size of 0 marks the uncompressed form.
    auto sound = [&](std::vector<std::uint8_t> content, bool compress, int level = 6) {
        std::vector<std::uint8_t> stored = compress ? RawDeflate(content, level) : content;
        const std::int32_t inflated = compress ? static_cast<std::int32_t>(content.size()) : 0;
        const auto size = static_cast<std::int32_t>(stored.size());
        samples.push_back({std::move(stored), {"E.BIN", inflated, 0, size}, std::move(content)});
    };
    std::vector<std::uint8_t> mixed(300000);
    for (std::size_t i = 0; i < mixed.size(); ++i) {
        // The shift binds tighter than the xor. For i = 6 this is 47514 >> 1 = 23757, xor 0, low
        // byte 205. The varying shift keeps the data from being one long run.
        mixed[i] = static_cast<std::uint8_t>((i * 7919) >> (i % 5) ^ (i / 1000));
    }
    sound(testing::Bytes("a stored text"), false);
    sound({}, false);
    sound(testing::Bytes(std::string(100000, 'q') + "end"), true);
    sound(mixed, true, 9);
    sound(mixed, true, 0); // stored deflate blocks
    for (const auto& [data, record, content] : samples) {
        const auto bytes = Build(data, {record});
        Archive archive;
        ASSERT_EQ(OpenArchiveFromMemory(archive, bytes), kArchiveOk);
        const Entry& entry = archive.entries()[0];
        const EntryStream whole = ReadEntryWhole(*archive.source(), entry);
        const EntryStream streamed = ReadEntryStreaming(*archive.source(), entry);
        const std::string what = std::to_string(record.inflatedSize) + "/" +
                                 std::to_string(record.offset) + "/" +
                                 std::to_string(record.storedSize);
        // Checked against the expected outcome first, since two readers that are wrong in the same
        // way would still agree.
        EXPECT_EQ(whole.code, content ? kStreamOk : kStreamFailed) << what;
        EXPECT_EQ(whole.code, streamed.code) << what;
        if (content) {
            EXPECT_TRUE(std::equal(whole.bytes.begin(), whole.bytes.end(), content->begin(),
                                   content->end()))
                << what;
        }
        // Runs for failed reads too, so the readers must also agree on the bytes they hand back
        // with a failure. The four-iterator form compares lengths as well.
        EXPECT_TRUE(std::equal(whole.bytes.begin(), whole.bytes.end(), streamed.bytes.begin(),
                               streamed.bytes.end()))
            << what;
    }
}

TEST(ArchiveRobustness, HighlyCompressedEntriesReadBackWhole) {
    // Far more than the first buffer sized from the stored size; the larger
    // one also takes the huge-page allocation.
    for (std::size_t size : {std::size_t{3} << 20, std::size_t{12} << 20}) {
        std::vector<std::uint8_t> content(size);
        for (std::size_t i = 0; i < size; i += 4096) {
            // Marks the start of each 4096-byte page with its page number modulo 256, so page 300
            // gets 44. A page lost or misplaced while the buffer grows would then show.
            content[i] = static_cast<std::uint8_t>(i >> 12);
        }
        ArchiveWriter writer;
        EntryToWrite entry;
        entry.name = "BIG.BIN";
        entry.content = content;
        ASSERT_TRUE(writer.add(entry));
        Archive archive;
        ASSERT_EQ(OpenArchiveFromMemory(archive, writer.finish({})), kArchiveOk);
        // Makes sure the entry really is strongly compressed: 3 MB must be stored in under 49152
        // bytes. Otherwise the first buffer might suffice and growing it would not be tested.
        EXPECT_LT(archive.entries()[0].storedSize, static_cast<std::int32_t>(size / 64));
        EntryStream stream = OpenEntryStream(archive, "BIG.BIN");
        ASSERT_EQ(stream.code, kStreamOk) << size;
        EXPECT_TRUE(
            std::equal(stream.bytes.begin(), stream.bytes.end(), content.begin(), content.end()))
            << size;
    }
}

TEST(ArchiveRobustness, FailedRawReadLeavesArchiveUsable) {
    // Both records are well formed, so the archive opens; only the offset of BAD points outside
    // it.
    const auto bytes = Build(testing::Bytes("abcd"), {{"BAD", 0, 1 << 20, 4}, {"GOOD", 0, 0, 4}});
    Archive archive;
    ASSERT_EQ(OpenArchiveFromMemory(archive, bytes), kArchiveOk);
    std::vector<std::uint8_t> buffer(4);
    EXPECT_EQ(ReadEntryPart(archive, "BAD", 0, buffer), kRawReadFailed);
    // The failed read must not leave an error or a position behind in the shared source that
    // spoils this one.
    EXPECT_EQ(ReadEntryPart(archive, "GOOD", 0, buffer), 4);
    EXPECT_EQ(std::string(buffer.begin(), buffer.end()), "abcd");
}

} // namespace
} // namespace quarvel::container
