// Waits behind another copy of the program, or another user of the same
// Dados, that holds a lock or a table: each is told within a moment with
// what it waits for and who holds it, may be given up, and goes on by itself
// once the other copy lets go; what the user must wait for by hand (another
// copy that holds a table for writing and commits nothing) is still refused.
#include "platform/db/Database.h"
#include "platform/db/OwnTables.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/ui/ProgressHost.h"
#include "platform/ui/WaitWindow.h"
#include "support/GuiDriver.h"
#include "support/OtherCopy.h"
#include "support/ScriptedWaits.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <thread>
#include <vector>
#include <unistd.h>

using namespace db;

namespace {

// Told soon enough for a user not to think the program hangs.
constexpr qint64 kToldWithinMs = 2000;

TableDef people() {
    TableDef t;
    t.fileName = QStringLiteral("People.DB");
    t.fields = {textField("Code", 4), textField("Name", 8)};
    t.indexes = {primaryIndex(QStringLiteral("Code"))};
    return t;
}

// Another copy that holds something for a time of its own, in a process of
// its own: `hold` runs there once the test says, says when it holds through
// `holding`, and lets go by returning.
class HoldingCopy {
public:
    using Hold = std::function<void(const std::function<void()>& holding)>;
    explicit HoldingCopy(Hold hold) {
        if (::pipe(go_) != 0 || ::pipe(held_) != 0) {
            ADD_FAILURE() << "no pipe for the other copy";
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            char go = 0;
            if (::read(go_[0], &go, 1) != 1) ::_exit(0);
            hold([this] { (void)!::write(held_[1], "h", 1); });
            ::_exit(0);
        }
    }
    ~HoldingCopy() {
        if (pid_ <= 0) return;
        ::close(go_[1]);
        ::waitpid(pid_, nullptr, 0);
    }
    HoldingCopy(const HoldingCopy&) = delete;
    HoldingCopy& operator=(const HoldingCopy&) = delete;
    // Returns once the other copy holds.
    void Begin() {
        (void)!::write(go_[1], "g", 1);
        char held = 0;
        if (::read(held_[0], &held, 1) != 1) ADD_FAILURE() << "the other copy holds nothing";
    }

private:
    int go_[2] = {-1, -1}, held_[2] = {-1, -1};
    pid_t pid_ = -1;
};

// A lock that another user holds (the lock files are open to every user who
// may read them), and the job that waits for it: it waits, tells within a
// moment which file and who holds it, and either goes on by itself once the
// other lets go or stops when its user gives up, as the job then should.
TEST(WaitsBehindAnotherCopy, ALockAnotherUserHoldsIsToldAndGivenUpOrWaitedOut) {
    QTemporaryDir dir;
    const QString dados = dir.path();
    // The lock files as the program leaves them; no copy's own folder yet.
    FolderUse(dados).TakeAlone();
    const QString trabalho = dados + "/Trabalho";
    ASSERT_TRUE(QDir().mkpath(trabalho));
    QFile(trabalho + "/.lobrix-trabalho.lock").open(QIODevice::WriteOnly);
    const QString dead = trabalho + "/outra-4711-Ab12Cd";
    struct Case {
        const char* what;
        QString lock;
        OtherCopyHolding::Hold hold;
        std::function<bool()> job;  // whether it went on
    } cases[] = {
        {"a start sharing the data folder held alone", dados + "/.lobrix-in-use", OtherCopyHolding::Hold::LockedAlone,
         [&] { return FolderUse(dados).Share(); }},
        {"a copy making its own folder while a start judges them", trabalho + "/.lobrix-trabalho.lock",
         OtherCopyHolding::Hold::LockedAlone,
         [&] {
             try {
                 return !MakeOwnFolder(dados).isEmpty();
             } catch (const DbError& e) {
                 EXPECT_EQ(e.kind(), ErrorKind::Busy);
                 EXPECT_TRUE(e.toldText().startsWith("A operação não foi concluída: você desistiu de aguardar que "
                                                     "outra cópia do LOBRIX termine de conferir"))
                     << e.toldText().toStdString();
                 return false;
             }
         }},
        {"a start judging the folders while a copy makes its own", trabalho + "/.lobrix-trabalho.lock",
         OtherCopyHolding::Hold::LockedShared,
         [&] {
             QDir().mkpath(dead);
             RemoveOwnFoldersLeft(dados);
             return !QFileInfo::exists(dead);
         }},
    };
    for (const Case& c : cases) {
        for (const bool givenUp : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (givenUp ? ", given up" : ", waited out"));
            std::optional<OtherCopyHolding> other(std::in_place, c.lock, c.hold);
            ScriptedWaits waits;
            if (givenUp) waits.GiveUp();
            // The other user lets go a moment after the wait is told.
            else waits.whileTold = [&] {
                if (other && waits.elapsedMs() - waits.told().last().atMs > 300) other.reset();
            };
            const bool wentOn = c.job();
            other.reset();
            EXPECT_EQ(wentOn, !givenUp);
            ASSERT_EQ(waits.told().size(), 1);
            EXPECT_LE(waits.told()[0].atMs, kToldWithinMs);
            EXPECT_EQ(waits.told()[0].awaited.file, QDir::toNativeSeparators(c.lock));
            EXPECT_EQ(waits.told()[0].awaited.holder, os::ThisCopy());
            EXPECT_GE(waits.over(), 1);
        }
    }
}

