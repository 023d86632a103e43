/*
 * Lends a renderer a pixel buffer and paints the last frame it reported. The renderer takes
 * frameBuffer(), fills it and calls frameRendered(), which paints before it returns if the view is
 * visible.
 */
#include "media/video_view.h"

#include "media/frame_observer.h"

#include <QPainter>

namespace quarvel::media {

namespace {
// The software renderer wants rows aligned for its vector code.
constexpr int kRowAlignment = 64;
} // namespace

VideoView::VideoView(QWidget* parent) : QWidget(parent) {
    // Qt no longer clears the background, so paintEvent fills black until a frame exists.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

unsigned char* VideoView::frameBuffer() {
    const QSize size = this->size().expandedTo(QSize(1, 1));
    if (size != frameSize_) {
        frameSize_ = size;
        // Rounds up to whole 64-byte steps: 100 pixels are 400 bytes and give a stride of 448.
        stride_ = (size.width() * 4 + kRowAlignment - 1) / kRowAlignment * kRowAlignment;
        // May move the buffer, so pointers and images taken before a size change must not be used
        // afterwards.
        buffer_.assign(static_cast<std::size_t>(stride_) * static_cast<std::size_t>(size.height()),
                       0);
        hasFrame_ = false;
    }
    return buffer_.data();
}

QImage VideoView::frame() const {
    if (!hasFrame_) {
        return {};
    }
    // Wraps the buffer without copying; the next rendered frame changes these pixels.
    return QImage(buffer_.data(), frameSize_.width(), frameSize_.height(), stride_,
                  QImage::Format_RGB32);
}

void VideoView::frameRendered() {
    hasFrame_ = true;
    if (isVisible()) {
        repaint();
    }
    NotifyFrameDrawn(parentWidget());
}

void VideoView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (hasFrame_) {
        painter.drawImage(QRect(QPoint(0, 0), frameSize_), frame());
    } else {
        painter.fillRect(rect(), Qt::black);
    }
}

} // namespace quarvel::media
