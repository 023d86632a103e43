#include "objects/buttons.h"

#include "objects/caption.h"
#include "objects/colors.h"
#include "objects/object_host.h"
#include "objects/variable_watch.h"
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

constexpr std::int32_t kOwnTransparentColor = 0x20000000; // the bottom-left pixel's colour
constexpr std::int32_t kNoTransparentColor = 0x1FFFFFFF;
constexpr int kGlyphSize = 13;
constexpr int kKeyClickMs = 100;
constexpr int kHotKeyClickMs = 150;

const QColor kShadow(128, 128, 128);
const QColor kButtonFace(212, 208, 200);

// `picture` with `color` made transparent (a publication colour value;
// 0x20000000 takes the bottom-left pixel's colour, 0x1FFFFFFF none).
QImage WithTransparentColor(const QImage& picture, std::int32_t color) {
    if (picture.isNull() || color == kNoTransparentColor) {
        return picture;
    }
    QImage image = picture.convertToFormat(QImage::Format_ARGB32);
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

bool UpperContains(std::string_view text, std::string_view upperName) {
    if (upperName.empty()) {
        return false;
    }
    return platform::CurrentCodePage().upper(text).find(upperName) != std::string::npos;
}

bool SameName(std::string_view a, std::string_view b) {
    return platform::CurrentCodePage().equalsNoCase(a, b);
}

std::string_view MessageValue(const ObjectMessage& message) {
    return message.value != nullptr ? std::string_view(*message.value) : std::string_view();
}

// Text alignment code of a button's Alignment value (1 left, 2 centre, 4 right).
int AlignmentCode(int alignment) {
    return alignment == 2 ? kCaptionCentre : alignment == 4 ? kCaptionRight : 0;
}

} // namespace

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
    setClickable(true);
    setMouseTracking(false);
    setFocusPolicy(Qt::NoFocus);
}

bool TQuarvelButton::applyKey(const KeyLine& line) {
    if (applyFontKey(line) || applyActionKey(line) || applyHintKey(line)) {
        return true;
    }
    switch (line.number) {
    case Key::Text:
        setTxt(line.text);
        return true;
    case Key::ObjAction:
        clickAction_ = line.text;
        return true;
    case Key::Align:
        setAlignment(line.integer);
        return true;
    case Key::HotKey:
        hotKey_ = line.integer & 0xFFFF;
        return true;
    default:
        return TQuarvelObj::applyKey(line);
    }
}

void TQuarvelButton::setAlignment(int alignment) {
    if (alignment != alignment_) {
        alignment_ = alignment;
        update();
    }
}

const std::string* TQuarvelButton::actionText(ActionHandler handler) const {
    if (handler == ActionHandler::RunClickAction) {
        return &clickAction_;
    }
    return TQuarvelObj::actionText(handler);
}

bool TQuarvelButton::marquee() const {
    return CurrentObjectHost().showMarquee();
}

void TQuarvelButton::updateTabStop() {
    setFocusPolicy(IsOnPage() && marquee() ? Qt::TabFocus : Qt::NoFocus);
}

int TQuarvelButton::objectMessage(const ObjectMessage& message) {
    switch (message.id) {
    case OM_START:
    case OM_LAYOUTCHANGED:
        updateTabStop();
        break;
    case OM_VARIABLECHANGED:
        if (UpperContains(Txt(), message.variableName)) {
            update();
        }
        break;
    default:
        break;
    }
    return TQuarvelObj::objectMessage(message);
}

// A caption repaints for every "[NAME]" it holds: for each "]", the text from
// each "[" after the previous "]".
void TQuarvelButton::WatchedVariables(std::vector<std::string>& upperNames) const {
    if (Txt().find('[') == std::string::npos) {
        return;
    }
    const std::string upper = platform::CurrentCodePage().upper(Txt());
    std::size_t from = 0;
    for (std::size_t close = upper.find(']'); close != std::string::npos;
         from = close + 1, close = upper.find(']', from)) {
        for (std::size_t open = upper.find('[', from); open < close;
             open = upper.find('[', open + 1)) {
            if (close > open + 1) {
                upperNames.push_back(upper.substr(open + 1, close - open - 1));
            }
        }
    }
}

