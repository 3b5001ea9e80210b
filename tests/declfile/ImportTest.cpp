// The import: a user's walk through the wizard, the decisions of the run
// over an analysed file, and a failure in the middle of it.
#include "AnalyserFixture.h"

#include "declfile/import/ufmImport00.h"
#include "declfile/import/ufmImport02.h"
#include "declfile/retif/ufmRetifDecl01.h"
#include "declfile/ugImportacao.h"
#include "platform/AppPaths.h"
#include "platform/db/DbError.h"
#include "platform/db/OwnTables.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/report/ReportEngine.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/ProgressHost.h"
#include "platform/ui/TickList.h"
#include "rules/ugRegrasIdentificacao.h"
#include "shell/DeclarationTables.h"
#include "shell/EstablishmentHold.h"
#include "shell/UdmLobrix.h"
#include "platform/ui/LobrixApplication.h"
#include "shell/udmEntradaDados.h"
#include "shell/reports/udmRaveRelatorios.h"
#include "shell/ugFuncoes.h"
#include "shell/ufmLOBRIX.h"
#include "support/ChildTest.h"
#include "support/DataFolder.h"
#include "support/FormsScript.h"
#include "support/GuiDriver.h"
#include "support/OtherCopy.h"
#include "support/ReportFiles.h"
#include "support/ScriptedMessages.h"
#include "support/SmallDisk.h"
#include "support/ValidDeclaration.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>
#include <cstdio>
#include <sys/stat.h>

using namespace declfile;
using Row = QMap<QString, QString>;

namespace {

using gui::child;
using gui::clickChild;
using gui::tickLine;

// A host that fails like the engine would, at the n-th pass of events.
class FailingHost : public forms::ProgressHost {
public:
    // Takes the one-based pass at which to fail. With 6, the first five calls to ProcessEvents
    // return quietly and the sixth throws, so the failure lands a fixed number of event passes
    // into a run.
    explicit FailingHost(int at) : at_(at) {}
    void ProcessEvents() override {
        // The pass is counted before the comparison, and the comparison is ==, so the host throws
        // once, at exactly pass at_. A zero or negative at_ never throws.
        if (++passes_ == at_) throw db::DbError(db::ErrorKind::Io, db::kGeneralError, QStringLiteral("disk I/O error"));
    }

private:
    // Pass at which ProcessEvents throws, fixed at construction.
    int at_;
    // Calls to ProcessEvents so far, starting from zero for each host.
    int passes_ = 0;
};

// The wizard's first page: the file's name typed, and on.
void typeTheFileAndGoOn(FormsScript& script, const QString& path) {
    // The path is captured by value because the handler runs later, when the wizard shows
    // fmImport00, after this function has returned. It only types the name and clicks BtAvancar,
    // which leaves the following pages to the caller's own expectations.
    script.expect("fmImport00", [path](QWidget* p) {
        EXPECT_TRUE(gui::typeInto(child<QLineEdit>(p, "arquivo"), path));
        clickChild(p, "BtAvancar");
        return int(forms::mrNone);
    });
}

// Three valid establishments of 2009 with two contracts each, written to a
// file; the tests import it into emptied or seeded declaration tables.
class Import : public ::testing::Test {
public:
    // Temporary program with its modules. data() returns its data folder, from which the
    // declaration file is written and into which it is analysed.
    TempProgramWithModules program;
    // Answers OK boxes (set in SetUp) and keeps each box's text and code, so tests can count and
    // read the messages that were shown.
    ScriptedMessages boxes;
    // Report module owned here. The global dmRaveRelatorios points at it only between SetUp and
    // TearDown.
    std::unique_ptr<TdmRaveRelatorios> reports;
    // Scratch folder for the files given to the wizard. It is removed, with what was written in
    // it, when the fixture is destroyed.
    QTemporaryDir files;
    // Bytes of the declaration written in SetUp, three establishments of two contracts each. Tests
    // write it out with writeFile or analyse it directly.
    QByteArray file;

    // The declaration is written into the tables first and then read out as bytes from the data
    // folder. The tables therefore start with the same three establishments and six contracts as
    // the file; tests that want them empty call emptyDeclaration.
    void SetUp() override {
        boxes.acceptOkBoxes();
        valid::WriteDeclaration(3, 2);
        file = analyserfixture::WriteFile(data(), false);
        // The size is pinned; 552 is also the record length the work-card test steps by. A change
        // in what the writer emits fails here first, and an ASSERT in SetUp keeps the test body
        // from running.
        ASSERT_EQ(file.size(), 11 * 552);
        reports = std::make_unique<TdmRaveRelatorios>();
        // Code that reaches the reports through the global dmRaveRelatorios finds this fixture's
        // module.
        dmRaveRelatorios = reports.get();
        // Reports run as if a printer were installed, and previews go to a runner that does
        // nothing. Printing from the result page therefore needs no printer and opens no window
        // waiting for a user.
        report::SetPrinterInstalledForTests(true);
        report::SetPreviewRunnerForTests([](QPrintPreviewDialog&) {});
    }
    // Undoes each override made in SetUp. It also resets the file dialog runner, which a test may
    // have replaced.
    void TearDown() override {
        forms::SetFileDialogRunner({});
        report::SetPrinterInstalledForTests(std::nullopt);
        report::SetPreviewRunnerForTests(nullptr);
        // The global is cleared before the module is destroyed, so it never points at a deleted
        // object.
        dmRaveRelatorios = nullptr;
        reports.reset();
    }

    QString data() const { return program.dataFolder(); }
    // All helpers share the one database held by dmLobrix, the same one the wizard and the run
    // write to.
    std::shared_ptr<db::Database> database() const { return dmLobrix->dbZuvo; }

    // Empties only the establishment and contract tables; BD8Resp keeps its rows. Tests that need
    // it empty delete from it themselves.
    void emptyDeclaration() {
        for (const char* t : {"BD8Emp.db", "BD8Vinc.db"}) {
            db::Table table(database(), QString::fromLatin1(t));
            table.Open();
            table.EmptyTable();
        }
    }

    // The default name ZUVO2009.TXT passes the open dialog's case-insensitive "Zuvo*" filter, and
    // Truncate lets a second write under one name replace the first. A failed open is only an
    // EXPECT, so the path is still returned and the test fails later where the file is read.
    QString writeFile(const QByteArray& bytes, const QString& name = QStringLiteral("ZUVO2009.TXT")) {
        const QString path = files.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return path;
    }

    // Runs the analyser over the bytes into the Te8 working tables that runImport and the
    // selection page read. previous selects the previous-year layout, and any result but
    // kAnaliseSemErro fails the test.
    void analyse(const QByteArray& bytes, bool previous) {
        analyserfixture::AnalyseOptions o;
        o.previousYear = previous;
        o.zeroPay = true;
        ASSERT_EQ(analyserfixture::AnalyseBytes(data(), bytes, o).result, kAnaliseSemErro);
    }

    // Reads every column of every row as a string keyed by field name, so rows compare as whole
    // maps. An empty result is an empty list, and a caller's value(0) then yields an empty Row
    // instead of failing.
    QList<Row> rows(const QString& sql) {
        db::Query q(database());
        q.SetSQL(sql);
        q.Open();
        QList<Row> out;
        for (q.First(); !q.Eof(); q.Next()) {
            Row r;
            for (int i = 0; i < q.FieldCount(); ++i) r.insert(q.Fields(i).FieldName(), q.Fields(i).AsString());
            out << r;
        }
        return out;
    }
    // Ordered by inscription, then prefix, so index i follows the inscriptions. Within one
    // inscription, "00" sorts before "G0" and "G1".
    QList<Row> establishments() {
        return rows("select * from BD8Emp order by CoCgcCeiEstabelecimento, NuPrefixoEstabelecimento");
    }
    // The order also covers PIS and name, so contracts that share a PIS of zeros still come out in
    // a fixed order.
    QList<Row> contracts() {
        return rows("select * from BD8Vinc order by CoCgcCeiEstabelecimento, NuPrefixoEstabelecimento, "
                    "CoPisPasepEmpregado, NoEmpregado");
    }
    // No ORDER BY here; the tests index these rows expecting the order of the chosen
    // establishments.
    QList<Row> importRows() { return rows("select * from TE8Imp"); }

    // Runs a statement without a result set. Tests use it to alter working or declaration tables
    // between steps.
    void exec(const QString& sql) {
        db::Query q(database());
        q.SetSQL(sql);
        q.ExecSQL();
    }

    // Imports the chosen establishments (all of the file's year when none
    // is named) straight through the run.
    void runImport(int anoArquivo, bool layoutAnterior, QList<EstablishmentKey> chosen = {}) {
        // With no keys given, every Te8Emp row whose AnBase is the file's year is chosen, in
        // inscription order.
        if (chosen.isEmpty())
            for (const Row& r : rows(QStringLiteral("select * from Te8Emp where AnBase = '%1' order by "
                                                    "CoCgcCeiEstabelecimento")
                                         .arg(anoArquivo)))
                chosen << EstablishmentKey{r["AnBase"], r["CoCgcCeiEstabelecimento"], r["NuPrefixoEstabelecimento"]};
        // The program year is fixed at 2009 while the file's year and layout vary; the
        // previous-year test passes 2008 with the previous layout. The calls go in the order every
        // test here uses: CreateImportTable, then the AddChosen calls, then Run.
        TImportacao run(database(), 2009, anoArquivo, layoutAnterior);
        run.CreateImportTable();
        for (const EstablishmentKey& key : chosen) run.AddChosen(key);
        // A plain host; AFailureInTheMiddle passes a FailingHost instead to break the run.
        forms::ProgressHost host;
        // Run receives the number of keys handed to AddChosen.
        run.Run(chosen.size(), host);
    }

    // Inscription of the n-th establishment valid::WriteDeclaration writes; the tests match rows
    // against it.
    static QString cnpj(int n) { return valid::EstablishmentCnpj(n); }
};

}  // namespace

