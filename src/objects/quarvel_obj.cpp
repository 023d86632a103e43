/*
 * Implements the shared behaviour of page objects: reading keys, keeping properties, painting and
 * turning Qt events into actions. A key line passes through applyKey to a setter, which stores the
 * value and schedules a repaint; paintEvent later builds the pen and fill from the stored state.
 * Mouse and deferred events end in raiseEvent, which looks up the wired handler and calls the
 * sink. Messages from the player arrive through BroadcastObjectMessage, which relies on the set of
 * live objects that the constructor and destructor maintain.
 */
#include "objects/quarvel_obj.h"

#include "engine/qt_message_pump.h"
#include "objects/caption.h"
#include "objects/colors.h"
#include "objects/display_text.h"
#include "objects/object_host.h"
#include "objects/page_surface.h"
#include "objects/variable_watch.h"
#include "platform/codepage.h"
#include "platform/shown_lines.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QToolTip>
#include <QVarLengthArray>
#include <vector>

namespace quarvel::objects {
namespace {

using pubdef::Key;
using pubdef::KeyLine;

// Hints are drawn in the hint window's font: 8-point MS Sans Serif.
const ObjectFont kHintFont{};

const QEvent::Type kDeferredEventType = static_cast<QEvent::Type>(QEvent::User + OM_DEFERREDEVENT);

// Carries one deferred code through Qt's queue. event() recognises it by its type number and only
// then casts to this class.
class DeferredObjectEvent : public QEvent {
public:
    explicit DeferredObjectEvent(int code) : QEvent(kDeferredEventType), code(code) {}
    int code;
};

} // namespace

TQuarvelObj* AsPageObject(QObject* object) {
    return object != nullptr ? FindLiveObject(object) : nullptr;
}

TQuarvelObj::TQuarvelObj(QWidget* parent) : QWidget(parent), fillColor_(kColorButtonFace) {
    // Not a tab stop, no background of its own, no mouse tracking: Qt's
    // defaults for a plain widget.
    setAttribute(Qt::WA_NoSystemBackground);
    // From here on AsPageObject finds this object, so broadcasts and parent walks count it.
    AddLiveObject(this);
}

// Leaving the live set here is what lets a running broadcast skip this object: its snapshot may
// still hold the pointer, and the look-up then gives nullptr.
TQuarvelObj::~TQuarvelObj() {
    RemoveLiveObject(this);
}

void TQuarvelObj::setTxt(std::string text) {
    if (text == txt_) {
        return;
    }
    txt_ = std::move(text);
    VariableWatchChanged(); // a caption may show other variables now
    update();
}

void TQuarvelObj::setFont(const ObjectFont& font) {
    if (font == font_) {
        return;
    }
    font_ = font;
    update();
}

// The stored state is the object's own wish. Qt's isVisible() also depends on the ancestors, so
// comparing with that instead would miss changes made while the page is hidden.
void TQuarvelObj::setVisibleState(bool visible) {
    if (visible == visibleState_) {
        return;
    }
    visibleState_ = visible;
    setVisible(visible);
}

void TQuarvelObj::setEnabledState(bool enabled) {
    if (enabled == enabledState_) {
        return;
    }
    enabledState_ = enabled;
    setEnabled(enabled);
}

void TQuarvelObj::setLineWidth(std::int32_t raw) {
    // Limits the width to 16777216 either way before the comparison, so two oversized values count
    // as the same width.
    const std::int32_t width = ClampCoordinate(raw);
    if (width == lineWidth_) {
        return;
    }
    lineWidth_ = width;
    update();
    LineChanged();
}

void TQuarvelObj::setLineColor(std::int32_t color) {
    if (color == lineColor_) {
        return;
    }
    lineColor_ = color;
    update();
    LineChanged();
}

// The range test comes before the cast, so only 0 to 7 can become a PenStyle. True means the value
// was valid, even when nothing changed.
bool TQuarvelObj::setLineStyle(int style) {
    if (style < 0 || style > 7) {
        return false;
    }
    const auto value = static_cast<PenStyle>(style);
    if (value != lineStyle_) {
        lineStyle_ = value;
        update();
    }
    return true;
}

void TQuarvelObj::setFillColor(std::int32_t color) {
    if (color == fillColor_) {
        return;
    }
    fillColor_ = color;
    update();
    FillChanged();
}

void TQuarvelObj::setFillPattern(int pattern) {
    // Only the low byte counts: 256 becomes 0 and -1 becomes 255. Masking before the comparison
    // keeps equal bytes from causing a repaint.
    pattern &= 0xFF;
    if (pattern == fillPattern_) {
        return;
    }
    fillPattern_ = pattern;
    // Must follow the store, as the drawing mode is worked out from the new pattern.
    recomputeParentDrawn();
    update();
    FillChanged();
}

void TQuarvelObj::setTransparent(bool transparent) {
    if (transparent == transparent_) {
        return;
    }
    transparent_ = transparent;
    recomputeParentDrawn();
    update();
    FillChanged();
}

// An object without a fill is always parent drawn and a solid one never is, even when transparent.
// For the other patterns the transparent flag decides. A fixed mode is left as setDrawMode set it.
void TQuarvelObj::recomputeParentDrawn() {
    if (!fixedDrawMode_) {
        parentDrawn_ = fillPattern_ == kFillNone || (fillPattern_ != kFillSolid && transparent_);
    }
}

// With `fixed` false the given mode lasts only until the next change of pattern or transparency,
// which works it out again.
void TQuarvelObj::setDrawMode(bool parentDrawn, bool fixed) {
    parentDrawn_ = parentDrawn;
    fixedDrawMode_ = fixed;
}

void TQuarvelObj::setClickable(bool clickable) {
    clickable_ = clickable;
    // The hot-spot cursor over clickable objects; the shell replaces the
    // shapes with the publication's own cursors.
    setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

// Ends the batch that geometryKey collects. The pending flag is cleared before setGeometry, so
// code that runs during the resize starts from the real geometry, not from the old pending one.
void TQuarvelObj::setBeingRead(bool reading) {
    beingRead_ = reading;
    if (!reading && geometryPending_) {
        geometryPending_ = false;
        setGeometry(pendingGeometry_);
    }
}

void TQuarvelObj::geometryKey(Key key, std::int32_t raw) {
    const int value = ClampCoordinate(raw);
    // Keys build on the rectangle collected so far. X=10 followed by W=50 must start from the
    // pending one, or the second key would bring back the old left edge.
    QRect r = geometryPending_ ? pendingGeometry_ : geometry();
    switch (key) {
    case Key::X:
        r.moveLeft(value);
        break;
    case Key::Y:
        r.moveTop(value);
        break;
    case Key::W:
        // A negative size becomes 0. Setting the width keeps the left edge and moving the left
        // edge keeps the width, so the keys may come in any order.
        r.setWidth(std::max(0, value));
        break;
    case Key::H:
        r.setHeight(std::max(0, value));
        break;
    default:
        return;
    }
    if (beingRead_) {
        // One move and resize per object instead of one per key.
        pendingGeometry_ = r;
        geometryPending_ = true;
        return;
    }
    setGeometry(r);
}

// Looks the host up on each call by walking the parents, so an object moved to another page gets
// that page's host.
ObjectHost& TQuarvelObj::Host() const {
    auto* surface = dynamic_cast<PageSurface*>(PageBackground());
    return surface != nullptr ? surface->objectHost() : NullObjectHost();
}

void TQuarvelObj::setNeverShown() {
    neverShown_ = true;
    hide();
}

// The first step that takes the key ends the search, so a class can replace the handling of a
// group or common key by taking it in applyOwnKey.
bool TQuarvelObj::applyKey(const KeyLine& line) {
    return applyOwnKey(line) || applyGroupKey(line) || applyCommonKey(line);
}

bool TQuarvelObj::applyGroupKey(const KeyLine& line) {
    // A key of a group the class has not accepted is turned down here, which still leaves it to
    // applyCommonKey.
    if (!acceptedKeys_.intersects(KeyGroupsOf(line.number))) {
        return false;
    }
    switch (line.number) {
    case Key::ObjEnterAction:
        enterAction_ = line.text;
        return true;
    case Key::ObjExitAction:
        exitAction_ = line.text;
        return true;
    case Key::Hint:
        setHint(line.text);
        return true;
    case Key::Text:
        setTxt(line.text);
        return true;
    case Key::ObjAction:
        mainAction_ = line.text;
        return true;
    case Key::HotKey:
        // Keeps the low 16 bits: 65601 (0x10041) is stored as 65 (0x41).
        hotKey_ = line.integer & 0xFFFF;
        return true;
    case Key::VarName:
        varName_ = line.text;
        // A new variable name may change which variables the object acts on, so the watch must be
        // refreshed.
        VariableWatchChanged();
        return true;
    default:
        return applyFontKey(line);
    }
}

bool TQuarvelObj::applyCommonKey(const KeyLine& line) {
    switch (line.number) {
    case Key::Name:
        setName(line.text);
        return true;
    case Key::X:
    case Key::Y:
    case Key::W:
    case Key::H:
        geometryKey(line.number, line.integer);
        return true;
    case Key::LineColor:
        setLineColor(line.integer);
        return true;
    case Key::LineWidth:
        setLineWidth(line.integer);
        return true;
    case Key::LineStyle:
        setLineStyle(line.integer); // an invalid value is ignored
        return true;
    case Key::FillColor:
        setFillColor(line.integer);
        return true;
    case Key::FillPattern:
        setFillPattern(line.integer);
        return true;
    case Key::FillMode:
        setTransparent(line.boolean);
        return true;
    case Key::Visible:
        setVisibleState(line.boolean);
        return true;
    case Key::Enabled:
        setEnabledState(line.boolean);
        return true;
    case Key::TabOrder:
        setTabOrder(line.integer);
        return true;
    default:
        return false;
    }
}

bool TQuarvelObj::applyFontKey(const KeyLine& line) {
    // Works on a copy and hands it to setFont, so a key that repeats the present value costs no
    // repaint and an unknown key leaves the font alone.
    ObjectFont font = font_;
    switch (line.number) {
    case Key::TextColor:
        font.color = line.integer;
        break;
    case Key::Font:
        font.name = line.text;
        break;
    case Key::FontSize:
        font.size = line.integer;
        break;
    case Key::FontStyle:
        // Keeps the four style bits: 19 is 16 + 2 + 1, so 3 remains, bold and italic.
        font.style = line.integer & 15;
        break;
    case Key::FontCharset:
        font.charset = line.integer;
        break;
    default:
        return false;
    }
    setFont(font);
    return true;
}

// The event's number is the index into the table and is not checked, so every ObjectEvent value
// must lie within EventWiring's size.
void TQuarvelObj::wireEvent(ObjectEvent event, ActionHandler handler) {
    wiring_[static_cast<std::size_t>(event)] = handler;
}

ActionHandler TQuarvelObj::wiredHandler(ObjectEvent event) const {
    return wiring_[static_cast<std::size_t>(event)];
}

// Without a sink, or with no handler wired, the event is dropped silently. Only the done and
// hyperlink handlers receive `argument`; it is a view, so its text must outlive this call.
void TQuarvelObj::raiseEvent(ObjectEvent event, std::string_view argument) {
    if (sink_ == nullptr) {
        return;
    }
    switch (wiredHandler(event)) {
    case ActionHandler::None:
        return;
    case ActionHandler::RunClickAction:
        sink_->RunClickAction(*this);
        return;
    case ActionHandler::RunEnterAction:
        sink_->RunEnterAction(*this);
        return;
    case ActionHandler::RunExitAction:
        sink_->RunExitAction(*this);
        return;
    case ActionHandler::RunDoneAction:
        sink_->RunDoneAction(*this, argument);
        return;
    case ActionHandler::RunCancelAction:
        sink_->RunCancelAction(*this);
        return;
    case ActionHandler::RunPlayAction:
        sink_->RunPlayAction(*this);
        return;
    case ActionHandler::RunHyperlink:
        sink_->RunHyperlink(*this, argument);
        return;
    }
}

void TQuarvelObj::postDeferredEvent(int code) {
    // Qt takes ownership of the event, hence the heap allocation, and discards it if this object
    // is destroyed before delivery.
    QCoreApplication::postEvent(this, new DeferredObjectEvent(code));
    // A running script lets the event through before its next line.
    engine::QtMessagePump::NotePosted();
}

void TQuarvelObj::deferredEvent(int code) {
    // Tested at delivery, not at posting: an event queued during start-up is still raised if
    // start-up has ended by the time it arrives.
    if (Host().startingUp()) {
        return;
    }
    switch (code) {
    case kDeferredChange:
        raiseEvent(ObjectEvent::Change);
        break;
    case kDeferredMouseEnter:
        raiseEvent(ObjectEvent::MouseEnter);
        break;
    case kDeferredMouseLeave:
        raiseEvent(ObjectEvent::MouseLeave);
        break;
    default:
        break;
    }
}

// Returns a pointer to the object's own string, which may be empty and is valid only while the
// object lives. The click text is offered only by classes that accept OBJACTION=.
const std::string* TQuarvelObj::actionText(ActionHandler handler) const {
    switch (handler) {
    case ActionHandler::RunClickAction:
        return acceptedKeys_.has(KeyGroup::ObjAction) ? &mainAction_ : nullptr;
    case ActionHandler::RunEnterAction:
        return &enterAction_;
    case ActionHandler::RunExitAction:
        return &exitAction_;
    default:
        return nullptr;
    }
}

int TQuarvelObj::objectMessage(const ObjectMessage& message) {
    switch (message.id) {
    case OM_START:
    case OM_LAYOUTCHANGED:
        // With the rule Never the focus policy is not touched at all, so a class that manages its
        // own focus is not overruled.
        if (tabStopRule_ != TabStopRule::Never) {
            // OnPage makes the first test true and the marquee setting is not asked for;
            // OnPageWithMarquee leaves the decision to showMarquee().
            const bool marqueeAllows =
                tabStopRule_ != TabStopRule::OnPageWithMarquee || Host().showMarquee();
            applyTabStop(marqueeAllows && IsOnPage());
        }
        break;
    case OM_VARIABLECHANGED:
        if (acceptedKeys_.has(KeyGroup::Caption)) {
            RepaintIfCaptionShows(message);
        }
        break;
    default:
        break;
    }
    // Zero lets a broadcast go on to the next object, so each caption gets the chance to repaint.
    return 0;
}

void TQuarvelObj::applyTabStop(bool tabStop) {
    // TabFocus alone means the Tab key can reach the object but a mouse click does not move the
    // focus to it.
    setFocusPolicy(tabStop ? Qt::TabFocus : Qt::NoFocus);
}

// A caption repaints for every "[NAME]" it holds.
void TQuarvelObj::watchedVariables(std::vector<std::string>& upperNames) const {
    // The search for "[" spares captions without variables the upper-casing and parsing.
    if (!acceptedKeys_.has(KeyGroup::Caption) || txt_.find('[') == std::string::npos) {
        return;
    }
    AppendBracketedNames(platform::CurrentCodePage().upper(txt_), upperNames);
}

bool TQuarvelObj::RepaintIfCaptionShows(const ObjectMessage& message) {
    // isVisible() is false under a hidden parent too. Nothing is lost by skipping the update then,
    // as Qt paints a widget when it is shown.
    if (isVisible() && CaptionShowsVariable(txt_, message.variableName)) {
        update();
        return true;
    }
    return false;
}

std::string TQuarvelObj::commandInfo(engine::ObjectInfo info) const {
    return info == engine::ObjectInfo::MediaLength ? "0" : "";
}

void TQuarvelObj::refreshObject() {
    if (QWidget* top = window()) {
        top->update();
    }
}

void TQuarvelObj::focusObject() {
    if (isVisible() && (focusPolicy() & Qt::TabFocus) != 0) {
        setFocus(Qt::OtherFocusReason);
    }
}

std::int64_t TQuarvelObj::objectHandle() {
    return neverShown_ ? 0 : NativeHandle(*this);
}

std::int64_t NativeHandle(QWidget& widget) {
    // A native window for this widget only: its page and its neighbours
    // keep painting as one surface.
    QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    // Both attributes must be set before winId(), because that call creates the native window.
    widget.setAttribute(Qt::WA_DontCreateNativeAncestors);
    return static_cast<std::int64_t>(widget.winId());
}

// Adds up the positions of the enclosing page objects and stops at the first parent that is not
// one. A container at (20, 30) inside another at (100, 50) gives (120, 80).
QPoint TQuarvelObj::GroupOffset() const {
    QPoint offset;
    for (QWidget* w = parentWidget(); w != nullptr; w = w->parentWidget()) {
        auto* container = AsPageObject(w);
        if (container == nullptr) {
            break;
        }
        offset += container->pos();
    }
    return offset;
}

// Finds the outermost surface of the page. Before the first surface any parent is passed over;
// after it the walk continues only through surfaces and page objects, so a surface beyond some
// other widget is not taken.
QWidget* TQuarvelObj::PageBackground() const {
    QWidget* found = nullptr;
    for (QWidget* w = parentWidget(); w != nullptr; w = w->parentWidget()) {
        if (dynamic_cast<PageSurface*>(w) != nullptr) {
            found = w; // keep walking: the master background sits in a page's background
        } else if (found != nullptr && AsPageObject(w) == nullptr) {
            break;
        }
    }
    return found;
}

QPoint TQuarvelObj::PagePosition(QWidget** background) const {
    QWidget* page = PageBackground();
    if (background != nullptr) {
        *background = page;
    }
    // Without a page the position is relative to the outermost container instead, and the caller's
    // pointer is set to nullptr.
    if (page == nullptr) {
        return pos() + GroupOffset();
    }
    // mapTo needs an ancestor as its target, which holds because PageBackground only follows
    // parents.
    return mapTo(page, QPoint(0, 0));
}

bool TQuarvelObj::IsOnPage() const {
    QWidget* page = nullptr;
    const QPoint at = PagePosition(&page);
    auto* surface = dynamic_cast<PageSurface*>(page);
    if (surface == nullptr) {
        // Without a surface there is no rectangle to test, so the object counts as on the page and
        // may still become a tab stop.
        return true;
    }
    // Touching the edge is not enough: with a display rectangle from 0 to 639, an object at x =
    // 640 is off the page. One with zero width and height never intersects.
    return QRect(at, size()).intersects(surface->displayRect());
}

Pen TQuarvelObj::OutlinePen() const {
    const QColor color = ToQColor(lineColor_);
    if (lineWidth_ == 0) {
        return Pen::clear();
    }
    // The order of the tests matters. Any width above 1 is caught here, before the Clear test, so
    // a plain style such as Clear takes effect only at width 1.
    if (lineStyle_ == PenStyle::Raised || lineStyle_ == PenStyle::Sunken || lineWidth_ > 1) {
        return Pen::insideFrame(color, lineWidth_);
    }
    if (lineStyle_ == PenStyle::Clear) {
        return Pen::clear();
    }
    return Pen::styled(color, lineStyle_);
}

// Calls the virtual DrawShape once for a plain or solid fill and twice for a pattern. An override
// must therefore cope with a clear pen in one call and an empty fill in the other.
void TQuarvelObj::PaintObject(QPainter& painter) {
    const Pen pen = OutlinePen();
    const QColor fill = ToQColor(fillColor_);
    if (fillPattern_ == kFillNone) {
        DrawShape(painter, pen, Fill::none());
    } else if (fillPattern_ >= kFirstFillPattern) {
        // The pattern fills the shape first, then the outline goes on top.
        const Fill pattern =
            Fill::pattern(fill, FillPatternRows(fillPattern_), transparent_, PagePosition());
        DrawShape(painter, Pen::clear(), pattern);
        DrawShape(painter, pen, Fill::none());
    } else {
        DrawShape(painter, pen, Fill::solid(fill));
    }
}

void TQuarvelObj::DrawShape(QPainter& painter, const Pen& pen, const Fill& fill) {
    const int w = width();
    const int h = height();
    if (lineWidth_ == 0) {
        // Only the fill shows: the outline would fall outside the object.
        DrawRectangle(painter, -1, -1, w + 1, h + 1, pen, fill);
        return;
    }
    if (lineStyle_ != PenStyle::Raised && lineStyle_ != PenStyle::Sunken) {
        DrawRectangle(painter, 0, 0, w, h, pen, fill);
        return;
    }
    const int lw = lineWidth_;
    // The fill is kept within the 3D frame: at width 100 and line width 2 the call gets 2 and 99
    // as its horizontal edges.
    DrawRectangle(painter, lw, lw, w - lw + 1, h - lw + 1, Pen::clear(), fill);
    if (pen.kind == Pen::Kind::Clear) {
        return; // the fill pass of a pattern; the frame comes with the outline
    }
    const QColor line = ToQColor(lineColor_);
    const QColor white(255, 255, 255);
    // Raised and sunken frames differ only in which of the two colours comes first.
    if (lineStyle_ == PenStyle::Raised) {
        DrawFrame3D(painter, rect(), white, line, lw);
    } else {
        DrawFrame3D(painter, rect(), line, white, lw);
    }
}

void TQuarvelObj::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Shapes may reach past the edges (an outline-less rectangle starts one
    // pixel outside); nothing shows outside the object's own window.
    painter.setClipRect(rect(), Qt::IntersectClip);
    // The shape must come before the content, or its fill would cover what the class paints.
    PaintObject(painter);
    paintContent(painter);
}

void TQuarvelObj::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    if (isEnabled() && !Host().startingUp()) {
        raiseEvent(ObjectEvent::MouseEnter);
    }
}

// The state is tested when the pointer leaves, so an object disabled while the pointer is over it
// raises no MouseLeave to match its earlier MouseEnter.
void TQuarvelObj::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    if (isEnabled() && !Host().startingUp()) {
        raiseEvent(ObjectEvent::MouseLeave);
    }
}

