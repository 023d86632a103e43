#pragma once
// Runs the real player for a snapshot test: headless, offscreen, with its
// runtime, temporary, data and configuration folders of its own under
// `own`, so parallel runs never meet.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>

namespace quarvel::e2e {

struct PlayerRun {
    bool finished = false;
    int exitCode = -1;
    QByteArray standardOutput;
    QByteArray standardError;
};

inline PlayerRun RunPlayerIn(const QString& own, const QStringList& arguments) {
    for (const char* sub : {"runtime", "tmp", "data", "config"}) {
        QDir().mkpath(own + "/" + sub);
    }
    QFile::setPermissions(own + "/runtime",
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", own + "/runtime");
    env.insert("TMPDIR", own + "/tmp");
    env.insert("XDG_DATA_HOME", own + "/data");
    env.insert("XDG_CONFIG_HOME", own + "/config");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    run.setProcessEnvironment(env);
    run.start(QStringLiteral(QUARVEL_PLAYER), arguments);
    PlayerRun result;
    result.finished = run.waitForFinished(60000);
    result.exitCode = run.exitCode();
    result.standardOutput = run.readAllStandardOutput();
    result.standardError = run.readAllStandardError();
    return result;
}

} // namespace quarvel::e2e
