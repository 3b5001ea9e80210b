#include "platform/db/OwnTables.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QSysInfo>

#include <cstdlib>
#include <unistd.h>

namespace db {

namespace {

const QString kParent = QStringLiteral("Trabalho");

// This process's own folders by data folder. Removed at the end of the
// process that made them; a child forked from it makes its own.
struct OwnFolders {
    QMutex mutex;
    pid_t pid = ::getpid();
    QHash<QString, QString> byDataFolder;

    ~OwnFolders() {
        if (pid != ::getpid()) return;
        for (const QString& folder : std::as_const(byDataFolder)) QDir(folder).removeRecursively();
    }
};

OwnFolders& ownFolders() {
    static OwnFolders folders;
    return folders;
}

QString makeUnique(const QString& parent) {
    if (!QDir().mkpath(parent)) return QString();
    // The machine and the process in the name tell a user which copy a
    // folder belongs to; mkdtemp makes it unique whatever else is there.
    QString host = QSysInfo::machineHostName();
    host.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
    QByteArray pattern =
        QFile::encodeName(QDir(parent).filePath(QStringLiteral("%1-%2-XXXXXX").arg(host).arg(::getpid())));
    if (!::mkdtemp(pattern.data())) return QString();
    return QFile::decodeName(pattern);
}

}  // namespace

bool IsOwnTable(const QString& fileName) {
    const QString name = QFileInfo(fileName).fileName();
    return name.startsWith(QLatin1String("te8"), Qt::CaseInsensitive);
}

QString OwnFoldersParent(const QString& dataFolder) {
    const QDir data(dataFolder);
    // The data folder's names match without regard to letter case.
    for (const QString& entry : data.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (entry.compare(kParent, Qt::CaseInsensitive) == 0) return data.filePath(entry);
    return data.filePath(kParent);
}

QString OwnFolder(const QString& dataFolder) {
    OwnFolders& folders = ownFolders();
    QMutexLocker lock(&folders.mutex);
    if (folders.pid != ::getpid()) {
        // A forked child is another copy: the parent's folders stay the parent's.
        folders.pid = ::getpid();
        folders.byDataFolder.clear();
    }
    const QString key = QDir(dataFolder).absolutePath();
    QString& folder = folders.byDataFolder[key];
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) return folder;
    if (!folder.isEmpty() && QDir().mkpath(folder)) return folder;
    folder = makeUnique(OwnFoldersParent(key));
    if (!folder.isEmpty()) return folder;
    // A data folder that takes no folder takes no table either: the table's
    // creation fails there and says so in its own words. Asked again later.
    folders.byDataFolder.remove(key);
    return QDir(OwnFoldersParent(key)).filePath(QStringLiteral("%1-%2").arg(QSysInfo::machineHostName()).arg(::getpid()));
}

void RemoveOwnFoldersLeft(const QString& dataFolder) {
    const QString parent = OwnFoldersParent(dataFolder);
    if (!QFileInfo(parent).isDir()) return;
    QString mine;
    {
        OwnFolders& folders = ownFolders();
        QMutexLocker lock(&folders.mutex);
        if (folders.pid == ::getpid()) mine = folders.byDataFolder.value(QDir(dataFolder).absolutePath());
    }
    const QDir dir(parent);
    for (const QString& entry : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        const QString path = dir.filePath(entry);
        if (QFileInfo(path).absoluteFilePath() != QFileInfo(mine).absoluteFilePath()) QDir(path).removeRecursively();
    }
}

}  // namespace db
