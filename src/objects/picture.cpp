/*
 * Loads, lays out and paints one still picture, and turns mouse drags into scrolling. Keys and
 * setters only change state: LoadImageInfo finds the file and its size, layOut settles
 * displayRect_, the scroll bars and the scroll position, and paintContent reads all of these when
 * the widget is painted. While the keys of the object are being read, loading and bar placement
 * wait, and setBeingRead(false) catches up on both. Bar movements and mouse panning meet in
 * scrollX_ and scrollY_ and repaint at once, with scrolling_ set for just that paint.
 */
#include "objects/picture.h"

#include "container/cursors.h"
#include "container/image_cache.h"
#include "imaging/image_view.h"
#include "objects/image_file_name.h"
#include "objects/object_factory.h"
#include "objects/object_host.h"
#include "platform/codepage.h"
#include "platform/wait_cursor.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTransform>

namespace quarvel::objects {

using pubdef::Key;
using pubdef::KeyLine;

namespace {

using E = ObjectEvent;
using H = ActionHandler;

const ObjectClassRegistration kPicture({
    .type = ObjectType::Picture,
    .name = "TQuarvelPicture",
    .make = MakeObject<TQuarvelPicture>,
    .events = Wire(
        {{E::Click, H::RunClickAction}, kMouseEnterRunsEnterAction, kMouseLeaveRunsExitAction}),
});

// Zooms above this show the busy cursor while the picture is drawn.
constexpr int kBusyZoom = 200;

// A picture drawn larger than this many pixels is sampled straight onto the
// screen through the clip, and its transparency region is built at its own
// size and scaled: a zoom of some thousand percent must not make copies of
// gigabytes.
constexpr std::int64_t kMaxStretchPixels = std::int64_t{16} << 20;

// The product is taken in 64 bits because the sides of a large zoom can overflow an int: 100000 x
// 100000 is 10,000,000,000 pixels. The limit is 16,777,216 pixels, so 4096 x 4096 still counts as
// ordinary and 5000 x 4000 is huge.
bool Huge(QSize size) {
    return std::int64_t{size.width()} * size.height() > kMaxStretchPixels;
}

// The publication's cursor of a screen-cursor slot, else the built-in one.
QCursor ScreenCursor(int slot, Qt::CursorShape fallback) {
    return container::PublicationCursors().get(slot).value_or(QCursor(fallback));
}

// True when the screen shows 256 colours or fewer (blends then draw opaque).
bool PaletteScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr && screen->depth() <= 8;
}

// Judges by the name alone, without looking at the data. The extension is compared with its dot
// and in upper case, so "plan.wmf" counts and a name without a dot does not.
bool EndsWithMetafileExtension(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) {
        return false;
    }
    const std::string extension = platform::CurrentCodePage().upper(name.substr(dot));
    return extension == ".WMF" || extension == ".EMF";
}

// One cache fetch, released when it goes out of scope.
class CachedPicture {
public:
    CachedPicture(container::ImageCache* cache, const std::string& name, std::int64_t colour,
                  int width, int height)
        : cache_(cache) {
        // Without a cache the result stays empty, as it does when the fetch yields no image, so
        // callers have to test image() before drawing.
        if (cache_ != nullptr) {
            got_ = cache_->CacheGet(name, std::nullopt, true, colour, width, height);
        }
    }
    ~CachedPicture() {
        // Releases only what was really fetched, so that each successful fetch is matched by one
        // release.
        if (cache_ != nullptr && got_.image != nullptr) {
            cache_->CacheRelease(got_.image);
        }
    }
    // A copy would release the same fetch a second time.
    CachedPicture(const CachedPicture&) = delete;
    CachedPicture& operator=(const CachedPicture&) = delete;

    // The pointer is good only while this object lives; after that the image has been given back
    // to the cache.
    const imaging::TQVImageView* image() const { return got_.image; }
    const std::optional<QRegion>& region() const { return got_.region; }

private:
    container::ImageCache* cache_;
    container::ImageCache::Result got_;
};

} // namespace

TQuarvelPicture::TQuarvelPicture(QWidget* parent) : TQuarvelObj(parent) {
    acceptKeys(KeyGroup::Actions | KeyGroup::Hint | KeyGroup::ObjAction);
    setTabStopRule(TabStopRule::OnPageWithMarquee);
    setClickable(true);
    setCursor(ScreenCursor(container::kAppCursorSlot, Qt::ArrowCursor));
    // Without tracking, moves arrive only while a button is held, and mouseMoveEvent could not
    // choose the cursor for a hovering mouse.
    setMouseTracking(true);
}

