#pragma once
// Where pages get their pictures (wallpapers) from. The image cache takes
// this over; until it is installed, pictures are read as files by Qt's own
// readers.

#include <QImage>
#include <functional>
#include <string>

namespace quarvel::pages {

// Returns a null image when the picture cannot be had.
using PictureLoader = std::function<QImage(const std::string& name)>;

void SetPictureLoader(PictureLoader loader); // an empty loader restores the default
QImage LoadPagePicture(const std::string& name);

// Pictures larger than this on either side are refused before decoding.
inline constexpr int kMaxPictureSide = 16384;

} // namespace quarvel::pages
