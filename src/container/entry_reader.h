#pragma once
// Reads one entry's content piece by piece: stored bytes are copied, a raw
// deflate stream is inflated. Memory stays at two fixed buffers whatever the
// entry's size, so extraction of large entries streams to disk.

#include "container/archive.h"

#include <cstdint>
#include <memory>
#include <span>

namespace quarvel::container {

class EntryReader {
public:
    EntryReader(const ByteSource& source, const Entry& entry);
    ~EntryReader();
    EntryReader(const EntryReader&) = delete;
    EntryReader& operator=(const EntryReader&) = delete;

    // Fills up to out.size() bytes; returns the count (0 at the end) or -1 when
    // the entry cannot be read: its bytes lie outside the file, the deflate
    // stream is corrupt or ends early, or it inflates to more or fewer bytes
    // than the record says.
    std::int64_t read(std::span<std::uint8_t> out);
    bool failed() const;

    // The content size the record promises (inflated or stored size).
    std::uint64_t expectedSize() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace quarvel::container
