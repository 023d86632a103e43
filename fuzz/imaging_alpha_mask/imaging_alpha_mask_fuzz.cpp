// The alpha mask from arbitrary alpha values, and the blend walking
// arbitrary bytes taken as a mask.
//
// Input: byte 0 = width − 1, byte 1 = height − 1, then the alpha values
// (missing ones are 0); the same bytes, read as 16-bit words, are then
// walked as a mask.

#include "imaging/alpha_mask.h"
#include "imaging/dib_blend.h"
#include "imaging/kel_dib.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quarvel::imaging;
    if (size < 2) {
        return 0;
    }
    const int width = data[0] + 1;
    const int height = data[1] + 1;
    std::vector<std::uint8_t> alpha(static_cast<std::size_t>(width) * height, 0);
    for (std::size_t i = 2; i < size && i - 2 < alpha.size(); ++i) {
        alpha[i - 2] = data[i];
    }
    TKelDIB background(width, height, 16);
    TKelDIB picture(width, height, 16);
    picture.Image().fill(0xFFFF);
    if (const auto mask = BuildAlphaMask(alpha, width, height, static_cast<std::size_t>(width))) {
        BlendThroughMask(background, picture, *mask);
    }
    std::vector<std::uint16_t> raw((size - 2) / 2);
    for (std::size_t i = 0; i < raw.size(); ++i) {
        raw[i] = static_cast<std::uint16_t>(data[2 + 2 * i] | data[3 + 2 * i] << 8);
    }
    BlendThroughMask(background, picture, raw);
    return 0;
}
