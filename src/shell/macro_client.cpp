/*
 * Acts as the sending side of the macro protocol. It waits for the publication's bus name, sends
 * the lines in one blocking Execute call, then reads the resulting item with a Request call and
 * prints it. Failures go through Fail, which writes the reason and supplies the exit code.
 */
#include "shell/macro_client.h"

#include "shell/macro_lines.h"
#include "shell/player.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QStringList>
#include <QThread>
#include <cstdio>

namespace quarvel::shell {
namespace {

constexpr int kAnswerWithinMs = 5000;
// A macro may open a dialog that the user answers before its reply comes.
constexpr int kRunWithinMs = 120000;

QString Text(std::string_view ascii) {
    return QString::fromLatin1(ascii.data(), static_cast<qsizetype>(ascii.size()));
}

int Fail(const QString& text) {
    std::fprintf(stderr, "quarvel: --send: %s\n", text.toUtf8().constData());
    return kExitNotStarted;
}

} // namespace

int SendMacro(const std::string& publication, const std::vector<std::string>& lines) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return Fail("no session bus: " + bus.lastError().message());
    }
    const QString service = QString::fromStdString(MacroBusName(MacroServiceName(publication)));
    // The publication may still be starting: its name is waited for.
    const QDeadlineTimer deadline(kAnswerWithinMs);
    // The name is looked up every 50 ms, and at least once before the deadline is tested, so a
    // publication that is already running is reached without a pause.
    while (!bus.interface()->isServiceRegistered(service).value()) {
        if (deadline.hasExpired()) {
            return Fail("no running publication answers as " + service);
        }
        QThread::msleep(50);
    }
    QStringList list;
    for (const std::string& line : lines) {
        list << QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
    }
    QDBusMessage execute = QDBusMessage::createMethodCall(service, Text(kMacroObjectPath),
                                                          Text(kMacroInterface), "Execute");
    execute << list;
    // The server replies only after the lines ran, and a busy one queues the call first, so this
    // limit covers the queueing as well as the run.
    const QDBusMessage done = bus.call(execute, QDBus::Block, kRunWithinMs);
    if (done.type() == QDBusMessage::ErrorMessage) {
        return Fail(done.errorMessage());
    }
    QDBusMessage request = QDBusMessage::createMethodCall(service, Text(kMacroObjectPath),
                                                          Text(kMacroInterface), "Request");
    request << Text(kMacroItem);
    // Must follow the Execute reply, or the item could still be the one from before these lines.
    // Lines that name no variable leave the earlier item in place, and that text is printed.
    const QDBusMessage item = bus.call(request, QDBus::Block, kAnswerWithinMs);
    // A vanished bus name tells an ended publication from one that is still there and answered
    // with an error.
    if (item.type() == QDBusMessage::ErrorMessage &&
        !bus.interface()->isServiceRegistered(service).value()) {
        // The lines ended the run (Exit): they ran, and no item is left to read.
        return kExitEnded;
    }
    if (item.type() == QDBusMessage::ErrorMessage || item.arguments().isEmpty()) {
        return Fail(item.errorMessage());
    }
    // Written by length, so a NUL inside the value does not cut the output short.
    const QByteArray text = item.arguments().front().toString().toUtf8() + "\n";
    std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), stdout);
    return kExitEnded;
}

} // namespace quarvel::shell
