#include "imaging/emf_player.h"

#include "imaging/metafile_canvas.h"
#include "imaging/metafile_dib.h"
#include "platform/byte_reader.h"
#include "platform/codepage.h"

#include <QPainter>
#include <bit>
#include <cmath>

namespace quarvel::imaging {
namespace {

using platform::ByteReader;

constexpr std::uint32_t kSignature = 0x464D4520; // " EMF"
constexpr std::size_t kMaxPoints = 1 << 20;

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
    QRectF box() {
        const QPointF topLeft = point();
        const QPointF bottomRight = point();
        return {topLeft, bottomRight};
    }
    QPolygonF points(std::size_t count, bool small) {
        QPolygonF polygon;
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
        const double m11 = f32();
        const double m12 = f32();
        const double m21 = f32();
        const double m22 = f32();
        const double dx = f32();
        const double dy = f32();
        if (!std::isfinite(m11 + m12 + m21 + m22 + dx + dy)) {
            reader_.fail();
            return {};
        }
        return QTransform(m11, m12, m21, m22, dx, dy);
    }
    // Bytes of the record at an offset from its start.
    std::span<const std::uint8_t> at(std::uint64_t offset, std::uint64_t count) const {
        if (offset > whole_.size() || count > whole_.size() - offset) {
            return {};
        }
        return whole_.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(count));
    }

private:
    std::span<const std::uint8_t> whole_;
    ByteReader reader_;
};

LogFont ReadFont(Record& r) {
    LogFont font;
    font.height = r.i32();
    font.width = r.i32();
    font.escapement = r.i32();
    r.i32(); // orientation
    font.weight = r.i32();
    const std::uint32_t flags = r.u32(); // italic, underline, strike-out, charset
    font.italic = (flags & 0xFF) != 0;
    font.underline = ((flags >> 8) & 0xFF) != 0;
    font.strikeOut = ((flags >> 16) & 0xFF) != 0;
    font.charset = static_cast<int>(flags >> 24);
    r.u32();     // precisions, quality, pitch and family
    return font; // the face name is read by the caller
}

void PolyRecord(MetafileCanvas& canvas, int type, Record& r, bool small) {
    r.box(); // bounds
    const std::size_t count = r.u32();
    const QPolygonF points = r.points(count, small);
    if (!r.ok()) {
        return;
    }
    switch (type) {
    case 2:
        canvas.polyBezier(points, false);
        break;
    case 3:
        canvas.polygon(points);
        break;
    case 4:
        canvas.polyline(points);
        break;
    case 5:
        canvas.polyBezier(points, true);
        break;
    case 6:
        canvas.polylineTo(points);
        break;
    default:
        break;
    }
}

