/*
 * Plays an enhanced metafile onto a QPainter. PlayEmf reads the header, derives a transform from
 * the picture's frame to the target rectangle, then walks the records in file order and gives each
 * to PlayRecord, which tries five groups of record types until one claims it. A handler reads its
 * fields in file order through a Record and turns them into calls on a single MetafileCanvas,
 * which carries the drawing state and the object table from one record to the next. Failed reads
 * are noted in the Record, so a handler can read several fields and test ok() once.
 */
#include "imaging/emf_player.h"

#include "imaging/metafile_canvas.h"
#include "imaging/metafile_dib.h"
#include "imaging/metafile_records.h"
#include "platform/byte_reader.h"
#include "platform/codepage.h"

#include <QPainter>
#include <bit>
#include <cmath>

namespace quarvel::imaging {
namespace {

using platform::ByteReader;

constexpr std::uint32_t kSignature = 0x464D4520; // " EMF"
// 1,048,576: the ceiling for the points of one record's shape, for the polygons in a list and for
// the rectangles of a clip region.
constexpr std::size_t kMaxPoints = 1 << 20;

// A forward cursor over one record, plus random access through at(). The span includes the 8 bytes
// of type and size, so offsets stored in a record, which count from its start, can be used
// unchanged. It refers to the metafile's bytes without owning them, so those must outlive it.
class Record {
public:
    Record(std::span<const std::uint8_t> whole) : whole_(whole), reader_(whole) {
        reader_.seek(8); // type and size
    }
    std::int32_t i32() { return reader_.i32le(); }
    std::uint32_t u32() { return reader_.u32le(); }
    float f32() { return std::bit_cast<float>(reader_.u32le()); }
    bool ok() const { return reader_.ok(); }
    void skip(std::size_t n) { reader_.skip(n); }
    QPointF point() {
        const double x = i32();
        const double y = i32();
        return {x, y};
    }
    QPointF point16() {
        const double x = reader_.i16le();
        const double y = reader_.i16le();
        return {x, y};
    }
    QSizeF size() {
        const double w = i32();
        const double h = i32();
        return {w, h};
    }
    // The corners are kept as stored, so width or height is negative when they come in reverse
    // order; (10, 20) and (110, 70) give 100 by 50.
    QRectF box() {
        const QPointF topLeft = point();
        const QPointF bottomRight = point();
        return {topLeft, bottomRight};
    }
    QPolygonF points(std::size_t count, bool small) {
        QPolygonF polygon;
        // Tested before reserving, so a false count cannot ask for more memory than the record's
        // own bytes justify: 10 points need 40 bytes in the small form and 80 in the other. The
        // cap comes first and keeps the product from overflowing.
        if (count > kMaxPoints || count * (small ? 4 : 8) > reader_.remaining()) {
            reader_.fail();
            return polygon;
        }
        polygon.reserve(static_cast<qsizetype>(count));
        for (std::size_t i = 0; i < count; ++i) {
            polygon.append(small ? point16() : point());
        }
        return polygon;
    }
    QTransform transform() {
        // Read into locals because the order in which constructor arguments in parentheses are
        // evaluated is unspecified, and these reads must follow the file.
        const double m11 = f32();
        const double m12 = f32();
        const double m21 = f32();
        const double m22 = f32();
        const double dx = f32();
        const double dy = f32();
        // One test covers all six values: an infinity or NaN in any of them makes the sum
        // non-finite, while six finite floats cannot overflow a double.
        if (!std::isfinite(m11 + m12 + m21 + m22 + dx + dy)) {
            reader_.fail();
            return {};
        }
        return QTransform(m11, m12, m21, m22, dx, dy);
    }
    // Bytes of the record at an offset from its start.
    std::span<const std::uint8_t> at(std::uint64_t offset, std::uint64_t count) const {
        // The offset is checked first, so the subtraction cannot wrap, and no sum of offset and
        // count is formed that could. A range outside the record gives an empty span and leaves
        // ok() as it was.
        if (offset > whole_.size() || count > whole_.size() - offset) {
            return {};
        }
        return whole_.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(count));
    }

private:
    std::span<const std::uint8_t> whole_;
    ByteReader reader_;
};

// Consumes exactly 28 bytes, a number FontRecord relies on to find the face name.
LogFont ReadFont(Record& r) {
    LogFont font;
    font.height = r.i32();
    font.width = r.i32();
    font.escapement = r.i32();
    r.i32(); // orientation
    font.weight = r.i32();
    // Four one-byte fields read as one little-endian word: 0x02000101 means italic, underlined,
    // not struck out, charset 2.
    const std::uint32_t flags = r.u32(); // italic, underline, strike-out, charset
    font.italic = (flags & 0xFF) != 0;
    font.underline = ((flags >> 8) & 0xFF) != 0;
    font.strikeOut = ((flags >> 16) & 0xFF) != 0;
    font.charset = static_cast<int>(flags >> 24);
    r.u32();     // precisions, quality, pitch and family
    return font; // the face name is read by the caller
}

using R = EmfRecord;

// PolyBezier, Polygon, Polyline, PolyBezierTo and PolylineTo, with 32-bit
// points or (`small`) 16-bit ones.
void PolyRecord(MetafileCanvas& canvas, EmfRecord type, Record& r, bool small) {
    r.box(); // bounds
    const std::size_t count = r.u32();
    const QPolygonF points = r.points(count, small);
    // Also false when points() refused the count, so a damaged record draws nothing rather than a
    // shortened shape.
    if (!r.ok()) {
        return;
    }
    switch (type) {
    case R::PolyBezier:
        canvas.polyBezier(points, false);
        break;
    case R::Polygon:
        canvas.polygon(points);
        break;
    case R::Polyline:
        canvas.polyline(points);
        break;
    case R::PolyBezierTo:
        canvas.polyBezier(points, true);
        break;
    case R::PolylineTo:
        canvas.polylineTo(points);
        break;
    default:
        break;
    }
}

// The record holds the number of polygons, the total number of points, one count per polygon, and
// then the points of all polygons back to back. The counts must therefore be read completely
// before the first point: with counts 3 and 4, the first three points form one polygon and the
// next four the other.
void PolyPolyRecord(MetafileCanvas& canvas, bool polygons, Record& r, bool small) {
    r.box();
    const std::size_t polys = r.u32();
    const std::size_t total = r.u32();
    if (polys > kMaxPoints || total > kMaxPoints) {
        return;
    }
    std::vector<std::size_t> counts;
    std::size_t sum = 0;
    // Stopping at the first failed read keeps the list no longer than the record's data, even when
    // the stated number is near the cap.
    for (std::size_t i = 0; i < polys && r.ok(); ++i) {
        counts.push_back(r.u32());
        sum += counts.back();
    }
    if (!r.ok() || sum > total) {
        return;
    }
    std::vector<QPolygonF> list;
    for (std::size_t n : counts) {
        list.push_back(r.points(n, small));
    }
    // If one polygon could not be read, none is drawn.
    if (r.ok()) {
        polygons ? canvas.polyPolygon(list) : canvas.polyPolyline(list);
    }
}

// Fetches the header and the pixel bits as two separate ranges, both counted from the record's
// start. A header size of 0 means the record carries no bitmap and gives a null image.
QImage RecordBitmap(const Record& r, std::uint32_t offInfo, std::uint32_t sizeInfo,
                    std::uint32_t offBits, std::uint32_t sizeBits) {
    if (sizeInfo == 0) {
        return {};
    }
    return DecodeMetafileDib(r.at(offInfo, sizeInfo), r.at(offBits, sizeBits));
}

void Text(MetafileCanvas& canvas, Record& r, bool wide) {
    r.box(); // bounds
    r.u32(); // graphics mode
    r.f32(); // x scale
    r.f32(); // y scale
    const QPointF reference = r.point();
    const std::uint32_t count = r.u32();
    const std::uint32_t offset = r.u32();
    const int options = static_cast<int>(r.u32());
    const QRectF rect = r.box();
    const std::uint32_t offDx = r.u32();
    // The cap bounds the text built below; an oversized record is dropped as a whole.
    if (!r.ok() || count > 65536) {
        return;
    }
    QString text;
    if (wide) {
        // The count is in UTF-16 units here, two bytes each, low byte first, while in the narrow
        // form it is in bytes. The product is formed in 64 bits so that it cannot wrap.
        const auto bytes = r.at(offset, std::uint64_t{count} * 2);
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
            text.append(QChar(static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8)));
        }
    } else {
        const auto bytes = r.at(offset, count);
        // The bytes are decoded by the charset of the canvas's current font, so the result depends
        // on the font records played before this one.
        text = platform::CodePage::forCharset(canvas.font().charset)
                   .toUnicode({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
    }
    const bool hasRect = rect.width() != 0 && rect.height() != 0;
    // Character advances, one 32-bit value per character.
    std::vector<double> spacing;
    // Advances are used only if the text has one unit per counted character. In a multi-byte code
    // page 4 bytes may become 2 characters, and the values would then no longer line up with the
    // text.
    if (offDx != 0 && static_cast<qsizetype>(count) == text.size()) {
        const auto dx = r.at(offDx, std::uint64_t{count} * 4);
        for (std::size_t i = 0; i + 3 < dx.size(); i += 4) {
            spacing.push_back(
                static_cast<std::int32_t>(dx[i] | dx[i + 1] << 8 | dx[i + 2] << 16 |
                                          static_cast<std::uint32_t>(dx[i + 3]) << 24));
        }
    }
    canvas.text(reference, text, options, hasRect ? std::optional(rect) : std::nullopt, spacing);
}

// Lines, curves, polygons and shapes.
bool PlayShapeRecord(MetafileCanvas& canvas, EmfRecord type, Record& r) {
    switch (type) {
    case R::PolyBezier:
    case R::Polygon:
    case R::Polyline:
    case R::PolyBezierTo:
    case R::PolylineTo:
        PolyRecord(canvas, type, r, false);
        return true;
    case R::PolyBezier16:
    case R::Polygon16:
    case R::Polyline16:
    case R::PolyBezierTo16:
    case R::PolylineTo16: {
        // The 16-bit records follow the 32-bit ones in the same order.
        const auto wide = static_cast<std::uint32_t>(type) -
                          static_cast<std::uint32_t>(R::PolyBezier16) +
                          static_cast<std::uint32_t>(R::PolyBezier);
        // The shift needs both sets of five enumerators in the same order: Polyline16, two past
        // PolyBezier16, becomes Polyline, two past PolyBezier. PolyRecord then switches on one set
        // only, and `true` keeps the point size.
        PolyRecord(canvas, static_cast<EmfRecord>(wide), r, true);
        return true;
    }
    case R::PolyPolyline:
    case R::PolyPolygon:
        PolyPolyRecord(canvas, type == R::PolyPolygon, r, false);
        return true;
    case R::PolyPolyline16:
    case R::PolyPolygon16:
        PolyPolyRecord(canvas, type == R::PolyPolygon16, r, true);
        return true;
    case R::SetPixelV: {
        const QPointF p = r.point();
        const std::uint32_t colour = r.u32();
        if (r.ok()) {
            canvas.setPixel(p, colour);
        }
        return true;
    }
    case R::MoveToEx:
        canvas.moveTo(r.point());
        return true;
    case R::LineTo:
        canvas.lineTo(r.point());
        return true;
    case R::Ellipse:
        canvas.ellipse(r.box());
        return true;
    case R::Rectangle:
        canvas.rectangle(r.box());
        return true;
    case R::RoundRect: {
        const QRectF box = r.box();
        const QSizeF corner = r.size();
        if (r.ok()) {
            canvas.roundRect(box, corner);
        }
        return true;
    }
    case R::Arc:
    case R::Chord:
    case R::Pie: {
        const QRectF box = r.box();
        const QPointF start = r.point();
        const QPointF end = r.point();
        if (r.ok()) {
            // The three types share one layout of box, start point and end point, so only the kind
            // passed on differs.
            canvas.arc(type == R::Arc     ? ArcKind::Arc
                       : type == R::Chord ? ArcKind::Chord
                                          : ArcKind::Pie,
                       box, start, end);
        }
        return true;
    }
    default:
        // Sends the record on to the next group in PlayRecord. A type known here returns true even
        // if its fields were too short to draw.
        return false;
    }
}

// Window, viewport and world transform.
bool PlayMappingRecord(MetafileCanvas& canvas, EmfRecord type, Record& r) {
    switch (type) {
    case R::SetWindowExtEx:
        canvas.setWindowExt(r.size());
        return true;
    case R::SetWindowOrgEx:
        canvas.setWindowOrg(r.point());
        return true;
    case R::SetViewportExtEx:
        canvas.setViewportExt(r.size());
        return true;
    case R::SetViewportOrgEx:
        canvas.setViewportOrg(r.point());
        return true;
    case R::ScaleViewportExtEx:
    case R::ScaleWindowExtEx: {
        const double xNum = r.i32();
        const double xDenom = r.i32();
        const double yNum = r.i32();
        const double yDenom = r.i32();
        if (r.ok()) {
            type == R::ScaleViewportExtEx ? canvas.scaleViewportExt(xNum, xDenom, yNum, yDenom)
                                          : canvas.scaleWindowExt(xNum, xDenom, yNum, yDenom);
        }
        return true;
    }
    case R::SetMapMode:
        canvas.setMapMode(static_cast<int>(r.u32()));
        return true;
    case R::SetWorldTransform: {
        const QTransform t = r.transform();
        // Also false for a matrix with a non-finite value; the canvas then keeps the world
        // transform it had.
        if (r.ok()) {
            canvas.setWorldTransform(t);
        }
        return true;
    }
    case R::ModifyWorldTransform: {
        const QTransform t = r.transform();
        const int mode = static_cast<int>(r.u32());
        if (r.ok()) {
            canvas.modifyWorldTransform(t, mode);
        }
        return true;
    }
    default:
        return false;
    }
}

// ExtSelectClipRgn: the region's rectangles, in device units.
void ClipRegionRecord(MetafileCanvas& canvas, Record& r) {
    const std::uint32_t size = r.u32();
    const int mode = static_cast<int>(r.u32());
    if (!r.ok()) {
        return;
    }
    // Too short for the 32-byte region header, so the record names no region; nullopt tells the
    // canvas so. A region with a header but no rectangles is passed as an empty path instead.
    if (size < 32) {
        canvas.combineDeviceClip(std::nullopt, mode);
        return;
    }
    // The region data begins at byte 16, after type, size, region size and mode. If the stated
    // size exceeds the record, the span is empty and the reads below fail.
    ByteReader region(r.at(16, size));
    region.skip(8); // header size, type
    const std::uint32_t count = region.u32le();
    // Completes the 32-byte header: 8 bytes skipped, 4 of count and these 20. The rectangles
    // follow, 16 bytes each.
    region.skip(20); // data size, bounds
    QPainterPath area;
    for (std::uint32_t i = 0; i < count && i < kMaxPoints && region.ok(); ++i) {
        const double left = region.i32le();
        const double top = region.i32le();
        const double right = region.i32le();
        const double bottom = region.i32le();
        if (region.ok()) {
            area.addRect(QRectF(QPointF(left, top), QPointF(right, bottom)).normalized());
        }
    }
    // A region whose data ends early changes nothing, because a partial area would clip away parts
    // of the drawing.
    if (region.ok()) {
        canvas.combineDeviceClip(area, mode);
    }
}

// Colours, modes, clipping, paths and the save stack.
bool PlayStateRecord(MetafileCanvas& canvas, EmfRecord type, Record& r) {
    switch (type) {
    case R::SetBkMode:
        canvas.setBackgroundMode(static_cast<int>(r.u32()));
        return true;
    case R::SetPolyFillMode:
        canvas.setPolyFillMode(static_cast<int>(r.u32()));
        return true;
    case R::SetTextAlign:
        canvas.setTextAlign(static_cast<int>(r.u32()));
        return true;
    case R::SetTextColor:
        canvas.setTextColour(r.u32());
        return true;
    case R::SetBkColor:
        canvas.setBackgroundColour(r.u32());
        return true;
    case R::ExcludeClipRect:
        canvas.excludeClip(r.box());
        return true;
    case R::IntersectClipRect:
        canvas.intersectClip(r.box());
        return true;
    case R::ExtSelectClipRgn:
        ClipRegionRecord(canvas, r);
        return true;
    case R::SelectClipPath:
        canvas.selectClipPath(static_cast<int>(r.u32()));
        return true;
    case R::SaveDC:
        canvas.save();
        return true;
    case R::RestoreDC:
        // Read as signed because Windows counts saved states backwards with negative numbers: -1
        // is the latest save.
        canvas.restore(r.i32());
        return true;
    case R::BeginPath:
        canvas.beginPath();
        return true;
    case R::EndPath:
        canvas.endPath();
        return true;
    case R::CloseFigure:
        canvas.closeFigure();
        return true;
    case R::FillPath:
        canvas.fillPath();
        return true;
    case R::StrokeAndFillPath:
        canvas.strokeAndFillPath();
        return true;
    case R::StrokePath:
        canvas.strokePath();
        return true;
    case R::AbortPath:
        canvas.abortPath();
        return true;
    default:
        return false;
    }
}

// After the bitmap fields come style, width, brush style and colour. The hatch and the custom dash
// lengths behind them are not read, so such a pen keeps only its style bits.
void ExtCreatePenRecord(MetafileCanvas& canvas, Record& r) {
    const std::uint32_t slot = r.u32();
    r.skip(16); // the pattern bitmap's offsets and sizes
    LogPen pen;
    pen.style = static_cast<int>(r.u32() & kExtendedPenStyleMask);
    pen.width = r.u32();
    const std::uint32_t brushStyle = r.u32();
    pen.colour = r.u32();
    if (brushStyle == kBrushNull) {
        pen.style = kPenNull; // a pen with a hollow brush draws nothing
    }
    if (r.ok()) {
        canvas.createObjectAt(slot, pen);
    }
}

// CreateMonoBrush and CreateDIBPatternBrushPt: slot, usage, bitmap header
// and bits.
void PatternBrushRecord(MetafileCanvas& canvas, Record& r) {
    const std::uint32_t slot = r.u32();
    r.u32();
    const std::uint32_t offInfo = r.u32();
    const std::uint32_t sizeInfo = r.u32();
    const std::uint32_t offBits = r.u32();
    const std::uint32_t sizeBits = r.u32();
    LogBrush brush{kBrushDibPattern, 0, 0, {}};
    if (r.ok()) {
        brush.pattern = RecordBitmap(r, offInfo, sizeInfo, offBits, sizeBits);
    }
    canvas.createObjectAt(slot, brush);
}

void FontRecord(MetafileCanvas& canvas, Record& r) {
    const std::uint32_t slot = r.u32();
    LogFont font = ReadFont(r);
    // The face name: 32 UTF-16 units after the fixed fields.
    const auto face = r.at(8 + 4 + 28, 64);
    QString name;
    for (std::size_t i = 0; i + 1 < face.size(); i += 2) {
        const char16_t c = static_cast<char16_t>(face[i] | face[i + 1] << 8);
        // The name field has a fixed length, and whatever follows the terminating zero is not part
        // of the name.
        if (c == 0) {
            break;
        }
        name.append(QChar(c));
    }
    font.face = name;
    canvas.createObjectAt(slot, font);
}

// Pens, brushes, fonts and the object table.
bool PlayObjectRecord(MetafileCanvas& canvas, EmfRecord type, Record& r) {
    switch (type) {
    case R::SelectObject:
        canvas.selectObject(r.u32());
        return true;
    case R::DeleteObject:
        canvas.deleteObject(r.u32());
        return true;
    case R::CreatePen: {
        const std::uint32_t slot = r.u32();
        LogPen pen;
        pen.style = static_cast<int>(r.u32());
        pen.width = r.i32();
        // The record stores the width as a point; its y part is read only to reach the colour.
        r.i32();
        pen.colour = r.u32();
        if (r.ok()) {
            canvas.createObjectAt(slot, pen);
        }
        return true;
    }
    case R::ExtCreatePen:
        ExtCreatePenRecord(canvas, r);
        return true;
    case R::CreateBrushIndirect: {
        const std::uint32_t slot = r.u32();
        LogBrush brush;
        brush.style = static_cast<int>(r.u32());
        brush.colour = r.u32();
        brush.hatch = static_cast<int>(r.u32());
        if (r.ok()) {
            canvas.createObjectAt(slot, brush);
        }
        return true;
    }
    case R::CreateMonoBrush:
    case R::CreateDIBPatternBrushPt:
        PatternBrushRecord(canvas, r);
        return true;
    case R::CreatePalette: {
        const std::uint32_t slot = r.u32();
        if (r.ok()) {
            // Palettes play no part in drawing, but the slot is still filled, so that a later
            // record naming it does not meet an object created there earlier.
            canvas.createObjectAt(slot, OtherObject{});
        }
        return true;
    }
    case R::ExtCreateFontIndirectW:
        FontRecord(canvas, r);
        return true;
    default:
        return false;
    }
}

// BitBlt and StretchBlt: without a bitmap the brush fills the target.
void BltRecord(MetafileCanvas& canvas, EmfRecord type, Record& r) {
    r.box();
    const double x = r.i32();
    const double y = r.i32();
    const double w = r.i32();
    const double h = r.i32();
    const std::uint32_t rop = r.u32();
    const int xSrc = r.i32();
    const int ySrc = r.i32();
    r.skip(24 + 4 + 4); // source transform, background colour, usage
    const std::uint32_t offInfo = r.u32();
    const std::uint32_t sizeInfo = r.u32();
    const std::uint32_t offBits = r.u32();
    const std::uint32_t sizeBits = r.u32();
    // BitBlt stores no source size because it does not scale: a 40 by 30 target takes 40 by 30
    // source pixels. StretchBlt replaces both values with two more fields placed after the bitmap
    // ones.
    int wSrc = static_cast<int>(w);
    int hSrc = static_cast<int>(h);
    if (type == R::StretchBlt) {
        wSrc = r.i32();
        hSrc = r.i32();
    }
    if (!r.ok()) {
        return;
    }
    const QRectF target(x, y, w, h);
    if (sizeInfo == 0) {
        canvas.patternFill(target, rop);
        return;
    }
    canvas.image(target, RecordBitmap(r, offInfo, sizeInfo, offBits, sizeBits),
                 QRectF(xSrc, ySrc, wSrc, hSrc), rop);
}

// Unlike in the Blt records, the target's width and height come last, after the raster operation,
// so they can only be read once the bitmap fields are past.
void StretchDIBitsRecord(MetafileCanvas& canvas, Record& r) {
    r.box();
    const double x = r.i32();
    const double y = r.i32();
    const int xSrc = r.i32();
    const int ySrc = r.i32();
    const int wSrc = r.i32();
    const int hSrc = r.i32();
    const std::uint32_t offInfo = r.u32();
    const std::uint32_t sizeInfo = r.u32();
    const std::uint32_t offBits = r.u32();
    const std::uint32_t sizeBits = r.u32();
    r.u32(); // usage
    const std::uint32_t rop = r.u32();
    const double w = r.i32();
    const double h = r.i32();
    if (!r.ok()) {
        return;
    }
    // Decoded first because the picture's height is needed to turn the source rows round: with 100
    // rows, ySrc 10 and hSrc 30, the source rectangle starts at row 100 - 10 - 30 = 60 from the
    // top.
    const QImage picture = RecordBitmap(r, offInfo, sizeInfo, offBits, sizeBits);
    // Source rows count from the bottom of the (bottom-up) bitmap.
    canvas.image(QRectF(x, y, w, h), picture,
                 QRectF(xSrc, double(picture.height()) - ySrc - hSrc, wSrc, hSrc), rop);
}

// Text and bitmaps.
bool PlayOutputRecord(MetafileCanvas& canvas, EmfRecord type, Record& r) {
    switch (type) {
    case R::BitBlt:
    case R::StretchBlt:
        BltRecord(canvas, type, r);
        return true;
    case R::StretchDIBits:
        StretchDIBitsRecord(canvas, r);
        return true;
    case R::ExtTextOutA:
    case R::ExtTextOutW:
        Text(canvas, r, type == R::ExtTextOutW);
        return true;
    default:
        return false;
    }
}

// Records of other types have no drawing effect here.
void PlayRecord(MetafileCanvas& canvas, EmfRecord type, Record& r) {
    // The chain stops at the first group that returns true. No type is handled by two groups, so
    // their order does not affect the result.
    PlayShapeRecord(canvas, type, r) || PlayMappingRecord(canvas, type, r) ||
        PlayStateRecord(canvas, type, r) || PlayObjectRecord(canvas, type, r) ||
        PlayOutputRecord(canvas, type, r);
}

} // namespace

