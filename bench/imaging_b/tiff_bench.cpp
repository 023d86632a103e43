// Our TIFF decoding against libtiff on the same bytes, in the same run.
// Pictures: a 2048 × 1536 RGB scan-like picture in LZW (with and without
// prediction) and PackBits, and a 2480 × 3508 bilevel page in Group 4 and
// Group 3. libtiff is timed twice: decompressing the strips only, and
// decoding to pixels (TIFFReadRGBAImage), which is what our decoder does.

#include "bench_clock.h"
#include "imaging/tiff_decoder.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <tiffio.h>
#include <unistd.h>
#include <vector>

namespace {

using quarvel::bench::BestSeconds;

// Synthesises a colour picture and a bilevel page, has libtiff encode them in five ways, and times
// three readers on each resulting byte vector. Ours, LibtiffStrips and LibtiffPixels each open and
// decode from scratch and return a size, which main adds to a volatile sink so that the calls stay
// in use. Both libtiff readers go through OpenMemory, whose callbacks serve the bytes from a
// Memory cursor. The hash depends on nothing but the coordinates, so the pictures are the same on
// each run.
std::uint32_t Hash(std::uint32_t x, std::uint32_t y) {
    std::uint32_t h = x * 0x9E3779B1u ^ y * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0xC2B2AE3Du;
    return h ^ (h >> 13);
}

// Encodes through a temporary file and returns its contents. The file is removed before returning,
// so one path can serve the cases in turn. The pixels must be packed rows without padding beyond
// the last byte.
std::vector<std::uint8_t> WriteFile(const std::string& path, int width, int height, int samples,
                                    int bits, int compression, int predictor,
                                    const std::vector<std::uint8_t>& pixels) {
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, bits);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, samples);
    // In a MINISWHITE picture a 0 bit is white, which fits the page built in main, where ink sets
    // bits.
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, samples == 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISWHITE);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, compression);
    // The predictor tag belongs to codecs that support it, such as LZW, so it is set after the
    // compression and left out for 1, which means no prediction.
    if (predictor != 1) {
        TIFFSetField(tif, TIFFTAG_PREDICTOR, predictor);
    }
    // Colour strips hold 16 * 6144 = 98304 bytes and page strips 128 * 310 = 39680.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, samples == 3 ? 16 : 128);
    // Bits are rounded up to whole bytes: 2480 one-bit samples take 310 bytes, and 2048 RGB pixels
    // take 6144.
    const std::size_t rowBytes = (static_cast<std::size_t>(width) * samples * bits + 7) / 8;
    for (int y = 0; y < height; ++y) {
        TIFFWriteScanline(tif, const_cast<std::uint8_t*>(pixels.data() + rowBytes * y),
                          static_cast<std::uint32_t>(y), 0);
    }
    // Closing flushes the last strip and writes the directory, so the file can be read back only
    // after it.
    TIFFClose(tif);
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    std::remove(path.c_str());
    return bytes;
}

// libtiff reading from memory, as our decoder does.
struct Memory {
    const std::vector<std::uint8_t>* bytes;
    toff_t position = 0;
};

// Copies no more than what is left and returns the count: 100 bytes asked for with 30 left gives
// 30, and the next read gives 0.
tsize_t MemRead(thandle_t h, tdata_t buffer, tsize_t size) {
    auto* m = static_cast<Memory*>(h);
    const auto available = static_cast<tsize_t>(m->bytes->size() - m->position);
    const tsize_t n = size < available ? size : available;
    std::memcpy(buffer, m->bytes->data() + m->position, static_cast<std::size_t>(n));
    m->position += static_cast<toff_t>(n);
    return n;
}
// The data is opened for reading, so this just fills the callback slot and reports nothing
// written.
tsize_t MemWrite(thandle_t, tdata_t, tsize_t) {
    return 0;
}
// toff_t is unsigned, so a backward move arrives as a huge offset and the addition wraps to the
// right place: position 100 with an offset of -20 ends at 80.
toff_t MemSeek(thandle_t h, toff_t offset, int whence) {
    auto* m = static_cast<Memory*>(h);
    const toff_t base = whence == SEEK_SET   ? 0
                        : whence == SEEK_CUR ? m->position
                                             : m->bytes->size();
    m->position = base + offset;
    return m->position;
}
// The bytes belong to the caller, so there is nothing to release.
int MemClose(thandle_t) {
    return 0;
}
toff_t MemSize(thandle_t h) {
    return static_cast<Memory*>(h)->bytes->size();
}
// Returning 0 says that no mapping is available, which leaves libtiff to fetch the data through
// MemRead.
int MemMap(thandle_t, tdata_t*, toff_t*) {
    return 0;
}
void MemUnmap(thandle_t, tdata_t, toff_t) {}

// The handle keeps a pointer to memory, so that object must outlive it; both callers close the
// handle while it is still in scope. The m in the mode turns off memory mapping.
TIFF* OpenMemory(Memory& memory) {
    memory.position = 0;
    return TIFFClientOpen("bench", "rm", &memory, MemRead, MemWrite, MemSeek, MemClose, MemSize,
                          MemMap, MemUnmap);
}

std::size_t LibtiffStrips(const std::vector<std::uint8_t>& bytes) {
    Memory memory{&bytes};
    TIFF* tif = OpenMemory(memory);
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(TIFFStripSize(tif)));
    std::size_t total = 0;
    for (tstrip_t s = 0; s < TIFFNumberOfStrips(tif); ++s) {
        // A size of -1 asks for the whole strip. The last one may be shorter: the page's 28th
        // strip has 3508 - 27 * 128 = 52 rows, or 16120 bytes.
        total += static_cast<std::size_t>(TIFFReadEncodedStrip(tif, s, buffer.data(), -1));
    }
    TIFFClose(tif);
    return total;
}

