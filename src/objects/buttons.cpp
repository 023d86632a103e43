/*
 * Turns mouse, keyboard and hot key input into clicks on push buttons, check boxes and radio
 * buttons, and paints them. Input goes through press, dragTo and release, which share pressed_,
 * savedState_ and currentState_; release settles the new state before it calls DoClick, where
 * check boxes and radio buttons write their variable and then raise the click event. Painting
 * reads currentState_, asks the layout functions for rectangles and stores focusRect_ just before
 * the focus frame is drawn. Variables flow back through OM_VARIABLECHANGED, which changes the
 * shown state without raising a click.
 */
#include "objects/buttons.h"

#include "objects/caption.h"
#include "objects/colors.h"
#include "objects/object_factory.h"
#include "objects/object_host.h"
#include "platform/codepage.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QThread>

namespace quarvel::objects {
namespace {

using pubdef::Key;
using pubdef::KeyLine;
using pubdef::kNoTransparentColor;
using pubdef::kOwnTransparentColor;

constexpr int kKeyClickMs = 100;
constexpr int kHotKeyClickMs = 150;

const QColor kShadow(128, 128, 128);
constexpr std::int32_t kGreyCaption = 0x808080; // the shadow of a disabled caption
const QColor kButtonFace(212, 208, 200);

// `picture` with `color` made transparent (a publication colour value;
// kOwnTransparentColor takes the bottom-left pixel's colour,
// kNoTransparentColor none).
QImage WithTransparentColor(const QImage& picture, std::int32_t color) {
    // A null picture has to leave here, because the bottom-left pixel read below needs at least
    // one row.
    if (picture.isNull() || color == kNoTransparentColor) {
        return picture;
    }
    // ARGB32 gives one QRgb per pixel, which the scan line cast below relies on, and an alpha
    // channel to clear.
    QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    // Alpha is forced to opaque on both sides of the comparison, so pixels match by colour alone,
    // whatever their own alpha.
    const QRgb key = color == kOwnTransparentColor
                         ? image.pixel(0, image.height() - 1) | 0xFF000000u
                         : ToQColor(color).rgb() | 0xFF000000u;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if ((line[x] | 0xFF000000u) == key) {
                line[x] = 0;
            }
        }
    }
    return image;
}

bool SameName(std::string_view a, std::string_view b) {
    return platform::CurrentCodePage().equalsNoCase(a, b);
}

// A missing value reads as empty text. The view points into the message's string, so it must not
// be kept longer than that string.
std::string_view MessageValue(const ObjectMessage& message) {
    return message.value != nullptr ? std::string_view(*message.value) : std::string_view();
}

using E = ObjectEvent;
using H = ActionHandler;

// The right click is wired to RunDoneAction, and TQuarvelPushBtn::actionText answers that handler
// with the right-click script. The other two classes below have no such wiring.
const ObjectClassRegistration kPushButton({
    .type = ObjectType::PushButton,
    .name = "TQuarvelPushBtn",
    .make = MakeObject<TQuarvelPushBtn>,
    .events = Wire({{E::Click, H::RunClickAction},
                    kMouseEnterRunsEnterAction,
                    kMouseLeaveRunsExitAction,
                    {E::RightClick, H::RunDoneAction}}),
});
const ObjectClassRegistration kCheckBox({
    .type = ObjectType::CheckBox,
    .name = "TQuarvelCheckBox",
    .make = MakeObject<TQuarvelCheckBox>,
    .events = Wire(
        {{E::Click, H::RunClickAction}, kMouseEnterRunsEnterAction, kMouseLeaveRunsExitAction}),
});
const ObjectClassRegistration kRadioButton({
    .type = ObjectType::RadioButton,
    .name = "TQuarvelRadioBtn",
    .make = MakeObject<TQuarvelRadioBtn>,
    .events = Wire(
        {{E::Click, H::RunClickAction}, kMouseEnterRunsEnterAction, kMouseLeaveRunsExitAction}),
});

} // namespace

// The 2 by 2 pattern has one diagonal coloured and the other transparent, so half of the pixels
// underneath stay visible, which gives the greyed look. The fixed brush origin keeps the pattern
// on one grid whichever rectangle is filled.
void DrawGreyCheckerboard(QPainter& painter, const QRect& rect, const QColor& color) {
    QImage pattern(2, 2, QImage::Format_ARGB32);
    pattern.fill(Qt::transparent);
    pattern.setPixel(0, 0, color.rgb());
    pattern.setPixel(1, 1, color.rgb());
    painter.save();
    painter.setBrushOrigin(0, 0);
    painter.fillRect(rect, QBrush(pattern));
    painter.restore();
}

