#include "SharedFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace os {

namespace {

QByteArray encoded(const QString& name) { return QFile::encodeName(name); }

// A name of an entry of the folder itself: never a path that would leave it.
bool plainName(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") && !name.contains('/');
}

EntryKind kindOf(const struct stat& st) {
    if (S_ISREG(st.st_mode)) return EntryKind::File;
    if (S_ISDIR(st.st_mode)) return EntryKind::Folder;
    if (S_ISLNK(st.st_mode)) return EntryKind::Link;
    return EntryKind::Other;
}

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

// Six letters no other call is likely to pick, for a name made now.
QString uniqueLetters() {
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString letters;
    for (int i = 0; i < 6; ++i) letters += QLatin1Char(kLetters[QRandomGenerator::system()->bounded(62)]);
    return letters;
}

// The names in the folder `fd`, without "." and "..": no more than `most`
// of them (-1: all), `*whole` false when there were more.
QStringList listNames(int fd, qsizetype most, bool* whole = nullptr) {
    QStringList found;
    if (whole) *whole = false;
    // A descriptor of its own: the listing moves its position.
    const int own = ::openat(fd, ".", kFolderFlags);
    if (own < 0) return found;
    DIR* dir = ::fdopendir(own);
    if (!dir) {
        ::close(own);
        return found;
    }
    bool more = false;
    while (const dirent* entry = ::readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (name == QLatin1String(".") || name == QLatin1String("..")) continue;
        if (most >= 0 && found.size() == most) {
            more = true;
            break;
        }
        found << name;
    }
    ::closedir(dir);
    if (whole) *whole = !more;
    return found;
}

// What a removal walk did: whether everything it was to remove went, and
// whether it left a part deeper or wider than it walks.
struct Walk {
    bool emptied = true;
    bool left = false;
};

// Removes everything in `top` but `keep`, one folder level after another
// from a list of its own (never the call stack), holding one descriptor per
// level it is in: a folder is entered through the one above it, never
// through a link, never on another file system, and removed once empty
// while its name still leads to the folder entered.
Walk emptyWalk(SharedFolder top, const QString& keep) {
    struct Level {
        SharedFolder folder;
        struct stat st {};  // as entered
        QString name;       // in the level above
        QStringList names;
        qsizetype next = 0;
    };
    Walk walk;
    std::vector<Level> levels;
    const auto enter = [&](SharedFolder folder, const struct stat& st, const QString& name) {
        bool whole = false;
        QStringList names = listNames(folder.descriptor(), kRemovalWidth, &whole);
        if (!whole) {
            walk.left = true;
            return false;
        }
        levels.push_back(Level{std::move(folder), st, name, std::move(names)});
        return true;
    };
    struct stat st {};
    if (!top.status(&st) || !enter(std::move(top), st, QString())) return {false, walk.left};
    while (!levels.empty()) {
        Level& level = levels.back();
        if (level.next == level.names.size()) {
            const Level done = std::move(level);
            levels.pop_back();
            if (!levels.empty() && !levels.back().folder.removeEmptyFolder(done.name, done.st)) walk.emptied = false;
            continue;
        }
        const QString name = level.names.at(level.next++);
        if (levels.size() == 1 && name == keep) continue;
        if (!level.folder.status(name, &st)) {
            if (errno != ENOENT) walk.emptied = false;
            continue;
        }
        if (!S_ISDIR(st.st_mode)) {
            if (!level.folder.removeFile(name)) walk.emptied = false;
            continue;
        }
        if (levels.size() >= size_t(kRemovalDepth)) {
            walk.left = true;
            walk.emptied = false;
            continue;
        }
        SharedFolder sub = level.folder.folder(name);
        struct stat opened {};
        // Something mounted there is another file system's: it is left as it is.
        const bool enters = sub.status(&opened) && opened.st_dev == level.st.st_dev;
        if (!enters || !enter(std::move(sub), opened, name)) walk.emptied = false;
    }
    return walk;
}

FoldersLeft*& gathering() {
    static FoldersLeft* current = nullptr;
    return current;
}

}  // namespace