// Reads only the fields needed for scaling and for finding the first record. The type, bounds,
// frame and signature are read in sequence, and the device sizes are fetched from byte 72. Gives
// nullopt when the data is no enhanced metafile or a size is unusable.
std::optional<EmfHeader> ReadEmfHeader(std::span<const std::uint8_t> data) {
    ByteReader r(data);
    if (static_cast<EmfRecord>(r.u32le()) != EmfRecord::Header) {
        return std::nullopt;
    }
    EmfHeader header;
    header.headerSize = r.u32le();
    auto rect = [&r] {
        EmfRect e;
        e.left = r.i32le();
        e.top = r.i32le();
        e.right = r.i32le();
        e.bottom = r.i32le();
        return e;
    };
    header.bounds = rect();
    header.frame = rect();
    if (r.u32le() != kSignature) {
        return std::nullopt;
    }
    r.seek(72);
    const int dw = r.i32le();
    const int dh = r.i32le();
    const int mw = r.i32le();
    const int mh = r.i32le();
    header.devicePixels = QSize(dw, dh);
    header.deviceMillimetres = QSize(mw, mh);
    // 88 is where the last field read here ends (72 plus four 4-byte values). The millimetre sizes
    // must be positive because PlayEmf divides by them, and the header must fit the data because
    // playing starts right behind it.
    if (!r.ok() || header.headerSize < 88 || header.headerSize > data.size() || dw <= 0 ||
        dh <= 0 || mw <= 0 || mh <= 0) {
        return std::nullopt;
    }
    return header;
}