// --- TQuarvelButton ------------------------------------------------------------

TQuarvelButton::TQuarvelButton(QWidget* parent) : TQuarvelObj(parent) {
    acceptKeys(KeyGroup::Font | KeyGroup::Actions | KeyGroup::Hint | KeyGroup::Caption |
               KeyGroup::ObjAction | KeyGroup::HotKey);
    setTabStopRule(TabStopRule::OnPageWithMarquee);
    setClickable(true);
    // Without tracking, Qt sends move events only while a mouse button is held, which is when
    // dragTo needs them.
    setMouseTracking(false);
    setFocusPolicy(Qt::NoFocus);
}

// The integer is cast unchecked, so alignment_ can hold a value outside the enum; the layout code
// treats such values much like Left.
bool TQuarvelButton::applyOwnKey(const KeyLine& line) {
    if (line.number == Key::Align) {
        setAlignment(static_cast<ButtonAlignment>(line.integer));
        return true;
    }
    return TQuarvelObj::applyOwnKey(line);
}

void TQuarvelButton::setAlignment(ButtonAlignment alignment) {
    if (alignment != alignment_) {
        alignment_ = alignment;
        update();
    }
}

bool TQuarvelButton::marquee() const {
    return Host().showMarquee();
}

// An unchanged state causes no repaint, so code that needs one regardless must first put another
// value into currentState_, as press does.
void TQuarvelButton::setCurrentState(int state) {
    if (state != currentState_) {
        currentState_ = state;
        update();
    }
}

// Starts a press and remembers the state to go back to. A second press before the release is
// ignored, since it would overwrite savedState_ with the pressed look.
void TQuarvelButton::press() {
    if (!isEnabled() || pressed_) {
        return;
    }
    pressed_ = true;
    savedState_ = currentState_;
    // Push buttons show a press as kStateDown. For toggles and radio buttons that state means
    // checked, so their press is shown as kStateHover, which their painting draws as sunken.
    const bool standard =
        style_ == ButtonStyle::bsStandard || style_ == ButtonStyle::bsStandardBknd;
    currentState_ = -1; // always repaint on press
    setCurrentState(standard ? kStateDown : kStateHover);
}

void TQuarvelButton::dragTo(QPoint position) {
    if (!pressed_) {
        return;
    }
    const bool standard =
        style_ == ButtonStyle::bsStandard || style_ == ButtonStyle::bsStandardBknd;
    const int pressedState = standard ? kStateDown : kStateHover;
    // Dragging off the button shows the state from before the press, and dragging back shows the
    // pressed look again; the press itself lasts until release.
    setCurrentState(rect().contains(position) ? pressedState : savedState_);
}

// Ends a press and decides both the resulting state and whether it counts as a click. Without a
// press before it, it does nothing, so a release that began elsewhere cannot click.
void TQuarvelButton::release(QPoint position) {
    if (!pressed_) {
        return;
    }
    // Cleared before the click runs, so an action that leads to another press of this button is
    // not turned away.
    pressed_ = false;
    const bool inside = rect().contains(position);
    bool click = inside;
    int state = savedState_;
    switch (style_) {
    case ButtonStyle::bsStandard:
    case ButtonStyle::bsStandardBknd:
        // Inside, a push button returns to what it showed before, so a hover picture comes back
        // under the pointer; outside, the pointer has left and the up look is right.
        state = inside ? savedState_ : kStateUp;
        break;
    case ButtonStyle::bsToggle:
        // A toggle saved as 0 becomes 1 and any other saved state becomes 0. Released outside, it
        // keeps its old state and no click follows.
        state = inside ? (savedState_ == 0 ? 1 : 0) : savedState_;
        break;
    case ButtonStyle::bsRadio:
        state = inside ? 1 : savedState_;
        click = inside && savedState_ == 0; // a checked radio button does nothing
        break;
    }
    // Must come before DoClick, because the check box and radio button versions read currentState_
    // to decide what to write to their variable.
    setCurrentState(state);
    if (click) {
        DoClick();
    }
}

