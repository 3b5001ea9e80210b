#pragma once
// How the program opens an SQLite connection of its own, in one place, so
// that whatever measures itself against plain SQLite opens it alike.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <sqlite3.h>

namespace db {

// Each connection is used from the one thread that opened it: without
// SQLite's lock around every call, which each column read would take.
constexpr int kOwnConnection = SQLITE_OPEN_NOMUTEX;

// A table file, its journal and every file a connection attaches is never
// reached through a link at its own name: the data folder is one others may
// write, and a link there would lead the program's writes elsewhere. SQLite
// refuses a link anywhere on the way, so the folder a file lies in (which
// the user may reach through a link of his own) is given as the system
// resolves it.
inline QString PathWithoutLinksBefore(const QString& path) {
    if (path.startsWith(QLatin1Char(':'))) return path;
    const QFileInfo file(path);
    const QString folder = file.dir().canonicalPath();
    return folder.isEmpty() ? path : folder + QLatin1Char('/') + file.fileName();
}

// From the first call on, every file SQLite opens in this process is opened
// without waiting and never through a link at its name, and kept only when
// it is a regular file (of one link, when written) or a folder, or the
// system's source of randomness or its empty device: a pipe, a device or a
// hard link in a table file's or a journal's place, or named by a journal as
// its super-journal, fails the open instead of holding it for ever or
// leading the writes elsewhere. SQLite opens a super-journal and removes a
// file only beside a table it opened, whatever a journal names. OpenConnection
// calls it.
void RefuseFilesThatWait();

// Opens `path` (or ":memory:") with `flags` and the program's own; SQLite's
// result. Like sqlite3_open_v2, it may leave a connection to close on failure.
inline int OpenConnection(const QString& path, sqlite3** connection,
                          int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) {
    RefuseFilesThatWait();
    return sqlite3_open_v2(QFile::encodeName(PathWithoutLinksBefore(path)).constData(), connection,
                           flags | kOwnConnection | SQLITE_OPEN_NOFOLLOW, nullptr);
}

}  // namespace db
