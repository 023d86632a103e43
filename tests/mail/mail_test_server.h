/*
 * Runs the helper programs of the mail tests as child processes and hands back what they leave
 * behind. The server announces its port on standard output and then writes each message as a
 * numbered .eml file with a .json envelope beside it, so the tests learn of a delivery by watching
 * the folder. Failures come back as empty or zero values, not as exceptions, and the caller has to
 * check for them.
 */
#pragma once
// The test mail server (smtp_server.py) run as a child process on
// 127.0.0.1, the parse of what it received by Python's email package
// (parse_mail.py), and throwaway TLS certificates made with openssl.

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <memory>

namespace quarvel::testing {

// QUARVEL_SOURCE_DIR must be a string literal set by the build, as it is joined to the next
// literal at compile time.
inline QString MailTestScript(const char* name) {
    return QStringLiteral(QUARVEL_SOURCE_DIR "/tests/mail/") + QLatin1String(name);
}

// Why the mail tests cannot run here; empty when they can.
inline QString MailServerUnavailable() {
    // The probe runs on the first call only; later calls return the stored answer.
    static const QString reason = [] {
        QProcess probe;
        probe.start(QStringLiteral("/usr/bin/python3"),
                    {QStringLiteral("-c"), QStringLiteral("import aiosmtpd")});
        // Covers a Python that does not start or hangs, one that crashes, and an import that fails
        // with a non-zero exit code.
        if (!probe.waitForFinished(20000) || probe.exitStatus() != QProcess::NormalExit ||
            probe.exitCode() != 0) {
            return QStringLiteral("/usr/bin/python3 with aiosmtpd (python3-aiosmtpd) is missing");
        }
        return QString();
    }();
    return reason;
}

// A server that did not start shows only in port() being 0, so check that before using the
// address. The process lives as long as the object.
class MailTestServer {
public:
    // Modes and options as smtp_server.py takes them.
    explicit MailTestServer(const QString& mode, const QStringList& options = {}) {
        if (!MailServerUnavailable().isEmpty()) {
            return;
        }
        // The script's errors appear in the test's own output, while standard output stays
        // separate for the port line.
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QStringLiteral("/usr/bin/python3"),
                       QStringList{MailTestScript("smtp_server.py"), mode, folder()} + options);
        if (!process_.waitForStarted(10000)) {
            return;
        }
        QByteArray line;
        QElapsedTimer clock;
        clock.start();
        // The line may come in pieces, so they are gathered until the line feed. A script that
        // exits early ends the loop without using up the 20 seconds.
        while (!line.contains('\n') && clock.elapsed() < 20000 &&
               process_.state() == QProcess::Running) {
            process_.waitForReadyRead(200);
            line += process_.readAllStandardOutput();
        }
        // "PORT 2525" and a line feed give 2525; text that is not a number gives 0.
        if (line.startsWith("PORT ")) {
            port_ = line.mid(5).trimmed().toInt();
        }
    }
    ~MailTestServer() {
        process_.kill();
        process_.waitForFinished(5000);
    }
    MailTestServer(const MailTestServer&) = delete;
    MailTestServer& operator=(const MailTestServer&) = delete;

    int port() const { return port_; }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(port_); }
    QString folder() const { return dir_.path() + QStringLiteral("/received"); }

    // The path of message `number` (from 1) once it has arrived; empty when
    // it does not arrive within `milliseconds`.
    QString waitForMessage(int number, int milliseconds = 15000) const {
        // The number is padded to three digits: message 1 is 001.eml.
        const QString path = folder() + QStringLiteral("/%1.eml").arg(number, 3, 10, QChar('0'));
        QElapsedTimer clock;
        clock.start();
        while (!QFile::exists(path) && clock.elapsed() < milliseconds) {
            QThread::msleep(20);
        }
        // Looked up once more, so a file that came just as the time ran out still counts.
        return QFile::exists(path) ? path : QString();
    }
    int messageCount() const {
        return static_cast<int>(
            QDir(folder()).entryList({QStringLiteral("*.eml")}, QDir::Files).size());
    }
    // Wait for the message first: a file that is absent or not JSON gives an empty object, in
    // which every key is missing.
    QJsonObject envelope(int number) const {
        QFile file(folder() + QStringLiteral("/%1.json").arg(number, 3, 10, QChar('0')));
        file.open(QIODevice::ReadOnly);
        return QJsonDocument::fromJson(file.readAll()).object();
    }
    QJsonObject sinkReport() const {
        QFile file(folder() + QStringLiteral("/sink.json"));
        file.open(QIODevice::ReadOnly);
        return QJsonDocument::fromJson(file.readAll()).object();
    }

private:
    // Declared before process_ and so destroyed after it: the folder goes only once the server has
    // been killed.
    QTemporaryDir dir_;
    QProcess process_;
    int port_ = 0;
};

// What Python's email package reads in a message (see parse_mail.py).
inline QJsonObject ParseMail(const QString& path, const QString& attachmentFolder) {
    QDir().mkpath(attachmentFolder);
    QProcess parse;
    parse.start(QStringLiteral("/usr/bin/python3"),
                {MailTestScript("parse_mail.py"), path, attachmentFolder});
    parse.waitForFinished(120000);
    // Output that is not JSON, such as none at all after a crash, gives an empty object.
    return QJsonDocument::fromJson(parse.readAllStandardOutput()).object();
}

// A file that cannot be read gives the same empty result as an empty file.
inline QByteArray FileBytes(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// A self-signed certificate for 127.0.0.1 and localhost in `folder`
// (cert.pem, key.pem); false when openssl is missing or fails.
inline bool MakeTestCertificate(const QString& folder) {
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-days"),
                   QStringLiteral("1"), QStringLiteral("-subj"), QStringLiteral("/CN=localhost"),
                   QStringLiteral("-addext"),
                   QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost"),
                   QStringLiteral("-keyout"), folder + QStringLiteral("/key.pem"),
                   QStringLiteral("-out"), folder + QStringLiteral("/cert.pem")});
    return openssl.waitForFinished(60000) && openssl.exitStatus() == QProcess::NormalExit &&
           openssl.exitCode() == 0;
}

} // namespace quarvel::testing