// Takes the focus first, if the button may have it, so the action runs with the focus already
// here.
void TQuarvelButton::DoClick() {
    if (focusPolicy() != Qt::NoFocus) {
        setFocus(Qt::OtherFocusReason);
    }
    raiseEvent(ObjectEvent::Click);
}

// Searches the caption as shown. The search text must already be in upper case, since only the
// caption is converted here. A hit is reported for the whole object, with position -1 and the
// length of the search text: "PAGE" in a caption "Next page" gives -1 and 4.
std::optional<TextMatch> TQuarvelButton::findText(std::string_view upperText, int after) {
    if (after >= 0 || upperText.empty()) {
        return std::nullopt; // a whole-object match has nothing after it
    }
    const std::string shown = PrepareCaption(Host(), Txt());
    if (platform::CurrentCodePage().upper(shown).find(upperText) == std::string::npos) {
        return std::nullopt;
    }
    return TextMatch{-1, static_cast<int>(upperText.size())};
}

std::vector<const std::string*> TQuarvelButton::searchedScripts() const {
    return {&MainAction(), &EnterAction(), &ExitAction()};
}

// Plays a click for the hot key. The release point 0,0 lies inside any button that is not empty,
// so the release counts as a click.
void TQuarvelButton::HotKeyClick() {
    if (!isEnabled()) {
        return;
    }
    press();
    // The sleep blocks the event loop, so update() would not show the pressed look in time;
    // repaint() draws it at once.
    repaint();
    QThread::msleep(kHotKeyClickMs);
    release(QPoint(0, 0));
}

void TQuarvelButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        press();
    }
    event->accept();
}

void TQuarvelButton::mouseMoveEvent(QMouseEvent* event) {
    dragTo(event->position().toPoint());
    event->accept();
}

// Push buttons handle the right button in their own override before coming here.
void TQuarvelButton::mouseReleaseEvent(QMouseEvent* event) {
    // The base's click handling is replaced by the press logic.
    release(event->position().toPoint());
    event->accept();
}

void TQuarvelButton::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    // Key events reach a button only while it has the focus.
    if (marquee() && focusPolicy() != Qt::NoFocus &&
        (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        // The same simulated click as HotKeyClick, with a shorter pause. Other keys, and these
        // keys without the marquee or a focus policy, go on to QWidget.
        press();
        repaint();
        QThread::msleep(kKeyClickMs);
        release(QPoint(0, 0));
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TQuarvelButton::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    // hot_ lets a second enter pass without effect, so the hover look and the MouseEnter event
    // happen once until a leave has cleared it.
    if (hot_ || !isEnabled()) {
        return;
    }
    hoverChanged(true);
    hot_ = true;
    if (style_ == ButtonStyle::bsToggle || style_ == ButtonStyle::bsRadio) {
        update(); // the hot glyph
    }
    // While the host is starting up the look still changes, but no enter action runs; leaveEvent
    // does the same.
    if (!Host().startingUp()) {
        raiseEvent(ObjectEvent::MouseEnter);
    }
}

void TQuarvelButton::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    if (!hot_ || !isEnabled()) {
        return;
    }
    hoverChanged(false);
    hot_ = false;
    if (style_ == ButtonStyle::bsToggle || style_ == ButtonStyle::bsRadio) {
        update();
    }
    if (!Host().startingUp()) {
        raiseEvent(ObjectEvent::MouseLeave);
    }
}

// The focus frame is drawn only while the button has the focus, so gaining or losing it needs a
// repaint.
void TQuarvelButton::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    update();
}

void TQuarvelButton::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

// Relies on focusRect_ from the current paint, so paintContent must set it before calling this.
void TQuarvelButton::drawFocusFrame(QPainter& painter) {
    if (!hasFocus() || !marquee() || focusPolicy() == Qt::NoFocus || focusRect_.isEmpty()) {
        return;
    }
    // The platform's focus rectangle: every other pixel of the frame
    // inverted, on the checkerboard of the window's pixel grid, so it shows
    // on any colour and drawing it twice takes it away.
    painter.save();
    // With antialiasing off each point covers exactly one pixel. Combining white by exclusive or
    // flips each colour channel: the button face D4D0C8 becomes 2B2F37.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(Qt::white, 0));
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.drawPoints(FocusFramePoints(focusRect_));
    painter.restore();
}

// --- TQuarvelPushBtn -----------------------------------------------------------

