#pragma once
// Cursor files of a publication: .cur and .ico (one picture of the file, the
// one nearest the standard 32 by 32 cursor size) and .ani animated cursors,
// of which the first frame is used.
//
// Reads the RIFF chunk structure and the icon directory (to choose the
// picture); the picture itself, a device-independent bitmap with its mask or
// a PNG, is decoded by the imaging layer's icon decoder.

#include <QImage>
#include <QPoint>
#include <cstdint>
#include <optional>
#include <span>

namespace quarvel::container {

struct CursorPicture {
    QImage image;
    QPoint hotspot; // .cur: as stored; .ico: the picture's centre
};

// Pictures larger than this per side are refused (icons store at most 256).
inline constexpr int kMaxCursorSide = 256;

std::optional<CursorPicture> DecodeCursorFile(std::span<const std::uint8_t> bytes);

} // namespace quarvel::container
