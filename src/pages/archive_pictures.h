#pragma once
// Pictures for pages from the publication: an archive entry of that name,
// else a file on disk (as the archive's lookup resolves it), decoded by the
// player's own decoders.

#include <QImage>
#include <cstdint>
#include <span>
#include <string_view>

namespace quarvel::container {
class Archive;
class ImageCache;
} // namespace quarvel::container

namespace quarvel::pages {

// Frame 0 of a picture file's bytes, recognised by content (else by the
// name's extension); null when it cannot be decoded.
QImage DecodePicture(std::span<const std::uint8_t> bytes, std::string_view name);

// Makes pages take their pictures from `archive` (kept alive by the caller
// until the pages are gone), decoding them on every use.
void InstallArchivePictures(container::Archive& archive);

// Makes pages take their pictures through the image cache (what the player
// does: `InstallCachePictures(container::PublicationImageCache())`); each
// use takes the entry locked and releases it again.
void InstallCachePictures(container::ImageCache& cache);

} // namespace quarvel::pages