void TQuarvelButton::setCurrentState(int state) {
    if (state != currentState_) {
        currentState_ = state;
        update();
    }
}

void TQuarvelButton::press() {
    if (!isEnabled() || pressed_) {
        return;
    }
    pressed_ = true;
    savedState_ = currentState_;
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
    setCurrentState(rect().contains(position) ? pressedState : savedState_);
}

void TQuarvelButton::release(QPoint position) {
    if (!pressed_) {
        return;
    }
    pressed_ = false;
    const bool inside = rect().contains(position);
    bool click = inside;
    int state = savedState_;
    switch (style_) {
    case ButtonStyle::bsStandard:
    case ButtonStyle::bsStandardBknd:
        state = inside ? savedState_ : kStateUp;
        break;
    case ButtonStyle::bsToggle:
        state = inside ? (savedState_ == 0 ? 1 : 0) : savedState_;
        break;
    case ButtonStyle::bsRadio:
        state = inside ? 1 : savedState_;
        click = inside && savedState_ == 0; // a checked radio button does nothing
        break;
    }
    setCurrentState(state);
    if (click) {
        DoClick();
    }
}

void TQuarvelButton::DoClick() {
    if (focusPolicy() != Qt::NoFocus) {
        setFocus(Qt::OtherFocusReason);
    }
    raiseEvent(ObjectEvent::Click);
}

std::optional<TextMatch> TQuarvelButton::findText(std::string_view upperText, int after) {
    if (after >= 0 || upperText.empty()) {
        return std::nullopt; // a whole-object match has nothing after it
    }
    const std::string shown = PrepareCaption(Txt());
    if (platform::CurrentCodePage().upper(shown).find(upperText) == std::string::npos) {
        return std::nullopt;
    }
    return TextMatch{-1, static_cast<int>(upperText.size())};
}

std::vector<const std::string*> TQuarvelButton::searchedScripts() const {
    return {&clickAction_, &enterAction_, &exitAction_};
}

void TQuarvelButton::HotKeyClick() {
    if (!isEnabled()) {
        return;
    }
    press();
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
    if (hot_ || !isEnabled()) {
        return;
    }
    hoverChanged(true);
    hot_ = true;
    if (style_ == ButtonStyle::bsToggle || style_ == ButtonStyle::bsRadio) {
        update(); // the hot glyph
    }
    if (!StartingUp()) {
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
    if (!StartingUp()) {
        raiseEvent(ObjectEvent::MouseLeave);
    }
}

void TQuarvelButton::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    update();
}

void TQuarvelButton::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

void TQuarvelButton::drawFocusFrame(QPainter& painter) {
    if (!hasFocus() || !marquee() || focusPolicy() == Qt::NoFocus || focusRect_.isEmpty()) {
        return;
    }
    painter.save();
    QPen pen(Qt::black);
    pen.setStyle(Qt::DotLine);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.drawRect(focusRect_.adjusted(0, 0, -1, -1));
    painter.restore();
}

// --- TQuarvelPushBtn -----------------------------------------------------------

TQuarvelPushBtn::TQuarvelPushBtn(QWidget* parent) : TQuarvelButton(parent) {}

bool TQuarvelPushBtn::applyKey(const KeyLine& line) {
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
        bevelWidth_ = line.integer & 0xFF;
        update();
        return true;
    default:
        return TQuarvelButton::applyKey(line);
    }
}

std::vector<const std::string*> TQuarvelPushBtn::searchedScripts() const {
    return {&clickAction_, &enterAction_, &exitAction_, &rClickAction_};
}

const std::string* TQuarvelPushBtn::actionText(ActionHandler handler) const {
    if (handler == ActionHandler::RunDoneAction) {
        return &rClickAction_;
    }
    return TQuarvelButton::actionText(handler);
}

