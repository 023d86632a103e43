/*
 * Turns the bytes of an archive directory into a header and a list of entries. Fields are read
 * strictly in stored order through one ByteReader; its state is checked after the header and after
 * each entry, so the helpers themselves report no errors. The kind byte decides which header
 * fields follow, and a package has none of them. No entry count is read: records are taken until
 * the bytes run out.
 */
#include "container/directory_reader.h"

#include "platform/byte_reader.h"

#include <string>

namespace quarvel::container {

namespace {

using platform::ByteReader;

// A 16-bit length, then that many bytes. The text is taken in chunks of at
// most 255 bytes, and a zero byte ends the text of its chunk (names written
// by older tools were padded that way).
std::string readString(ByteReader& reader) {
    std::size_t length = reader.u16le();
    auto bytes = reader.bytes(length);
    std::string text;
    text.reserve(bytes.size());
    // With 300 bytes the chunks are 0..254 and 255..299. A zero at byte 10 drops the rest of the
    // first chunk, but copying resumes at byte 255.
    for (std::size_t chunk = 0; chunk < bytes.size(); chunk += 255) {
        auto end = std::min(bytes.size(), chunk + 255);
        for (std::size_t i = chunk; i < end && bytes[i] != 0; ++i) {
            text.push_back(static_cast<char>(bytes[i]));
        }
    }
    return text;
}

void ReadHeader(ByteReader& reader, DirectoryHeader& header) {
    header.kindByte = reader.u8();
    header.kind = static_cast<PublicationKind>(header.kindByte);
    header.singleInstance = reader.u8() == 1;
    // The display flag is consumed only for kind 0. For other kinds the && must stop before u8(),
    // or the fields after it would be read one byte off.
    if (header.kindByte == 0 && reader.u8() == 1) {
        header.displayMode.present = true;
        header.displayMode.width = reader.i32le();
        header.displayMode.height = reader.i32le();
        header.displayMode.bitsPerPixel = reader.u8();
    }
    header.splash = readString(reader);
    header.icon = readString(reader);
    if (header.kindByte == 1) {
        header.preview = readString(reader);
    }
}

Entry ReadEntry(ByteReader& reader) {
    Entry entry;
    entry.name = readString(reader);
    entry.kind = reader.u8();
    entry.inflatedSize = reader.i32le();
    entry.offset = reader.i32le();
    entry.storedSize = reader.i32le();
    // Only picture records carry these two fields, so a record's length depends on the kind just
    // read.
    if (entry.kind == entry_kind::kPicture) {
        entry.width = reader.i32le();
        entry.height = reader.i32le();
    }
    return entry;
}

} // namespace

int ParseDirectory(std::span<const std::uint8_t> bytes, bool package, Directory& out) {
    ByteReader reader(bytes);
    out = {};
    reader.i32le(); // reserved
    if (package) {
        out.header.kind = PublicationKind::Package;
        out.header.kindByte = static_cast<int>(PublicationKind::Package);
    } else {
        ReadHeader(reader, out.header);
    }
    if (!reader.ok()) {
        return kArchiveReadFailed;
    }
    while (!reader.atEnd()) {
        Entry entry = ReadEntry(reader);
        // The broken record is dropped, but the entries before it stay in `out`, so callers must
        // go by the return code.
        if (!reader.ok()) {
            return kArchiveReadFailed;
        }
        out.entries.push_back(std::move(entry));
    }
    return kArchiveOk;
}

} // namespace quarvel::container
