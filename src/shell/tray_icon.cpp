/*
 * Keeps the picture, the tip and the active state itself, so the first two can be set whether or
 * not the icon is shown. SetActive builds the Qt tray object from them and drops it again, while
 * the setters pass a change on only if that object exists. In a headless run the object is not
 * made, and showing and hiding become lines on standard output.
 */
#include "shell/tray_icon.h"

#include "platform/codepage.h"

#include <QCursor>
#include <QSystemTrayIcon>
#include <cstdio>

namespace quarvel::shell {
namespace {

void Report(const QByteArray& line) {
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stdout);
    // Flushed at once, so that a program reading the output through a pipe sees the line when the
    // change happens.
    std::fflush(stdout);
}

} // namespace

TKelTrayIcon::TKelTrayIcon(bool headless) : headless_(headless) {}

TKelTrayIcon::~TKelTrayIcon() {
    SetActive(false);
}

void TKelTrayIcon::SetActive(bool active) {
    if (active == active_) {
        return;
    }
    if (headless_) {
        active_ = active;
        Report(active ? "tray: " + platform::CurrentCodePage().toUnicode(toolTip_).toUtf8() + "\n"
                      : QByteArray("tray: hidden\n"));
        return;
    }
    if (!active) {
        tray_.reset();
        active_ = false;
        return;
    }
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        std::fputs("quarvel: the desktop has no notification area for the tray icon\n", stderr);
        // active_ stays false here, so a later SetActive(true) is not taken for a repeat and tries
        // again.
        return;
    }
    tray_ = std::make_unique<QSystemTrayIcon>(icon_);
    tray_->setToolTip(platform::CurrentCodePage().toUnicode(toolTip_));
    // The tray object is also the context of the connection, which therefore ends with it.
    QObject::connect(tray_.get(), &QSystemTrayIcon::activated, tray_.get(),
                     [this](QSystemTrayIcon::ActivationReason reason) {
                         switch (reason) {
                         case QSystemTrayIcon::Trigger:
                             if (OnClick) {
                                 OnClick();
                             }
                             break;
                         case QSystemTrayIcon::DoubleClick:
                             if (OnDblClick) {
                                 OnDblClick();
                             }
                             break;
                         case QSystemTrayIcon::Context:
                             if (OnRightClick) {
                                 // The activation signal carries no position, so the menu is
                                 // placed where the pointer is now.
                                 OnRightClick(QCursor::pos());
                             }
                             break;
                         default:
                             break;
                         }
                     });
    tray_->show();
    active_ = tray_->isVisible();
}

void TKelTrayIcon::SetIcon(const QIcon& icon) {
    icon_ = icon;
    if (tray_) {
        tray_->setIcon(icon_);
    }
}

void TKelTrayIcon::SetToolTip(const std::string& tip) {
    // The cut is made in bytes before decoding: a tip of 70 bytes keeps the first 64. Comparing
    // the cut text means that two long tips with the same beginning count as unchanged.
    std::string cut = tip.substr(0, std::min(tip.size(), kTrayToolTipLimit));
    if (cut == toolTip_) {
        return;
    }
    toolTip_ = std::move(cut);
    if (tray_) {
        tray_->setToolTip(platform::CurrentCodePage().toUnicode(toolTip_));
    }
}

} // namespace quarvel::shell
