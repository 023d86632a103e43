/*
 * Asks the desktop over D-Bus to hold off its screen saver for as long as the object lives. The
 * cookie from the constructor's call is what the destructor needs to undo it.
 */
#include "shell/screen_saver_inhibit.h"

#include <QDBusConnection>
#include <QDBusMessage>

namespace quarvel::shell {
namespace {

// A desktop that does not answer at once is not waited for.
constexpr int kAnswerWithinMs = 1000;

QDBusMessage Call(const QString& method) {
    return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.ScreenSaver"),
                                          QStringLiteral("/org/freedesktop/ScreenSaver"),
                                          QStringLiteral("org.freedesktop.ScreenSaver"), method);
}

} // namespace

ScreenSaverInhibit::ScreenSaverInhibit(const QString& application, const QString& reason) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return;
    }
    QDBusMessage inhibit = Call(QStringLiteral("Inhibit"));
    inhibit << application << reason;
    // Blocks the caller for up to a second. On an error or a timeout the reply is not a
    // ReplyMessage and cookie_ stays empty.
    const QDBusMessage reply = bus.call(inhibit, QDBus::Block, kAnswerWithinMs);
    if (reply.type() == QDBusMessage::ReplyMessage && reply.arguments().size() == 1) {
        cookie_ = reply.arguments().front().toUInt();
    }
}

ScreenSaverInhibit::~ScreenSaverInhibit() {
    // Without a cookie nothing was inhibited, so there is nothing to give back.
    if (!cookie_) {
        return;
    }
    QDBusMessage uninhibit = Call(QStringLiteral("UnInhibit"));
    uninhibit << *cookie_;
    QDBusConnection::sessionBus().call(uninhibit, QDBus::Block, kAnswerWithinMs);
}

} // namespace quarvel::shell
