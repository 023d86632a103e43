#pragma once
// Two small controls of the dialog, popup and splash forms (not page
// objects): a paint box that draws with the publication's palette and
// tells when the mouse enters and leaves, and a caption label that always
// paints its background and embosses its caption when disabled.

#include <QWidget>
#include <functional>

namespace quarvel::objects {

class TQuarvelPaintBox : public QWidget {
public:
    explicit TQuarvelPaintBox(QWidget* parent = nullptr);

    // Raised on every paint; the background is never erased first.
    std::function<void(QPainter&)> OnPaint;
    std::function<void()> OnMouseEnter;
    std::function<void()> OnMouseLeave;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
};

enum class LabelLayout { Top, Centre, Bottom };

class TQuarvelLabel : public QWidget {
public:
    explicit TQuarvelLabel(QWidget* parent = nullptr);

    const QString& Caption() const { return caption_; }
    void setCaption(const QString& caption);
    Qt::Alignment Alignment() const { return alignment_; }
    void setAlignment(Qt::Alignment alignment);
    bool AutoSize() const { return autoSize_; }
    void setAutoSize(bool on);
    bool WordWrap() const { return wordWrap_; }
    void setWordWrap(bool on);
    bool ShowAccelChar() const { return showAccelChar_; }
    void setShowAccelChar(bool on);
    LabelLayout Layout() const { return layout_; }
    void setLayout(LabelLayout layout);
    QColor Color() const { return color_; }
    void setColor(const QColor& color);
    QWidget* FocusControl() const { return focusControl_; }
    void setFocusControl(QWidget* control);

    // The text-drawing flags the label's settings select.
    int TextFlags() const;
    // The caption's extent for the current width (word wrap) or on one line.
    QRect MeasureCaption() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void adjustSize();
    void updateShortcut();

    QString caption_;
    Qt::Alignment alignment_ = Qt::AlignLeft;
    bool autoSize_ = true;
    bool wordWrap_ = false;
    bool showAccelChar_ = true;
    LabelLayout layout_ = LabelLayout::Top;
    QColor color_;
    QWidget* focusControl_ = nullptr;
    int shortcutId_ = 0;
};

} // namespace quarvel::objects
