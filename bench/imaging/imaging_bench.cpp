// Decode throughput: our GIF decoder against giflib, our PNG and JPEG
// wrappers against libpng and libjpeg used directly, on the same bytes in
// the same run. Prints each as a ratio (reference time / our time: above 1
// means ours is faster).

#include "imaging/decoder_registry.h"
#include "imaging/gif_decoder.h"

#include <QBuffer>
#include <QImage>
#include <jpeglib.h>
#include <png.h>
#ifdef QUARVEL_HAVE_GIFLIB
#include <gif_lib.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace {

using namespace quarvel::imaging;
using Bytes = std::vector<std::uint8_t>;

// Draws one synthetic picture, encodes it in memory to each format, and times two decoders per
// format on that one byte vector. Time gives the seconds per run, and Report turns a pair of those
// into megapixels per second and a ratio. The library decoders write into one scratch vector owned
// by main, so once it has grown its resize calls allocate nothing. Each timed decoder ends by
// storing a pixel byte in gSink, which keeps its result in use. With giflib built in, the GIF
// pixels are compared first, and a difference ends the program with 1 before anything is timed.
constexpr int kWidth = 1024;
constexpr int kHeight = 768;

// A picture with smooth areas, edges and noise, like a scanned photo.
QImage TestPicture() {
    QImage image(kWidth, kHeight, QImage::Format_RGB888);
    // The fixed seed gives the same picture, and so the same work, on each run of the bench.
    std::uint32_t noise = 12345;
    for (int y = 0; y < kHeight; ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < kWidth; ++x) {
            // Unsigned arithmetic wraps modulo 2^32 by definition, so the overflow is intended.
            // The next line takes bits 16 to 19 because the low bits of such a generator repeat
            // with very short periods.
            noise = noise * 1103515245u + 12345u;
            const int grain = static_cast<int>((noise >> 16) & 15);
            // The sum can pass 255 near the right edge, and the mask wraps it: x = 1023 with grain
            // 15 gives 255 + 15 = 270, stored as 14.
            row[3 * x] = static_cast<uchar>((x / 4 + grain) & 255);
            // A slow diagonal ramp plus 60 on alternate 64-pixel squares, which makes the hard
            // edges: in row 0, x = 63 gives 10 and x = 64 gives 10 + 60 = 70.
            row[3 * x + 1] = static_cast<uchar>(((x + y) / 6 + ((x / 64 + y / 64) % 2) * 60) & 255);
            row[3 * x + 2] = static_cast<uchar>((y / 3 + grain / 2) & 255);
        }
    }
    return image;
}

// Seconds per run: the best of several rounds, each long enough to time.
double Time(const std::function<void()>& run) {
    run(); // warm caches
    double best = 1e9;
    for (int round = 0; round < 7; ++round) {
        int count = 0;
        const auto start = std::chrono::steady_clock::now();
        double elapsed = 0;
        do {
            // The run comes before the clock is tested, so count is at least 1 in the division
            // below. A decode of 10 ms repeats about 15 times to fill the 0.15 s.
            run();
            ++count;
            elapsed =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        } while (elapsed < 0.15);
        // The minimum is kept rather than the mean, because interruptions by the system can only
        // add time to a round.
        best = std::min(best, elapsed / count);
    }
    return best;
}

// A store to a volatile object must be carried out, so the compiler cannot treat the decoded
// pixels as unused.
volatile std::uint8_t gSink;

// Both times are in seconds for one decode. With ours at 10 ms and the reference at 12 ms, the
// 0.786 megapixels print as 78.6 and 65.5 MP/s and the ratio as 1.20. The target is printed beside
// it and has no effect on the exit code.
void Report(const char* what, double ours, double reference, double target) {
    const double megapixels = static_cast<double>(kWidth) * kHeight / 1e6;
    std::printf("%-34s ours %7.1f MP/s  reference %7.1f MP/s  ratio %.2f (target >= %.2f)\n", what,
                megapixels / ours, megapixels / reference, reference / ours, target);
}

// Opening the decoder is part of the timed work, just as the library versions create and destroy
// their own state on each call.
void DecodeOurs(ImageFormat format, const Bytes& bytes) {
    auto decoder = OpenDecoder(format, bytes);
    auto frame = decoder->frame(0);
    gSink = frame->image.constBits()[0];
}

// ---- PNG ----
Bytes EncodePng(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return {bytes.begin(), bytes.end()};
}

