#pragma once
// Moving and sizing the main window:
//
// - a window whose WindowProps lacks bit 4 cannot be moved: every move
//   while it is visible, not starting, not minimised or maximised and no
//   publication switch runs puts it back at the remembered position;
// - with WindowOrder 2 every position change sends it to the bottom;
// - after a move [WINDOWLEFT] and [WINDOWTOP] are refreshed, after a size
//   change [WINDOWWIDTH], [WINDOWHEIGHT], [CLIENTWIDTH], [CLIENTHEIGHT] and
//   [WINDOWSTATE];
// - where the rule allows it (`DragsByBackground`), pressing the left button
//   on a page background and moving drags the window.

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <functional>
#include <string_view>

class QWidget;

namespace quarvel::shell {

struct WindowMoveHost {
    int windowStyle = 0;
    int windowProps = 31;
    int windowOrder = 0;
    std::function<bool()> startingUp;
    std::function<bool()> switching;
    std::function<bool()> pageContainerVisible;
    // Where the client area was when the window was first shown.
    std::function<QPoint()> rememberedPosition;
    // A bracketed variable name ("[WINDOWLEFT]") whose objects should re-read it.
    std::function<void(std::string_view variable)> notifyVariable;
    // Plug-in event 5 (the window moved or was sized).
    std::function<void()> windowChanged;
};

// Watches the main window's move and resize events.
class WindowMoveGuard : public QObject {
public:
    WindowMoveGuard(QWidget* window, WindowMoveHost host);
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool resized() const { return resized_; }
    WindowMoveHost& host() { return host_; }

private:
    bool mayMove() const;

    QPointer<QWidget> window_;
    WindowMoveHost host_;
    bool resized_ = false;
    bool snapping_ = false;
};

// Install on each page background: drags the window by it.
class BackgroundDrag : public QObject {
public:
    BackgroundDrag(QWidget* window, bool allowed, QObject* parent = nullptr);
    void setAllowed(bool allowed) { allowed_ = allowed; }
    bool dragging() const { return flag_; }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> window_;
    bool allowed_;
    bool flag_ = false;
    bool manual_ = false; // no system move: the window follows the pointer
    QPoint grab_;         // the pointer's offset from the window's corner
};

} // namespace quarvel::shell
