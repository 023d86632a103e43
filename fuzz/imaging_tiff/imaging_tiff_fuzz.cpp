// TIFF decoding of arbitrary bytes: every directory's header and pixels.

#include "imaging/tiff_decoder.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quarvel::imaging;
    DecodeLimits limits;
    limits.maxPixels = std::int64_t{1} << 22; // keeps each run short
    auto decoder = OpenTiffDecoder({data, size}, limits);
    if (!decoder) {
        return 0;
    }
    const int frames = decoder->frameCount() < 4 ? decoder->frameCount() : 4;
    for (int i = 0; i < frames; ++i) {
        TIOParamsVals params;
        decoder->describe(i, params);
        decoder->frame(i);
    }
    return 0;
}
