#pragma once
// TQVImageView: the one holder of a decoded picture. It loads a disk file
// (format by extension) or a stream (format by content), keeps the picture,
// its optional alpha channel, icon or metafile, replaces anything unreadable
// by the "IMBADIMAGE" placeholder, and draws opaquely, with a constant
// opacity or through the alpha channel. Nothing here throws to a caller.

#include "imaging/image_decoder.h"
#include "imaging/image_format.h"
#include "imaging/io_params.h"

#include <QImage>
#include <QRect>
#include <QRgb>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

class QPainter;

namespace quarvel::imaging {

class TQVImageView {
public:
    TQVImageView(); // a 1 × 1 24-bit bitmap, not bad, reset parameters

    // Loads a disk file, format by extension. False (and the placeholder in
    // Bitmap) when the file cannot be read as that format.
    bool LoadFromFile(const std::filesystem::path& fileName);
    // Loads from `position` in the stream's bytes, format by content.
    bool LoadFromStream(std::span<const std::uint8_t> stream, std::size_t position = 0);
    // Header only: fills Params().width/height. On failure 32 × 32 and false.
    bool ReadImageSize(const std::filesystem::path& fileName);

    static ImageFormat FormatFromExtension(std::string_view fileName);
    static ImageFormat FormatFromContent(std::span<const std::uint8_t> stream,
                                         std::size_t position = 0);

    // `palette` is the runtime palette for 8-bit displays (empty: none).
    // Opacity 32 or more draws opaquely, 1..31 blends that many 32nds of the
    // picture, 0 or less draws nothing; metafiles always play in full.
    void Draw(QPainter& painter, std::span<const QRgb> palette, int opacity, int x, int y) const;
    void DrawInRect(QPainter& painter, std::span<const QRgb> palette, int opacity,
                    const QRect& rect) const;
    // The picture drawn into width × height, same pixel format; nullopt when
    // a size is not positive.
    std::optional<QImage> StretchCopy(int width, int height) const;

    const QImage& Bitmap() const { return bitmap_; }
    const QImage& Icon() const { return icon_; } // ARGB32, only when IsIcon()
    const TIOParamsVals& Params() const { return params_; }
    TIOParamsVals& Params() { return params_; } // set imageIndex before a load
    bool BadImage() const { return bad_; }
    bool IsIcon() const { return !icon_.isNull(); }
    const QImage& AlphaChannel() const { return alpha_; } // Grayscale8 or null
    // The metafile (a vector decoder that plays itself), when IsMeta().
    const std::shared_ptr<const ImageDecoder>& Meta() const { return meta_; }
    bool IsMeta() const { return meta_ != nullptr; }
    bool MetaWasEmpty() const { return metaEmpty_; }
    int ImageWidth() const;
    int ImageHeight() const;

    // Limits for all later loads (tests and fuzzers lower them).
    void SetLimits(const DecodeLimits& limits) { limits_ = limits; }

private:
    bool load(ImageFormat format, std::span<const std::uint8_t> bytes, bool headerOnly);
    void beginLoad();
    void showPlaceholder();
    void drawOpaque(QPainter& painter, std::span<const QRgb> palette, const QRect& rect) const;

    QImage bitmap_;
    QImage icon_;
    QImage alpha_;
    std::shared_ptr<const ImageDecoder> meta_;
    TIOParamsVals params_;
    DecodeLimits limits_;
    bool bad_ = false;
    bool metaEmpty_ = false;
};

} // namespace quarvel::imaging