TEST_F(Import, UserImportsTwoOfThreeEstablishmentsAndThenFindsThemAllDuplicate) {
    emptyDeclaration();
    const QString path = writeFile(file);
    TfmLOBRIX window;
    // The command opens the wizard with "Atual - Ano 2009", the text
    // AnoImportacaoNamesLayoutAndYear maps to the current layout and the year 2009.
    window.SetCommandHandler(LobrixCommand::ImpAnoAtual, [] { ShowImportWizard(fmLOBRIX, "Atual - Ano 2009"); });
    window.show();
    // The command must be enabled, or choosing it below would do nothing.
    ASSERT_TRUE(window.CommandAction(LobrixCommand::ImpAnoAtual)->isEnabled());

    // One full pass through the pages. atResult sees TE8Imp while the result page is open, because
    // that table is gone once the wizard closes. The returned text is the report printed from that
    // page.
    auto walk = [&](const std::function<void(const QList<Row>&)>& atResult) {
        QString reportText;
        FormsScript script;
        script.expect("fmImport00", [&](QWidget* p) {
            EXPECT_EQ(p->windowTitle(), "Assistente para Importação de Estabelecimentos (Declaração Ano-Base Atual - Ano 2009)");
            // Next stays disabled until a file name is typed.
            EXPECT_FALSE(child(p, "BtAvancar")->isEnabled());
            EXPECT_TRUE(gui::typeInto(child<QLineEdit>(p, "arquivo"), path));
            clickChild(p, "BtAvancar");
            return int(forms::mrNone);
        });
        script.expect("fmImport02", [&](QWidget* p) {
            auto* list = child<forms::TickList>(p, "LEmpresas");
            EXPECT_EQ(list->count(), 3);
            // Ticks the first and last lines and leaves establishment 1 out, which the checks on
            // stored rows rely on.
            tickLine(list, 0);
            tickLine(list, 2);
            clickChild(p, "BtConcluir");
            return int(forms::mrNone);
        });
        script.expect("fmImport03", [&](QWidget* p) {
            // Read here, while the result page keeps the wizard open; after closing, te8Imp no
            // longer exists.
            atResult(importRows());
            clickChild(p, "BtVisual");
            // After the user's BtVisual, the import report is run again into a text file so its
            // wording can be read. Close ends the report project before the file is read.
            const QString txt = files.filePath("import.txt");
            reports->RvSystem1.setDestination(report::Destination::TextFile, txt);
            reports->rvprjErro.SelectReport("rptImportacao");
            EXPECT_TRUE(reports->rvprjErro.Execute());
            reports->rvprjErro.Close();
            reportText = ReadTextFile(txt);
            clickChild(p, "BtFechar");
            return int(forms::mrNone);
        });
        gui::chooseCommand(window.CommandAction(LobrixCommand::ImpAnoAtual));
        // Every form shown must have been expected (none unexpected) and every expectation met
        // (none pending); otherwise a page was skipped or shown twice.
        EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(',').toStdString();
        EXPECT_EQ(script.pending(), 0);
        return reportText;
    };

    // Each ticked establishment brings its two contracts. That gives two TE8Imp rows, each with 2
    // imported, no duplicates, no terminations and an empty code.
    const QString first = walk([&](const QList<Row>& imp) {
        ASSERT_EQ(imp.size(), 2);
        for (const Row& r : imp) {
            EXPECT_EQ(r["AnBase"], "2009");
            EXPECT_EQ(r["NuTotalImportados"], "2");
            EXPECT_EQ(r["NuTotalDuplicados"], "0");
            EXPECT_EQ(r["NuTotalDesligados"], "0");
            EXPECT_EQ(r["CoImp"], "");
        }
    });
    EXPECT_TRUE(first.contains("Relatório de Importação")) << first.toStdString();
    EXPECT_TRUE(first.contains("Arquivo importado do ano 2009"));
    const QList<Row> est = establishments();
    ASSERT_EQ(est.size(), 2);
    // In inscription order, the stored establishments are 0 and 2. None of the 4 contracts (2 × 2)
    // belongs to establishment 1.
    EXPECT_EQ(est[0]["CoCgcCeiEstabelecimento"], cnpj(0));
    EXPECT_EQ(est[1]["CoCgcCeiEstabelecimento"], cnpj(2));
    const QList<Row> vinc = contracts();
    ASSERT_EQ(vinc.size(), 4);
    for (const Row& r : vinc) {
        EXPECT_EQ(r["AnBase"], "2009");
        EXPECT_NE(r["CoCgcCeiEstabelecimento"], cnpj(1));
    }
    // The wizard leaves no working table behind, the responsible's neither.
    for (const char* t : {"te8Emp.db", "te8Vinc.db", "te8Resp.db", "te8Imp.db", "te8Stru.db"})
        EXPECT_FALSE(database()->tableExists(t)) << t;
    // A clean import shows no box; its outcome is on the result page and in the report.
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join('|').toStdString();

    // Same choice again. Both contracts of each establishment are found stored, so each row has 0
    // imported and 2 duplicates, and the contract count stays at 4.
    walk([&](const QList<Row>& imp) {
        ASSERT_EQ(imp.size(), 2);
        for (const Row& r : imp) {
            EXPECT_EQ(r["NuTotalImportados"], "0");
            EXPECT_EQ(r["NuTotalDuplicados"], "2");
        }
    });
    EXPECT_EQ(contracts().size(), 4);
}

// Prefixes count in base 36, digits 0–9 then A–Z. "G9" goes to "GA", "GZ" carries to "H0", "9Z" to
// "A0", and "ZZ" wraps to "00", so one inscription has 36 × 36 = 1296 prefixes.
TEST_F(Import, NextPrefixCountsInBase36) {
    const std::pair<const char*, const char*> cases[] = {
        {"G0", "G1"}, {"G9", "GA"}, {"GZ", "H0"}, {"9Z", "A0"}, {"ZZ", "00"}, {"00", "01"}, {"AY", "AZ"}};
    for (const auto& [from, to] : cases) EXPECT_EQ(NextPrefix(from), to) << from;
}

// Assign returns, as text, the one-based order in which a code first appeared: "0053" is 1, "1505"
// is 2, "1502" is 3, and a repeat gets its earlier number. After Clear the count restarts, so
// "1505" becomes 1.
TEST_F(Import, CodesAreNumberedInTheOrderTheyFirstAppear) {
    CodeSequence s;
    const std::pair<const char*, const char*> cases[] = {
        {"0053", "1"}, {"1505", "2"}, {"0053", "1"}, {"1502", "3"}, {"1505", "2"}};
    for (const auto& [code, seq] : cases) EXPECT_EQ(s.Assign(code), seq) << code;
    s.Clear();
    EXPECT_EQ(s.Assign("1505"), "1");
}

// The tables are seeded and written as a current-year file, then emptied. That file, converted to
// the previous year's shape, is analysed with the previous layout and imported with anoArquivo
// 2008.
TEST_F(Import, PreviousYearCarriesOverOnlyContractsNotTerminated) {
    emptyDeclaration();
    // Establishment 0 gets four contracts with the causes 00, 71, 78 and 10.
    {
        db::Table emp(database(), "BD8Emp.db"), vinc(database(), "BD8Vinc.db");
        emp.Open();
        vinc.Open();
        valid::Append(emp, valid::Establishment(0, 4));
        // Cause "00" gets no termination; every other cause gets the termination date 1512. Only
        // the contract with cause 10 stays out, counted as terminated; those with 71 and 78 are
        // imported.
        const char* causes[] = {"00", "71", "78", "10"};
        for (int i = 0; i < 4; ++i) {
            valid::Row c = valid::Contract(valid::Establishment(0, 4), 100 + i);
            if (QString(causes[i]) != "00") c = valid::With(c, {{"CoCausaDesligamento", causes[i]}, {"DaDesligamentoEmpregado", "1512"}});
            valid::Append(vinc, c);
        }
    }
    const QByteArray current = analyserfixture::WriteFile(data(), false);
    emptyDeclaration();
    analyse(analyserfixture::PreviousYearFile(current), true);
    // Days of leave are blanked in the file's rows, so the import's own filling shows: each
    // imported contract must read "000".
    exec("update Te8Vinc set QtDiasAfas = ''");
    runImport(2008, true);

    const QList<Row> imp = importRows();
    ASSERT_EQ(imp.size(), 1);
    // 3 imported (causes 00, 71 and 78) and 1 terminated (cause 10).
    EXPECT_EQ(imp[0]["NuTotalImportados"], "3");
    EXPECT_EQ(imp[0]["NuTotalDesligados"], "1");
    EXPECT_EQ(imp[0]["CoImp"], "");
    const QList<Row> est = establishments();
    ASSERT_EQ(est.size(), 1);
    // The rows take the program's year, 2009, not the file's 2008.
    EXPECT_EQ(est[0]["AnBase"], "2009");
    EXPECT_EQ(est[0]["InAvisoCnae"], "1");
    EXPECT_EQ(est[0]["InSindicalizada"], "");
    EXPECT_EQ(est[0]["NuVinculosEstabelecimento"], "000003");  // recounted, not the file's 4
    const QList<Row> vinc = contracts();
    ASSERT_EQ(vinc.size(), 3);
    for (const Row& r : vinc) {
        EXPECT_EQ(r["AnBase"], "2009");
        // Columns the previous-year import resets: hours worked read "000"; union membership,
        // disability code and sequence number are empty; days of leave read "000".
        EXPECT_EQ(r["HoTrabalhadasJaneiro"], "000");
        EXPECT_EQ(r["HoTrabalhadasDezembro"], "000");
        EXPECT_EQ(r["InSindicalizadoVinculo"], "");
        EXPECT_EQ(r["CoDeficienteFisico"], "");
        EXPECT_EQ(r["QtDiasAfas"], "000");
        EXPECT_EQ(r["NuSequencialRegistro"], "");
        EXPECT_NE(r["CoCausaDesligamento"], "10");
    }
}

