/*
 * Builds an archive front to back in one growing buffer: the prefix, the entries' bytes, the
 * directory, then the directory's offset. `add` appends an entry's bytes at once and keeps a
 * record of where they went. `finish` writes those records behind the header, so the entries must
 * be added before it is called.
 */
#include "container/archive_writer.h"

#include <limits>
#include <zlib.h>

namespace quarvel::container {

namespace {

// Offsets are stored as int32, so 2147483647 is the last position a record can name.
constexpr std::uint64_t kMaxOffset = std::numeric_limits<std::int32_t>::max();

// The length goes first as two little-endian bytes, with no terminator after the text: "ABC"
// becomes 03 00 41 42 43. It must fit 16 bits, which `add` ensures for entry names through
// StorableName.
void writeString(platform::ByteWriter& out, std::string_view text) {
    out.u16le(static_cast<std::uint16_t>(text.size()));
    out.append(text);
}

} // namespace

bool StorableName(std::string_view text) {
    return text.size() <= 0xFFFF && text.find('\0') == std::string_view::npos;
}

std::vector<std::uint8_t> RawDeflate(std::span<const std::uint8_t> bytes, int level) {
    z_stream zs{};
    // Negative window bits select raw deflate with a 32 KB window, so no header or checksum
    // surrounds the data.
    if (deflateInit2(&zs, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        return {};
    }
    // deflateBound gives the worst-case output size, which lets a single Z_FINISH call complete;
    // the buffer is then cut to the bytes produced.
    std::vector<std::uint8_t> out(deflateBound(&zs, bytes.size()));
    zs.next_in = const_cast<Bytef*>(bytes.data());
    zs.avail_in = static_cast<uInt>(bytes.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    int status = deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    if (status != Z_STREAM_END) {
        return {};
    }
    return out;
}

ArchiveWriter::ArchiveWriter(std::span<const std::uint8_t> prefix) {
    data_.append(prefix);
}

bool ArchiveWriter::add(const EntryToWrite& entry) {
    if (!StorableName(entry.name) || entry.content.size() > kMaxOffset) {
        return false;
    }
    Entry record;
    record.name = entry.name;
    record.kind = entry.kind;
    record.width = entry.width;
    record.height = entry.height;
    // Taken before the bytes are appended: after a 1000-byte prefix the first entry gets offset
    // 1000.
    record.offset = static_cast<std::int32_t>(data_.size());
    std::vector<std::uint8_t> deflated;
    // Empty content cannot count as compressed, because an inflated size of 0 is how a record says
    // "stored".
    const bool compress = entry.compress && !entry.content.empty();
    if (compress) {
        deflated = RawDeflate(entry.content);
    }
    std::span<const std::uint8_t> stored = compress ? deflated : entry.content;
    // Tested before the buffer or the record list changes, so a refused entry leaves the writer as
    // it was.
    if (data_.size() + stored.size() > kMaxOffset) {
        return false;
    }
    record.inflatedSize = compress ? static_cast<std::int32_t>(entry.content.size()) : 0;
    record.storedSize = static_cast<std::int32_t>(stored.size());
    data_.append(stored);
    records_.push_back(std::move(record));
    return true;
}

std::vector<std::uint8_t> ArchiveWriter::finish(const DirectoryHeader& header, bool package) {
    const auto directoryOffset = static_cast<std::uint32_t>(data_.size());
    data_.u32le(0); // reserved
    if (!package) {
        const int kind = static_cast<int>(header.kind);
        data_.u8(static_cast<std::uint8_t>(kind));
        data_.u8(header.singleInstance ? 1 : 0);
        // Nothing in the file marks a field as left out; a reader has to branch on the same kind
        // and flag bytes to stay aligned.
        if (kind == 0) {
            data_.u8(header.displayMode.present ? 1 : 0);
            if (header.displayMode.present) {
                data_.i32le(header.displayMode.width);
                data_.i32le(header.displayMode.height);
                data_.u8(static_cast<std::uint8_t>(header.displayMode.bitsPerPixel));
            }
        }
        writeString(data_, header.splash);
        writeString(data_, header.icon);
        if (kind == 1) {
            writeString(data_, header.preview);
        }
    }
    for (const Entry& record : records_) {
        writeString(data_, record.name);
        data_.u8(static_cast<std::uint8_t>(record.kind));
        data_.i32le(record.inflatedSize);
        data_.i32le(record.offset);
        data_.i32le(record.storedSize);
        if (record.kind == entry_kind::kPicture) {
            data_.i32le(record.width);
            data_.i32le(record.height);
        }
    }
    // Closes the file, so a reader starts from the last four bytes to find the directory.
    data_.u32le(directoryOffset);
    records_.clear();
    return data_.take();
}

} // namespace quarvel::container