// What another copy holds of a table, and a read or a save of it here: a
// commit under way and another copy's check that holds the declaration end
// by themselves, so the read or save waits for them, told at once what it
// waits for and who holds it, and either gets through once they end or is
// given up by its user in those words. A copy that reads the table at
// length, with nothing to say it ends soon, is for the user to wait for by
// hand: the save is refused as in use after its usual wait, as before.
TEST(WaitsBehindAnotherCopy, AReadOrSaveWaitsForWhatEndsByItselfToldAndRefusesTheRest) {
    QTemporaryDir dir;
    auto database = Database::forFolder(dir.path());
    database->createTable(people());
    {
        Table t(database, "People");
        t.Open();
        t.Append();
        t.FieldByName("Code").SetAsString("1");
        t.FieldByName("Name").SetAsString("ANA");
        t.Post();
    }
    const QString table = database->resolve("People");
    const QString folder = dir.path();
    // Another copy's commit of 1.2 s that renames the row.
    const auto longCommit = [&](const std::function<void()>& holding) {
        Database d(folder);
        d.attach("People");
        d.exec("BEGIN EXCLUSIVE");
        holding();
        ::usleep(1200000);
        d.exec("UPDATE People SET Name = 'BIA' WHERE Code = '1'");
        d.exec("COMMIT");
    };
    // Another copy's check holding the declaration for 1.2 s.
    const auto checkHolding = [&](const std::function<void()>& holding) {
        Database d(folder);
        d.HoldRead({"People"});
        ReadHoldMark mark(folder);
        holding();
        ::usleep(1200000);
        d.LetGoOfHeldRead();
    };
    // Another copy reading the table in one long transaction, no check's:
    // nothing says it will end soon.
    const auto reading = [&](const std::function<void()>& holding) {
        Database d(folder);
        d.attach("People");
        d.exec("BEGIN");
        d.exec("SELECT count(*) FROM People");
        holding();
        ::sleep(1);
    };
    const auto read = [&] {
        Query q(database);
        q.SetSQL("SELECT Name FROM People");
        q.Open();
        return q.FieldByName("Name").AsString();
    };
    // A copy that opens the table for the first time: its connection reads
    // the file's schema as it attaches it.
    const auto openAnew = [&] {
        Table t(std::make_shared<Database>(folder), "People");
        t.Open();
        return t.FieldByName("Name").AsString();
    };
    const auto save = [&] {
        Transaction tx(*database);
        Table t(database, "People");
        t.Open();
        t.Edit();
        t.FieldByName("Name").SetAsString("CID");
        t.Post();
        tx.commit();
        return QStringLiteral("saved");
    };
    const QString mark = QDir::toNativeSeparators(dir.path() + "/" + ReadHoldMark::FileName());
    struct Case {
        const char* what;
        HoldingCopy::Hold hold;
        std::function<QString()> job;
        QString done;      // what the job gives once waited out
        QString awaited;   // what it says it waits for; empty: not told, refused
        QString file;
    } cases[] = {
        {"a read meeting a long commit", longCommit, read, "BIA",
         "o fim da gravação de dados em outra cópia do LOBRIX",
         QDir::toNativeSeparators(table)},
        {"a table opened anew meeting a long commit", longCommit, openAnew, "BIA",
         "o fim da gravação de dados em outra cópia do LOBRIX",
         QDir::toNativeSeparators(table)},
        {"a save meeting a long commit", longCommit, save, "saved",
         "o fim da gravação de dados em outra cópia do LOBRIX",
         QDir::toNativeSeparators(table)},
        {"a save meeting another copy's check", checkHolding, save, "saved",
         "o fim da verificação da declaração em outra cópia do LOBRIX", mark},
        {"a save meeting a copy that reads the table at length", reading, save, QString(), QString(), QString()},
    };
    for (const Case& c : cases) {
        for (const bool givenUp : {false, true}) {
            if (givenUp && c.awaited.isEmpty()) continue;
            SCOPED_TRACE(std::string(c.what) + (givenUp ? ", given up" : ", waited out"));
            HoldingCopy other(c.hold);
            ScriptedWaits waits;
            if (givenUp) waits.GiveUp();
            other.Begin();
            QString done, told;
            QElapsedTimer took;
            took.start();
            try {
                done = c.job();
            } catch (const DbError& e) {
                EXPECT_EQ(e.kind(), ErrorKind::Busy) << e.text().toStdString();
                told = e.toldText();
            }
            if (c.awaited.isEmpty()) {
                EXPECT_TRUE(done.isEmpty()) << "refused as in use";
                EXPECT_TRUE(waits.told().isEmpty());
                EXPECT_LT(took.elapsed(), 1000) << "after the usual wait";
                continue;
            }
            ASSERT_EQ(waits.told().size(), 1);
            const os::Awaited& awaited = waits.told()[0].awaited;
            EXPECT_LE(waits.told()[0].atMs, kToldWithinMs);
            EXPECT_EQ(awaited.what.toStdString(), c.awaited.toStdString());
            EXPECT_EQ(awaited.file.toStdString(), c.file.toStdString());
            EXPECT_EQ(awaited.holder.toStdString(), os::ThisCopy().toStdString());
            if (givenUp) {
                EXPECT_TRUE(done.isEmpty());
                EXPECT_EQ(told.toStdString(), os::GivenUpText(awaited).toStdString());
            } else {
                EXPECT_EQ(done, c.done);
                EXPECT_TRUE(told.isEmpty()) << told.toStdString();
            }
        }
    }
    EXPECT_EQ(read(), "CID");
}