// Values go through the public setters, so a key gets the same clamping as a later change at run
// time. A PictStyle outside 0..2 still returns true: the key is taken, and the base class is not
// asked about it.
bool TQuarvelPicture::applyOwnKey(const KeyLine& line) {
    switch (line.number) {
    case Key::FileName:
        setImageFile(line.text);
        return true;
    case Key::ScrollBar:
        setScrollBars(line.boolean);
        return true;
    case Key::PictStyle:
        if (line.integer >= 0 && line.integer <= 2) { // other values are ignored
            setPaintMode(static_cast<PicturePaintMode>(line.integer));
        }
        return true;
    case Key::PictTransColor:
        setTransColor(line.integer);
        return true;
    case Key::PictMousePan:
        setMouseScrollable(line.boolean);
        return true;
    case Key::PictZoomFactor:
        setZoomFactor(line.integer);
        return true;
    case Key::Opacity:
        setOpacity(line.integer);
        return true;
    case Key::Centered:
        setCentered(line.boolean);
        return true;
    default:
        return TQuarvelObj::applyOwnKey(line);
    }
}

// --- setters ------------------------------------------------------------------------

void TQuarvelPicture::setImageFile(std::string file) {
    // The unresolved text is compared, so setting the same name again does not reload. A new value
    // of a variable in the name comes in through objectMessage instead.
    if (file == imageFile_) {
        return;
    }
    imageFile_ = std::move(file);
    fileHasVariables_ = HasVariables(imageFile_);
    LoadImageInfo();
}

void TQuarvelPicture::setPaintMode(PicturePaintMode mode) {
    if (mode != paintMode_) {
        paintMode_ = mode;
        layOut();
        update();
    }
}

void TQuarvelPicture::setScrollBars(bool on) {
    if (on != scrollBars_) {
        scrollBars_ = on;
        layOut();
        update();
    }
}

void TQuarvelPicture::setTransColor(std::int32_t colour) {
    if (colour != transColor_) {
        transColor_ = colour;
        layOut();
        update();
    }
}

void TQuarvelPicture::setOpacity(long long opacity) {
    // Clamped before narrowing to int: 4294967346 would otherwise wrap round to 50 instead of
    // ending at kFullOpacity.
    const int clamped = static_cast<int>(std::clamp<long long>(opacity, kMinOpacity, kFullOpacity));
    if (clamped != opacity_) {
        opacity_ = clamped;
        update();
    }
}

void TQuarvelPicture::setMouseScrollable(bool on) {
    if (on != mouseScrollable_) {
        mouseScrollable_ = on;
        layOut();
    }
}

void TQuarvelPicture::setZoomFactor(long long zoom) {
    if (zoom == zoomFactor_) {
        return;
    }
    // The sign is dropped and the size limited, so -150 becomes 150 and 5000000 becomes 1000000.
    // The scroll ranges depend on the zoomed size, hence the new layout.
    zoomFactor_ = ClampZoomFactor(zoom);
    layOut();
    update();
}

void TQuarvelPicture::setCentered(bool centered) {
    if (centered != centered_) {
        centered_ = centered;
        // The offset is worked out during painting, so a repaint is enough and no layout is
        // needed.
        update();
    }
}

void TQuarvelPicture::setBeingRead(bool reading) {
    // The base class comes first because LoadImageInfo and layOut both ask BeingRead() and would
    // put their work off again.
    TQuarvelObj::setBeingRead(reading);
    if (!reading && loadPending_) {
        LoadImageInfo();
    }
    // Needed even when no load was pending, since layOut leaves the scroll bars alone while keys
    // are being read.
    if (!reading) {
        layOut();
    }
}

// --- loading and layout -------------------------------------------------------------

