#include "platform/db/OwnTables.h"
#include "platform/db/DbError.h"
#include "platform/os/WaitBehind.h"
#include "platform/os/SharedFolder.h"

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
#include <map>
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

// The parent is open to every user of the data folder; each folder in it is
// its maker's alone, and the sticky bit keeps every user from removing or
// renaming another's (as in a system's temporary folder).
constexpr mode_t kParentRights = 01777;

std::function<void(const QString&)>& beforeLifeLock() {
    static std::function<void(const QString&)> seam;
    return seam;
}

// One of this process's own folders, held open, and the lock that says it lives.
struct OwnFolder {
    QString path;
    QString name;  // in the parent
    os::SharedFolder folder;
    int lifeLock = -1;
    QString givenUp;  // not made: the user gave up the wait for the parent's lock, in his words
};

// The folder that holds the own folders in a data folder, made when missing
// and `make`. Never one reached through a link, nor anything else in its
// place: what lies there is not the program's to use.
os::SharedFolder openParent(const QString& dataFolder, bool make) {
    const os::SharedFolder data = os::SharedFolder::Open(dataFolder);
    const QString name = data.findNoCase(kParent);
    if (make && data.kind(name) == os::EntryKind::Missing) {
        if (os::SharedFolder made = data.makeFolder(name, kParentRights); made.isOpen()) return made;
    }
    os::SharedFolder parent = data.folder(name);
    // One this user made earlier with fewer rights (an older version did) is
    // opened now, through the descriptor of the real folder; another user's
    // keeps its own.
    if (make) parent.addRightsIfOwn(kParentRights);
    return parent;
}

// This process's own folders by data folder. Removed at the end of the
// process that made them; a child forked from it makes its own.
struct OwnFolders {
    QMutex mutex;
    pid_t pid = ::getpid();
    std::map<QString, OwnFolder> byDataFolder;

    ~OwnFolders();
};

OwnFolders& ownFolders() {
    static OwnFolders folders;
    return folders;
}

// Takes the parent's lock (shared or alone), waiting for a copy that
// holds it the other way with a word (os::WaitFor): what the holder does,
// `what`. Every user who may write the data folder may hold it: the wait is
// told, and may be given up. The text told when it was, or empty when the lock is held.
QString lockWaiting(int fd, os::LockWay how, const QString& parent, const QString& what, const QString& then) {
    const auto take = [&] { return os::TakeLock(fd, how); };
    if (take()) return QString();
    const QString lock = QDir(parent).filePath(kParentLock);
    const auto awaited = [&] {
        // A copy making its folder holds the lock shared: any holder keeps
        // a start from judging; only one that holds it alone keeps a copy
        // from making its folder.
        return os::Awaited{what, os::LockHolderOf(lock, how == os::LockWay::Shared), QDir::toNativeSeparators(lock),
                           then};
    };
    return os::WaitFor(take, awaited) ? QString() : os::GivenUpText(awaited());
}

