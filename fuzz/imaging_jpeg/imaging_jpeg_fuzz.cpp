// Fuzzes the jpeg decoder: headers, every image's description and pixels.

#include "../imaging_common/decode_all.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    quarvel::imaging::fuzzing::DecodeAll(quarvel::imaging::ImageFormat::Jpeg, data, size);
    return 0;
}