FoldersLeft::FoldersLeft() : outer_(std::exchange(gathering(), this)) {}

FoldersLeft::~FoldersLeft() { gathering() = outer_; }

QStringList FoldersLeft::take() {
    taken_ += found_;
    return std::exchange(found_, {});
}

void FoldersLeft::note(const QString& folder) {
    FoldersLeft* current = gathering();
    if (current && !current->found_.contains(folder) && !current->taken_.contains(folder)) current->found_ << folder;
}

QString FoldersLeftText(const QStringList& folders) {
    QStringList shown;
    for (const QString& folder : folders) shown << QStringLiteral("\"%1\"").arg(QDir::toNativeSeparators(folder));
    return (folders.size() == 1
                ? QStringLiteral("A pasta %1 não foi apagada: há nela pastas umas dentro das outras em níveis demais, "
                                 "ou itens demais, para que o LOBRIX a percorra.\nO LOBRIX não usa o que ficou nela; "
                                 "quem administra o computador pode apagá-la.")
                : QStringLiteral("As pastas %1 não foram apagadas: há nelas pastas umas dentro das outras em níveis "
                                 "demais, ou itens demais, para que o LOBRIX as percorra.\nO LOBRIX não usa o que "
                                 "ficou nelas; quem administra o computador pode apagá-las."))
        .arg(shown.join(QStringLiteral(", ")));
}

RunFolder::RunFolder(const QString& parent, const QString& prefix)
    : parent_(SharedFolder::Open(parent)), made_(parent_.makeUniqueFolder(prefix, 0700)) {}

RunFolder::~RunFolder() {
    struct stat st {};
    if (made_.status(&st) && made_.empty()) parent_.removeEmptyFolder(QFileInfo(made_.path()).fileName(), st);
}

bool RemoveFileAt(const QString& path) {
    const QFileInfo file(path);
    const SharedFolder folder = SharedFolder::Open(file.absolutePath());
    return folder.isOpen() && folder.kind(file.fileName()) != EntryKind::Folder && folder.removeFile(file.fileName());
}

EntryKind KindAt(const QString& path) {
    const QFileInfo file(path);
    return SharedFolder::Open(file.absolutePath()).kind(file.fileName());
}

bool OpenForReadingAt(const QString& path, QFile& file, EntryKind* found) {
    const QFileInfo info(path);
    const int fd = SharedFolder::Open(info.absolutePath()).openFile(info.fileName(), O_RDONLY, found);
    if (fd < 0) return false;
    if (file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) return true;
    ::close(fd);
    return false;
}

QString NotOwnEntryPhrase(const QString& path) {
    return QStringLiteral("\"%1\" não é um arquivo nem uma pasta do LOBRIX: é um atalho (link) ou outro tipo de "
                          "arquivo, que o LOBRIX não usa nem altera.")
        .arg(QDir::toNativeSeparators(path));
}

QString NotOwnEntryText(const QString& path) {
    return NotOwnEntryPhrase(path) +
           QStringLiteral("\nApague ou renomeie esse item para que o LOBRIX possa criar o seu.");
}