// Takes the life lock of a folder just made, for this process; -1 when it cannot.
int takeLifeLock(const os::SharedFolder& folder) {
    const int fd = folder.openLockFile(kLifeLock, true);
    if (fd < 0) return -1;
    if (!os::TakeLock(fd, os::LockWay::Alone)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Whether the folder is still where this process made it, a real folder with
// the life lock this process holds: one another program removed, moved or
// put something in place of is made again, and is not this process's to
// remove.
bool stillMarked(const OwnFolder& folder, const QString& dataFolder) {
    if (folder.lifeLock < 0 || !folder.folder.isOpen()) return false;
    const os::SharedFolder there = openParent(dataFolder, false).folder(folder.name);
    struct stat held {}, lockThere {}, made {}, found {};
    return ::fstat(folder.lifeLock, &held) == 0 && there.status(kLifeLock, &lockThere) &&
           os::SameFile(held, lockThere) && folder.folder.status(&made) && there.status(&found) &&
           os::SameFile(made, found);
}

// Removes a folder this process made and still holds: its content through
// the descriptor held since it was made, its life lock last, and the folder
// itself only while its name still leads to it.
void removeOwn(const OwnFolder& folder, const QString& dataFolder) {
    if (!stillMarked(folder, dataFolder)) return;
    const os::SharedFolder parent = openParent(dataFolder, false);
    struct stat made {};
    if (!folder.folder.status(&made)) return;
    if (folder.folder.empty(kLifeLock) && folder.folder.removeFile(kLifeLock))
        parent.removeEmptyFolder(folder.name, made);
}

OwnFolders::~OwnFolders() {
    if (pid != ::getpid()) return;
    for (auto& [dataFolder, folder] : byDataFolder) {
        removeOwn(folder, dataFolder);
        if (folder.lifeLock >= 0) ::close(folder.lifeLock);
    }
}

QString namePrefix() {
    // The machine and the process in the name tell a user which copy a
    // folder belongs to; the letters after them make it unique whatever
    // else is there.
    QString host = QSysInfo::machineHostName();
    host.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
    return QStringLiteral("%1-%2-").arg(host).arg(::getpid());
}

// Makes a folder of this process's own with its life lock, or nothing.
OwnFolder makeOwn(const QString& dataFolder) {
    const os::SharedFolder data = os::SharedFolder::Open(dataFolder);
    const os::SharedFolder parent = openParent(dataFolder, true);
    if (!parent.isOpen() || ::faccessat(parent.descriptor(), ".", W_OK | X_OK, AT_EACCESS) != 0) return {};
    // Taken by those who may write the data folder: anyone may write the
    // parent, and a lock there must hold only what they do.
    os::EntryKind found = os::EntryKind::Missing;
    const int parentLock = parent.openLockFile(kParentLock, true, &found, &data);
    if (parentLock < 0 && found != os::EntryKind::Missing && found != os::EntryKind::File) return {};
    OwnFolder made;
    // Without it (a user who may only read the data folder), the folder is
    // made all the same: only a start judging the folders in that moment
    // could take it away, and it is made again when asked for.
    if (parentLock >= 0)
        made.givenUp = lockWaiting(parentLock, os::LockWay::Shared, parent.path(),
                                   QStringLiteral("que outra cópia do LOBRIX termine de conferir as pastas de trabalho"),
                                   QStringLiteral("A operação continua assim que ela terminar."));
    if (!made.givenUp.isEmpty()) {
        ::close(parentLock);
        return made;
    }
    made.folder = parent.makeUniqueFolder(namePrefix(), 0700);
    if (made.folder.isOpen()) {
        made.path = made.folder.path();
        made.name = QFileInfo(made.path).fileName();
        if (beforeLifeLock()) beforeLifeLock()(made.path);
        made.lifeLock = takeLifeLock(made.folder);
        if (made.lifeLock < 0) {
            struct stat st {};
            if (made.folder.status(&st) && made.folder.empty()) parent.removeEmptyFolder(made.name, st);
            made = OwnFolder();
        }
    }
    if (parentLock >= 0) ::close(parentLock);
    return made;
}

// A folder's owner is gone when its life lock can be taken, or when it has
// none (a copy that ended while making it; a folder of an older version):
// the folder goes then, its lock held until it is gone. A link, a folder
// this user may not look into, and one whose life lock is anything but a
// file are left to their owners.
void removeIfOwnerGone(const os::SharedFolder& parent, const QString& name) {
    const os::SharedFolder folder = parent.folder(name);
    struct stat st {};
    if (!folder.status(&st)) return;
    os::EntryKind found = os::EntryKind::Missing;
    // Written to where it can be: a network folder's locks may ask for it.
    const int fd = folder.openLockFile(kLifeLock, false, &found);
    if (fd < 0) {
        if (found == os::EntryKind::Missing &&
            ::faccessat(folder.descriptor(), ".", R_OK | W_OK | X_OK, AT_EACCESS) == 0 && folder.empty())
            parent.removeEmptyFolder(name, st);
        return;
    }
    struct stat held {}, there {};
    if (os::TakeLock(fd, os::LockWay::Alone) && folder.empty(kLifeLock) && ::fstat(fd, &held) == 0 &&
        folder.status(kLifeLock, &there) && os::SameFile(held, there) && folder.removeFile(kLifeLock))
        parent.removeEmptyFolder(name, st);
    ::close(fd);
}

}  // namespace

bool IsOwnTable(const QString& fileName) {
    const QString name = QFileInfo(fileName).fileName();
    return name.startsWith(QLatin1String("te8"), Qt::CaseInsensitive);
}

QString OwnFoldersParent(const QString& dataFolder) {
    // The data folder's names match without regard to letter case.
    return QDir(dataFolder).filePath(os::SharedFolder::Open(dataFolder).findNoCase(kParent));
}

void SetBeforeLifeLock(std::function<void(const QString&)> seam) { beforeLifeLock() = std::move(seam); }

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
        for (auto& [key, folder] : folders.byDataFolder)
            if (folder.lifeLock >= 0) ::close(folder.lifeLock);
        folders.pid = ::getpid();
        folders.byDataFolder.clear();
    }
    const QString key = QDir(dataFolder).absolutePath();
    const auto known = folders.byDataFolder.find(key);
    if (known != folders.byDataFolder.end() && stillMarked(known->second, key)) return known->second.path;
    OwnFolder made = makeOwn(key);
    if (known != folders.byDataFolder.end()) {
        // Gone under this copy (removed by hand): what was in it went with it.
        if (known->second.lifeLock >= 0) ::close(known->second.lifeLock);
        folders.byDataFolder.erase(known);
    }
    if (made.path.isEmpty()) {
        if (givenUp) *givenUp = made.givenUp;
        return QString();
    }
    const QString path = made.path;
    folders.byDataFolder.emplace(key, std::move(made));
    return path;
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
    // A link, a pipe or another user's file where the lock beside the folders
    // goes is named as what it is, not taken for a want of rights.
    const os::SharedFolder parentFolder = os::SharedFolder::Open(dataFolder).folder(QFileInfo(parent).fileName());
    const os::EntryKind lockThere = parentFolder.kind(kParentLock);
    if (lockThere == os::EntryKind::Link || lockThere == os::EntryKind::Other)
        throw DbError(ErrorKind::Io, kWriteError,
                      QStringLiteral("Cannot create folder.\nFolder: %1").arg(QDir::toNativeSeparators(parent)))
            .setToldText(os::NotOwnEntryPhrase(parentFolder.filePath(kParentLock)) +
                         QStringLiteral("\nA operação não foi concluída.\nApague ou renomeie esse item para que o "
                                        "LOBRIX possa criar o seu."));
    DbError e(ErrorKind::Io, kWriteError,
              QStringLiteral("Cannot create folder.\nFolder: %1").arg(QDir::toNativeSeparators(parent)));
    e.setFolderNotMade(parent);
    // A file, a link or anything else in the folder's place is told as what
    // stands there; a folder (or none) as one this user may not write.
    const os::EntryKind there = os::SharedFolder::Open(dataFolder).kind(QFileInfo(parent).fileName());
    if (there == os::EntryKind::Missing || there == os::EntryKind::Folder) e.setNoWriteAccess();
    throw e;
}