void TQuarvelPicture::LoadImageInfo() {
    if (BeingRead()) {
        // The file name's variables and the cache are asked once all keys are in.
        loadPending_ = true;
        return;
    }
    loadPending_ = false;
    // The old results are cleared before the cache is asked, so a failed lookup leaves an invalid
    // picture of size 0 x 0, for which paintContent draws nothing.
    resolvedFile_ = ResolveImageFile(Host(), imageFile_);
    imageValid_ = false;
    isMetafile_ = false;
    imageSize_ = QSize(0, 0);
    if (container::ImageCache* cache = Host().imageCache();
        cache != nullptr && !resolvedFile_.empty()) {
        // A picture without height (or width) has no proportions to keep:
        // it counts as not found.
        if (const std::optional<QSize> size = cache->PictureSize(resolvedFile_);
            size && size->width() > 0 && size->height() > 0) {
            imageValid_ = true;
            imageSize_ = *size;
            isMetafile_ = EndsWithMetafileExtension(resolvedFile_);
        }
    }
    // The copy belongs to the former picture; dropping it here also frees its memory when the new
    // file cannot be found.
    stretched_ = QImage();
    stretchedKey_ = 0;
    // Must be reset before layOut, which hands these positions to the bars.
    scrollX_ = 0;
    scrollY_ = 0;
    layOut();
    update();
}

void TQuarvelPicture::removeScrollBars() {
    // The QPointers become null by themselves when the bars are deleted, so layOut can tell that
    // it has to create new ones. Deleting a null pointer does nothing.
    delete horzBar_;
    delete vertBar_;
    scrollBars_ = false;
}

void TQuarvelPicture::layOut() {
    const int lw = std::max(0, LineWidth());
    // Set before the early return, so the rectangle inside the line is known even while keys are
    // being read. An object of 100 x 80 with a line of 2 gets 96 x 76 at (2, 2).
    displayRect_ = rect().adjusted(lw, lw, -lw, -lw);
    if (BeingRead()) {
        return;
    }
    // Only the Normal mode has scroll bars. Removing them also clears scrollBars_, so going to
    // another mode and back to Normal does not bring them back; setScrollBars(true) has to be
    // called again.
    if (paintMode_ != PicturePaintMode::Normal || !scrollBars_) {
        removeScrollBars();
        return;
    }
    const int barWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    if (horzBar_ == nullptr) {
        horzBar_ = new QScrollBar(Qt::Horizontal, this);
        horzBar_->setFocusPolicy(Qt::NoFocus);
        horzBar_->setAutoFillBackground(true); // scroll bars are drawn opaque
        connect(horzBar_, &QScrollBar::valueChanged, this, [this] { scrolled(); });
    }
    if (vertBar_ == nullptr) {
        vertBar_ = new QScrollBar(Qt::Vertical, this);
        vertBar_->setFocusPolicy(Qt::NoFocus);
        vertBar_->setAutoFillBackground(true);
        connect(vertBar_, &QScrollBar::valueChanged, this, [this] { scrolled(); });
    }
    horzBar_->setCursor(cursor());
    vertBar_->setCursor(cursor());
    const ScrollBarPlacement placement = PlaceScrollBars(displayRect_, barWidth, barWidth);
    horzBar_->setGeometry(placement.horizontal);
    vertBar_->setGeometry(placement.vertical);
    const QSize zoomed = ZoomedSize(imageSize_, zoomFactor_);
    const auto apply = [](QScrollBar& bar, ScrollRange range, int position) {
        // Setting the range and the value would emit valueChanged, and scrolled() would then
        // repaint in the middle of a layout.
        const QSignalBlocker quiet(&bar);
        bar.setRange(0, range.maximum);
        bar.setPageStep(range.largeChange);
        bar.setSingleStep(range.smallChange);
        bar.setValue(position);
        bar.show();
    };
    apply(*horzBar_, ScrollBarRange(zoomed.width(), placement.horizontal.width()), scrollX_);
    apply(*vertBar_, ScrollBarRange(zoomed.height(), placement.vertical.height()), scrollY_);
    // The bars limit the value to their range, so the position is read back. A zoomed width of 800
    // over a bar of 300 gives a maximum of 500, and an old position of 600 becomes 500.
    scrollX_ = horzBar_->value();
    scrollY_ = vertBar_->value();
    // Only now is the room for the bars taken off, because PlaceScrollBars needs the full
    // rectangle as its input.
    displayRect_ = placement.display;
}

void TQuarvelPicture::scrolled() {
    const int x = horzBar_ != nullptr ? horzBar_->value() : 0;
    const int y = vertBar_ != nullptr ? vertBar_->value() : 0;
    if (x == scrollX_ && y == scrollY_) {
        return;
    }
    scrollX_ = x;
    scrollY_ = y;
    // repaint() paints before it returns, so the flag covers exactly this paint. With update() the
    // paint would come later, when the flag is already down.
    scrolling_ = true;
    repaint(displayRect_);
    scrolling_ = false;
}

