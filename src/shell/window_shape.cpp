#include "shell/window_shape.h"

#include "container/image_cache.h"

#include <QWidget>

namespace quarvel::shell {

std::optional<QRegion> BuildShape(QWidget& window, container::ImageCache& cache,
                                  const std::string& shapeFile, std::int64_t transparentColour) {
    if (shapeFile.empty()) {
        return std::nullopt;
    }
    const container::ImageCache::Result picture =
        cache.CacheGet(shapeFile, std::nullopt, true, transparentColour);
    if (picture.image == nullptr || !picture.region) {
        if (picture.image != nullptr) {
            cache.CacheRelease(picture.image);
        }
        return std::nullopt;
    }
    const QSize size = picture.image->Bitmap().size();
    QRegion region = *picture.region;
    cache.CacheRelease(picture.image);
    if (size.isEmpty()) {
        return std::nullopt;
    }
    // A shaped window's size is the picture's, whatever was fixed before.
    window.setMinimumSize(0, 0);
    window.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    window.resize(size);
    window.setFixedSize(size);
    // The cut keeps the window's rectangle less its last column and row, as
    // shaped windows of this player always have.
    region &= QRegion(0, 0, size.width() - 1, size.height() - 1);
    window.setMask(region);
    return region;
}

void RemoveShape(QWidget& window) {
    window.clearMask();
}

} // namespace quarvel::shell