std::size_t LibtiffPixels(const std::vector<std::uint8_t>& bytes) {
    Memory memory{&bytes};
    TIFF* tif = OpenMemory(memory);
    std::uint32_t w = 0;
    std::uint32_t h = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
    // The RGBA interface writes one 32-bit value per pixel, whatever the file's own depth.
    std::vector<std::uint32_t> raster(static_cast<std::size_t>(w) * h);
    // Asks for the top row first; the plain TIFFReadRGBAImage puts the bottom row first.
    TIFFReadRGBAImageOriented(tif, w, h, raster.data(), ORIENTATION_TOPLEFT, 0);
    TIFFClose(tif);
    return raster.size();
}

// Returns the size of the decoded image, or 0 when opening or decoding yields nothing.
std::size_t Ours(const std::vector<std::uint8_t>& bytes) {
    auto decoder = quarvel::imaging::OpenTiffDecoder(bytes);
    const auto frame = decoder ? decoder->frame(0) : std::nullopt;
    return frame ? static_cast<std::size_t>(frame->image.sizeInBytes()) : 0;
}

} // namespace

int main() {
    // Keeps libtiff's warnings out of the printed table.
    TIFFSetWarningHandler(nullptr);
    const int width = 2048;
    const int height = 1536;
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
            // Noise runs from 0 to 4 and reaches just the red channel, in alternate bands of 128
            // rows, so rows 0 to 127 keep flat red runs 64 pixels long.
            const std::uint32_t noise =
                Hash(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)) % 5;
            // Smooth areas with flat runs, like a scanned illustration.
            p[0] = static_cast<std::uint8_t>(((x / 64) * 37 + noise * ((y / 128) % 2)) & 255);
            p[1] = static_cast<std::uint8_t>((y / 6 + x / 48) & 255);
            p[2] = static_cast<std::uint8_t>(((x + y) / 32) * 19 & 255);
        }
    }
    const int pageWidth = 2480;
    const int pageHeight = 3508;
    const std::size_t pageRow = (pageWidth + 7) / 8;
    std::vector<std::uint8_t> page(pageRow * pageHeight, 0);
    for (int y = 0; y < pageHeight; ++y) {
        for (int x = 0; x < pageWidth; ++x) {
            // Lines of "text": glyph-sized blobs in bands, margins left white.
            const bool inLine = (y % 60) > 20 && (y % 60) < 50 && x > 200 && x < 2280;
            // Dividing the coordinates first gives a whole cell of 6 by 5 pixels one hash value,
            // so blobs are inked or left as units, about a third of them inked.
            const bool ink =
                inLine &&
                Hash(static_cast<std::uint32_t>(x / 6), static_cast<std::uint32_t>(y / 5)) % 3 == 0;
            if (ink) {
                // The leftmost pixel is the highest bit of its byte: x = 10 falls in byte 1 with
                // the mask 0x80 >> 2 = 0x20.
                page[static_cast<std::size_t>(y) * pageRow + x / 8] |=
                    static_cast<std::uint8_t>(0x80 >> (x % 8));
            }
        }
    }
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    // The process id keeps two benches running at once from writing to the same file.
    const std::string temp = "/tmp/quarvel-bench-" + std::to_string(::getpid()) + ".tif";
    // The elements of a braced list are evaluated in order, so each WriteFile has removed the file
    // before the next one creates it again.
    const Case cases[] = {
        {"LZW RGB", WriteFile(temp, width, height, 3, 8, COMPRESSION_LZW, 1, rgb)},
        {"LZW RGB predicted", WriteFile(temp, width, height, 3, 8, COMPRESSION_LZW, 2, rgb)},
        {"PackBits RGB", WriteFile(temp, width, height, 3, 8, COMPRESSION_PACKBITS, 1, rgb)},
        {"Group 4 page",
         WriteFile(temp, pageWidth, pageHeight, 1, 1, COMPRESSION_CCITTFAX4, 1, page)},
        {"Group 3 page",
         WriteFile(temp, pageWidth, pageHeight, 1, 1, COMPRESSION_CCITTFAX3, 1, page)},
    };
    std::printf("%-20s %10s %10s %10s %10s %12s %12s\n", "picture", "bytes", "ours ms", "strips ms",
                "pixels ms", "vs strips", "vs pixels");
    for (const auto& c : cases) {
        const int runs = 7;
        // Volatile reads and writes must be carried out, which keeps the sizes returned by the
        // decoders in use.
        volatile std::size_t sink = 0;
        const double ours = BestSeconds(runs, [&] { sink = sink + Ours(c.bytes); });
        const double strips = BestSeconds(runs, [&] { sink = sink + LibtiffStrips(c.bytes); });
        const double pixels = BestSeconds(runs, [&] { sink = sink + LibtiffPixels(c.bytes); });
        std::printf("%-20s %10zu %10.2f %10.2f %10.2f %11.2fx %11.2fx\n", c.name, c.bytes.size(),
                    ours * 1e3, strips * 1e3, pixels * 1e3, strips / ours, pixels / ours);
    }
    std::printf("ratios: libtiff time / our time (above 1.0: ours is faster)\n");
    return 0;
}
