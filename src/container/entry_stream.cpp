// Entry content in memory (pictures and texts never touch the disk), and the
// raw reads of stored entries.

#include "container/archive.h"
#include "container/entry_content.h"
#include "container/entry_reader.h"

#include <algorithm>
#include <new>

namespace quarvel::container {

namespace {
// The first buffer is sized from the record but not trusted beyond what a
// deflate stream of that stored size could plausibly give; later growth
// follows the bytes actually produced.
std::size_t initialCapacity(const Entry& entry, std::uint64_t expected) {
    // Takes 16 times the stored size but at least 1 MiB, then caps that at the promised size: 10
    // KB stored with 50 MB promised starts at 1 MiB. A negative stored size counts as 0.
    const std::uint64_t plausible = std::max<std::uint64_t>(
        1 << 20, 16 * static_cast<std::uint64_t>(std::max(0, entry.storedSize)));
    return static_cast<std::size_t>(std::min(expected, plausible));
}
} // namespace

EntryStream ReadEntryStreaming(const ByteSource& source, const Entry& entry) {
    EntryStream result;
    try {
        EntryReader reader(source, entry);
        const std::uint64_t expected = reader.expectedSize();
        // The extra byte leaves free space once all the promised content is in, so the last read()
        // still gets a span that is not empty. It also keeps the size above 0, which doubling
        // could not grow.
        EntryBytes bytes(initialCapacity(entry, expected) + 1);
        std::size_t used = 0;
        for (;;) {
            // read() returns 0 for an empty span, which would look like the end of the content, so
            // a full buffer must grow first.
            if (used == bytes.size()) {
                bytes.resize(std::min<std::uint64_t>(bytes.size() * 2, expected + 1));
            }
            auto got = reader.read(std::span(bytes).subspan(used));
            if (got < 0) {
                result.code = kStreamFailed;
                return result;
            }
            if (got == 0) {
                break;
            }
            used += static_cast<std::size_t>(got);
        }
        // Cuts off the unused tail, so the size of the result is the size of the content.
        bytes.resize(used);
        result.bytes = std::move(bytes);
        result.code = kStreamOk;
    } catch (const std::bad_alloc&) {
        result = {};
        result.code = kStreamFailed;
    }
    return result;
}

EntryStream OpenEntryStream(const Archive& archive, const Entry& entry) {
    const ByteSource* source = archive.source();
    if (source == nullptr) {
        EntryStream result;
        result.code = kStreamFailed;
        return result;
    }
    return ReadsWhole(entry) ? ReadEntryWhole(*source, entry) : ReadEntryStreaming(*source, entry);
}

EntryStream OpenEntryStream(const Archive& archive, std::string_view name) {
    const Entry* entry = FindEntry(archive, name);
    if (entry == nullptr) {
        return {};
    }
    return OpenEntryStream(archive, *entry);
}

// Reads the stored bytes as they lie in the archive, without inflating, so `position` counts
// stored bytes even in a compressed entry. A position past the stored end gives 0 before the
// source is looked at.
std::int64_t ReadEntryPart(const Archive& archive, std::string_view name, std::int64_t position,
                           std::span<std::uint8_t> buffer) {
    const Entry* entry = FindEntry(archive, name);
    if (entry == nullptr) {
        return kRawNoEntry;
    }
    if (position > entry->storedSize) {
        return 0;
    }
    const ByteSource* source = archive.source();
    if (source == nullptr || position < 0 || entry->offset < 0) {
        return kRawReadFailed;
    }
    // Clips the read to the entry: with 100 stored bytes, position 90 and a buffer of 64, the
    // count is 10.
    auto count = std::min<std::uint64_t>(buffer.size(),
                                         static_cast<std::uint64_t>(entry->storedSize - position));
    auto at = static_cast<std::uint64_t>(entry->offset) + static_cast<std::uint64_t>(position);
    if (source->readAt(at, buffer.first(count)) != static_cast<std::int64_t>(count)) {
        return kRawReadFailed;
    }
    return static_cast<std::int64_t>(count);
}

TextEntry LoadTextEntry(const Archive& archive, std::string_view name) {
    TextEntry result;
    EntryStream stream = OpenEntryStream(archive, name);
    result.code = stream.code;
    if (stream.code != kStreamOk) {
        return result;
    }
    // A memo takes CR LF, LF or CR as the end of a line; a final line break
    // does not start another line.
    std::string line;
    const auto& bytes = stream.bytes;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = static_cast<char>(bytes[i]);
        if (c == '\r' || c == '\n') {
            result.lines.push_back(std::move(line));
            // A moved-from string has unspecified content, so it must be cleared before the next
            // line is collected.
            line.clear();
            // Skips the LF of a CR LF pair, which would otherwise add an empty line. CR LF between
            // "a" and "b" gives two lines, while two LFs give three, the middle one empty.
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
                ++i;
            }
        } else {
            line.push_back(c);
        }
    }
    // Adds a last line that has no line break after it; an empty entry gives no lines at all.
    if (!line.empty()) {
        result.lines.push_back(std::move(line));
    }
    return result;
}

} // namespace quarvel::container
