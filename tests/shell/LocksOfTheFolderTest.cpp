// The locks that hold the copies of a shared data folder: only a user who
// may write the folder takes them, a lock file is never written through, and
// a holder is named as the system names it, never as a file says.
#include "declfile/DeclarationWriter.h"
#include "platform/AppPaths.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/OwnTables.h"
#include "platform/os/WaitBehind.h"
#include "rules/ugCriticaDeclaracao.h"
#include "shell/EstablishmentHold.h"
#include "support/Builders.h"
#include "support/DataFolder.h"
#include "support/DeclarationGenerator.h"
#include "support/NextStart.h"
#include "support/OtherCopy.h"
#include "support/ScriptedMessages.h"
#include "support/ScriptedWaits.h"
#include "support/ValidDeclaration.h"
#include "support/VictimFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <memory>
#include <optional>
#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <functional>
#include <pwd.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

static void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

const EstablishmentKey kFirst{"2009", "12345678000190", "00"};
const EstablishmentKey kSecond{"2009", "12345678000270", "00"};

QByteArray encoded(const QString& path) { return QFile::encodeName(path); }

// Another user of the computer ("nobody"), in a child process of his own:
// `act` runs there as him and says what it did in one line; what it took
// stays taken until the test lets him go (the object goes).
class AnotherUser {
public:
    explicit AnotherUser(const std::function<std::string()>& act) {
        const passwd* other = ::getpwnam("nobody");
        if (::geteuid() != 0 || !other) return;
        if (::pipe(said_) != 0 || ::pipe(release_) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(said_[0]);
            ::close(release_[1]);
            std::string line = "could not become nobody";
            if (::setgid(other->pw_gid) == 0 && ::setuid(other->pw_uid) == 0) line = act();
            line += '\n';
            (void)!::write(said_[1], line.data(), line.size());
            char end = 0;
            (void)!::read(release_[0], &end, 1);
            ::_exit(0);
        }
        ::close(said_[1]);
        ::close(release_[0]);
        char c = 0;
        while (::read(said_[0], &c, 1) == 1 && c != '\n') said_line_ += c;
    }
    ~AnotherUser() {
        if (pid_ <= 0) return;
        ::close(release_[1]);
        ::waitpid(pid_, nullptr, 0);
        ::close(said_[0]);
    }
    AnotherUser(const AnotherUser&) = delete;
    AnotherUser& operator=(const AnotherUser&) = delete;
    static bool Possible() { return ::geteuid() == 0 && ::getpwnam("nobody"); }
    const std::string& said() const { return said_line_; }

private:
    pid_t pid_ = -1;
    int said_[2] = {-1, -1}, release_[2] = {-1, -1};
    std::string said_line_;
};

