#include "platform/db/Query.h"
#include "rules/ugCriticaDeclaracao.h"
#include "shell/UdmLobrix.h"
#include "support/Builders.h"
#include "support/DataFolder.h"
#include "support/OtherCopy.h"
#include "support/ValidDeclaration.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>

namespace {

class RecordingHost : public ValidationHost {
public:
    void SetProgress(int position) override { positions.push_back(position); }
    void ProcessEvents() override {
        ++pumps;
        if (onPump) onPump(pumps);
    }
    bool AskInterrupt() override {
        ++questions;
        if (onBox) onBox();
        return answerYes;
    }
    void ShowErrorLimit(const QString&) override {
        ++limitBoxes;
        if (onBox) onBox();
    }

    std::vector<int> positions;
    int pumps = 0;
    int questions = 0;
    int limitBoxes = 0;
    bool answerYes = true;
    std::function<void(int)> onPump;
    std::function<void()> onBox;  // while a box waits for the user
};

struct Finding {
    QString kind, type, result, label, content, inscricao, sequencial, name;
};

class ValidationRunTest : public ::testing::Test {
protected:
    // Valid records, so that only the run's own findings appear.
    void addEstablishment(const QString& year, const QString& inscricao, const QString& decl, int contracts,
                          int foreigners, const QString& storedCount = QString()) {
        valid::RegisterUnionEntities();
        db::Table emp(dmLobrix->dbZuvo, "Bd8emp.DB");
        emp.Open();
        const valid::Row est = valid::With(
            valid::Establishment(0, contracts),
            {{"AnBase", year}, {"CoCgcCeiEstabelecimento", inscricao}, {"InZuvoNegEstabelecimento", decl},
             {"NuEstrangeirosEstabelec", QString::number(foreigners)},
             {"NuVinculosEstabelecimento", storedCount.isNull() ? QString::number(contracts) : storedCount}});
        valid::Append(emp, est);
        db::Table vinc(dmLobrix->dbZuvo, "Bd8vinc.DB");
        vinc.Open();
        for (int i = 0; i < contracts; ++i) {
            valid::Row c = valid::Contract(est, serial++);
            if (i < foreigners) c = valid::With(c, {{"CoNacionalidade", "20"}, {"AnChegadaEmpregado", "1995"}});
            valid::Append(vinc, c);
        }
    }
    static QString cnpj(int n) { return valid::EstablishmentCnpj(n); }
    ValidationResult run(const QList<EstablishmentKey>* list = nullptr, const QString& filter = QString()) {
        return ValidateDeclaration(host,
                                   {.dataFolder = program.dataFolder(), .establishments = list, .baseYear = filter});
    }
    // Contracts broken by another value (the weekly hours "99": one error each).
    static void setContracts(const QString& column, const QString& value, const QStringList& pis) {
        db::Query q(dmLobrix->dbZuvo);
        q.SetSQL(QStringLiteral("update BD8Vinc set %1 = :v where CoPisPasepEmpregado in ('%2')")
                     .arg(column, pis.join(QStringLiteral("','"))));
        q.ParamByName("v").AsString = value;
        q.ExecSQL();
    }
    QList<Finding> findings() {
        QList<Finding> out;
        if (!dmLobrix->dbZuvo->tableExists("te8errwa.db")) return out;
        db::Table t(dmLobrix->dbZuvo, "te8errwa.db");
        t.Open();
        for (t.First(); !t.Eof(); t.Next())
            out << Finding{t.FieldByName("errwar").AsString(),  t.FieldByName("tiporegistro").AsString(),
                           t.FieldByName("retorno").AsString(), t.FieldByName("lbl").AsString(),
                           t.FieldByName("Conteudo").AsString(), t.FieldByName("inscricao").AsString(),
                           t.FieldByName("Sequencial").AsString(), t.FieldByName("noempregado").AsString()};
        return out;
    }
    TempProgramWithModules program;
    RecordingHost host;
    int serial = 0;
};

TEST_F(ValidationRunTest, ACleanDeclarationLeavesNoFindingsTable) {
    addEstablishment("2009", cnpj(11), "0", 3, 0);
    EXPECT_EQ(run(), 0);
    EXPECT_FALSE(QFile::exists(program.dataFolder() + "/te8errwa.db"));
    EXPECT_EQ(host.positions.back(), 100);
}

TEST_F(ValidationRunTest, SummaryChecksOfAnEstablishment) {
    addEstablishment("2009", cnpj(11), "0", 0, 0);   // employees declared, none listed
    addEstablishment("2009", cnpj(22), "0", 5, 2);   // 5 contracts, 2 foreigners: warning
    addEstablishment("2009", cnpj(33), "0", 4, 4);   // 4 contracts: never a warning
    addEstablishment("2009", cnpj(44), "1", 0, 0);   // without employees: fine
    EXPECT_EQ(run(), 3);
    const auto rows = findings();
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0].kind, "err");
    EXPECT_EQ(rows[0].result, "1673");
    EXPECT_EQ(rows[0].label, "1661");
    EXPECT_EQ(rows[0].content, "0");
    EXPECT_EQ(rows[1].label, "1622");
    EXPECT_EQ(rows[1].inscricao, cnpj(11));
    EXPECT_EQ(rows[2].kind, "war");
    EXPECT_EQ(rows[2].result, "1670");
    EXPECT_EQ(rows[2].content, "5");
    EXPECT_EQ(rows[3].label, "1659");
    EXPECT_EQ(rows[3].content, "2");
    EXPECT_EQ(rows[3].inscricao, cnpj(22));
}

