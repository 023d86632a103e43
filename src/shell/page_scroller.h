#pragma once
// Scroll bars on the main window for a page larger than the window: the
// page container stays a child of the window and is moved by the bars. The
// bars appear only on the sides where the page does not fit (a bar that
// takes room may make the other one necessary). A control on the page that
// takes the keyboard focus is scrolled into view, and the mouse pointer
// moves along so that it stays over the same point of the page.

#include <QObject>
#include <QPoint>
#include <QPointer>

class QScrollBar;
class QWidget;

namespace quarvel::shell {

class PageScroller : public QObject {
public:
    PageScroller(QWidget* window, QWidget* container);

    // `home`: the container's place when nothing scrolls (centred or 0, 0).
    // `enabled`: false for shaped windows, which never scroll.
    void setup(QPoint home, bool enabled);
    void update();

    bool horizontalShown() const;
    bool verticalShown() const;
    QScrollBar* horizontal() const { return horizontal_; }
    QScrollBar* vertical() const { return vertical_; }

    bool eventFilter(QObject* watched, QEvent* event) override;

    // Scrolls so that `control` (a widget on the page) lies in the view, as
    // far as it fits; the pointer moves by the same distance.
    void scrollIntoView(QWidget* control);

private:
    void place();
    QSize viewSize() const;

    QPointer<QWidget> window_;
    QPointer<QWidget> container_;
    QScrollBar* horizontal_;
    QScrollBar* vertical_;
    QPoint home_;
    bool enabled_ = true;
};

} // namespace quarvel::shell
