#include "platform/db/OwnTables.h"
#include "platform/db/DbError.h"
#include "platform/os/WaitBehind.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QSysInfo>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace db {

namespace {

const QString kParent = QStringLiteral("Trabalho");
// Inside each copy's own folder: held by that copy for as long as it runs,
// and let go of by the system however the copy ends (kill, power cut on a
// network client). Whether the owner lives is asked of it alone.
const QString kLifeLock = QStringLiteral(".lobrix-copia.lock");
// Beside the own folders: held shared while a folder is made and given its
// life lock, alone while the start judges them, so that a folder just made,
// still without its lock, is never taken for one whose owner died.
const QString kParentLock = QStringLiteral(".lobrix-trabalho.lock");

QByteArray encoded(const QString& path) { return QFile::encodeName(path); }

// One of this process's own folders and the lock that says it lives.
struct OwnFolder {
    QString path;
    int lifeLock = -1;
    QString givenUp;  // not made: the user gave up the wait for the parent's lock, in his words
};

// This process's own folders by data folder. Removed at the end of the
// process that made them; a child forked from it makes its own.
struct OwnFolders {
    QMutex mutex;
    pid_t pid = ::getpid();
    QHash<QString, OwnFolder> byDataFolder;

    ~OwnFolders() {
        if (pid != ::getpid()) return;
        for (const OwnFolder& folder : std::as_const(byDataFolder)) {
            QDir(folder.path).removeRecursively();
            if (folder.lifeLock >= 0) ::close(folder.lifeLock);
        }
    }
};

OwnFolders& ownFolders() {
    static OwnFolders folders;
    return folders;
}

// Every user of a shared data folder makes his copies' folders in it: the
// parent is open to all (as the lock folders are), each folder in it its
// maker's alone (as in a system's temporary folder, none removes another's). A parent this user made earlier with fewer rights (an older
// version did) is opened now; another user's is left to its owner.
bool makeParent(const QString& parent) {
    const QByteArray path = encoded(parent);
    if (!QFileInfo(parent).isDir()) {
        if (QFileInfo::exists(parent) || !QDir().mkpath(parent)) return false;
    }
    struct stat st {};
    if (::stat(path.constData(), &st) == 0 && st.st_uid == ::geteuid() && (st.st_mode & 01777) != 01777)
        ::chmod(path.constData(), 01777);
    return ::access(path.constData(), W_OK | X_OK) == 0;
}

// The lock beside the own folders, open to every user; -1 when it cannot be
// had (a folder nobody can write: nothing is made there either).
int openParentLock(const QString& parent) {
    const QByteArray path = encoded(QDir(parent).filePath(kParentLock));
    int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd >= 0) {
        struct stat st {};
        if (::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() && (st.st_mode & 0666) != 0666) ::fchmod(fd, 0666);
        return fd;
    }
    return ::open(path.constData(), O_RDONLY | O_CLOEXEC);
}

// Takes the parent's lock (LOCK_SH or LOCK_EX), waiting for a copy that
// holds it the other way with a word (os::WaitFor): what the holder does,
// `what`. Every user of the folder may hold it: the wait is told, and may be
// given up. The text told when it was, or empty when the lock is held.
QString lockWaiting(int fd, int how, const QString& parent, const QString& what, const QString& then) {
    const auto take = [&] { return ::flock(fd, how | LOCK_NB) == 0; };
    if (take()) return QString();
    const QString lock = QDir(parent).filePath(kParentLock);
    const auto awaited = [&] {
        // A copy making its folder holds the lock shared: any holder keeps
        // a start from judging; only one that holds it alone keeps a copy
        // from making its folder.
        return os::Awaited{what, os::LockHolderOf(lock, how == LOCK_SH), QDir::toNativeSeparators(lock), then};
    };
    return os::WaitFor(take, awaited) ? QString() : os::GivenUpText(awaited());
}

// Takes the folder's life lock for this process; -1 when it cannot.
int takeLifeLock(const QString& folder) {
    const QByteArray path = encoded(QDir(folder).filePath(kLifeLock));
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Whether the folder's life lock still marks this process's folder: the
// folder (or its lock) another program removed is made again.
bool stillMarked(const OwnFolder& folder) {
    if (folder.lifeLock < 0 || !QFileInfo(folder.path).isDir()) return false;
    struct stat held {}, there {};
    return ::fstat(folder.lifeLock, &held) == 0 &&
           ::stat(encoded(QDir(folder.path).filePath(kLifeLock)).constData(), &there) == 0 &&
           held.st_ino == there.st_ino && held.st_dev == there.st_dev;
}

QString uniqueName(const QString& parent) {
    // The machine and the process in the name tell a user which copy a
    // folder belongs to; mkdtemp makes it unique whatever else is there.
    QString host = QSysInfo::machineHostName();
    host.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
    QByteArray pattern = encoded(QDir(parent).filePath(QStringLiteral("%1-%2-XXXXXX").arg(host).arg(::getpid())));
    if (!::mkdtemp(pattern.data())) return QString();
    return QFile::decodeName(pattern);
}

// Makes a folder of this process's own with its life lock, or nothing.
OwnFolder makeOwn(const QString& parent) {
    if (!makeParent(parent)) return {};
    const int parentLock = openParentLock(parent);
    if (parentLock < 0) return {};
    OwnFolder made;
    made.givenUp = lockWaiting(parentLock, LOCK_SH, parent,
                               QStringLiteral("que outra cópia do LOBRIX termine de conferir as pastas de trabalho"),
                               QStringLiteral("A operação continua assim que ela terminar."));
    if (!made.givenUp.isEmpty()) {
        ::close(parentLock);
        return made;
    }
    made.path = uniqueName(parent);
    if (!made.path.isEmpty()) {
        made.lifeLock = takeLifeLock(made.path);
        if (made.lifeLock < 0) {
            QDir(made.path).removeRecursively();
            made.path.clear();
        }
    }
    ::close(parentLock);
    return made;
}

// A folder's owner is gone when its life lock can be taken, or when it has
// none (a copy that ended while making it; a folder of an older version):
// the folder goes then, its lock held until it is gone. A folder this user
// may not look into is left to its owner.
void removeIfOwnerGone(const QString& folder) {
    const QByteArray path = encoded(QDir(folder).filePath(kLifeLock));
    // Written to where it can be: a network folder's locks may ask for it.
    int fd = ::open(path.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0 && errno != ENOENT) fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT && ::access(encoded(folder).constData(), R_OK | W_OK | X_OK) == 0)
            QDir(folder).removeRecursively();
        return;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) QDir(folder).removeRecursively();
    ::close(fd);
}

}  // namespace

