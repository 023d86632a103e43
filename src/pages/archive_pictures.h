#pragma once
// Pictures for pages from the publication, through the image cache: an
// archive entry of that name, else a file on disk (as the archive's lookup
// resolves it).

namespace quarvel::container {
class ImageCache;
} // namespace quarvel::container

namespace quarvel::pages {

// Makes pages take their pictures through the image cache (what the player
// does: `InstallCachePictures(container::PublicationImageCache())`); each
// use takes the entry locked and releases it again.
void InstallCachePictures(container::ImageCache& cache);

} // namespace quarvel::pages
