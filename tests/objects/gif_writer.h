#pragma once
// Writes animated GIFs for tests and benchmarks: a global table of up to
// 128 colours, frames of colour indices with their position, delay,
// disposal and transparent index. The LZW data is stored the simple way
// (one code per pixel, a clear code before the table would grow), which
// every decoder reads.

#include <cstdint>
#include <vector>

namespace quarvel::testing {

struct GifFrameSpec {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int delayCs = 10;
    int disposal = 0;
    int transparentIndex = -1;               // -1: none
    std::vector<std::uint8_t> pixels;        // width x height indices, rows top first
    std::vector<std::uint32_t> localColours; // 0xRRGGBB; empty: the global table
};

inline void PutWord(std::vector<std::uint8_t>& out, int value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

inline void PutTable(std::vector<std::uint8_t>& out, const std::vector<std::uint32_t>& colours) {
    for (int i = 0; i < 128; ++i) {
        const std::uint32_t c = i < static_cast<int>(colours.size()) ? colours[i] : 0;
        out.push_back(static_cast<std::uint8_t>(c >> 16));
        out.push_back(static_cast<std::uint8_t>(c >> 8));
        out.push_back(static_cast<std::uint8_t>(c));
    }
}

// Indices (below 128) as LZW codes of 8 bits with code size 7.
inline void PutImageData(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& pixels) {
    constexpr int kCodeSize = 7;
    constexpr int kClear = 1 << kCodeSize;
    constexpr int kEnd = kClear + 1;
    std::vector<std::uint8_t> bytes;
    std::uint32_t bits = 0;
    int count = 0;
    const auto put = [&](int code) {
        bits |= static_cast<std::uint32_t>(code) << count;
        count += kCodeSize + 1;
        while (count >= 8) {
            bytes.push_back(static_cast<std::uint8_t>(bits & 0xFF));
            bits >>= 8;
            count -= 8;
        }
    };
    int sinceClear = 0;
    put(kClear);
    for (const std::uint8_t pixel : pixels) {
        if (sinceClear == kClear - 3) {
            put(kClear);
            sinceClear = 0;
        }
        put(pixel & 0x7F);
        ++sinceClear;
    }
    put(kEnd);
    if (count > 0) {
        bytes.push_back(static_cast<std::uint8_t>(bits & 0xFF));
    }
    out.push_back(kCodeSize);
    for (std::size_t at = 0; at < bytes.size(); at += 255) {
        const std::size_t n = std::min<std::size_t>(255, bytes.size() - at);
        out.push_back(static_cast<std::uint8_t>(n));
        out.insert(out.end(), bytes.begin() + at, bytes.begin() + at + n);
    }
    out.push_back(0);
}

inline std::vector<std::uint8_t> WriteGif(int width, int height,
                                          const std::vector<std::uint32_t>& colours,
                                          const std::vector<GifFrameSpec>& frames, int loops = 0) {
    std::vector<std::uint8_t> out = {'G', 'I', 'F', '8', '9', 'a'};
    PutWord(out, width);
    PutWord(out, height);
    out.push_back(0xF6); // global table of 128 entries
    out.push_back(0);
    out.push_back(0);
    PutTable(out, colours);
    // NETSCAPE2.0 loop extension.
    const char* netscape = "NETSCAPE2.0";
    out.insert(out.end(), {0x21, 0xFF, 11});
    out.insert(out.end(), netscape, netscape + 11);
    out.insert(out.end(), {3, 1});
    PutWord(out, loops);
    out.push_back(0);
    for (const GifFrameSpec& f : frames) {
        out.insert(out.end(), {0x21, 0xF9, 4});
        out.push_back(
            static_cast<std::uint8_t>((f.disposal & 7) << 2 | (f.transparentIndex >= 0 ? 1 : 0)));
        PutWord(out, f.delayCs);
        out.push_back(static_cast<std::uint8_t>(f.transparentIndex >= 0 ? f.transparentIndex : 0));
        out.push_back(0);
        out.push_back(0x2C);
        PutWord(out, f.x);
        PutWord(out, f.y);
        PutWord(out, f.width);
        PutWord(out, f.height);
        if (f.localColours.empty()) {
            out.push_back(0);
        } else {
            out.push_back(0x86);
            PutTable(out, f.localColours);
        }
        PutImageData(out, f.pixels);
    }
    out.push_back(0x3B);
    return out;
}

// A frame of one colour index.
inline GifFrameSpec SolidFrame(int x, int y, int width, int height, std::uint8_t index,
                               int delayCs = 10) {
    GifFrameSpec f;
    f.x = x;
    f.y = y;
    f.width = width;
    f.height = height;
    f.delayCs = delayCs;
    f.pixels.assign(static_cast<std::size_t>(width) * height, index);
    return f;
}

} // namespace quarvel::testing