// Returns false for an unreadable header, for an empty or reversed frame, and also when the
// records ran but the canvas reports that nothing was drawn.
bool PlayEmf(std::span<const std::uint8_t> data, QPainter& painter, const QRectF& target) {
    const auto header = ReadEmfHeader(data);
    if (!header) {
        return false;
    }
    // The frame is stored in hundredths of a millimetre. A device of 1920 pixels over 480 mm has 4
    // pixels per millimetre, so a frame edge at 1000 is 10 mm, or pixel 40.
    const QPointF perMillimetre(
        static_cast<double>(header->devicePixels.width()) / header->deviceMillimetres.width(),
        static_cast<double>(header->devicePixels.height()) / header->deviceMillimetres.height());
    // The frame, in reference-device pixels, maps onto the target.
    const QRectF frame(header->frame.left / 100.0 * perMillimetre.x(),
                       header->frame.top / 100.0 * perMillimetre.y(),
                       (header->frame.width()) / 100.0 * perMillimetre.x(),
                       (header->frame.height()) / 100.0 * perMillimetre.y());
    if (frame.width() <= 0 || frame.height() <= 0) {
        return false;
    }
    // QTransform applies the call made last first: the frame's corner moves to the origin, the
    // result is scaled, then moved to the target. For a frame from 40 with width 400 and a target
    // from 0 with width 200, pixel 240 becomes 200 and then 100.
    QTransform deviceToTarget;
    deviceToTarget.translate(target.x(), target.y());
    deviceToTarget.scale(target.width() / frame.width(), target.height() / frame.height());
    deviceToTarget.translate(-frame.x(), -frame.y());
    MetafileCanvas canvas(painter, deviceToTarget, perMillimetre);

    // Starts from the stated header size rather than 88, so longer headers are stepped over whole.
    std::size_t at = header->headerSize;
    while (at + 8 <= data.size()) {
        ByteReader head(data);
        head.seek(at);
        const auto type = static_cast<EmfRecord>(head.u32le());
        const std::uint32_t size = head.u32le();
        // A size of at least 8 guarantees that the walk advances, and `at` is below the data size
        // here, so the subtraction cannot wrap. Whatever was drawn before the break stays and
        // still counts for the result.
        if (type == EmfRecord::EndOfFile || size < 8 || size % 4 != 0 || size > data.size() - at) {
            break; // the end record, or a record that does not fit
        }
        Record record(data.subspan(at, size));
        PlayRecord(canvas, type, record);
        at += size;
    }
    return canvas.drewSomething();
}

} // namespace quarvel::imaging