void TQuarvelPushBtn::imagesChanged() {
    style_ = ParentDrawn() ? ButtonStyle::bsStandardBknd : ButtonStyle::bsStandard;
    update();
}

void TQuarvelPushBtn::FillChanged() {
    imagesChanged();
}

bool TQuarvelPushBtn::HasHoverPicture() const {
    return (imageStyle_ == kImageLibrary && !libImage_.empty()) ||
           (imageStyle_ == kImageIndividual && !overImage_.empty());
}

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
    if (event->button() == Qt::RightButton && isEnabled() &&
        rect().contains(event->position().toPoint())) {
        raiseEvent(ObjectEvent::RightClick);
        event->accept();
        return;
    }
    TQuarvelButton::mouseReleaseEvent(event);
}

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

void TQuarvelPushBtn::paintContent(QPainter& painter) {
    QRect r = rect();
    const bool grey = !isEnabled() && ParentDrawn() && LineWidth() == 0;
    const std::string caption = PrepareCaption(Txt());
    const int lineWidth = LineWidth();
    const int bevel = bevelWidth_;
    const int inset = lineWidth + bevel;
    int gap = 4;
    const bool down = currentState_ == kStateDown;

    if (bevel > 0) {
        QRect b = r;
        if (lineWidth > 0) {
            b.adjust(lineWidth, lineWidth, -lineWidth, -lineWidth);
            if (down) {
                painter.fillRect(QRect(b.left(), b.top(), bevel, b.height()), kShadow);
                painter.fillRect(QRect(b.left(), b.top(), b.width(), bevel), kShadow);
                r.translate(bevel, bevel);
            } else {
                DrawFrame3D(painter, b, ToQColor(kWhite), kShadow, bevel);
            }
        } else if (down) {
            DrawFrame3D(painter, b, kShadow, ToQColor(kWhite), bevel);
            r.translate(1, 1);
        } else {
            DrawFrame3D(painter, b, ToQColor(kWhite), kShadow, bevel);
        }
    }

    ObjectFont font = Font();
    if (grey) {
        font.color = 0xFFFFFF;
    }
    const auto [pictureName, transparent] = statePicture();
    bool pictureShown = false;
    if (!pictureName.empty()) {
        if (imageStyle_ == kImageIndividual && currentState_ == kStateUp) {
            // Warm the cache so the first press and hover show at once.
            bool ignored = false;
            for (const std::string* other : {&downImage_, &overImage_}) {
                if (!other->empty()) {
                    CurrentObjectHost().picture(*other, &ignored);
                }
            }
        }
        bool placeholder = false;
        const QImage loaded = CurrentObjectHost().picture(pictureName, &placeholder);
        if (!loaded.isNull()) {
            pictureShown = true;
            const bool library = imageStyle_ == kImageLibrary && !placeholder;
            const QImage picture = placeholder ? loaded : WithTransparentColor(loaded, transparent);
            const int iw = library ? picture.width() / 3 : picture.width();
            const int ih = picture.height();
            QSize text(0, 0);
            if (!overlayText_ && !caption.empty()) {
                text = MeasureCaption(Font(), caption, 0, false);
            }
            const int tw = text.width(), th = text.height();
            const int midX = r.left() + r.width() / 2;
            const int midY = r.top() + r.height() / 2;
            int pictureLeft = 0, pictureTop = 0, captionLeft = 0, captionTop = 0;
            if (alignment_ == 2) {
                if (overlayText_ || caption.empty()) {
                    gap = 0;
                }
                pictureTop = midY - (ih + th + gap) / 2;
                pictureLeft = midX - iw / 2;
                captionLeft = midX - tw / 2;
                captionTop = pictureTop + ih + gap;
            } else {
                if (alignment_ == 4) {
                    pictureLeft = midX + (iw + tw + gap) / 2 - iw + 1;
                    captionLeft = pictureLeft - gap - tw;
                } else {
                    pictureLeft = midX - (iw + tw + gap) / 2;
                    captionLeft = pictureLeft + iw + gap;
                }
                pictureTop = midY - ih / 2;
                captionTop = midY - th / 2;
                if (overlayText_) {
                    pictureLeft =
                        alignment_ == 4 ? r.right() + 1 - inset - gap - iw : r.left() + inset + gap;
                }
            }
            const QRect frame(pictureLeft, pictureTop, iw, ih);
            painter.save();
            painter.setClipRect(frame, Qt::IntersectClip);
            int shift = 0;
            if (library) {
                shift = currentState_ == kStateHover ? iw : down ? 2 * iw : 0;
            }
            painter.drawImage(pictureLeft - shift, pictureTop, picture);
            if (grey) {
                DrawGreyCheckerboard(painter, frame, ToQColor(kSilver));
            }
            painter.restore();
            if (!overlayText_ && !caption.empty()) {
                const QRect area(captionLeft, captionTop, tw, th);
                DrawCaption(painter, font, caption, area, kCaptionTop, 0, false, false);
                if (grey) {
                    ObjectFont shade = Font();
                    shade.color = 0x808080;
                    DrawCaption(painter, shade, caption, area.translated(-1, -1), kCaptionTop, 0,
                                false, false);
                }
            }
        }
    }

    if ((!pictureShown || overlayText_) && !caption.empty()) {
        QRect area(r.left() + inset, r.top(), r.width() - 2 * inset, r.height());
        if (alignment_ == 1) {
            area.adjust(gap, 0, 0, 0);
        } else if (alignment_ == 4) {
            area.adjust(0, 0, -gap, 0);
        }
        const bool clear = ParentDrawn() || FillPattern() != 0 || overlayText_;
        DrawCaption(painter, font, caption, area, kCaptionCentre, AlignmentCode(alignment_), false,
                    !clear, ToQColor(FillColor()));
        if (grey) {
            ObjectFont shade = Font();
            shade.color = 0x808080;
            DrawCaption(painter, shade, caption, area.translated(-1, -1), kCaptionCentre,
                        AlignmentCode(alignment_), false, false);
        }
    }

    focusRect_ = rect();
    if (inset > 0) {
        focusRect_.adjust(inset + 2, inset + 2, -(inset + 2), -(inset + 2));
    }
    if (isEnabled() || grey) {
        drawFocusFrame(painter);
    } else {
        DrawGreyCheckerboard(painter, rect(), standAlone_ ? kButtonFace : ToQColor(kSilver));
    }
}

