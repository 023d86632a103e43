#pragma once
// Cartoon files: a strip of frames standing side by side, all of one width.
//
//   offset 0   2 bytes  "SN"
//   offset 2   4 bytes  offset of the strip picture within the file
//   offset 6   4 bytes  not used
//   offset 10  2 bytes  number of frames
//   (offset)   rest     the strip picture, in any format recognised by content
//
// All numbers little-endian.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace quarvel::media {

inline constexpr std::size_t kCartoonHeaderSize = 12;
// The player's error when the file cannot be loaded.
inline constexpr int kCartoonLoadError = 106;

struct CartoonHeader {
    std::uint32_t pictureOffset = 0;
    int frames = 0;
};

// Null unless the bytes start with "SN" and name at least one frame.
std::optional<CartoonHeader> ReadCartoonHeader(std::span<const std::uint8_t> bytes);

// The strip picture's bytes in the whole file: empty when its offset is at
// or past the file's end.
std::span<const std::uint8_t> CartoonPictureBytes(std::span<const std::uint8_t> file,
                                                  const CartoonHeader& header);

} // namespace quarvel::media