bool TakeRightsOf(int madeNow, const struct stat& like) {
    struct stat st {};
    if (::fstat(madeNow, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1) return false;
    const bool root = ::geteuid() == 0;
    const bool groupKept = root ? ::fchown(madeNow, like.st_uid, like.st_gid) == 0
                                : st.st_gid == like.st_gid || ::fchown(madeNow, uid_t(-1), like.st_gid) == 0;
    // Never more than a table's rights: no set-id bits, nothing to run.
    ::fchmod(madeNow, like.st_mode & 0666);
    return groupKept || !(like.st_mode & S_IWGRP);
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

bool TakeLock(int lockFile, LockWay way) {
    return lockFile >= 0 && ::flock(lockFile, (way == LockWay::Alone ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0;
}

namespace {
struct flock byteLock(short type, off_t byte) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = byte;
    lock.l_len = 1;
    return lock;
}
}  // namespace

bool HoldMark(int lockFile, off_t byte) {
    struct flock lock = byteLock(F_RDLCK, byte);
    return lockFile >= 0 && ::fcntl(lockFile, F_OFD_SETLK, &lock) == 0;
}

void LetGoOfMark(int lockFile, off_t byte) {
    struct flock lock = byteLock(F_UNLCK, byte);
    if (lockFile >= 0) (void)::fcntl(lockFile, F_OFD_SETLK, &lock);
}

bool MarkHeld(int lockFile, off_t byte) {
    // A test for a write lock takes nothing: two copies asking at once never
    // take each other for a holder.
    struct flock lock = byteLock(F_WRLCK, byte);
    return lockFile >= 0 && ::fcntl(lockFile, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
}

bool HoldNamingMark(int lockFile, off_t byte) {
    struct flock lock = byteLock(F_RDLCK, byte);
    return lockFile >= 0 && ::fcntl(lockFile, F_SETLK, &lock) == 0;
}

void LetGoOfNamingMark(int lockFile, off_t byte) {
    struct flock lock = byteLock(F_UNLCK, byte);
    if (lockFile >= 0) (void)::fcntl(lockFile, F_SETLK, &lock);
}

pid_t NamingMarkHolder(int lockFile, off_t byte) {
    struct flock lock = byteLock(F_WRLCK, byte);
    if (lockFile < 0 || ::fcntl(lockFile, F_GETLK, &lock) != 0 || lock.l_type == F_UNLCK) return 0;
    return lock.l_pid > 0 ? lock.l_pid : 0;
}

SharedFolder::SharedFolder(SharedFolder&& other) noexcept : fd_(other.fd_), path_(std::move(other.path_)) {
    other.fd_ = -1;
}

SharedFolder& SharedFolder::operator=(SharedFolder&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
    }
    return *this;
}

SharedFolder::~SharedFolder() {
    if (fd_ >= 0) ::close(fd_);
}

SharedFolder SharedFolder::Open(const QString& path) {
    const int fd = ::open(encoded(path).constData(), kFolderFlags);
    return fd < 0 ? SharedFolder() : SharedFolder(fd, QDir(path).absolutePath());
}

SharedFolder SharedFolder::folder(const QString& name) const {
    if (fd_ < 0 || !plainName(name)) return {};
    const int fd = ::openat(fd_, encoded(name).constData(), kFolderFlags | O_NOFOLLOW);
    return fd < 0 ? SharedFolder() : SharedFolder(fd, filePath(name));
}

SharedFolder SharedFolder::duplicate() const {
    if (fd_ < 0) return {};
    const int fd = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
    return fd < 0 ? SharedFolder() : SharedFolder(fd, path_);
}

QString SharedFolder::filePath(const QString& name) const { return QDir(path_).filePath(name); }

bool SharedFolder::status(struct stat* st) const { return fd_ >= 0 && ::fstat(fd_, st) == 0; }

bool SharedFolder::status(const QString& name, struct stat* st) const {
    return fd_ >= 0 && plainName(name) && ::fstatat(fd_, encoded(name).constData(), st, AT_SYMLINK_NOFOLLOW) == 0;
}

EntryKind SharedFolder::kind(const QString& name) const {
    struct stat st {};
    return status(name, &st) ? kindOf(st) : EntryKind::Missing;
}

QStringList SharedFolder::names() const { return fd_ < 0 ? QStringList() : listNames(fd_, -1); }

QString SharedFolder::findNoCase(const QString& name) const {
    if (kind(name) != EntryKind::Missing) return name;
    for (const QString& entry : names())
        if (entry.compare(name, Qt::CaseInsensitive) == 0) return entry;
    return name;
}

namespace {

// Whether the user `uid` may write a folder of status `folder`: its owner
// where the owner may, a member of its group where the group may, anyone
// where the others may; root always.
bool userMayWrite(uid_t uid, const struct stat& folder) {
    if (uid == 0) return true;
    if (uid == folder.st_uid) return folder.st_mode & S_IWUSR;
    if (folder.st_mode & S_IWOTH) return true;
    if (!(folder.st_mode & S_IWGRP)) return false;
    struct passwd entry {};
    struct passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) != 0 || !found) return false;
    if (entry.pw_gid == folder.st_gid) return true;
    int count = 64;
    std::vector<gid_t> groups(static_cast<size_t>(count));
    if (::getgrouplist(entry.pw_name, entry.pw_gid, groups.data(), &count) < 0) {
        groups.resize(size_t(count));
        if (::getgrouplist(entry.pw_name, entry.pw_gid, groups.data(), &count) < 0) return false;
    }
    groups.resize(size_t(count));
    return std::find(groups.begin(), groups.end(), folder.st_gid) != groups.end();
}

// The rights of a lock file: for those who may write the governing folder
// and nobody else (a user who may only read it takes no lock that holds the
// others).
mode_t lockRightsFor(const struct stat& governing) {
    return S_IRUSR | S_IWUSR | (governing.st_mode & S_IWGRP ? S_IRGRP | S_IWGRP : 0) |
           (governing.st_mode & S_IWOTH ? S_IROTH | S_IWOTH : 0);
}

// The rights of a folder of lock files: its files' rights, and the right to
// enter for the same users.
mode_t lockFolderRightsFor(const struct stat& governing) {
    const mode_t files = lockRightsFor(governing);
    return files | (files & S_IRUSR ? S_IXUSR : 0) | (files & S_IRGRP ? S_IXGRP : 0) | (files & S_IROTH ? S_IXOTH : 0);
}

// A lock file this call has just made, given its rights: the governing
// folder's group where its group may write (a member's own group would
// shut the others out).
void giveLockRights(int fd, const struct stat& governing) {
    struct stat st {};
    // A file linked elsewhere meanwhile is no longer this call's alone.
    if (::fstat(fd, &st) != 0 || st.st_nlink != 1) return;
    if ((governing.st_mode & S_IWGRP) && st.st_gid != governing.st_gid)
        (void)::fchown(fd, uid_t(-1), governing.st_gid);
    ::fchmod(fd, lockRightsFor(governing));
}

}  // namespace

bool SharedFolder::mayWrite() const {
    return fd_ >= 0 && ::faccessat(fd_, ".", W_OK | X_OK, AT_EACCESS) == 0;
}

SharedFolder SharedFolder::makeLockFolder(const QString& name, const SharedFolder& governing) const {
    struct stat ruling {};
    if (!governing.status(&ruling)) return {};
    SharedFolder made = makeFolder(name, lockFolderRightsFor(ruling) | (ruling.st_mode & S_ISGID));
    if (made.isOpen() && (ruling.st_mode & S_IWGRP)) {
        struct stat st {};
        if (made.status(&st) && st.st_gid != ruling.st_gid) (void)::fchown(made.fd_, uid_t(-1), ruling.st_gid);
    }
    return made;
}

void SharedFolder::keepLockFolderToWriters(const SharedFolder& governing) const {
    struct stat ruling {}, st {};
    if (!governing.status(&ruling) || !status(&st) || (st.st_uid != ::geteuid() && ::geteuid() != 0)) return;
    const mode_t allowed = lockFolderRightsFor(ruling) | S_ISGID;
    const mode_t rights = st.st_mode & 07777;
    if (rights & ~allowed) ::fchmod(fd_, rights & allowed);
}

int SharedFolder::openLockFile(const QString& name, bool create, EntryKind* found, const SharedFolder* governing) const {
    EntryKind dummy = EntryKind::Missing;
    EntryKind& there = found ? *found : dummy;
    there = EntryKind::Missing;
    const SharedFolder& rules = governing ? *governing : *this;
    struct stat ruling {};
    if (fd_ < 0 || !plainName(name) || !rules.status(&ruling)) return -1;
    const QByteArray file = encoded(name);
    // Only a user who may write the governing folder takes its locks; one
    // who may only read it goes on without them, as where none can be made.
    if (!rules.mayWrite()) {
        there = kind(name);
        return -1;
    }
    // A file that goes between the two opens is looked for again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (create) {
            const int fd = ::openat(fd_, file.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                    lockRightsFor(ruling));
            if (fd >= 0) {
                giveLockRights(fd, ruling);
                there = EntryKind::File;
                return fd;
            }
            if (errno != EEXIST) {
                there = kind(name);
                return -1;
            }
        }
        // Never blocks on a pipe someone put there; never written: a lock
        // needs no more than the file open.
        int fd = ::openat(fd_, file.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS || errno == ETXTBSY))
            fd = ::openat(fd_, file.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            there = kind(name);
            if (there == EntryKind::Missing && create) continue;
            return -1;
        }
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1 || !userMayWrite(st.st_uid, ruling)) {
            there = !S_ISREG(st.st_mode) ? kindOf(st) : st.st_nlink != 1 ? EntryKind::Link : EntryKind::Other;
            ::close(fd);
            return -1;
        }
        // One of this user's (an older version made them open to all) keeps
        // only the rights of those who may write the folder: none are added.
        const mode_t rights = st.st_mode & 07777;
        if ((rights & ~lockRightsFor(ruling)) && (st.st_uid == ::geteuid() || ::geteuid() == 0))
            ::fchmod(fd, rights & lockRightsFor(ruling));
        there = EntryKind::File;
        return fd;
    }
    return -1;
}

