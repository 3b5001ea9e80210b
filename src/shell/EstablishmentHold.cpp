#include "EstablishmentHold.h"

#include "platform/os/SharedFolder.h"

#include <QDir>
#include <QHash>
#include <unistd.h>

namespace {

// The lock files, one per establishment ever held, in a hidden folder of the
// data folder: named by the key's bytes, so that no two keys share one.
const QString kLockFolder = QStringLiteral(".lobrix-estabelecimentos");

QString LockName(const EstablishmentKey& key) {
    const QByteArray name = (key.year + QChar(0x1f) + key.inscription + QChar(0x1f) + key.prefix).toUtf8().toHex();
    return QString::fromLatin1(name) + QStringLiteral(".lock");
}

QString LockPath(const QString& dataFolder, const EstablishmentKey& key) {
    return QDir(dataFolder).filePath(kLockFolder + QLatin1Char('/') + LockName(key));
}

// The holds of this process: a second one of the same establishment shares
// the first's lock (another descriptor would be refused by this process's own).
struct Holding {
    int fd = -1;
    int count = 0;
};
QHash<QString, Holding>& heldHere() {
    static QHash<QString, Holding> held;
    static pid_t holder = ::getpid();
    // A forked child is another copy: the parent's holds are not its own
    // (closing its copies of their descriptors lets go of none of them).
    if (holder != ::getpid()) {
        for (const Holding& h : std::as_const(held)) ::close(h.fd);
        held.clear();
        holder = ::getpid();
    }
    return held;
}

// The lock folder and its files are for the users who may write the data
// folder (os::SharedFolder decides who takes a lock). A link or anything
// but a folder or file in their places is neither followed nor changed.
int OpenLock(const QString& dataFolder, const EstablishmentKey& key, bool create) {
    const os::SharedFolder data = os::SharedFolder::Open(dataFolder);
    if (create && data.mayWrite() && data.kind(kLockFolder) == os::EntryKind::Missing)
        data.makeLockFolder(kLockFolder, data);
    return data.folder(kLockFolder).openLockFile(LockName(key), create, nullptr, &data);
}

}  // namespace

EstablishmentHold::EstablishmentHold(const QString& dataFolder, const EstablishmentKey& key)
    : path_(LockPath(dataFolder, key)) {
    Holding& here = heldHere()[path_];
    if (here.count == 0) {
        here.fd = OpenLock(dataFolder, key, true);
        if (here.fd < 0) {
            // No lock to be had (a data folder this user may only read, or
            // that takes no file; a link or a file of another's in the
            // lock's place, which is never used): the form opens as before,
            // and a save meets the row's own check of what another changed.
            heldHere().remove(path_);
            held_ = true;
            return;
        }
        if (!os::TakeLock(here.fd, os::LockWay::Alone)) {
            ::close(here.fd);
            heldHere().remove(path_);
            return;
        }
    }
    ++here.count;
    held_ = true;
}

EstablishmentHold::~EstablishmentHold() {
    const auto it = heldHere().find(path_);
    if (!held_ || it == heldHere().end()) return;
    if (--it->count > 0) return;
    ::close(it->fd);
    heldHere().erase(it);
}

bool EstablishmentHold::HeldElsewhere(const QString& dataFolder, const EstablishmentKey& key) {
    const QString path = LockPath(dataFolder, key);
    if (heldHere().contains(path)) return false;
    const int fd = OpenLock(dataFolder, key, false);
    if (fd < 0) return false;  // never held
    const bool elsewhere = !os::TakeLock(fd, os::LockWay::Shared);
    ::close(fd);
    return elsewhere;
}

void EstablishmentHold::KeepToWriters(const QString& dataFolder) {
    const os::SharedFolder data = os::SharedFolder::Open(dataFolder);
    if (!data.mayWrite()) return;
    const os::SharedFolder holds = data.folder(kLockFolder);
    holds.keepLockFolderToWriters(data);
    // Opening a lock file keeps it so (closing this descriptor lets go of no
    // hold of this copy's: each hold has its own).
    for (const QString& name : holds.names())
        if (name.endsWith(QStringLiteral(".lock")))
            if (const int fd = holds.openLockFile(name, false, nullptr, &data); fd >= 0) ::close(fd);
}