bool IsOwnTable(const QString& fileName) {
    const QString name = QFileInfo(fileName).fileName();
    return name.startsWith(QLatin1String("te8"), Qt::CaseInsensitive);
}

QString OwnFoldersParent(const QString& dataFolder) {
    const QDir data(dataFolder);
    // The data folder's names match without regard to letter case.
    for (const QString& entry : data.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System))
        if (entry.compare(kParent, Qt::CaseInsensitive) == 0) return data.filePath(entry);
    return data.filePath(kParent);
}

namespace {

// This copy's own folder, made when missing; empty when it cannot be made
// (and why, when its user gave up the wait for another copy: `givenUp`).
QString ownFolderMade(const QString& dataFolder, QString* givenUp = nullptr) {
    OwnFolders& folders = ownFolders();
    QMutexLocker lock(&folders.mutex);
    if (folders.pid != ::getpid()) {
        // A forked child is another copy: the parent's folders and their
        // locks stay the parent's (closing its copies of the descriptors
        // lets go of nothing the parent holds).
        for (const OwnFolder& folder : std::as_const(folders.byDataFolder))
            if (folder.lifeLock >= 0) ::close(folder.lifeLock);
        folders.pid = ::getpid();
        folders.byDataFolder.clear();
    }
    const QString key = QDir(dataFolder).absolutePath();
    const auto known = folders.byDataFolder.constFind(key);
    if (known != folders.byDataFolder.constEnd() && stillMarked(*known)) return known->path;
    OwnFolder made = makeOwn(OwnFoldersParent(key));
    if (known != folders.byDataFolder.constEnd()) {
        // Gone under this copy (removed by hand): what was in it went with it.
        if (known->lifeLock >= 0) ::close(known->lifeLock);
        folders.byDataFolder.remove(key);
    }
    if (made.path.isEmpty()) {
        if (givenUp) *givenUp = made.givenUp;
        return QString();
    }
    folders.byDataFolder.insert(key, made);
    return made.path;
}

}  // namespace

QString OwnFolder(const QString& dataFolder) {
    const QString made = ownFolderMade(dataFolder);
    if (!made.isEmpty()) return made;
    // A data folder that takes no folder takes no table either: its
    // creation asks for the folder with MakeOwnFolder, which says why. Asked
    // again later.
    return QDir(OwnFoldersParent(QDir(dataFolder).absolutePath()))
        .filePath(QStringLiteral("%1-%2").arg(QSysInfo::machineHostName()).arg(::getpid()));
}

QString MakeOwnFolder(const QString& dataFolder) {
    QString givenUp;
    const QString made = ownFolderMade(dataFolder, &givenUp);
    if (!made.isEmpty()) return made;
    const QString parent = OwnFoldersParent(QDir(dataFolder).absolutePath());
    if (!givenUp.isEmpty())
        throw DbError(ErrorKind::Busy, kTableBusy,
                      QStringLiteral("Folder is busy.\nFolder: %1").arg(QDir::toNativeSeparators(parent)))
            .setToldText(givenUp);
    DbError e(ErrorKind::Io, kWriteError,
              QStringLiteral("Cannot create folder.\nFolder: %1").arg(QDir::toNativeSeparators(parent)));
    e.setFolderNotMade(parent);
    if (!QFileInfo(parent).exists() || QFileInfo(parent).isDir()) e.setNoWriteAccess();
    throw e;
}

void RemoveOwnFoldersLeft(const QString& dataFolder) {
    const QString parent = OwnFoldersParent(dataFolder);
    if (!QFileInfo(parent).isDir()) return;
    QString mine;
    {
        OwnFolders& folders = ownFolders();
        QMutexLocker lock(&folders.mutex);
        if (folders.pid == ::getpid()) mine = folders.byDataFolder.value(QDir(dataFolder).absolutePath()).path;
    }
    const int parentLock = openParentLock(parent);
    if (parentLock < 0) return;
    // Given up, the folders left stay until a later start.
    if (!lockWaiting(parentLock, LOCK_EX, parent,
                     QStringLiteral("que outra cópia do LOBRIX termine de criar sua pasta de trabalho"),
                     QStringLiteral("O LOBRIX continua assim que ela terminar."))
             .isEmpty()) {
        ::close(parentLock);
        return;
    }
    const QDir dir(parent);
    for (const QString& entry : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        const QString path = dir.filePath(entry);
        if (QFileInfo(path).isSymLink() || QFileInfo(path).absoluteFilePath() == QFileInfo(mine).absoluteFilePath())
            continue;
        removeIfOwnerGone(path);
    }
    ::close(parentLock);
}

}  // namespace db
