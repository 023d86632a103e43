#pragma once
// Pictures inside RTF ("{\pict ...}"): the blip's kind, sizes and bytes,
// decoded by our picture decoders and metafile players into the image the
// document shows, at the size the author gave.

#include <QImage>
#include <QSize>
#include <cstdint>
#include <string>

namespace quarvel::richtext {

enum class PictureKind { Unknown, Png, Jpeg, Dib, Wmf, Emf };

struct RtfPicture {
    PictureKind kind = PictureKind::Unknown;
    std::int64_t width = 0;      // \picw: pixels, or hundredths of a millimetre for metafiles
    std::int64_t height = 0;     // \pich
    std::int64_t goalWidth = 0;  // \picwgoal, twips
    std::int64_t goalHeight = 0; // \pichgoal, twips
    std::int64_t scaleX = 100;   // \picscalex, percent
    std::int64_t scaleY = 100;
    std::string data; // the blip's bytes (hexadecimal or \bin data, decoded)
};

struct ShownPicture {
    QImage image; // null when the blip is no picture we can read
    QSize size;   // the size shown in the document, pixels
};

// Decodes `picture`; the shown size is the goal size when given, else the
// picture's own, scaled, and never larger than kMaxShownSide per side.
ShownPicture DecodeRtfPicture(const RtfPicture& picture);

inline constexpr int kMaxShownSide = 8192;

} // namespace quarvel::richtext