// Everything a user may try on a lock file of the folder to hold the others:
// each lock he could take, kept; "" when he took none.
std::string takeWhatCanBeTaken(const QStringList& lockFiles) {
    std::string taken;
    for (const QString& path : lockFiles) {
        int fd = ::open(encoded(path).constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) fd = ::open(encoded(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        const std::string name = QFileInfo(path).fileName().toStdString();
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) taken += name + " (alone) ";
        else if (::flock(fd, LOCK_SH | LOCK_NB) == 0) taken += name + " (shared) ";
        for (const off_t byte : {0, 1}) {
            struct flock lock {};
            lock.l_type = F_RDLCK;
            lock.l_whence = SEEK_SET;
            lock.l_start = byte;
            lock.l_len = 1;
            if (::fcntl(fd, F_OFD_SETLK, &lock) == 0) taken += name + " (byte " + std::to_string(byte) + ") ";
        }
        // Kept open: the locks stay while the user lives.
    }
    return taken;
}

// The lock files a running program leaves in a data folder, made the way
// the program makes them.
QStringList makeTheLockFiles(const QString& dados) {
    { NextStart start; }
    { db::ReadHoldMark mark(dados); }
    db::MakeOwnFolder(dados);
    { EstablishmentHold hold(dados, kFirst); }
    QStringList files;
    for (const QString& name : QDir(dados).entryList({".*.lock", ".lobrix-in-use"}, QDir::Files | QDir::Hidden))
        files << QDir(dados).filePath(name);
    const QString trabalho = db::OwnFoldersParent(dados);
    files << trabalho + "/.lobrix-trabalho.lock";
    const QDir holds(dados + "/.lobrix-estabelecimentos");
    for (const QString& name : holds.entryList(QDir::Files | QDir::Hidden)) files << holds.filePath(name);
    return files;
}

class QuietCheckHost : public ValidationHost {
public:
    void ShowErrorLimit(const QString&) override {}
};

class QuietWriterHost : public declfile::WriterHost {
public:
    void SetProgressMaximum(int) override {}
    void SetProgress(int) override {}
    void ProcessEvents() override {}
};

// Whatever a user who may only read Dados does to its lock files (the table
// locks, the folder's in-use mark, the check's mark, the own folders' lock,
// the establishments' holds), alone or shared, on the files as the program
// makes them or as an older version left them (open to every user): a start,
// a table held alone, a save, the check's mark, an establishment's hold and an own
// folder of the program's user neither wait nor are refused.
TEST(LocksOfTheFolder, AUserWhoMayOnlyReadDadosHoldsNoneOfItsLocks) {
    if (!AnotherUser::Possible()) GTEST_SKIP() << "needs root and a user \"nobody\" to act as another user";
    for (const bool leftOpenToAll : {false, true}) {
        SCOPED_TRACE(leftOpenToAll ? "lock files an older version left open to all" : "lock files as made now");
        TempProgramFolder program;
        const QString dados = program.dataFolder();
        ASSERT_EQ(::chmod(encoded(program.path()).constData(), 0755), 0);
        ASSERT_EQ(::chmod(encoded(dados).constData(), 0755), 0);
        const QStringList lockFiles = makeTheLockFiles(dados);
        for (const QString& kind : {"/.lobrix-in-use", "/.lobrix-verificacao.lock", "/.bd8emp.db.lock",
                                    "/.lobrix-trabalho.lock", ".lobrix-estabelecimentos/"})
            ASSERT_TRUE(std::any_of(lockFiles.begin(), lockFiles.end(), [&](const QString& f) { return f.contains(kind); }))
                << kind.toStdString() << " among " << lockFiles.join(" ").toStdString();
        if (leftOpenToAll) {
            for (const QString& f : lockFiles) ::chmod(encoded(f).constData(), 0666);
            ::chmod(encoded(dados + "/.lobrix-estabelecimentos").constData(), 0777);
            // The next start of the program's user finds them so.
            NextStart start;
        }
        AnotherUser reader([&] {
            // A hold on an establishment nobody held yet, too.
            QStringList all = lockFiles;
            const int made = ::open(encoded(dados + "/.lobrix-estabelecimentos/novo.lock").constData(),
                                    O_RDWR | O_CREAT | O_EXCL, 0666);
            if (made >= 0) ::close(made);
            all << dados + "/.lobrix-estabelecimentos/novo.lock";
            return takeWhatCanBeTaken(all);
        });
        EXPECT_EQ(reader.said(), "") << "what a user who may only read Dados took";
        ScriptedWaits waits;
        waits.GiveUp();
        ScriptedMessages boxes;
        boxes.acceptOkBoxes();
        {
            NextStart start;
            EXPECT_EQ(start.outcome(), StartOutcome::Started);
        }
        EXPECT_TRUE(db::FolderUse(dados).Share());
        EXPECT_NO_THROW(db::TableLock(QDir(dados).filePath("Bd8emp.DB"), true));
        EXPECT_NO_THROW(StoreRow(db::Database::forFolder(dados), QStringLiteral("Bd8emp.DB"), valid::Establishment(1, 0)));
        EXPECT_FALSE(db::ReadHoldMark::HeldBy(dados).has_value());
        EXPECT_FALSE(db::ReadHoldMark::HeldBy(dados, db::ReadHoldMark::Mark::Reads).has_value());
        EXPECT_TRUE(EstablishmentHold(dados, kSecond).Held());
        EXPECT_NO_THROW(db::MakeOwnFolder(dados));
        db::RemoveOwnFoldersLeft(dados);
        EXPECT_TRUE(waits.told().isEmpty()) << waits.told().value(0).awaited.what.toStdString();
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();
    }
}

// A hard link at a lock file's name to a file elsewhere on the same file
// system (any writer of Dados may plant one where the kernel lets him link
// what he may not write): starts, a check that holds the declaration, the
// writing of the declaration file, an establishment's hold and the own
// folders leave the linked file as it was, its content, size and rights;
// the start names what it could not use.
TEST(LocksOfTheFolder, AHardLinkAtALockFileLeavesTheLinkedFileAsItWas) {
    const struct Case {
        const char* name;  // in Dados
        bool namedAtStart;
    } cases[] = {
        {".lobrix-verificacao.lock", false},
        {".lobrix-in-use", true},
        {".bd8emp.db.lock", true},
        {"Trabalho/.lobrix-trabalho.lock", false},
        {".lobrix-estabelecimentos/@", false},  // @: the first establishment's lock
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VictimFolder victim;
        TempProgramWithModules program;
        const QString dados = program.dataFolder();
        gen::DeclarationShape shape;
        shape.bigContracts = 3;
        shape.smallEstablishments = 1;
        shape.contractsEach = 2;
        const QList<EstablishmentKey> keys = gen::GenerateDeclaration(dados, shape);
        ASSERT_FALSE(keys.isEmpty());
        QString planted = QDir(dados).filePath(QString::fromLatin1(c.name));
        if (planted.endsWith('@')) {
            { EstablishmentHold hold(dados, keys[0]); }
            const QDir holds(dados + "/.lobrix-estabelecimentos");
            ASSERT_EQ(holds.entryList(QDir::Files).size(), 1);
            planted = holds.filePath(holds.entryList(QDir::Files)[0]);
        }
        ASSERT_TRUE(QDir().mkpath(QFileInfo(planted).absolutePath()));
        QFile::remove(planted);
        // Open to more users than a lock file may be: rights taken from it
        // would show too.
        ASSERT_EQ(::chmod(encoded(victim.secret()).constData(), 0664), 0);
        ASSERT_EQ(::link(encoded(victim.secret()).constData(), encoded(planted).constData()), 0);
        const QString before = victim.State();
        ScriptedMessages boxes;
        boxes.acceptOkBoxes();
        // A check that keeps the declaration held for the writing, and the
        // writing itself (each marks the folder), where the tables can be had.
        try {
            QuietCheckHost checkHost;
            std::shared_ptr<DeclarationKeptHeld> held;
            db::FilesState checked;
            ValidateDeclaration(checkHost, {.dataFolder = dados,
                                            .baseYear = QStringLiteral("2009"),
                                            .checkedState = &checked,
                                            .keepHeld = &held});
            declfile::WriterState state;
            declfile::WriteRequest request;
            request.establishments = &keys;
            request.dataFolder = dados;
            request.generationDate = QStringLiteral("15012010");
            request.generationTime = QStringLiteral("101500");
            request.checkedState = &checked;
            QuietWriterHost writerHost;
            declfile::WriteDeclarationFile(request, state, writerHost);
        } catch (const db::DbError&) {
            // A table whose lock is the link is refused: told by the start.
        }
        { EstablishmentHold hold(dados, keys[0]); }
        try {
            db::MakeOwnFolder(dados);
        } catch (const db::DbError&) {
        }
        db::RemoveOwnFoldersLeft(dados);
        // The start last: it ends the program's data modules.
        { NextStart start; }
        if (c.namedAtStart) {
            const QStringList texts = boxes.texts();
            EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                                    [&](const QString& t) { return t.contains(QDir::toNativeSeparators(planted)); }))
                << texts.join(" | ").toStdString();
        }
        EXPECT_EQ(victim.State(), before);
    }
}

