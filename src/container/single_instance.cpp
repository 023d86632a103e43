/*
 * Lets one copy of a program run per name, with a lock file deciding who is first and a local
 * socket carrying the request to come forward. acquire tries the lock: the winner keeps it, clears
 * any leftover socket and listens, while a loser connects, sends one line and returns false. Both
 * sides derive their paths from baseName, so the same name and folder always lead to the same lock
 * and socket.
 */
#include "container/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

namespace quarvel::container {
namespace {

constexpr QByteArrayView kBringForward = "forward\n";
constexpr int kSocketWaitMs = 1000;

} // namespace

// Defined here because the header only forward-declares QLockFile and QLocalServer, and unique_ptr
// needs the complete types to delete them.
SingleInstance::SingleInstance() = default;
SingleInstance::~SingleInstance() = default;

QString SingleInstance::baseName(const QString& name) {
    const QByteArray utf8 = name.toUtf8();
    QString safe = QStringLiteral("quarvel-");
    for (char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                           (byte >= '0' && byte <= '9') || byte == '.' || byte == '_' ||
                           byte == '-';
        if (plain) {
            safe += QChar(byte);
        } else {
            // A space becomes %20, and "é", two bytes in UTF-8, becomes %C3%A9.
            safe += QStringLiteral("%%1").arg(byte, 2, 16, QChar(u'0')).toUpper();
        }
    }
    // Socket paths are short (about 100 bytes): a long name is cut and told
    // apart by a hash of the whole.
    constexpr qsizetype kLongest = 56;
    if (safe.size() > kLongest) {
        const QByteArray hash = QCryptographicHash::hash(utf8, QCryptographicHash::Sha1).toHex();
        // The result is at most 56 + 1 + 16 = 73 characters. The hash covers the uncut name, so
        // two long names with the same beginning still differ.
        safe = safe.left(kLongest) + u'-' + QString::fromLatin1(hash.left(16));
    }
    return safe;
}

bool SingleInstance::acquire(const QString& name, std::function<void()> bringForward,
                             const QString& folder) {
    QString runtime = folder;
    if (runtime.isEmpty()) {
        runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    }
    QDir().mkpath(runtime);
    const QString base = QDir(runtime).filePath(baseName(name));
    const QString socketPath = base + QStringLiteral(".socket");

    auto lock = std::make_unique<QLockFile>(base + QStringLiteral(".lock"));
    lock->setStaleLockTime(0); // only a dead holder's lock is stale
    if (!lock->tryLock(0)) {
        if (lock->error() != QLockFile::LockFailedError) {
            // No lock could be made at all (a folder we cannot write): run
            // without the test rather than refuse to run.
            return true;
        }
        QLocalSocket socket;
        socket.connectToServer(socketPath);
        if (socket.waitForConnected(kSocketWaitMs)) {
            socket.write(kBringForward.data(), kBringForward.size());
            socket.waitForBytesWritten(kSocketWaitMs);
            socket.disconnectFromServer();
        }
        // The lock alone decides, so the answer is the same when the other copy could not be
        // reached within the wait.
        return false;
    }
    lock_ = std::move(lock);
    bringForward_ = std::move(bringForward);

    // Holding the lock, any socket left at the path is a dead copy's.
    QLocalServer::removeServer(socketPath);
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // The server is also the context object, so this handler is disconnected when the server is
    // destroyed.
    QObject::connect(server_.get(), &QLocalServer::newConnection, server_.get(), [this] {
        while (QLocalSocket* client = server_->nextPendingConnection()) {
            QObject::connect(client, &QLocalSocket::readyRead, client, [this, client] {
                const QByteArray request = client->readAll();
                if (request.startsWith(kBringForward.toByteArray()) && bringForward_) {
                    bringForward_();
                }
                client->disconnectFromServer();
            });
            // Each client frees itself once the connection closes, whichever side closes it.
            QObject::connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
        }
    });
    server_->listen(socketPath);
    return true;
}

bool SingleInstance::holdsLock() const {
    return lock_ && lock_->isLocked();
}

SingleInstance& PublicationInstance() {
    static SingleInstance instance;
    return instance;
}

} // namespace quarvel::container
