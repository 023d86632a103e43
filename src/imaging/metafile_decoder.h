#pragma once
// Metafile pictures (format codes 9 and 10): placeable WMF and EMF, told
// apart by their content, kept as vector pictures and played when drawn.
// Their size is the frame at 96 pixels per inch; the parameters give 8 bits
// by 3 samples and that size minus one. A metafile that draws nothing is an
// unreadable picture.

#include "imaging/image_decoder.h"

#include <cstdint>
#include <memory>
#include <span>

namespace quarvel::imaging {

std::unique_ptr<ImageDecoder> OpenMetafileDecoder(std::span<const std::uint8_t> data,
                                                  const DecodeLimits& limits = {});

} // namespace quarvel::imaging
