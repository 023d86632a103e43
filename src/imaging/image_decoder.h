#pragma once
// The one interface every picture decoder implements.
//
// A decoder is opened over the bytes of a whole file: `open` (see
// decoder_registry.h) reads and checks the headers only, so the size and the
// parameters are available without decoding pixels (header-only reads of
// `ReadImageSize`); `frame(i)` decodes image i. The bytes must outlive the
// decoder. Decoders never throw: a picture that cannot be read gives
// `std::nullopt` (or no decoder at all). Dimensions are checked against
// `DecodeLimits` before any pixel memory is allocated.
//
// Results are QImages (QtGui only, no widgets):
//   - `Format_RGB888` for 24-bit pictures,
//   - `Format_Mono` with a two-entry colour table for 1-bit pictures,
//   - `alpha`: `Format_Grayscale8`, one value per pixel, only when the
//     picture carries transparency.

#include "imaging/image_format.h"
#include "imaging/io_params.h"

#include <QImage>
#include <QRectF>
#include <QSize>
#include <cstdint>
#include <optional>

class QPainter;

namespace quarvel::imaging {

struct DecodeLimits {
    int maxSide = 16384;                            // per side, as the common decoders cap it
    std::int64_t maxPixels = std::int64_t{1} << 26; // 64 Mi pixels per image (192 MB at 24 bits)
};

// True when a picture of that size may be allocated under the limits.
inline bool FitsLimits(std::int64_t width, std::int64_t height, const DecodeLimits& limits) {
    return width > 0 && height > 0 && width <= limits.maxSide && height <= limits.maxSide &&
           width * height <= limits.maxPixels;
}

// A QImage of that size and format, or a null image when the size breaks
// the limits or memory runs out.
QImage AllocateImage(std::int64_t width, std::int64_t height, QImage::Format format,
                     const DecodeLimits& limits);

struct DecodedFrame {
    QImage image; // RGB888 or Mono
    QImage alpha; // Grayscale8 or null
    QImage icon;  // icons only: the entry as ARGB32 (colour and mask), which is what is drawn
};

class ImageDecoder {
public:
    virtual ~ImageDecoder() = default;

    virtual ImageFormat format() const = 0;
    // The size of image 0 (the logical screen for GIF).
    virtual QSize size() const = 0;
    virtual int frameCount() const { return 1; }
    // Animation loop count: 0 = forever, -1 = the file says nothing.
    virtual int loopCount() const { return -1; }

    // Fills the header values of image `index` into `params` (size, depth,
    // resolution, palette, format-specific values). False when the index
    // does not exist or its header is unreadable.
    virtual bool describe(int index, TIOParamsVals& params) const = 0;

    // Decodes image `index`.
    virtual std::optional<DecodedFrame> frame(int index) = 0;

    // Vector pictures (metafiles) are kept as such and played when drawn.
    virtual bool isVector() const { return false; }
    virtual void play(QPainter& painter, const QRectF& target) const {}
};

} // namespace quarvel::imaging
