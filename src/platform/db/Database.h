#pragma once
#include "DbError.h"
#include "TableDef.h"
#include "platform/os/WaitBehind.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

class Database;
class Table;

// One connection's wait for a file another connection holds, as SQLite's
// busy handler calls it: tried again every millisecond for the usual wait;
// for as long as `why` finds something that ends by itself (another copy's
// commit under way, another copy's check holding the declaration:
// Database::WhatHoldsUp), waited on with a word (os::WaitBehind, told once
// the wait has lasted a moment, within a longer usual wait too) until its
// user gives up; anything else is refused as busy after the usual wait.
class BusyWait {
public:
    using Why = std::function<std::optional<os::Awaited>()>;
    // How many commits the files waited for have had (their sum): one that
    // moves tells that what held them was a commit, now ended.
    using Commits = std::function<quint64()>;
    BusyWait();
    ~BusyWait();
    BusyWait(const BusyWait&) = delete;
    BusyWait& operator=(const BusyWait&) = delete;
    // SQLite's answer to its count'th call: 1 to try again, 0 to give up.
    int Step(int count, int usualMs, const Why& why, const Commits& commits);
    // Given up by its user once told: the words for the busy error, once.
    QString TakeGivenUp() { return std::exchange(givenUp_, QString()); }

private:
    std::chrono::steady_clock::time_point since_, lastAsked_;
    quint64 commits_ = 0;
    bool triedOnceMore_ = false;
    std::unique_ptr<os::WaitBehind> waiting_;
    QString givenUp_;
};

// The same wait for a connection of one's own on a table file of a folder
// (the start's look at each table, the backup's and the restore's holds):
// `usualMs`, then with a word. Lives as long as the connection is used.
class OwnConnectionWait {
public:
    OwnConnectionWait(sqlite3* connection, const QString& folder, const QString& path, int usualMs);
    OwnConnectionWait(const OwnConnectionWait&) = delete;
    OwnConnectionWait& operator=(const OwnConnectionWait&) = delete;

private:
    static int onBusy(void* self, int count);
    sqlite3* connection_;
    QString folder_, path_;
    int usualMs_;
    BusyWait wait_;
};

// One SQLite connection that attaches the table files of a folder as they are
// used, at most ten at a time.
class Connection {
public:
    struct Attached {
        QString schema;     // "t3"
        QString table;      // the table's name inside its file
        QString path;
        quint64 inode = 0;  // the file attached; a replaced file is attached anew
    };
    // mainFile: the connection's own main database (empty: in memory).
    explicit Connection(Database& owner, const QString& mainFile = QString());
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    const Attached& attach(const QString& fileName);
    void detach(const QString& path);
    sqlite3_stmt* prepare(const QString& sql);   // cached; reset before reuse
    // A statement of one holder alone, whose bindings nobody else changes
    // between its steps; finalized by releaseOwn, or with all the others
    // (the epoch changes then, and it must not be released any more).
    sqlite3_stmt* prepareOwn(const QString& sql);
    void releaseOwn(sqlite3_stmt* statement);
    void exec(const QString& sql);
    void finalizeStatements();
    // Changes whenever the statements prepared so far are finalized, so that
    // a holder of one knows when to prepare it again.
    quint64 statementEpoch() const { return statementEpoch_; }
    sqlite3* handle() const { return conn_; }
    [[noreturn]] void fail(int rc, const QString& context) const;
    // Whether this connection's open transaction writes the file of that path.
    bool writes(const QString& path) const;
    // The paths of the files its open transaction writes.
    QStringList writtenFiles() const;
    // Reads the files of those paths in one read transaction, until
    // EndHeldRead: none of them can change meanwhile (see Database::HoldRead).
    void BeginHeldRead(const QStringList& paths);
    void EndHeldRead();
    bool inTransaction = false;
    quint64 transactionNumber = 0;  // counts the transactions begun
    bool snapshot = false;   // a reader inside a read snapshot
    bool heldRead = false;   // inside BeginHeldRead
    int assigned = 0;        // files given to this reader

private:
    static int onBusy(void* connection, int count);
    // What ends by itself that the connection waits for (Database::WhatHoldsUp).
    std::optional<os::Awaited> whyWaiting() const;
    void makeRoom();
    BusyWait busy_;
    // The words of a wait its user gave up, for the busy error.
    mutable QString givenUp_;
    Database& owner_;
    sqlite3* conn_ = nullptr;
    QHash<QString, Attached> attached_;      // by path
    // The file whose ATTACH is under way: SQLite reads its schema then, and
    // a wait for it is a wait for that file.
    QString attaching_;
    QHash<QString, quint64> lastUse_;
    QHash<QString, sqlite3_stmt*> statements_;
    QSet<sqlite3_stmt*> own_;
    quint64 useClock_ = 0;
    quint64 statementEpoch_ = 0;
    int nextSchema_ = 0;
};

