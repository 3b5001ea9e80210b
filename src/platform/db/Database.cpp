#include "Database.h"
#include "OwnTables.h"
#include "Open.h"
#include "Table.h"
#include "platform/os/SharedFolder.h"

#include "platform/os/WaitBehind.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <ctime>
#include <map>
#include <utility>
#include <vector>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

namespace db {

namespace {

quint64 inodeOf(const QString& path) {
    struct stat st {};
    if (::stat(path.toUtf8().constData(), &st) != 0) return 0;
    return quint64(st.st_ino);
}

// SQLite attaches at most this many files to one connection.
constexpr int kMaxAttached = 10;

QString tableNotFoundText(const QString& path) {
    return QStringLiteral("Table does not exist.\nTable: %1").arg(QDir::toNativeSeparators(path));
}

ErrorKind kindOf(int rc) {
    switch (rc & 0xff) {
    case SQLITE_CONSTRAINT: return ErrorKind::KeyViolation;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return ErrorKind::Busy;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT: return ErrorKind::Corrupt;
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_PERM: return ErrorKind::Io;
    default: return ErrorKind::Sql;
    }
}

}  // namespace

QString quoted(const QString& identifier) {
    QString s = identifier;
    s.replace('"', QStringLiteral("\"\""));
    return '"' + s + '"';
}

int TableDef::fieldIndex(const QString& name) const {
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

const IndexDef* TableDef::primaryIndex() const {
    for (const auto& ix : indexes)
        if (ix.primary) return &ix;
    return nullptr;
}

const IndexDef* TableDef::index(const QString& name) const {
    for (const auto& ix : indexes)
        if (ix.name.compare(name, Qt::CaseInsensitive) == 0) return &ix;
    return nullptr;
}

namespace {
struct OpenFolders {
    QMutex mutex;
    std::map<QString, std::weak_ptr<Database>> open;
};
OpenFolders& openFolders() {
    static OpenFolders folders;
    return folders;
}
}  // namespace

std::shared_ptr<Database> Database::forFolder(const QString& folder) {
    OpenFolders& folders = openFolders();
    QMutexLocker lock(&folders.mutex);
    const QString key = QDir(folder).absolutePath();
    auto& slot = folders.open[key];
    if (auto existing = slot.lock()) return existing;
    auto made = std::make_shared<Database>(key);
    slot = made;
    return made;
}

void Database::ReleaseCachedPages() {
    std::vector<std::shared_ptr<Database>> live;
    {
        OpenFolders& folders = openFolders();
        QMutexLocker lock(&folders.mutex);
        for (const auto& [folder, held] : folders.open)
            if (auto database = held.lock()) live.push_back(std::move(database));
    }
    for (const auto& database : live) {
        sqlite3_db_release_memory(database->main_.handle());
        for (const auto& reader : database->readers_) sqlite3_db_release_memory(reader->handle());
    }
}

QString NotOwnTableEntry(const QString& path) {
    const QFileInfo file(path);
    const os::SharedFolder folder = os::SharedFolder::Open(file.absolutePath());
    for (const QString& name : {file.fileName(), file.fileName() + QStringLiteral("-journal"),
                                file.fileName() + QStringLiteral("-wal"), file.fileName() + QStringLiteral("-shm")}) {
        const os::EntryKind there = folder.kind(name);
        if (there == os::EntryKind::Link || there == os::EntryKind::Other) return folder.filePath(name);
        // A hard link: what SQLite wrote there would land in the file it
        // shares with another name too.
        struct stat st {};
        if (there == os::EntryKind::File && folder.status(name, &st) && st.st_nlink > 1) return folder.filePath(name);
    }
    return QString();
}

bool RecoverHotJournal(const QString& path) {
    const QFileInfo file(path);
    const os::SharedFolder folder = os::SharedFolder::Open(file.absolutePath());
    if (folder.kind(file.fileName() + QStringLiteral("-journal")) == os::EntryKind::Missing) return true;
    if (!NotOwnTableEntry(path).isEmpty()) return false;
    if (folder.readFile(file.fileName(), 16) != QByteArrayLiteral("SQLite format 3\0")) return true;
    sqlite3* c = nullptr;
    bool ok = OpenConnection(path, &c, SQLITE_OPEN_READWRITE) == SQLITE_OK;
    if (ok) {
        sqlite3_busy_timeout(c, 2000);
        ok = sqlite3_exec(c, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    sqlite3_close_v2(c);
    return ok;
}

void Database::RecoverAfterCrash(const QString& folder) {
    const QDir dir(folder);
    bool recovered = true;
    const QString suffix = QStringLiteral("-journal");
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden))
        if (name.endsWith(suffix)) recovered = RecoverHotJournal(dir.filePath(name.chopped(suffix.size()))) && recovered;
    // A super-journal that a crash left before any table's journal named it,
    // or after every table was played back: nothing refers to it any more.
    if (!recovered) return;
    const os::SharedFolder shared = os::SharedFolder::Open(folder);
    for (const QString& name : shared.names())
        if (name.startsWith(MainFileName() + QStringLiteral("-mj"))) shared.removeFile(name);
}

Database::Database(const QString& folder) : folder_(QDir(folder).absolutePath()) {}

Database::~Database() = default;

namespace {

// A main database file that SQLite can read; an unreadable one (not ours any
// more) is made anew, and a folder that takes no file gives none. Anything
// but a file in its place (a link, a folder) is left as it is: it is named.
sqlite3* openMainFile(const QString& path) {
    const os::SharedFolder folder = os::SharedFolder::Open(QFileInfo(path).absolutePath());
    const QString name = QFileInfo(path).fileName();
    for (int attempt = 0; attempt < 2; ++attempt) {
        sqlite3* c = nullptr;
        const int rc = OpenConnection(path, &c);
        if (rc == SQLITE_OK &&
            sqlite3_exec(c, "SELECT count(*) FROM main.sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK)
            return c;
        sqlite3_close_v2(c);
        if (folder.kind(name) != os::EntryKind::File || !folder.removeFile(name)) break;
    }
    return nullptr;
}

}  // namespace

Connection::Connection(Database& owner, const QString& mainFile) : owner_(owner) {
    if (!mainFile.isEmpty()) {
        conn_ = openMainFile(mainFile);
        if (!conn_ && ::access(QFile::encodeName(owner.folder()).constData(), W_OK) == 0)
            owner.mainFileProblem_ = mainFile;
    }
    if (!conn_) {
        // Without a main file (a read-only folder) each table file commits on its own.
        const int rc = OpenConnection(QStringLiteral(":memory:"), &conn_,
                                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI);
        if (rc != SQLITE_OK) fail(rc, QStringLiteral(":memory:"));
    }
    sqlite3_busy_handler(conn_, &Connection::onBusy, this);
    RegisterCopyFunction(conn_);
}

// Waits for a file another connection holds (Database::BusyWait), in
// SQLite's own steps. The folder's connection first lets go of the reads
// this process's tables keep open through connections of their own on a
// file it writes, which it could otherwise never commit. Any connection
// first lets go of the reads of the tables whose readers read on across
// another copy's commit (SetReadLetGoWhenWaiting): that copy may hold the
// file waited for while it waits to commit to theirs. Any other read stays:
// let go of, it would read the rest of its rows in the state another copy's
// commit, which waited for it, leaves (that copy gives up after its own
// wait instead). Past that wait, what ends by itself is waited for with a
// word (BusyWait); anything else is refused as busy.
int Connection::onBusy(void* connection, int count) {
    auto* self = static_cast<Connection*>(connection);
    if (count == 0) {
        self->owner_.releaseOwnStreamsFor(*self);
        self->givenUp_.clear();
    }
    const int again = self->busy_.Step(
        count, self->owner_.busyWait_,
        [self]() -> std::optional<os::Awaited> {
            if (!self->owner_.waitsWithAWord_) return std::nullopt;
            return self->whyWaiting();
        },
        [self]() -> quint64 {
            // A wait that is to be refused plainly (its user waits on its own) is never drawn out.
            if (!self->owner_.waitsWithAWord_) return 0;
            quint64 commits = 0;
            for (const Attached& file : std::as_const(self->attached_)) commits += Database::CommitCountOf(file.path);
            if (!self->attaching_.isEmpty()) commits += Database::CommitCountOf(self->attaching_);
            return commits;
        });
    if (!again) self->givenUp_ = self->busy_.TakeGivenUp();
    return again;
}

namespace {
// How often a wait told asks again whether what it waits for still holds.
constexpr auto kAskAgainEvery = std::chrono::milliseconds(100);
}  // namespace

BusyWait::BusyWait() = default;

BusyWait::~BusyWait() = default;

int BusyWait::Step(int count, int usualMs, const Why& why, const Commits& commits) {
    const auto now = std::chrono::steady_clock::now();
    if (count == 0) {
        since_ = lastAsked_ = now;
        waiting_.reset();
        givenUp_.clear();
        commits_ = commits();
        triedOnceMore_ = false;
    }
    if (!waiting_) {
        // Tried again every millisecond rather than in growing steps: a copy
        // saving one row after another leaves its files free only for
        // moments between its commits, which longer steps would miss for the
        // whole wait. A usual wait longer than a wait goes untold is told
        // as soon as what it waits for is found to end by itself.
        const bool usual = now - since_ < std::chrono::milliseconds(usualMs);
        const bool ask = !usual || (now - since_ >= os::kTellAfter && now - lastAsked_ >= kAskAgainEvery);
        const std::optional<os::Awaited> awaited = ask ? why() : std::nullopt;
        if (ask) lastAsked_ = now;
        if (!awaited && !usual) {
            // Nothing holds the files now: what held them may have ended
            // between the last try and this look (on a busy machine that
            // moment can be long), so they are tried once more. When they had
            // a commit meanwhile, what held them was another copy saving,
            // which ends by itself: the usual wait goes on from now. Anything
            // else, found again, holds them in a way that does not end by
            // itself, and is busy.
            const quint64 committed = commits();
            if (committed != commits_) {
                commits_ = committed;
                since_ = now;
                triedOnceMore_ = false;
            } else if (triedOnceMore_) {
                return 0;
            } else {
                triedOnceMore_ = true;
                return 1;
            }
        }
        if (!awaited) {
            sqlite3_sleep(1);
            return 1;
        }
        // Asked again while told: nothing found holding the files means what held them has just ended,
        // and the next try has them; what was told stays told meanwhile.
        waiting_ = std::make_unique<os::WaitBehind>(
            [why, found = *awaited]() mutable {
                if (std::optional<os::Awaited> now = why()) found = std::move(*now);
                return found;
            },
            since_);
    } else if (now - lastAsked_ >= kAskAgainEvery) {
        lastAsked_ = now;
        if (!why()) {
            // Let go of (the check ended, the commit is done): what is left
            // of the wait is the usual one, from now.
            waiting_.reset();
            since_ = now;
            sqlite3_sleep(1);
            return 1;
        }
    }
    if (waiting_->Step()) {
        waiting_->EndWhenNoLongerStepped();
        return 1;
    }
    // An untold wait that passed its limit is busy, as before; one its user
    // gave up says so.
    if (!waiting_->TellsOf().what.isEmpty()) givenUp_ = os::GivenUpText(waiting_->TellsOf());
    waiting_.reset();
    return 0;
}

OwnConnectionWait::OwnConnectionWait(sqlite3* connection, const QString& folder, const QString& path, int usualMs)
    : connection_(connection), folder_(folder), path_(path), usualMs_(usualMs) {
    sqlite3_busy_handler(connection_, &OwnConnectionWait::onBusy, this);
}

int OwnConnectionWait::onBusy(void* self, int count) {
    auto* wait = static_cast<OwnConnectionWait*>(self);
    return wait->wait_.Step(
        count, wait->usualMs_,
        [wait] {
            return Database::WhatHoldsUp(wait->folder_, {wait->path_},
                                         sqlite3_txn_state(wait->connection_, nullptr) == SQLITE_TXN_WRITE);
        },
        [wait] { return quint64(Database::CommitCountOf(wait->path_)); });
}

std::optional<os::Awaited> Connection::whyWaiting() const {
    QStringList paths;
    for (const Attached& file : attached_) paths << file.path;
    if (!attaching_.isEmpty()) paths << attaching_;
    // A read inside a transaction of the folder's is part of a save.
    return owner_.WhatHoldsUp(paths, inTransaction || sqlite3_txn_state(conn_, nullptr) == SQLITE_TXN_WRITE);
}

namespace {

// SQLite's lock byte that a connection holds for writing from the moment it
// begins to commit (or to spill a long write into the file) until it is
// done, and that keeps every new reader out meanwhile.
constexpr off_t kPendingByte = 0x40000000;

// A descriptor of an SQLite file of the folder for looking at it past
// SQLite (its locks, its header), kept open for the rest of the run: closing
// any descriptor of a file lets go of every POSIX lock the process holds on
// it, SQLite's own included. -1 when the file cannot be opened.
int probeDescriptor(const QString& path) {
    static QMutex mutex;
    static QHash<QString, int> probes;
    QMutexLocker lock(&mutex);
    const QByteArray name = QFile::encodeName(path);
    struct stat there {};
    if (::stat(name.constData(), &there) != 0) return -1;
    int fd = probes.value(path, -1);
    struct stat held {};
    if (fd < 0 || ::fstat(fd, &held) != 0 || held.st_ino != there.st_ino || held.st_dev != there.st_dev) {
        // A file put in the place of the one probed before: that one's
        // descriptor stays open too (see above).
        // Never waits on a pipe put in a table's place; only a file is looked at.
        fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) return -1;
        if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
            ::close(fd);
            return -1;
        }
        probes.insert(path, fd);
    }
    return fd;
}

// Whether another process holds that byte of an SQLite file: a commit under
// way, which ends by itself.
bool commitUnderWay(const QString& path) {
    const int fd = probeDescriptor(path);
    if (fd < 0) return false;
    struct flock probe {};
    probe.l_type = F_RDLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = kPendingByte;
    probe.l_len = 1;
    return ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
}

// Whether another process reads that SQLite file now: it holds one of the
// bytes SQLite's readers lock for as long as they read.
bool readElsewhere(const QString& path) {
    const int fd = probeDescriptor(path);
    if (fd < 0) return false;
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = kPendingByte + 2;
    probe.l_len = 510;
    return ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
}

// Whether another copy holds the declaration (its check's held pass, or its
// writing of the declaration file) and reads one of those files of the
// folder: a commit to them would wait until it lets go. The files are looked
// at only while the declaration is held (a look keeps a descriptor open).
bool DeclarationHeldElsewhere(const QString& folder, const QStringList& paths) {
    if (!ReadHoldMark::HeldBy(folder) && !ReadHoldMark::HeldBy(folder, ReadHoldMark::Mark::Writes)) return false;
    return std::any_of(paths.begin(), paths.end(), readElsewhere);
}

}  // namespace

void Database::WaitForHoldsBeforeWriting(const QStringList& paths) {
    // A copy that holds the declaration itself commits none of its files:
    // it waits for nobody's hold. Only the folder's own files are ever held
    // by another copy, never a copy's working tables.
    if (!waitsWithAWord_ || heldReads_ > 0) return;
    QStringList written;
    for (const QString& path : paths)
        if (QFileInfo(path).absolutePath() == folder_) written << path;
    const auto heldElsewhere = [&] { return DeclarationHeldElsewhere(folder_, written); };
    if (written.isEmpty() || !heldElsewhere()) return;
    std::optional<os::Awaited> found;
    const auto describe = [&] {
        if (std::optional<os::Awaited> now = WhatHoldsUp(written, true)) found = std::move(now);
        return found.value_or(os::Awaited{QStringLiteral("o fim da verificação da declaração em outra cópia do LOBRIX"),
                                          QString(), QString(),
                                          QStringLiteral("A gravação será feita assim que ela terminar; o que está na "
                                                         "tela continua nela.")});
    };
    if (os::WaitFor([&] { return !heldElsewhere(); }, describe)) return;
    throw DbError(ErrorKind::Busy, kTableBusy,
                  QStringLiteral("Table is busy.\nTable: %1").arg(QDir::toNativeSeparators(written.first())))
        .setToldText(os::GivenUpText(describe()));
}

QStringList Connection::writtenFiles() const {
    QStringList paths;
    for (const Attached& file : std::as_const(attached_))
        if (sqlite3_txn_state(conn_, file.schema.toUtf8().constData()) == SQLITE_TXN_WRITE) paths << file.path;
    return paths;
}

quint32 Database::CommitCountOf(const QString& path) {
    const int fd = probeDescriptor(path);
    unsigned char bytes[4] = {};
    if (fd < 0 || ::pread(fd, bytes, sizeof bytes, 24) != ssize_t(sizeof bytes)) return 0;
    return quint32(bytes[0]) << 24 | quint32(bytes[1]) << 16 | quint32(bytes[2]) << 8 | quint32(bytes[3]);
}

namespace {
// What a table of the folder holds, as its user names it: a wait names what
// the other copy saves, not a file.
QString dataOf(const QString& path) {
    const QString stem = QFileInfo(path).completeBaseName().toLower();
    if (stem == QLatin1String("bd8emp")) return QStringLiteral("dos estabelecimentos");
    if (stem == QLatin1String("bd8vinc")) return QStringLiteral("dos vínculos (empregados/servidores)");
    if (stem == QLatin1String("bd8resp")) return QStringLiteral("dos dados do responsável");
    return QStringLiteral("de dados");
}
}  // namespace

std::optional<os::Awaited> Database::WhatHoldsUp(const QString& folder, const QStringList& paths, bool writing) {
    const QString mark = QDir::toNativeSeparators(QDir(folder).filePath(ReadHoldMark::FileName()));
    if (const std::optional<QString> checker = ReadHoldMark::HeldBy(folder))
        return os::Awaited{
            QStringLiteral("o fim da verificação da declaração em outra cópia do LOBRIX"), *checker, mark,
            writing ? QStringLiteral("A gravação será feita assim que a verificação terminar; o que está na tela "
                                     "continua nela.")
                    : QStringLiteral("O LOBRIX continua assim que a verificação terminar.")};
    if (const std::optional<QString> writer = ReadHoldMark::HeldBy(folder, ReadHoldMark::Mark::Writes))
        return os::Awaited{
            QStringLiteral("o fim da gravação do arquivo da declaração em outra cópia do LOBRIX"), *writer, mark,
            writing ? QStringLiteral("A gravação será feita assim que a outra terminar; o que está na tela continua "
                                     "nela.")
                    : QStringLiteral("O LOBRIX continua assim que a outra gravação terminar.")};
    for (const QString& path : paths) {
        if (!commitUnderWay(path)) continue;
        const QString holder = os::LockHolderOf(path, true);
        // A commit that ended while its holder was looked for holds nothing now.
        if (holder.isEmpty() && !commitUnderWay(path)) continue;
        return os::Awaited{QStringLiteral("o fim da gravação %1 em outra cópia do LOBRIX").arg(dataOf(path)), holder,
                           QDir::toNativeSeparators(path),
                           writing ? QStringLiteral("A gravação será feita assim que a outra terminar; o que "
                                                    "está na tela continua nela.")
                                   : QStringLiteral("O LOBRIX continua assim que a gravação terminar.")};
    }
    // Another copy's long read of the declaration (its check or its writing
    // of the declaration file) keeps the files from a commit until it lets
    // go of them, which it does by itself.
    if (const std::optional<QString> writer = ReadHoldMark::HeldBy(folder, ReadHoldMark::Mark::WritesFile))
        return os::Awaited{
            QStringLiteral("que outra cópia do LOBRIX libere a declaração, cujo arquivo ela está gravando"), *writer,
            mark,
            writing ? QStringLiteral("A gravação será feita assim que ela a liberar; o que está na tela continua nela.")
                    : QStringLiteral("O LOBRIX continua assim que ela a liberar.")};
    if (const std::optional<QString> reader = ReadHoldMark::HeldBy(folder, ReadHoldMark::Mark::Reads))
        return os::Awaited{
            QStringLiteral("que outra cópia do LOBRIX libere a declaração, que ela está lendo"), *reader, mark,
            writing ? QStringLiteral("A gravação será feita assim que ela a liberar; o que está na tela continua nela.")
                    : QStringLiteral("O LOBRIX continua assim que ela a liberar.")};
    return std::nullopt;
}

void Connection::BeginHeldRead(const QStringList& paths) {
    if (heldRead || inTransaction)
        throw DbError(ErrorKind::Usage, kGeneralError, QStringLiteral("A transaction is already active."));
    QStringList schemas;
    for (const QString& path : paths) schemas << attach(path).schema;
    exec(QStringLiteral("BEGIN"));
    heldRead = true;
    ++owner_.heldReads_;
    try {
        // A file is held from its first read in the transaction on.
        for (const QString& schema : schemas) exec(QStringLiteral("SELECT count(*) FROM %1.sqlite_master").arg(schema));
    } catch (...) {
        EndHeldRead();
        throw;
    }
}

void Connection::EndHeldRead() {
    if (!heldRead) return;
    heldRead = false;
    --owner_.heldReads_;
    if (sqlite3_exec(conn_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        sqlite3_exec(conn_, "ROLLBACK", nullptr, nullptr, nullptr);
}

bool Connection::writes(const QString& path) const {
    const auto it = attached_.constFind(path);
    return it != attached_.constEnd() &&
           sqlite3_txn_state(conn_, it->schema.toUtf8().constData()) == SQLITE_TXN_WRITE;
}

void Database::noteChange(const QString& fileName, quint64* fileChanges) {
    ++changes_;
    if (fileChanges) ++*fileChanges;
    else ++sharedChanges_;
    if (!main_.inTransaction || allWritten_) return;
    if (fileName.isEmpty()) {
        allWritten_ = true;
    } else if (fileName != lastWrittenName_) {
        written_.insert(resolve(fileName));
        lastWrittenName_ = fileName;
    }
}

bool Database::writtenInTransaction(const QString& fileName) const {
    return main_.inTransaction && (allWritten_ || written_.contains(resolve(fileName)));
}

void Database::releaseOwnStreamsFor(const Connection& waiting) {
    for (Table* table : std::as_const(ownStreams_)) {
        if (!table->keepsOwnRead() || table->streamConn_.get() == &waiting) continue;
        if (table->letGoWhenWaiting_ || (&waiting == &main_ && main_.writes(resolve(table->TableName()))))
            table->dropStream();
    }
}

Connection::~Connection() {
    finalizeStatements();
    if (inTransaction || snapshot || heldRead) sqlite3_exec(conn_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(conn_);
}

void Connection::fail(int rc, const QString& context) const {
    const ErrorKind kind = kindOf(rc);
    QString detail = conn_ ? QString::fromUtf8(sqlite3_errmsg(conn_)) : QString();
    switch (kind) {
    case ErrorKind::KeyViolation: {
        // Only a duplicate in a unique index is a key violation; the other
        // constraints say what they refused.
        const int extended = conn_ && (sqlite3_extended_errcode(conn_) & 0xff) == SQLITE_CONSTRAINT
                                 ? sqlite3_extended_errcode(conn_)
                                 : rc;
        switch (extended) {
        case SQLITE_CONSTRAINT_NOTNULL:
            throw DbError(ErrorKind::Constraint, kFieldRequired,
                          QStringLiteral("Field value required: %1\n%2").arg(detail, context));
        case SQLITE_CONSTRAINT_CHECK:
            throw DbError(ErrorKind::Constraint, kValidityCheck,
                          QStringLiteral("Validity check failed: %1\n%2").arg(detail, context));
        case SQLITE_CONSTRAINT_FOREIGNKEY:
            throw DbError(ErrorKind::Constraint, kMasterMissing,
                          QStringLiteral("Master record missing: %1\n%2").arg(detail, context));
        case SQLITE_CONSTRAINT_UNIQUE:
        case SQLITE_CONSTRAINT_PRIMARYKEY:
        case SQLITE_CONSTRAINT_ROWID:
            throw DbError(kind, kKeyViolation, QStringLiteral("Key violation.\n%1").arg(context));
        default:
            throw DbError(ErrorKind::Constraint, kValidityCheck,
                          QStringLiteral("Validity check failed: %1\n%2").arg(detail, context));
        }
    }
    case ErrorKind::Busy: {
        DbError e(kind, kTableBusy, QStringLiteral("Table is busy.\n%1").arg(context));
        // Its user gave up a wait told on the screen: said in those words.
        if (!givenUp_.isEmpty()) {
            e.setToldText(std::exchange(givenUp_, QString()));
            throw e;
        }
        // Another program that only reads a table (any user who may read the
        // folder can run one) keeps every commit out for as long as it holds
        // its read: it is named as the system names it, with what to ask.
        QStringList paths;
        for (const Attached& file : std::as_const(attached_)) paths << file.path;
        if (!attaching_.isEmpty()) paths << attaching_;
        for (const QString& path : std::as_const(paths)) {
            const QString other = os::OtherProgramHolding(path);
            if (other.isEmpty()) continue;
            e.setToldText(QStringLiteral("A tabela \"%1\" está em uso pelo programa %2, que não é o LOBRIX e a "
                                         "mantém aberta.\nA operação não foi concluída.\nPeça que esse programa seja "
                                         "fechado e tente novamente.")
                              .arg(QFileInfo(path).fileName(), other));
            break;
        }
        throw e;
    }
    case ErrorKind::Corrupt:
        throw DbError(kind, kTableCorrupt, QStringLiteral("Corrupt table/index header.\n%1").arg(context));
    case ErrorKind::Io: {
        DbError e(kind, kWriteError, QStringLiteral("I/O error: %1\n%2").arg(detail, context));
        if ((rc & 0xff) == SQLITE_FULL) e.setDiskFull();
        if ((rc & 0xff) == SQLITE_READONLY || (rc & 0xff) == SQLITE_PERM) e.setNoWriteAccess();
        throw e;
    }
    default:
        throw DbError(kind, kSqlError, QStringLiteral("%1\n%2").arg(detail, context));
    }
}

QString Database::stemOf(const QString& fileName) const {
    QString name = QFileInfo(fileName).fileName();
    const int dot = name.lastIndexOf('.');
    return dot > 0 ? name.left(dot) : name;
}

QString Database::resolve(const QString& fileName) const {
    // Every read of a table resolves its name: a name found once is kept, as
    // a listing of the folder per read would cost more than the read.
    const auto known = resolved_.constFind(fileName);
    if (known != resolved_.constEnd()) return *known;
    QString name = QFileInfo(fileName).fileName();
    if (!name.contains('.')) name += QStringLiteral(".db");
    const bool own = IsOwnTable(name);
    const QDir dir(own ? OwnFolder(folder_) : folder_);
    QString path;
    if (dir.exists(name)) {
        path = dir.filePath(name);
    } else if (own) {
        // A few files of this copy's runs: listed when asked in another case.
        for (const QString& entry : dir.entryList(QDir::Files))
            if (entry.compare(name, Qt::CaseInsensitive) == 0) path = dir.filePath(entry);
    } else {
        // Names in another letter case: remembered, since listing the folder on
        // every access would cost more than the access itself.
        const QString lower = name.toLower();
        auto cached = caseNames_.constFind(lower);
        if (cached == caseNames_.constEnd() || !dir.exists(*cached)) {
            caseNames_.clear();
            for (const QString& entry : dir.entryList(QDir::Files | QDir::Hidden)) caseNames_.insert(entry.toLower(), entry);
            cached = caseNames_.constFind(lower);
        }
        if (cached != caseNames_.constEnd()) path = dir.filePath(*cached);
    }
    if (path.isEmpty()) return dir.filePath(name);
    resolved_.insert(fileName, path);
    return path;
}

void Database::forgetResolved(const QString& path) const {
    for (auto it = resolved_.begin(); it != resolved_.end();)
        it = it.value() == path ? resolved_.erase(it) : std::next(it);
}

bool Database::tableExists(const QString& fileName) const {
    const QString path = resolve(fileName);
    if (QFileInfo::exists(path)) return true;
    // Gone, or replaced under another letter case by someone else.
    forgetResolved(path);
    return QFileInfo::exists(resolve(fileName));
}

void Connection::finalizeStatements() {
    for (sqlite3_stmt* st : std::as_const(statements_)) sqlite3_finalize(st);
    statements_.clear();
    for (sqlite3_stmt* st : std::as_const(own_)) sqlite3_finalize(st);
    own_.clear();
    ++statementEpoch_;
}

void Connection::detach(const QString& path) {
    auto it = attached_.find(path);
    if (it == attached_.end()) return;
    finalizeStatements();
    const QString sql = QStringLiteral("DETACH DATABASE %1").arg(it->schema);
    const int rc = sqlite3_exec(conn_, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) fail(rc, path);
    attached_.erase(it);
    lastUse_.remove(path);
}

void Connection::makeRoom() {
    if (attached_.size() < kMaxAttached) return;
    // Oldest first; inside a transaction a file it has touched stays attached.
    QList<QPair<quint64, QString>> byAge;
    for (auto it = lastUse_.cbegin(); it != lastUse_.cend(); ++it) byAge << qMakePair(it.value(), it.key());
    std::sort(byAge.begin(), byAge.end());
    for (const auto& [use, path] : byAge) {
        if (!inTransaction) {
            detach(path);
            return;
        }
        try {
            detach(path);
            return;
        } catch (const DbError&) {
        }
    }
    throw DbError(ErrorKind::Usage, kGeneralError, QStringLiteral("Too many tables in one transaction."));
}

const Connection::Attached& Connection::attach(const QString& fileName) {
    QString path = owner_.resolve(fileName);
    if (snapshot) {
        // Nothing replaces the read-only files during a snapshot.
        auto held = attached_.find(path);
        if (held != attached_.end()) return *held;
    }
    quint64 inode = inodeOf(path);
    if (inode == 0) {
        owner_.forgetResolved(path);
        path = owner_.resolve(fileName);
        inode = inodeOf(path);
    }
    auto it = attached_.find(path);
    if (it != attached_.end()) {
        if (it->inode == inode) {
            lastUse_[path] = ++useClock_;
            return *it;
        }
        // Another connection replaced or deleted the file since.
        detach(path);
    }
    if (inode == 0)
        throw DbError(ErrorKind::NotFound, kTableNotFound, tableNotFoundText(path));
    makeRoom();
    Attached a;
    a.schema = QStringLiteral("t%1").arg(nextSchema_++);
    a.path = path;
    a.inode = inode;
    sqlite3_stmt* st = nullptr;
    QString sql = QStringLiteral("ATTACH DATABASE ? AS %1").arg(a.schema);
    int rc = sqlite3_prepare_v2(conn_, sql.toUtf8().constData(), -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        const QByteArray p = PathWithoutLinksBefore(path).toUtf8();
        sqlite3_bind_text(st, 1, p.constData(), p.size(), SQLITE_TRANSIENT);
        attaching_ = path;
        rc = sqlite3_step(st);
        attaching_.clear();
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_OK) fail(rc, path);
    attached_.insert(path, a);
    lastUse_[path] = ++useClock_;
    // Reading the schema now turns a damaged file into an error here, not later.
    sql = QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%' LIMIT 1")
              .arg(a.schema);
    st = nullptr;
    rc = sqlite3_prepare_v2(conn_, sql.toUtf8().constData(), -1, &st, nullptr);
    QString table;
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) table = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        if (rc == SQLITE_ROW || rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_OK || table.isEmpty()) {
        const int code = rc == SQLITE_OK ? SQLITE_CORRUPT : rc;
        try { detach(path); } catch (...) {}
        fail(code, path);
    }
    attached_[path].table = table;
    return attached_[path];
}

namespace {
qint64 nanoseconds(const timespec& t) { return qint64(t.tv_sec) * 1000000000 + t.tv_nsec; }
}  // namespace

const QHash<QString, QString>& Database::tableFilesByStem() {
    // Listing the folder costs far more than the query that asks: the list
    // is kept while the folder's change time stays what it was. A change in
    // the same tick of the file system's clock as the listing would keep
    // that time, so a list made soon after a change is not trusted: within
    // a tenth of a second where times carry fractions of a second (their
    // clock ticks in milliseconds), two seconds where they do not.
    struct stat st {};
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    const bool known = ::stat(QFile::encodeName(folder_).constData(), &st) == 0;
    const qint64 changed = known ? nanoseconds(st.st_mtim) : -1;
    const qint64 settled = st.st_mtim.tv_nsec ? 100000000 : 2000000000;
    if (known && changed == stemsFolderTime_ && stemsListedAt_ - changed >= settled) return stems_;
    stems_.clear();
    for (const QString& e : QDir(folder_).entryList(QDir::Files)) {
        const QString lower = e.toLower();
        if (lower.endsWith(QStringLiteral(".db"))) stems_.insert(lower.left(lower.size() - 3), e);
    }
    stemsFolderTime_ = changed;
    stemsListedAt_ = nanoseconds(now);
    return stems_;
}

QStringList Database::attachAllNamedIn(const QString& sql) {
    QStringList paths;
    auto words = wordsOf_.constFind(sql);
    if (words == wordsOf_.constEnd()) {
        // Each word once, in lower case; texts made with values in them
        // would fill the memory, so it is emptied now and then.
        if (wordsOf_.size() >= 512) wordsOf_.clear();
        static const QRegularExpression word(QStringLiteral("[A-Za-z_][A-Za-z0-9_]*"));
        QStringList found;
        QSet<QString> seen;
        for (auto m = word.globalMatch(sql); m.hasNext();) {
            const QString w = m.next().captured(0).toLower();
            if (seen.contains(w)) continue;
            seen.insert(w);
            found << w;
        }
        words = wordsOf_.insert(sql, found);
    }
    const QHash<QString, QString>& byStem = tableFilesByStem();
    for (const QString& w : *words) {
        if (IsOwnTable(w)) {
            if (tableExists(w)) paths << attach(w).path;
            continue;
        }
        auto it = byStem.find(w);
        if (it != byStem.end()) paths << attach(*it).path;
    }
    return paths;
}

sqlite3_stmt* Connection::prepare(const QString& sql) {
    auto it = statements_.find(sql);
    if (it != statements_.end()) {
        sqlite3_reset(*it);
        sqlite3_clear_bindings(*it);
        return *it;
    }
    sqlite3_stmt* st = nullptr;
    const int rc = sqlite3_prepare_v2(conn_, sql.toUtf8().constData(), -1, &st, nullptr);
    if (rc != SQLITE_OK) fail(rc, sql);
    statements_.insert(sql, st);
    return st;
}

sqlite3_stmt* Connection::prepareOwn(const QString& sql) {
    sqlite3_stmt* st = nullptr;
    const int rc = sqlite3_prepare_v3(conn_, sql.toUtf8().constData(), -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr);
    if (rc != SQLITE_OK) fail(rc, sql);
    own_.insert(st);
    return st;
}

void Connection::releaseOwn(sqlite3_stmt* statement) {
    if (own_.remove(statement)) sqlite3_finalize(statement);
}

void Connection::exec(const QString& sql) {
    char* err = nullptr;
    const int rc = sqlite3_exec(conn_, sql.toUtf8().constData(), nullptr, nullptr, &err);
    sqlite3_free(err);
    if (rc != SQLITE_OK) fail(rc, sql);
}

// Indexes and tables share one name space in SQLite, and an index may carry
// its table's name ("Te8vinc"): the stored name has a prefix of its own.
static const QString kIndexPrefix = QStringLiteral("~");
static const QString kIndexWhere = QStringLiteral(" WHERE ");

static QString columnSql(const FieldDef& f) {
    if (f.type == FieldType::Boolean) return quoted(f.name) + QStringLiteral(" BOOLEAN NOT NULL DEFAULT 0");
    return quoted(f.name) + QStringLiteral(" TEXT(%1) NOT NULL DEFAULT ''").arg(f.width);
}

static QString indexSql(const QString& schema, const QString& table, const IndexDef& ix) {
    QStringList cols;
    for (const QString& c : ix.fields)
        cols << quoted(c) + (ix.caseInsensitive ? QStringLiteral(" COLLATE NOCASE") : QString());
    return QStringLiteral("CREATE %1INDEX %2.%3 ON %4 (%5)%6")
        .arg(ix.primary ? QStringLiteral("UNIQUE ") : QString(), schema, quoted(kIndexPrefix + ix.name), quoted(table),
             cols.join(QStringLiteral(", ")), ix.where.isEmpty() ? QString() : kIndexWhere + ix.where);
}

// The condition of an index over some rows, as indexSql wrote it into the
// index's statement, which the engine keeps as it was given.
static QString indexCondition(const QString& createSql) {
    const int at = createSql.indexOf(QLatin1Char(')') + kIndexWhere);
    return at < 0 ? QString() : createSql.mid(at + 1 + kIndexWhere.size());
}

void Database::createTable(const TableDef& def) {
    const QString path = resolve(def.fileName);
    // A table made anew keeps the rights and group of the file it replaces:
    // the other users of a shared folder go on writing it.
    struct stat replaced {};
    const bool replaces = os::SharedFolder::Open(QFileInfo(path).absolutePath())
                              .status(QFileInfo(path).fileName(), &replaced) &&
                          S_ISREG(replaced.st_mode);
    if (QFileInfo::exists(path)) dropTable(def.fileName);
    const QString target =
        QDir(IsOwnTable(def.fileName) ? MakeOwnFolder(folder_) : folder_)
            .filePath(QFileInfo(def.fileName).fileName().contains('.') ? QFileInfo(def.fileName).fileName()
                                                                       : def.fileName + QStringLiteral(".db"));
    // Build the file aside and move it in, so a failure leaves no half table.
    // The file aside is made now, never one found under its name.
    const os::SharedFolder folder = os::SharedFolder::Open(QFileInfo(target).absolutePath());
    const QString name = QFileInfo(target).fileName();
    const QString tempName = name + QStringLiteral(".new");
    const QString temp = folder.filePath(tempName);
    sqlite3* c = nullptr;
    const int made = folder.makeTemporary(tempName, 0666);
    int rc = made < 0 ? (errno == ENOSPC ? SQLITE_FULL : errno == EACCES || errno == EROFS ? SQLITE_READONLY
                                                                                           : SQLITE_CANTOPEN)
                      : SQLITE_OK;
    if (made >= 0) {
        if (replaces) os::TakeRightsOf(made, replaced);
        ::close(made);
    }
    if (rc == SQLITE_OK) rc = OpenConnection(temp, &c);
    QString sql;
    if (rc == SQLITE_OK) {
        QStringList cols;
        for (const auto& f : def.fields) cols << columnSql(f);
        const QString table = stemOf(def.fileName);
        // The file is of use only once it is moved in whole: no journal.
        sql = QStringLiteral("PRAGMA journal_mode=OFF; BEGIN; CREATE TABLE %1 (%2);")
                  .arg(quoted(table), cols.join(QStringLiteral(", ")));
        for (const auto& ix : def.indexes) sql += indexSql(QStringLiteral("main"), table, ix) + ';';
        sql += QStringLiteral("COMMIT;");
        rc = sqlite3_exec(c, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    }
    QString detail = c ? QString::fromUtf8(sqlite3_errmsg(c)) : QString();
    sqlite3_close_v2(c);
    if (rc != SQLITE_OK || !folder.rename(tempName, name)) {
        folder.removeFile(tempName);
        folder.removeFile(tempName + QStringLiteral("-journal"));
        if (kindOf(rc) == ErrorKind::Sql)
            throw DbError(ErrorKind::Sql, kSqlError, detail + '\n' + target);
        DbError e(ErrorKind::Io, kWriteError, QStringLiteral("Cannot create table.\n%1").arg(target));
        if ((rc & 0xff) == SQLITE_FULL) e.setDiskFull();
        if ((rc & 0xff) == SQLITE_READONLY || (rc & 0xff) == SQLITE_PERM) e.setNoWriteAccess();
        throw e;
    }
}

void Database::dropTable(const QString& fileName) {
    const QString path = resolve(fileName);
    if (!QFileInfo::exists(path)) return;
    {
        TableLock lock(path, true);  // refuses while another dataset has it open
    }
    detachEverywhere(path);
    forgetResolved(path);
    const os::SharedFolder folder = os::SharedFolder::Open(QFileInfo(path).absolutePath());
    const QString name = QFileInfo(path).fileName();
    if (folder.kind(name) == os::EntryKind::Folder || !folder.removeFile(name))
        throw DbError(ErrorKind::Io, kWriteError, QStringLiteral("Cannot delete table.\n%1").arg(path));
    folder.removeFile(name + QStringLiteral("-journal"));
}

void Database::detachEverywhere(const QString& path) {
    main_.detach(path);
    for (auto& reader : readers_) reader->detach(path);
}

Connection& Database::readerFor(const QString& fileName) {
    const QString path = resolve(fileName);
    const auto known = readerOf_.constFind(path);
    if (known != readerOf_.constEnd()) return **known;
    if (readers_.empty() || readers_.back()->assigned >= kMaxAttached) {
        readers_.push_back(std::make_unique<Connection>(*this));
        if (snapshot_) {
            readers_.back()->exec(QStringLiteral("BEGIN"));
            readers_.back()->snapshot = true;
        }
    }
    Connection& reader = *readers_.back();
    ++reader.assigned;
    readerOf_.insert(path, &reader);
    return reader;
}

void Database::beginReadSnapshot() {
    if (snapshot_) return;
    ++snapshotNumber_;
    for (auto& reader : readers_) {
        reader->exec(QStringLiteral("BEGIN"));
        reader->snapshot = true;
    }
    snapshot_ = true;
}

void Database::endReadSnapshot() {
    if (!snapshot_) return;
    snapshot_ = false;
    for (auto& reader : readers_) {
        if (!reader->snapshot) continue;
        reader->snapshot = false;
        reader->exec(QStringLiteral("COMMIT"));
    }
    for (Table* table : std::exchange(snapshotRowsKept_, {})) table->DropSnapshotRows();
}

void Database::emptyTable(const QString& fileName) {
    const Attached& a = attach(fileName);
    exec(QStringLiteral("DELETE FROM %1.%2").arg(a.schema, quoted(a.table)));
    noteChange(fileName);
}

void Database::failOn(int rc, const QString& path) const {
    main_.fail(rc, QStringLiteral("Table: %1").arg(QDir::toNativeSeparators(path)));
}

TableDef Database::tableDef(const QString& fileName) {
    const Attached a = attach(fileName);
    TableDef def;
    def.fileName = QFileInfo(a.path).fileName();
    sqlite3_stmt* st = prepare(QStringLiteral("PRAGMA %1.table_info(%2)").arg(a.schema, quoted(a.table)));
    static const QRegularExpression widthRe(QStringLiteral("\\((\\d+)\\)"));
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        FieldDef f;
        f.name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
        const QString type = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 2))).toUpper();
        if (type.startsWith(QStringLiteral("BOOL"))) {
            f.type = FieldType::Boolean;
        } else {
            const auto m = widthRe.match(type);
            f.width = m.hasMatch() ? m.captured(1).toInt() : 255;
        }
        def.fields << f;
    }
    sqlite3_reset(st);
    // A table read while another copy commits would otherwise open with no
    // fields: it is told as busy instead.
    if (rc != SQLITE_DONE) failOn(rc, a.path);
    def.indexes = indexes(fileName);
    return def;
}

QList<IndexDef> Database::indexes(const QString& fileName) {
    const Attached a = attach(fileName);
    QList<IndexDef> result;
    struct Listed {
        QString name;
        bool unique, partial;
    };
    QList<Listed> names;
    sqlite3_stmt* st = prepare(QStringLiteral("PRAGMA %1.index_list(%2)").arg(a.schema, quoted(a.table)));
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        names << Listed{QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))),
                        sqlite3_column_int(st, 2) != 0, sqlite3_column_int(st, 4) != 0};
    sqlite3_reset(st);
    if (rc != SQLITE_DONE) failOn(rc, a.path);
    // The pragma lists the newest index first; give them in creation order.
    std::reverse(names.begin(), names.end());
    for (const auto& [name, unique, partial] : names) {
        if (!name.startsWith(kIndexPrefix)) continue;
        IndexDef ix;
        ix.name = name.mid(kIndexPrefix.size());
        ix.primary = unique;
        if (partial) {
            sqlite3_stmt* sql = prepare(
                QStringLiteral("SELECT sql FROM %1.sqlite_master WHERE type = 'index' AND name = ?").arg(a.schema));
            sqlite3_bind_text(sql, 1, name.toUtf8().constData(), -1, SQLITE_TRANSIENT);
            if ((rc = sqlite3_step(sql)) == SQLITE_ROW)
                ix.where = indexCondition(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(sql, 0))));
            sqlite3_reset(sql);
            sqlite3_clear_bindings(sql);
            if (rc != SQLITE_ROW && rc != SQLITE_DONE) failOn(rc, a.path);
        }
        sqlite3_stmt* cols = prepare(QStringLiteral("PRAGMA %1.index_xinfo(%2)").arg(a.schema, quoted(name)));
        while ((rc = sqlite3_step(cols)) == SQLITE_ROW) {
            if (sqlite3_column_int(cols, 5) == 0) continue;  // the rowid tail
            ix.fields << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(cols, 2)));
            const QString coll = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(cols, 4)));
            if (coll.compare(QStringLiteral("NOCASE"), Qt::CaseInsensitive) == 0) ix.caseInsensitive = true;
        }
        sqlite3_reset(cols);
        if (rc != SQLITE_DONE) failOn(rc, a.path);
        result << ix;
    }
    // The primary index comes first, as the engine lists it.
    std::stable_partition(result.begin(), result.end(), [](const IndexDef& i) { return i.primary; });
    return result;
}

