// The constant-opacity blend of a 1024 × 768 picture: megapixels per
// second, against a plain per-pixel blend and a memcpy of the same bytes,
// all in the same run.

#include "bench_clock.h"
#include "imaging/dib_blend.h"
#include "imaging/kel_dib.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

using quarvel::bench::BestSeconds;
using quarvel::imaging::TKelDIB;

// One pixel at a time, channel by channel, with a real division.
void PlainBlend(TKelDIB& background, const TKelDIB& picture, int level) {
    for (int y = 0; y < background.Height(); ++y) {
        // Pixels are 16 bits wide: red in bits 11 to 15, green in bits 5 to 10, blue in bits 0 to
        // 4.
        auto* target = reinterpret_cast<std::uint16_t*>(background.Image().scanLine(y));
        const auto* source =
            reinterpret_cast<const std::uint16_t*>(picture.Image().constScanLine(y));
        for (int x = 0; x < background.Width(); ++x) {
            const int p = source[x];
            const int b = target[x];
            // The weights add up to 32, so level 0 keeps the background and 32 gives the picture.
            // With level 13, red 31 over red 0 gives 403 / 32 = 12, rounded down.
            const int r = (((p >> 11) & 31) * level + ((b >> 11) & 31) * (32 - level)) / 32;
            const int g = (((p >> 5) & 63) * level + ((b >> 5) & 63) * (32 - level)) / 32;
            const int bl = ((p & 31) * level + (b & 31) * (32 - level)) / 32;
            // A weighted mean cannot exceed the larger input, so each channel stays within its own
            // bits and they can be joined without masks.
            target[x] = static_cast<std::uint16_t>(r << 11 | g << 5 | bl);
        }
    }
}

} // namespace

int main() {
    const int width = 1024;
    const int height = 768;
    TKelDIB background(width, height, 16);
    TKelDIB picture(width, height, 16);
    for (int y = 0; y < height; ++y) {
        auto* b = reinterpret_cast<std::uint16_t*>(background.Image().scanLine(y));
        auto* p = reinterpret_cast<std::uint16_t*>(picture.Image().scanLine(y));
        for (int x = 0; x < width; ++x) {
            b[x] = static_cast<std::uint16_t>(x * 31 + y * 7);
            // The products are formed before the XOR, and the cast keeps the low 16 bits: y * 101
            // reaches 77467.
            p[x] = static_cast<std::uint16_t>(x * 13 ^ y * 101);
        }
    }
    const int runs = 50;
    const double megapixels = width * height / 1e6;
    // Each run blends into the background the previous one left, and the plain blend carries on
    // from there. The plain loop does the same arithmetic whatever the pixel values are.
    const double ours =
        BestSeconds(runs, [&] { quarvel::imaging::BlendConstant(background, picture, 13); });
    const double plain = BestSeconds(runs, [&] { PlainBlend(background, picture, 13); });
    std::vector<std::uint8_t> copy(static_cast<std::size_t>(background.Image().sizeInBytes()));
    const double memcpyTime = BestSeconds(runs, [&] {
        std::memcpy(copy.data(), picture.Image().constBits(), copy.size());
        // Tells the compiler that the copied bytes may be read here, so it cannot drop the memcpy.
        asm volatile("" : : "r"(copy.data()) : "memory");
    });
    std::printf("constant blend 1024x768: %.1f MP/s (%.3f ms)\n", megapixels / ours, ours * 1e3);
    std::printf("plain per-pixel blend:   %.1f MP/s (%.3f ms)  ours is %.2fx faster\n",
                megapixels / plain, plain * 1e3, plain / ours);
    std::printf("memcpy of the same bytes: %.3f ms  blend takes %.2fx the memcpy time\n",
                memcpyTime * 1e3, ours / memcpyTime);
    return 0;
}
