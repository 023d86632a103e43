#pragma once
// The picture object (type 4): one still image of any format the image
// holder reads, drawn at its natural size, zoomed, stretched or fitted
// keeping its proportions, optionally centred, with a transparent colour
// (clipped to the cache's region of the other pixels), a constant opacity,
// scroll bars and panning with the mouse. Its file name may hold variable
// references; a change of such a variable loads the new picture and puts
// the scroll position back at the top left.
//
// The picture holds no page resources: every paint fetches its image from
// the image cache (locked while drawn) and releases it again. What it keeps
// is a copy of the last stretched bitmap, so that repainting the same size
// costs one block transfer.

#include "engine/services/picture_objects.h"
#include "objects/picture_layout.h"
#include "objects/quarvel_obj.h"
#include "pubdef/value_decoding.h"

#include <QImage>
#include <QPointer>
#include <QScrollBar>
#include <cstdint>
#include <string>

namespace quarvel::imaging {
class TQVImageView;
} // namespace quarvel::imaging

namespace quarvel::objects {

class TQuarvelPicture : public TQuarvelObj, public engine::ZoomablePicture {
public:
    explicit TQuarvelPicture(QWidget* parent);
    void DrawShape(QPainter& painter, const Pen& pen, const Fill& fill) override;
    int objectMessage(const ObjectMessage& message) override;
    void setBeingRead(bool reading) override;

    const std::string& ImageFile() const { return imageFile_; }
    void setImageFile(std::string file);
    const std::string& ClickAction() const { return MainAction(); }
    int ImageWidth() const { return imageSize_.width(); }
    int ImageHeight() const { return imageSize_.height(); }
    PicturePaintMode PaintMode() const { return paintMode_; }
    void setPaintMode(PicturePaintMode mode);
    bool ScrollBars() const { return scrollBars_; }
    void setScrollBars(bool on);
    std::int32_t TransColor() const { return transColor_; }
    void setTransColor(std::int32_t colour);
    int Opacity() const { return opacity_; }
    void setOpacity(long long opacity);
    bool MouseScrollable() const { return mouseScrollable_; }
    void setMouseScrollable(bool on);
    int ZoomFactor() const { return zoomFactor_; }
    void setZoomFactor(long long zoom);
    void pictureMagnify(long long percent) override { setZoomFactor(percent); }
    bool Centered() const { return centered_; }
    void setCentered(bool centered);

    // Unpublished state, read by tests and the object commands.
    const std::string& ResolvedFile() const { return resolvedFile_; }
    bool ImageValid() const { return imageValid_; }
    bool IsMetafile() const { return isMetafile_; }
    int ScrollX() const { return scrollX_; }
    int ScrollY() const { return scrollY_; }
    QRect DisplayRect() const { return displayRect_; }
    QScrollBar* HorzScrollBar() const { return horzBar_; }
    QScrollBar* VertScrollBar() const { return vertBar_; }

protected:
    bool applyOwnKey(const pubdef::KeyLine& line) override;
    void applyTabStop(bool tabStop) override;
    void LineChanged() override;
    void paintContent(QPainter& painter) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void LoadImageInfo();
    void layOut();
    void removeScrollBars();
    void scrolled();
    bool transparencyWanted() const { return transColor_ != pubdef::kNoTransparentColor; }
    int effectiveOpacity() const;
    // Draws `view` into `target`, through the copy of the last stretch when
    // that is what the holder would draw anyway.
    void drawImage(QPainter& painter, const imaging::TQVImageView& view, const QRect& target);
    void paintSurround(QPainter& painter, const QRect& drawn);

    std::string imageFile_;
    std::string resolvedFile_;
    bool fileHasVariables_ = false;
    bool imageValid_ = false;
    bool isMetafile_ = false;
    QSize imageSize_{0, 0};
    PicturePaintMode paintMode_ = PicturePaintMode::Normal;
    bool scrollBars_ = false;
    std::int32_t transColor_ = pubdef::kNoTransparentColor;
    int opacity_ = kFullOpacity;
    bool mouseScrollable_ = false;
    int zoomFactor_ = 100;
    bool centered_ = false;

    int scrollX_ = 0;
    int scrollY_ = 0;
    bool panning_ = false;
    QPoint panAnchor_;
    bool scrolling_ = false;
    bool fillBehind_ = true;
    bool loadPending_ = false;
    QRect displayRect_;
    QPointer<QScrollBar> horzBar_;
    QPointer<QScrollBar> vertBar_;

    // The last stretched bitmap: which bitmap, at which size.
    QImage stretched_;
    qint64 stretchedKey_ = 0;
};

} // namespace quarvel::objects