TEST_F(Import, ExistingEstablishmentsDecideWhatIsWritten) {
    // Establishment 0 is there with one of its two contracts; 1 is recorded
    // without employees under another name; 2 has another linked CEI, and
    // its first new prefix G0 is taken.
    exec(QStringLiteral("delete from BD8Vinc where CoCgcCeiEstabelecimento = '%1' and CoPisPasepEmpregado = '%2'")
             .arg(cnpj(0), valid::ContractPis(0)));
    // With contract 0 of establishment 0 deleted just above, the file's copy of it is new and the
    // other contract is a duplicate. The remaining stored contract gets nationality 20 and is the
    // establishment's one foreigner after the recount.
    exec(QStringLiteral("update BD8Vinc set CoNacionalidade = '20' where CoCgcCeiEstabelecimento = '%1'").arg(cnpj(0)));
    // Establishment 1 is stored as without employees, under another name and with no contracts.
    // The file's row replaces it, as checked below.
    exec(QStringLiteral("update BD8Emp set InZuvoNegEstabelecimento = '1', NoRazaoEstabelecimento = 'NOME ANTIGO', "
                        "NuVinculosEstabelecimento = '000000' where CoCgcCeiEstabelecimento = '%1'")
             .arg(cnpj(1)));
    exec(QStringLiteral("delete from BD8Vinc where CoCgcCeiEstabelecimento = '%1'").arg(cnpj(1)));
    // A linked CNPJ other than the file's sends establishment 2's contracts to a new prefix. The
    // row appended next takes G0, so the run must pick G1.
    exec(QStringLiteral("update BD8Emp set CoCgcVinculado = '12345678901234' where CoCgcCeiEstabelecimento = '%1'")
             .arg(cnpj(2)));
    {
        db::Table emp(database(), "BD8Emp.db");
        emp.Open();
        valid::Append(emp, valid::With(valid::Establishment(2, 0), {{"NuPrefixoEstabelecimento", "G0"}}));
    }
    analyse(file, false);
    runImport(2009, false);

    const QList<Row> imp = importRows();
    ASSERT_EQ(imp.size(), 3);
    struct Expected {
        const char* prefix;
        const char* imported;
        const char* duplicates;
        const char* code;
        const char* seq;
    } expected[] = {{"00", "1", "1", "", ""}, {"00", "2", "0", "1502", "1"}, {"G1", "2", "0", "1505", "2"}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(imp[i]["CoCgcCeiEstabelecimento"], cnpj(i));
        EXPECT_EQ(imp[i]["NuPrefixoEstabelecimento"], expected[i].prefix);
        EXPECT_EQ(imp[i]["NuTotalImportados"], expected[i].imported);
        EXPECT_EQ(imp[i]["NuTotalDuplicados"], expected[i].duplicates);
        EXPECT_EQ(imp[i]["CoImp"], expected[i].code);
        EXPECT_EQ(imp[i]["Seq"], expected[i].seq);
    }
    const QList<Row> est = establishments();
    ASSERT_EQ(est.size(), 5);  // 0, 1, 2 with its own prefix, G0 and the new G1
    EXPECT_EQ(est[0]["NuVinculosEstabelecimento"], "000002");  // recounted after gaining one
    EXPECT_EQ(est[0]["NuEstrangeirosEstabelec"], "00001");      // the one it had
    EXPECT_EQ(est[1]["InZuvoNegEstabelecimento"], "0");         // replaced by the file's row
    EXPECT_NE(est[1]["NoRazaoEstabelecimento"], "NOME ANTIGO");
    EXPECT_EQ(est[1]["NuVinculosEstabelecimento"], "000002");
    EXPECT_EQ(est[4]["NuPrefixoEstabelecimento"], "G1");
    // The new prefix's row takes the file's all-zero linked value, while the existing row of
    // establishment 2 keeps its own.
    EXPECT_EQ(est[4]["CoCgcVinculado"], "00000000000000");
    EXPECT_EQ(est[2]["CoCgcVinculado"], "12345678901234");  // the existing one stays
    // Both of establishment 2's contracts are written under G1.
    EXPECT_EQ(rows(QStringLiteral("select * from BD8Vinc where NuPrefixoEstabelecimento = 'G1'")).size(), 2);
}

TEST_F(Import, EveryPrefixTakenImportsNothingOfThatEstablishment) {
    // Establishment 0 gets another linked CNPJ than the file's, so its contracts would need a new
    // prefix.
    exec(QStringLiteral("update BD8Emp set CoCgcVinculado = '12345678901234' where CoCgcCeiEstabelecimento = '%1'")
             .arg(cnpj(0)));
    {
        // One transaction covers the 1295 appends, committed together.
        db::Transaction tx(*database());
        db::Table emp(database(), "BD8Emp.db");
        emp.Open();
        // Starting at "01" and advancing 1295 times covers "01" through "ZZ". With the stored
        // "00", all 1296 prefixes of the inscription are taken.
        QString p = "01";
        for (int i = 0; i < 36 * 36 - 1; ++i, p = NextPrefix(p))
            valid::Append(emp, valid::With(valid::Establishment(0, 0), {{"NuPrefixoEstabelecimento", p}}));
        tx.commit();
    }
    const int contractsBefore = contracts().size();
    analyse(file, false);
    // Only establishment 0 is chosen, so the one TE8Imp row is its.
    runImport(2009, false, {{"2009", cnpj(0), "00"}});
    const QList<Row> imp = importRows();
    ASSERT_EQ(imp.size(), 1);
    // With no free prefix, the row gets kCodigoSemPrefixoLivre as the run's first code and nothing
    // is imported. Message 1506 is recorded once in tb8MSG.
    EXPECT_EQ(imp[0]["CoImp"], kCodigoSemPrefixoLivre);
    EXPECT_EQ(imp[0]["Seq"], "1");
    EXPECT_EQ(imp[0]["NuTotalImportados"], "0");
    EXPECT_EQ(contracts().size(), contractsBefore);
    EXPECT_EQ(rows("select * from tb8MSG where NuMensagem = '1506'").size(), 1);
}

TEST_F(Import, WithoutEmployeesFieldRulesAndLostEntries) {
    // After analysis the working tables are altered directly, with no wizard. Establishment 0,
    // declared without employees in the file, is reported with code 1501 and imports nothing.
    analyse(file, false);
    // The file declares establishment 0 without employees; 1 has a wrong
    // inscription and a wrong prefix.
    exec(QStringLiteral("update Te8Emp set InZuvoNegEstabelecimento = '1' where CoCgcCeiEstabelecimento = '%1'")
             .arg(cnpj(0)));
    // Replaces the last two digits of establishment 1's inscription, using 98 when they already
    // are 99, so the number always differs from the valid one.
    const QString bad = cnpj(1).left(12) + (cnpj(1).right(2) == "99" ? "98" : "99");
    exec(QStringLiteral("update Te8Emp set CoCgcCeiEstabelecimento = '%1', NuPrefixoEstabelecimento = '#1' "
                        "where CoCgcCeiEstabelecimento = '%2'")
             .arg(bad, cnpj(1)));
    TImportacao run(database(), 2009, 2009, false);
    run.CreateImportTable();
    // AddChosen accepts the two keys the working tables hold. It refuses a key absent from the
    // file and one of another year, and adds no row for them.
    EXPECT_TRUE(run.AddChosen({"2009", cnpj(0), "00"}));
    EXPECT_TRUE(run.AddChosen({"2009", bad, "#1"}));
    EXPECT_FALSE(run.AddChosen({"2009", "99999999999999", "00"}));  // not in the file: no row
    EXPECT_FALSE(run.AddChosen({"2008", cnpj(2), "00"}));           // nor of another year
    const int contractsBefore = contracts().size();
    forms::ProgressHost host;
    run.Run(3, host);
    const QList<Row> imp = importRows();
    ASSERT_EQ(imp.size(), 2);
    EXPECT_EQ(imp[0]["CoImp"], "1501");
    // The expected code comes from the same check the run applies. It must not be "0050", so the
    // comparison is against a code the altered number really produces.
    const QString inscriptionCode = CheckInscription(bad);
    ASSERT_NE(inscriptionCode, "0050");
    EXPECT_EQ(imp[1]["CoImp"], inscriptionCode);  // the inscription's code before the prefix's
    EXPECT_EQ(imp[1]["Seq"], "2");
    // Neither row imports anything or counts duplicates or terminations, and no contract is
    // written.
    for (const Row& r : imp)
        for (const char* counter : {"NuTotalImportados", "NuTotalDuplicados", "NuTotalDesligados"})
            EXPECT_EQ(r[counter], "0") << counter;
    EXPECT_EQ(contracts().size(), contractsBefore);
}

