#pragma once
// Which format a picture is: by file extension (disk files) or by content
// (archive streams). The content rules are tried in a fixed order and the
// first that matches decides, so a PNG stored under a ".gif" name is a PNG.

#include "imaging/image_format.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace quarvel::imaging {

// ".tif"/".tiff", ".gif", ".jpg"/".jpeg"/".jpe", ".pcx", ".bmp", ".ico",
// ".png", ".wmf"/".emf"; compared in lower case; anything else is 0.
ImageFormat FormatFromExtension(std::string_view fileName);

// Recognises the bytes of `stream` from `position` on (the stream position
// is not changed: the caller's span is only read).
ImageFormat FormatFromContent(std::span<const std::uint8_t> stream, std::size_t position = 0);

} // namespace quarvel::imaging
