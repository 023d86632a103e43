#pragma once
// Writes publication archives: entry data, the directory and the trailer,
// appended to whatever bytes come first (normally the player itself). Used
// by quarvel-pack and by tests that need an archive.

#include "container/archive.h"
#include "platform/byte_writer.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quarvel::container {

struct EntryToWrite {
    std::string name;
    int kind = 0;
    std::vector<std::uint8_t> content;
    bool compress = true;   // empty content is always stored
    std::int32_t width = 0; // kind 3 only
    std::int32_t height = 0;
};

class ArchiveWriter {
public:
    // `prefix` is written first (the runtime); offsets count from its start.
    explicit ArchiveWriter(std::span<const std::uint8_t> prefix = {});

    // Adds one entry's data; false (and nothing added) when the name cannot
    // be stored (longer than 65535 bytes, or with a zero byte) or the
    // archive would pass the 2 GB that its offsets can address.
    bool add(const EntryToWrite& entry);

    // The finished file. A package directory carries only the reserved field.
    std::vector<std::uint8_t> finish(const DirectoryHeader& header, bool package = false);

private:
    platform::ByteWriter data_;
    std::vector<Entry> records_;
};

// Whether a directory string can hold `text` (at most 65535 bytes, no zero byte).
bool StorableName(std::string_view text);

// Raw deflate (no zlib or gzip wrapper), as entries store it.
std::vector<std::uint8_t> RawDeflate(std::span<const std::uint8_t> bytes, int level = 6);

} // namespace quarvel::container