void RemoveOwnFoldersLeft(const QString& dataFolder) {
    const QString key = QDir(dataFolder).absolutePath();
    const os::SharedFolder parent = openParent(key, false);
    if (!parent.isOpen()) return;
    struct stat mine {};
    bool haveMine = false;
    {
        OwnFolders& folders = ownFolders();
        QMutexLocker lock(&folders.mutex);
        const auto own = folders.byDataFolder.find(key);
        if (folders.pid == ::getpid() && own != folders.byDataFolder.end())
            haveMine = own->second.folder.status(&mine);
    }
    const os::SharedFolder data = os::SharedFolder::Open(key);
    const int parentLock = parent.openLockFile(kParentLock, true, nullptr, &data);
    if (parentLock < 0) return;
    // Given up, the folders left stay until a later start.
    if (!lockWaiting(parentLock, os::LockWay::Alone, parent.path(),
                     QStringLiteral("que outra cópia do LOBRIX termine de criar sua pasta de trabalho"),
                     QStringLiteral("O LOBRIX continua assim que ela terminar."))
             .isEmpty()) {
        ::close(parentLock);
        return;
    }
    for (const QString& name : parent.names()) {
        struct stat st {};
        if (!parent.status(name, &st) || !S_ISDIR(st.st_mode) || (haveMine && os::SameFile(st, mine))) continue;
        removeIfOwnerGone(parent, name);
    }
    ::close(parentLock);
}

}  // namespace db
