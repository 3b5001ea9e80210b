#include "EstablishmentHold.h"

#include "platform/os/SharedFolder.h"

#include <QDir>
#include <QHash>
#include <sys/file.h>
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
    return held;
}

// Every user of the folder must be able to open the lock files: the folder
// and each lock file are opened to all of them when made. A link or anything
// but a folder or file in their places is neither followed nor changed.
int OpenLock(const QString& dataFolder, const EstablishmentKey& key, bool create) {
    const os::SharedFolder data = os::SharedFolder::Open(dataFolder);
    if (create && data.kind(kLockFolder) == os::EntryKind::Missing) data.makeFolder(kLockFolder, 0777);
    return data.folder(kLockFolder).openLockFile(LockName(key), create, 0666);
}

}  // namespace

EstablishmentHold::EstablishmentHold(const QString& dataFolder, const EstablishmentKey& key)
    : path_(LockPath(dataFolder, key)) {
    Holding& here = heldHere()[path_];
    if (here.count == 0) {
        here.fd = OpenLock(dataFolder, key, true);
        if (here.fd < 0) {
            // A data folder that takes no file: nothing can be saved there,
            // and no other copy can hold the establishment either.
            heldHere().remove(path_);
            held_ = true;
            return;
        }
        if (::flock(here.fd, LOCK_EX | LOCK_NB) != 0) {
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
    const bool elsewhere = ::flock(fd, LOCK_SH | LOCK_NB) != 0;
    ::close(fd);
    return elsewhere;
}
