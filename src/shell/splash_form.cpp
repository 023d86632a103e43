/*
 * Shows a picture over a progress bar and keeps the window responsive while the caller loads. The
 * constructor paints at once and starts a clock, setProgress handles pending events between the
 * caller's steps, and finish works out from that clock how long the form must still stay.
 */
#include "shell/splash_form.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>

namespace quarvel::shell {

TSplashForm::TSplashForm(const QImage& picture, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    // Client area: the picture plus 6 by the picture plus the progress panel plus 3.
    const int width = picture.width() + 6;
    // A picture of 400 x 300 gives a form of 406 x 322; the bar starts at y 303, is 16 high and
    // leaves 3 pixels below it.
    const int height = picture.height() + kProgressHeight + 3;
    setFixedSize(width, height);
    auto* image = new QLabel(this);
    image->setPixmap(QPixmap::fromImage(picture));
    image->setGeometry(3, 3, picture.width(), picture.height());
    progress_ = new QProgressBar(this);
    progress_->setRange(0, 100);
    progress_->setTextVisible(false);
    progress_->setGeometry(3, picture.height() + 3, picture.width(), kProgressHeight - 3);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.left() + (area.width() - width) / 2, area.top() + (area.height() - height) / 2);
    }
    show();
    // Paints now instead of waiting for the event loop, which the loading that follows may keep
    // from running.
    repaint();
    shown_.start();
}

void TSplashForm::setProgress(int percent) {
    progress_->setValue(std::clamp(percent, 0, 100));
    QCoreApplication::processEvents();
}

void TSplashForm::finish() {
    // Finishing after 1100 ms leaves 400 ms to wait; after 1500 ms or more the form is hidden at
    // once.
    const qint64 remaining = kMinimumMs - shown_.elapsed();
    if (remaining > 0) {
        QEventLoop wait;
        QTimer::singleShot(static_cast<int>(remaining), &wait, &QEventLoop::quit);
        wait.exec();
    }
    hide();
}

} // namespace quarvel::shell