void TQuarvelPicture::LineChanged() {
    // The line width is taken off displayRect_ on all four sides, so another line also moves the
    // scroll bars.
    layOut();
    update();
}

void TQuarvelPicture::resizeEvent(QResizeEvent* event) {
    TQuarvelObj::resizeEvent(event);
    layOut();
}

void TQuarvelPicture::moveEvent(QMoveEvent* event) {
    TQuarvelObj::moveEvent(event);
    layOut();
}

void TQuarvelPicture::applyTabStop(bool tabStop) {
    for (QScrollBar* bar : {horzBar_.data(), vertBar_.data()}) {
        if (bar != nullptr) {
            bar->setFocusPolicy(tabStop ? Qt::TabFocus : Qt::NoFocus);
        }
    }
}

int TQuarvelPicture::objectMessage(const ObjectMessage& message) {
    // Each variable change reaches this object; the flag spares names without references the
    // search. The reload runs before the base class sees the message.
    if (message.id == OM_VARIABLECHANGED && fileHasVariables_ &&
        FileNameShows(imageFile_, message.variableName)) {
        LoadImageInfo();
    }
    if (message.id == OM_START || message.id == OM_LAYOUTCHANGED) {
        layOut();
    }
    return TQuarvelObj::objectMessage(message);
}

// --- painting -----------------------------------------------------------------------

void TQuarvelPicture::DrawShape(QPainter& painter, const Pen& pen, const Fill& fill) {
    TQuarvelObj::DrawShape(painter, pen, fillBehind_ ? fill : Fill::none());
}

// The stored opacity_ is kept as set; only the drawing turns opaque with scroll bars or on a
// palette screen, so the value takes effect again once these are gone.
int TQuarvelPicture::effectiveOpacity() const {
    if (opacity_ >= kFullOpacity || scrollBars_ || PaletteScreen()) {
        return kFullOpacity;
    }
    return opacity_;
}

void TQuarvelPicture::drawImage(QPainter& painter, const imaging::TQVImageView& view,
                                const QRect& target) {
    const int opacity = effectiveOpacity();
    if (Huge(target.size()) && !view.IsMeta() && !view.BadImage()) {
        // QImage shares its pixels until one side changes, so adding the alpha channel below
        // alters this copy and not the cached bitmap.
        QImage source = view.IsIcon() ? view.Icon() : view.Bitmap();
        if (!view.IsIcon() && !view.AlphaChannel().isNull()) {
            source = source.convertToFormat(QImage::Format_ARGB32);
            source.setAlphaChannel(view.AlphaChannel());
        }
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        if (opacity < kFullOpacity) {
            painter.setOpacity(opacity / double(kFullOpacity));
        }
        painter.drawImage(QRectF(target), source);
        painter.restore();
        return;
    }
    // Only an opaque bitmap without alpha may go through the kept copy, which is stored without
    // transparency. Metafiles, icons, the bad-image placeholder and blends are left to the view.
    const bool plainBitmap = !view.IsMeta() && !view.IsIcon() && !view.BadImage() &&
                             view.AlphaChannel().isNull() && opacity >= kFullOpacity;
    if (!plainBitmap || view.Bitmap().size() == target.size()) {
        view.DrawInRect(painter, {}, opacity, target);
        return;
    }
    // What the holder draws: the bitmap stretched by sampling. The copy is
    // kept in the screen's pixel format, so a repaint is one transfer.
    if (stretchedKey_ != view.Bitmap().cacheKey() || stretched_.size() != target.size()) {
        // The copy is remade when the cache hands out a different bitmap or the drawn size
        // changes. Scrolling changes neither, so it reuses the copy.
        stretched_ = view.Bitmap()
                         .scaled(target.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation)
                         .convertToFormat(QImage::Format_RGB32);
        stretchedKey_ = view.Bitmap().cacheKey();
    }
    painter.drawImage(target.topLeft(), stretched_);
}