// The read cursor handed to libpng as its io pointer; it borrows the bytes and does not own them.
struct PngInput {
    const Bytes* bytes;
    std::size_t position;
};

// libpng's read callback returns no count, so it has to deliver exactly length bytes per call.
// Moving position on is what makes the next call continue where this one stopped.
void PngRead(png_structp png, png_bytep out, png_size_t length) {
    auto* input = static_cast<PngInput*>(png_get_io_ptr(png));
    std::memcpy(out, input->bytes->data() + input->position, length);
    input->position += length;
}

void DecodeLibpng(const Bytes& bytes, std::vector<std::uint8_t>& pixels) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    PngInput input{&bytes, 0};
    png_set_read_fn(png, &input, PngRead);
    png_read_info(png, info);
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_interlace_handling(png);
    // Has to follow the transformations above and precede the size queries below: it applies them
    // to info, so that png_get_rowbytes describes the rows as they will be written.
    png_read_update_info(png, info);
    const auto width = png_get_image_width(png, info);
    const auto height = png_get_image_height(png, info);
    const auto stride = png_get_rowbytes(png, info);
    pixels.resize(stride * height);
    // png_read_image wants one pointer per row. They are taken after pixels has its final size,
    // since a resize may move the storage.
    std::vector<png_bytep> rows(height);
    for (png_uint_32 y = 0; y < height; ++y) {
        rows[y] = pixels.data() + y * stride;
    }
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    (void)width;
    gSink = pixels[0];
}

