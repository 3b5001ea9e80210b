// The whole-declaration check beside another copy of the program (a second
// process on the same Dados) that saves into the establishments and
// contracts while the check reads them: the other copy's saves get through,
// and what the check reports is what a check alone finds on one state of
// the tables, or that the declaration changed while it was checked.
#include "ValidationRunFixture.h"

#include "platform/db/Database.h"
#include "platform/db/FileState.h"
#include "rules/CheckReads.h"
#include "support/OtherCopy.h"
#include "support/ScriptedMessages.h"
#include "support/ScriptedWaits.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProgressBar>
#include <QThread>
#include <QTimer>
#include <optional>
#include <stdexcept>
#include <utility>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace validation_run;

// Another copy's save, as the program's own writes both files in one
// transaction: a contract's company-use text and its establishment's row.
void SaveAContractAndItsEstablishment(const std::shared_ptr<db::Database>& d, int round, const QString& inscricao) {
    db::Transaction tx(*d);
    db::Query q(d);
    q.SetSQL(QStringLiteral("update BD8Vinc set TxUsoEmpregado = :t where CoCgcCeiEstabelecimento = :i and "
                            "CoPisPasepEmpregado = (select min(CoPisPasepEmpregado) from BD8Vinc where "
                            "CoCgcCeiEstabelecimento = :i)"));
    q.ParamByName("t").AsString = round % 2 ? "A" : "B";
    q.ParamByName("i").AsString = inscricao;
    q.ExecSQL();
    q.SetSQL(QStringLiteral("update BD8Emp set TxUsoEstabelecimento = :t where CoCgcCeiEstabelecimento = :i"));
    q.ParamByName("t").AsString = round % 2 ? "A" : "B";
    q.ParamByName("i").AsString = inscricao;
    q.ExecSQL();
    tx.commit();
}

// Another copy's save of an establishment's row alone.
void SaveAnEstablishment(const std::shared_ptr<db::Database>& d, int round, const QString& inscricao) {
    db::Query q(d);
    q.SetSQL(QStringLiteral("update BD8Emp set TxUsoEstabelecimento = :t where CoCgcCeiEstabelecimento = :i"));
    q.ParamByName("t").AsString = round % 2 ? "A" : "B";
    q.ParamByName("i").AsString = inscricao;
    q.ExecSQL();
}

// Waits until the other copy has saved a few times more, however slowly a
// busy machine lets it start (the limit is only against a copy that hangs).
bool SavedMeanwhile(const OtherCopyWorking& other, int more) {
    const int from = other.Done();
    QElapsedTimer waited;
    waited.start();
    while (other.Done() < from + more && waited.elapsed() < 30000) QThread::msleep(5);
    return other.Done() >= from + more;
}

// Another copy's save, in a process of its own, begun when the test says
// while the test goes on, through a database of that copy's own that waits
// for a table as the program's save does. The process is a fork of this
// one, made with the object: make it while this process holds no table
// file (before the check), or the fork would take this process's holds for
// its own. `work` calls `holding()` once it holds what it must.
class SaveInAnotherCopy {
public:
    using Work = std::function<void(const std::shared_ptr<db::Database>&, const std::function<void()>& holding)>;
    SaveInAnotherCopy(const QString& dataFolder, const Work& work) {
        if (::pipe(go_) != 0 || ::pipe(said_) != 0) {
            ADD_FAILURE() << "no pipe for the other copy";
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(go_[1]);
            ::close(said_[0]);
            char go = 0;
            if (::read(go_[0], &go, 1) != 1) ::_exit(0);  // never begun
            QByteArray outcome = "saved";
            try {
                work(std::make_shared<db::Database>(dataFolder), [this] { (void)!::write(said_[1], "h", 1); });
            } catch (const db::DbError& e) {
                outcome = e.kind() == db::ErrorKind::Busy ? "refused as in use" : "failed: " + e.text().toUtf8();
            } catch (const std::exception& e) {
                outcome = QByteArray("failed: ") + e.what();
            }
            (void)!::write(said_[1], outcome.constData(), size_t(outcome.size()));
            ::_exit(0);
        }
        ::close(go_[0]);
        ::close(said_[1]);
        if (pid_ < 0) ADD_FAILURE() << "the other copy did not start";
    }
    ~SaveInAnotherCopy() { Outcome(); }
    SaveInAnotherCopy(const SaveInAnotherCopy&) = delete;
    SaveInAnotherCopy& operator=(const SaveInAnotherCopy&) = delete;
    // Begins the save; with `untilHolding`, returns once the other copy holds
    // what it must.
    void Begin(bool untilHolding = false) {
        begun_ = ::write(go_[1], "g", 1) == 1;
        if (!untilHolding) return;
        char held = 0;
        if (::read(said_[0], &held, 1) == 1 && held == 'h') return;
        saidFirst_ = QByteArray(1, held);
        ADD_FAILURE() << "the other copy holds nothing";
    }
    bool Begun() const { return begun_; }
    // Waits for its end: "saved", "refused as in use", what failed, or
    // nothing when it was never begun.
    QString Outcome() {
        if (pid_ <= 0) return outcome_;
        ::close(go_[1]);
        QByteArray said = saidFirst_;
        char buffer[512];
        for (ssize_t n; (n = ::read(said_[0], buffer, sizeof buffer)) > 0;) said.append(buffer, n);
        ::close(said_[0]);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
        if (said.startsWith('h')) said.remove(0, 1);
        outcome_ = QString::fromUtf8(said);
        return outcome_;
    }

private:
    int go_[2] = {-1, -1}, said_[2] = {-1, -1};
    pid_t pid_ = -1;
    bool begun_ = false;
    QByteArray saidFirst_;  // read while waiting for it to hold
    QString outcome_;
};

