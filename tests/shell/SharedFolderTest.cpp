// A shared data folder is a place other users write: a link, a hard link or
// a swapped name planted there never leads the program to change, open to
// all, write or remove anything outside its own files.
#include "declfile/DeclarationWriter.h"
#include "platform/AppPaths.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/OwnTables.h"
#include "platform/os/FaultSeam.h"
#include "platform/os/FileSet.h"
#include "platform/os/SharedFolder.h"
#include "shell/EstablishmentHold.h"
#include "shell/backup/RestoreSwap.h"
#include "shell/backup/backup.h"
#include "shell/startup/StartupDebris.h"
#include "support/DataFolder.h"
#include "support/GuardFolder.h"
#include "support/NextStart.h"
#include "support/OtherCopy.h"
#include "support/ScriptedMessages.h"
#include "support/ScriptedWaits.h"
#include "support/SmallDisk.h"
#include "support/VictimFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

static void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

void link(const QString& target, const QString& at) {
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(at).constData()), 0)
        << at.toStdString();
}

bool isLink(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

std::string joined(const QStringList& texts) { return texts.join(" | ").toStdString(); }

// The kernel may refuse to follow some links (fs.protected_symlinks): these
// tests plant theirs where that protection does not reach (in a folder only
// the test's user writes, or in a sticky folder by its owner), so a program
// that follows them is caught whatever the setting.
QString linkProtection() {
    QFile f("/proc/sys/fs/protected_symlinks");
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll().trimmed()) : QStringLiteral("unknown");
}

struct SharedDados : ::testing::Test {
    TempProgramFolder program;
    OwnGuardFolder locks;
    VictimFolder victim;
    QString dados() const { return program.dataFolder(); }
    QString at(const QString& name) const { return QDir(dados()).filePath(name); }
};

// One thing planted in Dados (or in its Trabalho) where the program expects
// its own file or folder, then a start and what the copy does after it. The
// victim is as it was; a lock file's link is still there, and the start
// names it where it could not do without it.
TEST(SharedDadosStart, APlantedLinkOrHardLinkLeadsTheStartNowhere) {
    SCOPED_TRACE("fs.protected_symlinks = " + linkProtection().toStdString());
    OwnGuardFolder locks;
    enum class Plant { Link, LinkToNothing, HardLink, LinkToFolder };
    const struct Case {
        const char* what;
        const char* name;  // in Dados
        Plant plant;
        bool told;  // the start names it
        std::function<void(const QString& dados)> after = {};
    } cases[] = {
        {"an old extraction folder", "Work", Plant::LinkToFolder, false},
        {"an old extraction folder, small letters", "work", Plant::LinkToFolder, false},
        {"an old extraction folder, capitals", "WORK", Plant::LinkToFolder, false},
        {"the copies' own folders", "Trabalho", Plant::LinkToFolder, false,
         [](const QString& dados) {
             try {
                 db::MakeOwnFolder(dados);
                 ADD_FAILURE() << "an own folder made through the link";
             } catch (const db::DbError& e) {
                 EXPECT_EQ(e.folderNotMade(), QDir(dados).filePath("Trabalho"));
                 EXPECT_FALSE(e.noWriteAccess()) << "a link is told as what stands there";
             }
         }},
        {"the folder's in-use mark", ".lobrix-in-use", Plant::Link, true},
        {"the folder's in-use mark, leading nowhere yet", ".lobrix-in-use", Plant::LinkToNothing, true},
        {"the folder's in-use mark as a hard link", ".lobrix-in-use", Plant::HardLink, false},
        {"a table's lock", ".bd8emp.db.lock", Plant::Link, true},
        {"a table's lock as a hard link", ".bd8emp.db.lock", Plant::HardLink, false},
        {"the establishments' lock folder", ".lobrix-estabelecimentos", Plant::LinkToFolder, false,
         [](const QString& dados) {
             const EstablishmentKey key{"2009", "12345678000190", "00"};
             EstablishmentHold hold(dados, key);
             EstablishmentHold::HeldElsewhere(dados, key);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VictimFolder victim;
        TempProgramFolder program;
        const QString dados = program.dataFolder();
        const QString planted = QDir(dados).filePath(c.name);
        switch (c.plant) {
        case Plant::Link: link(victim.secret(), planted); break;
        case Plant::LinkToNothing: link(victim.nothingYet(), planted); break;
        case Plant::LinkToFolder: link(victim.root(), planted); break;
        case Plant::HardLink:
            ASSERT_EQ(::link(QFile::encodeName(victim.secret()).constData(), QFile::encodeName(planted).constData()), 0);
            break;
        }
        const auto before = victim.State();
        ScriptedMessages boxes;
        boxes.acceptOkBoxes();
        {
            NextStart start;
            if (c.after) c.after(dados);
        }
        EXPECT_EQ(victim.State(), before);
        if (c.plant == Plant::Link || c.plant == Plant::LinkToNothing) EXPECT_TRUE(isLink(planted));
        const QStringList texts = boxes.texts();
        if (c.told)
            EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                                    [&](const QString& t) { return t.contains(QDir::toNativeSeparators(planted)); }))
                << joined(texts);
    }
}