TEST_F(Import, ZeroPisNeedsTheNameAndZeroUnionCnpjIsStoredEmpty) {
    emptyDeclaration();
    analyse(file, false);
    const QString e0 = cnpj(0);
    // Guards that the file carries a union CNPJ for establishment 0, so the zeros written next
    // change something.
    ASSERT_FALSE(rows(QStringLiteral("select * from Te8Vinc where CoCgcCeiEstabelecimento = '%1'").arg(e0))
                     .value(0)["CoCNPJSindical"].isEmpty());
    // Every contract of establishment 0 in the file gets a PIS of zeros and the same admission
    // date, so only their names tell them apart.
    exec(QStringLiteral("update Te8Vinc set CoPisPasepEmpregado = '00000000000', DaAdmissaoEmpregado = '01032005' "
                        "where CoCgcCeiEstabelecimento = '%1'").arg(e0));
    // All-zero union CNPJs go into the file's contracts and establishment; the import stores them
    // empty.
    exec(QStringLiteral("update Te8Vinc set CoCNPJSindical = '00000000000000' where CoCgcCeiEstabelecimento = '%1'")
             .arg(e0));
    exec(QStringLiteral("update Te8Emp set CoCNPJSindical = '00000000000000' where CoCgcCeiEstabelecimento = '%1'")
             .arg(e0));
    // Establishment 1 is imported too, as the control whose CNPJs stay filled.
    runImport(2009, false, {{"2009", e0, "00"}, {"2009", cnpj(1), "00"}});
    EXPECT_EQ(importRows().value(0)["NuTotalImportados"], "2");  // different names
    const QList<Row> vinc = contracts();
    ASSERT_EQ(vinc.size(), 4);
    // The union CNPJ must be empty for exactly establishment 0's contracts and filled for
    // establishment 1's.
    for (const Row& r : vinc) EXPECT_EQ(r["CoCNPJSindical"].isEmpty(), r["CoCgcCeiEstabelecimento"] == e0);
    EXPECT_EQ(establishments().value(0)["CoCNPJSindical"], "");
    EXPECT_FALSE(establishments().value(1)["CoCNPJSindical"].isEmpty());

    // The same name makes the second one a duplicate.
    emptyDeclaration();
    // Gives both zero-PIS contracts one name. The working tables from the analysis are still
    // present, so runImport reads them again after the emptying.
    exec(QStringLiteral("update Te8Vinc set NoEmpregado = 'MESMO NOME' where CoCgcCeiEstabelecimento = '%1'").arg(e0));
    runImport(2009, false, {{"2009", e0, "00"}});
    // With PIS, admission and name all alike, the second contract is a duplicate: 1 imported, 1
    // duplicate.
    EXPECT_EQ(importRows().value(0)["NuTotalImportados"], "1");
    EXPECT_EQ(importRows().value(0)["NuTotalDuplicados"], "1");
}

TEST_F(Import, AnEstablishmentOfManyBlocksImportsEachContractOnceInItsOrder) {
    // More contracts than the run copies at a time, with a contract that
    // repeats the PIS and admission of the last one of the first block (under
    // a name that puts it right after it): the first of the second block.
    emptyDeclaration();
    // Empties BD8Resp too, before one establishment of many contracts is written.
    exec("delete from BD8Resp");
    constexpr int kBlock = declfile::TImportacao::kContractsPerCopy;
    // kBlock + 600 contracts: one full block and 600 more, so the second block starts at
    // zero-based index kBlock.
    constexpr int kContracts = kBlock + 600;
    valid::WriteDeclaration(1, kContracts);
    const QByteArray many = analyserfixture::WriteFile(data(), false);
    emptyDeclaration();
    analyse(many, false);
    // The analyser's contract key with rowid as tiebreak. This is the order the imported rows are
    // expected in, and the offsets below count by it.
    const QString order = "order by " + DeclarationTables::AnalyserContractKey().join(", ") + ", rowid";
    // Offset kBlock - 1 is the first block's last contract, zero-based; the last contract overall
    // sits at kContracts - 1.
    const Row boundary = rows("select * from Te8Vinc " + order + " limit 1 offset " + QString::number(kBlock - 1)).value(0);
    const Row last =
        rows("select * from Te8Vinc " + order + " limit 1 offset " + QString::number(kContracts - 1)).value(0);
    // The last contract takes the boundary's PIS and admission and its name plus " Z". That sorts
    // it right after the boundary, at index kBlock, the first of the second block. There it must
    // be recognised as a duplicate of a contract copied in the block before.
    exec(QStringLiteral("update Te8Vinc set CoPisPasepEmpregado = '%1', DaAdmissaoEmpregado = '%2', "
                        "NoEmpregado = '%3' where CoPisPasepEmpregado = '%4'")
             .arg(boundary["CoPisPasepEmpregado"], boundary["DaAdmissaoEmpregado"],
                  boundary["NoEmpregado"] + " Z", last["CoPisPasepEmpregado"]));
    // Foreigners, counted as they are imported: two of another nationality
    // and one without, besides the duplicate, which is not imported.
    const auto setNationality = [&](int offset, const char* nationality) {
        // Sets the nationality of the contract at that zero-based offset in the run's order. The
        // first arg fills %1 and %2, and the chained arg fills %3. It is called after the rename,
        // so offset kBlock is the duplicate.
        exec(QStringLiteral("update Te8Vinc set CoNacionalidade = '%1' where rowid = (select rowid from Te8Vinc %2 "
                            "limit 1 offset %3)")
                 .arg(QLatin1String(nationality), order)
                 .arg(offset));
    };
    setNationality(0, "20");
    setNationality(700, "30");
    setNationality(900, "");
    // The duplicate gets nationality 40. It is not imported, so it adds nothing to the count of
    // foreigners, which must be 2: the 20 and the 30, while the empty one counts for none.
    setNationality(kBlock, "40");
    // The expected rows are the file's own, in the run's order, minus the duplicate. They carry
    // the values the import writes: empty NuSequencialRegistro and CoMotivoAfastamento, and empty
    // for any all-zero CNPJ.
    QList<Row> expected = rows("select * from Te8Vinc " + order);
    ASSERT_EQ(expected.size(), kContracts);
    ASSERT_EQ(expected[kBlock]["NoEmpregado"], boundary["NoEmpregado"] + " Z");
    expected.removeAt(kBlock);
    for (Row& r : expected) {
        r["NuSequencialRegistro"] = r["CoMotivoAfastamento"] = "";
        for (const char* cnpjColumn : {"CoCNPJSindical", "CoCNPJPrimAssociativa", "CoCNPJSegAssociativa",
                                       "CoCNPJAssistencial", "CoCNPJConfederativa"})
            if (r[cnpjColumn] == "00000000000000") r[cnpjColumn] = "";
    }

    runImport(2009, false);
    const Row imp = importRows().value(0);
    EXPECT_EQ(imp["NuTotalImportados"], QString::number(kContracts - 1));
    EXPECT_EQ(imp["NuTotalDuplicados"], "1");
    // Compared in rowid order, so each contract must be inserted once and in the analyser's key
    // order across both blocks.
    const QList<Row> imported = rows("select * from BD8Vinc order by rowid");
    ASSERT_EQ(imported.size(), expected.size());
    for (int i = 0; i < imported.size(); ++i) ASSERT_EQ(imported[i], expected[i]) << "contract " << i;
    // kContracts - 1, padded with zeros to six digits as the count is stored.
    EXPECT_EQ(establishments().value(0)["NuVinculosEstabelecimento"],
              QString::number(kContracts - 1).rightJustified(6, '0'));
    EXPECT_EQ(establishments().value(0)["NuEstrangeirosEstabelec"], "00002");
}

TEST_F(Import, AFailureInTheMiddleLeavesTheDeclarationAsItWas) {
    emptyDeclaration();
    {
        db::Table emp(database(), "BD8Emp.db");
        emp.Open();
        // Establishment 1 is stored as without employees, with no contracts. The run would replace
        // this row, and after the failure it must still be there as it was.
        valid::Append(emp, valid::With(valid::Establishment(1, 0), {{"InZuvoNegEstabelecimento", "1"}}));
    }
    const QList<Row> empBefore = establishments(), vincBefore = contracts();
    analyse(file, false);
    TImportacao run(database(), 2009, 2009, false);
    run.CreateImportTable();
    for (int i = 0; i < 3; ++i) run.AddChosen({"2009", cnpj(i), "00"});
    FailingHost host(6);  // within the second establishment's contracts
    // The DbError passes out of Run. Afterwards both tables equal their snapshots and no
    // transaction is left open, so writes made before the failure are undone as well.
    EXPECT_THROW(run.Run(3, host), db::DbError);
    EXPECT_EQ(establishments(), empBefore);
    EXPECT_EQ(contracts(), vincBefore);
    EXPECT_FALSE(database()->inTransaction());
}

TEST_F(Import, AFailingWriteThroughTheWizardShowsAMessageAndImportsNothing) {
    emptyDeclaration();
    const QString path = writeFile(file);
    // The third contract written fails as a full disk would.
    const auto& attached = database()->attach("BD8Vinc.db");
    // attach returns the schema and table under which BD8Vinc.db is reachable, and the trigger is
    // created there. Before each insert it counts the rows; with two already present, the third
    // insert aborts with the message of a full disk.
    database()->exec(QStringLiteral("CREATE TRIGGER %1.fail BEFORE INSERT ON \"%2\" WHEN (SELECT count(*) FROM \"%2\") >= 2 "
                                    "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END")
                         .arg(attached.schema, attached.table));
    FormsScript script;
    typeTheFileAndGoOn(script, path);
    script.expect("fmImport02", [&](QWidget* p) {
        // Selects all three establishments, so the run reaches a third contract.
        clickChild(p, "SelecAllRButton");
        clickChild(p, "BtConcluir");
        return int(forms::mrNone);
    });
    ShowImportWizard(nullptr, "Atual - Ano 2009");
    EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(',').toStdString();
    // The failure reaches the user as exactly one box. Nothing is stored, and the establishments'
    // working table is dropped all the same.
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts()[0].startsWith("Não foi possível concluir a importação.")) << boxes.texts()[0].toStdString();
    EXPECT_TRUE(establishments().isEmpty());
    EXPECT_TRUE(contracts().isEmpty());
    EXPECT_FALSE(database()->tableExists("te8Emp.db"));
    // The trigger belongs to the attached table file, so it is dropped at the end rather than left
    // in it.
    database()->exec(QStringLiteral("DROP TRIGGER %1.fail").arg(attached.schema));
}