bool Database::indexExists(const QString& fileName, const QString& indexName) {
    for (const auto& ix : indexes(fileName))
        if (ix.name.compare(indexName, Qt::CaseInsensitive) == 0) return true;
    return false;
}

void Database::addIndex(const QString& fileName, const IndexDef& index) {
    const Attached a = attach(fileName);
    main_.finalizeStatements();
    for (auto& reader : readers_) reader->finalizeStatements();
    exec(indexSql(a.schema, a.table, index));
    noteChange(fileName);
}

void Database::dropIndex(const QString& fileName, const QString& indexName) {
    const Attached a = attach(fileName);
    QString stored;
    for (const auto& ix : indexes(fileName))
        if (ix.name.compare(indexName, Qt::CaseInsensitive) == 0) stored = ix.name;
    if (stored.isEmpty()) return;
    main_.finalizeStatements();
    for (auto& reader : readers_) reader->finalizeStatements();
    exec(QStringLiteral("DROP INDEX %1.%2").arg(a.schema, quoted(kIndexPrefix + stored)));
    noteChange(fileName);
}

void Database::HoldRead(const QStringList& fileNames) { main_.BeginHeldRead(fileNames); }

void Database::LetGoOfHeldRead() { main_.EndHeldRead(); }

void Database::startTransaction() {
    if (main_.inTransaction || main_.heldRead)
        throw DbError(ErrorKind::Usage, kGeneralError, QStringLiteral("A transaction is already active."));
    exec(QStringLiteral("BEGIN"));
    main_.inTransaction = true;
    ++main_.transactionNumber;
    written_.clear();
    lastWrittenName_.clear();
    allWritten_ = false;
}