// There are three routes: stretched or fitted to the object, Normal with a transparent colour and
// no scroll bars, and plain Normal, which alone scrolls and fills the surround.
void TQuarvelPicture::paintContent(QPainter& painter) {
    if (!imageValid_) {
        return;
    }
    container::ImageCache* cache = Host().imageCache();
    if (cache == nullptr) {
        return;
    }
    painter.save();
    painter.setClipRect(displayRect_, Qt::IntersectClip);
    if (scrolling_ && scrollBars_ && isMetafile_) {
        PaintObject(painter); // a metafile may leave parts uncovered
    }
    const QPoint corner = displayRect_.topLeft();
    const auto centring = [this](QSize target) {
        // The offset does not go below zero, so a larger picture starts at the corner. A width of
        // 61 in a display of 100 is moved by 50 - 30 = 20.
        return centered_ ? CentringOffset(displayRect_.size(), target) : QPoint();
    };
    const auto drawClipped = [&](const CachedPicture& got, QRect target) {
        if (got.image() == nullptr) {
            return;
        }
        if (got.region()) {
            painter.save();
            QRegion clip = got.region()->translated(target.topLeft());
            const QSize own(got.image()->ImageWidth(), got.image()->ImageHeight());
            // For a huge target the callers ask for the region at the picture's own size, so it
            // has to be enlarged here. A picture of 200 x 100 drawn at 8000 x 4000 is scaled by
            // 40, and the region's pixel (10, 5) becomes a 40 x 40 block at (400, 200) from the
            // target's corner.
            if (Huge(target.size()) && !own.isEmpty() && own != target.size()) {
                // Built at the picture's own size: scaled to the drawn size.
                QTransform scale;
                // QTransform applies the call made last first: the region is scaled and then
                // moved. In the other order the offset would be scaled too.
                scale.translate(target.left(), target.top());
                scale.scale(double(target.width()) / own.width(),
                            double(target.height()) / own.height());
                clip = scale.map(*got.region());
            }
            painter.setClipRegion(clip, Qt::IntersectClip);
            drawImage(painter, *got.image(), target);
            painter.restore();
        } else {
            drawImage(painter, *got.image(), target);
        }
    };

    if (paintMode_ != PicturePaintMode::Normal) {
        const QSize client = size();
        // Fitting keeps the proportions: 200 x 100 in an object of 100 x 80 gives 100 x 50.
        QSize target =
            paintMode_ == PicturePaintMode::Stretch ? client : FitAspect(imageSize_, client);
        const QRect area(corner + centring(target), target);
        if (scrollBars_ || !transparencyWanted()) {
            const CachedPicture got(cache, resolvedFile_, container::kNoRegion, -1, -1);
            if (got.image() != nullptr) {
                drawImage(painter, *got.image(), area);
            }
        } else {
            // Must use the same Huge test as drawClipped, or the region would be built at one size
            // and placed as if it had another.
            const QSize built = Huge(target) ? QSize(-1, -1) : target;
            const CachedPicture got(cache, resolvedFile_, transColor_, built.width(),
                                    built.height());
            drawClipped(got, area);
        }
    } else if (!scrollBars_ && transparencyWanted()) {
        const QSize target = zoomFactor_ == 100 ? imageSize_ : ZoomedSize(imageSize_, zoomFactor_);
        const bool own = zoomFactor_ == 100 || Huge(target);
        const CachedPicture got(cache, resolvedFile_, transColor_, own ? -1 : target.width(),
                                own ? -1 : target.height());
        drawClipped(got, QRect(corner + centring(target), target));
    } else {
        const CachedPicture got(cache, resolvedFile_, container::kNoRegion, -1, -1);
        if (got.image() != nullptr) {
            const QSize target =
                zoomFactor_ == 100 ? imageSize_ : ZoomedSize(imageSize_, zoomFactor_);
            const QPoint shift = scrollBars_ ? QPoint() : centring(target);
            // Scrolling moves the picture up and left under the clip: with the display starting at
            // 2 and scrollX_ at 120, its left edge lies at -118.
            const QRect area(corner + shift - QPoint(scrollX_, scrollY_), target);
            // The busy cursor exists only after emplace() and goes away at the end of this block;
            // a zoom of 200 does not show it, 201 does.
            std::optional<platform::WaitCursor> busy;
            if (zoomFactor_ != 100 && zoomFactor_ > kBusyZoom) {
                busy.emplace();
            }
            drawImage(painter, *got.image(), area);
            // Scrolling can leave the surround as it is: along a side where the picture is no
            // longer than the bar, the range is 0 and nothing moves.
            if (!scrolling_ && FillPattern() != 1) {
                // Lifts the clip to displayRect_, since the surround also takes in the corner
                // between the scroll bars. The save() afterwards pairs with the restore() at the
                // end.
                painter.restore();
                paintSurround(painter, area & displayRect_);
                painter.save();
            }
        }
    }
    painter.restore();
}