// ---- JPEG ----
Bytes EncodeJpeg(const QImage& image) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // The error manager must be in place before jpeg_create_compress, which may already report
    // through it.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer the library allocates the output itself and enlarges it as needed. The
    // caller owns the result, hence the free at the end.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(image.width());
    info.image_height = static_cast<JDIMENSION>(image.height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that is set first; the quality comes afterwards
    // because it replaces the default quantisation tables.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 85, TRUE);
    jpeg_start_compress(&info, TRUE);
    // jpeg_write_scanlines advances next_scanline, which is what ends this loop.
    while (info.next_scanline < info.image_height) {
        JSAMPROW row =
            const_cast<uchar*>(image.constScanLine(static_cast<int>(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    // buffer and size are final only after jpeg_finish_compress, so the copy waits for it.
    Bytes bytes(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return bytes;
}

void DecodeLibjpeg(const Bytes& bytes, std::vector<std::uint8_t>& pixels) {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    // jpeg_read_header fills in a default output colour space, so the choice of RGB has to come
    // after it and before decompression starts.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    // output_width is settled by jpeg_start_decompress. At three bytes per pixel, 1024 pixels give
    // a stride of 3072.
    const std::size_t stride = static_cast<std::size_t>(info.output_width) * 3;
    pixels.resize(stride * info.output_height);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = pixels.data() + stride * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    gSink = pixels[0];
}

#ifdef QUARVEL_HAVE_GIFLIB
// ---- GIF ----
struct GifMemory {
    Bytes* out = nullptr;
    const Bytes* in = nullptr;
    std::size_t position = 0;
};

int GifWrite(GifFileType* gif, const GifByteType* data, int length) {
    auto* memory = static_cast<GifMemory*>(gif->UserData);
    memory->out->insert(memory->out->end(), data, data + length);
    return length;
}

// Hands over at most what is left and returns that count, which is 0 at the end of the data, so
// giflib can notice a short read.
int GifRead(GifFileType* gif, GifByteType* data, int length) {
    auto* memory = static_cast<GifMemory*>(gif->UserData);
    const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(length),
                                                    memory->in->size() - memory->position);
    std::memcpy(data, memory->in->data() + memory->position, count);
    memory->position += count;
    return static_cast<int>(count);
}

// The picture reduced to a 6x6x6 colour cube, written by giflib.
Bytes EncodeGif(const QImage& image) {
    Bytes bytes;
    GifMemory memory{&bytes};
    int error = 0;
    GifFileType* gif = EGifOpen(&memory, GifWrite, &error);
    GifColorType colours[256] = {};
    // The index is red * 36 + green * 6 + blue with levels 0 to 5, and a level times 51 spans 0 to
    // 255. Entry 123 has levels 3, 2, 3 and so the colour 153, 102, 153. Entries 216 to 255 stay
    // black.
    for (int i = 0; i < 216; ++i) {
        colours[i] = {static_cast<GifByteType>(i / 36 * 51),
                      static_cast<GifByteType>(i / 6 % 6 * 51),
                      static_cast<GifByteType>(i % 6 * 51)};
    }
    // giflib accepts colour map sizes that are powers of two, hence 256 entries for 216 colours.
    ColorMapObject* map = GifMakeMapObject(256, colours);
    EGifPutScreenDesc(gif, kWidth, kHeight, 8, 0, map);
    EGifPutImageDesc(gif, 0, 0, kWidth, kHeight, false, nullptr);
    std::vector<GifPixelType> line(kWidth);
    for (int y = 0; y < kHeight; ++y) {
        const uchar* row = image.constScanLine(y);
        for (int x = 0; x < kWidth; ++x) {
            // Dividing by 43 maps 0 to 255 onto levels 0 to 5. The pixel 200, 100, 50 has levels
            // 4, 2, 1 and becomes 4 * 36 + 2 * 6 + 1 = 157.
            line[x] = static_cast<GifPixelType>(row[3 * x] / 43 * 36 + row[3 * x + 1] / 43 * 6 +
                                                row[3 * x + 2] / 43);
        }
        EGifPutLine(gif, line.data(), kWidth);
    }
    // Closing writes the end of the stream through GifWrite, so bytes is complete only after this
    // call.
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return bytes;
}

// giflib's decoding to indices, then the same table lookup into RGB our decoder does.
void DecodeGiflib(const Bytes& bytes, std::vector<std::uint8_t>& pixels) {
    GifMemory memory{nullptr, &bytes, 0};
    int error = 0;
    GifFileType* gif = DGifOpen(&memory, GifRead, &error);
    DGifSlurp(gif);
    const SavedImage& frame = gif->SavedImages[0];
    // An image's own colour map takes precedence over the screen's. EncodeGif passes no local map,
    // so its files use the screen's.
    const ColorMapObject* map =
        frame.ImageDesc.ColorMap ? frame.ImageDesc.ColorMap : gif->SColorMap;
    const int count = frame.ImageDesc.Width * frame.ImageDesc.Height;
    pixels.resize(static_cast<std::size_t>(count) * 3);
    for (int i = 0; i < count; ++i) {
        const GifColorType& colour = map->Colors[frame.RasterBits[i]];
        pixels[3 * i] = colour.Red;
        pixels[3 * i + 1] = colour.Green;
        pixels[3 * i + 2] = colour.Blue;
    }
    gSink = pixels[0];
    // Closing frees the saved image and the colour maps, so it comes after the last use of frame
    // and map.
    DGifCloseFile(gif, &error);
}
#endif

} // namespace

int main() {
    const QImage picture = TestPicture();
    std::vector<std::uint8_t> scratch;
    std::printf("decode of a %d x %d picture, best of 7 rounds\n", kWidth, kHeight);

#ifdef QUARVEL_HAVE_GIFLIB
    const Bytes gif = EncodeGif(picture);
    {
        // Timing a wrong decoder means nothing: the two must agree first.
        DecodeGiflib(gif, scratch);
        const QImage ours = OpenDecoder(ImageFormat::Gif, gif)->frame(0)->image;
        // Compared row by row because QImage aligns its scanlines to 4 bytes while scratch is
        // tightly packed.
        for (int y = 0; y < kHeight; ++y) {
            if (std::memcmp(ours.constScanLine(y), scratch.data() + y * kWidth * 3, kWidth * 3) !=
                0) {
                std::printf("GIF: our pixels differ from giflib's in row %d\n", y);
                return 1;
            }
        }
    }
    // C++ does not fix which of the two Time calls runs first. Each has its own untimed first run,
    // so neither depends on the other to fill the caches.
    Report("GIF: ours vs giflib", Time([&] { DecodeOurs(ImageFormat::Gif, gif); }),
           Time([&] { DecodeGiflib(gif, scratch); }), 1.0);
#else
    std::printf("GIF: giflib not found at build time, not measured\n");
#endif
    const Bytes png = EncodePng(picture);
    // A target of 0.95 leaves the wrapper about 5 percent more time than the library used
    // directly.
    Report("PNG: our wrapper vs libpng", Time([&] { DecodeOurs(ImageFormat::Png, png); }),
           Time([&] { DecodeLibpng(png, scratch); }), 0.95);
    const Bytes jpeg = EncodeJpeg(picture);
    Report("JPEG: our wrapper vs libjpeg", Time([&] { DecodeOurs(ImageFormat::Jpeg, jpeg); }),
           Time([&] { DecodeLibjpeg(jpeg, scratch); }), 0.95);
    return 0;
}