TQuarvelPushBtn::TQuarvelPushBtn(QWidget* parent) : TQuarvelButton(parent) {}

bool TQuarvelPushBtn::applyOwnKey(const KeyLine& line) {
    switch (line.number) {
    case Key::ObjRAction:
        rClickAction_ = line.text;
        return true;
    case Key::ImageStyle:
        if (line.integer >= 0 && line.integer <= 2) { // other values are ignored
            imageStyle_ = line.integer;
            imagesChanged();
        }
        return true;
    case Key::UpImage:
        upImage_ = line.text;
        imagesChanged();
        return true;
    case Key::DownImage:
        downImage_ = line.text;
        imagesChanged();
        return true;
    case Key::OverImage:
        overImage_ = line.text;
        imagesChanged();
        return true;
    case Key::LibImage:
        libImage_ = line.text;
        imagesChanged();
        return true;
    case Key::UpTransColor:
        upTrans_ = line.integer;
        update();
        return true;
    case Key::DownTransColor:
        downTrans_ = line.integer;
        update();
        return true;
    case Key::OverTransColor:
        overTrans_ = line.integer;
        update();
        return true;
    case Key::OverlayText:
        overlayText_ = line.boolean;
        update();
        return true;
    case Key::BevelWidth:
        // Only the low byte is kept, so 258 becomes 2 and -1 becomes 255; the width is never
        // negative.
        bevelWidth_ = line.integer & 0xFF;
        update();
        return true;
    default:
        return TQuarvelButton::applyOwnKey(line);
    }
}

// Adds the right-click script to the base's three. The list holds pointers to the strings, not
// copies, so it must not outlive the button.
std::vector<const std::string*> TQuarvelPushBtn::searchedScripts() const {
    return {&MainAction(), &EnterAction(), &ExitAction(), &rClickAction_};
}

const std::string* TQuarvelPushBtn::actionText(ActionHandler handler) const {
    if (handler == ActionHandler::RunDoneAction) {
        return &rClickAction_;
    }
    return TQuarvelButton::actionText(handler);
}

// Sets the style again from ParentDrawn(), which is why FillChanged comes here too. Both styles
// behave alike in press, dragTo and release.
void TQuarvelPushBtn::imagesChanged() {
    style_ = ParentDrawn() ? ButtonStyle::bsStandardBknd : ButtonStyle::bsStandard;
    update();
}

void TQuarvelPushBtn::FillChanged() {
    imagesChanged();
}

// Tells whether hovering may change the state. statePicture has no fallback for kStateHover, so
// entering that state without an over image would make the up picture vanish.
bool TQuarvelPushBtn::HasHoverPicture() const {
    return (imageStyle_ == kImageLibrary && !libImage_.empty()) ||
           (imageStyle_ == kImageIndividual && !overImage_.empty());
}

// A button with individual images reports its up image as its file, whichever picture is showing.
// Without images the name is empty.
std::string TQuarvelPushBtn::commandInfo(engine::ObjectInfo info) const {
    if (info != engine::ObjectInfo::FileName) {
        return TQuarvelButton::commandInfo(info);
    }
    switch (imageStyle_) {
    case kImageLibrary:
        return libImage_;
    case kImageIndividual:
        return upImage_;
    default:
        return {};
    }
}

// During a press the hover state is left alone, because dragTo and release then own currentState_.
// Leaving undoes only a hover look, so another state is not reset.
void TQuarvelPushBtn::hoverChanged(bool hot) {
    if (hot) {
        if (!pressed_ && currentState_ != kStateHover && HasHoverPicture()) {
            setCurrentState(kStateHover);
        }
    } else if (!pressed_ && currentState_ == kStateHover) {
        setCurrentState(kStateUp);
    }
}

void TQuarvelPushBtn::mouseReleaseEvent(QMouseEvent* event) {
    // Raised by the release alone, without a matching press. Returning here also keeps a
    // right-button release inside the button from ending a press made with the left one.
    if (event->button() == Qt::RightButton && isEnabled() &&
        rect().contains(event->position().toPoint())) {
        raiseEvent(ObjectEvent::RightClick);
        event->accept();
        return;
    }
    TQuarvelButton::mouseReleaseEvent(event);
}

