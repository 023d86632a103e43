// PNG through libpng.
//
// Decodes every colour type and bit depth, interlaced or not, into 24-bit
// RGB: palettes and greys are expanded, 16-bit samples scaled to 8 bits
// (rounded), gamma left alone. Alpha (an alpha channel or a tRNS chunk)
// becomes a separate 8-bit channel, which is dropped again when every
// pixel is opaque. pHYs in pixels per metre gives the resolution.

#include "imaging/decoder_registry.h"

#include <csetjmp>
#include <cstring>
#include <png.h>

namespace quarvel::imaging {
namespace {

// A read cursor over the encoded bytes. position never passes data.size(), and the subtraction in
// ReadFromMemory relies on that not to wrap.
struct MemoryInput {
    std::span<const std::uint8_t> data;
    std::size_t position = 0;
};

void ReadFromMemory(png_structp png, png_bytep target, png_size_t length) {
    auto* input = static_cast<MemoryInput*>(png_get_io_ptr(png));
    // Compared by subtraction so that a huge length cannot overflow a sum: with 100 bytes and
    // position 90, a request for 11 is refused. png_error does not return, so the copy runs only
    // when enough bytes are left.
    if (length > input->data.size() - input->position) {
        png_error(png, "read past the end");
    }
    std::memcpy(target, input->data.data() + input->position, length);
    input->position += length;
}

// libpng requires that an error handler does not return. The jump lands at the setjmp in
// RunLibpng, which turns the error into a plain false.
[[noreturn]] void OnError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
void OnWarning(png_structp, png_const_charp) {}

// Describes the picture as stored in the file, not as decoded: a 16-bit palette-free grey file has
// bitDepth 16 and channels 1 although its frame is 8-bit RGB.
struct PngHeader {
    int width = 0;
    int height = 0;
    int bitDepth = 8;
    int channels = 3;
    int dpiX = 96;
    int dpiY = 96;
    std::vector<QRgb> palette;
};

// libpng state on the heap, so nothing the jump crosses needs destroying.
struct PngReader {
    png_structp png = nullptr;
    png_infop info = nullptr;
    MemoryInput input;
    // Points into image or into rgba, depending on the channel count, so it is valid only while
    // that target keeps its memory.
    std::vector<png_bytep> rows;
    std::vector<std::uint8_t> rgba;
    QImage image;
    QImage alpha;