TEST_F(Import, FirstPageRefusesMissingAndOversizedFilesAndRoutesDamagedOnes) {
    emptyDeclaration();
    QByteArray oversized = file;
    // The oversized copy carries 050001 where the exact copy carries 050000, one more. The first
    // page refuses the first by size and lets the second through to analysis.
    analyserfixture::Put(oversized, 11, 30, "050001");
    QByteArray exactly = file;
    analyserfixture::Put(exactly, 11, 30, "050000");
    const QString big = writeFile(oversized, "big.txt"), limit = writeFile(exactly, "limit.txt");
    const QString current = writeFile(file);

    FormsScript script;
    script.expect("fmImport00", [&](QWidget* p) {
        auto* name = child<QLineEdit>(p, "arquivo");
        // A name with no file behind it: one box, and Next turns disabled until the name is
        // edited.
        EXPECT_TRUE(gui::typeInto(name, files.filePath("none.txt")));
        clickChild(p, "BtAvancar");
        EXPECT_FALSE(child(p, "BtAvancar")->isEnabled());  // until the name changes
        // Typing a new name enables Next. The oversized file is then refused with the size box,
        // and Next stays enabled with PLocalizar shown.
        EXPECT_TRUE(gui::typeInto(name, big));
        EXPECT_TRUE(child(p, "BtAvancar")->isEnabled());
        clickChild(p, "BtAvancar");
        EXPECT_TRUE(child(p, "BtAvancar")->isEnabled());
        EXPECT_FALSE(child<QWidget>(p, "PLocalizar")->isHidden());
        EXPECT_TRUE(gui::typeInto(name, limit));  // analysed: its count then disagrees with the file
        clickChild(p, "BtAvancar");
        return int(forms::mrNone);
    });
    // The file at the limit passes the size check but not the analysis, so the wizard goes to the
    // error page instead of the selection page.
    script.expect("fmImport01", [&](QWidget* p) {
        clickChild(p, "BtErroVisual");
        clickChild(p, "BtFechar");
        return int(forms::mrNone);
    });
    ShowImportWizard(nullptr, "Atual - Ano 2009");
    EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(',').toStdString();
    EXPECT_EQ(script.pending(), 0);
    const QStringList texts = boxes.texts();
    // Two boxes: the missing file and the oversized one. The error page reached through the third
    // file adds none.
    ASSERT_EQ(texts.size(), 2) << texts.join('|').toStdString();
    EXPECT_EQ(texts[0], "O arquivo especificado não existe.\nVerifique o caminho e o nome do arquivo.");
    EXPECT_TRUE(texts[1].startsWith("Declaração com tamanho maior do que é permitido importar."));

    // The current year's file through "Anterior": the error page, nothing imported.
    FormsScript other;
    // The current year's file opened through "Anterior - Ano 2008" also ends on the error page.
    // Nothing is imported and every working table is dropped.
    other.expect("fmImport00", [&](QWidget* p) {
        EXPECT_TRUE(gui::typeInto(child<QLineEdit>(p, "arquivo"), current));
        clickChild(p, "BtAvancar");
        return int(forms::mrNone);
    });
    other.expect("fmImport01", [](QWidget* p) { clickChild(p, "BtFechar"); return int(forms::mrNone); });
    ShowImportWizard(nullptr, "Anterior - Ano 2008");
    EXPECT_EQ(other.pending(), 0);
    EXPECT_TRUE(establishments().isEmpty());
    for (const char* t : {"te8Emp.db", "te8Vinc.db", "te8Imp.db", "te8Stru.db"})
        EXPECT_FALSE(database()->tableExists(t)) << t;

    // Cancel on the file panel closes the wizard.
    FormsScript cancel;
    // BtCancelar on the first page closes the wizard without showing another page.
    cancel.expect("fmImport00", [](QWidget* p) { clickChild(p, "BtCancelar"); return int(forms::mrNone); });
    ShowImportWizard(nullptr, "Atual - Ano 2009");
    EXPECT_EQ(cancel.pending(), 0);
}

TEST_F(Import, FolderPipeOrDeviceGetsTheAnalysersOwnMessage) {
    const QString folder = files.filePath("pasta.dec");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString fifo = files.filePath("canal.dec");
    // mkfifo returns 0 on success; mode 0600 lets only this user open the pipe.
    ASSERT_EQ(::mkfifo(fifo.toUtf8().constData(), 0600), 0);
    const struct {
        QString path;
        const char* what;
    } cases[] = {
        {folder, "é uma pasta"},
        {fifo, "é um dispositivo ou um canal de comunicação"},  // reading it would wait forever
        {"/dev/zero", "é um dispositivo ou um canal de comunicação"},
    };
    FormsScript script;
    script.expect("fmImport00", [&](QWidget* p) {
        for (const auto& c : cases) {
            // Each path is typed with native separators, the same form the expected message uses.
            EXPECT_TRUE(gui::typeInto(child<QLineEdit>(p, "arquivo"), QDir::toNativeSeparators(c.path)));
            clickChild(p, "BtAvancar");
            // After each refusal the page stays on the file choice with PLocalizar shown, and the
            // next path goes into the same field.
            EXPECT_FALSE(child<QWidget>(p, "PLocalizar")->isHidden()) << c.what;
        }
        clickChild(p, "BtCancelar");
        return int(forms::mrNone);
    });
    ShowImportWizard(nullptr, "Atual - Ano 2009");
    EXPECT_EQ(script.pending(), 0);
    EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(',').toStdString();
    QStringList expected;
    // Every message uses one template naming the path and what it is. Joining both lists with '|'
    // checks the boxes' count and order at once.
    for (const auto& c : cases)
        expected << "O arquivo \"" + QDir::toNativeSeparators(c.path) + "\" não pode ser analisado: " +
                        QString::fromUtf8(c.what) + ", e não um arquivo.";
    EXPECT_EQ(boxes.texts().join('|').toStdString(), expected.join('|').toStdString());
}

TEST_F(Import, AnoImportacaoNamesLayoutAndYear) {
    const struct {
        const char* text;
        bool previous;
        int year;
    } cases[] = {{"Anterior - Ano 2008", true, 2008}, {"Atual - Ano 2009", false, 2009}};
    for (const auto& c : cases) {
        TfmImport00 page;
        // Each text decides both values: "Anterior - Ano 2008" gives the previous layout and 2008,
        // "Atual - Ano 2009" the current layout and 2009.
        page.AnoImportacao = c.text;
        EXPECT_EQ(page.LayoutAnterior(), c.previous) << c.text;
        EXPECT_EQ(page.AnoArquivo(), c.year) << c.text;
    }
    TfmImport00 page;
    // The open dialog matches names regardless of case, so ZUVO2009.TXT passes the "Zuvo*" filter.
    EXPECT_FALSE(page.OpenFile->filter().testFlag(QDir::CaseSensitive));
    EXPECT_EQ(page.OpenFile->nameFilters().value(0), "Arquivos ZUVO (Zuvo*)");
}

TEST_F(Import, SelectionRefusesShortPrefixes) {
    analyse(file, false);
    // A one-character prefix for establishment 1, which the selection page refuses.
    exec(QStringLiteral("update Te8Emp set NuPrefixoEstabelecimento = '1' where CoCgcCeiEstabelecimento = '%1'")
             .arg(cnpj(1)));
    FormsScript script;
    script.expect("fmImport02", [&](QWidget* p) {
        auto* list = child<forms::TickList>(p, "LEmpresas");
        // The request ticks what it can: up to the refused prefix.
        EXPECT_TRUE(child<QRadioButton>(p, "SelecAllRButton")->isChecked());
        EXPECT_TRUE(list->IsTicked(0));
        EXPECT_EQ(forms::CountTickedItems(list), 1);
        list->SetTicked(2, true);
        clickChild(p, "SelecAllRButton");
        EXPECT_TRUE(list->IsTicked(0));
        EXPECT_FALSE(list->IsTicked(1));
        // The refused line becomes the current one.
        EXPECT_EQ(list->currentRow(), 1);
        EXPECT_TRUE(list->IsTicked(2));  // after the refused one: as it was
        // Ticking the refused line by hand is refused too, with a third box worded differently.
        tickLine(list, 1);
        EXPECT_FALSE(list->IsTicked(1));
        // Clearing everything and concluding with nothing chosen shows a fourth box with code 1301
        // and keeps the page open. Cancel then closes it.
        clickChild(p, "LimparAllRButton");
        clickChild(p, "BtConcluir");  // nothing chosen: stays
        clickChild(p, "BtCancelar");
        return int(forms::mrNone);
    });
    ShowImportSelection(nullptr, "Importação", 2009, false, true);
    EXPECT_EQ(script.pending(), 0);
    const QStringList texts = boxes.texts();
    // Two boxes come from the two select-all passes, one from the manual tick and one from
    // concluding with nothing chosen.
    ASSERT_EQ(texts.size(), 4) << texts.join('|').toStdString();
    EXPECT_EQ(texts[0], "Prefixo Inválido. Estabelecimento não poderá ser importado.");
    EXPECT_EQ(texts[1], "Prefixo Inválido. Estabelecimento não poderá ser importado.");
    EXPECT_EQ(texts[2], "Este estabelecimento não poderá ser importado. Verifique Prefixo.");
    EXPECT_EQ(boxes.codes().value(3), "1301");
}

