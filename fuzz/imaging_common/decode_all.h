#pragma once
// Shared body of the picture decoder fuzz targets: open the decoder, read
// every header and decode the first few images under small limits (so that
// oversized pictures are refused, never allocated).

#include "imaging/decoder_registry.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

namespace quarvel::imaging::fuzzing {

inline constexpr DecodeLimits kFuzzLimits{4096, std::int64_t{1} << 21};

inline void DecodeAll(ImageFormat format, const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    auto decoder = OpenDecoder(format, bytes, kFuzzLimits);
    if (decoder == nullptr) {
        return;
    }
    (void)decoder->size();
    (void)decoder->loopCount();
    const int frames = std::min(decoder->frameCount(), 4);
    for (int index = 0; index < frames; ++index) {
        TIOParamsVals params;
        if (decoder->describe(index, params)) {
            (void)decoder->frame(index);
        }
    }
}

} // namespace quarvel::imaging::fuzzing
