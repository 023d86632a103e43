#pragma once
// `TKelWinControl`: the surface video is shown on. It paints nothing of its
// own (its paint only calls OnPaint), does not erase or redraw on resize,
// and passes its mouse events on.

#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
#include <functional>

namespace quarvel::pages {

class TKelWinControl : public QWidget {
public:
    explicit TKelWinControl(QWidget* parent = nullptr) : QWidget(parent) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_StaticContents);
        resize(185, 105);
    }

    std::function<void(QPainter&)> OnPaint;
    std::function<void(QMouseEvent&)> OnMouseDown, OnMouseMove, OnMouseUp;

protected:
    void paintEvent(QPaintEvent*) override {
        if (OnPaint) {
            QPainter painter(this);
            OnPaint(painter);
        }
    }
    void mousePressEvent(QMouseEvent* e) override { Forward(OnMouseDown, e); }
    void mouseMoveEvent(QMouseEvent* e) override { Forward(OnMouseMove, e); }
    void mouseReleaseEvent(QMouseEvent* e) override { Forward(OnMouseUp, e); }

private:
    static void Forward(const std::function<void(QMouseEvent&)>& handler, QMouseEvent* e) {
        if (handler) {
            handler(*e);
        }
    }
};

} // namespace quarvel::pages
