#pragma once
// The picture of a video device on the page: a child widget that shows the
// last frame the device rendered, at its own size. Clicks go through to
// what lies beneath (the media player object handles its own).

#include <QImage>
#include <QWidget>
#include <vector>

namespace quarvel::media {

class VideoView final : public QWidget {
public:
    explicit VideoView(QWidget* parent);

    // A frame buffer of the view's size for the renderer: 4 bytes a pixel
    // (blue, green, red, unused), rows `stride()` bytes apart.
    unsigned char* frameBuffer();
    int stride() const { return stride_; }
    QSize frameSize() const { return frameSize_; }
    // The buffer holds a new frame: show it.
    void frameRendered();
    bool hasFrame() const { return hasFrame_; }
    QImage frame() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<unsigned char> buffer_;
    QSize frameSize_;
    int stride_ = 0;
    bool hasFrame_ = false;
};

} // namespace quarvel::media