void TQuarvelPicture::paintSurround(QPainter& painter, const QRect& drawn) {
    // The fill around a picture smaller than its display rectangle.
    const int lw = std::max(0, LineWidth());
    // With both bars shown, the square where they would meet belongs to neither and stays in this
    // region. The caller cuts the drawn area to displayRect_, so a larger picture does not take
    // that square out.
    QRegion around(rect().adjusted(lw, lw, -lw, -lw));
    around -= drawn;
    for (QScrollBar* bar : {horzBar_.data(), vertBar_.data()}) {
        if (bar != nullptr) {
            around -= bar->geometry();
        }
    }
    if (around.isEmpty()) {
        return;
    }
    painter.save();
    painter.setClipRegion(around, Qt::IntersectClip);
    const bool before = fillBehind_;
    fillBehind_ = true;
    PaintObject(painter);
    fillBehind_ = before;
    painter.restore();
}

// --- mouse --------------------------------------------------------------------------

void TQuarvelPicture::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    if (isEnabled() && !Host().startingUp()) {
        postDeferredEvent(kDeferredMouseEnter);
    }
}

void TQuarvelPicture::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    if (isEnabled() && !Host().startingUp()) {
        postDeferredEvent(kDeferredMouseLeave);
    }
}

void TQuarvelPicture::mouseMoveEvent(QMouseEvent* event) {
    // Without panning, a move only picks the cursor, and the order of the tests is the precedence:
    // a pannable picture shows the move cursor even when it has a click action.
    const QPoint at = event->position().toPoint();
    if (!panning_) {
        if (!displayRect_.contains(at)) {
            setCursor(ScreenCursor(container::kAppCursorSlot, Qt::ArrowCursor));
        } else if (mouseScrollable_) {
            setCursor(ScreenCursor(container::kMoveCursorSlot, Qt::SizeAllCursor));
        } else if (!ClickAction().empty()) {
            setCursor(ScreenCursor(container::kHotspotCursorSlot, Qt::PointingHandCursor));
        } else {
            setCursor(ScreenCursor(container::kAppCursorSlot, Qt::ArrowCursor));
        }
        return;
    }
    // The picture follows the mouse: dragging 10 to the left raises the horizontal value by 10.
    // The anchor moves along, so each event adds only its own step.
    const QPoint shift = panAnchor_ - at;
    panAnchor_ = at;
    {
        // Both bars are moved silently, so a diagonal drag causes one repaint below instead of one
        // for each bar through scrolled().
        const QSignalBlocker quietH(horzBar_.data());
        const QSignalBlocker quietV(vertBar_.data());
        horzBar_->setValue(horzBar_->value() + shift.x());
        vertBar_->setValue(vertBar_->value() + shift.y());
    }
    // Read back because the bars stop at their ends; dragging on beyond them changes nothing and
    // repaints nothing.
    const int x = horzBar_->value();
    const int y = vertBar_->value();
    if (x != scrollX_ || y != scrollY_) {
        scrollX_ = x;
        scrollY_ = y;
        scrolling_ = true;
        repaint(displayRect_);
        scrolling_ = false;
    }
}

void TQuarvelPicture::mousePressEvent(QMouseEvent* event) {
    TQuarvelObj::mousePressEvent(event);
    const bool button = event->button() == Qt::LeftButton || event->button() == Qt::RightButton;
    // Panning needs both bars, since they hold the position, and has to start inside the display
    // rectangle. The base class has already had the press by then.
    if (button && mouseScrollable_ && horzBar_ != nullptr && vertBar_ != nullptr &&
        displayRect_.contains(event->position().toPoint())) {
        panning_ = true;
        panAnchor_ = event->position().toPoint();
    }
}

void TQuarvelPicture::mouseReleaseEvent(QMouseEvent* event) {
    // The release of any button ends the panning, whichever button began it.
    panning_ = false;
    TQuarvelObj::mouseReleaseEvent(event);
}

} // namespace quarvel::objects
