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
}

namespace quarvel::pages {

// Frame 0 of a picture file's bytes, recognised by content (else by the
// name's extension); null when it cannot be decoded.
QImage DecodePicture(std::span<const std::uint8_t> bytes, std::string_view name);

// Makes pages take their pictures from `archive` (kept alive by the caller
// until the pages are gone).
void InstallArchivePictures(container::Archive& archive);

} // namespace quarvel::pages