// A file whose establishment has the type of a CEI and the number of a CNPJ:
// its line shows the number cut as a CEI. Ticked, that establishment itself
// is what the run takes and reports.
TEST_F(Import, ATickedCeiLineWithTheNumberOfACnpjIsTakenAndReported) {
    emptyDeclaration();
    analyse(file, false);
    // Establishment 1 gets inscription type 3 while its number stays that of a CNPJ.
    exec(QStringLiteral("update Te8Emp set InInscrEstabelecimento = '3' where CoCgcCeiEstabelecimento = '%1'")
             .arg(cnpj(1)));
    // The page shows the number formatted for type 3, which differs from the stored number once
    // dots and dash are removed. The line is therefore found by its displayed start, not by the
    // plain number.
    const QString shown = FormatInscricao(cnpj(1), "3");
    ASSERT_NE(QString(shown).remove('.').remove('-'), cnpj(1));
    QList<Row> imp;
    FormsScript script;
    script.expect("fmImport02", [&](QWidget* p) {
        auto* list = child<forms::TickList>(p, "LEmpresas");
        // -1 means no line starts with the shown text; otherwise the last such line is kept.
        int row = -1;
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text().startsWith(shown)) row = i;
        EXPECT_GE(row, 0);
        tickLine(list, row);
        clickChild(p, "BtConcluir");
        return int(forms::mrNone);
    });
    script.expect("fmImport03", [&](QWidget* p) {
        imp = importRows();
        clickChild(p, "BtFechar");
        return int(forms::mrNone);
    });
    ShowImportSelection(nullptr, "Importação", 2009, false, false);
    EXPECT_EQ(script.pending(), 0);
    ASSERT_EQ(imp.size(), 1);
    EXPECT_EQ(imp[0]["CoCgcCeiEstabelecimento"], cnpj(1));
    EXPECT_EQ(imp[0]["InInscrEstabelecimento"], "3");
    // The row is reported with the code the type-aware check gives, which is not "0000", and
    // nothing reaches the stored establishments.
    EXPECT_EQ(imp[0]["CoImp"], CheckInscriptionByType(cnpj(1), "3"));
    EXPECT_NE(imp[0]["CoImp"], "0000");
    EXPECT_TRUE(establishments().isEmpty());
}

// A data folder on a disk of its own, which fills up while the user chooses
// the establishments to import.
TEST(ImportFullDisk, FullDataFolderAtConcluirImportsNothingAndSaysSo) {
    TempProgramFolder program;
    // An 8 MiB file system (8 << 20 bytes) is mounted over the data folder. Where mounting is not
    // allowed, the test is skipped rather than failed.
    SmallDisk dados(program.dataFolder(), 8 << 20);
    if (!dados.mounted()) GTEST_SKIP() << "no right to mount a small file system";
    // Builds its own modules in place of a fixture. The globals are set on construction and
    // deleted in reverse order on destruction, each nulled after its delete.
    struct Modules {
        Modules() {
            dmLobrix = new TdmLobrix;
            dmEntradaDados = new TdmEntradaDados;
        }
        ~Modules() {
            delete dmEntradaDados;
            dmEntradaDados = nullptr;
            delete dmLobrix;
            dmLobrix = nullptr;
        }
    } modules;
    ScriptedMessages boxes;
    boxes.acceptOkBoxes();
    valid::WriteDeclaration(3, 2);
    QTemporaryDir files;
    const QString path = files.filePath("ZUVO2009.TXT");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(analyserfixture::WriteFile(program.dataFolder(), false));
    }
    // Counts rows through the global module's database. The counts before the import are taken
    // after the declaration is written, and they are what must remain.
    auto count = [](const char* table) {
        db::Table t(dmLobrix->dbZuvo, QString::fromLatin1(table));
        t.Open();
        return t.RecordCount();
    };
    const int establishments = count("BD8Emp.db"), contracts = count("BD8Vinc.db");
    FormsScript script;
    typeTheFileAndGoOn(script, path);
    script.expect("fmImport02", [&](QWidget* p) {
        clickChild(p, "SelecAllRButton");
        // The disk is filled only now, with the selection page open, so the analysis has already
        // run and the failure comes at BtConcluir.
        dados.leaveFree(0);
        clickChild(p, "BtConcluir");
        return int(forms::mrNone);
    });
    ShowImportWizard(nullptr, "Atual - Ano 2009");
    dados.release();
    EXPECT_EQ(script.pending(), 0);
    EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(',').toStdString();
    ASSERT_EQ(boxes.texts().size(), 1) << boxes.texts().join('|').toStdString();
    // The message says nothing was imported and the declaration is as it was. The program is not
    // asked to terminate, and both tables keep their counts.
    EXPECT_TRUE(boxes.texts()[0].startsWith("Não foi possível concluir a importação. Nenhum estabelecimento foi "
                                            "importado e a declaração ficou como estava."))
        << boxes.texts()[0].toStdString();
    EXPECT_FALSE(appguard::TerminateRequested());
    EXPECT_EQ(count("BD8Emp.db"), establishments);
    EXPECT_EQ(count("BD8Vinc.db"), contracts);
}

