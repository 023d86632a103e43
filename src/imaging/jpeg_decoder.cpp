// JPEG through libjpeg.
//
// Decodes baseline and progressive JPEG with libjpeg's default settings
// (integer slow DCT, fancy upsampling) into 24-bit RGB; greyscale pictures
// become RGB; CMYK and YCCK pictures are read as inverted CMYK, as Adobe writes
// them. The JFIF density gives the resolution (dots per centimetre
// converted to dots per inch).

#include "imaging/decoder_registry.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

namespace quarvel::imaging {
namespace {

struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

[[noreturn]] void OnError(j_common_ptr info) {
    auto* manager = reinterpret_cast<ErrorManager*>(info->err);
    std::longjmp(manager->jump, 1);
}

void OnMessage(j_common_ptr, int) {} // warnings (corrupt data, extra bytes) are not shown

// Progressive files may hold any number of scans, each a pass over the whole
// picture; real ones have a dozen. Damaged ones with thousands would decode
// for minutes.
constexpr int kMaxScans = 500;

void OnProgress(j_common_ptr info) {
    auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
    if (decompress->input_scan_number > kMaxScans) {
        OnError(info);
    }
}

// libjpeg state on the heap, so nothing the jump crosses needs destroying.
struct Decompressor {
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    jpeg_progress_mgr progress{};
    QImage image;
    std::vector<std::uint8_t> cmykRow;
    bool created = false;

    ~Decompressor() {
        if (created) {
            jpeg_destroy_decompress(&info);
        }
    }
};

struct JpegHeader {
    int width = 0;
    int height = 0;
    int components = 0;
    int dpiX = 96;
    int dpiY = 96;
};

// Reads the header of `data` into a fresh decompressor; null when libjpeg
// refuses it or the picture breaks the limits.
std::unique_ptr<Decompressor> ReadHeader(std::span<const std::uint8_t> data,
                                         const DecodeLimits& limits, JpegHeader& header) {
    auto state = std::make_unique<Decompressor>();
    Decompressor* s = state.get();
    s->info.err = jpeg_std_error(&s->errors.base);
    s->errors.base.error_exit = OnError;
    s->errors.base.emit_message = OnMessage;
    if (setjmp(s->errors.jump) != 0) {
        return nullptr;
    }
    jpeg_create_decompress(&s->info);
    s->created = true;
    s->progress.progress_monitor = OnProgress;
    s->info.progress = &s->progress;
    jpeg_mem_src(&s->info, data.data(), static_cast<unsigned long>(data.size()));
    if (jpeg_read_header(&s->info, TRUE) != JPEG_HEADER_OK) {
        return nullptr;
    }
    header.width = static_cast<int>(s->info.image_width);
    header.height = static_cast<int>(s->info.image_height);
    header.components = s->info.num_components;
    if (s->info.saw_JFIF_marker && s->info.X_density > 0 && s->info.Y_density > 0) {
        if (s->info.density_unit == 1) {
            header.dpiX = s->info.X_density;
            header.dpiY = s->info.Y_density;
        } else if (s->info.density_unit == 2) {
            header.dpiX = static_cast<int>(s->info.X_density * 2.54 + 0.5);
            header.dpiY = static_cast<int>(s->info.Y_density * 2.54 + 0.5);
        }
    }
    if (!FitsLimits(header.width, header.height, limits)) {
        return nullptr;
    }
    return state;
}

// Decodes the pixels of a decompressor whose header has been read.
bool DecodePixels(Decompressor* s, const JpegHeader& header, const DecodeLimits& limits,
                  QImage& out) {
    if (setjmp(s->errors.jump) != 0) {
        return false;
    }
    const bool cmyk = s->info.jpeg_color_space == JCS_CMYK || s->info.jpeg_color_space == JCS_YCCK;
    s->info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    s->image = AllocateImage(header.width, header.height, QImage::Format_RGB888, limits);
    if (s->image.isNull()) {
        return false;
    }
    jpeg_start_decompress(&s->info);
    if (static_cast<int>(s->info.output_width) != header.width ||
        static_cast<int>(s->info.output_height) != header.height) {
        return false;
    }
    if (cmyk) {
        s->cmykRow.resize(static_cast<std::size_t>(header.width) * 4);
        while (s->info.output_scanline < s->info.output_height) {
            uchar* row = s->image.scanLine(static_cast<int>(s->info.output_scanline));
            JSAMPROW target = s->cmykRow.data();
            if (jpeg_read_scanlines(&s->info, &target, 1) != 1) {
                return false;
            }
            // Writers store CMYK inverted (as Adobe does) whether or not they
            // add Adobe's marker; libjpeg's own tools read them the same way.
            for (int x = 0; x < header.width; ++x) {
                const std::uint8_t* p = s->cmykRow.data() + 4 * x;
                const int k = p[3];
                row[3 * x] = static_cast<uchar>((p[0] * k * 2 + 255) / 510);
                row[3 * x + 1] = static_cast<uchar>((p[1] * k * 2 + 255) / 510);
                row[3 * x + 2] = static_cast<uchar>((p[2] * k * 2 + 255) / 510);
            }
        }
    } else {
        // Several rows per call let libjpeg upsample straight into the picture.
        constexpr int kRowsPerCall = 16;
        JSAMPROW rows[kRowsPerCall];
        while (s->info.output_scanline < s->info.output_height) {
            const int first = static_cast<int>(s->info.output_scanline);
            const int count = std::min(kRowsPerCall, header.height - first);
            for (int i = 0; i < count; ++i) {
                rows[i] = s->image.scanLine(first + i);
            }
            if (jpeg_read_scanlines(&s->info, rows, static_cast<JDIMENSION>(count)) == 0) {
                return false;
            }
        }
    }
    jpeg_finish_decompress(&s->info);
    out = std::move(s->image);
    return true;
}

class JpegDecoder final : public ImageDecoder {
public:
    JpegDecoder(std::span<const std::uint8_t> data, std::unique_ptr<Decompressor> opened,
                JpegHeader header, const DecodeLimits& limits)
        : data_(data), opened_(std::move(opened)), header_(header), limits_(limits) {}

