/*
 * Lets the two metafile players serve as one image decoder: opening reads a header to settle the
 * pixel size, and the records are replayed from the same bytes whenever a raster, a vector drawing
 * or a check is wanted. Open tries the enhanced header first and then the placeable one, so the
 * content picks the player, while the format code passed in is merely reported back. The decoder
 * keeps a span and no copy, so the caller's bytes must outlive it. Both registrations near the end
 * go through the same Open.
 */
#include "imaging/metafile_decoder.h"

#include "imaging/decoder_registry.h"
#include "imaging/emf_player.h"
#include "imaging/wmf_player.h"

#include <QPainter>
#include <cmath>

namespace quarvel::imaging {
namespace {

constexpr int kScreenDpi = 96;

// Rounded like the platform's multiply-then-divide.
int MulDiv(double value, std::int64_t numerator, std::int64_t denominator) {
    if (denominator == 0) {
        return 0;
    }
    const double exact = value * static_cast<double>(numerator) / static_cast<double>(denominator);
    // The clamp comes before the cast because converting a double outside int's range is
    // undefined; std::round takes halves away from zero.
    return static_cast<int>(std::clamp(std::round(exact), -2147483647.0, 2147483647.0));
}

class MetafileDecoder final : public ImageDecoder {
public:
    MetafileDecoder(std::span<const std::uint8_t> data, bool enhanced, QSize size,
                    ImageFormat format, const DecodeLimits& limits)
        : data_(data), enhanced_(enhanced), size_(size), format_(format), limits_(limits) {}

    ImageFormat format() const override { return format_; }
    QSize size() const override { return size_; }

    bool describe(int index, TIOParamsVals& params) const override {
        // The cheap tests come first, as drawsSomething replays the whole metafile on each call.
        if (index != 0 || size_.isEmpty() || !drawsSomething()) {
            return false;
        }
        params.width = size_.width() - 1;
        params.height = size_.height() - 1;
        params.bitsPerSample = 8;
        params.samplesPerPixel = 3;
        params.imageCount = 1;
        return true;
    }

    std::optional<DecodedFrame> frame(int index) override {
        if (index != 0) {
            return std::nullopt;
        }
        QImage image = AllocateImage(size_.width(), size_.height(), QImage::Format_RGB888, limits_);
        if (image.isNull()) {
            return std::nullopt;
        }
        // Pixels the metafile leaves untouched keep this white.
        image.fill(Qt::white);
        QPainter painter(&image);
        play(painter, QRectF(0, 0, size_.width(), size_.height()));
        // Painting must be finished before the image is moved out from under the painter.
        painter.end();
        return DecodedFrame{std::move(image), {}, {}};
    }

    bool isVector() const override { return true; }

    void play(QPainter& painter, const QRectF& target) const override {
        if (enhanced_) {
            PlayEmf(data_, painter, target);
        } else {
            PlayWmf(data_, painter, target);
        }
    }

private:
    bool drawsSomething() const {
        // One pixel is enough because the answer is the player's return value, not what lands in
        // the image.
        QImage scratch(1, 1, QImage::Format_RGB32);
        QPainter painter(&scratch);
        return enhanced_ ? PlayEmf(data_, painter, QRectF(0, 0, 1, 1))
                         : PlayWmf(data_, painter, QRectF(0, 0, 1, 1));
    }

    std::span<const std::uint8_t> data_;
    bool enhanced_;
    QSize size_;
    ImageFormat format_;
    DecodeLimits limits_;
};

std::unique_ptr<ImageDecoder> Open(std::span<const std::uint8_t> data, const DecodeLimits& limits,
                                   ImageFormat format) {
    if (const auto emf = ReadEmfHeader(data)) {
        // The frame counts hundredths of a millimetre, 2540 to the inch: a width of 21000 gives
        // 21000 * 96 / 2540 = 793.7, so 794 pixels.
        const QSize size(MulDiv(emf->frame.width(), kScreenDpi, 2540),
                         MulDiv(emf->frame.height(), kScreenDpi, 2540));
        if (!FitsLimits(size.width(), size.height(), limits)) {
            return nullptr;
        }
        return std::make_unique<MetafileDecoder>(data, true, size, format, limits);
    }
    if (const auto wmf = ReadWmfHeader(data)) {
        // The bounds may run backwards, hence the absolute values. A width of 2880 at 1440 units
        // per inch gives 192 pixels; a unitsPerInch of zero gives size 0 through MulDiv.
        const QSize size(MulDiv(std::abs(wmf->bounds.width()), kScreenDpi, wmf->unitsPerInch),
                         MulDiv(std::abs(wmf->bounds.height()), kScreenDpi, wmf->unitsPerInch));
        if (!FitsLimits(size.width(), size.height(), limits)) {
            return nullptr;
        }
        return std::make_unique<MetafileDecoder>(data, false, size, format, limits);
    }
    return nullptr;
}

std::unique_ptr<ImageDecoder> OpenAsMetafile(std::span<const std::uint8_t> data,
                                             const DecodeLimits& limits) {
    return Open(data, limits, ImageFormat::Metafile);
}

std::unique_ptr<ImageDecoder> OpenAsEnhanced(std::span<const std::uint8_t> data,
                                             const DecodeLimits& limits) {
    return Open(data, limits, ImageFormat::EnhancedMetafile);
}

bool SniffMetafile(std::span<const std::uint8_t> data) {
    return ReadWmfHeader(data).has_value();
}
bool SniffEnhanced(std::span<const std::uint8_t> data) {
    return ReadEmfHeader(data).has_value();
}

const DecoderRegistration kMetafile({ImageFormat::Metafile, "wmf", &OpenAsMetafile,
                                     &SniffMetafile});
const DecoderRegistration kEnhanced({ImageFormat::EnhancedMetafile, "emf", &OpenAsEnhanced,
                                     &SniffEnhanced});

} // namespace

std::unique_ptr<ImageDecoder> OpenMetafileDecoder(std::span<const std::uint8_t> data,
                                                  const DecodeLimits& limits) {
    // The result reports ImageFormat::Metafile even when the bytes turn out to be an enhanced
    // metafile.
    return OpenAsMetafile(data, limits);
}

} // namespace quarvel::imaging