// Another copy begins a save at a moment of the check that tries it: on
// screens of every speed, where no events pass, in a long run of
// establishments without contracts. The save gets through, not refused as
// in use, and the check reports what a check alone finds on the tables as
// that save left them.
TEST_F(ValidationRunTest, ASaveAnotherCopyBeginsWhileTheCheckRunsGetsThrough) {
    struct Case {
        const char* where;
        int establishments, contractsEach;
        bool eventsDue;    // false: the screen lets no events through
        int saveAt;        // the pass of events at which the other copy begins to save
        int eachMs;        // the time each pass of events takes
        int pauseMs;       // the time the one at saveAt takes
        bool establishmentOnly;  // the save is an establishment's row alone
    } cases[] = {
        {"between establishments", 120, 4, true, 150, 0, 0, false},
        {"within a large establishment", 1, 900, true, 500, 0, 0, false},
        {"on a screen whose events take 40 ms a contract", 1, 30, true, 20, 40, 40, false},
        {"on a screen that pauses most of a second (a window moved)", 1, 400, true, 100, 0, 600, false},
        // Contracts slow to check (a busy machine) where no events pass:
        // begun at the fourth contract, the save waits for the clock.
        {"each contract taking 60 ms, no events passing", 1, 20, false, 10, 60, 60, false},
        // The check's process not run for most of a second while it reads (a
        // busy machine): the save, past its usual wait, waits on for the read,
        // told why, instead of being refused.
        {"the check's process stopped 600 ms amid its reads, no events passing", 1, 400, false, 100, 0, 600, false},
        // Long enough for the other copy's wait to end in a refusal on a fast
        // machine, were the reads kept.
        {"between establishments without contracts, no events passing", 40000, 0, false, 300, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        for (const char* table : {"Bd8emp.DB", "Bd8vinc.DB"}) dmLobrix->dbZuvo->emptyTable(table);
        serial = 0;
        if (c.contractsEach) {
            for (int e = 0; e < c.establishments; ++e) addEstablishment("2009", cnpj(e), "0", c.contractsEach, 0);
            // Three contracts in error, in three places of the run.
            const int contracts = c.establishments * c.contractsEach;
            setContracts("HoSemanaisEmpregado", "99",
                         {valid::ContractPis(0), valid::ContractPis(contracts / 2), valid::ContractPis(contracts - 1)});
        } else {
            // Declared without employees, in one transaction.
            db::Transaction tx(*dmLobrix->dbZuvo);
            db::Table emp(dmLobrix->dbZuvo, "Bd8emp.DB");
            emp.Open();
            for (int e = 0; e < c.establishments; ++e)
                valid::Append(emp, valid::With(valid::Establishment(e, 0), {{"InZuvoNegEstabelecimento", "1"}}));
            tx.commit();
        }
        const QString saved = cnpj(c.establishments / 2);
        SaveInAnotherCopy other(program.dataFolder(), [&](const std::shared_ptr<db::Database>& d, const auto&) {
            if (c.establishmentOnly) SaveAnEstablishment(d, 1, saved);
            else SaveAContractAndItsEstablishment(d, 1, saved);
        });
        host = RecordingHost();
        host.eventsDue = c.eventsDue;
        host.onPump = [&](int n) {
            if (n == c.saveAt) other.Begin();
            if (const int ms = n == c.saveAt ? c.pauseMs : c.eachMs) QThread::msleep(ms);
        };
        const ValidationResult result = run();
        ASSERT_TRUE(other.Begun()) << "the check ended before the other copy began to save";
        EXPECT_EQ(other.Outcome(), "saved");
        const QStringList found = findingsSaid();
        const auto [aloneResult, aloneFound] = checkAlone();
        EXPECT_EQ(result, aloneResult);
        EXPECT_EQ(found, aloneFound);
    }
}

// Another copy saves again and again while the check runs, without pause
// or every 100 ms: each save puts its round into the two contracts in error
// (in two establishments) and their establishments' rows, in one
// transaction. Its saves get through, none refused: those that meet the
// pass that holds the declaration wait for it. The check ends with the
// findings of one state: both contracts of one round, and a check alone on
// the tables put back in that round's state finds the same; it reports that
// state without waiting for the saves that wait for it.
TEST_F(ValidationRunTest, AnotherCopySavingAgainAndAgainGetsThroughAndTheCheckEndsOnOneState) {
    struct Case {
        const char* where;
        int pauseMs;     // between the other copy's saves
        bool eventsDue;  // false: the screen lets no events through
        int eachMs;      // the time each pass of events takes
        int contractsEach;
    } cases[] = {
        {"saves without pause, on a screen whose events take no time", 0, true, 0, 100},
        {"saves without pause, on a screen that lets no events through", 0, false, 0, 100},
        {"saves without pause, on a screen whose events take 40 ms a contract", 0, true, 40, 10},
        {"saves every 100 ms, on a screen whose events take 2 ms", 100, true, 2, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        for (const char* table : {"Bd8emp.DB", "Bd8vinc.DB"}) dmLobrix->dbZuvo->emptyTable(table);
        serial = 0;
        for (int e = 0; e < 4; ++e) addEstablishment("2009", cnpj(e), "0", c.contractsEach, 0);
        const QStringList broken{valid::ContractPis(0), valid::ContractPis(3 * c.contractsEach)};
        setContracts("HoSemanaisEmpregado", "99", broken);
        const auto saveRound = [broken](const std::shared_ptr<db::Database>& d, int round) {
            db::Transaction tx(*d);
            db::Query q(d);
            q.SetSQL(QStringLiteral("update BD8Vinc set TxUsoEmpregado = :t where CoPisPasepEmpregado in ('%1')")
                         .arg(broken.join(QStringLiteral("','"))));
            q.ParamByName("t").AsString = QStringLiteral("R%1").arg(round);
            q.ExecSQL();
            q.SetSQL(QStringLiteral("update BD8Emp set TxUsoEstabelecimento = :t"));
            q.ParamByName("t").AsString = QStringLiteral("R%1").arg(round);
            q.ExecSQL();
            tx.commit();
        };
        OtherCopyWorking other(program.dataFolder(), [=](const std::shared_ptr<db::Database>& d, int round) {
            saveRound(d, round);
            if (c.pauseMs) QThread::msleep(c.pauseMs);
        });
        ASSERT_TRUE(SavedMeanwhile(other, 1));
        host = RecordingHost();
        host.eventsDue = c.eventsDue;
        host.onPump = [&c](int) {
            if (c.eachMs) QThread::msleep(c.eachMs);
        };
        // Asked for the state it vouches for, as the writing wizard asks:
        // read at the held pass's end while the other copy's save waits.
        db::FilesState checked;
        const ValidationResult result = run(nullptr, QString(), &checked);
        EXPECT_FALSE(checked.IsEmpty());
        EXPECT_EQ(other.Refused(), 0);
        EXPECT_GT(other.Stop(), 0);
        ASSERT_NE(result, kDeclarationChanged);
        if (c.pauseMs == 0) EXPECT_EQ(host.passes(), kPassesBeforeHolding + 1) << "two passes disturbed, one held";
        QStringList rounds;
        for (const Finding& f : findings())
            if (f.result == "0250") rounds << f.use;
        ASSERT_EQ(rounds.size(), 2);
        EXPECT_EQ(rounds[0], rounds[1]) << "both contracts of one state";
        const QStringList found = findingsSaid();
        // The tables as that round left them.
        saveRound(dmLobrix->dbZuvo, rounds[0].mid(1).toInt());
        const auto [aloneResult, aloneFound] = checkAlone();
        EXPECT_EQ(result, aloneResult);
        EXPECT_EQ(found, aloneFound);
        QStringList aloneRounds;
        for (const Finding& f : findings())
            if (f.result == "0250") aloneRounds << f.use;
        EXPECT_EQ(aloneRounds, rounds);
    }
}

// Another copy saves while a box of the check waits for the user: its
// saves get through, and the check, which then checks the declaration again
// as they left it, shows each box once.
TEST_F(ValidationRunTest, AnotherCopysSavesGetThroughWhileABoxOfTheCheckWaits) {
    struct Case {
        const char* box;
        int contracts, broken;  // in one establishment; the first `broken` in error
        ValidationResult result;
    } cases[] = {
        {"Deseja interromper?", 200, 0, 0},
        {"the error limit", 260, 260, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        for (const char* table : {"Bd8emp.DB", "Bd8vinc.DB"}) dmLobrix->dbZuvo->emptyTable(table);
        serial = 0;
        addEstablishment("2009", cnpj(1), "0", c.contracts, 0);
        QStringList pis;
        for (int n = 0; n < c.broken; ++n) pis << valid::ContractPis(n);
        if (!pis.isEmpty()) setContracts("HoSemanaisEmpregado", "99", pis);

        bool savedWhileBoxWaited = false;
        RecordingHost box;
        box.onPump = [](int n) {
            if (n == 100) RequestValidationStop();
        };
        if (c.broken) box.onPump = nullptr;
        box.answerYes = false;
        box.onBox = [&] {
            savedWhileBoxWaited = InAnotherCopy(program.dataFolder(), [](const std::shared_ptr<db::Database>& d) {
                for (int round = 0; round < 3; ++round) SaveAContractAndItsEstablishment(d, round, cnpj(1));
            });
        };
        EXPECT_EQ(ValidateDeclaration(box, {.dataFolder = program.dataFolder()}), c.result);
        EXPECT_EQ(box.questions + box.limitBoxes, 1) << "each box once, whatever passes the check made";
        EXPECT_TRUE(savedWhileBoxWaited) << "the other copy saved while the box waited";
    }
}

// Another copy commits once while the check runs (while its question
// waits, in the middle of the large establishment): the check reports what
// a check alone finds on the tables as that commit left them, every
// contract with its findings and each establishment's summary counted in
// that state.
TEST_F(ValidationRunTest, ACommitOfAnotherCopyWhileTheCheckRunsLeavesTheFindingsOfTheStateItEndsOn) {
    valid::RegisterUnionEntities();
    // Three establishments, every contract in error (weekly hours 99), the
    // contracts numbered by twos: an odd number's PIS/PASEP falls between
    // two of them. A stored count of one contract moves the bar on every
    // record: two passes of events each.
    const auto est = [](int e) { return valid::With(valid::Establishment(e, 1), {}); };
    const auto contract = [&](int e, int n) {
        return valid::With(valid::Contract(est(e), n), {{"HoSemanaisEmpregado", "99"}});
    };
    const auto numbers = [](int from, int count) {
        QList<int> out;
        for (int i = 0; i < count; ++i) out << from + 2 * i;
        return out;
    };
    // Establishment 1 is checked while the question waits, after its 30th
    // contract (158); 0 before it, 2 after. 0's contracts are stored last,
    // so that its last (18) has the highest rowid.
    const QList<QPair<int, QList<int>>> layout{{1, numbers(100, 60)}, {2, numbers(300, 10)}, {0, numbers(0, 10)}};
    using Work = std::function<void(const std::shared_ptr<db::Database>&)>;
    const auto moveContracts = [&](const std::shared_ptr<db::Database>& d, const QList<int>& contracts, int to) {
        QStringList pis;
        for (int n : contracts) pis << valid::ContractPis(n);
        db::Query q(d);
        q.SetSQL(QStringLiteral("update BD8Vinc set CoCgcCeiEstabelecimento = :to where CoPisPasepEmpregado in ('%1')")
                     .arg(pis.join(QStringLiteral("','"))));
        q.ParamByName("to").AsString = valid::EstablishmentCnpj(to);
        q.ExecSQL();
    };
    const auto rowidOf = [](const std::shared_ptr<db::Database>& d, int n) {
        db::Query q(d);
        q.SetSQL(QStringLiteral("select rowid as r from BD8Vinc where CoPisPasepEmpregado = :p"));
        q.ParamByName("p").AsString = valid::ContractPis(n);
        q.Open();
        return q.Eof() ? QString() : q.FieldByName("r").AsString();
    };
    struct Case {
        const char* what;
        Work commit;
    } cases[] = {
        {"contracts moved back behind the check's place",
         [&](const std::shared_ptr<db::Database>& d) { moveContracts(d, numbers(300, 5), 0); }},
        {"a contract added in a deleted one's place",
         [&](const std::shared_ptr<db::Database>& d) {
             const QString rowid = rowidOf(d, 18);
             db::Query q(d);
             q.SetSQL(QStringLiteral("delete from BD8Vinc where CoPisPasepEmpregado = :p"));
             q.ParamByName("p").AsString = valid::ContractPis(18);
             q.ExecSQL();
             db::Table vinc(d, "Bd8vinc.DB");
             vinc.Open();
             valid::Append(vinc, contract(2, 311));
             if (rowidOf(d, 311) != rowid) throw std::runtime_error("the new contract took another rowid");
         }},
        {"a PIS/PASEP changed to one behind the check's place",
         [&](const std::shared_ptr<db::Database>& d) {
             db::Query q(d);
             q.SetSQL(QStringLiteral("update BD8Vinc set CoPisPasepEmpregado = :to where CoPisPasepEmpregado = :p"));
             q.ParamByName("to").AsString = valid::ContractPis(121);
             q.ParamByName("p").AsString = valid::ContractPis(180);
             q.ExecSQL();
         }},
        {"contracts transferred into a new establishment after their own was checked",
         [&](const std::shared_ptr<db::Database>& d) {
             db::Table emp(d, "Bd8emp.DB");
             emp.Open();
             valid::Append(emp, est(5));
             moveContracts(d, numbers(0, 6), 5);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* table : {"Bd8emp.DB", "Bd8vinc.DB"}) dmLobrix->dbZuvo->emptyTable(table);
        {
            db::Table emp(dmLobrix->dbZuvo, "Bd8emp.DB");
            db::Table vinc(dmLobrix->dbZuvo, "Bd8vinc.DB");
            emp.Open();
            vinc.Open();
            for (int e : {0, 1, 2}) valid::Append(emp, est(e));
            for (const auto& [e, contracts] : layout)
                for (int n : contracts) valid::Append(vinc, contract(e, n));
        }
        // Stopped after the 42nd record (establishment 0 and its 10
        // contracts, establishment 1 and 30 of its own), the check asks.
        host = RecordingHost();
        host.onPump = [](int n) {
            if (n == 2 * 42 - 1) RequestValidationStop();
        };
        host.answerYes = false;
        bool committed = false;
        host.onBox = [&] {
            committed = InAnotherCopy(program.dataFolder(), [&](const std::shared_ptr<db::Database>& d) {
                db::Transaction tx(*d);
                c.commit(d);
                tx.commit();
            });
        };
        const ValidationResult result = run();
        ASSERT_TRUE(committed) << "the other copy committed while the question waited";
        EXPECT_EQ(host.questions, 1);
        const QStringList found = findingsSaid();
        const auto [aloneResult, aloneFound] = checkAlone();
        EXPECT_EQ(result, aloneResult);
        EXPECT_EQ(found, aloneFound);
    }
}

// Another copy saves while the check's question waits, in the middle of an
// establishment's contracts: contracts inserted, deleted, corrected and
// moved by their key before and after the place where the check stood.
// Each contract has one error, named by the employee, in every state it is
// in; the check reports the contracts as that save left them.
TEST_F(ValidationRunTest, ContractsAnotherCopySavesWhereTheCheckReadsOnAreCheckedAsTheSaveLeftThem) {
    valid::RegisterUnionEntities();
    // The contracts of even numbers; an odd one falls between two of them in key order.
    const valid::Row est = valid::With(valid::Establishment(0, 1), {{"NuEstrangeirosEstabelec", "00013"}});
    const auto contract = [&](int n) { return valid::With(valid::Contract(est, n), {{"HoSemanaisEmpregado", "99"}}); };
    const auto name = [&](int n) { return contract(n).value("NoEmpregado"); };
    {
        db::Table emp(dmLobrix->dbZuvo, "Bd8emp.DB");
        emp.Open();
        valid::Append(emp, est);
        db::Table vinc(dmLobrix->dbZuvo, "Bd8vinc.DB");
        vinc.Open();
        for (int n = 0; n < 80; n += 2) valid::Append(vinc, contract(n));
    }
    // The stored count of one contract moves the bar on every record: two
    // passes of events each, the second in the stop's poll. Stopped at the
    // 20th contract (number 38), the check reads on after it.
    host.onPump = [](int n) {
        if (n == 2 + 2 * 20 - 1) RequestValidationStop();
    };
    host.answerYes = false;
    bool saved = false;
    host.onBox = [&] {
        saved = InAnotherCopy(program.dataFolder(), [&](const std::shared_ptr<db::Database>& d) {
            db::Transaction tx(*d);
            db::Table vinc(d, "Bd8vinc.DB");
            vinc.Open();
            valid::Append(vinc, contract(11));  // inserted before where the check reads on
            valid::Append(vinc, contract(51));  // and after
            db::Query q(d);
            const auto set = [&](const QString& column, const QString& value, int n) {
                q.SetSQL(QStringLiteral("update BD8Vinc set %1 = :v where NoEmpregado = :n").arg(column));
                q.ParamByName("v").AsString = value;
                q.ParamByName("n").AsString = name(n);
                q.ExecSQL();
            };
            set("CoPisPasepEmpregado", valid::ContractPis(101), 10);  // its key now after that place
            set("CoPisPasepEmpregado", valid::ContractPis(1), 70);    // and before it
            set("HoSemanaisEmpregado", "44", 30);                     // corrected, already checked
            set("HoSemanaisEmpregado", "44", 50);                     // corrected, not checked yet
            for (int n : {20, 60}) {
                q.SetSQL(QStringLiteral("delete from BD8Vinc where NoEmpregado = :n"));
                q.ParamByName("n").AsString = name(n);
                q.ExecSQL();
            }
            // The establishment's count of foreigners, as its save recounts it.
            q.SetSQL(QStringLiteral("update BD8Emp set NuEstrangeirosEstabelec = '00014'"));
            q.ExecSQL();
            tx.commit();
        });
    };
    const ValidationResult result = run();
    ASSERT_TRUE(saved) << "the other copy saved while the question waited";
    EXPECT_EQ(host.questions, 1);

    QMap<QString, int> errorsOf;
    QStringList summary;
    for (const Finding& f : findings()) {
        if (f.result == "0250") ++errorsOf[f.name];
        else summary << f.result + " " + f.label + " " + f.content;
    }
    for (int n = 0; n < 80; n += 2) {
        SCOPED_TRACE(n);
        const bool corrected = n == 30 || n == 50;
        const bool deleted = n == 20 || n == 60;
        EXPECT_EQ(errorsOf.value(name(n)), corrected || deleted ? 0 : 1) << qPrintable(name(n));
    }
    EXPECT_EQ(errorsOf.value(name(51)), 1) << "inserted after where the check read on";
    EXPECT_EQ(errorsOf.value(name(11)), 1) << "inserted before where the check read on";
    // 40 contracts, 14 foreigners stored (40 div 3 < 14): the warning.
    EXPECT_EQ(summary, QStringList({"1670 1661 40", "1670 1659 14"}));
    const QStringList found = findingsSaid();
    const auto [aloneResult, aloneFound] = checkAlone();
    EXPECT_EQ(result, aloneResult);
    EXPECT_EQ(found, aloneFound);
}

// Another copy holds a commit to the contracts open for most of a second
// while the check reads them: the check waits for it, as for any commit
// under way, and checks the contracts as it left them.
TEST_F(ValidationRunTest, ACommitAnotherCopyHoldsOpenForMostOfASecondIsWaitedFor) {
    addEstablishment("2009", cnpj(1), "0", 200, 0);
    setContracts("HoSemanaisEmpregado", "99", {valid::ContractPis(0), valid::ContractPis(150)});
    // At the 100th pass of events, in the middle of the contracts, the other
    // copy takes their file; 700 ms later it corrects the last in error.
    const QString correct = "update BD8Vinc set HoSemanaisEmpregado = '44' where CoPisPasepEmpregado = '" +
                            valid::ContractPis(150) + "'";
    SaveInAnotherCopy other(program.dataFolder(),
                            [&](const std::shared_ptr<db::Database>& d, const std::function<void()>& holding) {
                                d->attach("Bd8vinc.DB");
                                d->exec("BEGIN EXCLUSIVE");
                                holding();
                                ::usleep(700000);
                                d->exec(correct);
                                d->exec("COMMIT");
                            });
    host.onPump = [&](int n) {
        if (n == 100) other.Begin(true);
    };
    ValidationResult result = 0;
    try {
        result = run();
    } catch (const db::DbError& e) {
        FAIL() << "the check ended on the engine's error: " << e.text().toStdString();
    }
    ASSERT_TRUE(other.Begun());
    EXPECT_EQ(other.Outcome(), "saved");
    const QStringList found = findingsSaid();
    const auto [aloneResult, aloneFound] = checkAlone();
    EXPECT_EQ(result, aloneResult);
    EXPECT_EQ(found, aloneFound);
    EXPECT_EQ(found.size(), 1) << "the contract corrected meanwhile has no finding";
}

// The passes of events a check of the declaration as it stands makes in one
// pass (the check alone's, but for the one after its pass).
int PumpsOfAPass(const QString& dataFolder) {
    RecordingHost counting;
    ValidateDeclaration(counting, {.dataFolder = dataFolder});
    return counting.pumps - 1;
}

// Another copy commits at the very end of a pass: at the last pass of events
// of the last establishment, one without contracts, after the contracts'
// last reads. Nothing the pass reads after it would show it: only the
// comparison at the pass's end sees it, once for a commit to the
// establishments alone and once for one to the contracts alone, and the
// check then gives a check alone's answer on the state the commit left.
TEST_F(ValidationRunTest, ACommitAtTheLastRecordOfAPassIsSeenAtItsEnd) {
    valid::RegisterUnionEntities();
    struct Case {
        const char* what;
        QString sql;  // a change that the first establishment's findings show
    } cases[] = {
        {"to the establishments alone: the first's count of foreigners",
         "update BD8Emp set NuEstrangeirosEstabelec = '00009' where CoCgcCeiEstabelecimento = '" + cnpj(0) + "'"},
        {"to the contracts alone: a contract of the first",
         "update BD8Vinc set HoSemanaisEmpregado = '99' where CoPisPasepEmpregado = '" + valid::ContractPis(3) + "'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* table : {"Bd8emp.DB", "Bd8vinc.DB"}) dmLobrix->dbZuvo->emptyTable(table);
        serial = 0;
        addEstablishment("2009", cnpj(0), "0", 10, 0);
        {
            // The last: declared without employees.
            db::Table emp(dmLobrix->dbZuvo, "Bd8emp.DB");
            emp.Open();
            valid::Append(emp, valid::With(valid::Establishment(1, 0), {{"InZuvoNegEstabelecimento", "1"}}));
        }
        const int last = PumpsOfAPass(program.dataFolder());
        host = RecordingHost();
        bool committed = false;
        host.onPump = [&](int n) {
            if (n != last) return;
            committed = InAnotherCopy(program.dataFolder(), [&](const std::shared_ptr<db::Database>& d) {
                db::Query q(d);
                q.SetSQL(c.sql);
                q.ExecSQL();
            });
        };
        const ValidationResult result = run();
        ASSERT_TRUE(committed);
        EXPECT_EQ(host.passes(), 2) << "the pass the commit disturbed, and one more";
        const QStringList found = findingsSaid();
        const auto [aloneResult, aloneFound] = checkAlone();
        EXPECT_FALSE(aloneFound.isEmpty()) << "the commit shows in the findings";
        EXPECT_EQ(result, aloneResult);
        EXPECT_EQ(found, aloneFound);
    }
}

// Another copy commits in each of the first N passes of the check, at one
// moment of each: each commit puts one more contract in error. The first two
// passes it disturbs are done again; the third holds the declaration, so the
// copy's third commit waits for it (told, in its own window, that the
// declaration is being checked) and is saved once the check ends. The check
// reports the state it held (the files as every copy finds them, the held
// pass's too): a check alone on it finds the same.
TEST_F(ValidationRunTest, AnotherCopyCommittingInEachPassIsHeldOffByTheThird) {
    struct Case {
        int commits;
        int passes;
        QStringList errors;  // the contracts in error the check reports
    } cases[] = {
        {0, 1, {}},
        {1, 2, {valid::ContractPis(1)}},
        {2, 3, {valid::ContractPis(1), valid::ContractPis(2)}},
        {3, 3, {valid::ContractPis(1), valid::ContractPis(2)}},
    };
    const QString hours = valid::Contract(valid::Establishment(0, 1), 0).value("HoSemanaisEmpregado");
    const auto setHours = [](const std::shared_ptr<db::Database>& d, int contract, const QString& value) {
        db::Query q(d);
        q.SetSQL(QStringLiteral("update BD8Vinc set HoSemanaisEmpregado = :h where CoPisPasepEmpregado = :p"));
        q.ParamByName("h").AsString = value;
        q.ParamByName("p").AsString = valid::ContractPis(contract);
        q.ExecSQL();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("commits in %1 passes").arg(c.commits).toStdString());
        for (const char* table : {"Bd8emp.DB", "Bd8vinc.DB"}) dmLobrix->dbZuvo->emptyTable(table);
        serial = 0;
        for (int e = 0; e < 3; ++e) addEstablishment("2009", cnpj(e), "0", 20, 0);
        std::vector<std::unique_ptr<SaveInAnotherCopy>> others;
        for (int k = 1; k <= c.commits; ++k)
            others.push_back(std::make_unique<SaveInAnotherCopy>(
                program.dataFolder(), [&, k](const std::shared_ptr<db::Database>& d, const std::function<void()>& told) {
                    // Its user is told why the save waits: then the test goes on.
                    ScriptedWaits waits;
                    bool said = false;
                    waits.whileTold = [&] {
                        if (said || waits.told()[0].awaited.what !=
                                        "o fim da verificação da declaração em outra cópia do LOBRIX")
                            return;
                        said = true;
                        told();
                    };
                    setHours(d, k, "99");
                }));
        host = RecordingHost();
        int pass = 0, pumpsInPass = 0;
        const QStringList files{"Bd8emp.DB", "Bd8vinc.DB"};
        db::FilesState held;  // the files as the pass that holds found them
        host.onPump = [&](int) {
            if (host.passes() != pass) {
                pass = host.passes();
                pumpsInPass = 0;
            }
            if (++pumpsInPass != 5 || pass > c.commits) return;
            SaveInAnotherCopy& other = *others[std::size_t(pass - 1)];
            if (pass <= kPassesBeforeHolding) {
                other.Begin();
                EXPECT_EQ(other.Outcome(), "saved");
            } else {
                held = db::StateOfFiles(*dmLobrix->dbZuvo, files);
                other.Begin(true);  // once it is told that it waits for the check
            }
        };
        db::FilesState checked;
        const ValidationResult result = run(nullptr, QString(), &checked);
        EXPECT_FALSE(checked.IsEmpty());
        if (c.commits > kPassesBeforeHolding)
            EXPECT_TRUE(checked == held) << "the state the held pass read, without the commit that waited";
        else
            EXPECT_TRUE(checked == db::StateOfFiles(*dmLobrix->dbZuvo, files)) << "the files as the check left them";
        for (const auto& other : others) EXPECT_EQ(other->Outcome(), "saved");
        EXPECT_EQ(host.passes(), c.passes);
        QStringList errors;
        for (const Finding& f : findings())
            if (f.result == "0250") errors << f.pis;
        EXPECT_EQ(errors, c.errors);
        const QStringList found = findingsSaid();
        // The state it held: without the commit that waited for it.
        if (c.commits > kPassesBeforeHolding) setHours(dmLobrix->dbZuvo, c.commits, hours);
        const auto [aloneResult, aloneFound] = checkAlone();
        EXPECT_EQ(result, aloneResult);
        EXPECT_EQ(found, aloneFound);
    }
}

// The findings are numbered on from check to check: a pass done again
// numbers its own from where the check began, not on from those it dropped.
// A check that can vouch for no state keeps no findings table at all and
// tells 1063; the next check numbers on from the last kept. It can vouch for
// none only where the folder's locks do not keep another copy out: here one
// writes to the contracts past SQLite's locks while the third pass holds
// the declaration, after commits in the first two.
TEST_F(ValidationRunTest, OnlyThePassThatGivesTheFindingsNumbersThemAndNoneAreLeftWhenNoneIsGiven) {
    addEstablishment("2009", cnpj(1), "0", 30, 0);
    setContracts("HoSemanaisEmpregado", "99",
                 {valid::ContractPis(0), valid::ContractPis(1), valid::ContractPis(2), valid::ContractPis(3)});
    const auto numbers = [&] {
        QList<int> n;
        for (const Finding& f : findings()) n << f.sequencial.toInt();
        return n;
    };
    const auto following = [](int from, int count) {
        QList<int> n;
        for (int i = 0; i < count; ++i) n << from + i;
        return n;
    };
    // Commits at the 20th pass of events of each pass up to `pass`.
    int seen = 0, pumpsInPass = 0;
    const auto commitInPass = [&](int pass, const std::function<void(const QString&)>& commit) {
        host = RecordingHost();
        seen = pumpsInPass = 0;
        host.onPump = [&, pass, commit](int) {
            if (host.passes() != seen) {
                seen = host.passes();
                pumpsInPass = 0;
            }
            if (++pumpsInPass == 20 && seen <= pass) commit(program.dataFolder());
        };
    };
    // A save that changes the row (one that writes what is there writes nothing).
    int saves = 0;
    const auto save = [&saves](const QString& folder) {
        const QString text = QString::number(++saves);
        EXPECT_TRUE(InAnotherCopy(folder, [text](const std::shared_ptr<db::Database>& d) {
            db::Query q(d);
            q.SetSQL("update BD8Emp set TxUsoEstabelecimento = :t");
            q.ParamByName("t").AsString = text;
            q.ExecSQL();
        }));
    };
    checkAlone();
    const QList<int> alone = numbers();
    ASSERT_EQ(alone.size(), 4);
    EXPECT_EQ(alone, following(alone[0], 4));

    commitInPass(1, save);
    EXPECT_EQ(run(), 2);
    EXPECT_EQ(host.passes(), 2);
    EXPECT_EQ(numbers(), following(alone[0] + 4, 4)) << "on from the check before, not from the pass dropped";

    commitInPass(3, [&](const QString& folder) {
        if (host.passes() <= kPassesBeforeHolding) return save(folder);
        // Past the locks, as a copy whose locks do not reach this one.
        const QString path = dmLobrix->dbZuvo->resolve("Bd8vinc.DB");
        EXPECT_TRUE(InAnotherCopy(folder, [path](const std::shared_ptr<db::Database>&) {
            if (!WriteWithoutLocks(path, "update Bd8vinc set HoSemanaisEmpregado = '98' where CoPisPasepEmpregado = '" +
                                             valid::ContractPis(0) + "'"))
                throw std::runtime_error("not written");
        }));
    });
    EXPECT_EQ(run(), kDeclarationChanged);
    EXPECT_EQ(host.passes(), kPassesBeforeHolding + 1);
    EXPECT_FALSE(dmLobrix->dbZuvo->tableExists("te8errwa.db")) << "no findings table, not even an empty one";
    {
        ScriptedMessages boxes;
        boxes.acceptOkBoxes();
        EXPECT_TRUE(TellValidationUnfinished(kDeclarationChanged));
        EXPECT_EQ(boxes.codes(), QStringList{"1063"});
    }
    checkAlone();
    EXPECT_EQ(numbers(), following(alone[0] + 8, 4)) << "on from the last findings kept";
}

// The check on the program's own screen, its progress bar's host: a save
// another copy begins while a pass of events takes long (a window moved)
// gets through, as the check lets go of its reads before events pass; and a
// commit of another copy held open for 3 s is waited for, the bar saying
// what the check waits for and who holds it, with no table in use told: the
// check ends on the state the commit left.
TEST_F(ValidationRunTest, OnTheProgramsOwnBarTheCheckLetsSavesThroughAndSaysWhatItWaitsFor) {
    {
        db::Transaction tx(*dmLobrix->dbZuvo);
        addEstablishment("2009", cnpj(1), "0", 10000, 0);
        tx.commit();
    }
    setContracts("HoSemanaisEmpregado", "99", {valid::ContractPis(0), valid::ContractPis(9000)});
    const QString correct = "update BD8Vinc set HoSemanaisEmpregado = '44' where CoPisPasepEmpregado = '" +
                            valid::ContractPis(9000) + "'";
    QProgressBar bar;
    struct Case {
        const char* what;
        SaveInAnotherCopy::Work work;
        bool untilHolding;  // the other copy holds before the check goes on
        // The pass of events that begins it lasts until the save has ended
        // (a window moved for as long as that takes on a busy machine).
        bool eventsLastTheSave;
        bool toldOnTheBar;
    } cases[] = {
        {"a save begun and ended while events pass",
         [](const std::shared_ptr<db::Database>& d, const auto&) { SaveAContractAndItsEstablishment(d, 1, cnpj(1)); },
         false, true, false},
        {"a commit held open for 3 s",
         [&](const std::shared_ptr<db::Database>& d, const std::function<void()>& holding) {
             d->attach("Bd8vinc.DB");
             d->exec("BEGIN EXCLUSIVE");
             holding();
             ::usleep(3000000);
             d->exec(correct);
             d->exec("COMMIT");
         },
         true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SaveInAnotherCopy other(program.dataFolder(), c.work);
        bar.reset();
        QStringList said;
        QElapsedTimer sinceHeld;
        qint64 toldAfterMs = -1;
        QTimer events;  // once every pass of events the bar's host lets through
        QObject::connect(&events, &QTimer::timeout, [&] {
            // The bar says its wait on one line cut to its width, the whole in its tooltip.
            if (bar.format() != "%p%" && !said.contains(bar.toolTip())) {
                said << bar.toolTip();
                if (toldAfterMs < 0) toldAfterMs = sinceHeld.elapsed();
            }
            // Once the bar has moved: in the middle of the first pass.
            if (other.Begun() || bar.value() <= 0) return;
            other.Begin(c.untilHolding);
            sinceHeld.start();
            if (c.eventsLastTheSave) other.Outcome();
        });
        events.start(0);
        ValidationResult result = 0;
        try {
            forms::ProgressBarHost pump(&bar);
            WidgetValidationHost screen(pump);
            result = ValidateDeclaration(screen, {.dataFolder = program.dataFolder()});
        } catch (const db::DbError& e) {
            FAIL() << "the check ended on the engine's error: " << e.text().toStdString();
        }
        events.stop();
        ASSERT_TRUE(other.Begun()) << "the check ended before the other copy began";
        EXPECT_EQ(other.Outcome(), "saved");
        if (c.toldOnTheBar) {
            ASSERT_EQ(said.size(), 1) << said.join("; ").toStdString();
            EXPECT_EQ(said[0], "Aguardando o fim da gravação dos vínculos (empregados/servidores) em outra cópia do "
                               "LOBRIX (" + os::ThisCopy() + ").\nO LOBRIX continua assim que a gravação terminar.");
            EXPECT_LE(toldAfterMs, 1000);
        } else {
            EXPECT_TRUE(said.isEmpty()) << said.join("; ").toStdString();
        }
        EXPECT_EQ(bar.format(), "%p%") << "the bar's own text once the wait is over";
        const QStringList found = findingsSaid();
        const auto [aloneResult, aloneFound] = checkAlone();
        EXPECT_EQ(result, aloneResult);
        EXPECT_EQ(found, aloneFound);
    }
}

// Another copy's read of the establishments and the contracts that must not
// wait: its waits behind another copy are off, so that it is refused after
// the store's usual quarter of a second.
void ReadAtOnce(const std::shared_ptr<db::Database>& d, const std::function<void()>&) {
    d->SetWaitsWithAWord(false);
    for (const char* table : {"BD8Vinc", "BD8Emp"}) {
        db::Query q(d);
        q.SetSQL(QStringLiteral("select count(*) from %1").arg(QLatin1String(table)));
        q.Open();
        if (q.Fields(0).AsString().toInt() <= 0) throw std::runtime_error("nothing read");
    }
}

// While this copy holds the declaration (a check's held pass, then the hold
// kept for the writing of the declaration file), another copy's save waits
// for it, told what this copy does; and while that save waits, a third
// copy's read does not wait at all: the waiting save holds nothing that
// keeps readers out. The save is made once the hold is let go.
TEST_F(ValidationRunTest, ASaveThatWaitsForTheHeldDeclarationKeepsNoReaderOut) {
    addEstablishment("2009", cnpj(1), "0", 400, 0);
    SaveInAnotherCopy other(program.dataFolder(), [](const std::shared_ptr<db::Database>& d,
                                                      const std::function<void()>& told) {
        ScriptedWaits waits;
        bool said = false;
        waits.whileTold = [&] {
            if (!std::exchange(said, true)) told();
        };
        SaveAContractAndItsEstablishment(d, 1, cnpj(1));
        if (waits.told().isEmpty() ||
            waits.told()[0].awaited.what != "o fim da verificação da declaração em outra cópia do LOBRIX")
            throw std::runtime_error("not told that the declaration is being checked");
    });
    // Two readers, each a process of its own made before this one holds anything.
    SaveInAnotherCopy readerWhileChecking(program.dataFolder(), ReadAtOnce);
    SaveInAnotherCopy readerWhileWriting(program.dataFolder(), ReadAtOnce);
    QString doingWhileChecking;
    host = RecordingHost();
    host.onPump = [&](int n) {
        if (n != 20) return;
        doingWhileChecking = db::Database::WhatHoldsUp(program.dataFolder(), {}, true).value_or(os::Awaited{}).what;
        other.Begin(true);  // once its wait is told
        readerWhileChecking.Begin();
        readerWhileChecking.Outcome();
    };
    std::shared_ptr<DeclarationKeptHeld> kept;
    const ValidationResult result =
        ValidateDeclaration(host, {.dataFolder = program.dataFolder(), .keepHeld = &kept});
    EXPECT_EQ(result, 0);
    ASSERT_TRUE(other.Begun());
    ASSERT_TRUE(kept && kept->Held());
    EXPECT_EQ(doingWhileChecking, "o fim da verificação da declaração em outra cópia do LOBRIX");
    EXPECT_EQ(db::Database::WhatHoldsUp(program.dataFolder(), {}, true).value_or(os::Awaited{}).what,
              "o fim da gravação do arquivo da declaração em outra cópia do LOBRIX");
    EXPECT_EQ(readerWhileChecking.Outcome(), "saved") << "a read waited behind the save that waits for the check";
    readerWhileWriting.Begin();
    EXPECT_EQ(readerWhileWriting.Outcome(), "saved") << "a read waited behind the save that waits for the writing";
    kept.reset();
    EXPECT_EQ(other.Outcome(), "saved");
}

// A pass that holds the declaration lets go of it while a box waits for
// the user: another copy saves meanwhile. Back from the box the pass holds
// it again: a save begun after the box waits for the pass's end (told that
// the declaration is being checked) instead of getting in and sending the
// check round once more; a save made during the box is seen, and the
// declaration is held and checked again, never told as changed (1063).
TEST_F(ValidationRunTest, AHeldPassThatLetGoForABoxHoldsAgainAfterIt) {
    struct Case {
        const char* what;
        bool saveWhileTheBoxWaits;
        bool saveAfterTheBox;
        int passes;
    } cases[] = {
        {"a save while the box waits", true, false, kPassesBeforeHolding + 2},
        {"a save begun after the box", false, true, kPassesBeforeHolding + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* table : {"Bd8emp.DB", "Bd8vinc.DB"}) dmLobrix->dbZuvo->emptyTable(table);
        serial = 0;
        addEstablishment("2009", cnpj(1), "0", 200, 0);
        setContracts("HoSemanaisEmpregado", "99", {valid::ContractPis(5)});
        SaveInAnotherCopy after(program.dataFolder(), [](const std::shared_ptr<db::Database>& d,
                                                          const std::function<void()>& told) {
            ScriptedWaits waits;
            bool said = false;
            waits.whileTold = [&] {
                if (!said && waits.told()[0].awaited.what == "o fim da verificação da declaração em outra cópia do LOBRIX")
                    told();
                said = true;
            };
            SaveAContractAndItsEstablishment(d, 7, cnpj(1));
        });
        host = RecordingHost();
        host.answerYes = false;
        int pass = 0, pumpsInPass = 0, saves = 0;
        bool boxed = false, answered = false;
        host.onPump = [&](int) {
            if (host.passes() != pass) {
                pass = host.passes();
                pumpsInPass = 0;
            }
            ++pumpsInPass;
            // The first passes disturbed, so that the third holds.
            if (pass <= kPassesBeforeHolding && pumpsInPass == 5) {
                const int round = ++saves;
                EXPECT_TRUE(InAnotherCopy(program.dataFolder(), [round](const std::shared_ptr<db::Database>& d) {
                    SaveAContractAndItsEstablishment(d, round, cnpj(1));
                }));
            }
            if (pass == kPassesBeforeHolding + 1 && pumpsInPass == 5 && !boxed) {
                boxed = true;
                RequestValidationStop();  // "Deseja interromper?", answered No
            }
            if (c.saveAfterTheBox && answered && !after.Begun()) after.Begin(true);
        };
        host.onBox = [&] {
            answered = true;
            if (!c.saveWhileTheBoxWaits) return;
            const int round = ++saves;
            EXPECT_TRUE(InAnotherCopy(program.dataFolder(), [round](const std::shared_ptr<db::Database>& d) {
                d->SetWaitsWithAWord(false);
                SaveAContractAndItsEstablishment(d, round, cnpj(1));
            })) << "the held pass kept the declaration while its box waited";
        };
        const ValidationResult result = run();
        EXPECT_TRUE(boxed);
        EXPECT_EQ(host.questions, 1);
        ASSERT_NE(result, kDeclarationChanged);
        EXPECT_EQ(host.passes(), c.passes);
        if (c.saveAfterTheBox) EXPECT_EQ(after.Outcome(), "saved");
        const QStringList found = findingsSaid();
        const auto [aloneResult, aloneFound] = checkAlone();
        EXPECT_EQ(result, aloneResult);
        EXPECT_EQ(found, aloneFound);
    }
}

// The check on the program's own bar waits for another copy's commit held
// open (told on the bar); the user presses Cancel and answers Yes to
// "Deseja interromper?": the check ends there, stopped, while that commit is
// still open, instead of waiting on for it.
TEST_F(ValidationRunTest, CancelAnsweredYesDuringAWaitOnTheBarEndsTheCheck) {
    {
        db::Transaction tx(*dmLobrix->dbZuvo);
        addEstablishment("2009", cnpj(1), "0", 3000, 0);
        tx.commit();
    }
    const QString release = program.dataFolder() + "/commit-now";
    SaveInAnotherCopy other(program.dataFolder(), [release](const std::shared_ptr<db::Database>& d,
                                                            const std::function<void()>& holding) {
        d->attach("Bd8vinc.DB");
        d->exec("BEGIN EXCLUSIVE");
        holding();
        // Held until the test says, or 20 s, so that a check that waits on fails rather than hangs.
        QElapsedTimer held;
        held.start();
        while (!QFileInfo::exists(release) && held.elapsed() < 20000) ::usleep(10000);
        d->exec("UPDATE Bd8vinc SET TxUsoEmpregado = 'X'");
        d->exec("COMMIT");
    });
    ScriptedMessages boxes;
    boxes.acceptOkBoxes();
    boxes.answer("mrYes");
    QProgressBar bar;
    bool cancelled = false;
    // Held before the check begins: however fast the machine lets the check
    // run, it meets the commit.
    other.Begin(true);
    QTimer events;
    QObject::connect(&events, &QTimer::timeout, [&] {
        // The wait said on the bar: the user presses Cancel.
        if (!cancelled && bar.format() != "%p%") {
            cancelled = true;
            RequestValidationStop();
        }
    });
    events.start(0);
    ValidationResult result = 0;
    {
        forms::ProgressBarHost pump(&bar);
        WidgetValidationHost screen(pump);
        result = ValidateDeclaration(screen, {.dataFolder = program.dataFolder()});
    }
    events.stop();
    const bool stillHeld = !QFileInfo::exists(release);
    QFile(release).open(QIODevice::WriteOnly);
    EXPECT_TRUE(cancelled) << "the wait was never said on the bar";
    EXPECT_EQ(result, kValidationInterrupted);
    EXPECT_EQ(boxes.texts(), QStringList{"Deseja interromper?"});
    EXPECT_TRUE(stillHeld);
    EXPECT_EQ(other.Outcome(), "saved");
    EXPECT_FALSE(dmLobrix->dbZuvo->tableExists("te8errwa.db")) << "a stopped check keeps no findings";
}

}  // namespace
