/*
 * Exercises a validation run over establishments the fixture adds, reading back the return code,
 * the findings table rows, the progress positions the recording host receives and the questions it
 * answers. Across these tests the expected codes are 0 for no findings, 1 for warnings only, 2 for
 * errors only, 3 for both and 4 for a run the user stopped. Each run's findings replace the last
 * run's, while their sequence numbers keep counting. A second test checks the repeated PIS/PASEP
 * probe against the engine's own grouping, on a fresh database for each case.
 */
#include "ValidationRunFixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace validation_run;

// With three contracts and no foreigners the establishment gives no finding, so no findings table
// file is made, yet progress still ends at 100.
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
    // Errors together with a warning give 3. Rows come in establishment order: rows 0 and 1 belong
    // to cnpj(11), rows 2 and 3 to cnpj(22), and cnpj(33) and cnpj(44) give none.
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
        // Only chosen keys of year "2009" that exist in the table are checked, in table key order
        // whatever the order chosen. Each run returns 2 because a declaration without contracts
        // gives errors only.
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
    // Four establishments with two findings each, plus one more for each of 2008 and 2010: 4 × 2 +
    // 2 = 10.
    EXPECT_EQ(findings().size(), 10);
}

TEST_F(ValidationRunTest, TheSequenceCarriesOverRuns) {
    addEstablishment("2009", cnpj(11), "0", 0, 0);
    run();
    const int last = findings().last().sequencial.toInt();
    run();
    // findings() lists only the latest run, yet its first number follows the last number of the
    // run before, and every number is six characters wide.
    EXPECT_EQ(findings().first().sequencial.toInt(), last + 1);
    EXPECT_EQ(findings().first().sequencial.size(), 6);
}

TEST_F(ValidationRunTest, InterruptionAnsweredYesEndsWithFourAndNoGoesOn) {
    addEstablishment("2009", cnpj(11), "0", 0, 0);
    addEstablishment("2009", cnpj(22), "0", 0, 0);
    // The stop is requested at the first pump, so the host is asked exactly once, and a yes ends
    // the run with 4.
    host.onPump = [](int n) { if (n == 1) RequestValidationStop(); };
    host.answerYes = true;
    EXPECT_EQ(run(), 4);
    EXPECT_EQ(host.questions, 1);

    // A fresh host that answers no lets the run go on to the end, giving both establishments' four
    // findings and code 2.
    RecordingHost again;
    again.onPump = [](int n) { if (n == 1) RequestValidationStop(); };
    again.answerYes = false;
    EXPECT_EQ(ValidateDeclaration(again, {.dataFolder = program.dataFolder()}), 2);
    EXPECT_EQ(again.questions, 1);
    EXPECT_EQ(findings().size(), 4);
}

TEST_F(ValidationRunTest, ProgressNeverPassesOneHundredWhenStoredCountsFallShort) {
    // Whatever the stored counts say against the rows actually present, every progress position
    // must stay within 0 to 100 and the last must be 100.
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
    // The table is closed before it is dropped. The engine error must then reach the caller
    // unchanged, both through run() and through ValidateDeclaration with the working-table,
    // responsible and file-analysis options set.
    dmLobrix->tbTrab.Close();
    dmLobrix->dbZuvo->dropTable("tbTrab.db");
    EXPECT_THROW(run(), db::DbError);
    EXPECT_THROW(ValidateDeclaration(host, {.dataFolder = program.dataFolder(),
                                            .workingTables = true,
                                            .checkResponsible = true,
                                            .fileAnalysis = true}),
                 db::DbError);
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
        // Each case gets its own folder, so its table starts empty.
        QTemporaryDir dir;
        auto database = db::Database::forFolder(dir.path());
        db::TableDef def;
        def.fileName = QStringLiteral("BD8Vinc.db");
        // Thirty characters leave room for the 22-character values.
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
        // Any row left by "having count > 1" means the engine saw a value twice.
        const bool engine = !grouped.Eof();
        grouped.Close();
        ValidationRun run;
        run.database = database;
        const bool answer = run.AnyRepeatedPis();
        // The check is one-sided: where the engine finds no repeat, either answer passes, except
        // in the two cases checked below.
        if (engine) EXPECT_TRUE(answer);
        // Where no reading of the values could see a repeat, none is seen.
        if (QString(c.what) == "all different" || QString(c.what) == "none") EXPECT_FALSE(answer);
    }
}

}  // namespace