// --- check boxes and radio buttons ------------------------------------------------

TQuarvelStateButton::TQuarvelStateButton(QWidget* parent) : TQuarvelButton(parent) {
    alignment_ = 1;
    setDrawMode(true, true);
}

bool TQuarvelStateButton::applyKey(const KeyLine& line) {
    switch (line.number) {
    case Key::VarName:
        varName_ = line.text;
        VariableWatchChanged();
        return true;
    case Key::InitState:
        initialState_ = line.integer & 0xFF;
        return true;
    default:
        return TQuarvelButton::applyKey(line);
    }
}

void TQuarvelStateButton::WatchedVariables(std::vector<std::string>& upperNames) const {
    TQuarvelButton::WatchedVariables(upperNames);
    std::string_view name = varName_;
    if (name.size() >= 2 && name.front() == '[' && name.back() == ']') {
        name = name.substr(1, name.size() - 2);
    }
    if (!name.empty()) {
        upperNames.push_back(platform::CurrentCodePage().upper(name));
    }
}

bool TQuarvelStateButton::captionShows(const ObjectMessage& message) {
    if (isVisible() && UpperContains(Txt(), message.variableName)) {
        update();
        return true;
    }
    return false;
}

void TQuarvelStateButton::writeVariable(std::string_view value) {
    CurrentObjectHost().setVariable(varName_, value);
}

