/*
 * Replays a placeable Windows metafile onto a QPainter. ReadWmfHeader checks the header and finds
 * the frame and the first record; PlayWmf maps the frame onto the target and walks the records by
 * their stored sizes. Each record gets a Params over its own bytes and is offered to four handlers
 * in turn until one accepts it. Pens, fonts, modes and the clip live in the MetafileCanvas, so
 * records must be played in file order. Parameters often run last argument first, which is why y
 * is usually read before x.
 */
#include "imaging/wmf_player.h"

#include "imaging/metafile_canvas.h"
#include "imaging/metafile_dib.h"
#include "imaging/metafile_records.h"
#include "platform/byte_reader.h"
#include "platform/codepage.h"

#include <QPainter>

namespace quarvel::imaging {
namespace {

using platform::ByteReader;

constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr int kMetafileInMemory = 1; // the standard header's type
constexpr int kMetafileOnDisk = 2;
constexpr std::size_t kMaxPoints = 1 << 20;

// The parameters of one record, read as 16-bit words.
class Params {
public:
    explicit Params(std::span<const std::uint8_t> bytes) : reader_(bytes) {}
    std::int16_t i16() { return reader_.i16le(); }
    std::uint16_t u16() { return reader_.u16le(); }
    std::uint32_t u32() { return reader_.u32le(); }
    std::uint8_t u8() { return reader_.u8(); }
    std::span<const std::uint8_t> bytes(std::size_t n) { return reader_.bytes(n); }
    std::span<const std::uint8_t> rest() { return reader_.bytes(reader_.remaining()); }
    std::size_t remaining() const { return reader_.remaining(); }
    bool ok() const { return reader_.ok(); }
    QPointF point() { // x, y order
        const double x = i16();
        const double y = i16();
        return {x, y};
    }
    // Each read is its own statement because the order fixes the meaning: written as two arguments
    // of a QPointF(...) call, the reads could run in either order.
    QPointF pointYX() {
        const double y = i16();
        const double x = i16();
        return {x, y};
    }
    // The words 50, 100, 10, 20 give left 20, top 10, width 80 and height 40. Corners are not
    // sorted, so swapped edges give a negative size.
    QRectF box() { // bottom, right, top, left
        const double bottom = i16();
        const double right = i16();
        const double top = i16();
        const double left = i16();
        return QRectF(QPointF(left, top), QPointF(right, bottom));
    }
    // Each point takes two 16-bit words, so 3 points need 12 bytes. The size test comes before
    // reserve, so a wrong count costs no memory, and fail() makes the caller's ok() check drop the
    // shape.
    QPolygonF points(std::size_t count) {
        QPolygonF polygon;
        if (count > kMaxPoints || count * 4 > remaining()) {
            reader_.fail();
            return polygon;
        }
        polygon.reserve(static_cast<qsizetype>(count));
        for (std::size_t i = 0; i < count; ++i) {
            polygon.append(point());
        }
        return polygon;
    }

private:
    ByteReader reader_;
};

// Strings carry no encoding of their own; the charset of the font in use decides how the bytes are
// read.
QString Text(std::span<const std::uint8_t> bytes, const LogFont& font) {
    const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return platform::CodePage::forCharset(font.charset).toUnicode(view);
}

// Reads the fields in record order. The charset must be known before the face name, since the name
// itself is decoded with it.
LogFont ReadFont(Params& p) {
    LogFont font;
    font.height = p.i16();
    font.width = p.i16();
    font.escapement = p.i16();
    p.i16(); // orientation
    font.weight = p.i16();
    font.italic = p.u8() != 0;
    font.underline = p.u8() != 0;
    font.strikeOut = p.u8() != 0;
    font.charset = p.u8();
    p.bytes(4); // precisions, quality, pitch and family
    const auto face = p.bytes(std::min<std::size_t>(32, p.remaining()));
    std::string name(reinterpret_cast<const char*>(face.data()), face.size());
    name.resize(std::min(name.find('\0'), name.size()));
    font.face = platform::CodePage::forCharset(font.charset).toUnicode(name);
    return font;
}

using R = WmfRecord;

// Mapping, colours, modes, clipping and the save stack.
bool PlayStateRecord(MetafileCanvas& canvas, WmfRecord type, Params& p) {
    switch (type) {
    case R::SaveDC:
        canvas.save();
        return true;
    case R::RestoreDC:
        canvas.restore(p.i16());
        return true;
    case R::SetBkMode:
        canvas.setBackgroundMode(p.u16());
        return true;
    case R::SetMapMode: {
        // Only the scalable modes: the player has already mapped the frame.
        const int mode = p.u16();
        if (mode == kMapIsotropic || mode == kMapAnisotropic) {
            canvas.setMapMode(mode);
        }
        return true;
    }
    case R::SetPolyFillMode:
        canvas.setPolyFillMode(p.u16());
        return true;
    case R::SetTextAlign:
        canvas.setTextAlign(p.u16());
        return true;
    case R::SetBkColor:
        canvas.setBackgroundColour(p.u32());
        return true;
    case R::SetTextColor:
        canvas.setTextColour(p.u32());
        return true;
    case R::SetWindowOrg:
        canvas.setWindowOrg(p.pointYX());
        return true;
    case R::SetWindowExt: {
        const QPointF extent = p.pointYX();
        canvas.setWindowExt(QSizeF(extent.x(), extent.y()));
        return true;
    }
    case R::OffsetWindowOrg:
        canvas.offsetWindowOrg(p.pointYX());
        return true;
    case R::ScaleWindowExt: { // y denominator, y numerator, x denominator, x numerator
        // The record puts y before x and denominators before numerators; the canvas call takes x
        // first. All four words must be there, or the ratios would be built from failed reads.
        const double yDenom = p.i16();
        const double yNum = p.i16();
        const double xDenom = p.i16();
        const double xNum = p.i16();
        if (p.ok()) {
            canvas.scaleWindowExt(xNum, xDenom, yNum, yDenom);
        }
        return true;
    }
    case R::IntersectClipRect:
        canvas.intersectClip(p.box());
        return true;
    case R::ExcludeClipRect:
        canvas.excludeClip(p.box());
        return true;
    default:
        return false;
    }
}

// Pens, brushes, fonts and the object table.
bool PlayObjectRecord(MetafileCanvas& canvas, WmfRecord type, Params& p) {
    switch (type) {
    case R::CreatePenIndirect: {
        LogPen pen;
        pen.style = p.u16();
        pen.width = p.i16();
        p.i16(); // the height of the width point is not used
        pen.colour = p.u32();
        if (p.ok()) {
            canvas.createObject(pen);
        }
        return true;
    }
    case R::CreateBrushIndirect: {
        LogBrush brush;
        brush.style = p.u16();
        brush.colour = p.u32();
        brush.hatch = p.u16();
        canvas.createObject(brush); // a short record still takes its slot
        return true;
    }
    case R::CreateFontIndirect:
        canvas.createObject(ReadFont(p));
        return true;
    case R::DIBCreatePatternBrush: { // style, colour usage, packed DIB
        p.u16();
        p.u16();
        LogBrush brush{kBrushDibPattern, 0, 0, {}};
        if (p.ok()) {
            brush.pattern = DecodePackedDib(p.rest());
        }
        canvas.createObject(brush);
        return true;
    }
    case R::CreatePatternBrush: // device-dependent pattern brushes
        // The bitmap is not decoded, but an object is still created. Later records name objects by
        // slot number, so leaving this one out would shift the slots that follow. The same holds
        // for the palettes and regions below.
        canvas.createObject(LogBrush{kBrushDibPattern, 0, 0, {}});
        return true;
    case R::CreatePalette:
    case R::CreateRegion:
        canvas.createObject(OtherObject{});
        return true;
    case R::SelectObject:
        canvas.selectObject(p.u16());
        return true;
    case R::DeleteObject:
        canvas.deleteObject(p.u16());
        return true;
    default:
        return false;
    }
}

// The record stores the end point ahead of the start point; the canvas takes them the other way
// round. Swapping them would draw the other part of the outline.
void ArcRecord(MetafileCanvas& canvas, ArcKind kind, Params& p) {
    const QPointF end = p.pointYX();
    const QPointF start = p.pointYX();
    const QRectF box = p.box();
    if (p.ok()) {
        canvas.arc(kind, box, start, end);
    }
}

// All the sizes come first, then the points of all polygons in one run: sizes 3 and 4 are followed
// by 28 bytes. Stopping at the first failed read keeps a wrong count from filling the list.
void PolyPolygonRecord(MetafileCanvas& canvas, Params& p) {
    const std::size_t count = p.u16();
    std::vector<std::size_t> sizes;
    for (std::size_t i = 0; i < count && p.ok(); ++i) {
        sizes.push_back(p.u16());
    }
    std::vector<QPolygonF> polygons;
    for (std::size_t size : sizes) {
        polygons.push_back(p.points(size));
    }
    if (p.ok()) {
        canvas.polyPolygon(polygons);
    }
}

// Lines, shapes and pixels.
bool PlayShapeRecord(MetafileCanvas& canvas, WmfRecord type, Params& p) {
    switch (type) {
    case R::MoveTo:
        canvas.moveTo(p.pointYX());
        return true;
    case R::LineTo:
        canvas.lineTo(p.pointYX());
        return true;
    case R::Rectangle:
        canvas.rectangle(p.box());
        return true;
    case R::Ellipse:
        canvas.ellipse(p.box());
        return true;
    case R::RoundRect: {
        const double height = p.i16();
        const double width = p.i16();
        canvas.roundRect(p.box(), QSizeF(width, height));
        return true;
    }
    case R::Arc:
        ArcRecord(canvas, ArcKind::Arc, p);
        return true;
    case R::Pie:
        ArcRecord(canvas, ArcKind::Pie, p);
        return true;
    case R::Chord:
        ArcRecord(canvas, ArcKind::Chord, p);
        return true;
    case R::Polygon:
    case R::Polyline: {
        const auto points = p.points(p.u16());
        if (p.ok()) {
            type == R::Polygon ? canvas.polygon(points) : canvas.polyline(points);
        }
        return true;
    }
    case R::PolyPolygon:
        PolyPolygonRecord(canvas, p);
        return true;
    case R::SetPixel: {
        const std::uint32_t colour = p.u32();
        const QPointF point = p.pointYX();
        if (p.ok()) {
            canvas.setPixel(point, colour);
        }
        return true;
    }
    default:
        return false;
    }
}

void TextOutRecord(MetafileCanvas& canvas, Params& p) {
    const std::size_t count = p.u16();
    // Strings fill whole words: a count of 5 takes 6 bytes, a count of 4 takes 4. The pad byte
    // must be consumed, or the position after it would be read one byte off.
    const auto bytes = p.bytes((count + 1) & ~std::size_t{1});
    const QPointF at = p.pointYX();
    // The check also guards first(count), which needs at least count bytes in the span.
    if (p.ok()) {
        canvas.text(at, Text(bytes.first(count), canvas.font()), 0, std::nullopt);
    }
}

void ExtTextOutRecord(MetafileCanvas& canvas, Params& p) {
    const QPointF at = p.pointYX();
    const std::size_t count = p.u16();
    const int options = p.u16();
    std::optional<QRectF> rect;
    // The rectangle is read only when one of these flags is set. Its order is left, top, right,
    // bottom, so box() cannot be used here.
    if (options & (kTextOpaque | kTextClipped)) {
        const double left = p.i16();
        const double top = p.i16();
        const double right = p.i16();
        const double bottom = p.i16();
        rect = QRectF(QPointF(left, top), QPointF(right, bottom));
    }
    const auto bytes = p.bytes(count);
    if (count % 2) {
        p.u8(); // the string is padded to whole words
    }
    if (!p.ok()) {
        return;
    }
    // Character advances follow the string when the record has room.
    std::vector<double> spacing;
    // One 16-bit advance per byte of the string: with 5 bytes, the padded 6 must be followed by 10
    // more. A record without them is still drawn.
    if (p.remaining() >= 2 * count) {
        for (std::size_t i = 0; i < count; ++i) {
            spacing.push_back(p.i16());
        }
    }
    // Advances are counted per byte, but text.size() counts decoded characters. Where a
    // double-byte charset turns 4 bytes into 2 characters the two do not match, and the text goes
    // out without the stored advances.
    const QString text = Text(bytes, canvas.font());
    canvas.text(at, text, options, rect,
                static_cast<qsizetype>(spacing.size()) == text.size()
                    ? std::span<const double>(spacing)
                    : std::span<const double>());
}

void PatBltRecord(MetafileCanvas& canvas, Params& p) {
    const std::uint32_t rop = p.u32();
    const double height = p.i16();
    const double width = p.i16();
    const QPointF at = p.pointYX();
    if (p.ok()) {
        canvas.patternFill(QRectF(at, QSizeF(width, height)), rop);
    }
}

// DIBBitBlt, DIBStretchBlt and StretchDIB: a raster operation, the source
// and target rectangles (DIBBitBlt has no source size) and a packed DIB;
// without a bitmap the brush fills the target.
void BitmapRecord(MetafileCanvas& canvas, WmfRecord type, Params& p) {
    const std::uint32_t rop = p.u32();
    if (type == R::StretchDIB) {
        p.u16(); // colour usage
    }
    double srcHeight = 0;
    double srcWidth = 0;
    if (type != R::DIBBitBlt) {
        srcHeight = p.i16();
        srcWidth = p.i16();
    }
    const double ySrc = p.i16();
    const double xSrc = p.i16();
    const double height = p.i16();
    const double width = p.i16();
    const QPointF at = p.pointYX();
    // A one-to-one copy: the source size can be set once the target size has been read.
    if (type == R::DIBBitBlt) {
        srcWidth = width;
        srcHeight = height;
    }
    const auto dib = p.rest();
    if (!p.ok()) {
        return;
    }
    if (dib.empty()) {
        canvas.patternFill(QRectF(at, QSizeF(width, height)), rop);
        return;
    }
    const QImage picture = DecodePackedDib(dib);
    // Source rows count from the bottom of the (bottom-up) bitmap.
    const QRectF source(xSrc, picture.height() - ySrc - srcHeight, srcWidth, srcHeight);
    canvas.image(QRectF(at, QSizeF(width, height)), picture, source, rop);
}

// Text and bitmaps.
bool PlayOutputRecord(MetafileCanvas& canvas, WmfRecord type, Params& p) {
    switch (type) {
    case R::TextOut:
        TextOutRecord(canvas, p);
        return true;
    case R::ExtTextOut:
        ExtTextOutRecord(canvas, p);
        return true;
    case R::PatBlt:
        PatBltRecord(canvas, p);
        return true;
    case R::DIBBitBlt:
    case R::DIBStretchBlt:
    case R::StretchDIB:
        BitmapRecord(canvas, type, p);
        return true;
    default:
        return false;
    }
}

// Records of other types have no drawing effect here.
void PlayRecord(MetafileCanvas& canvas, WmfRecord type, Params& p) {
    // The chain of || stops at the first handler that returns true. A handler that returns false
    // has read nothing, so the same Params can go to the next one.
    PlayStateRecord(canvas, type, p) || PlayObjectRecord(canvas, type, p) ||
        PlayShapeRecord(canvas, type, p) || PlayOutputRecord(canvas, type, p);
}

} // namespace

std::optional<WmfHeader> ReadWmfHeader(std::span<const std::uint8_t> data) {
    ByteReader r(data);
    if (r.u32le() != kPlaceableKey) {
        return std::nullopt;
    }
    r.u16le(); // handle
    WmfHeader header;
    const int left = r.i16le();
    const int top = r.i16le();
    const int right = r.i16le();
    const int bottom = r.i16le();
    // QRect corners are inclusive, hence the minus 1: edges 0 and 1000 give a width of 1000. Equal
    // edges give 0, which PlayWmf refuses.
    header.bounds = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
    header.unitsPerInch = r.u16le();
    r.skip(6); // reserved, checksum
    const std::size_t standard = r.position();
    const int type = r.u16le();
    const int headerWords = r.u16le();
    // The standard header is 9 words long; a longer one is accepted and its extra words are
    // skipped. Zero units per inch is refused here, so users of the header can divide by it.
    if (!r.ok() || (type != kMetafileInMemory && type != kMetafileOnDisk) || headerWords < 9 ||
        header.unitsPerInch == 0) {
        return std::nullopt;
    }
    // The size is in 16-bit words from the start of the standard header. That header begins at
    // byte 22, so 9 words put the first record at byte 40.
    header.firstRecord = standard + static_cast<std::size_t>(headerWords) * 2;
    if (header.firstRecord > data.size()) {
        return std::nullopt;
    }
    return header;
}

bool PlayWmf(std::span<const std::uint8_t> data, QPainter& painter, const QRectF& target) {
    const auto header = ReadWmfHeader(data);
    if (!header || header->bounds.width() == 0 || header->bounds.height() == 0) {
        return false;
    }
    // The frame maps onto the target; the records' window settings refine
    // the mapping as they would under an anisotropic mapping mode.
    MetafileCanvas canvas(painter, QTransform::fromTranslate(target.x(), target.y()),
                          QPointF(1, 1));
    // A frame of 1000 by 500 on a target of 200 by 100 gives 0.2 target units per frame unit on
    // both axes; differing ratios stretch the picture. The target's corner comes from the
    // translation passed above.
    canvas.setMapMode(kMapAnisotropic);
    canvas.setWindowOrg(QPointF(header->bounds.left(), header->bounds.top()));
    canvas.setWindowExt(QSizeF(header->bounds.width(), header->bounds.height()));
    canvas.setViewportExt(target.size());
    ByteReader records(data);
    records.seek(header->firstRecord);
    while (records.remaining() >= 6) {
        const std::size_t start = records.position();
        // The size counts 16-bit words and includes the 6 bytes of size and type, so a record of 5
        // words has 4 bytes of parameters. 64 bits keep the doubling from wrapping.
        const std::uint64_t bytes = std::uint64_t{records.u32le()} * 2;
        const auto type = static_cast<WmfRecord>(records.u16le());
        // The lower bound keeps bytes - 6 from wrapping and makes sure the loop advances, as a
        // size of 0 would repeat the same record for ever. Records already played still count
        // towards the result.
        if (type == WmfRecord::EndOfFile || bytes < 6 || bytes > records.size() - start) {
            break; // the end record, or a record that does not fit
        }
        // The handler sees just its own record, so a wrong count inside it cannot read into the
        // next.
        Params params(data.subspan(start + 6, static_cast<std::size_t>(bytes - 6)));
        PlayRecord(canvas, type, params);
        // Moves by the stored size, not by what the handler used, so unknown and partly read
        // records are stepped over.
        records.seek(start + static_cast<std::size_t>(bytes));
    }
    return canvas.drewSomething();
}

} // namespace quarvel::imaging