// A holder of the check's mark is named as the system names the process
// that holds it, whatever its file says (any user who may write it can put
// any text there), and the mark's file is never written.
TEST(LocksOfTheFolder, AHolderIsNamedAsTheSystemNamesItNeverAsTheFileSays) {
    TempProgramFolder program;
    const QString dados = program.dataFolder();
    const QString mark = QDir(dados).filePath(db::ReadHoldMark::FileName());
    { db::ReadHoldMark made(dados); }
    const QByteArray forged = "computador SERVIDOR, usuário contador-chefe\n";
    {
        QFile f(mark);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(forged);
    }
    const QString release = program.path() + "release";
    struct Holder {
        const char* who;
        bool asNobody;
    } holders[] = {{"this user", false}, {"another user", true}};
    for (const Holder& h : holders) {
        SCOPED_TRACE(h.who);
        if (h.asNobody && !AnotherUser::Possible()) continue;
        QString expected = os::ThisCopy();
        std::unique_ptr<AnotherUser> other;
        pid_t child = -1;
        int ready[2] = {-1, -1};
        if (h.asNobody) {
            // Another user who may write the folder, as the folder's users are.
            ::chmod(encoded(program.path()).constData(), 0755);
            ::chmod(encoded(dados).constData(), 0777);
            ::chmod(encoded(mark).constData(), 0666);
            other = std::make_unique<AnotherUser>([&] {
                static std::optional<db::ReadHoldMark> held;
                held.emplace(dados);
                return std::string(db::ReadHoldMark::HeldBy(dados) ? "held" : "held by nobody?");
            });
            expected = expected.left(expected.indexOf(", usuário ")) + ", usuário nobody";
        } else {
            ASSERT_EQ(::pipe(ready), 0);
            child = ::fork();
            if (child == 0) {
                db::ReadHoldMark held(dados);
                (void)!::write(ready[1], "h", 1);
                while (!QFile::exists(release)) QThread::msleep(5);
                ::_exit(0);
            }
            char c = 0;
            ASSERT_EQ(::read(ready[0], &c, 1), 1);
        }
        EXPECT_EQ(db::ReadHoldMark::HeldBy(dados).value_or("(not held)"), expected);
        if (child > 0) {
            QFile(release).open(QIODevice::WriteOnly);
            ::waitpid(child, nullptr, 0);
            ::close(ready[0]);
            ::close(ready[1]);
            QFile::remove(release);
        }
        other.reset();
        EXPECT_FALSE(db::ReadHoldMark::HeldBy(dados).has_value());
        QFile f(mark);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), forged) << "the mark's file was written";
    }
}

