/*
 * Blackens a frameless topmost window through its palette and stretches it over one screen,
 * keeping its own geometry when no screen exists.
 */
#include "shell/blank_form.h"

#include <QGuiApplication>
#include <QPalette>
#include <QScreen>

namespace quarvel::shell {

TBlankForm::TBlankForm() : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);
}

void TBlankForm::cover(const QScreen* screen) {
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    if (screen != nullptr) {
        setGeometry(screen->geometry());
    }
    show();
    // repaint paints directly, where update would wait for the event loop.
    repaint();
}

} // namespace quarvel::shell
