#pragma once
// The two places archive bytes come from: an open file, or a copy in memory.

#include "container/archive.h"

#include <filesystem>
#include <memory>
#include <span>
#include <system_error>
#include <vector>

namespace quarvel::container {

// Opens `path` for reading (others may still read and write it); none on failure.
std::unique_ptr<ByteSource> OpenFileSource(const std::filesystem::path& path,
                                           std::error_code& error);
std::unique_ptr<ByteSource> MemorySource(std::span<const std::uint8_t> bytes);

// Reads exactly out.size() bytes at `offset`; false on a short or failed read.
bool ReadExactly(const ByteSource& source, std::uint64_t offset, std::span<std::uint8_t> out);

} // namespace quarvel::container