TEST_F(ValidationRunTest, OnlyWarningsGiveOne) {
    addEstablishment("2009", cnpj(22), "0", 5, 2);
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(findings().size(), 2);
}

TEST_F(ValidationRunTest, TheChosenEstablishmentsOfTheFilteredYearAreCheckedInKeyOrder) {
    addEstablishment("2008", cnpj(10), "0", 0, 0);
    addEstablishment("2009", cnpj(11), "0", 0, 0);
    addEstablishment("2009", cnpj(22), "0", 0, 0);
    addEstablishment("2010", cnpj(33), "0", 0, 0);
    auto key = [](const QString& year, int n) { return EstablishmentKey{year, cnpj(n), "00"}; };
    // Each establishment checked gives its two findings of a declaration without contracts.
    struct Case {
        const char* name;
        QList<EstablishmentKey> chosen;
        QStringList checked;
    } cases[] = {
        {"one of two", {key("2009", 22)}, {cnpj(22)}},
        {"chosen out of key order", {key("2009", 22), key("2009", 11)}, {cnpj(11), cnpj(22)}},
        {"one of another year", {key("2010", 33), key("2009", 22)}, {cnpj(22)}},
        {"one not in the table", {key("2009", 99), key("2009", 11)}, {cnpj(11)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run(&c.chosen, "2009"), 2);
        QStringList checked;
        for (const Finding& f : findings())
            if (checked.isEmpty() || checked.last() != f.inscricao) checked << f.inscricao;
        EXPECT_EQ(checked, c.checked);
        EXPECT_EQ(findings().size(), 2 * c.checked.size());
        EXPECT_EQ(host.positions.back(), 100);
    }
    // An empty filter takes every year: the analysis of a file must not skip them.
    // The two of other years also get their base-year finding.
    EXPECT_EQ(run(), 2);
    EXPECT_EQ(findings().size(), 10);
}

TEST_F(ValidationRunTest, TheSequenceCarriesOverRuns) {
    addEstablishment("2009", cnpj(11), "0", 0, 0);
    run();
    const int last = findings().last().sequencial.toInt();
    run();
    EXPECT_EQ(findings().first().sequencial.toInt(), last + 1);
    EXPECT_EQ(findings().first().sequencial.size(), 6);
}

TEST_F(ValidationRunTest, InterruptionAnsweredYesEndsWithFourAndNoGoesOn) {
    addEstablishment("2009", cnpj(11), "0", 0, 0);
    addEstablishment("2009", cnpj(22), "0", 0, 0);
    host.onPump = [](int n) { if (n == 1) RequestValidationStop(); };
    host.answerYes = true;
    EXPECT_EQ(run(), 4);
    EXPECT_EQ(host.questions, 1);

    RecordingHost again;
    again.onPump = [](int n) { if (n == 1) RequestValidationStop(); };
    again.answerYes = false;
    EXPECT_EQ(ValidateDeclaration(again, {.dataFolder = program.dataFolder()}), 2);
    EXPECT_EQ(again.questions, 1);
    EXPECT_EQ(findings().size(), 4);
}

TEST_F(ValidationRunTest, ProgressNeverPassesOneHundredWhenStoredCountsFallShort) {
    addEstablishment("2009", cnpj(11), "0", 300, 0, "1");
    addEstablishment("2009", cnpj(22), "0", 3, 0, "X");
    run();
    ASSERT_FALSE(host.positions.empty());
    for (int p : host.positions) {
        EXPECT_GE(p, 0);
        EXPECT_LE(p, 100);
    }
    EXPECT_EQ(host.positions.back(), 100);
}

TEST_F(ValidationRunTest, AMissingTablePassesOutAsAnEngineError) {
    dmLobrix->tbTrab.Close();
    dmLobrix->dbZuvo->dropTable("tbTrab.db");
    EXPECT_THROW(run(), db::DbError);
    EXPECT_THROW(ValidateDeclaration(host, {.dataFolder = program.dataFolder(),
                                            .workingTables = true,
                                            .checkResponsible = true,
                                            .fileAnalysis = true}),
                 db::DbError);
}

// ---- Beside another copy of the program saving into the same tables ----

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
    ::usleep(3000);  // the next save a moment later
}

