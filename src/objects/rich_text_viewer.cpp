/*
 * Turns QTextEdit into a viewer whose document can be read, clicked and optionally copied, but not
 * edited by the user. Mouse input is matched against the anchors under the pointer, and a
 * completed click goes out through onHyperlink, which leaves the reaction to the owner. Scroll
 * requests are stored first and applied only while the viewer is visible, so show and resize
 * events try them again. One flag, allowCopy_, governs selection, clipboard content, menu and
 * cursor shape together. Painting lets the base class draw the text, then adds the second
 * underlines on top.
 */
#include "objects/rich_text_viewer.h"

#include "richtext/document_text.h"
#include "richtext/text_properties.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextLayout>

namespace quarvel::objects {

TSpecialWPRichText::TSpecialWPRichText(QWidget* parent) : QTextEdit(parent) {
    setReadOnly(true);
    setUndoRedoEnabled(false);
    setFrameStyle(QFrame::NoFrame);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setFocusPolicy(Qt::NoFocus);
    setTabChangesFocus(false);
    // Transparent: the object's fill and the page show through.
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    QPalette transparent = palette();
    transparent.setColor(QPalette::Base, Qt::transparent);
    setPalette(transparent);
    setStyleSheet(QStringLiteral("QTextEdit { background: transparent; }"));
    // No link flag is set here or in setAllowCopy: the mouse handlers find links with anchorAt, so
    // links work whether or not copying is allowed.
    setTextInteractionFlags(Qt::NoTextInteraction);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    // Without tracking, move events come only while a button is held, and the hand cursor would
    // not appear on hovering over a link.
    viewport()->setMouseTracking(true);
    document()->setDocumentMargin(0);
}

void TSpecialWPRichText::setAllowCopy(bool allow, const QString& copyCaption,
                                      const QString& selectAllCaption) {
    allowCopy_ = allow;
    copyCaption_ = copyCaption;
    selectAllCaption_ = selectAllCaption;
    setTextInteractionFlags(allow ? Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard
                                  : Qt::NoTextInteraction);
    // A selection made while copying was allowed would otherwise stay in the cursor, where
    // selectionText still finds it.
    if (!allow) {
        QTextCursor cursor = textCursor();
        cursor.clearSelection();
        setTextCursor(cursor);
    }
    viewport()->setCursor(allow ? Qt::IBeamCursor : Qt::ArrowCursor);
}

void TSpecialWPRichText::setScrollBars(bool on) {
    const Qt::ScrollBarPolicy policy = on ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    setVerticalScrollBarPolicy(policy);
    setHorizontalScrollBarPolicy(policy);
}

QString TSpecialWPRichText::selectionText() const {
    return richtext::CopiedText(textCursor().selectedText());
}

// QTextEdit calls this for its own copying and dragging too, so the permission is checked here as
// well as in copySelection. The caller owns the result, which is empty but not null when copying
// is off.
QMimeData* TSpecialWPRichText::createMimeDataFromSelection() const {
    auto* data = new QMimeData;
    if (!allowCopy_) {
        return data;
    }
    data->setText(selectionText());
    // The formatted copy keeps the look but not the link scripts.
    QTextDocument copy;
    QTextCursor(&copy).insertFragment(textCursor().selection());
    QTextCursor all(&copy);
    all.select(QTextCursor::Document);
    // Merging overrides only the properties set here, so fonts and colours stay while the link
    // flag, target and names go.
    QTextCharFormat noLinks;
    noLinks.setAnchor(false);
    noLinks.setAnchorHref(QString());
    noLinks.setAnchorNames({});
    all.mergeCharFormat(noLinks);
    data->setHtml(copy.toHtml());
    return data;
}

void TSpecialWPRichText::copySelection() {
    if (allowCopy_ && textCursor().hasSelection()) {
        QApplication::clipboard()->setMimeData(createMimeDataFromSelection());
    }
}

void TSpecialWPRichText::scrollToParagraphOf(int position) {
    pendingParagraph_ = position;
    pendingTop_ = -1;
    applyPendingScroll();
}

void TSpecialWPRichText::setVerticalPosition(int top) {
    pendingTop_ = top;
    pendingParagraph_ = -1;
    applyPendingScroll();
}

void TSpecialWPRichText::applyPendingScroll() {
    if (!isVisible() || (pendingParagraph_ < 0 && pendingTop_ < 0)) {
        return;
    }
    int top = pendingTop_;
    if (pendingParagraph_ >= 0) {
        const QTextBlock block = document()->findBlock(pendingParagraph_);
        if (block.isValid()) {
            QTextCursor cursor(document());
            cursor.setPosition(pendingParagraph_);
            // Moving the caret may scroll by itself; the setValue below then brings the
            // paragraph's top edge, not the caret's line, to the top.
            setTextCursor(cursor);
            top = static_cast<int>(document()->documentLayout()->blockBoundingRect(block).top());
        }
    }
    // Cleared before scrolling, so a request is carried out once and later resizes do not pull the
    // reader back. A paragraph position outside the document leaves top at -1, and the request is
    // dropped without scrolling.
    pendingParagraph_ = pendingTop_ = -1;
    if (top < 0) {
        return;
    }
    if (top > verticalScrollBar()->maximum()) {
        // The range grows as the layout goes on: lay out the rest now.
        document()->documentLayout()->documentSize();
    }
    verticalScrollBar()->setValue(top);
}

void TSpecialWPRichText::showEvent(QShowEvent* event) {
    QTextEdit::showEvent(event);
    applyPendingScroll();
}

void TSpecialWPRichText::resizeEvent(QResizeEvent* event) {
    // The base class goes first, so that a waiting scroll uses positions laid out for the new
    // width.
    QTextEdit::resizeEvent(event);
    applyPendingScroll();
}

// A value still waiting is reported as if already reached, so a set followed by a read gives the
// same number before the viewer is shown. A waiting paragraph is not reflected.
int TSpecialWPRichText::verticalPosition() const {
    return pendingTop_ >= 0 ? pendingTop_ : verticalScrollBar()->value();
}

void TSpecialWPRichText::updateCursor(const QPoint& position) {
    if (!anchorAt(position).isEmpty()) {
        viewport()->setCursor(Qt::PointingHandCursor);
    } else {
        viewport()->setCursor(allowCopy_ ? Qt::IBeamCursor : Qt::ArrowCursor);
    }
}

void TSpecialWPRichText::mousePressEvent(QMouseEvent* event) {
    // Pressing another button stores an empty link, which cancels a click in progress.
    pressedLink_ =
        event->button() == Qt::LeftButton ? anchorAt(event->position().toPoint()) : QString();
    QTextEdit::mousePressEvent(event);
}

void TSpecialWPRichText::mouseReleaseEvent(QMouseEvent* event) {
    QTextEdit::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || pressedLink_.isEmpty()) {
        return;
    }
    const QString link = anchorAt(event->position().toPoint());
    // With copying on, a drag that starts and ends on the same link selects text and must not run
    // the link.
    const bool dragged = allowCopy_ && textCursor().hasSelection();
    // The handler must leave the viewer alive until it returns, since pressedLink_ is cleared
    // afterwards.
    if (link == pressedLink_ && !dragged && onHyperlink) {
        onHyperlink(link);
    }
    pressedLink_.clear();
}