// The mark of a check that holds the declaration, as the copies whose saves
// wait ask for it: copies asking at once (each save's wait asks every tenth
// of a second) never take one another for a holder, and a holder whose file
// names nobody (one it could only read) is still named on this computer.
TEST(WaitsBehindAnotherCopy, TheCheckMarkIsSeenOnlyWhenHeldAndNamesItsHolder) {
    QTemporaryDir dir;
    const QString folder = dir.path();
    { ReadHoldMark made(folder); }
    std::atomic<int> seenHeld{0};
    {
        std::vector<std::thread> askers;
        for (int i = 0; i < 4; ++i)
            askers.emplace_back([&] {
                for (int n = 0; n < 3000; ++n)
                    if (ReadHoldMark::HeldBy(folder)) ++seenHeld;
            });
        for (std::thread& asker : askers) asker.join();
    }
    EXPECT_EQ(seenHeld.load(), 0) << "copies that only asked were taken for a check";

    const QString file = folder + "/" + ReadHoldMark::FileName();
    HoldingCopy other([&](const std::function<void()>& holding) {
        ReadHoldMark mark(folder);
        holding();
        ::sleep(2);
    });
    other.Begin();
    EXPECT_EQ(ReadHoldMark::HeldBy(folder).value_or("(not held)").toStdString(), os::ThisCopy().toStdString());
    ASSERT_TRUE(QFile::resize(file, 0));
    EXPECT_EQ(ReadHoldMark::HeldBy(folder).value_or("(not held)").toStdString(), os::ThisCopy().toStdString());
}

