#pragma once
// The single-instance test of a publication that asks for it: a lock file in
// the user's runtime folder, named after the executable. The first copy holds
// the lock for its whole run and listens on a local socket beside it; a later
// copy asks the first one over that socket to come forward, then ends.

#include <QString>
#include <functional>
#include <memory>

class QLocalServer;
class QLockFile;

namespace quarvel::container {

class SingleInstance {
public:
    SingleInstance();
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // `name` is the executable's file name without folder and extension;
    // `folder` the user's runtime folder (empty: the system's).
    // Returns true when this is the only running copy (or no lock can be
    // made at all); `bringForward` then runs whenever a later copy starts.
    // Returns false when another copy holds the lock; that copy has been
    // asked to come forward.
    bool acquire(const QString& name, std::function<void()> bringForward,
                 const QString& folder = {});

    bool holdsLock() const;

    // The lock file and socket names for an executable name: characters other
    // than letters, digits, "." "_" "-" are written as %XX, so the name never
    // leaves the folder; a long name is cut and a hash of it appended.
    static QString baseName(const QString& name);

private:
    std::unique_ptr<QLockFile> lock_;
    std::unique_ptr<QLocalServer> server_;
    std::function<void()> bringForward_;
};

// The lock of the running publication (held until the process ends).
SingleInstance& PublicationInstance();

} // namespace quarvel::container