void PolyPolyRecord(MetafileCanvas& canvas, bool polygons, Record& r, bool small) {
    r.box();
    const std::size_t polys = r.u32();
    const std::size_t total = r.u32();
    if (polys > kMaxPoints || total > kMaxPoints) {
        return;
    }
    std::vector<std::size_t> counts;
    std::size_t sum = 0;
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
    if (r.ok()) {
        polygons ? canvas.polyPolygon(list) : canvas.polyPolyline(list);
    }
}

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
    if (!r.ok() || count > 65536) {
        return;
    }
    QString text;
    if (wide) {
        const auto bytes = r.at(offset, std::uint64_t{count} * 2);
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
            text.append(QChar(static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8)));
        }
    } else {
        const auto bytes = r.at(offset, count);
        text = platform::CodePage::forCharset(canvas.font().charset)
                   .toUnicode({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
    }
    const bool hasRect = rect.width() != 0 && rect.height() != 0;
    // Character advances, one 32-bit value per character.
    std::vector<double> spacing;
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

void PlayRecord(MetafileCanvas& canvas, int type, Record& r) {
    switch (type) {
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
        PolyRecord(canvas, type, r, false);
        break;
    case 85:
    case 86:
    case 87:
    case 88:
    case 89:
        PolyRecord(canvas, type - 83, r, true);
        break;
    case 7:
    case 8:
        PolyPolyRecord(canvas, type == 8, r, false);
        break;
    case 90:
    case 91:
        PolyPolyRecord(canvas, type == 91, r, true);
        break;
    case 9:
        canvas.setWindowExt(r.size());
        break;
    case 10:
        canvas.setWindowOrg(r.point());
        break;
    case 11:
        canvas.setViewportExt(r.size());
        break;
    case 12:
        canvas.setViewportOrg(r.point());
        break;
    case 31:
    case 32: { // ScaleViewportExtEx, ScaleWindowExtEx
        const double xNum = r.i32();
        const double xDenom = r.i32();
        const double yNum = r.i32();
        const double yDenom = r.i32();
        if (r.ok()) {
            type == 31 ? canvas.scaleViewportExt(xNum, xDenom, yNum, yDenom)
                       : canvas.scaleWindowExt(xNum, xDenom, yNum, yDenom);
        }
        break;
    }
    case 15: {
        const QPointF p = r.point();
        const std::uint32_t colour = r.u32();
        if (r.ok()) {
            canvas.setPixel(p, colour);
        }
        break;
    }
    case 17:
        canvas.setMapMode(static_cast<int>(r.u32()));
        break;
    case 18:
        canvas.setBackgroundMode(static_cast<int>(r.u32()));
        break;
    case 19:
        canvas.setPolyFillMode(static_cast<int>(r.u32()));
        break;
    case 22:
        canvas.setTextAlign(static_cast<int>(r.u32()));
        break;
    case 24:
        canvas.setTextColour(r.u32());
        break;
    case 25:
        canvas.setBackgroundColour(r.u32());
        break;
    case 27:
        canvas.moveTo(r.point());
        break;
    case 29:
        canvas.excludeClip(r.box());
        break;
    case 30:
        canvas.intersectClip(r.box());
        break;
    case 33:
        canvas.save();
        break;
    case 34:
        canvas.restore(r.i32());
        break;
    case 35: {
        const QTransform t = r.transform();
        if (r.ok()) {
            canvas.setWorldTransform(t);
        }
        break;
    }
    case 36: {
        const QTransform t = r.transform();
        const int mode = static_cast<int>(r.u32());
        if (r.ok()) {
            canvas.modifyWorldTransform(t, mode);
        }
        break;
    }
    case 37:
        canvas.selectObject(r.u32());
        break;
    case 38: {
        const std::uint32_t slot = r.u32();
        LogPen pen;
        pen.style = static_cast<int>(r.u32());
        pen.width = r.i32();
        r.i32();
        pen.colour = r.u32();
        if (r.ok()) {
            canvas.createObjectAt(slot, pen);
        }
        break;
    }
    case 95: { // extended pen
        const std::uint32_t slot = r.u32();
        r.skip(16); // the pattern bitmap's offsets and sizes
        LogPen pen;
        pen.style = static_cast<int>(r.u32() & 0xFF);
        pen.width = r.u32();
        const std::uint32_t brushStyle = r.u32();
        pen.colour = r.u32();
        if (brushStyle == 1) {
            pen.style = 5; // a pen with a hollow brush draws nothing
        }
        if (r.ok()) {
            canvas.createObjectAt(slot, pen);
        }
        break;
    }
    case 39: {
        const std::uint32_t slot = r.u32();
        LogBrush brush;
        brush.style = static_cast<int>(r.u32());
        brush.colour = r.u32();
        brush.hatch = static_cast<int>(r.u32());
        if (r.ok()) {
            canvas.createObjectAt(slot, brush);
        }
        break;
    }
    case 93:
    case 94: { // pattern brushes: slot, usage, bitmap header and bits
        const std::uint32_t slot = r.u32();
        r.u32();
        const std::uint32_t offInfo = r.u32();
        const std::uint32_t sizeInfo = r.u32();
        const std::uint32_t offBits = r.u32();
        const std::uint32_t sizeBits = r.u32();
        LogBrush brush{5, 0, 0, {}};
        if (r.ok()) {
            brush.pattern = RecordBitmap(r, offInfo, sizeInfo, offBits, sizeBits);
        }
        canvas.createObjectAt(slot, brush);
        break;
    }
    case 75: { // ExtSelectClipRgn: region data in device units
        const std::uint32_t size = r.u32();
        const int mode = static_cast<int>(r.u32());
        if (!r.ok()) {
            break;
        }
        if (size < 32) {
            canvas.combineDeviceClip(std::nullopt, mode);
            break;
        }
        ByteReader region(r.at(16, size));
        region.skip(8); // header size, type
        const std::uint32_t count = region.u32le();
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
        if (region.ok()) {
            canvas.combineDeviceClip(area, mode);
        }
        break;
    }
    case 67: // SelectClipPath
        canvas.selectClipPath(static_cast<int>(r.u32()));
        break;
    case 49: { // palette
        const std::uint32_t slot = r.u32();
        if (r.ok()) {
            canvas.createObjectAt(slot, OtherObject{});
        }
        break;
    }
    case 82: {
        const std::uint32_t slot = r.u32();
        LogFont font = ReadFont(r);
        // The face name: 32 UTF-16 units after the fixed fields.
        const auto face = r.at(8 + 4 + 28, 64);
        QString name;
        for (std::size_t i = 0; i + 1 < face.size(); i += 2) {
            const char16_t c = static_cast<char16_t>(face[i] | face[i + 1] << 8);
            if (c == 0) {
                break;
            }
            name.append(QChar(c));
        }
        font.face = name;
        canvas.createObjectAt(slot, font);
        break;
    }
    case 40:
        canvas.deleteObject(r.u32());
        break;
    case 42:
        canvas.ellipse(r.box());
        break;
    case 43:
        canvas.rectangle(r.box());
        break;
    case 44: {
        const QRectF box = r.box();
        const QSizeF corner = r.size();
        if (r.ok()) {
            canvas.roundRect(box, corner);
        }
        break;
    }
    case 45:
    case 46:
    case 47: {
        const QRectF box = r.box();
        const QPointF start = r.point();
        const QPointF end = r.point();
        if (r.ok()) {
            canvas.arc(type == 45   ? ArcKind::Arc
                       : type == 46 ? ArcKind::Chord
                                    : ArcKind::Pie,
                       box, start, end);
        }
        break;
    }
    case 54:
        canvas.lineTo(r.point());
        break;
    case 59:
        canvas.beginPath();
        break;
    case 60:
        canvas.endPath();
        break;
    case 61:
        canvas.closeFigure();
        break;
    case 62:
        canvas.fillPath();
        break;
    case 63:
        canvas.strokeAndFillPath();
        break;
    case 64:
        canvas.strokePath();
        break;
    case 68:
        canvas.abortPath();
        break;
    case 76:
    case 77: { // BitBlt, StretchBlt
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
        int wSrc = static_cast<int>(w);
        int hSrc = static_cast<int>(h);
        if (type == 77) {
            wSrc = r.i32();
            hSrc = r.i32();
        }
        if (!r.ok()) {
            break;
        }
        const QRectF target(x, y, w, h);
        if (sizeInfo == 0) {
            canvas.patternFill(target, rop);
            break;
        }
        canvas.image(target, RecordBitmap(r, offInfo, sizeInfo, offBits, sizeBits),
                     QRectF(xSrc, ySrc, wSrc, hSrc), rop);
        break;
    }
    case 81: { // StretchDIBits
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
            break;
        }
        const QImage picture = RecordBitmap(r, offInfo, sizeInfo, offBits, sizeBits);
        // Source rows count from the bottom of the (bottom-up) bitmap.
        canvas.image(QRectF(x, y, w, h), picture,
                     QRectF(xSrc, double(picture.height()) - ySrc - hSrc, wSrc, hSrc), rop);
        break;
    }
    case 83:
    case 84:
        Text(canvas, r, type == 84);
        break;
    default:
        break; // records without a drawing effect here
    }
}

} // namespace