// The holder of a lock is named while the machine is busy with locks of
// other programs (other copies' saves, other users' tests), which move the
// holder's line about the system's list while it is read.
TEST(WaitsBehindAnotherCopy, AHolderIsNamedWhileOtherProgramsTakeAndLetGoOfLocks) {
    QTemporaryDir dir;
    const QString lock = dir.filePath("held.lock");
    QFile(lock).open(QIODevice::WriteOnly);
    OtherCopyHolding holder(lock, OtherCopyHolding::Hold::LockedShared);
    // Another program's own locks, taken and let go of without end; its
    // files are named before the fork, where nothing else may be made.
    constexpr int kOthers = 400;
    std::vector<QByteArray> others;
    for (int i = 0; i < kOthers; ++i) others.push_back(QFile::encodeName(dir.filePath(QStringLiteral("other-%1").arg(i))));
    const pid_t busy = ::fork();
    if (busy == 0) {
        int files[kOthers];
        for (int i = 0; i < kOthers; ++i) files[i] = ::open(others[i].constData(), O_CREAT | O_RDWR | O_CLOEXEC, 0644);
        for (;;) {
            for (const int fd : files) ::flock(fd, LOCK_SH);
            for (const int fd : files) ::flock(fd, LOCK_UN);
        }
    }
    ASSERT_GT(busy, 0);
    int unnamed = 0;
    for (int look = 0; look < 300; ++look)
        if (os::LockHolderOf(lock) != os::ThisCopy()) ++unnamed;
    ::kill(busy, SIGKILL);
    ::waitpid(busy, nullptr, 0);
    EXPECT_EQ(unnamed, 0) << "looks of 300 that named no holder";
}

// The program's own window for a wait: it says what is awaited, who holds
// it and which file, above every other window, and its Cancel gives the
// wait up; it goes once the wait is over.
TEST(WaitsBehindAnotherCopy, TheProgramsWindowTellsTheWaitAndItsCancelGivesItUp) {
    QTemporaryDir dir;
    const QString lock = dir.path() + "/.lobrix-in-use";
    FolderUse(dir.path()).TakeAlone();
    forms::WaitWindow window;
    os::WaitTeller* before = os::SetWaitTeller(&window);
    OtherCopyHolding other(lock, OtherCopyHolding::Hold::LockedAlone);
    QString shown;
    bool modal = false;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (!window.isVisible() || !shown.isEmpty()) return;
        shown = window.Text()->text();
        modal = QApplication::activeModalWidget() == &window || window.isModal();
        gui::click(window.CancelButton());
    });
    look.start(20);
    const bool shared = FolderUse(dir.path()).Share();
    look.stop();
    os::SetWaitTeller(before);
    EXPECT_FALSE(shared);
    EXPECT_TRUE(modal);
    // What the other copy does, and no file's path.
    EXPECT_EQ(shown, "Aguardando que outra cópia do LOBRIX libere a pasta de dados (" + os::ThisCopy() +
                         ").\nO LOBRIX será iniciado assim que ela a liberar.\n\nCancelar: desiste de aguardar.");
    EXPECT_FALSE(window.isVisible());
}