// Waits, as a user reads a box, until the other copy has saved a few times more.
bool SavedMeanwhile(const OtherCopyWorking& other, int more) {
    const int from = other.Done();
    QElapsedTimer waited;
    waited.start();
    while (other.Done() < from + more && waited.elapsed() < 3000) QThread::msleep(5);
    return other.Done() >= from + more;
}

TEST_F(ValidationRunTest, AnotherCopysSavesGetThroughWhileTheCheckRunsAndItsFindingsStayRight) {
    struct Case {
        const char* where;
        int establishments, contractsEach;
        int pumpsPerPause, pauseMs;  // the screen's repaints now and then
    } cases[] = {
        {"between establishments", 120, 4, 4, 1},
        {"within a large establishment", 1, 900, 4, 1},
        // Each contract a few milliseconds, as on a busy machine.
        {"within a large establishment, on a slow screen", 1, 400, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        for (const char* table : {"Bd8emp.DB", "Bd8vinc.DB"}) dmLobrix->dbZuvo->emptyTable(table);
        serial = 0;
        for (int e = 0; e < c.establishments; ++e) addEstablishment("2009", cnpj(e), "0", c.contractsEach, 0);
        // Three contracts in error, in three places of the run.
        const int contracts = c.establishments * c.contractsEach;
        const QList<int> broken{0, contracts / 2, contracts - 1};
        QStringList pis;
        for (int n : broken) pis << valid::ContractPis(n);
        setContracts("HoSemanaisEmpregado", "99", pis);
        const QString saved = cnpj(c.establishments / 2);

        OtherCopyWorking other(program.dataFolder(), [saved](const std::shared_ptr<db::Database>& d, int round) {
            SaveAContractAndItsEstablishment(d, round, saved);
        });
        ASSERT_TRUE(SavedMeanwhile(other, 1));
        // The screen takes its time now and then, as a busy one does.
        host.onPump = [&c](int n) {
            if (n % c.pumpsPerPause == 0) QThread::msleep(c.pauseMs);
        };
        const int doneBefore = other.Done(), refusedBefore = other.Refused();
        EXPECT_EQ(run(), 2);
        const int done = other.Done() - doneBefore, refused = other.Refused() - refusedBefore;
        other.Stop();
        host.onPump = nullptr;
        EXPECT_GE(done, 10) << "the other copy's saves during the check";
        EXPECT_EQ(refused, 0) << "the other copy's saves refused as in use during the check";

        QList<Finding> rows = findings();
        ASSERT_EQ(rows.size(), 3);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(rows[k].result, "0250");
            EXPECT_EQ(rows[k].content, "99");
            EXPECT_EQ(rows[k].name, valid::Contract({}, broken[k]).value("NoEmpregado"));
        }
    }
}