// A folder of table files, one SQLite file per table, reached through one
// connection that attaches the files as they are used (and a second one for
// the read-only lookup tables, so that a long transaction never runs out of
// attachments). There is one Database
// per folder in the process, so every table and query of a folder sees the
// same transaction.
class Database {
public:
    static std::shared_ptr<Database> forFolder(const QString& folder);
    // Lets go of the pages every connection of every open folder keeps cached
    // and no statement holds (a few megabytes per table file read a lot);
    // they are read again from the file when needed.
    static void ReleaseCachedPages();
    explicit Database(const QString& folder);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const QString& folder() const { return folder_; }

    // The writing connection's own main database in the folder: SQLite keeps
    // the super-journal of a transaction over several table files beside it,
    // which makes their commit atomic. It is no table of the program.
    static QString MainFileName() { return QStringLiteral(".lobrix-main"); }
    // The main file's path when it could not be opened in a folder that
    // takes files (a folder or another user's file in its place): each table
    // file then commits on its own. Empty when all is well, or when the folder
    // is read-only and nothing can be written anyway.
    const QString& MainFileProblem() const { return mainFileProblem_; }
    // Rolls back what a crash left in the journal of every table file of the
    // folder, then removes the super-journals that no journal needs any more.
    static void RecoverAfterCrash(const QString& folder);

    // The path of a table file in the folder, matched without regard to
    // letter case; a name without extension gets ".db".
    QString resolve(const QString& fileName) const;
    bool tableExists(const QString& fileName) const;
    // Drops the names resolved to this path (the file went away).
    void forgetResolved(const QString& path) const;

    void createTable(const TableDef& def);   // replaces a table of that name
    void dropTable(const QString& fileName);
    void emptyTable(const QString& fileName);
    TableDef tableDef(const QString& fileName);  // as stored in the file

    void addIndex(const QString& fileName, const IndexDef& index);
    void dropIndex(const QString& fileName, const QString& indexName);
    bool indexExists(const QString& fileName, const QString& indexName);
    QList<IndexDef> indexes(const QString& fileName);

    void startTransaction();
    void commit();
    void rollback();
    bool inTransaction() const { return main_.inTransaction; }
    // The number the transaction now open (or the one last begun) has.
    quint64 transactionNumber() const { return main_.transactionNumber; }
    // True when the transaction of that number was rolled back: what a
    // dataset wrote in it is not stored.
    bool RolledBack(quint64 transaction) const { return rolledBack_.contains(transaction); }

    // For the datasets of this layer.
    using Attached = Connection::Attached;
    // The read-only tables are spread over reader connections of at most
    // ten files each, so that none of them ever has to detach a file.
    Connection& connection(bool readOnly = false, const QString& fileName = QString()) {
        return readOnly ? readerFor(fileName) : main_;
    }

