#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include <sys/stat.h>
#include <sys/types.h>

class QFile;
class QIODevice;

// The one place that makes, opens for writing, changes the rights of and
// removes anything in a folder other users or other copies may write: Dados,
// Dados/Trabalho, a copy's own folder, the lock folders, Transmite, the
// program's folder (the hand-off to the transmission program, a report the
// user saves there), the folder chosen for an archive and the temporary
// folder. The program may run as root there, and anything in those folders
// may have been swapped for a link or another kind of file between two
// calls. So every step is taken relative to a descriptor of the folder,
// never follows a link at its last step, gives rights only to what it has
// just made, and removes a tree descriptor by descriptor without entering a
// link or another file system.
namespace os {

// What stands at a name, seen without following it.
enum class EntryKind { Missing, File, Folder, Link, Other };

// How a file put whole in place of a name fared (SharedFolder::putFile):
// made aside and renamed over the name; not made (the folder refuses it, or
// is not there); not written whole; or made and written but the name not
// replaced (errno says why: another user's file in a folder with the sticky
// bit, a folder at the name).
enum class PutOutcome { Put, NotMade, NotWritten, NotReplaced };

class SharedFolder {
public:
    SharedFolder() = default;
    SharedFolder(SharedFolder&& other) noexcept;
    SharedFolder& operator=(SharedFolder&& other) noexcept;
    SharedFolder(const SharedFolder&) = delete;
    SharedFolder& operator=(const SharedFolder&) = delete;
    ~SharedFolder();

    // The folder the user chose (Dados, the program's folder, a folder for
    // an archive, the temporary folder): a link on the way to it is his
    // choice and is followed. Not open when it is no folder.
    static SharedFolder Open(const QString& path);
    // The folder `name` inside this one, never reached through a link; not
    // open when something else stands there (`kind` says what).
    SharedFolder folder(const QString& name) const;
    // A second descriptor of the same folder.
    SharedFolder duplicate() const;

    bool isOpen() const { return fd_ >= 0; }
    int descriptor() const { return fd_; }
    const QString& path() const { return path_; }
    QString filePath(const QString& name) const;
    // This folder's own status (owner, rights, inode).
    bool status(struct stat* st) const;

    EntryKind kind(const QString& name) const;
    // The status of what stands at `name`, without following a link.
    bool status(const QString& name, struct stat* st) const;
    // The names in the folder, without "." and "..".
    QStringList names() const;
    // The name of the entry that matches `name` without regard to letter
    // case (the name itself first); `name` when none does.
    QString findNoCase(const QString& name) const;

    // A lock file: what holds other copies (a table's lock, the folder's
    // in-use mark, the check's mark, an establishment's hold, the own
    // folders' locks). Who may take one is decided here alone: a user who
    // may write `governing` (the data folder; none: this folder). One is
    // made now exclusively, with rights for the governing folder's writers
    // alone, in its group; one found in place is used only when it is a
    // regular file with one link, made by a user who may write the governing
    // folder, and it is never written, cut short or given rights (one of
    // this user's that is open to more users than the folder lets write
    // loses those rights). -1 when there is none to be had: `*found` then
    // says what stands there (Missing: none, and none could be made; File: a
    // lock this user may not take; Link: a link, a hard link too; Other:
    // anything else, or a file of a user who may not write there). Without
    // `create`, a missing one is only told.
    int openLockFile(const QString& name, bool create, EntryKind* found = nullptr,
                     const SharedFolder* governing = nullptr) const;
    // Whether this user may write this folder (and so take its locks).
    bool mayWrite() const;
    // A folder for lock files, made now at `name`, open to the governing
    // folder's writers alone (in its group); not open when the name was
    // taken or the folder could not be made.
    SharedFolder makeLockFolder(const QString& name, const SharedFolder& governing) const;
    // A folder of lock files that an older version left open to more users
    // than may write the governing folder loses those rights, where it is
    // this user's (or he is root): none are added.
    void keepLockFolderToWriters(const SharedFolder& governing) const;

    // A folder made now at `name` with `rights` (whatever the umask; 0: as
    // the umask gives); not open when the name was taken or the folder could
    // not be made.
    SharedFolder makeFolder(const QString& name, mode_t rights = 0) const;
    // A folder made now under a name no entry has: `prefix` and six more
    // characters.
    SharedFolder makeUniqueFolder(const QString& prefix, mode_t rights) const;
    // Adds the `rights` it lacks to this folder when it belongs to this
    // user; another user's folder keeps its own.
    bool addRightsIfOwn(mode_t rights) const;

    // A file made now for writing aside, at `name`, opened for writing:
    // never one that was there (a name left there, even a link, is taken
    // away first, never written through). -1 when it cannot be made.
    int makeTemporary(const QString& name, mode_t rights = 0666) const;
    // The regular file at `name`, made when missing, opened for writing from
    // its start; -1 when a link or anything but such a file stands there.
    int openForWriting(const QString& name, mode_t rights = 0666) const;
    // Renames `from` to `to` in this folder, replacing a file at `to`.
    bool rename(const QString& from, const QString& to) const;
    // A file put at `name` whole: made now under a name of its own beside
    // it, written by `write` and renamed over whatever stands at `name` (a
    // file, a link, a pipe: replaced, never written through nor waited on).
    // `*made` is its status, by which it is found again.
    PutOutcome putFile(const QString& name, const std::function<bool(QIODevice&)>& write,
                       struct stat* made = nullptr, mode_t rights = 0666) const;
    // Removes the file at `name` when it is still the one `st` describes
    // (one this run put there); another's in its place is left.
    bool removeFileIfSame(const QString& name, const struct stat& st) const;
    // Removes the file, link or other non-folder at `name` (a link itself,
    // never what it leads to). True when nothing stands there any more.
    bool removeFile(const QString& name) const;
    // Removes what stands at `name`: a folder with everything in it, walked
    // descriptor by descriptor; a link (never entered) or a file by itself.
    // A folder on another file system (something mounted there) is left, and
    // so is what lies deeper than kRemovalDepth folders or in a folder of
    // more than kRemovalWidth entries: named once to a FoldersLeft that
    // lives. True when nothing stands there any more.
    bool removeTree(const QString& name) const;
    // Removes everything in this folder, as removeTree does, but `keep`.
    bool empty(const QString& keep = QString()) const;
    // Removes the folder `name` when it is empty and still the folder `st`
    // describes (the one the caller opened and emptied).
    bool removeEmptyFolder(const QString& name, const struct stat& st) const;

