/*
 * Holds a window in place or reports its changes, and lets a background drag it. WindowMoveGuard
 * filters the window's own events: it undoes a forbidden move, and otherwise passes moves, resizes
 * and state changes to the host callbacks. BackgroundDrag filters mouse events and turns a left
 * press followed by movement into a window move. When both serve the same window, a drag reaches
 * the guard as ordinary move events and is held to the same rule.
 */
#include "shell/window_moves.h"

#include "engine/variable_refresh.h"

#include <QEvent>
#include <QMouseEvent>
#include <QRect>
#include <QWidget>
#include <QWindow>

namespace quarvel::shell {

// The window becomes the parent, so Qt deletes the guard along with it. It must not be null, and
// no separate installation is needed.
WindowMoveGuard::WindowMoveGuard(QWidget* window, WindowMoveHost host)
    : QObject(window), window_(window), host_(std::move(host)) {
    window->installEventFilter(this);
}

bool WindowMoveGuard::mayMove() const {
    // The default 31 contains bit 4 and permits moves; 27 lacks it, leaving only the exceptions
    // below.
    if ((host_.windowProps & 4) != 0) {
        return true;
    }
    const bool starting = host_.startingUp && host_.startingUp();
    const bool switching = host_.switching && host_.switching();
    return !window_->isVisible() || starting || switching || window_->isMinimized() ||
           window_->isMaximized();
}

bool WindowMoveGuard::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window_) {
        return QObject::eventFilter(watched, event);
    }
    const bool starting = host_.startingUp && host_.startingUp();
    if (event->type() == QEvent::Move) {
        if (!snapping_ && !mayMove() && host_.rememberedPosition) {
            const QPoint home = host_.rememberedPosition();
            if (window_->geometry().topLeft() != home) {
                // `home` is the client area's place; the frame around it is
                // the window manager's and known by now.
                snapping_ = true;
                // move() places the frame, not the client area. With the client at (108, 130) and
                // the frame at (100, 100) the offset is (8, 30), so a home of (58, 80) needs a
                // move to (50, 50).
                const QPoint frameOffset = window_->geometry().topLeft() - window_->pos();
                window_->move(home - frameOffset);
                snapping_ = false;
                return false;
            }
        }
        if (host_.windowOrder == 2) {
            window_->lower();
        }
        if (!starting && window_->isVisible()) {
            // Cleared by a move and set by a resize, so the flag tells which was reported last.
            resized_ = false;
            if (host_.notifyVariable) {
                for (std::string_view name : engine::WindowMovedVariables()) {
                    host_.notifyVariable(name);
                }
            }
            if (host_.windowChanged) {
                host_.windowChanged();
            }
        }
    } else if (event->type() == QEvent::Resize) {
        // A missing callback counts as a visible container, so resizes are still reported.
        const bool containerShown = !host_.pageContainerVisible || host_.pageContainerVisible();
        if (!starting && containerShown) {
            resized_ = true;
            if (host_.notifyVariable) {
                for (std::string_view name : engine::WindowResizedVariables()) {
                    host_.notifyVariable(name);
                }
            }
            if (host_.windowChanged) {
                host_.windowChanged();
            }
        }
    } else if (event->type() == QEvent::WindowStateChange) {
        if (!starting && host_.notifyVariable) {
            host_.notifyVariable("[WINDOWSTATE]");
        }
    }
    return QObject::eventFilter(watched, event);
}

BackgroundDrag::BackgroundDrag(QWidget* window, bool allowed, QObject* parent)
    : QObject(parent != nullptr ? parent : window), window_(window), allowed_(allowed) {}

bool BackgroundDrag::eventFilter(QObject* watched, QEvent* event) {
    if (!allowed_ || !window_) {
        return QObject::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            flag_ = true;
            manual_ = false;
            // Measured from the frame corner, which is also what move() sets. Pressing at (250,
            // 140) with the window at (200, 100) stores (50, 40); a pointer at (300, 200) then
            // puts the window at (250, 160).
            grab_ = mouse->globalPosition().toPoint() - window_->pos();
        }
        break;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (manual_) {
            window_->move(mouse->globalPosition().toPoint() - grab_);
            return true;
        }
        if (flag_) {
            // Cleared on the first movement, so a system move is requested once per press.
            flag_ = false;
            // As if the title bar had been grabbed: the window manager
            // moves the window; without one the window follows the pointer.
            QWindow* handle = window_->windowHandle();
            if (handle == nullptr || !handle->startSystemMove()) {
                manual_ = true;
                window_->move(mouse->globalPosition().toPoint() - grab_);
            }
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            // Saved before the reset, because only the release ending a manual drag is swallowed;
            // a plain click's release still reaches the background.
            const bool wasDragging = manual_;
            flag_ = false;
            manual_ = false;
            if (wasDragging) {
                return true;
            }
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace quarvel::shell