    // While a read snapshot is held the read-only tables are read inside one
    // transaction per reader: no file locking or file checks per read. Nothing
    // may write those tables meanwhile (the program never does).
    void beginReadSnapshot();
    void endReadSnapshot();
    bool inReadSnapshot() const { return snapshot_; }
    quint64 snapshotNumber() const { return snapshotNumber_; }
    // A table that keeps the rows it found by key during the snapshot lets go
    // of them when the snapshot ends: no later snapshot could use them, and
    // a check would otherwise leave megabytes of them for the rest of the run.
    void noteSnapshotRowsKept(Table* table) { snapshotRowsKept_.insert(table); }
    // How long a connection of the folder waits for a file that another
    // connection holds before it gives up with a busy error: 250 ms, the wait
    // after which a user's save is told that the table is in use. A reader
    // that lets go of its reads whenever another copy waits to commit waits
    // for those commits longer: a commit under way always ends, later on a
    // busy disk. The file is tried again every millisecond of the wait, so
    // that the moments between another copy's commits are not missed.
    void SetBusyWait(int ms) { busyWait_ = ms; }
    int BusyWait() const { return busyWait_; }
    // Past that wait, a connection of the folder waits on for what ends by
    // itself, told with a word (platform/os/WaitBehind) and until its user
    // gives up: another copy's commit under way on a file it uses, or
    // another copy's check that holds the declaration (ReadHoldMark). A
    // copy that holds files itself while it takes more turns this off, so
    // that it never waits on a copy that waits for it.
    void SetWaitsWithAWord(bool on) { waitsWithAWord_ = on; }
    bool WaitsWithAWord() const { return waitsWithAWord_; }
    // Why a connection that wants those files (paths as resolved) would wait
    // for them now, in the program's words, when it is something that ends
    // by itself: another copy's check holding the declaration, or another
    // copy's commit under way on one of them; none otherwise. `writing`:
    // the waiting one has something to write.
    std::optional<os::Awaited> WhatHoldsUp(const QStringList& paths, bool writing) const {
        return WhatHoldsUp(folder_, paths, writing);
    }
    static std::optional<os::Awaited> WhatHoldsUp(const QString& folder, const QStringList& paths, bool writing);

    // Before a write to those table files (paths as resolved) commits: while
    // another copy holds the declaration (its check's held pass, its writing
    // of the declaration file) and reads one of them, waits until it lets
    // go, told why (os::WaitFor). A commit that waited for it in SQLite's
    // own wait would keep every new reader of the file out meanwhile; this
    // wait keeps nobody out. Busy, in the words of a wait given up, when its
    // user gives it up. The folder's writes call it before each commit and
    // each write outside a transaction.
    void WaitForHoldsBeforeWriting(const QStringList& paths);
    // The files the folder's connection has written in its open transaction.
    QStringList WrittenInTransaction() const { return main_.writtenFiles(); }

    // Holds the table files named for reading on the folder's connection,
    // in one read transaction, until LetGoOfHeldRead: while held, no other
    // copy can commit to them, and every read of them here sees one state
    // (with the tables' own held reads, Table::HoldRead). Busy when one of
    // them cannot be had now (another copy's commit under way): nothing is
    // held then. Nothing may be written through the folder's connection
    // meanwhile.
    void HoldRead(const QStringList& fileNames);
    void LetGoOfHeldRead();
    bool HoldsRead() const { return main_.heldRead; }
    // The count of commits an SQLite table file's header holds now, read
    // past every connection's cache (a read transaction keeps its own view):
    // equal counts, no copy committed to the file between, with or without
    // the locks that should have kept it out (a network folder's may not
    // reach another computer). 0 when it cannot be read.
    static quint32 CommitCountOf(const QString& path);
    // Tables that read a file of the folder through a connection of their
    // own: a read they leave open keeps the folder's connection from writing
    // that file, so it is let go of when the folder's connection must wait
    // to write it.
    void noteOwnStream(Table* table) { ownStreams_.insert(table); }
    void forgetOwnStream(Table* table) { ownStreams_.remove(table); }
    void forgetSnapshotRowsKept(Table* table) { snapshotRowsKept_.remove(table); }
    const Attached& attach(const QString& fileName) { return main_.attach(fileName); }
    // Attaches the table files the text names; their paths.
    QStringList attachAllNamedIn(const QString& sql);
    sqlite3_stmt* prepare(const QString& sql) { return main_.prepare(sql); }
    void exec(const QString& sql) { main_.exec(sql); }
    sqlite3* handle() const { return main_.handle(); }
    quint64 changeCount() const { return changes_; }
    // A change to the table file of that name (empty: to any of them).
    void noteChange(const QString& fileName = QString()) { noteChange(fileName, nullptr); }
    // A dataset's change to its own file, counted for that file alone (see
    // changesOf); a change not counted so is one to every file.
    void noteChange(const QString& fileName, quint64* fileChanges);
    // Whether the open transaction wrote the file: only this connection sees
    // what it wrote there.
    bool writtenInTransaction(const QString& fileName) const;
    // The changes made to one table file by its datasets: a reader of another
    // file keeps the rows it read across them, as a writer that stores a row
    // per row it reads elsewhere would otherwise have it read them again and
    // again. By path as resolved; the count lives as long as the database.
    quint64* changesOf(const QString& path) {
        std::unique_ptr<quint64>& n = fileChanges_[path.toLower()];
        if (!n) n = std::make_unique<quint64>(0);
        return n.get();
    }
    // Stands for the state of a table file as far as this process changed
    // it: equal stamps, no change between them.
    quint64 changeStamp(const quint64* fileChanges) const { return sharedChanges_ + *fileChanges; }
    [[noreturn]] void fail(int rc, const QString& context) const { main_.fail(rc, context); }
    // The same for a table file, named as the error boxes name it.
    [[noreturn]] void failOn(int rc, const QString& path) const;

private:
    friend class Connection;
    void detachEverywhere(const QString& path);
    QString stemOf(const QString& fileName) const;