    // Runs on every return from RunLibpng, also after an error jump, because the owning pointer is
    // set up before setjmp.
    ~PngReader() {
        if (png != nullptr) {
            png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
        }
    }
};

// Makes one pass over the file from its first byte. With decode false it stops after the header
// and out may be null; with decode true out must be valid. The palette is appended to, so header
// has to come in fresh, and it may be partly filled when the result is false.
bool RunLibpng(std::span<const std::uint8_t> data, bool decode, const DecodeLimits& limits,
               PngHeader& header, DecodedFrame* out) {
    auto state = std::make_unique<PngReader>();
    // Set before setjmp and not changed afterwards, so its value is still defined after the jump.
    PngReader* s = state.get();
    s->input.data = data;
    s->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    if (s->png == nullptr) {
        return false;
    }
    s->info = png_create_info_struct(s->png);
    if (s->info == nullptr) {
        return false;
    }
    if (setjmp(png_jmpbuf(s->png)) != 0) {
        return false;
    }
    png_set_read_fn(s->png, &s->input, ReadFromMemory);
    // Makes libpng itself reject an IHDR with too long a side during png_read_info; FitsLimits
    // then applies the caller's limits to width and height together.
    png_set_user_limits(s->png, static_cast<png_uint_32>(limits.maxSide),
                        static_cast<png_uint_32>(limits.maxSide));
    // libpng allocates some chunks' declared length before reading them (a
    // damaged length asks for gigabytes). Only IHDR, PLTE, tRNS, pHYs and the
    // pixel chunks matter here: every other chunk is skipped unread.
    static constexpr png_byte kSkipped[] = "iCCP\0sPLT\0iTXt\0tEXt\0zTXt\0eXIf\0hIST\0pCAL\0"
                                           "sCAL\0sBIT\0bKGD\0oFFs\0tIME\0cHRM\0gAMA\0sRGB";
    png_set_keep_unknown_chunks(s->png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
    // Each entry is a four-letter name and a zero byte, and the literal's own terminator closes
    // the last one: 80 bytes / 5 = 16 names.
    png_set_keep_unknown_chunks(s->png, PNG_HANDLE_CHUNK_NEVER, kSkipped,
                                static_cast<int>(sizeof(kSkipped) / 5));
    // No honest chunk is longer than the file that holds it. The added one keeps the value from
    // being 0, which libpng takes as no limit.
    png_set_chunk_malloc_max(s->png, static_cast<png_alloc_size_t>(data.size()) + 1);
    png_read_info(s->png, s->info);

    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colourType = 0, interlace = 0;
    png_get_IHDR(s->png, s->info, &width, &height, &bitDepth, &colourType, &interlace, nullptr,
                 nullptr);
    header.width = static_cast<int>(width);
    header.height = static_cast<int>(height);
    header.bitDepth = bitDepth;
    // Read before any transformation is registered, so a palette picture counts 1 here; the second
    // count below gives 3 or 4.
    header.channels = png_get_channels(s->png, s->info);
    png_uint_32 resolutionX = 0, resolutionY = 0;
    int unit = 0;
    if (png_get_pHYs(s->png, s->info, &resolutionX, &resolutionY, &unit) &&
        unit == PNG_RESOLUTION_METER && resolutionX > 0 && resolutionY > 0) {
        // An inch is 0.0254 m, and adding 0.5 rounds to nearest: 3780 pixels per metre gives
        // 96.012 and so 96.
        header.dpiX = static_cast<int>(resolutionX * 0.0254 + 0.5);
        header.dpiY = static_cast<int>(resolutionY * 0.0254 + 0.5);
    }
    png_colorp colours = nullptr;
    int colourCount = 0;
    if (png_get_PLTE(s->png, s->info, &colours, &colourCount)) {
        for (int i = 0; i < colourCount; ++i) {
            header.palette.push_back(qRgb(colours[i].red, colours[i].green, colours[i].blue));
        }
    }
    // Tested before the header-only return, so a picture over the limits is already refused by
    // OpenPng.
    if (!FitsLimits(width, height, limits)) {
        return false;
    }
    if (!decode) {
        return true;
    }

    // These calls only register transformations; libpng applies them to each row as it is read.
    if (colourType == PNG_COLOR_TYPE_PALETTE) {
        png_set_palette_to_rgb(s->png);
    }
    if (colourType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) {
        png_set_expand_gray_1_2_4_to_8(s->png);
    }
    if (png_get_valid(s->png, s->info, PNG_INFO_tRNS)) {
        png_set_tRNS_to_alpha(s->png);
    }
    // Rounds where dropping the low byte would truncate: a sample of 255 out of 65535 becomes 1,
    // not 0.
    if (bitDepth == 16) {
        png_set_scale_16(s->png);
    }
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) {
        png_set_gray_to_rgb(s->png);
    }
    png_set_interlace_handling(s->png);
    // Must follow all the registrations above: it updates info to the transformed layout, which
    // the channel count below reads.
    png_read_update_info(s->png, s->info);
    const int channels = png_get_channels(s->png, s->info);
    // The row memory below is sized for 3 or 4 bytes per pixel; any other layout would not match
    // it.
    if (channels != 3 && channels != 4) {
        return false;
    }

    s->image = AllocateImage(width, height, QImage::Format_RGB888, limits);
    if (s->image.isNull()) {
        return false;
    }
    s->rows.resize(height);
    // Without alpha the rows point straight at the picture's scan lines, so nothing is copied.
    if (channels == 3) {
        for (png_uint_32 y = 0; y < height; ++y) {
            s->rows[y] = s->image.scanLine(static_cast<int>(y));
        }
        png_read_image(s->png, s->rows.data());
        // Reads on to the end of the file's chunks, so damage after the pixels fails the decode as
        // well. out is filled only after this, which leaves it untouched on an error jump.
        png_read_end(s->png, nullptr);
        out->image = std::move(s->image);
        return true;
    }

    s->alpha = AllocateImage(width, height, QImage::Format_Grayscale8, limits);
    if (s->alpha.isNull()) {
        return false;
    }
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    // Four-byte pixels need a buffer of their own, because colour and alpha end up in two separate
    // images.
    s->rgba.resize(stride * height);
    for (png_uint_32 y = 0; y < height; ++y) {
        s->rows[y] = s->rgba.data() + y * stride;
    }
    png_read_image(s->png, s->rows.data());
    png_read_end(s->png, nullptr);
    bool transparent = false;
    for (png_uint_32 y = 0; y < height; ++y) {
        const std::uint8_t* source = s->rows[y];
        uchar* rgb = s->image.scanLine(static_cast<int>(y));
        uchar* alpha = s->alpha.scanLine(static_cast<int>(y));
        for (png_uint_32 x = 0; x < width; ++x) {
            rgb[3 * x] = source[4 * x];
            rgb[3 * x + 1] = source[4 * x + 1];
            rgb[3 * x + 2] = source[4 * x + 2];
            alpha[x] = source[4 * x + 3];
            transparent = transparent || alpha[x] != 255;
        }
    }
    out->image = std::move(s->image);
    if (transparent) {
        out->alpha = std::move(s->alpha);
    }
    return true;
}

// Keeps the header from opening and decodes afresh on each frame() call. data_ is only a view, so
// the file's bytes must outlive the decoder.
class PngDecoder final : public ImageDecoder {
public:
    PngDecoder(std::span<const std::uint8_t> data, PngHeader header, const DecodeLimits& limits)
        : data_(data), header_(std::move(header)), limits_(limits) {}

