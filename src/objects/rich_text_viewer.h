#pragma once
// `TSpecialWPRichText`: the read-only rich-text viewer of text and article
// objects. It shows a QTextDocument built by the rich-text layer over the
// object's fill (its background is transparent), runs links on a single
// click (the hot-spot cursor over them), scrolls by lines with Up and Down,
// and, when copying is allowed, selects and copies text without the hidden
// parts (link scripts, bookmark markers, empty-field placeholders).

#include <QTextEdit>
#include <functional>

namespace quarvel::objects {

class TSpecialWPRichText : public QTextEdit {
public:
    explicit TSpecialWPRichText(QWidget* parent);

    // A link was clicked; its target as the document holds it.
    std::function<void(const QString& target)> onHyperlink;
    // The pointer entered or left the viewer.
    std::function<void()> onMouseEnter;
    std::function<void()> onMouseLeave;

    // Selection, caret and the copy menu (captions L_COPY, L_SELECTALL).
    void setAllowCopy(bool allow, const QString& copyCaption, const QString& selectAllCaption);
    bool allowCopy() const { return allowCopy_; }
    void setScrollBars(bool on);
    // Copies the selection as the reader copies: no hidden text.
    void copySelection();
    // The selection's plain text as copying gives it.
    QString selectionText() const;

    // The caret to `position`, scrolled so that its paragraph is at the top.
    void scrollToParagraphOf(int position);
    // The vertical scroll position, the document laid out as far as needed.
    void setVerticalPosition(int top);
    int verticalPosition() const;
    // Space between the viewer's left edge and the text.
    void setLeftTextOffset(int pixels) { setViewportMargins(pixels, 0, 0, 0); }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;

private:
    void updateCursor(const QPoint& position);
    // A viewer not yet shown has no width to lay its text out at: scrolling
    // waits until it is shown.
    void applyPendingScroll();
    void drawSecondUnderlines(QPainter& painter);

    bool allowCopy_ = false;
    QString copyCaption_;
    QString selectAllCaption_;
    QString pressedLink_;
    int pendingParagraph_ = -1;
    int pendingTop_ = -1;
};

} // namespace quarvel::objects