TEST_F(ValidationRunTest, AnotherCopysSavesGetThroughWhileABoxOfTheCheckWaits) {
    struct Case {
        const char* box;
        int contracts, broken;  // in one establishment; the first `broken` in error
    } cases[] = {
        {"Deseja interromper?", 200, 0},
        {"the error limit", 260, 260},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        for (const char* table : {"Bd8emp.DB", "Bd8vinc.DB"}) dmLobrix->dbZuvo->emptyTable(table);
        serial = 0;
        addEstablishment("2009", cnpj(1), "0", c.contracts, 0);
        QStringList pis;
        for (int n = 0; n < c.broken; ++n) pis << valid::ContractPis(n);
        if (!pis.isEmpty()) setContracts("HoSemanaisEmpregado", "99", pis);

        const QString saved = cnpj(1);
        OtherCopyWorking other(program.dataFolder(), [saved](const std::shared_ptr<db::Database>& d, int round) {
            SaveAContractAndItsEstablishment(d, round, saved);
        });
        ASSERT_TRUE(SavedMeanwhile(other, 1));
        bool savedWhileBoxWaited = false;
        RecordingHost box;
        box.onPump = [](int n) {
            if (n == 100) RequestValidationStop();
        };
        if (c.broken) box.onPump = nullptr;
        box.answerYes = false;
        box.onBox = [&] { savedWhileBoxWaited = SavedMeanwhile(other, 3); };
        ValidateDeclaration(box, {.dataFolder = program.dataFolder()});
        other.Stop();
        EXPECT_EQ(box.questions + box.limitBoxes, 1);
        EXPECT_TRUE(savedWhileBoxWaited) << "the other copy saved while the box waited";
    }
}

// Another copy saves while the check's question waits, in the middle of an
// establishment's contracts: the check reads on after the contract it
// stood on. Each contract has one error, named by the employee.
TEST_F(ValidationRunTest, ContractsAnotherCopySavesWhereTheCheckReadsOnAreEachCheckedOnceAsTheyWereWhenReached) {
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
    run();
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
        const bool corrected = n == 50;           // changed before it was reached
        const bool goneUnread = n == 60 || n == 70;  // deleted, or moved back, before it was reached
        EXPECT_EQ(errorsOf.value(name(n)), corrected || goneUnread ? 0 : 1) << qPrintable(name(n));
    }
    EXPECT_EQ(errorsOf.value(name(51)), 1) << "inserted after where the check read on";
    EXPECT_EQ(errorsOf.value(name(11)), 0) << "inserted before where the check read on";
    // The totals as they stand after the contracts: 40 contracts, 14 foreigners
    // (40 div 3 < 14); the contracts checked and the count first read give no warning.
    EXPECT_EQ(summary, QStringList({"1670 1661 40", "1670 1659 14"}));
}

}  // namespace

namespace {

// Whether some PIS/PASEP is used twice decides whether the duplicate and
// identity queries run at all: it must say yes wherever the engine's grouping
// finds a PIS/PASEP twice (saying yes where it does not only costs those
// queries). Values as a foreign file may hold them: blanks, letters, blobs.
TEST(RepeatedPis, SaysYesWhereverTheEnginesGroupingFindsOne) {
    struct Case {
        const char* what;
        QStringList values;  // SQL literals
    };
    const Case cases[] = {
        {"all different", {"'12345678901'", "'12345678902'", "'02345678901'", "'2345678901'"}},
        {"one twice", {"'12345678901'", "'10987654321'", "'12345678901'"}},
        {"empty twice", {"''", "'1'", "''"}},
        {"longer than a number holds", {"'1234567890123456789012'", "'1234567890123456789012'"}},
        {"letters", {"'1234567890A'", "'1234567890a'"}},
        {"letters twice", {"'A1'", "'B2'", "'A1'"}},
        {"a trailing blank", {"'12345678901 '", "'12345678901'"}},
        {"a blob beside its text", {"X'3132'", "'12'"}},
        {"none", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        auto database = db::Database::forFolder(dir.path());
        db::TableDef def;
        def.fileName = QStringLiteral("BD8Vinc.db");
        def.fields << db::textField(QStringLiteral("CoPisPasepEmpregado"), 30);
        database->createTable(def);
        const db::Connection::Attached& a = database->attach(def.fileName);
        for (const QString& v : c.values)
            database->exec(QStringLiteral("INSERT INTO %1.%2 VALUES (%3)").arg(a.schema, db::quoted(a.table), v));
        database->noteChange();
        db::Query grouped(database);
        grouped.SetSQL(QStringLiteral("select CoPisPasepEmpregado from BD8Vinc group by CoPisPasepEmpregado "
                                      "having count(CoPisPasepEmpregado) > 1"));
        grouped.Open();
        const bool engine = !grouped.Eof();
        grouped.Close();
        ValidationRun run;
        run.database = database;
        const bool answer = run.AnyRepeatedPis();
        if (engine) EXPECT_TRUE(answer);
        // Where no reading of the values could see a repeat, none is seen.
        if (QString(c.what) == "all different" || QString(c.what) == "none") EXPECT_FALSE(answer);
    }
}

}  // namespace
