#pragma once
// How the program opens an SQLite connection of its own, in one place, so
// that whatever measures itself against plain SQLite opens it alike.
#include <QFile>
#include <QString>
#include <sqlite3.h>

namespace db {

// Each connection is used from the one thread that opened it: without
// SQLite's lock around every call, which each column read would take.
constexpr int kOwnConnection = SQLITE_OPEN_NOMUTEX;

// Opens `path` (or ":memory:") with `flags` and the program's own; SQLite's
// result. Like sqlite3_open_v2, it may leave a connection to close on failure.
inline int OpenConnection(const QString& path, sqlite3** connection,
                          int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) {
    return sqlite3_open_v2(QFile::encodeName(path).constData(), connection, flags | kOwnConnection, nullptr);
}

}  // namespace db