// Trabalho as another user of the folder made it (his, open to all): the
// lock beside the own folders, a link he planted, and a folder of his there
// whose life lock is one. Followed by root, each would open a root-only file
// to every user; none is, and no own folder is made through them.
TEST_F(SharedDados, LinksInATrabalhoAnotherUserMadeAreNeverFollowed) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    const passwd* other = ::getpwnam("nobody");
    if (!other) GTEST_SKIP() << "no user \"nobody\" to plant the links";
    ASSERT_EQ(::chmod(QFile::encodeName(program.path()).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(dados()).constData(), 0777), 0);
    // The other user makes Trabalho, as his first start would, and plants.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        bool ok = ::setgid(other->pw_gid) == 0 && ::setuid(other->pw_uid) == 0;
        const QByteArray trabalho = QFile::encodeName(at("Trabalho"));
        ok = ok && ::mkdir(trabalho.constData(), 01777) == 0 && ::chmod(trabalho.constData(), 01777) == 0;
        ok = ok && ::symlink(QFile::encodeName(victim.secret()).constData(), trabalho + "/.lobrix-trabalho.lock") == 0;
        ok = ok && ::mkdir(trabalho + "/outra-1-AAAAAA", 0755) == 0 &&
             ::symlink(QFile::encodeName(victim.secret()).constData(), trabalho + "/outra-1-AAAAAA/.lobrix-copia.lock") == 0;
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "could not plant as \"nobody\"";
    const auto before = victim.State();
    EXPECT_THROW(db::MakeOwnFolder(dados()), db::DbError);
    db::RemoveOwnFoldersLeft(dados());
    EXPECT_EQ(victim.State(), before);
    EXPECT_TRUE(isLink(at("Trabalho/.lobrix-trabalho.lock")));
    EXPECT_TRUE(isLink(at("Trabalho/outra-1-AAAAAA/.lobrix-copia.lock")));
}

// The other copy of the test below: makes its own folder, says where, and
// ends as a copy ends (its folder goes then) once told.
TEST(SharedDadosChild, DISABLED_EndsWithItsOwnFolder) {
    if (!OtherProgramCopy::Begin()) GTEST_SKIP() << "run by another test as another copy of the program";
    OtherProgramCopy::Say("own " + db::MakeOwnFolder(AppPaths::dataFolder()));
    const QString release = OtherProgramCopy::Words().value(0);
    while (!QFile::exists(release)) QThread::msleep(10);
    OtherProgramCopy::End();
}

// The owner of Trabalho may rename any folder in it (the sticky bit lets
// him): a copy's own folder renamed and a link put in its place is not the
// copy's to remove when it ends, and neither is what the link leads to.
TEST_F(SharedDados, ACopyThatEndsRemovesOnlyTheFolderItMade) {
    const QString release = program.path() + "/release";
    OtherProgramCopy other("SharedDadosChild.DISABLED_EndsWithItsOwnFolder", program.path(), {release});
    const QString own = other.WaitForLineStarting("own ").mid(4);
    ASSERT_FALSE(own.isEmpty()) << other.Output().toStdString();
    ASSERT_EQ(::rename(QFile::encodeName(own).constData(), QFile::encodeName(own + "-movida").constData()), 0);
    link(victim.root(), own);
    const auto before = victim.State();
    QFile(release).open(QIODevice::WriteOnly);
    ASSERT_TRUE(other.Finished()) << other.Output().toStdString();
    EXPECT_EQ(victim.State(), before);
    EXPECT_TRUE(isLink(own));
}