SharedFolder SharedFolder::makeFolder(const QString& name, mode_t rights) const {
    if (fd_ < 0 || !plainName(name)) return {};
    // Made closed, opened to others only once it is known to be the one made.
    if (::mkdirat(fd_, encoded(name).constData(), rights ? 0700 : 0777) != 0) return {};
    SharedFolder made = folder(name);
    struct stat st {};
    if (!made.status(&st) || st.st_uid != ::geteuid()) return {};
    if (rights && (st.st_mode & 07777) != rights && ::fchmod(made.fd_, rights) != 0) return {};
    return made;
}

SharedFolder SharedFolder::makeUniqueFolder(const QString& prefix, mode_t rights) const {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = prefix + uniqueLetters();
        if (SharedFolder made = makeFolder(name, rights); made.isOpen()) return made;
        if (errno != EEXIST) return {};
    }
    return {};
}

bool SharedFolder::addRightsIfOwn(mode_t rights) const {
    struct stat st {};
    if (!status(&st) || st.st_uid != ::geteuid()) return false;
    return (st.st_mode & rights) == rights || ::fchmod(fd_, (st.st_mode & 07777) | rights) == 0;
}

int SharedFolder::makeTemporary(const QString& name, mode_t rights) const {
    if (fd_ < 0 || !plainName(name)) return -1;
    const QByteArray file = encoded(name);
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int fd = ::openat(fd_, file.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, rights);
        if (fd >= 0 || errno != EEXIST) return fd;
        // What a crash left, or something put there: it goes, and what it
        // may lead to stays as it is.
        if (kind(name) == EntryKind::Folder || !removeFile(name)) return -1;
    }
    errno = EEXIST;
    return -1;
}