void TQuarvelStateButton::paintContent(QPainter& painter) {
    const std::string caption = PrepareCaption(Txt());
    const QSize text = caption.empty() ? QSize(0, 0) : MeasureCaption(Font(), caption, 0, false);
    const int tw = text.width(), th = text.height();
    const QRect c = rect();
    const int w = width(), h = height();
    int glyphLeft = 0, glyphTop = 0, captionLeft = 0, captionTop = 0;
    if (alignment_ == 2) {
        glyphLeft = c.left() + w / 2 - 6;
        glyphTop = c.top() + h / 2 - (th + 17) / 2;
        captionLeft = c.left() + w / 2 - tw / 2;
        captionTop = glyphTop + 17;
    } else {
        const int mid = c.top() + h / 2;
        if (alignment_ == 4) {
            glyphLeft = c.right() + 1 - kGlyphSize;
            captionLeft = c.right() + 1 - tw - 17;
        } else {
            glyphLeft = c.left();
            captionLeft = c.left() + 17;
        }
        glyphTop = mid - 6;
        captionTop = mid - th / 2;
    }

    // The glyph through the widget style: eight looks (unchecked or checked,
    // each normal, hot, pressed or disabled).
    QStyleOptionButton option;
    option.initFrom(this);
    option.rect = QRect(glyphLeft, glyphTop, kGlyphSize, kGlyphSize);
    option.state = QStyle::State_None;
    if (isEnabled()) {
        option.state |= QStyle::State_Enabled;
    }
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
        DrawCaption(painter, Font(), caption, QRect(captionLeft, captionTop, tw, th), kCaptionTop,
                    0, false, false);
    }
    focusRect_ = QRect(captionLeft - 1, captionTop - 1, tw + 2, th + 2);
    drawFocusFrame(painter);
}

TQuarvelCheckBox::TQuarvelCheckBox(QWidget* parent) : TQuarvelStateButton(parent) {
    style_ = ButtonStyle::bsToggle;
}

void TQuarvelCheckBox::DoClick() {
    if (!varName_.empty()) {
        writeVariable(currentState_ == kStateDown ? "Checked" : "");
    }
    TQuarvelButton::DoClick();
}

int TQuarvelCheckBox::objectMessage(const ObjectMessage& message) {
    switch (message.id) {
    case OM_START:
        updateTabStop();
        currentState_ = initialState_;
        update();
        if (!varName_.empty() &&
            (initialState_ == kStateDown || CurrentObjectHost().switchingPublication())) {
            writeVariable(initialState_ == kStateDown ? "Checked" : "");
        }
        return 0;
    case OM_VARIABLECHANGED: {
        captionShows(message);
        if (!varName_.empty() && SameName(message.variableName, varName_)) {
            const std::string_view value = MessageValue(message);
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

void TQuarvelRadioBtn::DoClick() {
    if (!varName_.empty() && currentState_ == kStateDown) {
        writeVariable(PrepareCaption(Txt()));
    }
    TQuarvelButton::DoClick();
}

int TQuarvelRadioBtn::objectMessage(const ObjectMessage& message) {
    switch (message.id) {
    case OM_START:
        updateTabStop();
        currentState_ = initialState_;
        update();
        if (!varName_.empty()) {
            if (initialState_ == kStateDown) {
                writeVariable(PrepareCaption(Txt()));
            } else if (CurrentObjectHost().switchingPublication()) {
                writeVariable("");
            }
        }
        return 0;
    case OM_VARIABLECHANGED: {
        const bool captionChanged = captionShows(message);
        if (!varName_.empty() && SameName(message.variableName, varName_)) {
            const bool checked = SameName(PrepareCaption(Txt()), MessageValue(message));
            setCurrentState(checked ? kStateDown : kStateUp);
        } else if (captionChanged && currentState_ == kStateDown && !varName_.empty()) {
            // The group's variable follows a checked caption that shows a variable.
            writeVariable(PrepareCaption(Txt()));
        }
        return 0;
    }
    default:
        return TQuarvelButton::objectMessage(message);
    }
}

} // namespace quarvel::objects
