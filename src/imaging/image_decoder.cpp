#include "imaging/image_decoder.h"

namespace quarvel::imaging {

QImage AllocateImage(std::int64_t width, std::int64_t height, QImage::Format format,
                     const DecodeLimits& limits) {
    if (!FitsLimits(width, height, limits)) {
        return {};
    }
    QImage image(static_cast<int>(width), static_cast<int>(height), format);
    return image; // null when Qt could not get the memory
}

} // namespace quarvel::imaging