// Two users who may both write Dados (it is open to all): an
// establishment one of them has open is refused to the other, whichever
// made the holds' folder and whichever holds first.
TEST(LocksOfTheFolder, AnEstablishmentAnotherUserHoldsIsRefusedHereAndTheOtherWayRound) {
    if (!AnotherUser::Possible()) GTEST_SKIP() << "needs root and a user \"nobody\" to act as another user";
    TempProgramFolder program;
    const QString dados = program.dataFolder();
    ASSERT_EQ(::chmod(encoded(program.path()).constData(), 0755), 0);
    ASSERT_EQ(::chmod(encoded(dados).constData(), 0777), 0);
    // The holds' folder made by this user's first hold.
    { EstablishmentHold first(dados, kFirst); }
    {
        AnotherUser other([&] { 
            static std::optional<EstablishmentHold> hold;
            hold.emplace(dados, kSecond);
            return std::string(hold->Held() ? "holds" : "refused");
        });
        ASSERT_EQ(other.said(), "holds");
        EXPECT_FALSE(EstablishmentHold(dados, kSecond).Held()) << "both users have one establishment open";
        EXPECT_TRUE(EstablishmentHold::HeldElsewhere(dados, kSecond));
    }
    EstablishmentHold mine(dados, kFirst);
    ASSERT_TRUE(mine.Held());
    AnotherUser other([&] {
        const bool refused = !EstablishmentHold(dados, kFirst).Held() && EstablishmentHold::HeldElsewhere(dados, kFirst);
        return std::string(refused ? "refused" : "holds too");
    });
    EXPECT_EQ(other.said(), "refused");
}