void Database::commit() {
    if (!main_.inTransaction) return;
    WaitForHoldsBeforeWriting(WrittenInTransaction());
    exec(QStringLiteral("COMMIT"));
    main_.inTransaction = false;
}

void Database::rollback() {
    if (!main_.inTransaction) return;
    main_.inTransaction = false;
    rolledBack_.insert(main_.transactionNumber);
    main_.finalizeStatements();
    exec(QStringLiteral("ROLLBACK"));
    noteChange();
}

namespace {
QString lockPathOf(const QString& tablePath) {
    const QFileInfo info(tablePath);
    return info.dir().filePath(QStringLiteral(".") + info.fileName().toLower() + QStringLiteral(".lock"));
}
QHash<QString, int>& heldHere() {
    static QHash<QString, int> held;
    return held;
}
}  // namespace

bool TableLock::HeldHere(const QString& tablePath) { return heldHere().value(lockPathOf(tablePath)) > 0; }

namespace {
std::function<void(const QString&)>& useCheck() {
    static std::function<void(const QString&)> check;
    return check;
}
}  // namespace

void TableLock::SetUseCheck(std::function<void(const QString&)> check) { useCheck() = std::move(check); }

namespace {
// A lock file beside the tables, taken by those who may write the folder
// (os::SharedFolder::openLockFile decides who): anything but a lock file in
// its place is refused, `found` says what stands there.
int openLockFile(const QString& lockPath, os::EntryKind* found = nullptr) {
    const QFileInfo lock(lockPath);
    return os::SharedFolder::Open(lock.absolutePath()).openLockFile(lock.fileName(), true, found);
}

// Whether this user may only read the folder of a file: he takes none of
// its locks, and reads without them.
bool onlyReads(const QString& path) { return !os::SharedFolder::Open(QFileInfo(path).absolutePath()).mayWrite(); }

// A link or anything but a file where a lock file belongs: named, and
// nothing done to it or to what it leads to.
DbError notALockFile(const QString& lockPath, const QString& tablePath) {
    return DbError(ErrorKind::Busy, kTableBusy,
                   QStringLiteral("Table cannot be locked.\nLock: %1\nTable: %2")
                       .arg(QDir::toNativeSeparators(lockPath), QDir::toNativeSeparators(tablePath)))
        .setToldText(QStringLiteral("A pasta de dados do LOBRIX, ou um arquivo dela, não pode ser gravado por este "
                                    "usuário: %1\nA operação não foi concluída.\nApague ou renomeie esse item e tente "
                                    "novamente.")
                         .arg(os::NotOwnEntryPhrase(lockPath)))
        .setNoWriteAccess();
}
}  // namespace