    ImageFormat format() const override { return ImageFormat::Png; }
    QSize size() const override { return {header_.width, header_.height}; }
    bool describe(int, TIOParamsVals& params) const override {
        params.width = header_.width;
        params.height = header_.height;
        params.bitsPerSample = header_.bitDepth;
        params.samplesPerPixel = header_.channels;
        params.dpiX = header_.dpiX;
        params.dpiY = header_.dpiY;
        params.palette = header_.palette;
        params.imageCount = 1;
        return true;
    }
    std::optional<DecodedFrame> frame(int) override {
        // A throwaway header: the decoding pass fills one again, and header_ stays as it was read
        // at opening.
        PngHeader header;
        DecodedFrame result;
        if (!RunLibpng(data_, true, limits_, header, &result)) {
            return std::nullopt;
        }
        return result;
    }

private:
    std::span<const std::uint8_t> data_;
    PngHeader header_;
    DecodeLimits limits_;
};

bool SniffPng(std::span<const std::uint8_t> data) {
    // The length is tested first because png_sig_cmp reads all 8 signature bytes.
    return data.size() >= 8 && png_sig_cmp(data.data(), 0, 8) == 0;
}

// Reads the header straight away, so a broken one yields null here; damage in the pixel data shows
// only when frame() is called.
std::unique_ptr<ImageDecoder> OpenPng(std::span<const std::uint8_t> data,
                                      const DecodeLimits& limits) {
    if (!SniffPng(data)) {
        return nullptr;
    }
    PngHeader header;
    if (!RunLibpng(data, false, limits, header, nullptr)) {
        return nullptr;
    }
    return std::make_unique<PngDecoder>(data, std::move(header), limits);
}

const DecoderRegistration kRegistration({ImageFormat::Png, "png", OpenPng, SniffPng});

} // namespace
} // namespace quarvel::imaging
