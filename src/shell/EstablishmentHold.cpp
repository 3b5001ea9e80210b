#include "EstablishmentHold.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The lock files, one per establishment ever held, in a hidden folder of the
// data folder: named by the key's bytes, so that no two keys share one.
QString LockPath(const QString& dataFolder, const EstablishmentKey& key) {
    const QByteArray name = (key.year + QChar(0x1f) + key.inscription + QChar(0x1f) + key.prefix).toUtf8().toHex();
    return QDir(dataFolder).filePath(QStringLiteral(".lobrix-estabelecimentos/") + QString::fromLatin1(name) +
                                     QStringLiteral(".lock"));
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

// Every user of the folder must be able to open the lock files.
int OpenLock(const QString& path, bool create) {
    const QByteArray file = QFile::encodeName(path);
    if (create) {
        const QString folder = QFileInfo(path).absolutePath();
        if (!QFileInfo::exists(folder) && QDir().mkpath(folder))
            ::chmod(QFile::encodeName(folder).constData(), 0777);
        const int fd = ::open(file.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd >= 0) {
            struct stat st {};
            if (::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() && (st.st_mode & 0666) != 0666) ::fchmod(fd, 0666);
            return fd;
        }
    }
    return ::open(file.constData(), O_RDONLY | O_CLOEXEC);
}

}  // namespace

EstablishmentHold::EstablishmentHold(const QString& dataFolder, const EstablishmentKey& key)
    : path_(LockPath(dataFolder, key)) {
    Holding& here = heldHere()[path_];
    if (here.count == 0) {
        here.fd = OpenLock(path_, true);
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
    const int fd = OpenLock(path, false);
    if (fd < 0) return false;  // never held
    const bool elsewhere = ::flock(fd, LOCK_SH | LOCK_NB) != 0;
    ::close(fd);
    return elsewhere;
}
