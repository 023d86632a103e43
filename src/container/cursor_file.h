#pragma once
// Cursor files of a publication: .cur and .ico (one picture of the file, the
// one nearest the standard 32 by 32 cursor size) and .ani animated cursors,
// of which the first frame is used.
//
// Reads the icon directory and the RIFF chunk structure itself (for the hot
// spot and the frame); the chosen picture, a device-independent bitmap with
// its mask or a PNG, is decoded by Qt's icon reader as a one-picture .ico.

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