// A wait nobody can be told of (no window, no job's bar) gives up after its
// limit: nothing waits without end and without a word behind a lock every
// user may take. Told, it waits on past that limit for as long as its user
// lets it.
TEST(WaitsBehindAnotherCopy, AWaitNobodyIsToldOfGivesUpAtItsLimit) {
    using namespace std::chrono_literals;
    const auto describe = [] { return os::Awaited{"o fim da verificação da declaração em outra cópia do LOBRIX"}; };
    struct Case {
        const char* what;
        std::chrono::milliseconds lasted;
        bool told;
        bool goesOn;
    } cases[] = {
        {"untold, just begun", 0ms, false, true},
        {"untold, a second short of the limit", os::kSilentLimit - 1s, false, true},
        {"untold, at the limit", os::kSilentLimit, false, false},
        {"untold, past the limit", os::kSilentLimit + 5s, false, false},
        {"told, past the limit", os::kSilentLimit + 5s, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        os::WaitTeller* before = os::SetWaitTeller(nullptr);
        {
            std::optional<ScriptedWaits> user;
            if (c.told) user.emplace();
            os::WaitBehind wait(describe, os::WaitBehind::Clock::now() - c.lasted);
            EXPECT_EQ(wait.Step(), c.goesOn);
            EXPECT_EQ(wait.GivenUp(), !c.goesOn);
            EXPECT_EQ(wait.Told(), c.told);
        }
        os::SetWaitTeller(before);
    }
}

// The words a job's own bar says in place of its progress while it waits
// behind another copy: on one line, cut to the bar's width, never broken
// onto lines its height cuts; the whole text, without any file's path, in
// its tooltip. The bar's pixels are looked at: the text's dark pixels lie
// in one band of at most a line's height, inside the bar.
TEST(WaitsBehindAnotherCopy, TheBarSaysItsWaitOnOneLineAndTheWholeInItsTooltip) {
    const os::Awaited awaited{"o fim da gravação dos vínculos (empregados/servidores) em outra cópia do LOBRIX",
                              "computador estacao-de-trabalho-07, usuário maria.aparecida",
                              "/srv/lobrix/Dados/Bd8vinc.DB", "O LOBRIX continua assim que a gravação terminar."};
    for (const int width : {220, 420, 620}) {
        SCOPED_TRACE(width);
        QProgressBar bar;
        bar.resize(width, 23);
        bar.setValue(10);  // a job on its way
        bar.show();
        forms::ProgressBarHost host(&bar);
        forms::StopRequest stop;
        forms::WaitOnTheBar teller(host, stop);
        teller.Tell(awaited);
        QApplication::processEvents();
        const QImage shot = bar.grab().toImage();
        // The rows where the text draws its darkest pixels.
        int first = -1, last = -1, dark = 0;
        for (int y = 0; y < shot.height(); ++y) {
            int inRow = 0;
            for (int x = 0; x < shot.width(); ++x)
                if (qGray(shot.pixel(x, y)) < 80) ++inRow;
            if (!inRow) continue;
            dark += inRow;
            if (first < 0) first = y;
            else EXPECT_EQ(last, y - 1) << "a second line of text at row " << y;
            last = y;
        }
        EXPECT_GT(dark, 20) << "no text on the bar";
        EXPECT_GT(first, 0) << "the text is cut at the bar's top";
        EXPECT_LT(last, shot.height() - 1) << "the text is cut at the bar's bottom";
        EXPECT_LE(last - first + 1, bar.fontMetrics().height());
        EXPECT_TRUE(bar.format().endsWith(QChar(0x2026))) << bar.format().toStdString();
        EXPECT_EQ(bar.toolTip(), os::WaitText(awaited));
        EXPECT_FALSE(bar.toolTip().contains(awaited.file));
        teller.Over();
        EXPECT_EQ(bar.format(), "%p%") << "the bar's own text once the wait is over";
    }
}

}  // namespace
