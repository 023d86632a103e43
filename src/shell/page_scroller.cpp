/*
 * Keeps the container's position a function of two scroll bars and a home point. update() works
 * out from the sizes which bars are needed, sets their ranges and ends in place(), which alone
 * moves the container. Window resizes, caught by the event filter, and setup() both lead to
 * update(), while a changed bar value goes straight to place(). Focus changes in the application
 * reach scrollIntoView(), which sets bar values and leaves the move to their signals. The
 * container's own size is not watched, so update() or setup() must follow a change of it.
 */
#include "shell/page_scroller.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QScrollBar>
#include <QStyle>
#include <QWidget>
#include <algorithm>

namespace quarvel::shell {

PageScroller::PageScroller(QWidget* window, QWidget* container)
    : QObject(window), window_(window), container_(container),
      horizontal_(new QScrollBar(Qt::Horizontal, window)),
      vertical_(new QScrollBar(Qt::Vertical, window)) {
    // An explicit hide keeps Qt from showing the bars together with the window.
    horizontal_->hide();
    vertical_->hide();
    connect(horizontal_, &QScrollBar::valueChanged, this, [this] { place(); });
    connect(vertical_, &QScrollBar::valueChanged, this, [this] { place(); });
    window->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { scrollIntoView(now); });
}

QSize PageScroller::viewSize() const {
    const int extent = window_->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    return {window_->width() - (verticalShown() ? extent : 0),
            window_->height() - (horizontalShown() ? extent : 0)};
}

void PageScroller::scrollIntoView(QWidget* control) {
    // focusChanged passes null when the focus leaves the application, and isAncestorOf() also
    // rules out the container itself.
    if (!window_ || !container_ || control == nullptr || !container_->isAncestorOf(control) ||
        (!horizontalShown() && !verticalShown())) {
        return;
    }
    // The control's place on the page and the part of the page in view.
    const QRect onPage(control->mapTo(container_, QPoint(0, 0)), control->size());
    const QSize view = viewSize();
    const auto scrolled = [](QScrollBar* bar, int start, int length, int viewLength) {
        const int first = bar->value();
        int value = first;
        // With a view of 300 at value 0, a control at 400 of length 50 gives 150; one of length
        // 500 gives 600 first and then 400.
        if (start + length > value + viewLength) {
            value = start + length - viewLength; // the far edge into view
        }
        if (start < value) {
            value = start; // and the near edge, which wins when it is too large
        }
        // setValue() clamps to the bar's range and moves the page through valueChanged, so the
        // value read back gives the distance really scrolled.
        bar->setValue(value);
        return bar->value() - first;
    };
    QPoint moved;
    if (horizontalShown()) {
        moved.setX(scrolled(horizontal_, onPage.left(), onPage.width(), view.width()));
    }
    if (verticalShown()) {
        moved.setY(scrolled(vertical_, onPage.top(), onPage.height(), view.height()));
    }
    if (!moved.isNull()) {
        // The page moved by -moved under the pointer; the pointer follows it.
        QCursor::setPos(QCursor::pos() - moved);
    }
}

void PageScroller::setup(QPoint home, bool enabled) {
    home_ = home;
    enabled_ = enabled;
    update();
}

// isHidden() rather than isVisible(), which would be false for both bars as long as the window
// itself is not on screen.
bool PageScroller::horizontalShown() const {
    return !horizontal_->isHidden();
}

bool PageScroller::verticalShown() const {
    return !vertical_->isHidden();
}

void PageScroller::update() {
    if (!window_ || !container_) {
        return;
    }
    const QSize page = container_->size();
    const QSize client = window_->size();
    const int extent = window_->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    bool needH = false;
    bool needV = false;
    if (enabled_) {
        needH = page.width() > client.width();
        needV = page.height() > client.height();
        // A bar takes room from the other direction.
        if (needH && !needV) {
            needV = page.height() > client.height() - extent;
        }
        // For a window of 800 by 600, an extent of 16 and a page of 790 by 700, the vertical bar
        // leaves a width of 784, so the horizontal one is needed too.
        if (needV && !needH) {
            needH = page.width() > client.width() - extent;
        }
    }
    const int viewWidth = std::max(0, client.width() - (needV ? extent : 0));
    const int viewHeight = std::max(0, client.height() - (needH ? extent : 0));
    // Visibility is set first: the range and value calls below can emit valueChanged, and place()
    // then asks which bars are shown.
    horizontal_->setVisible(needH);
    vertical_->setVisible(needV);
    if (needH) {
        horizontal_->setGeometry(0, client.height() - extent, viewWidth, extent);
        // At the maximum the page's far edge meets the view's: a page 1000 wide in a view of 784
        // scrolls from 0 to 216.
        horizontal_->setRange(0, page.width() - viewWidth);
        horizontal_->setPageStep(viewWidth);
        horizontal_->raise();
    } else {
        horizontal_->setValue(0);
    }
    if (needV) {
        vertical_->setGeometry(client.width() - extent, 0, extent, viewHeight);
        vertical_->setRange(0, page.height() - viewHeight);
        vertical_->setPageStep(viewHeight);
        vertical_->raise();
    } else {
        vertical_->setValue(0);
    }
    // Needed even if no bar value changed, since no signal comes then and home_ may be new.
    place();
}

void PageScroller::place() {
    if (!container_) {
        return;
    }
    // A page that does not fit in one direction starts at 0 there.
    const int x = horizontalShown() ? -horizontal_->value() : home_.x();
    const int y = verticalShown() ? -vertical_->value() : home_.y();
    container_->move(x, y);
}

bool PageScroller::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::Resize) {
        update();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace quarvel::shell
