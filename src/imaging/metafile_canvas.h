#pragma once
// The drawing side of our metafile player: a small model of a Windows
// drawing context (mapping mode, window and viewport, world transform, the
// object table of pens, brushes and fonts, text settings, paths, clipping
// and a save stack) that plays drawing operations onto a QPainter.
//
// The record readers (wmf_player.cpp, emf_player.cpp) decode records and
// call this class; it knows nothing of either file layout. Text strings
// arrive already converted to Unicode.

#include "imaging/metafile_records.h"

#include <QBrush>
#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QTransform>
#include <cstdint>
#include <optional>
#include <span>
#include <variant>
#include <vector>

class QPainter;

namespace quarvel::imaging {

// Windows colour values: red in the low byte.
QColor ColourFromRef(std::uint32_t colour);

struct LogPen {
    int style = kPenSolid; // a PenStyle in the low bits
    double width = 0;      // logical units; 0: one device pixel
    std::uint32_t colour = 0;
};

struct LogBrush {
    int style = kBrushSolid; // a BrushStyle
    std::uint32_t colour = 0xFFFFFF;
    int hatch = 0;
    QImage pattern; // pattern brushes: tiled in target pixels (mid grey when missing)
};

struct LogFont {
    int height = 0; // negative: character height; positive: cell height
    int width = 0;
    int escapement = 0; // tenths of a degree, counter-clockwise
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int charset = 0;
    QString face;
};

// Palettes, regions and bitmaps: they take a slot but draw nothing here.
struct OtherObject {};

enum class ArcKind { Arc, Chord, Pie };

class MetafileCanvas {
public:
    // `deviceToTarget` maps the metafile's device space onto the painter;
    // `pixelsPerMillimetre` is the reference device's resolution (the metric
    // mapping modes use it).
    MetafileCanvas(QPainter& painter, const QTransform& deviceToTarget,
                   QPointF pixelsPerMillimetre);
    ~MetafileCanvas();

    // Mapping.
    void setMapMode(int mode);
    void setWindowOrg(QPointF origin);
    void setWindowExt(QSizeF extent);
    void setViewportOrg(QPointF origin);
    void setViewportExt(QSizeF extent);
    void offsetWindowOrg(QPointF by) { setWindowOrg(state_.windowOrg + by); }
    void offsetViewportOrg(QPointF by) { setViewportOrg(state_.viewportOrg + by); }
    // Extent × numerator / denominator per axis; a zero denominator is ignored.
    void scaleWindowExt(double xNum, double xDenom, double yNum, double yDenom);
    void scaleViewportExt(double xNum, double xDenom, double yNum, double yDenom);
    void setWorldTransform(const QTransform& transform);
    // `mode` is a WorldTransformMode.
    void modifyWorldTransform(const QTransform& transform, int mode);

    // Object table. WMF puts each new object in the lowest free slot; EMF
    // names the slot. Stock objects are selected by their EMF index.
    using Object = std::variant<std::monostate, LogPen, LogBrush, LogFont, OtherObject>;
    void createObject(Object object); // lowest free slot
    void createObjectAt(std::size_t slot, Object object);
    void selectObject(std::uint32_t index);
    void deleteObject(std::uint32_t index);

    void setTextColour(std::uint32_t colour) { state_.textColour = colour; }
    void setBackgroundColour(std::uint32_t colour) { state_.backgroundColour = colour; }
    void setBackgroundMode(int mode) { state_.backgroundMode = mode; }
    void setTextAlign(int align) { state_.textAlign = align; }
    void setPolyFillMode(int mode) { state_.fillMode = mode; }
    void save();
    // A negative number counts back from the latest save; a positive one
    // names a save by its depth.
    void restore(int which);
    void intersectClip(const QRectF& rect);
    void excludeClip(const QRectF& rect);
    // Combines the clip with a region in device units (or, for `none`, with
    // no region: kClipCopy then removes the clip). `mode` is a ClipMode.
    void combineDeviceClip(const std::optional<QPainterPath>& region, int mode);
    // The same with the last path ended, in logical units.
    void selectClipPath(int mode);

    // Drawing, in logical coordinates.
    void moveTo(QPointF point);
    void lineTo(QPointF point);
    void polyline(const QPolygonF& points);
    void polylineTo(const QPolygonF& points);
    void polygon(const QPolygonF& points);
    void polyPolygon(const std::vector<QPolygonF>& polygons);
    void polyPolyline(const std::vector<QPolygonF>& lines);
    // Bézier curves: a start point (unless `fromCurrent`) and 3 per curve.
    void polyBezier(const QPolygonF& points, bool fromCurrent);
    void rectangle(const QRectF& box);
    void roundRect(const QRectF& box, QSizeF corner);
    void ellipse(const QRectF& box);
    void arc(ArcKind kind, const QRectF& box, QPointF start, QPointF end);
    void setPixel(QPointF point, std::uint32_t colour);
    // Options: kTextOpaque fills `rect`, kTextClipped clips to it. `spacing`, when it has
    // a value per character, gives each character's advance in logical
    // units (how drawing programs kern and justify).
    void text(QPointF reference, const QString& text, int options, std::optional<QRectF> rect,
              std::span<const double> spacing = {});
    // `source` is in the image's pixels; `rop` a ternary raster operation.
    void image(const QRectF& target, const QImage& image, const QRectF& source, std::uint32_t rop);
    void patternFill(const QRectF& target, std::uint32_t rop);

    // Paths.
    void beginPath();
    void endPath();
    void closeFigure();
    void abortPath();
    void fillPath();
    void strokePath();
    void strokeAndFillPath();

    // Whether anything was drawn (an empty metafile is a failed load).
    bool drewSomething() const { return drew_; }
    // The font selected now (text records convert their bytes by its
    // character set).
    const LogFont& font() const { return state_.font; }

private:
    struct State {
        LogPen pen{kPenSolid, 0, 0};
        LogBrush brush{kBrushSolid, 0xFFFFFF, 0, {}};
        LogFont font;
        std::uint32_t textColour = 0;
        std::uint32_t backgroundColour = 0xFFFFFF;
        int backgroundMode = kBackgroundOpaque;
        int textAlign = 0;
        int fillMode = kFillAlternate;
        int mapMode = kMapText;
        QPointF windowOrg{0, 0};
        QSizeF windowExt{1, 1};
        QPointF viewportOrg{0, 0};
        QSizeF viewportExt{1, 1};
        QTransform world;
        QPointF position{0, 0};
        std::optional<QPainterPath> clip; // in target coordinates
    };

    QTransform logicalToTarget() const;
    void applyTransform();
    QPen currentPen() const;
    QBrush currentBrush() const;
    void draw(const QPainterPath& path, bool fill, bool stroke);
    void applyStock(std::uint32_t index);

    QPainter& painter_;
    QTransform deviceToTarget_;
    QPointF pixelsPerMillimetre_;
    State state_;
    std::vector<State> saved_;
    std::vector<Object> objects_;
    std::optional<QPainterPath> path_;     // being recorded
    std::optional<QPainterPath> lastPath_; // ended, waiting to be filled or stroked
    bool drew_ = false;
};

} // namespace quarvel::imaging