void TSpecialWPRichText::mouseMoveEvent(QMouseEvent* event) {
    QTextEdit::mouseMoveEvent(event);
    updateCursor(event->position().toPoint());
}

void TSpecialWPRichText::keyPressEvent(QKeyEvent* event) {
    // Up and Down scroll the article by a line instead of moving the caret.
    if ((event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) &&
        !(event->modifiers() & Qt::ShiftModifier)) {
        verticalScrollBar()->triggerAction(event->key() == Qt::Key_Up
                                               ? QAbstractSlider::SliderSingleStepSub
                                               : QAbstractSlider::SliderSingleStepAdd);
        return;
    }
    // Caught here so that the shortcut goes through copySelection and its checks. Up and Down with
    // Shift pass on to QTextEdit, which extends the selection when copying is allowed.
    if (event->matches(QKeySequence::Copy)) {
        copySelection();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void TSpecialWPRichText::contextMenuEvent(QContextMenuEvent* event) {
    if (!allowCopy_) {
        event->accept(); // no menu: nothing can be selected or copied
        return;
    }
    QMenu menu(this);
    QAction* copy = menu.addAction(copyCaption_, this, [this] { copySelection(); });
    copy->setEnabled(textCursor().hasSelection());
    menu.addAction(selectAllCaption_, this, [this] { selectAll(); });
    menu.exec(event->globalPos());
}

void TSpecialWPRichText::enterEvent(QEnterEvent* event) {
    QTextEdit::enterEvent(event);
    if (onMouseEnter) {
        onMouseEnter();
    }
}

void TSpecialWPRichText::leaveEvent(QEvent* event) {
    QTextEdit::leaveEvent(event);
    if (onMouseLeave) {
        onMouseLeave();
    }
}

void TSpecialWPRichText::paintEvent(QPaintEvent* event) {
    QTextEdit::paintEvent(event);
    QPainter painter(viewport());
    drawSecondUnderlines(painter);
}

// Qt underlines once; double-underlined runs (links by the authors'
// convention among them) get their second line here.
void TSpecialWPRichText::drawSecondUnderlines(QPainter& painter) {
    const int scrollX = horizontalScrollBar()->value();
    const int scrollY = verticalScrollBar()->value();
    const QRect visible = viewport()->rect().translated(scrollX, scrollY);
    QAbstractTextDocumentLayout* layout = document()->documentLayout();
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        const QRectF box = layout->blockBoundingRect(block);
        if (box.bottom() < visible.top()) {
            continue;
        }
        if (box.top() > visible.bottom()) {
            break;
        }
        const QTextLayout* lines = block.layout();
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (!format.boolProperty(richtext::kDoubleUnderline)) {
                continue;
            }
            const QFontMetricsF metrics(format.font());
            const int start = fragment.position() - block.position();
            const int end = start + fragment.length();
            for (int i = 0; i < lines->lineCount(); ++i) {
                const QTextLine line = lines->lineAt(i);
                const int from = std::max(start, line.textStart());
                const int to = std::min(end, line.textStart() + line.textLength());
                if (from >= to) {
                    continue;
                }
                const qreal x1 = line.cursorToX(from) + box.left() - scrollX;
                const qreal x2 = line.cursorToX(to) + box.left() - scrollX;
                // Measured down from the baseline: with an underline position of 1 and a line
                // width of 1, the second line lies 4 below it, 3 below the first underline.
                const qreal y = box.top() + line.y() + line.ascent() + metrics.underlinePos() +
                                2 * metrics.lineWidth() + 1 - scrollY;
                // Runs without a colour of their own take the palette's text colour, which the
                // owner sets to the font's.
                const QColor color = format.foreground().style() != Qt::NoBrush
                                         ? format.foreground().color()
                                         : palette().color(QPalette::Text);
                painter.setPen(QPen(color, std::max<qreal>(1, metrics.lineWidth())));
                painter.drawLine(QPointF(x1, y), QPointF(x2, y));
            }
        }
    }
}

} // namespace quarvel::objects
