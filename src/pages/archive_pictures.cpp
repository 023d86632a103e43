#include "pages/archive_pictures.h"

#include "container/archive.h"
#include "container/image_cache.h"
#include "imaging/decoder_registry.h"
#include "imaging/image_recognition.h"
#include "pages/picture_source.h"

#include <QPainter>
#include <fstream>
#include <iterator>
#include <vector>

namespace quarvel::pages {
namespace {

// Files read for the disk fallback are capped like the decoders' pictures.
constexpr std::uintmax_t kMaxPictureFileBytes = std::uintmax_t{256} << 20;

std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error || size > kMaxPictureFileBytes) {
        return {};
    }
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

QImage DecodePicture(std::span<const std::uint8_t> bytes, std::string_view name) {
    imaging::ImageFormat format = imaging::FormatFromContent(bytes);
    if (format == imaging::ImageFormat::Unrecognised) {
        format = imaging::FormatFromExtension(name);
    }
    auto decoder = imaging::OpenDecoder(format, bytes);
    if (!decoder) {
        return {};
    }
    if (decoder->isVector()) {
        const QSize size = decoder->size();
        if (!imaging::FitsLimits(size.width(), size.height(), {})) {
            return {};
        }
        QImage image(size, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        decoder->play(painter, QRectF(QPointF(0, 0), QSizeF(size)));
        return image;
    }
    auto frame = decoder->frame(0);
    if (!frame) {
        return {};
    }
    if (!frame->icon.isNull()) {
        return frame->icon;
    }
    if (frame->alpha.isNull()) {
        return frame->image;
    }
    QImage combined = frame->image.convertToFormat(QImage::Format_ARGB32);
    combined.setAlphaChannel(frame->alpha);
    return combined;
}

void InstallArchivePictures(container::Archive& archive) {
    SetPictureLoader([&archive](const std::string& name) -> QImage {
        container::EntryStream entry = container::OpenEntryStream(archive, name);
        if (entry.code == container::kStreamOk) {
            return DecodePicture({entry.bytes.data(), entry.bytes.size()}, name);
        }
        if (entry.code != container::kStreamNoEntry) {
            return {};
        }
        const container::ResolveResult file = container::ResolveFile(archive, name);
        if (file.code == 0) {
            return {};
        }
        const std::vector<std::uint8_t> bytes = ReadFile(file.path);
        return DecodePicture(bytes, name);
    });
}

void InstallCachePictures(container::ImageCache& cache) {
    SetPictureLoader([&cache](const std::string& name) -> QImage {
        const container::ImageCache::Result got = cache.CacheGet(name, std::nullopt, true);
        if (got.image == nullptr) {
            return {};
        }
        const imaging::TQVImageView& view = *got.image;
        QImage picture;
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
        cache.CacheRelease(got.image);
        return picture;
    });
}

} // namespace quarvel::pages