    // The regular file at `name`, opened through this folder for reading
    // (`access` O_RDONLY) or for appending (O_WRONLY | O_APPEND): never
    // through a link, never waiting on a pipe or a device, and for writing
    // never a file linked elsewhere too. -1 otherwise; `*found` then says
    // what stands there (File: a file this user may not open so).
    int openFile(const QString& name, int access, EntryKind* found = nullptr) const;
    // The first `most` bytes of the regular file at `name` (all of it when
    // shorter), opened as openFile opens it; nothing when there is no such
    // file to read (`*found` says what stands there).
    std::optional<QByteArray> readFile(const QString& name, qint64 most, EntryKind* found = nullptr) const;

private:
    SharedFolder(int fd, QString path) : fd_(fd), path_(std::move(path)) {}
    int fd_ = -1;
    QString path_;
};

// A folder of one run's own inside a folder others may write (the temporary
// folder, a copy's own folder): made now under a name no entry had, for this
// user alone, and removed with everything in it, descriptor by descriptor,
// when it goes.
class RunFolder {
public:
    RunFolder(const QString& parent, const QString& prefix);
    ~RunFolder();
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;
    bool isValid() const { return made_.isOpen(); }
    QString path() const { return made_.path(); }
    // The folder as made, held since.
    const SharedFolder& folder() const { return made_; }

private:
    SharedFolder parent_;
    SharedFolder made_;
};

// Removes the file at `path` (or a link in its place, never what it leads
// to) through a descriptor of its folder; a folder there is left. True when
// nothing stands there any more.
bool RemoveFileAt(const QString& path);
// What stands at `path`, seen without following it.
EntryKind KindAt(const QString& path);
// The regular file at `path` opened into `file` for reading through a
// descriptor of its folder, as openFile opens it: the folder is reached as
// the path names it (a link on the way is the user's choice), the file
// itself never through a link, never waiting on a pipe or a device. False
// otherwise; `*found` then says what stands there.
bool OpenForReadingAt(const QString& path, QFile& file, EntryKind* found = nullptr);

// How far a removal walks: the folders it holds open at once, one per level
// down, and the entries it reads from one folder. What lies beyond is left.
inline constexpr int kRemovalDepth = 64;
inline constexpr int kRemovalWidth = 10000;

// While one lives (a start), the folders that removals left because they
// lie deeper or wider than a removal walks are gathered, each once, so that
// the user is told of them once.
class FoldersLeft {
public:
    FoldersLeft();
    ~FoldersLeft();
    FoldersLeft(const FoldersLeft&) = delete;
    FoldersLeft& operator=(const FoldersLeft&) = delete;
    // The folders left since the last call, none of them taken before.
    QStringList take();

private:
    friend class SharedFolder;
    static void note(const QString& folder);
    FoldersLeft* outer_;
    QStringList found_;
    QStringList taken_;
};
// What the user is told of such folders.
QString FoldersLeftText(const QStringList& folders);

// What the user is told when a link or anything else stands where the
// program expects a file or folder of its own (`path`): nothing was done to
// it, nor to what it leads to. The phrase alone, for a longer message.
QString NotOwnEntryText(const QString& path);
QString NotOwnEntryPhrase(const QString& path);

// Gives a file this call has just made (its descriptor) the rights and group
// of the file it replaces, `like` (and, for root, its owner), so that a file
// shared by several users stays theirs. False when the group could not be
// kept and the others in it could write the file before.
bool TakeRightsOf(int madeNow, const struct stat& like);

// Taking the lock of a lock file (openLockFile), for this open file:
// shared or alone, without waiting; false when another holds it the other
// way. Its holder is named in the system's list of locks.
enum class LockWay { Shared, Alone };
bool TakeLock(int lockFile, LockWay way);
// A mark of a lock file, its byte `byte`, held for reading by this open
// file until let go of or closed: any number of holders, seen by a test
// that takes nothing (MarkHeld).
bool HoldMark(int lockFile, off_t byte);
void LetGoOfMark(int lockFile, off_t byte);
// Whether another open file holds the mark.
bool MarkHeld(int lockFile, off_t byte);
// A mark that names its holder: byte `byte` held for reading by this
// process (a lock of the process, so that the system says whose it is).
// Every descriptor of the file this process closes lets go of it: the
// process keeps one descriptor of the file for as long as it holds it.
bool HoldNamingMark(int lockFile, off_t byte);
void LetGoOfNamingMark(int lockFile, off_t byte);
// The process of this computer that holds the naming mark, 0 when none
// does (or it runs on another computer).
pid_t NamingMarkHolder(int lockFile, off_t byte);

// Whether two status records describe the same file.
bool SameFile(const struct stat& a, const struct stat& b);

}  // namespace os
