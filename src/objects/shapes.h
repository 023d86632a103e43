#pragma once
// Drawn shapes: rectangle (type 5), circle or ellipse (6), line (7) and
// rounded rectangle (17). They take only the keys every object has (lines
// also their end points) and have no actions of their own.

#include "objects/quarvel_obj.h"
#include "objects/window_host.h"

#include <QPoint>
#include <optional>
#include <string>
#include <vector>

namespace quarvel::objects {

// The base rectangle. It accepts child windows so that other programs'
// windows can be hosted in it (objects/window_host.h): detached while its
// page is not shown, attached again once it has been drawn.
class TQuarvelRect : public TQuarvelObj {
public:
    explicit TQuarvelRect(QWidget* parent);
    int objectMessage(const ObjectMessage& message) override;

    // Handles of the hosted windows detached while the page is not shown.
    const std::optional<std::vector<std::string>>& DetachedWindows() const {
        return hosted_.DetachedWindows();
    }
    bool hostsWindows() const;

    // Refreshing repaints the rectangle; the focus goes to the first
    // hosted window when the rectangle is visible and a tab stop.
    void refreshObject() override { update(); }
    void focusObject() override;
    // The rectangle's own window, which other programs' windows go into.
    std::int64_t objectHandle() override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void updateTabStop();

    WindowHost hosted_{*this};
};

class TQuarvelCircle : public TQuarvelObj {
public:
    explicit TQuarvelCircle(QWidget* parent);
    void DrawShape(QPainter& painter, const Pen& pen, const Fill& fill) override;
};

class TQuarvelRoundRect : public TQuarvelObj {
public:
    explicit TQuarvelRoundRect(QWidget* parent);
    void DrawShape(QPainter& painter, const Pen& pen, const Fill& fill) override;
    // Diameter of the corner ellipses for a w x h shape.
    static int CornerDiameter(int w, int h);
};

class TQuarvelLine : public TQuarvelObj {
public:
    explicit TQuarvelLine(QWidget* parent);

    // End points in the container's coordinates.
    void SetEndPoints(QPoint p1, QPoint p2);
    // Fits the line into a box, keeping the corner at which each end lies.
    void SetLineBox(int left, int top, int right, int bottom);
    QPoint P1() const { return p1_; }
    QPoint P2() const { return p2_; }
    QPoint L1() const { return l1_; }
    QPoint L2() const { return l2_; }

    void PaintObject(QPainter& painter) override;

protected:
    bool applyOwnKey(const pubdef::KeyLine& line) override;
    void LineChanged() override { layout(); }

private:
    void layout();

    QPoint p1_, p2_, l1_, l2_;
    // X1=, Y1=, X2= wait for Y2=, which places the line.
    int pendingX1_ = 0, pendingY1_ = 0, pendingX2_ = 0;
};

} // namespace quarvel::objects