// Picks the image name and transparent colour for the current state. A library image is the same
// for each state, as painting selects the frame. An individual down state falls back to the over
// image, then to the up image. An empty name means no picture.
std::pair<std::string, std::int32_t> TQuarvelPushBtn::statePicture() const {
    if (imageStyle_ == kImageLibrary) {
        return {libImage_, kOwnTransparentColor};
    }
    if (imageStyle_ != kImageIndividual) {
        return {};
    }
    switch (currentState_) {
    case kStateDown:
        if (!downImage_.empty()) {
            return {downImage_, downTrans_};
        }
        if (!overImage_.empty()) {
            return {overImage_, overTrans_};
        }
        return {upImage_, upTrans_};
    case kStateHover:
        return {overImage_, overTrans_};
    default:
        return {upImage_, upTrans_};
    }
}

// Paints in layers: bevel, picture, caption, then the focus frame or the disabled pattern. The
// order matters, since an overlaid caption must land on top of the picture and the disabled
// pattern over the finished button.
void TQuarvelPushBtn::paintContent(QPainter& painter) {
    const QRect client = rect();
    // Selects the embossed disabled look, used only without an outline on a background drawn by
    // the parent. Other disabled buttons get a checkerboard over their whole area at the end.
    const bool grey = !isEnabled() && ParentDrawn() && LineWidth() == 0;
    const std::string caption = PrepareCaption(Host(), Txt());
    const int lineWidth = LineWidth();
    const int bevel = bevelWidth_;
    const bool down = currentState_ == kStateDown;

    if (bevel > 0) {
        QRect b = client;
        if (lineWidth > 0) {
            // The bevel lies inside the outline. Pressed inside an outline, only the top and left
            // edges are shaded; without one, the raised frame's two colours are swapped so it
            // looks sunken.
            b.adjust(lineWidth, lineWidth, -lineWidth, -lineWidth);
            if (down) {
                painter.fillRect(QRect(b.left(), b.top(), bevel, b.height()), kShadow);
                painter.fillRect(QRect(b.left(), b.top(), b.width(), bevel), kShadow);
            } else {
                DrawFrame3D(painter, b, ToQColor(kWhite), kShadow, bevel);
            }
        } else if (down) {
            DrawFrame3D(painter, b, kShadow, ToQColor(kWhite), bevel);
        } else {
            DrawFrame3D(painter, b, ToQColor(kWhite), kShadow, bevel);
        }
    }

    ObjectFont font = Font();
    if (grey) {
        // The white caption is the lower layer of the embossing; the grey copy is drawn over it
        // further down.
        font.color = kWhite;
    }
    const PushButtonLook look{lineWidth, bevel, down, alignment_, overlayText_, !caption.empty()};
    const auto [pictureName, transparent] = statePicture();
    QImage picture;
    bool library = false;
    if (!pictureName.empty()) {
        if (imageStyle_ == kImageIndividual && currentState_ == kStateUp) {
            // Warm the cache so the first press and hover show at once.
            bool ignored = false;
            for (const std::string* other : {&downImage_, &overImage_}) {
                if (!other->empty()) {
                    Host().picture(*other, &ignored);
                }
            }
        }
        bool placeholder = false;
        const QImage loaded = Host().picture(pictureName, &placeholder);
        if (!loaded.isNull()) {
            // A placeholder is shown whole: it is not cut into three frames, and no colour of it
            // is made transparent.
            library = imageStyle_ == kImageLibrary && !placeholder;
            picture = placeholder ? loaded : WithTransparentColor(loaded, transparent);
        }
    }
    // A library strip holds three frames side by side: up, hover, down.
    std::optional<QSize> frame;
    if (!picture.isNull()) {
        // A strip 96 wide gives frames of 32. The layout sees only the frame size, so a strip is
        // placed like a single picture.
        frame = QSize(library ? picture.width() / 3 : picture.width(), picture.height());
    }
    // The same condition as in LayOutPushButton and it must stay so: the layout uses the measured
    // size only in this case, and a zero size there would misplace the caption.
    const bool beside = frame && !overlayText_ && !caption.empty();
    const QSize text = beside ? MeasureCaption(Font(), caption, 0, false) : QSize(0, 0);
    const PushButtonLayout layout = LayOutPushButton(client, look, frame, text);

    if (layout.pictureShown) {
        painter.save();
        // Hides the strip's other frames. The strip is drawn shifted left, by 32 for hover and 64
        // for down when frames are 32 wide, so the wanted frame falls into the clip.
        painter.setClipRect(layout.picture, Qt::IntersectClip);
        int shift = 0;
        if (library) {
            shift = currentState_ == kStateHover ? frame->width() : down ? 2 * frame->width() : 0;
        }
        painter.drawImage(layout.picture.left() - shift, layout.picture.top(), picture);
        if (grey) {
            DrawGreyCheckerboard(painter, layout.picture, ToQColor(kSilver));
        }
        painter.restore();
    }

    if (!caption.empty()) {
        // Beside a picture the caption is drawn from its own top left;
        // otherwise it is centred vertically and aligned in its area.
        const CaptionPlacement placement =
            layout.captionBesidePicture ? CaptionPlacement::Top : CaptionPlacement::Centre;
        const CaptionAlignment alignment =
            layout.captionBesidePicture ? CaptionAlignment::Left : CaptionAlignmentOf(alignment_);
        // The caption gets a filled background only on a plain fill of the button's own. Over a
        // picture, a pattern or the parent's drawing, a filled box would cover what lies beneath.
        const bool opaque =
            !layout.captionBesidePicture && !(ParentDrawn() || FillPattern() != 0 || overlayText_);
        DrawCaption(painter, font, caption, layout.caption, placement, alignment, false, opaque,
                    ToQColor(FillColor()));
        if (grey) {
            // The embossed disabled caption: again one pixel up and left, in grey.
            ObjectFont shade = Font();
            shade.color = kGreyCaption;
            DrawCaption(painter, shade, caption, layout.caption.translated(-1, -1), placement,
                        alignment, false, false);
        }
    }

    focusRect_ = layout.focus;
    if (isEnabled() || grey) {
        drawFocusFrame(painter);
    } else {
        DrawGreyCheckerboard(painter, rect(), standAlone_ ? kButtonFace : ToQColor(kSilver));
    }
}

