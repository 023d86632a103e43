#pragma once
// Runs the real player headless with --snapshot for the snapshot tests:
// each run in folders of its own (runtime, temporary, data, configuration),
// so runs never share state.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>

namespace quarvel::e2e {

// Runs QUARVEL_PLAYER with `arguments` in folders under `folder`; expects
// the exit `status`. Returns the folder holding the snapshots.
inline QString RunPlayerWithSnapshots(const QString& folder, const QStringList& arguments,
                                      int status) {
    for (const char* sub : {"runtime", "tmp", "data", "config", "shots"}) {
        QDir().mkpath(folder + "/" + sub);
    }
    QFile::setPermissions(folder + "/runtime",
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", folder + "/runtime");
    env.insert("TMPDIR", folder + "/tmp");
    env.insert("XDG_DATA_HOME", folder + "/data");
    env.insert("XDG_CONFIG_HOME", folder + "/config");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    run.setProcessEnvironment(env);
    run.start(QStringLiteral(QUARVEL_PLAYER),
              QStringList{"--headless", "--snapshot", folder + "/shots"} + arguments);
    EXPECT_TRUE(run.waitForFinished(60000));
    EXPECT_EQ(run.exitCode(), status) << run.readAllStandardError().toStdString();
    return folder + "/shots";
}

} // namespace quarvel::e2e