TableLock::TableLock(const QString& tablePath, bool exclusive) {
    // A lock file beside the table: SQLite's own POSIX locks on the table file
    // would be dropped by closing another descriptor of it.
    const QString lockPath = lockPathOf(tablePath);
    os::EntryKind found = os::EntryKind::Missing;
    fd_ = openLockFile(lockPath, &found);
    if (fd_ < 0 && found != os::EntryKind::Missing && found != os::EntryKind::File)
        throw notALockFile(lockPath, tablePath);
    if (fd_ < 0) {
        // A folder this user may only read: he writes nothing there, takes
        // none of its locks (they would hold those who may write), and
        // reads without them, as the engine would.
        if (onlyReads(lockPath)) {
            if (useCheck()) useCheck()(tablePath);
            return;
        }
        // Any other lock that cannot be taken refuses the table: going on
        // without it would let a write pass a table held exclusively.
        DbError e(ErrorKind::Busy, kTableBusy,
                  QStringLiteral("Table cannot be locked.\nLock: %1\nTable: %2")
                      .arg(QDir::toNativeSeparators(lockPath), QDir::toNativeSeparators(tablePath)));
        // One there that this user may not open (made before the folder was
        // opened to him): named, with what to ask for.
        if (found == os::EntryKind::File)
            e.setToldText(QStringLiteral("O arquivo \"%1\" da pasta de dados do LOBRIX não pode ser aberto por este "
                                         "usuário, que pode gravar na pasta: sem ele, a tabela \"%2\" não pode ser "
                                         "usada.\nA operação não foi concluída.\nPeça a quem administra o computador "
                                         "que dê a esse arquivo as mesmas permissões dos outros arquivos da pasta "
                                         "Dados e tente novamente.")
                              .arg(QDir::toNativeSeparators(lockPath), QFileInfo(tablePath).fileName()));
        throw e.setNoWriteAccess();
    }
    if (!os::TakeLock(fd_, exclusive ? os::LockWay::Alone : os::LockWay::Shared)) {
        ::close(fd_);
        fd_ = -1;
        throw DbError(ErrorKind::Busy, kTableBusy,
                      QStringLiteral("Table is busy.\nTable: %1").arg(QDir::toNativeSeparators(tablePath)));
    }
    // Checked once held, so that a table another copy holds is told as busy
    // whatever the check would say.
    if (useCheck()) {
        try {
            useCheck()(tablePath);
        } catch (...) {
            ::close(fd_);
            fd_ = -1;
            throw;
        }
    }
    lockPath_ = lockPath;
    ++heldHere()[lockPath_];
}

