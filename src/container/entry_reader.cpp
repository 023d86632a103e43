/*
 * Delivers an entry's content in pieces, copied from the stored bytes or inflated from a raw
 * deflate stream. The constructor checks the entry's range against the source and sets up zlib;
 * each read() then moves on the shared state, which holds the position in the source, the stored
 * bytes left and the output count. A failure is permanent: later calls of read() return -1 too.
 * The source is held by reference and must outlive the reader.
 */
#include "container/entry_reader.h"

#include <algorithm>
#include <vector>
#include <zlib.h>

namespace quarvel::container {

namespace {
constexpr std::size_t kInputChunk = 256 * 1024;
} // namespace

struct EntryReader::State {
    const ByteSource& source;
    std::uint64_t offset = 0;     // next stored byte to read
    std::uint64_t storedLeft = 0; // stored bytes not read yet
    bool compressed = false;
    std::uint64_t expected = 0; // content size the record promises
    std::uint64_t produced = 0;
    bool failed = false;
    bool finished = false;

    z_stream zs{};
    bool zsOpen = false;
    std::vector<std::uint8_t> input;

    explicit State(const ByteSource& s) : source(s) {}
    ~State() {
        if (zsOpen) {
            inflateEnd(&zs);
        }
    }

    std::int64_t fail() {
        failed = true;
        return -1;
    }

    std::int64_t readStored(std::span<std::uint8_t> out) {
        auto count = std::min<std::uint64_t>(out.size(), storedLeft);
        // read() has already turned away an empty buffer, so a count of 0 means that no stored
        // bytes are left.
        if (count == 0) {
            finished = true;
            return 0;
        }
        if (source.readAt(offset, out.first(count)) != static_cast<std::int64_t>(count)) {
            return fail();
        }
        offset += count;
        storedLeft -= count;
        produced += count;
        return static_cast<std::int64_t>(count);
    }

    // To be called only when zlib has used up its input, since it overwrites the buffer that
    // next_in points into. False stands for both no bytes left and a failed read; readDeflated
    // fails on either.
    bool refill() {
        auto count = std::min<std::uint64_t>(kInputChunk, storedLeft);
        if (count == 0) {
            return false;
        }
        input.resize(count);
        if (source.readAt(offset, input) != static_cast<std::int64_t>(count)) {
            return false;
        }
        offset += count;
        storedLeft -= count;
        zs.next_in = input.data();
        zs.avail_in = static_cast<uInt>(count);
        return true;
    }

    std::int64_t readDeflated(std::span<std::uint8_t> out) {
        if (finished) {
            return 0;
        }
        // Never inflate past the promised size: a record that understates its
        // size would otherwise grow the caller's buffer without bound.
        auto room = std::min<std::uint64_t>(out.size(), expected - produced + 1);
        zs.next_out = out.data();
        // zlib counts output in a uInt, so one call is capped at 1 GiB; a larger buffer is filled
        // over several calls.
        zs.avail_out = static_cast<uInt>(std::min<std::uint64_t>(room, 1u << 30));
        const uInt startOut = zs.avail_out;
        while (zs.avail_out > 0) {
            if (zs.avail_in == 0 && !refill()) {
                return fail(); // the stored bytes ended before the final block
            }
            int status = inflate(&zs, Z_NO_FLUSH);
            if (status == Z_STREAM_END) {
                // Stored bytes after the final block are ignored, and the next read() returns 0.
                finished = true;
                break;
            }
            if (status != Z_OK) {
                return fail();
            }
        }
        const std::uint64_t count = startOut - zs.avail_out;
        produced += count;
        // The spare byte of room exposes a stream that is too long. With 100 bytes promised, room
        // starts at no more than 101, and a 101st byte makes `produced` exceed `expected`. A
        // stream that ends after 60 bytes fails the second test.
        if (produced > expected || (finished && produced != expected)) {
            return fail();
        }
        return static_cast<std::int64_t>(count);
    }
};

EntryReader::EntryReader(const ByteSource& source, const Entry& entry)
    : state_(std::make_unique<State>(source)) {
    State& s = *state_;
    s.compressed = entry.compressed();
    const std::uint64_t size = source.size();
    // Negative fields are turned away first, because the casts would make them huge. In a source
    // of 100 bytes, offset 90 with stored size 10 passes and 11 fails.
    if (entry.offset < 0 || entry.storedSize < 0 ||
        static_cast<std::uint64_t>(entry.offset) > size ||
        static_cast<std::uint64_t>(entry.storedSize) >
            size - static_cast<std::uint64_t>(entry.offset)) {
        s.failed = true;
        return;
    }
    s.offset = static_cast<std::uint64_t>(entry.offset);
    s.storedLeft = static_cast<std::uint64_t>(entry.storedSize);
    s.expected = s.compressed ? static_cast<std::uint64_t>(entry.inflatedSize) : s.storedLeft;
    if (s.compressed) {
        // Negative window bits tell zlib to expect raw deflate data with no header or checksum,
        // and a window of up to 32 KB.
        if (inflateInit2(&s.zs, -15) != Z_OK) {
            s.failed = true;
            return;
        }
        // Set after a successful set-up, so the destructor calls inflateEnd only on a stream that
        // was opened.
        s.zsOpen = true;
    }
}

EntryReader::~EntryReader() = default;

std::int64_t EntryReader::read(std::span<std::uint8_t> out) {
    State& s = *state_;
    if (s.failed) {
        return -1;
    }
    if (out.empty()) {
        return 0;
    }
    return s.compressed ? s.readDeflated(out) : s.readStored(out);
}

bool EntryReader::failed() const {
    return state_->failed;
}
std::uint64_t EntryReader::expectedSize() const {
    return state_->expected;
}

} // namespace quarvel::container
