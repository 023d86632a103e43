/*
 * Two widgets that draw themselves: one hands painting and mouse crossings to optional callbacks,
 * the other paints a caption. The label's setters store a value and then refresh what depends on
 * it: updateShortcut for the access key, adjustSize for the geometry, update for the pixels.
 * MeasureCaption serves both sizing and painting, and measuring and drawing both take their flags
 * from TextFlags, so they agree on wrapping.
 */
#include "objects/form_controls.h"

#include <QEvent>
#include <QKeySequence>
#include <QPainter>
#include <QShortcutEvent>

namespace quarvel::objects {

namespace {

constexpr QSize kPaintBoxSize(105, 105);
constexpr QSize kLabelSize(65, 17);

} // namespace

// --- paint box ----------------------------------------------------------------------

TQuarvelPaintBox::TQuarvelPaintBox(QWidget* parent) : QWidget(parent) {
    resize(kPaintBoxSize);
    // Never erases its background: what OnPaint does not cover stays.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
}

void TQuarvelPaintBox::paintEvent(QPaintEvent*) {
    // The publication's palette matters only on palette displays, where Qt
    // maps colours itself; on true-colour displays there is nothing to select.
    QPainter painter(this);
    // Calling an empty std::function throws, so a callback that is not set is skipped.
    if (OnPaint) {
        OnPaint(painter);
    }
}

void TQuarvelPaintBox::enterEvent(QEnterEvent* event) {
    if (OnMouseEnter) {
        OnMouseEnter(); // before the platform's own handling
    }
    QWidget::enterEvent(event);
}

void TQuarvelPaintBox::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    if (OnMouseLeave) {
        OnMouseLeave(); // after it
    }
}

// --- label --------------------------------------------------------------------------

TQuarvelLabel::TQuarvelLabel(QWidget* parent)
    : QWidget(parent), color_(palette().window().color()) {
    resize(kLabelSize);
}

void TQuarvelLabel::setCaption(const QString& caption) {
    if (caption != caption_) {
        caption_ = caption;
        updateShortcut();
        adjustSize();
        update();
    }
}

void TQuarvelLabel::setAlignment(Qt::Alignment alignment) {
    // Vertical bits are dropped; the vertical place comes from layout_ when painting.
    alignment_ = alignment & Qt::AlignHorizontal_Mask;
    adjustSize();
    update();
}

void TQuarvelLabel::setAutoSize(bool on) {
    // Turning this off keeps the current size, since adjustSize then returns at once.
    autoSize_ = on;
    adjustSize();
}

void TQuarvelLabel::setWordWrap(bool on) {
    if (on != wordWrap_) {
        wordWrap_ = on;
        adjustSize();
        update();
    }
}

void TQuarvelLabel::setShowAccelChar(bool on) {
    if (on != showAccelChar_) {
        showAccelChar_ = on;
        updateShortcut();
        adjustSize();
        update();
    }
}

void TQuarvelLabel::setLayout(LabelLayout layout) {
    layout_ = layout;
    update();
}

void TQuarvelLabel::setColor(const QColor& color) {
    color_ = color;
    update();
}

void TQuarvelLabel::setFocusControl(QWidget* control) {
    focusControl_ = control;
}

int TQuarvelLabel::TextFlags() const {
    int flags = static_cast<int>(alignment_) | Qt::TextExpandTabs;
    if (wordWrap_) {
        flags |= Qt::TextWordWrap;
    }
    // Without access characters a "&" is shown as it stands.
    if (showAccelChar_) {
        flags |= Qt::TextShowMnemonic;
    }
    return flags;
}

QRect TQuarvelLabel::MeasureCaption() const {
    const QFontMetrics metrics(font());
    QString text = caption_;
    if (!showAccelChar_) {
        text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    }
    // A wrapped caption keeps the label's width, or grows to a wider measured text, and mainly
    // sets the height; unwrapped, the 0 leaves the width to the text.
    const int measureWidth = wordWrap_ ? width() : 0;
    const QRect measured = metrics.boundingRect(QRect(0, 0, measureWidth, 0),
                                                TextFlags() & ~Qt::AlignHorizontal_Mask, text);
    return {0, 0, std::max(measureWidth, measured.width()), measured.height()};
}

void TQuarvelLabel::adjustSize() {
    if (!autoSize_) {
        return;
    }
    const QRect measured = MeasureCaption();
    // Taken before the resize, which would move the right edge: a label at x 10 and 65 wide has
    // its right at 74, and shrunk to 40 it moves to x 35.
    const int right = geometry().right();
    QRect geometryNow = geometry();
    // At least one pixel each way, so a label with nothing to measure is not an empty rectangle.
    geometryNow.setSize(measured.size().expandedTo(QSize(1, 1)));
    if (alignment_ & Qt::AlignRight) {
        geometryNow.moveRight(right); // right-aligned labels keep their right edge
    }
    setGeometry(geometryNow);
}

void TQuarvelLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), color_); // never transparent
    QString text = caption_;
    if (!showAccelChar_) {
        text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    }
    const QRect measured = MeasureCaption();
    QRect area = rect();
    if (layout_ == LabelLayout::Bottom) {
        area.setTop(height() - measured.height());
    } else if (layout_ == LabelLayout::Centre) {
        // For a height of 40 and a text of 16 the top is 20 - 8 = 12.
        area.setTop(height() / 2 - measured.height() / 2);
    }
    const int flags = TextFlags() | Qt::AlignTop;
    if (!isEnabled()) {
        // Embossed: once offset in the highlight colour, once in place in the shadow colour.
        painter.setPen(palette().color(QPalette::Light));
        // The light copy goes first, so the dark one drawn over it stays whole.
        painter.drawText(area.translated(1, 1), flags, text);
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawText(area, flags, text);
        return;
    }
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(area, flags, text);
}

void TQuarvelLabel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // A new font changes the measured size although the caption is the same.
    if (event->type() == QEvent::FontChange) {
        adjustSize();
    }
}

// Id 0 stands for no grabbed key. The old key is released first, or it would stay active beside
// the new one. A caption such as "&Open" gives Alt+O; one without an access character grabs
// nothing.
void TQuarvelLabel::updateShortcut() {
    if (shortcutId_ != 0) {
        releaseShortcut(shortcutId_);
        shortcutId_ = 0;
    }
    if (showAccelChar_) {
        const QKeySequence key = QKeySequence::mnemonic(caption_);
        if (!key.isEmpty()) {
            shortcutId_ = grabShortcut(key);
        }
    }
}

bool TQuarvelLabel::event(QEvent* event) {
    // The event is used up even without a focus control; other events go on to QWidget.
    if (event->type() == QEvent::Shortcut &&
        static_cast<QShortcutEvent*>(event)->shortcutId() == shortcutId_) {
        if (focusControl_ != nullptr) {
            focusControl_->setFocus(Qt::ShortcutFocusReason);
        }
        return true;
    }
    return QWidget::event(event);
}

} // namespace quarvel::objects
