#pragma once
// Parses the archive directory: the header fields, then entry records until
// the trailer.

#include "container/archive.h"

#include <cstdint>
#include <span>
#include <vector>

namespace quarvel::container {

struct Directory {
    DirectoryHeader header;
    std::vector<Entry> entries; // directory order
};

// `bytes` runs from the directory offset up to (not including) the trailer.
// Returns 0, or 100 when a field runs past the end or a value is impossible.
int ParseDirectory(std::span<const std::uint8_t> bytes, bool package, Directory& out);

} // namespace quarvel::container