// A lock file found in place, made by another user who may write the folder
// (his own rights on it, his own group), is used as it is: neither its
// rights, nor its owner and group, nor its content change.
TEST(LocksOfTheFolder, ALockFileFoundInPlaceKeepsItsRightsOwnerAndContent) {
    if (!AnotherUser::Possible()) GTEST_SKIP() << "needs root and a user \"nobody\" to act as another user";
    TempProgramFolder program;
    const QString dados = program.dataFolder();
    ASSERT_EQ(::chmod(encoded(program.path()).constData(), 0755), 0);
    ASSERT_EQ(::chmod(encoded(dados).constData(), 0777), 0);
    ASSERT_TRUE(QDir().mkpath(dados + "/Trabalho"));
    ::chmod(encoded(dados + "/Trabalho").constData(), 01777);
    const QStringList names = {".lobrix-in-use", ".bd8emp.db.lock", ".lobrix-verificacao.lock",
                               "Trabalho/.lobrix-trabalho.lock"};
    AnotherUser other([&] {
        for (const QString& name : names) {
            const int fd = ::open(encoded(dados + "/" + name).constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
            if (fd < 0 || ::write(fd, "dele", 4) != 4) return "could not make " + name.toStdString();
            ::close(fd);
        }
        return std::string("made");
    });
    ASSERT_EQ(other.said(), "made");
    auto state = [&] {
        QStringList lines;
        for (const QString& name : names) {
            struct stat st {};
            ::lstat(encoded(dados + "/" + name).constData(), &st);
            QFile f(dados + "/" + name);
            f.open(QIODevice::ReadOnly);
            lines << QStringLiteral("%1 %2 %3:%4 %5").arg(name).arg(st.st_mode, 0, 8).arg(st.st_uid).arg(st.st_gid)
                         .arg(QString::fromLatin1(f.readAll()));
        }
        return lines.join('\n');
    };
    const QString before = state();
    ScriptedMessages boxes;
    boxes.acceptOkBoxes();
    { NextStart start; }
    { db::ReadHoldMark mark(dados); }
    { db::TableLock lock(QDir(dados).filePath("Bd8emp.DB"), true); }
    db::MakeOwnFolder(dados);
    db::RemoveOwnFoldersLeft(dados);
    EXPECT_EQ(state(), before);
}

// A lock file made while the folder was one user's alone, then the folder
// opened to another who may write it: the program gives that file no
// rights, and the other user is told which file to have opened to him.
TEST(LocksOfTheFolder, ALockFileAWriterMayNotOpenIsNamedToHim) {
    if (!AnotherUser::Possible()) GTEST_SKIP() << "needs root and a user \"nobody\" to act as another user";
    TempProgramFolder program;
    const QString dados = program.dataFolder();
    const QString table = QDir(dados).filePath("Bd8emp.DB");
    { db::TableLock made(table, false); }
    const QString lock = QDir(dados).filePath(".bd8emp.db.lock");
    struct stat before {};
    ASSERT_EQ(::stat(encoded(lock).constData(), &before), 0);
    ASSERT_EQ(before.st_mode & 0077, 0u) << "a lock file of a folder only its owner writes";
    ASSERT_EQ(::chmod(encoded(program.path()).constData(), 0755), 0);
    ASSERT_EQ(::chmod(encoded(dados).constData(), 0777), 0);
    ASSERT_EQ(::chmod(encoded(table).constData(), 0666), 0);
    AnotherUser other([&] {
        try {
            db::TableLock taken(table, false);
            return std::string("taken");
        } catch (const db::DbError& e) {
            return e.toldText().toStdString();
        }
    });
    EXPECT_NE(other.said().find(QDir::toNativeSeparators(lock).toStdString()), std::string::npos) << other.said();
    struct stat after {};
    ASSERT_EQ(::stat(encoded(lock).constData(), &after), 0);
    EXPECT_EQ(after.st_mode, before.st_mode);
}

// A pipe (FIFO) at a lock file's name is no lock: named and never used,
// and nothing waits on it.
TEST(LocksOfTheFolder, APipeAtALockFileIsNamedNeverUsed) {
    TempProgramFolder program;
    const QString dados = program.dataFolder();
    struct Case {
        const char* name;
        std::function<bool(const QString& pipe)> refused;  // named, or left unused
    } cases[] = {
        {".lobrix-in-use", [&](const QString& pipe) { return db::FolderUse(dados).NotOwnMark() == pipe; }},
        {".bd8emp.db.lock",
         [&](const QString& pipe) {
             try {
                 db::TableLock lock(QDir(dados).filePath("Bd8emp.DB"), false);
                 return false;
             } catch (const db::DbError& e) {
                 return e.toldText().contains(QDir::toNativeSeparators(pipe));
             }
         }},
        {".lobrix-verificacao.lock",
         [&](const QString&) {
             db::ReadHoldMark mark(dados);
             return !db::ReadHoldMark::MayBeTaken(dados) && !db::ReadHoldMark::HeldBy(dados);
         }},
        {"Trabalho/.lobrix-trabalho.lock",
         [&](const QString&) {
             try {
                 db::MakeOwnFolder(dados);
                 return false;
             } catch (const db::DbError&) {
                 return true;
             }
         }},
    };
    ASSERT_TRUE(QDir().mkpath(dados + "/Trabalho"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString pipe = dados + "/" + c.name;
        ASSERT_EQ(::mkfifo(encoded(pipe).constData(), 0666), 0);
        EXPECT_TRUE(c.refused(pipe));
        struct stat st {};
        EXPECT_TRUE(::lstat(encoded(pipe).constData(), &st) == 0 && S_ISFIFO(st.st_mode));
        ::unlink(encoded(pipe).constData());
    }
}

// The folder of the copies' own folders is open to every user, but none may
// remove or rename what another put there: the lock beside the folders and
// a copy's own folder stay the program user's, whatever another user tries.
TEST(LocksOfTheFolder, AnotherUserCannotTakeAwayTheLockBesideTheOwnFoldersNorAFolder) {
    if (!AnotherUser::Possible()) GTEST_SKIP() << "needs root and a user \"nobody\" to act as another user";
    TempProgramFolder program;
    const QString dados = program.dataFolder();
    ASSERT_EQ(::chmod(encoded(program.path()).constData(), 0755), 0);
    const QString own = db::MakeOwnFolder(dados);
    const QString trabalho = db::OwnFoldersParent(dados);
    const QString lock = trabalho + "/.lobrix-trabalho.lock";
    AnotherUser other([&] {
        std::string done;
        if (::rename(encoded(lock).constData(), encoded(trabalho + "/levado").constData()) == 0) done += "lock moved ";
        if (::unlink(encoded(lock).constData()) == 0) done += "lock removed ";
        if (::rename(encoded(own).constData(), encoded(trabalho + "/levada").constData()) == 0) done += "folder moved ";
        return done;
    });
    EXPECT_EQ(other.said(), "");
    EXPECT_TRUE(QFileInfo(lock).isFile());
    EXPECT_TRUE(QFileInfo(own).isDir());
}

// The other copy of the test below: makes its own folder with a table in
// it, says where, and ends as a copy ends once told.
TEST(LocksOfTheFolderChild, DISABLED_EndsWithATableInItsFolder) {
    if (!OtherProgramCopy::Begin()) GTEST_SKIP() << "run by another test as another copy of the program";
    const QString own = db::MakeOwnFolder(AppPaths::dataFolder());
    QFile table(own + "/te8errwa.db");
    table.open(QIODevice::WriteOnly);
    table.write("achados");
    table.close();
    OtherProgramCopy::Say("own " + own);
    const QString release = OtherProgramCopy::Words().value(0);
    while (!QFile::exists(release)) QThread::msleep(10);
    OtherProgramCopy::End();
}

// A copy's own folder moved away meanwhile (the owner of the folders may
// move any of them) is no longer where the copy made it: the copy leaves it
// as it is when it ends, with everything in it.
TEST(LocksOfTheFolder, AnOwnFolderMovedAwayIsLeftWholeWhenItsCopyEnds) {
    TempProgramFolder program;
    const QString release = program.path() + "/release";
    OtherProgramCopy other("LocksOfTheFolderChild.DISABLED_EndsWithATableInItsFolder", program.path(), {release});
    const QString own = other.WaitForLineStarting("own ").mid(4);
    ASSERT_FALSE(own.isEmpty()) << other.Output().toStdString();
    const QString moved = own + "-guardada";
    ASSERT_EQ(::rename(encoded(own).constData(), encoded(moved).constData()), 0);
    QFile(release).open(QIODevice::WriteOnly);
    ASSERT_TRUE(other.Finished()) << other.Output().toStdString();
    EXPECT_TRUE(QFileInfo(moved + "/te8errwa.db").isFile());
    EXPECT_TRUE(QFileInfo(moved + "/.lobrix-copia.lock").isFile());
}

// Another user's folder among the own folders, whose life lock is a link
// (to a file of his, or to nothing), is not the program's to judge: it
// stays whole, whatever it holds.
TEST(LocksOfTheFolder, AnotherUsersFolderWhoseLifeLockIsALinkStaysWhole) {
    if (!AnotherUser::Possible()) GTEST_SKIP() << "needs root and a user \"nobody\" to act as another user";
    TempProgramFolder program;
    const QString dados = program.dataFolder();
    ASSERT_EQ(::chmod(encoded(program.path()).constData(), 0755), 0);
    db::MakeOwnFolder(dados);
    const QString folder = db::OwnFoldersParent(dados) + "/outra-1-AAAAAA";
    for (const char* target : {"dado.db", "nada-ainda"}) {
        SCOPED_TRACE(target);
        AnotherUser other([&] {
            const QByteArray at = encoded(folder);
            const bool made = ::mkdir(at.constData(), 0755) == 0 &&
                              ::close(::open(at + "/dado.db", O_WRONLY | O_CREAT, 0644)) == 0 &&
                              ::symlink(target, at + "/.lobrix-copia.lock") == 0;
            return std::string(made ? "made" : "not made");
        });
        ASSERT_EQ(other.said(), "made");
        db::RemoveOwnFoldersLeft(dados);
        EXPECT_TRUE(QFileInfo(folder + "/dado.db").isFile());
        EXPECT_TRUE(QFileInfo(folder + "/.lobrix-copia.lock").isSymLink());
        QDir(folder).removeRecursively();
    }
}

}  // namespace
