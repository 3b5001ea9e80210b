#include "FileState.h"

#include "Database.h"

#include <QFileInfo>
#include <sqlite3.h>

namespace db {

bool FilesState::Holds(const FilesState& other) const {
    for (const File& wanted : other.files) {
        bool found = false;
        // The same file, whichever way its folder was named.
        for (const File& here : files)
            if (here.inode == wanted.inode && QFileInfo(here.path).fileName().compare(QFileInfo(wanted.path).fileName(),
                                                                                    Qt::CaseInsensitive) == 0)
                found = here.changes == wanted.changes;
        if (!found) return false;
    }
    return true;
}

FilesState StateOfFiles(Database& database, const QStringList& fileNames) {
    // A connection of its own: not inside a transaction of the folder's, and
    // the file is read through SQLite's own handle of it. A descriptor of our
    // own, once closed, would drop every lock this process holds on the file.
    Connection reader(database);
    FilesState state;
    for (const QString& name : fileNames) {
        const Database::Attached& file = reader.attach(name);
        sqlite3_stmt* st = reader.prepare(QStringLiteral("SELECT 1 FROM %1.sqlite_master").arg(file.schema));
        // Stepped onto its first row, the statement holds the file for reading.
        const int rc = sqlite3_step(st);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
            sqlite3_reset(st);
            reader.fail(rc, file.path);
        }
        unsigned char counter[4] = {};
        sqlite3_file* handle = nullptr;
        const bool read = sqlite3_file_control(reader.handle(), file.schema.toUtf8().constData(),
                                               SQLITE_FCNTL_FILE_POINTER, &handle) == SQLITE_OK &&
                          handle && handle->pMethods &&
                          handle->pMethods->xRead(handle, counter, sizeof counter, 24) == SQLITE_OK;
        sqlite3_reset(st);
        if (!read) reader.fail(SQLITE_IOERR_READ, file.path);
        state.files.push_back({file.path, file.inode,
                               quint32(counter[0]) << 24 | quint32(counter[1]) << 16 | quint32(counter[2]) << 8 |
                                   quint32(counter[3])});
    }
    return state;
}

}  // namespace db
