#pragma once
// A widget laid over part of a page that shows a picture in its place: the
// old screen while a transition plays, the inverted match while Find
// flashes it. It takes no mouse input and paints only the picture, which
// the caller keeps alive and may change between repaints.

#include <QImage>
#include <QPainter>
#include <QWidget>

namespace quarvel::pages {

class ImageOverlay : public QWidget {
public:
    ImageOverlay(QWidget* parent, const QImage& picture) : QWidget(parent), picture_(picture) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawImage(0, 0, picture_);
    }

private:
    const QImage& picture_;
};

} // namespace quarvel::pages