std::optional<EmfHeader> ReadEmfHeader(std::span<const std::uint8_t> data) {
    ByteReader r(data);
    if (r.u32le() != 1) {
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
    if (!r.ok() || header.headerSize < 88 || header.headerSize > data.size() || dw <= 0 ||
        dh <= 0 || mw <= 0 || mh <= 0) {
        return std::nullopt;
    }
    return header;
}

bool PlayEmf(std::span<const std::uint8_t> data, QPainter& painter, const QRectF& target) {
    const auto header = ReadEmfHeader(data);
    if (!header) {
        return false;
    }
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
    QTransform deviceToTarget;
    deviceToTarget.translate(target.x(), target.y());
    deviceToTarget.scale(target.width() / frame.width(), target.height() / frame.height());
    deviceToTarget.translate(-frame.x(), -frame.y());
    MetafileCanvas canvas(painter, deviceToTarget, perMillimetre);

    std::size_t at = header->headerSize;
    while (at + 8 <= data.size()) {
        ByteReader head(data);
        head.seek(at);
        const int type = static_cast<int>(head.u32le());
        const std::uint32_t size = head.u32le();
        if (type == 14 || size < 8 || size % 4 != 0 || size > data.size() - at) {
            break; // the end record, or a record that does not fit
        }
        Record record(data.subspan(at, size));
        PlayRecord(canvas, type, record);
        at += size;
    }
    return canvas.drewSomething();
}

} // namespace quarvel::imaging