    QString folder_;
    mutable QHash<QString, QString> resolved_;   // name as asked -> path found
    mutable QHash<QString, QString> caseNames_;  // lower-case file name -> name on disk
    // The folder's table files by lower-case stem, as last listed, and the
    // folder's change time then; the words of each query text.
    const QHash<QString, QString>& tableFilesByStem();
    QHash<QString, QString> stems_;
    qint64 stemsFolderTime_ = -1, stemsListedAt_ = -1;
    QHash<QString, QStringList> wordsOf_;
    QString mainFileProblem_;  // set while main_ is made
    Connection main_{*this, folder_ + QLatin1Char('/') + MainFileName()};
    Connection& readerFor(const QString& fileName);
    std::vector<std::unique_ptr<Connection>> readers_;
    QHash<QString, Connection*> readerOf_;  // by path
    bool snapshot_ = false;
    quint64 snapshotNumber_ = 0;
    QSet<Table*> snapshotRowsKept_;
    QSet<Table*> ownStreams_;
    int busyWait_ = 250;
    bool waitsWithAWord_ = true;
    int heldReads_ = 0;  // connections of the folder inside a held read (Connection::BeginHeldRead)
    QSet<QString> written_;      // the files the open transaction wrote, by path
    QString lastWrittenName_;    // as last noted, already in written_
    bool allWritten_ = false;    // a change to files not named
    // The reads of this process's tables that a connection about to wait
    // lets go of first.
    void releaseOwnStreamsFor(const Connection& waiting);
    quint64 changes_ = 0;
    quint64 sharedChanges_ = 0;
    std::unordered_map<QString, std::unique_ptr<quint64>> fileChanges_;
    QSet<quint64> rolledBack_;  // few: a rollback is a failure
};

// Starts a transaction and rolls it back unless committed.
class Transaction {
public:
    explicit Transaction(Database& db) : db_(db) { db_.startTransaction(); }
    ~Transaction() {
        if (!done_) {
            try { db_.rollback(); } catch (...) {}
        }
    }
    void commit() { db_.commit(); done_ = true; }

private:
    Database& db_;
    bool done_ = false;
};

// Holds a read snapshot of the read-only tables while it lives.
class ReadSnapshot {
public:
    explicit ReadSnapshot(std::shared_ptr<Database> db) : db_(std::move(db)) {
        if (db_) db_->beginReadSnapshot();
    }
    ~ReadSnapshot() {
        if (db_) {
            try { db_->endReadSnapshot(); } catch (...) {}
        }
    }
    ReadSnapshot(const ReadSnapshot&) = delete;
    ReadSnapshot& operator=(const ReadSnapshot&) = delete;

private:
    std::shared_ptr<Database> db_;
};

