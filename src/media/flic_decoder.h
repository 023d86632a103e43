#pragma once
// FLIC animations: FLI (magic AF11) and FLC (magic AF12) files.
//
// Reads the 128-byte header and applies frame chunks (type F1FA) to an 8-bit
// frame buffer with a 256-entry colour table. Sub-chunks understood:
//   4  COLOR_256  colour packets, 0..255 per component
//   11 COLOR_64   colour packets, 0..63 per component (value × 4 + 3)
//   7  DELTA_FLC  word-oriented delta (line skips, last-byte words, packets)
//   12 DELTA_FLI  byte-oriented line delta
//   13 BLACK      every pixel colour 0
//   15 BYTE_RUN   run-length coded full frame
//   16 FLI_COPY   uncompressed full frame
// Postage stamps (18), prefix chunks (F100) and every other type are
// skipped. Frame chunks may not override the picture size.
//
// Everything is bounds-checked: a sub-chunk is read only within its own
// length and its frame chunk's; a packet that runs past its line is cut at
// the line's end; lines past the picture are dropped. Damaged data never
// writes outside the frame buffer, it only leaves some pixels unchanged.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace quarvel::media {

// Larger pictures are refused before anything is allocated.
inline constexpr int kMaxFlicSide = 4096;
inline constexpr std::size_t kFlicHeaderSize = 128;
inline constexpr std::uint16_t kFliMagic = 0xAF11;
inline constexpr std::uint16_t kFlcMagic = 0xAF12;
inline constexpr std::uint16_t kFrameChunkType = 0xF1FA;

struct FlicHeader {
    std::uint32_t fileSize = 0;
    std::uint16_t magic = 0;
    int frames = 0;
    int width = 0;
    int height = 0;
    int depth = 0;
    int flags = 0;
    // FLI: the speed in 1/70 s units × 15; FLC: the speed as stored.
    int frameDelayMs = 0;
    // FLI: right after the header; FLC: the offset at header byte 80 (right
    // after the header when that offset points into it).
    std::uint32_t firstFrameOffset = 0;
};

// Null for a short header, another magic, or a zero or too large size.
std::optional<FlicHeader> ReadFlicHeader(std::span<const std::uint8_t> header);

// The frame buffer: rows top-down, each `stride` (width rounded up to 4)
// bytes, and the colour table as 0xFFRRGGBB.
class FlicCanvas {
public:
    FlicCanvas(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    int stride() const { return stride_; }
    std::span<std::uint8_t> pixels() { return pixels_; }
    std::span<const std::uint8_t> pixels() const { return pixels_; }
    std::uint8_t* row(int y) { return pixels_.data() + static_cast<std::size_t>(y) * stride_; }
    const std::uint8_t* row(int y) const {
        return pixels_.data() + static_cast<std::size_t>(y) * stride_;
    }
    std::array<std::uint32_t, 256>& colours() { return colours_; }
    const std::array<std::uint32_t, 256>& colours() const { return colours_; }

    // Writes the picture as 0xFFRRGGBB pixels, `outStride` pixels per row.
    void toRgb32(std::uint32_t* out, int outStride) const;

private:
    int width_;
    int height_;
    int stride_;
    std::vector<std::uint8_t> pixels_;
    std::array<std::uint32_t, 256> colours_{};
};

struct FrameOutcome {
    bool pictureChanged = false; // a pixel chunk was applied: the frame is drawn
    bool coloursChanged = false;
    bool damaged = false; // some data was cut or skipped as unreadable
};

// Applies one frame chunk (its 16-byte header included) to the canvas. A
// chunk of another type changes nothing.
FrameOutcome ApplyFlicFrame(std::span<const std::uint8_t> frameChunk, FlicCanvas& canvas);

// The sub-chunk decoders on their data (after the 6-byte sub-chunk header);
// each returns false when its data was damaged.
bool DecodeColourChunk(std::span<const std::uint8_t> data, bool sixtyFourLevels,
                       FlicCanvas& canvas);
bool DecodeByteRun(std::span<const std::uint8_t> data, FlicCanvas& canvas);
bool DecodeDeltaFli(std::span<const std::uint8_t> data, FlicCanvas& canvas);
bool DecodeDeltaFlc(std::span<const std::uint8_t> data, FlicCanvas& canvas);
bool DecodeCopy(std::span<const std::uint8_t> data, FlicCanvas& canvas);
void DecodeBlack(FlicCanvas& canvas);

} // namespace quarvel::media
