#pragma once
// The numbers metafiles store: record types of both layouts and the values
// their records carry (pen and brush styles, mapping and background modes,
// text options). Names follow the records' names in the file formats, so a
// reader can look each one up.

#include <cstdint>

namespace quarvel::imaging {

// Windows metafile records: the function number of each record (its low
// byte numbers the function, the high byte counts its parameter words).
enum class WmfRecord : std::uint16_t {
    EndOfFile = 0x0000,
    SaveDC = 0x001E,
    CreatePalette = 0x00F7,
    SetBkMode = 0x0102,
    SetMapMode = 0x0103,
    SetPolyFillMode = 0x0106,
    RestoreDC = 0x0127,
    SelectObject = 0x012D,
    SetTextAlign = 0x012E,
    DIBCreatePatternBrush = 0x0142,
    DeleteObject = 0x01F0,
    CreatePatternBrush = 0x01F9,
    SetBkColor = 0x0201,
    SetTextColor = 0x0209,
    SetWindowOrg = 0x020B,
    SetWindowExt = 0x020C,
    OffsetWindowOrg = 0x020F,
    LineTo = 0x0213,
    MoveTo = 0x0214,
    CreatePenIndirect = 0x02FA,
    CreateFontIndirect = 0x02FB,
    CreateBrushIndirect = 0x02FC,
    Polygon = 0x0324,
    Polyline = 0x0325,
    ScaleWindowExt = 0x0410,
    ExcludeClipRect = 0x0415,
    IntersectClipRect = 0x0416,
    Ellipse = 0x0418,
    Rectangle = 0x041B,
    SetPixel = 0x041F,
    TextOut = 0x0521,
    PolyPolygon = 0x0538,
    RoundRect = 0x061C,
    PatBlt = 0x061D,
    CreateRegion = 0x06FF,
    Arc = 0x0817,
    Pie = 0x081A,
    Chord = 0x0830,
    DIBBitBlt = 0x0940,
    ExtTextOut = 0x0A32,
    DIBStretchBlt = 0x0B41,
    StretchDIB = 0x0F43,
};

// Enhanced metafile records: the type that opens each record.
enum class EmfRecord : std::uint32_t {
    Header = 1,
    PolyBezier = 2,
    Polygon = 3,
    Polyline = 4,
    PolyBezierTo = 5,
    PolylineTo = 6,
    PolyPolyline = 7,
    PolyPolygon = 8,
    SetWindowExtEx = 9,
    SetWindowOrgEx = 10,
    SetViewportExtEx = 11,
    SetViewportOrgEx = 12,
    EndOfFile = 14,
    SetPixelV = 15,
    SetMapMode = 17,
    SetBkMode = 18,
    SetPolyFillMode = 19,
    SetTextAlign = 22,
    SetTextColor = 24,
    SetBkColor = 25,
    MoveToEx = 27,
    ExcludeClipRect = 29,
    IntersectClipRect = 30,
    ScaleViewportExtEx = 31,
    ScaleWindowExtEx = 32,
    SaveDC = 33,
    RestoreDC = 34,
    SetWorldTransform = 35,
    ModifyWorldTransform = 36,
    SelectObject = 37,
    CreatePen = 38,
    CreateBrushIndirect = 39,
    DeleteObject = 40,
    Ellipse = 42,
    Rectangle = 43,
    RoundRect = 44,
    Arc = 45,
    Chord = 46,
    Pie = 47,
    CreatePalette = 49,
    LineTo = 54,
    BeginPath = 59,
    EndPath = 60,
    CloseFigure = 61,
    FillPath = 62,
    StrokeAndFillPath = 63,
    StrokePath = 64,
    SelectClipPath = 67,
    AbortPath = 68,
    ExtSelectClipRgn = 75,
    BitBlt = 76,
    StretchBlt = 77,
    StretchDIBits = 81,
    ExtCreateFontIndirectW = 82,
    ExtTextOutA = 83,
    ExtTextOutW = 84,
    PolyBezier16 = 85,
    Polygon16 = 86,
    Polyline16 = 87,
    PolyBezierTo16 = 88,
    PolylineTo16 = 89,
    PolyPolyline16 = 90,
    PolyPolygon16 = 91,
    CreateMonoBrush = 93,
    CreateDIBPatternBrushPt = 94,
    ExtCreatePen = 95,
};

// Pen styles: the low bits of a pen's style (extended pens keep end-cap,
// join and type flags above them).
enum PenStyle : int {
    kPenSolid = 0,
    kPenDash = 1,
    kPenDot = 2,
    kPenDashDot = 3,
    kPenDashDotDot = 4,
    kPenNull = 5,
    kPenInsideFrame = 6,
};
inline constexpr int kPenStyleMask = 0xF;
inline constexpr int kExtendedPenStyleMask = 0xFF;

// Brush styles.
enum BrushStyle : int {
    kBrushSolid = 0,
    kBrushNull = 1, // hollow
    kBrushHatched = 2,
    kBrushPattern = 3,
    kBrushDibPattern = 5,
};

// Mapping modes: logical units to device pixels.
enum MapMode : int {
    kMapText = 1, // one unit a pixel, y down
    kMapLoMetric = 2,
    kMapHiMetric = 3,
    kMapLoEnglish = 4,
    kMapHiEnglish = 5,
    kMapTwips = 6,
    kMapIsotropic = 7,
    kMapAnisotropic = 8,
};

enum BackgroundMode : int {
    kBackgroundTransparent = 1,
    kBackgroundOpaque = 2,
};

enum PolyFillMode : int {
    kFillAlternate = 1,
    kFillWinding = 2,
};

// Text-out options: fill the rectangle with the background colour, clip
// the text to it.
inline constexpr int kTextOpaque = 2;
inline constexpr int kTextClipped = 4;

// Text alignment bits.
inline constexpr int kAlignUpdateCurrent = 1;
inline constexpr int kAlignHorizontal = 6; // the bits below
inline constexpr int kAlignRight = 2;
inline constexpr int kAlignCentre = 6;
inline constexpr int kAlignBottom = 8;
inline constexpr int kAlignBaseline = 24;

// How a world transform is modified.
enum WorldTransformMode : int {
    kWorldIdentity = 1,
    kWorldLeftMultiply = 2,
    kWorldRightMultiply = 3,
    kWorldSet = 4,
};

// How a region combines with the clip.
enum ClipMode : int {
    kClipAnd = 1,
    kClipOr = 2,
    kClipXor = 3,
    kClipDiff = 4,
    kClipCopy = 5,
};

// Stock objects, selected by index with the high bit set.
inline constexpr std::uint32_t kStockObjectBit = 0x80000000u;
enum StockObject : std::uint32_t {
    kStockWhiteBrush = 0,
    kStockLightGreyBrush = 1,
    kStockGreyBrush = 2,
    kStockDarkGreyBrush = 3,
    kStockBlackBrush = 4,
    kStockNullBrush = 5,
    kStockWhitePen = 6,
    kStockBlackPen = 7,
    kStockNullPen = 8,
    kStockFirstFont = 10, // the system fonts, 10 to 17
    kStockLastFont = 17,
    kStockDcBrush = 18,
    kStockDcPen = 19,
};

// Ternary raster operations the player tells apart.
inline constexpr std::uint32_t kRopBlackness = 0x00000042;
inline constexpr std::uint32_t kRopDstInvert = 0x00550009;
inline constexpr std::uint32_t kRopDestination = 0x00AA0029; // the destination unchanged
inline constexpr std::uint32_t kRopSrcAnd = 0x008800C6;
inline constexpr std::uint32_t kRopSrcPaint = 0x00EE0086;
inline constexpr std::uint32_t kRopSrcInvert = 0x00660046;
inline constexpr std::uint32_t kRopNotSrcCopy = 0x00330008;
inline constexpr std::uint32_t kRopWhiteness = 0x00FF0062;

} // namespace quarvel::imaging