// --- check boxes and radio buttons ------------------------------------------------

TQuarvelStateButton::TQuarvelStateButton(QWidget* parent) : TQuarvelButton(parent) {
    acceptKeys(KeyGroup::VarName);
    // Replaces the centred or other alignment from the base, so without an ALIGN key the glyph
    // stands at the left edge.
    alignment_ = ButtonAlignment::Left;
    setDrawMode(true, true);
}

bool TQuarvelStateButton::applyOwnKey(const KeyLine& line) {
    if (line.number == Key::InitState) {
        // Keeps the low byte only. The value is not shown yet; it becomes the current state when
        // OM_START arrives.
        initialState_ = line.integer & 0xFF;
        return true;
    }
    return TQuarvelButton::applyOwnKey(line);
}

void TQuarvelStateButton::watchedVariables(std::vector<std::string>& upperNames) const {
    TQuarvelButton::watchedVariables(upperNames);
    std::string_view name = VarName();
    // The variable may be written with brackets: "[Choice]" is watched as "CHOICE". The length
    // check stops a lone "[" from being cut, and "[]" leaves an empty name, which is not watched.
    if (name.size() >= 2 && name.front() == '[' && name.back() == ']') {
        name = name.substr(1, name.size() - 2);
    }
    if (!name.empty()) {
        upperNames.push_back(platform::CurrentCodePage().upper(name));
    }
}

void TQuarvelStateButton::writeVariable(std::string_view value) {
    Host().setVariable(VarName(), value);
}

void TQuarvelStateButton::paintContent(QPainter& painter) {
    const std::string caption = PrepareCaption(Host(), Txt());
    const QSize text = caption.empty() ? QSize(0, 0) : MeasureCaption(Font(), caption, 0, false);
    const GlyphButtonLayout layout = LayOutGlyphButton(rect(), text, alignment_);

    // The glyph through the widget style: eight looks (unchecked or checked,
    // each normal, hot, pressed or disabled).
    QStyleOptionButton option;
    option.initFrom(this);
    option.rect = layout.glyph;
    // Drops the flags initFrom took from the widget, so the glyph's look depends only on the
    // states added below.
    option.state = QStyle::State_None;
    if (isEnabled()) {
        option.state |= QStyle::State_Enabled;
    }
    // Only kStateDown counts as checked. kStateHover is the held press here, so it draws as off
    // and sunken.
    option.state |= currentState_ == kStateDown ? QStyle::State_On : QStyle::State_Off;
    if (currentState_ == kStateHover) {
        option.state |= QStyle::State_Sunken;
    }
    if (hot_ && isEnabled()) {
        option.state |= QStyle::State_MouseOver;
    }
    style()->drawPrimitive(round() ? QStyle::PE_IndicatorRadioButton : QStyle::PE_IndicatorCheckBox,
                           &option, &painter, this);

    if (!caption.empty()) {
        // The layout has already placed a rectangle of the caption's exact size, so the text is
        // drawn from its top left whatever the button's alignment.
        DrawCaption(painter, Font(), caption, layout.caption, CaptionPlacement::Top,
                    CaptionAlignment::Left, false, false);
    }
    focusRect_ = layout.focus;
    drawFocusFrame(painter);
}

