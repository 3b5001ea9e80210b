#include "Open.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace db {

namespace {

using PlainOpen = int (*)(const char*, int, int);
PlainOpen plainOpen = nullptr;

// SQLite reads its randomness from /dev/urandom, and opens /dev/null to keep
// the first descriptors from its files: no other device is ever its file
// (opening some has effects of its own).
bool systemDevice(const char* path) {
    return std::strcmp(path, "/dev/urandom") == 0 || std::strcmp(path, "/dev/null") == 0;
}

// SQLite's open with the checks it lacks: the file is opened without waiting
// and never through a link at its own name, looked at through its
// descriptor, and only then made to wait as files do. A file opened for
// writing that is linked elsewhere too is refused: another user who may
// write the folder can plant a hard link at a journal's name, and SQLite
// would write its journal into (and, as root, give away) whatever it leads to.
int openWithoutWaiting(const char* path, int flags, int mode) {
    const bool device = systemDevice(path);
    // Looked at before it is opened: opening some devices does something.
    struct stat there {};
    if (!device && ::lstat(path, &there) == 0 && (S_ISCHR(there.st_mode) || S_ISBLK(there.st_mode))) {
        errno = ENXIO;
        return -1;
    }
    const int fd = plainOpen(path, flags | O_NONBLOCK | (device ? 0 : O_NOFOLLOW), mode);
    if (fd < 0) return fd;
    struct stat st {};
    const bool writing = (flags & O_ACCMODE) != O_RDONLY;
    const bool usable = ::fstat(fd, &st) == 0 &&
                        ((S_ISREG(st.st_mode) && !(writing && st.st_nlink > 1)) || S_ISDIR(st.st_mode) ||
                         (S_ISCHR(st.st_mode) && device));
    if (usable && ((flags & O_NONBLOCK) || ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0)) return fd;
    ::close(fd);
    errno = ENXIO;
    return -1;
}

// A journal names its super-journal, and SQLite opens and removes the file
// so named once the journal is played back: a journal another user put
// beside a table could name any file of the computer. SQLite's own files
// (journals, super-journals, WAL files) lie beside a table it opened; only
// there does it open a super-journal or remove a file.
struct TableFolders {
    std::mutex mutex;
    std::set<std::string> folders;
};

TableFolders& tableFolders() {
    static TableFolders known;
    return known;
}

std::string folderOf(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash ? std::string(path, slash) : std::string();
}

bool endsWith(const std::string& text, const char* tail) {
    const size_t n = std::strlen(tail);
    return text.size() >= n && text.compare(text.size() - n, n, tail) == 0;
}

bool isSuperJournalName(const std::string& name) {
    // "<table>-mj" and nine hexadecimal digits, as SQLite names them.
    const size_t at = name.rfind("-mj");
    if (at == std::string::npos || name.size() - at != 12) return false;
    for (size_t i = at + 3; i < name.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(name[i]))) return false;
    return true;
}

// Whether `path` lies beside a table SQLite opened, and is a file of its
// own kind there.
bool besideATable(const char* path) {
    if (!path) return false;
    const std::string folder = folderOf(path);
    const std::string name = path + folder.size() + 1;
    const bool ownKind = endsWith(name, "-journal") || endsWith(name, "-wal") || endsWith(name, "-shm") ||
                         isSuperJournalName(name);
    if (folder.empty() || !ownKind) return false;
    TableFolders& known = tableFolders();
    std::lock_guard lock(known.mutex);
    return known.folders.count(folder) != 0;
}

sqlite3_vfs* unixFiles = nullptr;
sqlite3_vfs guarded {};

int guardedOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    if ((flags & SQLITE_OPEN_MAIN_DB) && name) {
        TableFolders& known = tableFolders();
        std::lock_guard lock(known.mutex);
        known.folders.insert(folderOf(name));
    }
    // With the super-journal, SQLite reads each journal it lists.
    if ((flags & SQLITE_OPEN_SUPER_JOURNAL) && !besideATable(name)) {
        file->pMethods = nullptr;
        return SQLITE_CANTOPEN;
    }
    return unixFiles->xOpen(unixFiles, name, file, flags, outFlags);
}

int guardedDelete(sqlite3_vfs*, const char* name, int syncFolder) {
    if (!besideATable(name)) return SQLITE_IOERR_DELETE;
    return unixFiles->xDelete(unixFiles, name, syncFolder);
}

}  // namespace

void RefuseFilesThatWait() {
    static const bool installed = [] {
        unixFiles = sqlite3_vfs_find("unix");
        if (!unixFiles || unixFiles->iVersion < 3 || !unixFiles->xSetSystemCall) return false;
        plainOpen = reinterpret_cast<PlainOpen>(unixFiles->xGetSystemCall(unixFiles, "open"));
        if (!plainOpen || unixFiles->xSetSystemCall(unixFiles, "open",
                                                    reinterpret_cast<sqlite3_syscall_ptr>(&openWithoutWaiting)) !=
                              SQLITE_OK)
            return false;
        // The same files as SQLite's own, with its opens and removals kept
        // beside the tables: every connection of the process takes it.
        guarded = *unixFiles;
        guarded.zName = "lobrix-unix";
        guarded.pNext = nullptr;
        guarded.xOpen = &guardedOpen;
        guarded.xDelete = &guardedDelete;
        return sqlite3_vfs_register(&guarded, 1) == SQLITE_OK;
    }();
    (void)installed;
}

}  // namespace db