void TQuarvelObj::mouseReleaseEvent(QMouseEvent* event) {
    QWidget::mouseReleaseEvent(event);
    // Qt sends the release to the widget that was pressed even when the pointer has moved away.
    // Testing the position lets the user cancel a click by dragging off the object.
    if (!clickable_ || !rect().contains(event->position().toPoint())) {
        return;
    }
    if (event->button() == Qt::LeftButton) {
        raiseEvent(ObjectEvent::Click);
    } else if (event->button() == Qt::RightButton) {
        raiseEvent(ObjectEvent::RightClick);
    }
}

bool TQuarvelObj::event(QEvent* event) {
    if (event->type() == kDeferredEventType) {
        deferredEvent(static_cast<DeferredObjectEvent*>(event)->code);
        return true;
    }
    if (event->type() == QEvent::ToolTip) {
        if (hint_.empty()) {
            // Hides a tip left over from a neighbouring object, which would otherwise stay up over
            // this one.
            QToolTip::hideText();
            event->ignore();
            return true;
        }
        // Variables in a hint show their values at the moment it appears.
        const std::string text =
            hint_.find('[') != std::string::npos ? Host().substitute(hint_) : hint_;
        auto* help = static_cast<QHelpEvent*>(event);
        // The hint window's own font, as on the platform the titles were
        // made for; "|" and CRs break its lines.
        QToolTip::setFont(CaptionFont(kHintFont));
        QToolTip::showText(help->globalPos(),
                           platform::ShownLines(ToDisplayText(text, font_.charset)), this);
        return true;
    }
    return QWidget::event(event);
}

// Reaches the direct children only; objects nested in a container get the message if that
// container passes it on. Returns the first non-zero answer, or 0 when nobody gave one or there is
// no container.
int BroadcastObjectMessage(QWidget* container, const ObjectMessage& message) {
    if (container == nullptr) {
        return 0;
    }
    // Receivers may add or remove objects: walk a snapshot and deliver only
    // to those still alive (looked up without touching a deleted one) and
    // still in the container.
    QVarLengthArray<QObject*, 128> objects;
    for (QObject* child : container->children()) {
        if (AsPageObject(child) != nullptr) {
            objects.append(child);
        }
    }
    for (QObject* entry : objects) {
        TQuarvelObj* object = AsPageObject(entry);
        // The look-up must come first, since parent() may be called only on an object that still
        // exists.
        if (object == nullptr || object->parent() != container) {
            continue;
        }
        // The receiver may have been deleted by its own reaction, so only the returned number is
        // used after the call.
        if (const int result = object->objectMessage(message); result != 0) {
            return result;
        }
    }
    return 0;
}

} // namespace quarvel::objects
