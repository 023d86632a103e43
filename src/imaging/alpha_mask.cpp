/*
 * Packs an alpha channel into run words row by row, trimming and closing each row before the next,
 * and gives up once the result reaches the size limit.
 */
#include "imaging/alpha_mask.h"

namespace quarvel::imaging {

std::optional<std::vector<std::uint16_t>>
BuildAlphaMask(std::span<const std::uint8_t> alpha, int width, int height, std::size_t stride) {
    // The last row may lack its stride padding, so only `width` bytes are required of it.
    if (width <= 0 || height <= 0 || stride < static_cast<std::size_t>(width) ||
        alpha.size() <
            stride * static_cast<std::size_t>(height - 1) + static_cast<std::size_t>(width)) {
        return std::nullopt;
    }
    constexpr std::size_t kLimitWords = kAlphaMaskLimitBytes / 2;
    std::vector<std::uint16_t> mask;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = alpha.data() + stride * static_cast<std::size_t>(y);
        const std::size_t rowStart = mask.size();
        int x = 0;
        while (x < width) {
            const int level = row[x] >> 3;
            int run = 1;
            // The cap of 255 keeps the length inside the low byte; 300 equal pixels become runs of
            // 255 and 45.
            while (x + run < width && run < 255 && (row[x + run] >> 3) == level) {
                ++run;
            }
            mask.push_back(static_cast<std::uint16_t>(level << 8 | run));
            x += run;
            if (mask.size() >= kLimitWords) {
                return std::nullopt; // also stops the work on huge pictures early
            }
        }
        while (mask.size() > rowStart && (mask.back() >> 8) == 0) {
            mask.pop_back();
        }
        // Without this word the row's terminator would directly follow the previous one and read
        // as the end of the mask.
        if (mask.size() == rowStart) {
            mask.push_back(1);
        }
        mask.push_back(0);
    }
    mask.push_back(0);
    if (mask.size() * 2 >= kAlphaMaskLimitBytes) {
        return std::nullopt;
    }
    return mask;
}

} // namespace quarvel::imaging
