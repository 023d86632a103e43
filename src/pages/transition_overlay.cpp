#include "pages/transition_overlay.h"

#include "pages/image_overlay.h"
#include "pages/page_list.h"
#include "pages/transitions.h"

#include <QPainter>
#include <QThread>
#include <QWidget>

namespace quarvel::pages {

void PlayTransitionOver(QWidget& parent, const QRect& area, QImage& screen, const QImage& picture,
                        const std::string& effect, int speed, bool pauses) {
    ImageOverlay overlay(&parent, screen);
    overlay.setGeometry(area);
    overlay.show();
    overlay.raise();
    overlay.repaint();
    ImageTransitionTarget target(screen);
    target.onStep = [&overlay](const QRegion& changed) { overlay.repaint(changed); };
    if (pauses) {
        target.onPause = [](int ms) { QThread::msleep(static_cast<unsigned long>(ms)); };
    }
    PlayTransition(target, QRect(QPoint(0, 0), area.size()), picture, speed, effect);
}

QRect TransitionPresenter::pageArea() const {
    TQVPage* page = pages_.Page(pages_.PageIndex());
    if (page == nullptr || page->Background() == nullptr) {
        return {};
    }
    TQuarvelBackground* background = page->Background();
    const QRect area = background->displayRect().intersected(background->rect());
    return QRect(background->mapTo(&pages_, area.topLeft()), area.size());
}

void TransitionPresenter::captureScreen(bool keep) {
    const QRect area = pageArea();
    // Before the first page the window showed no page: the start page is
    // revealed over a blank area. Every later one starts from the page
    // before it, whether or not that page came with an effect.
    const bool first = !pageShown_;
    pageShown_ = true;
    if (!keep || area.isEmpty() || pages_.isHidden() || first) {
        screen_ = QImage();
        return;
    }
    screen_ = pages_.grab(area).toImage().convertToFormat(QImage::Format_RGB32);
}

bool TransitionPresenter::present(const QImage& picture, const std::string& effect, int speed) {
    const QRect area = pageArea();
    if (area.isEmpty() || picture.isNull() || pages_.isHidden()) {
        return false;
    }
    if (screen_.size() != area.size()) {
        // No old page (the first page shown): the effect starts from white.
        screen_ = QImage(area.size(), QImage::Format_RGB32);
        screen_.fill(Qt::white);
    }
    PlayTransitionOver(pages_, area, screen_, picture, effect, speed, pauses_);
    screen_ = QImage();
    pages_.repaint(area);
    return true;
}

} // namespace quarvel::pages