namespace {

// Month names as the HoTrabalhadas columns spell them, so "HoTrabalhadas" plus a name gives that
// month's column.
const char* const kMonthNames[] = {"Janeiro", "Fevereiro", "Marco",    "Abril",   "Maio",     "Junho",
                                   "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};

// Every column of an imported row against the file's row it came from:
// `differs` names the columns the import fills otherwise, with their value.
void ExpectAsInTheFile(const Row& imported, const Row& file, const Row& differs) {
    // Only the imported row's columns are walked. A column the file's row lacks is expected empty,
    // since value() of a missing key gives an empty string.
    for (auto it = imported.cbegin(); it != imported.cend(); ++it) {
        const QString expected = differs.contains(it.key()) ? differs.value(it.key()) : file.value(it.key());
        EXPECT_EQ(it.value(), expected) << it.key().toStdString();
    }
}

}  // namespace

// A file of the program's own year is taken as it stands where a previous
// year's would be changed: the establishments' union flag, and the
// contracts' worked hours, union membership, disability code and days of
// leave (given or left empty) keep the file's values, and a contract that
// ended in the year is imported too.
TEST_F(Import, AFileOfTheSameYearKeepsEveryColumnAPreviousYearsWouldChange) {
    emptyDeclaration();
    {
        db::Table emp(database(), "BD8Emp.db"), vinc(database(), "BD8Vinc.db");
        emp.Open();
        vinc.Open();
        for (int e = 0; e < 2; ++e) {
            // Both establishments are marked unionised, the flag a previous-year import clears, so
            // the file carries it.
            const valid::Row est = valid::With(valid::Establishment(e, 3), {{"InSindicalizada", "1"}});
            valid::Append(emp, est);
            for (int k = 0; k < 3; ++k) {
                // Contract numbers 3e + k keep the six contracts distinct: 0–2 for establishment 0
                // and 3–5 for establishment 1.
                valid::Row c = valid::With(valid::Contract(est, 3 * e + k), {{"InSindicalizadoVinculo", "1"},
                                                                          {"InDeficienteFisico", "1"},
                                                                          {"CoDeficienteFisico", "2"},
                                                                          {"QtDiasAfas", "015"}});
                // Hours differ per contract and month as 101 + 10k + m. For k = 0 that runs from
                // 101 in January to 112 in December, and for k = 2 from 121 to 132; none is zero.
                for (int m = 0; m < 12; ++m)
                    c[QStringLiteral("HoTrabalhadas%1").arg(QLatin1String(kMonthNames[m]))] =
                        QString::number(101 + 10 * k + m);
                // The third contract of each establishment ends in the year with cause 11, and a
                // file of the same year must import it.
                if (k == 2) c = valid::With(c, {{"CoCausaDesligamento", "11"}, {"DaDesligamentoEmpregado", "3006"}});
                valid::Append(vinc, c);
            }
        }
    }
    const QByteArray sameYear = analyserfixture::WriteFile(data(), false);
    emptyDeclaration();
    analyse(sameYear, false);
    // Contract 4's days of leave are blanked in the file. The import must keep the empty value
    // rather than fill "000" as it does for a previous year.
    exec(QStringLiteral("update Te8Vinc set QtDiasAfas = '' where CoPisPasepEmpregado = '%1'").arg(valid::ContractPis(4)));
    const QList<Row> fileEmp = rows("select * from Te8Emp order by CoCgcCeiEstabelecimento");
    const QList<Row> fileVinc = rows("select * from Te8Vinc order by CoCgcCeiEstabelecimento, CoPisPasepEmpregado");
    // The file carries what the test is about.
    ASSERT_EQ(fileEmp.size(), 2);
    ASSERT_EQ(fileVinc.size(), 6);
    for (const Row& r : fileEmp) ASSERT_EQ(r["InSindicalizada"], "1");
    for (const Row& r : fileVinc) {
        ASSERT_EQ(r["InSindicalizadoVinculo"], "1");
        ASSERT_EQ(r["CoDeficienteFisico"], "2");
        ASSERT_NE(r["HoTrabalhadasDezembro"].toInt(), 0);
    }

    // Each establishment: 3 imported, with the ended contract among them, none counted as
    // terminated, and no code.
    runImport(2009, false);
    for (const Row& r : importRows()) {
        EXPECT_EQ(r["NuTotalImportados"], "3");
        EXPECT_EQ(r["NuTotalDesligados"], "0");
        EXPECT_EQ(r["CoImp"], "");
    }
    const QList<Row> est = establishments();
    ASSERT_EQ(est.size(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // Establishment columns the import fills itself. Every other column must equal the file's,
        // with an all-zero CNPJ in the establishment's own set of CNPJ columns stored empty.
        Row differs{{"InAvisoCnae", "0"}, {"CoCnae", ""}, {"NuSequencialRegistro", ""}};
        for (const char* cnpj : {"CoCNPJCentralizada", "CoCNPJSindical", "CoCNPJAssociativa", "CoCNPJAssistencial",
                                 "CoCNPJConfederativa"})
            if (fileEmp[i][cnpj] == "00000000000000") differs[cnpj] = "";
        ExpectAsInTheFile(est[i], fileEmp[i], differs);
    }
    const QList<Row> vinc = rows("select * from BD8Vinc order by CoCgcCeiEstabelecimento, CoPisPasepEmpregado");
    ASSERT_EQ(vinc.size(), 6);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        // For contracts, only these two columns and any all-zero CNPJ may differ from the file.
        Row differs{{"NuSequencialRegistro", ""}, {"CoMotivoAfastamento", ""}};
        for (const char* cnpj : {"CoCNPJSindical", "CoCNPJPrimAssociativa", "CoCNPJSegAssociativa",
                                 "CoCNPJAssistencial", "CoCNPJConfederativa"})
            if (fileVinc[i][cnpj] == "00000000000000") differs[cnpj] = "";
        ExpectAsInTheFile(vinc[i], fileVinc[i], differs);
    }
    // The blanked days stay empty, and the ended contract is stored with its cause 11.
    EXPECT_EQ(vinc[4]["QtDiasAfas"], "");
    EXPECT_EQ(vinc[5]["CoCausaDesligamento"], "11");
}

// Establishments whose contracts share their keys with other
// establishments' but never within their own, each in an order and a number
// of its own, some of a PIS of zeros told apart by their names: every
// contract is imported and none is a duplicate, however many establishments
// came before it. The set of keys taken, left full by one establishment, can
// make the next one's search for a free place go round for ever: the import
// runs in a child, ended after a while, so that this fails with a message.
TEST_F(Import, KeysRepeatingAcrossEstablishmentsAreNoDuplicates) {
    // A bound on the child, not a measure: past 60 s it is ended and the test fails, showing its
    // output.
    constexpr int kSeconds = 60;  // the import takes well under a second
    // Runs the DISABLED_ test below by name in a child process, with files.path() passed along.
    // The timeout is given in milliseconds.
    const ChildRun run = RunChildTest(QStringLiteral("Import.DISABLED_KeysRepeatingAcrossEstablishmentsImportedInAChild"),
                                      kSeconds * 1000, files.path());
    // timedOut and finished are checked separately. A hang gets its own message, while an ordinary
    // failure in the child shows through finished, with the child's output.
    ASSERT_FALSE(run.timedOut) << "the import of keys repeating across establishments did not end within " << kSeconds
                               << " s:\n" << run.output.toStdString();
    EXPECT_TRUE(run.finished) << run.output.toStdString();
}

// The child's side: run only by the test above.
TEST_F(Import, DISABLED_KeysRepeatingAcrossEstablishmentsImportedInAChild) {
    emptyDeclaration();
    constexpr int kEstablishments = 40, kPool = 24;
    int total = 0;
    {
        db::Transaction tx(*database());
        valid::DeclarationTablesOpen tables(database());
        for (int e = 0; e < kEstablishments; ++e) {
            // Each establishment has 3 + e % 17 contracts, from 3 to 19, a pattern that repeats
            // every 17 establishments.
            const int count = 3 + e % 17;
            const valid::Row est = valid::Establishment(e, count);
            valid::Append(tables.emp, est);
            for (int j = 0; j < count; ++j) {
                // n = (7e + 5j) % 24. Since 5 and 24 share no factor, the j below 24 give distinct
                // n, so an establishment never repeats a key while the others reuse the same 24.
                // For e = 1, the four contracts take n = 7, 12, 17 and 22.
                const int n = (7 * e + 5 * j) % kPool;
                valid::Row c = valid::Contract(est, n);
                // n of 0, 6, 12 or 18 gets a PIS of zeros, so those contracts differ only by name.
                // In the e = 1 example, n = 12 is one of them.
                if (n % 6 == 0) c["CoPisPasepEmpregado"] = "00000000000";
                valid::Append(tables.vinc, c);
            }
            // total is the number of contracts that must be stored after the import.
            total += count;
        }
        tx.commit();
    }
    const QByteArray many = analyserfixture::WriteFile(data(), false);
    emptyDeclaration();
    analyse(many, false);
    runImport(2009, false);
    const QList<Row> imp = importRows();
    ASSERT_EQ(imp.size(), kEstablishments);
    for (int e = 0; e < kEstablishments; ++e) {
        SCOPED_TRACE(e);
        EXPECT_EQ(imp[e]["CoCgcCeiEstabelecimento"], cnpj(e));
        EXPECT_EQ(imp[e]["NuTotalImportados"], QString::number(3 + e % 17));
        EXPECT_EQ(imp[e]["NuTotalDuplicados"], "0");
    }
    EXPECT_EQ(contracts().size(), total);
}

// A contract in the data folder whose PIS is all zeros is told by its name:
// imported again it is one duplicate and no new row, while another of zeros
// under another name is imported.
TEST_F(Import, AStoredContractWithAPisOfZerosImportedAgainIsOneDuplicate) {
    emptyDeclaration();
    {
        db::Table emp(database(), "BD8Emp.db"), vinc(database(), "BD8Vinc.db");
        emp.Open();
        vinc.Open();
        const valid::Row est = valid::Establishment(0, 3);
        valid::Append(emp, est);
        // Three contracts are stored for establishment 0, and the file written next holds the same
        // three.
        for (int n = 0; n < 3; ++n) valid::Append(vinc, valid::Contract(est, n));
    }
    const QByteArray file3 = analyserfixture::WriteFile(data(), false);
    analyse(file3, false);
    // Contracts 1 and 2 get a PIS of zeros in both the stored and the file's rows, leaving their
    // names as what tells them apart.
    const QString zeros = QStringLiteral("00000000000");
    for (const char* table : {"BD8Vinc", "Te8Vinc"})
        exec(QStringLiteral("update %1 set CoPisPasepEmpregado = '%2' where CoPisPasepEmpregado in ('%3', '%4')")
                 .arg(QLatin1String(table), zeros, valid::ContractPis(1), valid::ContractPis(2)));
    // The zero-PIS contract whose name sorts last is removed from storage. That leaves contract 0
    // and one zero-PIS contract stored.
    exec(QStringLiteral("delete from BD8Vinc where NoEmpregado = '%1'")
             .arg(rows("select NoEmpregado from Te8Vinc where CoPisPasepEmpregado = '" + zeros +
                       "' order by NoEmpregado desc").value(0)["NoEmpregado"]));
    const QList<Row> before = contracts();
    ASSERT_EQ(before.size(), 2);

    // Contract 0 and the stored zero-PIS contract are duplicates (2), the removed one is imported
    // (1), and every stored row remains as it was.
    runImport(2009, false);
    const Row imp = importRows().value(0);
    EXPECT_EQ(imp["NuTotalDuplicados"], "2");
    EXPECT_EQ(imp["NuTotalImportados"], "1");
    const QList<Row> after = contracts();
    ASSERT_EQ(after.size(), 3);
    QStringList zeroNames;
    for (const Row& r : after)
        if (r["CoPisPasepEmpregado"] == zeros) zeroNames << r["NoEmpregado"];
    EXPECT_EQ(zeroNames.size(), 2);
    EXPECT_NE(zeroNames.value(0), zeroNames.value(1));
    for (const Row& stored : before) EXPECT_TRUE(after.contains(stored)) << stored["NoEmpregado"].toStdString();
}

// The work-card series in each shape a file may hold it (as the writer writes
// it, a text left in its columns, blanks): the import keeps it in the one shape
// the form keeps, five characters with zeros in front, and writes it so again.
TEST_F(Import, AWorkCardSeriesIsStoredAndWrittenInTheFormsShape) {
    emptyDeclaration();
    analyse(file, false);
    const QList<Row> loaded = rows("select * from Te8Vinc order by CoCgcCeiEstabelecimento, CoPisPasepEmpregado");
    ASSERT_EQ(loaded.size(), 6);
    // Each file shape pairs with the value expected both stored and written back. Digits aligned
    // left or right become zero-padded, blanks become "00000", and a value with a letter is kept.
    const struct {
        const char* inFile;
        const char* stored;
    } shapes[] = {{"00123", "00123"}, {"123  ", "00123"}, {"  123", "00123"},
                  {"     ", "00000"}, {"A1234", "A1234"}, {"00000", "00000"}};
    // The i-th shape goes to the i-th contract in inscription and PIS order, the same order the
    // stored rows are read in below.
    for (int i = 0; i < 6; ++i)
        exec(QStringLiteral("update Te8Vinc set SeCartTrabEmpregado = '%1' where CoPisPasepEmpregado = '%2'")
                 .arg(QLatin1String(shapes[i].inFile), loaded[i]["CoPisPasepEmpregado"]));
    runImport(2009, false);
    const QList<Row> vinc = rows("select * from BD8Vinc order by CoCgcCeiEstabelecimento, CoPisPasepEmpregado");
    ASSERT_EQ(vinc.size(), 6);
    QStringList written;
    // The declaration is written again from the stored rows and cut into 552-byte records. Records
    // with '2' at offset 22 are taken, and five characters from offset 121 of each are read; these
    // must be the six contracts in the same order.
    const QByteArray out = analyserfixture::WriteFile(data(), false);
    for (qsizetype at = 0; at + 552 <= out.size(); at += 552)
        if (out.at(at + 22) == '2') written << QString::fromLatin1(out.mid(at + 121, 5));
    ASSERT_EQ(written.size(), 6);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(shapes[i].inFile);
        EXPECT_EQ(vinc[i]["SeCartTrabEmpregado"], QLatin1String(shapes[i].stored));
        EXPECT_EQ(written[i], QLatin1String(shapes[i].stored));
    }
}

namespace {
// The file the other copy's user chose, in the program folder.
const QString kOtherCopysFile = "outro-arquivo.txt";
}  // namespace

// The other copy: its user analyses his file for an import, then starts an
// amendment; what each came to is printed, and every box.
TEST(OtherCopyChild, DISABLED_AnalysesForAnImportAndStartsAnAmendment) {
    // Runs only when launched as the other copy; run directly, it is skipped.
    if (!InOtherCopy()) GTEST_SKIP();
    dmLobrix = new TdmLobrix;
    ScriptedMessages boxes;
    boxes.acceptOkBoxes();
    // -1 and false stand until the analysis and the amendment form set them, so a step that never
    // ran shows in the printed line.
    int result = -1, establishments = -1, contracts = -1;
    bool amendmentReady = false;
    {
        // The analyser and the amendment form are scoped so both are destroyed before the output
        // is printed and the module deleted.
        TAnaliseEstrutura analyser;
        analyserfixture::TestHost host;
        // programFolder() + kOtherCopysFile names the file the parent wrote at program.path() +
        // kOtherCopysFile.
        result = analyser.AnalyseFile(AppPaths::programFolder() + kOtherCopysFile, 2009, host, AppPaths::dataFolder(),
                                      false, establishments, contracts, true);
        TfmRetifDecl01 amendment;
        amendmentReady = amendment.WorkingTablesReady();
    }
    // Fields are separated by the ASCII record separator 0x1E, so the parent matches "analysis=",
    // "amendment=" and "box=" whole. The flush makes the output complete before the process ends.
    std::printf("\x1e" "analysis=%d %d %d\x1e" "amendment=%d\x1e", result, establishments, contracts,
                int(amendmentReady));
    for (const QString& text : boxes.texts()) std::printf("box=%s\x1e", text.toUtf8().constData());
    std::fflush(stdout);
    delete dmLobrix;
    dmLobrix = nullptr;
}