// Holds a table file for shared or exclusive use, across datasets and
// processes; a conflicting hold fails with a busy-table error.
class TableLock {
public:
    TableLock(const QString& tablePath, bool exclusive);
    ~TableLock();
    // True while this process holds the table in either way.
    static bool HeldHere(const QString& tablePath);
    // A check of the program's own, run once a table file is held and before
    // it is used: it throws a DbError to refuse the table. One per process.
    static void SetUseCheck(std::function<void(const QString& tablePath)> check);
    TableLock(const TableLock&) = delete;
    TableLock& operator=(const TableLock&) = delete;

private:
    int fd_ = -1;
    QString lockPath_;
};

// Marks a folder as used by a running copy of the program, across processes
// and users: each copy holds it shared while it runs. A copy that finds
// itself alone may mend what an earlier run left in the folder.
class FolderUse {
public:
    explicit FolderUse(const QString& folder);
    ~FolderUse();
    FolderUse(const FolderUse&) = delete;
    FolderUse& operator=(const FolderUse&) = delete;
    // Takes the folder for this copy alone, without waiting; false when
    // another copy uses it (or its mark cannot be opened).
    bool TakeAlone();
    // Shares the folder with the other copies, waiting for one that has it
    // alone for the moment, with a word (os::WaitFor); false when the wait
    // was given up.
    bool Share();
    // The mark's path when a link or anything but a file stands in its
    // place (nothing is done to it): to be named to the user. Empty otherwise.
    const QString& NotOwnMark() const { return notOwn_; }

private:
    QString path_;
    QString notOwn_;
    int fd_ = -1;
};

// Marks, across copies and users, that a copy holds the declaration's
// tables for reading in one transaction (a check that vouches for one state
// of the declaration): another copy's commit to them waits until it ends,
// and is told why, instead of being refused after its usual wait. The mark
// is a lock file in the folder whose first byte each holding copy keeps
// locked for reading while it holds (a lock of its open file), naming the
// computer and user of the last that took it (and, on this computer, named
// by the system's list of locks when the file names nobody); a copy asks by
// testing the lock, which takes nothing.
// Its second byte, `Reads`, marks a copy that reads the declaration at
// length without holding it (a check's pass, the writing of the declaration
// file): a commit that waits past its usual wait for such a read waits on,
// told why, until the read lets go of the file, instead of being refused.
// Its third, `Writes`, marks the declaration held past a check for the
// writing of the declaration file: the waits behind it say so. Its fourth,
// `WritesFile`, held beside `Reads`, says that those reads write the
// declaration file: the waits behind them say so too.
class ReadHoldMark {
public:
    enum class Mark { Holds = 0, Reads = 1, Writes = 2, WritesFile = 3 };  // the byte each locks
    explicit ReadHoldMark(const QString& folder, Mark mark = Mark::Holds);
    ~ReadHoldMark();
    ReadHoldMark(const ReadHoldMark&) = delete;
    ReadHoldMark& operator=(const ReadHoldMark&) = delete;
    // Whether a copy holds that mark of that folder now, and who as it named
    // itself ("computador X, usuário Y"; empty when it could not say). A
    // copy's own reads are not asked about: what it waits for is never its
    // own read.
    static std::optional<QString> HeldBy(const QString& folder, Mark mark = Mark::Holds);
    // Whether this copy may take the marks of that folder (only a user who
    // may write it does): a copy that may not never holds the declaration,
    // which would keep the others' saves out untold.
    static bool MayBeTaken(const QString& folder);
    static QString FileName() { return QStringLiteral(".lobrix-verificacao.lock"); }

private:
    QString folder_;
    int fd_ = -1;
    Mark mark_;
};

QString quoted(const QString& identifier);

// Lets SQLite play back a hot journal beside an SQLite file (a file without
// SQLite's mark is never touched); false when the file could not be read,
// or when the file or its journal is anything but a regular file.
bool RecoverHotJournal(const QString& path);

// The first of a table file and its journal (and the files SQLite keeps
// beside a table it writes ahead) at which a link (a hard link too), a pipe,
// a socket or a device stands: SQLite opens both by name, and
// would write through the link or wait on the pipe, so neither is handed to
// it then. Empty when
// each is a file, a folder (which SQLite fails to open at once) or missing.
QString NotOwnTableEntry(const QString& path);

}  // namespace db