TableLock::~TableLock() {
    if (fd_ < 0) return;
    ::close(fd_);
    if (--heldHere()[lockPath_] <= 0) heldHere().remove(lockPath_);
}

FolderUse::FolderUse(const QString& folder) : path_(QDir(folder).filePath(QStringLiteral(".lobrix-in-use"))) {
    os::EntryKind found = os::EntryKind::Missing;
    fd_ = openLockFile(path_, &found);
    if (fd_ < 0 && found != os::EntryKind::Missing && found != os::EntryKind::File) notOwn_ = path_;
}

FolderUse::~FolderUse() {
    if (fd_ >= 0) ::close(fd_);
}

bool FolderUse::TakeAlone() { return os::TakeLock(fd_, os::LockWay::Alone); }

bool FolderUse::Share() {
    if (fd_ < 0) return true;
    const auto take = [this] { return os::TakeLock(fd_, os::LockWay::Shared); };
    // Held alone by a copy that mends the folder at its start, for a moment;
    // or by another user of the folder for as long as he likes (told).
    return take() || os::WaitFor(take, [this] {
               return os::Awaited{QStringLiteral("que outra cópia do LOBRIX libere a pasta de dados"),
                                  os::LockHolderOf(path_, true), QDir::toNativeSeparators(path_),
                                  QStringLiteral("O LOBRIX será iniciado assim que ela a liberar.")};
           });
}