    ImageFormat format() const override { return ImageFormat::Jpeg; }
    QSize size() const override { return {header_.width, header_.height}; }
    bool describe(int, TIOParamsVals& params) const override {
        params.width = header_.width;
        params.height = header_.height;
        params.bitsPerSample = 8;
        params.samplesPerPixel = header_.components == 1 ? 1 : 3;
        params.dpiX = header_.dpiX;
        params.dpiY = header_.dpiY;
        params.imageCount = 1;
        return true;
    }
    std::optional<DecodedFrame> frame(int) override {
        // The first decode goes on from the header read at opening.
        auto state = std::move(opened_);
        JpegHeader header = header_;
        if (state == nullptr) {
            state = ReadHeader(data_, limits_, header);
        }
        DecodedFrame result;
        if (state == nullptr || !DecodePixels(state.get(), header, limits_, result.image)) {
            return std::nullopt;
        }
        return result;
    }

private:
    std::span<const std::uint8_t> data_;
    std::unique_ptr<Decompressor> opened_;
    JpegHeader header_;
    DecodeLimits limits_;
};

bool SniffJpeg(std::span<const std::uint8_t> data) {
    return data.size() >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

std::unique_ptr<ImageDecoder> OpenJpeg(std::span<const std::uint8_t> data,
                                       const DecodeLimits& limits) {
    if (data.empty()) {
        return nullptr;
    }
    JpegHeader header;
    auto opened = ReadHeader(data, limits, header);
    if (opened == nullptr) {
        return nullptr;
    }
    return std::make_unique<JpegDecoder>(data, std::move(opened), header, limits);
}

const DecoderRegistration kRegistration({ImageFormat::Jpeg, "jpeg", OpenJpeg, SniffJpeg});

} // namespace
} // namespace quarvel::imaging
