// Fuzzes loading a cartoon as the player does: the header, the strip
// picture by content (under small limits), its transparency region and the
// frame geometry.

#include "container/image_cache.h"
#include "imaging/image_view.h"
#include "media/cartoon_file.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quarvel;
    const std::span<const std::uint8_t> bytes(data, size);
    const auto header = media::ReadCartoonHeader(bytes);
    if (!header) {
        return 0;
    }
    const auto picture = media::CartoonPictureBytes(bytes, *header);
    if (picture.empty()) {
        return 0;
    }
    imaging::TQVImageView view;
    view.SetLimits(imaging::DecodeLimits{1024, std::int64_t{1} << 20});
    if (!view.LoadFromStream(picture) || view.BadImage()) {
        return 0;
    }
    const QImage& strip = view.Bitmap();
    const int frameWidth = strip.width() / header->frames;
    if (frameWidth < 1) {
        return 0;
    }
    const QRegion region = container::RegionFromPicture(strip, container::kOwnTransparentColour);
    for (int frame = 0; frame < header->frames && frame < 8; ++frame) {
        (void)(region.translated(-frame * frameWidth, 0) & QRect(0, 0, frameWidth, strip.height()));
    }
    return 0;
}