namespace {

// The mark's byte: locked for reading by each holder through its own open
// file (a lock of the open file, not of the process, so that no other
// descriptor's closing lets go of it); a copy asks whether it is held by
// testing for a write lock, which takes nothing, so two copies asking at
// once never take each other for a holder.
off_t markByte(ReadHoldMark::Mark mark) { return static_cast<off_t>(mark); }
// Beside it, a byte each holding process locks as a process, so that the
// system names it to a copy that asks: nothing a holder writes names it.
off_t namingByte(ReadHoldMark::Mark mark) { return 0x1000 + markByte(mark); }
constexpr int kMarks = 4;

// The reading marks this process holds (a record lock of an open file is
// found by the same process's test too).
std::atomic<int> gReadsHeldHere{0};

// The mark files of this process, by folder: the one descriptor of each
// that holds the naming bytes. A lock of a process goes when the process
// closes any descriptor of its file, so while it holds a naming byte no
// descriptor of that file is closed here: a mark let go of leaves its own
// for later, and an asker looks through this one.
struct MarkFile {
    int fd = -1;
    int naming[kMarks] = {};
    std::vector<int> closeLater;
    bool names() const { return std::any_of(std::begin(naming), std::end(naming), [](int n) { return n > 0; }); }
};
struct MarkFiles {
    QMutex mutex;
    pid_t pid = ::getpid();
    std::map<QString, MarkFile> byFolder;
    // A forked child is another process: the parent's descriptors and
    // counts are not its own (closing its copies lets go of nothing the
    // parent holds).
    void forkedCheck() {
        if (pid == ::getpid()) return;
        // The parent's reads are not the child's own.
        gReadsHeldHere = 0;
        for (auto& [folder, file] : byFolder) {
            ::close(file.fd);
            for (const int fd : file.closeLater) ::close(fd);
        }
        byFolder.clear();
        pid = ::getpid();
    }
};
MarkFiles& markFiles() {
    static MarkFiles files;
    return files;
}

int openMarkFile(const QString& folder, bool create) {
    return os::SharedFolder::Open(folder).openLockFile(ReadHoldMark::FileName(), create);
}

// This process's copy of the holder's name on this computer.
QString holderOfNamingByte(int fd, ReadHoldMark::Mark mark) {
    const pid_t holder = os::NamingMarkHolder(fd, namingByte(mark));
    return holder > 0 ? os::CopyOfProcess(holder) : QString();
}

}  // namespace

