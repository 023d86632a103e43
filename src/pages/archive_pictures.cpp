/*
 * Makes the image cache the source of the pages' pictures: the loader takes an entry, turns it
 * into a QImage according to its kind and releases it.
 */
#include "pages/archive_pictures.h"

#include "container/image_cache.h"
#include "imaging/image_view.h"
#include "pages/picture_source.h"

namespace quarvel::pages {

void InstallCachePictures(container::ImageCache& cache) {
    // The cache is captured by reference, so it must outlive the installed loader.
    SetPictureLoader([&cache](const std::string& name) -> QImage {
        const container::ImageCache::Result got = cache.CacheGet(name, std::nullopt, true);
        if (got.image == nullptr) {
            return {};
        }
        const imaging::TQVImageView& view = *got.image;
        QImage picture;
        // A bad image leaves the picture null but still goes on to the release.
        if (!view.BadImage()) {
            if (view.IsIcon()) {
                picture = view.Icon();
            } else if (view.IsMeta()) {
                picture =
                    view.StretchCopy(view.ImageWidth(), view.ImageHeight()).value_or(QImage());
            } else if (!view.AlphaChannel().isNull()) {
                picture = view.Bitmap().convertToFormat(QImage::Format_ARGB32);
                picture.setAlphaChannel(view.AlphaChannel());
            } else {
                picture = view.Bitmap(); // shared, not copied
            }
        }
        // Comes after the last use of `view`, which refers to the cached image.
        cache.CacheRelease(got.image);
        return picture;
    });
}

} // namespace quarvel::pages
