#include "Open.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace db {

namespace {

using PlainOpen = int (*)(const char*, int, int);
PlainOpen plainOpen = nullptr;

// SQLite reads its randomness from /dev/urandom, and opens /dev/null to keep
// the first descriptors from its files.
bool systemDevice(const char* path) { return std::strncmp(path, "/dev/", 5) == 0; }

// SQLite's open with the checks it lacks: the file is opened without waiting
// and never through a link at its own name, looked at through its
// descriptor, and only then made to wait as files do. A file opened for
// writing that is linked elsewhere too is refused: another user who may
// write the folder can plant a hard link at a journal's name, and SQLite
// would write its journal into (and, as root, give away) whatever it leads to.
int openWithoutWaiting(const char* path, int flags, int mode) {
    const bool device = systemDevice(path);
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

}  // namespace

void RefuseFilesThatWait() {
    static const bool installed = [] {
        sqlite3_vfs* unixFiles = sqlite3_vfs_find("unix");
        if (!unixFiles || unixFiles->iVersion < 3 || !unixFiles->xSetSystemCall) return false;
        plainOpen = reinterpret_cast<PlainOpen>(unixFiles->xGetSystemCall(unixFiles, "open"));
        return plainOpen && unixFiles->xSetSystemCall(unixFiles, "open",
                                                      reinterpret_cast<sqlite3_syscall_ptr>(&openWithoutWaiting)) ==
                                SQLITE_OK;
    }();
    (void)installed;
}

}  // namespace db