ReadHoldMark::ReadHoldMark(const QString& folder, Mark mark) : folder_(QDir(folder).absolutePath()), mark_(mark) {
    fd_ = openMarkFile(folder_, true);
    if (fd_ < 0) return;
    if (!os::HoldMark(fd_, markByte(mark_))) {
        // Held without it all the same: the others are only not told why they wait.
        ::close(fd_);
        fd_ = -1;
        return;
    }
    MarkFiles& files = markFiles();
    QMutexLocker lock(&files.mutex);
    files.forkedCheck();
    if (mark_ == Mark::Reads) ++gReadsHeldHere;
    MarkFile& file = files.byFolder[folder_];
    struct stat mine {}, naming {};
    if (file.fd >= 0 && (::fstat(fd_, &mine) != 0 || ::fstat(file.fd, &naming) != 0 || !os::SameFile(mine, naming))) {
        // Another file in its place since: named through the new one; the
        // old descriptor is closed once nothing is named through it.
        if (file.names()) file.closeLater.push_back(std::exchange(file.fd, -1));
        else ::close(std::exchange(file.fd, -1));
        std::fill(std::begin(file.naming), std::end(file.naming), 0);
    }
    if (file.fd < 0) {
        // A descriptor of its own, not a copy of this mark's: an asker sees
        // through it every mark, this process's own too.
        file.fd = openMarkFile(folder_, false);
        struct stat opened {};
        if (file.fd >= 0 && (::fstat(file.fd, &opened) != 0 || ::fstat(fd_, &mine) != 0 || !os::SameFile(opened, mine)))
            ::close(std::exchange(file.fd, -1));
    }
    const int index = int(markByte(mark_));
    if (file.fd >= 0 && file.naming[index]++ == 0) os::HoldNamingMark(file.fd, namingByte(mark_));
}

