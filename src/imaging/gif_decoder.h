#pragma once
// GIF87a and GIF89a. Opening walks the whole block structure once and
// records every frame, so any frame can be decoded by index and an animator
// can walk them all with their delays, positions and disposal methods.

#include "imaging/image_decoder.h"

#include <QRgb>
#include <cstdint>
#include <span>
#include <vector>

namespace quarvel::imaging {

struct GifFrameInfo {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool interlaced = false;
    std::vector<QRgb> colours; // the local table, else the global one
    bool hasTransparency = false;
    int transparentIndex = 0;
    int delayMs = 0;
    int disposal = 0;
    int minimumCodeSize = 0;
    // The LZW data as stored: sub-blocks (a size byte, then that many bytes)
    // up to the zero terminator, or to the end of a file cut short.
    std::span<const std::uint8_t> data;
};

class GifDecoder final : public ImageDecoder {
public:
    // Null when the header or the first frame's descriptor is unreadable.
    static std::unique_ptr<GifDecoder> Open(std::span<const std::uint8_t> data,
                                            const DecodeLimits& limits);

    ImageFormat format() const override { return ImageFormat::Gif; }
    QSize size() const override { return {screenWidth_, screenHeight_}; }
    int frameCount() const override { return static_cast<int>(frames_.size()); }
    int loopCount() const override { return loopCount_; }
    bool describe(int index, TIOParamsVals& params) const override;
    // The frame's own rectangle: Mono when its table is exactly black and
    // white, else RGB888.
    std::optional<DecodedFrame> frame(int index) override;

    const GifFrameInfo& frameInfo(int index) const { return frames_.at(index); }
    // The frame's colour indices, one byte per pixel, rows in display order.
    std::optional<std::vector<std::uint8_t>> frameIndices(int index) const;
    QRgb backgroundColour() const { return background_; }

private:
    GifDecoder(const DecodeLimits& limits) : limits_(limits) {}

    DecodeLimits limits_;
    int screenWidth_ = 0;
    int screenHeight_ = 0;
    QRgb background_ = 0;
    int loopCount_ = -1;
    std::vector<GifFrameInfo> frames_;
};

// Decodes GIF LZW data stored as sub-blocks into `out` (exactly out.size()
// indices; missing data leaves zeros).
void DecodeGifLzw(std::span<const std::uint8_t> subBlocks, int minimumCodeSize,
                  std::span<std::uint8_t> out);

} // namespace quarvel::imaging