// Copy A chooses its file (three establishments, six contracts) and waits on
// the establishment page; meanwhile copy B analyses another file (two
// establishments, ten contracts) and starts an amendment: each has working
// tables of its own, so B analyses its file and starts its amendment, and A
// imports what its own file holds.
TEST_F(Import, TwoCopiesAtOnceEachAnalyseAndImportTheirOwnFiles) {
    {
        // Copy B's file holds two establishments of five contracts, ten in all, written under
        // kOtherCopysFile. The tables are emptied again before A's file is written.
        exec("delete from bd8resp");
        emptyDeclaration();
        valid::WriteDeclaration(2, 5);
        const QByteArray other = analyserfixture::WriteFile(data(), false);
        QFile f(program.path() + kOtherCopysFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(other);
    }
    emptyDeclaration();
    const QString path = writeFile(file);
    TfmLOBRIX window;
    window.SetCommandHandler(LobrixCommand::ImpAnoAtual, [] { ShowImportWizard(fmLOBRIX, "Atual - Ano 2009"); });
    window.show();

    OtherCopyRun meanwhile;
    FormsScript script;
    typeTheFileAndGoOn(script, path);
    script.expect("fmImport02", [&](QWidget* p) {
        // B is started from inside A's selection page, so it analyses and opens its amendment
        // while A's working tables are loaded.
        meanwhile = RunOtherCopy("OtherCopyChild.DISABLED_AnalysesForAnImportAndStartsAnAmendment", program.path());
        auto* list = child<forms::TickList>(p, "LEmpresas");
        // A's list still shows its own three establishments, not B's two.
        EXPECT_EQ(list->count(), 3);
        for (int i = 0; i < list->count(); ++i) tickLine(list, i);
        clickChild(p, "BtConcluir");
        return int(forms::mrNone);
    });
    script.expect("fmImport03", [&](QWidget* p) {
        clickChild(p, "BtFechar");
        return int(forms::mrNone);
    });
    gui::chooseCommand(window.CommandAction(LobrixCommand::ImpAnoAtual));
    EXPECT_EQ(script.pending(), 0);
    EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(',').toStdString();
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join('|').toStdString();

    ASSERT_TRUE(meanwhile.passed) << meanwhile.output.toStdString();
    // B reports analysis result 0 with 2 establishments and 10 contracts, and its amendment's
    // working tables ready, without any box.
    EXPECT_TRUE(meanwhile.output.contains("analysis=0 2 10\x1e" "amendment=1\x1e")) << meanwhile.output.toStdString();
    EXPECT_FALSE(meanwhile.output.contains("box=")) << meanwhile.output.toStdString();

    const QList<Row> est = establishments();
    // A stored only its own file: three establishments of two contracts each, six in all.
    ASSERT_EQ(est.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(est[i]["CoCgcCeiEstabelecimento"], cnpj(i));
        EXPECT_EQ(est[i]["NuVinculosEstabelecimento"], "000002");
    }
    EXPECT_EQ(contracts().size(), 6);
}

// Another copy has establishment 0 open in its form: the import that would
// add contracts to it is refused as in use, as the maintenance wizards refuse
// it, and imports nothing; the user stays at his choice. Once the other copy
// closes the form, the same click imports.
TEST_F(Import, AnEstablishmentOpenInAnotherCopysFormIsRefusedAsInUseAndNothingIsImported) {
    // Establishment 0's stored contracts are removed, so the file's two for it are new. Those of 1
    // and 2 are stored already and come out as duplicates.
    exec(QStringLiteral("delete from BD8Vinc where CoCgcCeiEstabelecimento = '%1'").arg(cnpj(0)));
    const QList<Row> empBefore = establishments(), vincBefore = contracts();
    const QString path = writeFile(file);
    const QString release = program.path() + QStringLiteral("/close-the-form");
    // The other copy receives year, inscription, prefix and the release file's path as its words.
    // It says "open" once it holds the establishment.
    OtherProgramCopy other(QStringLiteral("ImportJobs.DISABLED_KeepTheEstablishmentOpen"), program.path(),
                           {QStringLiteral("2009"), cnpj(0), QStringLiteral("00"), release});
    ASSERT_TRUE(other.WaitFor(QStringLiteral("open"))) << other.Output().toStdString();
    FormsScript script;
    typeTheFileAndGoOn(script, path);
    script.expect("fmImport02", [&](QWidget* p) {
        clickChild(p, "SelecAllRButton");
        clickChild(p, "BtConcluir");
        // The refusal keeps the selection page and its list open, with one box naming the
        // establishment by formatted inscription and prefix.
        EXPECT_TRUE(p->isVisible());
        EXPECT_TRUE(child<QWidget>(p, "PMarca")->isVisible());
        EXPECT_EQ(boxes.texts().size(), 1) << boxes.texts().join('|').toStdString();
        EXPECT_TRUE(boxes.texts().value(0).startsWith(FormatInscricao(cnpj(0), "1") + "  - 00  - "))
            << boxes.texts().value(0).toStdString();
        EXPECT_TRUE(boxes.texts().value(0).contains(
            "Este estabelecimento está em uso por outro usuário ou por outra cópia do LOBRIX, que o tem aberto para "
            "edição."));
        EXPECT_EQ(establishments(), empBefore);
        EXPECT_EQ(contracts(), vincBefore);
        // Creating the empty release file tells the other copy to let go, and it must have
        // finished before the second click.
        QFile(release).open(QIODevice::WriteOnly);
        EXPECT_TRUE(other.Finished()) << other.Output().toStdString();
        clickChild(p, "BtConcluir");
        return int(forms::mrNone);
    });
    script.expect("fmImport03", [&](QWidget* p) {
        clickChild(p, "BtFechar");
        return int(forms::mrNone);
    });
    ShowImportWizard(nullptr, "Atual - Ano 2009");
    EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(',').toStdString();
    EXPECT_EQ(script.pending(), 0);
    EXPECT_EQ(boxes.texts().size(), 1) << boxes.texts().join('|').toStdString();
    // The second click imports only establishment 0's two contracts and adds no box.
    EXPECT_EQ(contracts().size(), vincBefore.size() + 2);
}

// The other copy of the test above: holds the establishment as its form does
// while open, until told to close it.
TEST(ImportJobs, DISABLED_KeepTheEstablishmentOpen) {
    if (!OtherProgramCopy::Begin()) GTEST_SKIP() << "run by another test as another copy of the program";
    const QStringList words = OtherProgramCopy::Words();
    // Four words: year, inscription and prefix of the establishment to hold, then the path whose
    // appearance ends the hold.
    ASSERT_EQ(words.size(), 4);
    {
        // The hold lasts as long as this scope. "open" is said only once Held() is true, and the
        // loop checks for the release file every 10 ms; leaving the scope lets go before End.
        EstablishmentHold hold(AppPaths::dataFolder(), {words[0], words[1], words[2]});
        ASSERT_TRUE(hold.Held());
        OtherProgramCopy::Say(QStringLiteral("open"));
        while (!QFile::exists(words[3])) QThread::msleep(10);
    }
    OtherProgramCopy::End();
}

// The import's analysis copies the file into this copy's own folder in
// Dados/Trabalho: a file in that folder's place is told by its name, and
// the user is back at the choice of the file.
TEST_F(Import, AWorkFolderThatCannotBeMadeIsToldNamingIt) {
    const QString path = writeFile(file);
    // The copy's work folder is removed and a plain file named Trabalho is put in the data folder,
    // so the analysis cannot create the folder it copies the file into.
    const QString trabalho = db::OwnFoldersParent(data());
    QDir(trabalho).removeRecursively();
    QFile blocker(QDir(data()).filePath("Trabalho"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    FormsScript script;
    script.expect("fmImport00", [&](QWidget* p) {
        EXPECT_TRUE(gui::typeInto(child<QLineEdit>(p, "arquivo"), path));
        clickChild(p, "BtAvancar");
        // The page stays on the file choice and the program is not asked to terminate; the user
        // cancels from there.
        EXPECT_TRUE(p->isVisible());
        EXPECT_FALSE(appguard::TerminateRequested());
        clickChild(p, "BtCancelar");
        return int(forms::mrNone);
    });
    ShowImportWizard(nullptr, "Atual - Ano 2009");
    EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(',').toStdString();
    EXPECT_EQ(script.pending(), 0);
    // A single box, naming the blocking file's absolute path with native separators.
    EXPECT_EQ(boxes.texts(),
              QStringList{QStringLiteral("Não foi possível verificar a estrutura do arquivo.\nA pasta de trabalho \"%1\" "
                                         "da pasta de dados do LOBRIX não pode ser criada: há um arquivo com esse "
                                         "nome.\nA operação não foi concluída.\nRenomeie ou apague esse arquivo e "
                                         "tente novamente.")
                              .arg(QDir::toNativeSeparators(QDir(data()).absoluteFilePath("Trabalho")))});
    // Removes the blocking file so it does not stay in the data folder.
    QFile::remove(QDir(data()).filePath("Trabalho"));
}