ReadHoldMark::~ReadHoldMark() {
    if (fd_ < 0) return;
    os::LetGoOfMark(fd_, markByte(mark_));
    MarkFiles& files = markFiles();
    QMutexLocker lock(&files.mutex);
    files.forkedCheck();
    if (mark_ == Mark::Reads && gReadsHeldHere > 0) --gReadsHeldHere;
    const auto it = files.byFolder.find(folder_);
    if (it == files.byFolder.end()) {
        ::close(fd_);
        return;
    }
    MarkFile& file = it->second;
    const int index = int(markByte(mark_));
    if (file.naming[index] > 0 && --file.naming[index] == 0) os::LetGoOfNamingMark(file.fd, namingByte(mark_));
    if (file.names()) {
        file.closeLater.push_back(fd_);
        return;
    }
    ::close(fd_);
    for (const int fd : file.closeLater) ::close(fd);
    if (file.fd >= 0) ::close(file.fd);
    files.byFolder.erase(it);
}

bool ReadHoldMark::MayBeTaken(const QString& folder) {
    MarkFiles& files = markFiles();
    QMutexLocker lock(&files.mutex);
    files.forkedCheck();
    const auto it = files.byFolder.find(QDir(folder).absolutePath());
    if (it != files.byFolder.end() && it->second.fd >= 0) return true;
    // Closing it lets go of nothing: this process names no mark there.
    const int fd = openMarkFile(folder, true);
    if (fd >= 0) ::close(fd);
    return fd >= 0;
}

std::optional<QString> ReadHoldMark::HeldBy(const QString& folder, Mark mark) {
    MarkFiles& files = markFiles();
    QMutexLocker lock(&files.mutex);
    files.forkedCheck();
    if ((mark == Mark::Reads || mark == Mark::WritesFile) && gReadsHeldHere > 0) return std::nullopt;
    // Asked through the descriptor that names this process's own marks, or,
    // where it holds none, through one of its own (closing it lets go of
    // nothing). Only a file of the folder's own, never made here: none
    // means no check holds.
    const auto it = files.byFolder.find(QDir(folder).absolutePath());
    const bool own = it != files.byFolder.end() && it->second.fd >= 0;
    const int fd = own ? it->second.fd : openMarkFile(folder, false);
    if (fd < 0) return std::nullopt;
    std::optional<QString> held;
    if (os::MarkHeld(fd, markByte(mark))) held = holderOfNamingByte(fd, mark);
    if (!own) ::close(fd);
    return held;
}

}  // namespace db