TQuarvelCheckBox::TQuarvelCheckBox(QWidget* parent) : TQuarvelStateButton(parent) {
    style_ = ButtonStyle::bsToggle;
}

// Writes the variable before raising the click, so the click action finds the new value. An
// unchecked box writes empty text.
void TQuarvelCheckBox::DoClick() {
    if (!VarName().empty()) {
        writeVariable(currentState_ == kStateDown ? "Checked" : "");
    }
    TQuarvelButton::DoClick();
}

int TQuarvelCheckBox::objectMessage(const ObjectMessage& message) {
    switch (message.id) {
    case OM_START:
        TQuarvelButton::objectMessage(message); // the tab stop
        currentState_ = initialState_;
        update();
        // A box that starts checked writes its variable each time. One that starts unchecked
        // clears it only while the publication is being switched; otherwise an existing value is
        // left alone.
        if (!VarName().empty() && (initialState_ == kStateDown || Host().switchingPublication())) {
            writeVariable(initialState_ == kStateDown ? "Checked" : "");
        }
        return 0;
    case OM_VARIABLECHANGED: {
        TQuarvelButton::objectMessage(message); // the caption first
        if (!VarName().empty() && SameName(message.variableName, VarName())) {
            const std::string_view value = MessageValue(message);
            // Either word is accepted in any letter case; other text, including an empty or
            // missing value, unchecks the box. Setting the state does not write the variable, so
            // this cannot loop.
            const bool checked = SameName(value, "CHECKED") || SameName(value, "TRUE");
            setCurrentState(checked ? kStateDown : kStateUp);
        }
        return 0;
    }
    default:
        return TQuarvelButton::objectMessage(message);
    }
}

TQuarvelRadioBtn::TQuarvelRadioBtn(QWidget* parent) : TQuarvelStateButton(parent) {
    style_ = ButtonStyle::bsRadio;
}

// Writes the caption as the variable's value, which is how buttons sharing a variable tell which
// one is chosen. release has already set the state, and a button that was checked before does not
// get this far.
void TQuarvelRadioBtn::DoClick() {
    if (!VarName().empty() && currentState_ == kStateDown) {
        writeVariable(PrepareCaption(Host(), Txt()));
    }
    TQuarvelButton::DoClick();
}

int TQuarvelRadioBtn::objectMessage(const ObjectMessage& message) {
    switch (message.id) {
    case OM_START:
        TQuarvelButton::objectMessage(message); // the tab stop
        currentState_ = initialState_;
        update();
        if (!VarName().empty()) {
            // The checked button announces its caption. Unchecked ones clear the variable only
            // while the publication is being switched, so otherwise a choice made earlier
            // survives.
            if (initialState_ == kStateDown) {
                writeVariable(PrepareCaption(Host(), Txt()));
            } else if (Host().switchingPublication()) {
                writeVariable("");
            }
        }
        return 0;
    case OM_VARIABLECHANGED: {
        // The caption's reaction comes first, and whether it repainted decides below.
        const bool captionChanged = RepaintIfCaptionShows(message);
        if (!VarName().empty() && SameName(message.variableName, VarName())) {
            // The button whose caption equals the value becomes checked and the others unchecked.
            // With buttons "Red" and "Blue" on one variable, the value "blue" checks the second
            // and clears the first.
            const bool checked = SameName(PrepareCaption(Host(), Txt()), MessageValue(message));
            setCurrentState(checked ? kStateDown : kStateUp);
        } else if (captionChanged && currentState_ == kStateDown && !VarName().empty()) {
            // The group's variable follows a checked caption that shows a variable.
            writeVariable(PrepareCaption(Host(), Txt()));
        }
        return 0;
    }
    default:
        return TQuarvelButton::objectMessage(message);
    }
}

} // namespace quarvel::objects
