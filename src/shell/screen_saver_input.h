#pragma once
// The full-screen saver's end on input (with MouseExit): any key, button,
// double-click or wheel ends it; a mouse move ends it once the pointer
// leaves the 2 x 2 square set around where it was first seen. The input
// that ends the saver goes no further.

#include <QObject>
#include <QPoint>
#include <QRect>
#include <functional>

namespace quarvel::shell {

// The reference square: unset until the first move.
class MouseExitSquare {
public:
    // True when the move at `global` ends the saver; the first move only
    // sets the square from (x - 1, y - 1) to (x + 1, y + 1), right and
    // bottom edges excluded.
    bool moveEnds(QPoint global);

private:
    QRect square_;
    bool set_ = false;
};

class ScreenSaverInput : public QObject {
public:
    explicit ScreenSaverInput(std::function<void()> end) : end_(std::move(end)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> end_;
    MouseExitSquare square_;
    bool ended_ = false;
};

} // namespace quarvel::shell