// A second process swaps a dead copy's folder (and a folder inside it, an
// old extraction folder and a restore's side folder) with links to the
// victim, again and again, while starts judge and remove them: whatever the
// moment, the removal stays inside what the program made, and the victim
// loses nothing.
TEST_F(SharedDados, FoldersSwappedForLinksWhileStartsRemoveThemLoseNothingOutside) {
    SCOPED_TRACE("fs.protected_symlinks = " + linkProtection().toStdString());
    const QString trabalho = at("Trabalho");
    ASSERT_TRUE(QDir().mkpath(trabalho));
    ::chmod(QFile::encodeName(trabalho).constData(), 01777);
    const QString dead = trabalho + "/outra-4711-Ab12Cd";
    // Each pair: a folder, the names it swaps with, and the program's name.
    const struct Pair {
        QString folder, real, swapped;
    } pairs[] = {{trabalho, "outra-4711-Ab12Cd", "troca"},
                 {dead, "parte", "troca"},
                 {dados(), "Work", "troca-work"},
                 {dados(), "Bd8vinc.DB.restore-new", "troca-restore"}};
    // One side a real folder with a file in it, the other a link to the
    // victim, whichever the swaps left where; laid through descriptors, so
    // that the test itself never writes through a link.
    const QByteArray victimRoot = QFile::encodeName(victim.root());
    auto lay = [&] {
        for (const Pair& p : pairs) {
            const int folder = ::open(QFile::encodeName(p.folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
            if (folder < 0) continue;
            const QByteArray real = QFile::encodeName(p.real), swapped = QFile::encodeName(p.swapped);
            struct stat a {}, b {};
            const bool hasA = ::fstatat(folder, real.constData(), &a, AT_SYMLINK_NOFOLLOW) == 0;
            const bool hasB = ::fstatat(folder, swapped.constData(), &b, AT_SYMLINK_NOFOLLOW) == 0;
            auto make = [&](const QByteArray& name, bool asLink) {
                if (asLink) ::symlinkat(victimRoot.constData(), folder, name.constData());
                else ::mkdirat(folder, name.constData(), 0755);
            };
            if (!hasA && !hasB) {
                make(real, false);
                make(swapped, true);
            } else if (!hasA) {
                make(real, !S_ISLNK(b.st_mode));
            } else if (!hasB) {
                make(swapped, !S_ISLNK(a.st_mode));
            }
            for (const QByteArray& name : {real, swapped}) {
                const int sub = ::openat(folder, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
                if (sub < 0) continue;
                const int file = ::openat(sub, "dado.db", O_WRONLY | O_CREAT | O_NOFOLLOW, 0644);
                if (file >= 0) ::close(file);
                ::close(sub);
            }
            ::close(folder);
        }
    };
    lay();
    const auto before = victim.State();
    QList<QByteArray> names;
    for (const Pair& p : pairs)
        names << QFile::encodeName(p.folder + "/" + p.real) << QFile::encodeName(p.folder + "/" + p.swapped);
    const pid_t swapper = ::fork();
    ASSERT_GE(swapper, 0);
    if (swapper == 0) {
        for (;;)
            for (int i = 0; i < names.size(); i += 2)
                ::renameat2(AT_FDCWD, names[i].constData(), AT_FDCWD, names[i + 1].constData(), RENAME_EXCHANGE);
    }
    for (int start = 0; start < 60; ++start) {
        lay();
        db::RemoveOwnFoldersLeft(dados());
        RemoveUnfinishedRunDebris(dados());
        FinishInterruptedRestore(dados());
    }
    ::kill(swapper, SIGKILL);
    ::waitpid(swapper, nullptr, 0);
    EXPECT_EQ(victim.State(), before);
}

// Something mounted inside a folder a start removes (a dead copy's own
// folder, an old extraction folder, a restore's side folder) belongs to
// another file system: the folder's own files go, what is mounted there stays.
TEST_F(SharedDados, ARemovalNeverEntersAnotherFileSystem) {
    const struct Case {
        const char* what;
        QString folder;
        std::function<void()> removal;
    } cases[] = {
        {"a dead copy's own folder", at("Trabalho/outra-4711-Ab12Cd"), [&] { db::RemoveOwnFoldersLeft(dados()); }},
        {"an old extraction folder", at("Work"), [&] { RemoveUnfinishedRunDebris(dados()); }},
        {"a restore's side folder", at("Bd8vinc.DB.restore-new"), [&] { FinishInterruptedRestore(dados()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString dead = c.folder;
        ASSERT_TRUE(QDir().mkpath(dead + "/montado"));
        SmallDisk disk(dead + "/montado", 1 << 20);
        if (!disk.mounted()) GTEST_SKIP() << "cannot mount a file system here";
        for (const QString& name : {dead + "/te8emp.db", dead + "/montado/alheio.txt"}) {
            QFile f(name);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("dados");
        }
        c.removal();
        EXPECT_FALSE(QFileInfo::exists(dead + "/te8emp.db"));
        EXPECT_TRUE(QFileInfo::exists(dead + "/montado/alheio.txt"));
    }
}

// Trabalho is opened to every user only by its owner's copy: another user's
// keeps the rights he gave it, whoever starts beside it (root too).
TEST(SharedDadosOwner, OnlyItsOwnerOpensTrabalhoToEveryUser) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act for another user";
    const passwd* other = ::getpwnam("nobody");
    if (!other) GTEST_SKIP() << "no user \"nobody\" to own the folder";
    const struct Case {
        const char* what;
        uid_t owner;
        mode_t after;
    } cases[] = {
        {"another user's, closed to the others", other->pw_uid, 0755},
        {"this user's, made by an older version", 0, 01777},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempProgramFolder program;
        const QByteArray trabalho = QFile::encodeName(QDir(program.dataFolder()).filePath("Trabalho"));
        ASSERT_EQ(::mkdir(trabalho.constData(), 0755), 0);
        ASSERT_EQ(::chown(trabalho.constData(), c.owner, c.owner ? other->pw_gid : 0), 0);
        ASSERT_EQ(::chmod(trabalho.constData(), 0755), 0);
        db::OwnFolder(program.dataFolder());
        struct stat st {};
        ASSERT_EQ(::stat(trabalho.constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.after) << std::oct << (st.st_mode & 07777);
        EXPECT_EQ(st.st_uid, c.owner);
    }
}

// A chain of `depth` folders named "d", one in the other, made at `name` in
// `folder` through descriptors: it is deeper than any path may be long.
void makeChain(const QString& folder, const QString& name, int depth) {
    const int at = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(at, 0);
    ASSERT_EQ(::mkdirat(at, QFile::encodeName(name).constData(), 0755), 0);
    int fd = ::openat(at, QFile::encodeName(name).constData(), O_RDONLY | O_DIRECTORY);
    ::close(at);
    for (int level = 1; level < depth && fd >= 0; ++level) {
        ::mkdirat(fd, "d", 0755);
        const int next = ::openat(fd, "d", O_RDONLY | O_DIRECTORY);
        ::close(fd);
        fd = next;
    }
    ASSERT_GE(fd, 0);
    ::close(fd);
}

// Removes such a chain with two descriptors, from its top: each time the
// folder below the top takes the top's place.
void removeChain(const QString& folder, const QString& name) {
    const int at = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    const QByteArray top = QFile::encodeName(name);
    for (bool below = true; at >= 0 && below;) {
        const int fd = ::openat(at, top.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
        if (fd < 0) break;
        below = ::renameat(fd, "d", at, ".chain-below") == 0;
        ::close(fd);
        ::unlinkat(at, top.constData(), AT_REMOVEDIR);
        if (below) ::renameat(at, ".chain-below", at, top.constData());
    }
    if (at >= 0) ::close(at);
}

// A tree no deeper than a removal walks, and no folder with more entries
// than it reads, goes whole; one level more, or one entry more, and the tree
// is left as it is, named once to the start that gathers what was left.
TEST(SharedFolderWalk, ATreeBeyondTheWalkIsLeftAndNamedOnce) {
    const struct Case {
        const char* what;
        int depth;
        int width;  // files in the deepest folder
        bool left;
    } cases[] = {
        {"as deep as the walk goes", os::kRemovalDepth, 1, false},
        {"a level deeper", os::kRemovalDepth + 1, 1, true},
        {"as wide as the walk reads", 2, os::kRemovalWidth, false},
        {"an entry wider", 2, os::kRemovalWidth + 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        makeChain(dir.path(), "arvore", c.depth);
        QString deepest = "arvore";
        for (int level = 1; level < c.depth; ++level) deepest += "/d";
        const int bottom = ::open(QFile::encodeName(dir.filePath(deepest)).constData(), O_RDONLY | O_DIRECTORY);
        ASSERT_GE(bottom, 0);
        for (int i = 0; i < c.width; ++i)
            ::close(::openat(bottom, QByteArray::number(i).constData(), O_WRONLY | O_CREAT, 0644));
        ::close(bottom);
        os::FoldersLeft left;
        const os::SharedFolder folder = os::SharedFolder::Open(dir.path());
        EXPECT_EQ(folder.removeTree("arvore"), !c.left);
        EXPECT_EQ(QFileInfo(dir.filePath("arvore")).isDir(), c.left);
        // Met again in the same start, it is not named again.
        folder.removeTree("arvore");
        EXPECT_EQ(joined(left.take()), c.left ? dir.filePath("arvore").toStdString() : "");
        EXPECT_EQ(joined(left.take()), "");
        removeChain(dir.path(), "arvore");
    }
}

// The start of the tests below as a copy of its own, so that a crash or a
// wait without end is told instead of ending or holding the tests: the boxes
// it showed, and its outcome, between marks.
TEST(SharedDadosChild, DISABLED_Starts) {
    if (!InOtherCopy()) GTEST_SKIP() << "run by another test as another copy of the program";
    ScriptedMessages boxes;
    boxes.acceptOkBoxes();
    StartOutcome outcome;
    {
        NextStart start;
        outcome = start.outcome();
    }
    for (const QString& text : boxes.texts()) std::printf("\x1e" "box=%s", text.toUtf8().constData());
    std::printf("\x1e" "outcome=%d\x1e", int(outcome));
    std::fflush(stdout);
}

struct ChildStart {
    bool ended = false;  // ran to its end: no crash, no wait without end
    int outcome = -1;
    QStringList texts;
    QString output;
};

ChildStart startInAChild(const QString& programFolder) {
    const OtherCopyRun run = RunOtherCopy("SharedDadosChild.DISABLED_Starts", programFolder);
    ChildStart start{run.passed, -1, {}, run.output};
    for (const QString& part : run.output.split(QChar(0x1e))) {
        if (part.startsWith("box=")) start.texts << part.mid(4);
        if (part.startsWith("outcome=")) start.outcome = part.mid(8).trimmed().toInt();
    }
    return start;
}

// A tree far deeper than any path, left by another user in each place a
// start removes what earlier runs left: the start goes on, the tree stays
// where it is, and the start names it once.
TEST(SharedDadosDeepTree, ATreeTooDeepToWalkNeverStopsAStart) {
    constexpr int kLevels = 100000;
    const struct Case {
        const char* what;
        const char* folder;  // in Dados
        const char* name;
    } cases[] = {
        {"a dead copy's own folder in Trabalho", "Trabalho", "outra-4711-Ab12Cd"},
        {"an old extraction folder", "", "Work"},
        {"a restore's side folder", "", "Bd8vinc.DB.restore-new"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempProgramFolder program;
        const QString folder = QDir(program.dataFolder()).filePath(c.folder);
        ASSERT_TRUE(QDir().mkpath(folder));
        makeChain(folder, c.name, kLevels);
        const QString tree = QDir(folder).filePath(c.name);
        const ChildStart start = startInAChild(program.path());
        EXPECT_TRUE(start.ended) << start.output.right(3000).toStdString();
        EXPECT_EQ(start.outcome, int(StartOutcome::Started));
        EXPECT_EQ(start.texts, QStringList{os::FoldersLeftText({tree})}) << joined(start.texts);
        EXPECT_TRUE(QFileInfo(tree + "/d/d/d").isDir());
        removeChain(folder, c.name);
    }
}

// What another user puts where a start reads a record or hands a file to
// SQLite: a pipe (whose open would wait for a writer that never comes) or a
// link, a hard link too (SQLite would write through it). The start never waits on it, never reads through it, and names what
// it would have read (a pipe at a journal, SQLite's and not the program's,
// goes with the debris of a start alone; beside another copy its table is
// refused).
TEST(SharedDadosRecords, APipeOrALinkAtARecordOrATableNeverHoldsAStart) {
    enum class Plant { Pipe, Link, HardLink };
    const struct Case {
        const char* what;
        const char* name;  // in the program's folder
        Plant plant;
        int outcome;
        bool named;
        bool besideAnotherCopy = false;
        const char* beside = nullptr;  // a file put beside it
    } cases[] = {
        {"a pipe at the restore's record", "Dados/.restore-intent", Plant::Pipe, int(StartOutcome::Started), true},
        {"a link at the restore's record", "Dados/.restore-intent", Plant::Link, int(StartOutcome::Started), true},
        {"a pipe at the record of renames", "Transmite/.rename-intent", Plant::Pipe, int(StartOutcome::Started), true},
        {"a link at the record of renames", "Transmite/.rename-intent", Plant::Link, int(StartOutcome::Started), true},
        {"a pipe at a file with a journal beside it", "Dados/outra.db", Plant::Pipe, int(StartOutcome::Started),
         false, false, "Dados/outra.db-journal"},
        {"a pipe at a table's name, with a journal beside it", "Dados/BD8EMP.DB", Plant::Pipe,
         int(StartOutcome::NotOwnEntry), true, false, "Dados/BD8EMP.DB-journal"},
        {"a pipe at a table's journal, beside another copy", "Dados/Bd8emp.DB-journal", Plant::Pipe,
         int(StartOutcome::NotOwnEntry), true, true},
        {"a pipe at a table's journal, at a start alone", "Dados/Bd8emp.DB-journal", Plant::Pipe,
         int(StartOutcome::Started), false},
        {"a hard link at a table's name", "Dados/BD8EMP.DB", Plant::HardLink, int(StartOutcome::NotOwnEntry), true},
        {"a pipe at a table's write-ahead file", "Dados/Bd8emp.DB-wal", Plant::Pipe, int(StartOutcome::NotOwnEntry),
         true},
        {"a hard link at a table's journal, beside another copy", "Dados/Bd8emp.DB-journal", Plant::HardLink,
         int(StartOutcome::NotOwnEntry), true, true},
        {"a hard link at a table's journal, at a start alone", "Dados/Bd8emp.DB-journal", Plant::HardLink,
         int(StartOutcome::Started), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempProgramFolder program;
        VictimFolder victim;
        ASSERT_TRUE(QDir().mkpath(program.path() + "Transmite"));
        const QString planted = program.path() + c.name;
        QFile::remove(planted);
        if (c.plant == Plant::Pipe)
            ASSERT_EQ(::mkfifo(QFile::encodeName(planted).constData(), 0666), 0);
        else if (c.plant == Plant::HardLink)
            ASSERT_EQ(::link(QFile::encodeName(victim.secret()).constData(), QFile::encodeName(planted).constData()), 0);
        else
            link(victim.secret(), planted);
        if (c.beside) {
            QFile journal(program.path() + c.beside);
            ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
            journal.write(QByteArray("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8) + QByteArray(504, '\0'));
        }
        const auto before = victim.State();
        std::unique_ptr<OtherCopyHolding> other;
        if (c.besideAnotherCopy)
            other = std::make_unique<OtherCopyHolding>(program.dataFolder(), OtherCopyHolding::Hold::Running);
        const ChildStart start = startInAChild(program.path());
        EXPECT_TRUE(start.ended) << start.output.right(3000).toStdString();
        EXPECT_EQ(start.outcome, c.outcome);
        const QString named = os::NotOwnEntryText(QDir::cleanPath(planted));
        EXPECT_EQ(start.texts.count(named), c.named ? 1 : 0) << joined(start.texts);
        EXPECT_EQ(victim.State(), before);
        if (c.named) EXPECT_NE(os::KindAt(planted), os::EntryKind::Missing);
    }
}


// The other copy of the test below: held by the test seam between making
// its own folder and taking the folder's life lock until told to go on.
TEST(SharedDadosChild, DISABLED_MakesItsFolderSlowly) {
    if (!OtherProgramCopy::Begin()) GTEST_SKIP() << "run by another test as another copy of the program";
    const QString goOn = OtherProgramCopy::Words().value(0), end = OtherProgramCopy::Words().value(1);
    db::SetBeforeLifeLock([&](const QString& folder) {
        OtherProgramCopy::Say("made " + folder);
        while (!QFile::exists(goOn)) QThread::msleep(5);
    });
    OtherProgramCopy::Say("own " + db::OwnFolder(AppPaths::dataFolder()));
    while (!QFile::exists(end)) QThread::msleep(5);
    OtherProgramCopy::End();
}

// A copy between making its own folder and taking the folder's life lock
// while another start judges the folders: the start waits for it, and never
// takes the folder for one whose copy died.
TEST_F(SharedDados, AFolderBeingMadeIsNeverTakenForADeadCopys) {
    const QString goOn = program.path() + "/go-on", end = program.path() + "/end";
    OtherProgramCopy copy("SharedDadosChild.DISABLED_MakesItsFolderSlowly", program.path(), {goOn, end});
    const QString made = copy.WaitForLineStarting("made ").mid(5);
    ASSERT_FALSE(made.isEmpty()) << copy.Output().toStdString();
    // The start, beside it; seen waiting once its wait for the copy's lock
    // is told (its user, here the test, waits on).
    ScriptedWaits waits;
    std::atomic<bool> told{false};
    waits.whileTold = [&] { told = true; };
    std::atomic<bool> judged{false};
    std::thread start([&] {
        db::RemoveOwnFoldersLeft(dados());
        judged = true;
    });
    while (!judged && !told) std::this_thread::yield();
    const bool judgedBeforeTheLifeLock = judged;
    QFile(goOn).open(QIODevice::WriteOnly);
    start.join();
    const QString own = copy.WaitForLineStarting("own ").mid(4);
    EXPECT_FALSE(judgedBeforeTheLifeLock) << "the start judged the folders while a copy was making its own";
    EXPECT_EQ(own, made);
    EXPECT_TRUE(QFileInfo(made).isDir());
    QFile(end).open(QIODevice::WriteOnly);
    EXPECT_TRUE(copy.Finished()) << copy.Output().toStdString();
}

// Every write aside, then rename, in a folder others write: a link at the
// temporary's name (to a root-only file, or to where nothing is yet) is
// never written through; the work is done all the same.
TEST_F(SharedDados, ATemporaryIsAlwaysAFileMadeNow) {
    SCOPED_TRACE("fs.protected_symlinks = " + linkProtection().toStdString());
    QTemporaryDir archives;
    const QString transmite = program.path() + "Transmite";
    ASSERT_TRUE(QDir().mkpath(transmite));
    const struct Case {
        const char* what;
        QString temporary;
        std::function<bool()> work;
    } cases[] = {
        {"a backup archive", archives.filePath("Zuvo2009.bkp.tmp"),
         [&] {
             TBackupFile backup;
             return backup.Backup({at("Bd8emp.DB")}, archives.filePath("Zuvo2009.bkp"));
         }},
        {"a restore's record", at(".restore-intent.tmp"),
         [&] {
             QFile::copy(at("Bd8emp.DB"), FreshSideFile(at("Bd8novo.DB")));
             return SwapInNewFiles(dados(), {SwapFile{at("Bd8novo.DB"), false}});
         }},
        {"a record of renames", transmite + "/.rename-intent.tmp",
         [&] {
             QFile f(transmite + "/parte.dec.tmp");
             f.open(QIODevice::WriteOnly);
             f.close();
             return os::RenameTogether(transmite, {{transmite + "/parte.dec.tmp", transmite + "/parte.dec"}});
         }},
        {"a declaration's part", transmite + "/RAIS2009.dec.tmp",
         [&] {
             auto part = declfile::MakeDiskPartFile();
             return part->Create(transmite + "/RAIS2009.dec.tmp") && part->Write("registro\r\n") && part->Close();
         }},
        {"a table built aside", at("Novatab.db.new"),
         [&] {
             try {
                 db::Database::forFolder(dados())->createTable({"Novatab.db", {db::textField("Nome", 10)}, {}});
             } catch (const db::DbError&) {
                 return false;
             }
             return QFileInfo(at("Novatab.db")).isFile();
         }},
    };
    for (const Case& c : cases) {
        for (const bool toNothing : {false, true}) {
            VictimFolder victim;
            const QString target = toNothing ? victim.nothingYet() : victim.secret();
            SCOPED_TRACE(std::string(c.what) + " -> " + target.toStdString());
            QFile::remove(c.temporary);
            link(target, c.temporary);
            const auto before = victim.State();
            EXPECT_TRUE(c.work());
            EXPECT_EQ(victim.State(), before);
        }
    }
}

// A written file is synced by its name just before it takes its final one:
// a pipe another user put there meanwhile is never waited on, and a link
// never leads the sync to a file elsewhere (in a child, so that a wait is
// told rather than kept).
TEST(SharedFolderSync, ASyncByNameNeverWaitsOnAPipeNorFollowsALink) {
    enum class Plant { Pipe, Link };
    for (const Plant plant : {Plant::Pipe, Plant::Link}) {
        SCOPED_TRACE(plant == Plant::Pipe ? "a pipe" : "a link");
        QTemporaryDir folder;
        VictimFolder victim;
        const QString at = folder.filePath("parte.dec.tmp");
        if (plant == Plant::Pipe)
            ASSERT_EQ(::mkfifo(QFile::encodeName(at).constData(), 0666), 0);
        else
            link(victim.secret(), at);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::alarm(20);
            ::_exit(os::SyncFile(at) ? 1 : 0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status)) << "the sync waited on the pipe";
        EXPECT_EQ(WEXITSTATUS(status), 0) << "a sync through what stands at the name was taken for the file's";
    }
}

// A pipe or a link that another user put where the lock beside the copies'
// own folders goes (before any start made it) is left as it is and named:
// never waited on, never written through, never taken for a want of rights
// (in a child, so that a wait is told rather than kept).
TEST(SharedDadosOwnFolder, APipeOrALinkAtTheLockBesideTheOwnFoldersIsNamed) {
    enum class Plant { Pipe, Link };
    for (const Plant plant : {Plant::Pipe, Plant::Link}) {
        SCOPED_TRACE(plant == Plant::Pipe ? "a pipe" : "a link");
        TempProgramFolder program;
        VictimFolder victim;
        const QString parent = db::OwnFoldersParent(program.dataFolder());
        ASSERT_TRUE(QDir().mkpath(parent));
        const QString lock = QDir(parent).filePath(".lobrix-trabalho.lock");
        QFile::remove(lock);
        if (plant == Plant::Pipe)
            ASSERT_EQ(::mkfifo(QFile::encodeName(lock).constData(), 0666), 0);
        else
            link(victim.secret(), lock);
        const auto before = victim.State();
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::alarm(20);
            bool named = false;
            try {
                db::MakeOwnFolder(program.dataFolder());
            } catch (const db::DbError& e) {
                named = e.toldText().startsWith(os::NotOwnEntryPhrase(QDir::cleanPath(lock)));
            }
            ::_exit(named ? 0 : 1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status)) << "the copy waited on the pipe";
        EXPECT_EQ(WEXITSTATUS(status), 0) << "what stands at the lock was not named";
        EXPECT_EQ(victim.State(), before);
        EXPECT_NE(os::KindAt(lock), os::EntryKind::Missing);
    }
}

}  // namespace
