#pragma once
// The "IMBADIMAGE" placeholder: a 22 × 22, 16-colour picture (a small
// landscape crossed by a red X) shown for every picture that cannot be read.

#include <QImage>

namespace quarvel::imaging {

inline constexpr int kBadImageSide = 22;

// The placeholder as a 4-bit indexed picture (Format_Indexed8 with the 16
// standard colours), built once.
const QImage& BadImagePicture();

} // namespace quarvel::imaging