int SharedFolder::openForWriting(const QString& name, mode_t rights) const {
    if (fd_ < 0 || !plainName(name)) return -1;
    // Looked at before it is cut short: only a regular file is.
    const QByteArray file = encoded(name);
    const int fd = ::openat(fd_, file.constData(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, rights);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink > 1 || ::ftruncate(fd, 0) != 0 ||
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool SharedFolder::rename(const QString& from, const QString& to) const {
    return fd_ >= 0 && plainName(from) && plainName(to) &&
           ::renameat(fd_, encoded(from).constData(), fd_, encoded(to).constData()) == 0;
}

PutOutcome SharedFolder::putFile(const QString& name, const std::function<bool(QIODevice&)>& write,
                                 struct stat* made, mode_t rights) const {
    if (fd_ < 0 || !plainName(name)) return PutOutcome::NotMade;
    // A name of its own, so that two users putting the same file never meet
    // before the rename.
    const QString aside = QLatin1Char('.') + name + QLatin1Char('.') + uniqueLetters();
    const int fd = makeTemporary(aside, rights);
    if (fd < 0) return PutOutcome::NotMade;
    QFile out;
    if (!out.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        removeFile(aside);
        return PutOutcome::NotWritten;
    }
    struct stat st {};
    const bool written = write(out) && out.flush() && ::fsync(fd) == 0 && ::fstat(fd, &st) == 0;
    out.close();
    if (!written) {
        removeFile(aside);
        return PutOutcome::NotWritten;
    }
    if (!rename(aside, name)) {
        const int why = errno;
        removeFile(aside);
        errno = why;
        return PutOutcome::NotReplaced;
    }
    if (made) *made = st;
    return PutOutcome::Put;
}

bool SharedFolder::removeFileIfSame(const QString& name, const struct stat& st) const {
    struct stat there {};
    if (!status(name, &there)) return errno == ENOENT;
    return S_ISREG(there.st_mode) && SameFile(there, st) && removeFile(name);
}

bool SharedFolder::removeFile(const QString& name) const {
    if (fd_ < 0 || !plainName(name)) return false;
    return ::unlinkat(fd_, encoded(name).constData(), 0) == 0 || errno == ENOENT;
}

bool SharedFolder::removeTree(const QString& name) const {
    struct stat st {};
    if (!status(name, &st)) return errno == ENOENT;
    if (!S_ISDIR(st.st_mode)) return removeFile(name);
    SharedFolder sub = folder(name);
    struct stat opened {}, here {};
    if (!sub.status(&opened) || !status(&here)) return false;
    // Something mounted there is another file system's: it is left as it is.
    if (opened.st_dev != here.st_dev) return false;
    const Walk walk = emptyWalk(std::move(sub), QString());
    if (walk.left) FoldersLeft::note(filePath(name));
    return walk.emptied && removeEmptyFolder(name, opened);
}

bool SharedFolder::empty(const QString& keep) const {
    if (fd_ < 0) return false;
    const Walk walk = emptyWalk(duplicate(), keep);
    if (walk.left) FoldersLeft::note(path_);
    return walk.emptied;
}

bool SharedFolder::removeEmptyFolder(const QString& name, const struct stat& st) const {
    struct stat there {};
    if (!status(name, &there)) return errno == ENOENT;
    if (!S_ISDIR(there.st_mode) || !SameFile(there, st)) return false;
    return ::unlinkat(fd_, encoded(name).constData(), AT_REMOVEDIR) == 0 || errno == ENOENT;
}

int SharedFolder::openFile(const QString& name, int access, EntryKind* found) const {
    EntryKind dummy = EntryKind::Missing;
    EntryKind& there = found ? *found : dummy;
    there = EntryKind::Missing;
    if (fd_ < 0 || !plainName(name)) return -1;
    // Opened without waiting, looked at, and only then made to wait as a file does.
    const int fd = ::openat(fd_, encoded(name).constData(), access | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        there = kind(name);
        return -1;
    }
    struct stat st {};
    const bool file = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    there = file ? EntryKind::File : kindOf(st);
    const bool writes = (access & O_ACCMODE) != O_RDONLY;
    if (!file || (writes && st.st_nlink != 1) || ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::optional<QByteArray> SharedFolder::readFile(const QString& name, qint64 most, EntryKind* found) const {
    const int fd = openFile(name, O_RDONLY, found);
    if (fd < 0) return std::nullopt;
    QFile in;
    std::optional<QByteArray> read;
    if (in.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        QByteArray bytes = in.read(most);
        if (in.error() == QFileDevice::NoError) read = std::move(bytes);
    } else {
        ::close(fd);
    }
    return read;
}

}  // namespace os
