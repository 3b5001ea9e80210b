// Two copies of the program on one Dados, as two computers have it: what a
// run of one copy makes for itself and reads back later (the working tables
// of an import, an amendment or a consultation, the check's findings, the
// writing summary) stays its own while the other copy analyses, imports,
// checks, writes or only opens and closes its windows.
#include "AnalyserFixture.h"
#include "DeclfileTestSupport.h"
#include "WizardJourney.h"

#include "declfile/ProgramWriterState.h"
#include "declfile/analis/ufmAnalis00.h"
#include "declfile/consulta/ufmConsulta01.h"
#include "declfile/consulta/ufmConsulta02.h"
#include "declfile/consulta/ufmConsulta03.h"
#include "declfile/consulta/ufmConsultaDisquete.h"
#include "declfile/gravadecl/ufmGravaDecl00.h"
#include "declfile/import/ufmImport00.h"
#include "declfile/retif/ufmRetifDecl01.h"
#include "declfile/retif/ufmRetifDecl02.h"
#include "declfile/ugAnaliseEstrutura.h"
#include "platform/AppPaths.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/report/ReportEngine.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/TickList.h"
#include "platform/ui/WizardPage.h"
#include "rules/UgDadosResp.h"
#include "rules/ufmVerInco00.h"
#include "shell/ProgramState.h"
#include "shell/UdmLobrix.h"
#include "shell/reports/udmRaveRelatorios.h"
#include "shell/ugFuncoes.h"
#include "support/DataFolder.h"
#include "support/FormsScript.h"
#include "support/GuiDriver.h"
#include "support/OtherCopy.h"
#include "support/ReportFiles.h"
#include "support/ScriptedMessages.h"
#include "support/ValidDeclaration.h"
#include "support/WrittenFileCheck.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace declfile;

namespace {

using gui::child;
using gui::clickChild;
using gui::tickLine;

// The file the other copy's user analyses: two establishments of five
// contracts, beside the program.
const QString kOthersFile = QStringLiteral("outra-copia.dec");

void clickCancel(QWidget* page) { gui::click(static_cast<forms::WizardPage*>(page)->CancelButton()); }

// The inscriptions a findings report lists, of those given.
QStringList listedOf(const QString& reportText, const QStringList& inscriptions) {
    QStringList listed;
    for (const QString& i : inscriptions)
        if (reportText.contains(FormatInscricao(i, "1"))) listed << i;
    return listed;
}

// The check wizard over the establishment at that line, up to its results
// page, where `onResults` works.
void scriptCheck(FormsScript& script, int line, std::function<void(QWidget*)> onResults) {
    script.expect("fmVerInco00", [](QWidget* p) { clickChild(p, "BtAvancar"); return int(forms::mrNone); });
    script.expect("fmVerInco01", [line](QWidget* p) {
        tickLine(child<forms::TickList>(p, "LEmpresas"), line);
        clickChild(p, "BtAvancar");
        return int(forms::mrNone);
    });
    script.expect("fmVerInco02", [onResults](QWidget* p) {
        onResults(p);
        clickChild(p, "BtFechar");
        return int(forms::mrNone);
    });
}

// The writing wizard over the establishment at that line, dated `date`, up to
// its last page, where `onSummary` works.
void scriptWrite(FormsScript& script, int line, const QString& date, std::function<void(QWidget*)> onSummary) {
    script.expect("fmGravaDecl00", [](QWidget* p) { clickChild(p, "bbAvancar"); return int(forms::mrNone); });
    script.expect("fmGravaDecl02", [line](QWidget* p) {
        tickLine(child<forms::TickList>(p, "clEmpresas"), line);
        clickChild(p, "bbAvancar");
        return int(forms::mrNone);
    });
    script.expect("fmGravaDecl01", [](QWidget* p) { clickChild(p, "bbAvancar"); return int(forms::mrNone); });
    script.expect("fmGravaDecl03", [date](QWidget* p) {
        const bool clean = !child<QFrame>(p, "paConcluir")->isHidden();
        EXPECT_TRUE(gui::typeInto(child<QLineEdit>(p, clean ? "mdDataConcluir" : "mdDataAvisos"), date));
        EXPECT_TRUE(gui::choose(child<QComboBox>(p, clean ? "cbDriveConcluir" : "cbDriveAvisos"), "Drive C:"));
        clickChild(p, "bbAvancar");
        return int(forms::mrNone);
    });
    script.expect("fmGravaDecl04", [onSummary](QWidget* p) {
        onSummary(p);
        clickChild(p, "bbFechar");
        return int(forms::mrNone);
    });
}

// The boxes of a writing run: an earlier file of the same name (the other
// copy's, the declaration's person responsible names both) is written over,
// every notice taken; what was shown is kept.
class WritesOver : public msg::MessageHost {
public:
    WritesOver() : previous_(msg::SetMessageHost(this)) {}
    ~WritesOver() override { msg::SetMessageHost(previous_); }
    QString show(const msg::BoxRequest& r) override {
        texts << r.text;
        if (r.text.contains(QStringLiteral("Autoriza gravar sobre?"))) return QStringLiteral("mrYes");
        return r.buttons == msg::BoxButtons::Ok ? QStringLiteral("mrOk") : QStringLiteral("mrNo");
    }
    void beep() override {}
    QStringList texts;

private:
    msg::MessageHost* previous_;
};

// "Salvar Resumo" into that file; its text.
QString saveSummary(QWidget* lastPage, const QString& pdf) {
    forms::SetFileDialogRunner([pdf](QFileDialog&) { return pdf; });
    clickChild(lastPage, "btSalvarRelat");
    forms::SetFileDialogRunner({});
    return PdfText(pdf);
}

// Three establishments of 2009 declared with employees and without any
// contract: the check finds error 1673 in each, under its own inscription.
void writeEstablishmentsWithoutContracts() {
    db::Table emp(dmLobrix->dbZuvo, "Bd8emp.DB");
    emp.Open();
    for (int n = 0; n < 3; ++n)
        valid::Append(emp, valid::With(valid::Establishment(n, 0), {{"NuVinculosEstabelecimento", "000002"}}));
}

class OtherCopysRuns : public WizardJourney {
public:
    QTemporaryDir out;
    QString reportText;

    void SetUp() override {
        WizardJourney::SetUp();
        report::SetPreviewRunnerForTests(
            [this](QPrintPreviewDialog& dialog) { reportText = PreviewPdfText(dialog, out.filePath("relatorio.pdf")); });
    }

    void emptyDeclaration() {
        for (const char* t : {"BD8Emp.db", "BD8Vinc.db"}) {
            db::Table table(dmLobrix->dbZuvo, QString::fromLatin1(t));
            table.Open();
            table.EmptyTable();
        }
    }
    // The other copy's file: two establishments of five contracts.
    void writeOthersFile() {
        emptyDeclaration();
        valid::WriteDeclaration(2, 5);
        QFile f(program.path() + kOthersFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(analyserfixture::WriteFile(program.dataFolder(), false));
        emptyDeclaration();
    }
    // This copy's own file, outside the program: its three establishments of
    // two contracts, the declaration's tables as they stand.
    QString writeOwnFile() {
        valid::WriteDeclaration(3, 2);
        const QString path = out.filePath("ZUVO2009.DEC");
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(analyserfixture::WriteFile(program.dataFolder(), false));
        return path;
    }

    // The other copy does its jobs while this copy's run waits, and ends.
    void otherCopyDoes(const QStringList& jobs) {
        OtherProgramCopy other(QStringLiteral("OtherCopysRunsChild.DISABLED_Jobs"), program.path(), jobs);
        EXPECT_TRUE(other.Finished()) << other.Output().toStdString();
        EXPECT_TRUE(other.Said().contains("done")) << other.Output().toStdString();
        othersSaid = other.Said();
    }
    QStringList othersSaid;

    QStringList column(const QString& sql) {
        db::Query q(dmLobrix->dbZuvo);
        q.SetSQL(sql);
        q.Open();
        QStringList l;
        for (q.First(); !q.Eof(); q.Next()) l << q.Fields(0).AsString();
        return l;
    }
};

// What every case's other copy does while this copy waits: it opens and
// closes the Analisador, and analyses its own file for an import and closes
// that wizard with Cancelar.
const QStringList kOpensAndCloses = {QStringLiteral("analisador"), QStringLiteral("import")};

}  // namespace

// The other copy, run by the tests above: each word one job through the
// program's own windows, said when done.
//   analisador           the Analisador opened and closed
//   import               its file analysed for an import, the wizard closed with Cancelar
//   check:<line>[:<n>]   the check of the establishment at that line, n times, each time
//                        saying the inscriptions its error report lists
//   write:<line>:<date>:<pdf>  that establishment written with that date, its summary saved
TEST(OtherCopysRunsChild, DISABLED_Jobs) {
    if (!OtherProgramCopy::Begin()) GTEST_SKIP() << "run by another test as another copy of the program";
    ScriptedMessages boxes;
    boxes.acceptOkBoxes();
    ResetResponsibleChecks();
    TdmRaveRelatorios reports;
    dmRaveRelatorios = &reports;
    QTemporaryDir out;
    QString reportText;
    report::SetPrinterInstalledForTests(true);
    report::SetPreviewRunnerForTests(
        [&](QPrintPreviewDialog& dialog) { reportText = PreviewPdfText(dialog, out.filePath("erros.pdf")); });
    QStringList inscriptions;
    for (int n = 0; n < 3; ++n) inscriptions << valid::EstablishmentCnpj(n);
    for (const QString& job : OtherProgramCopy::Words()) {
        const QStringList w = job.split(':');
        FormsScript script;
        if (w[0] == "analisador") {
            script.expect("fmAnalis00", [](QWidget* p) { clickCancel(p); return int(forms::mrNone); });
            ShowAnalisador(nullptr);
        } else if (w[0] == "import") {
            script.expect("fmImport00", [](QWidget* p) {
                EXPECT_TRUE(gui::typeInto(child<QLineEdit>(p, "arquivo"), AppPaths::programFolder() + kOthersFile));
                clickChild(p, "BtAvancar");
                return int(forms::mrNone);
            });
            script.expect("fmImport02", [](QWidget* p) {
                OtherProgramCopy::Say(QStringLiteral("import lines=%1")
                                          .arg(child<forms::TickList>(p, "LEmpresas")->count()));
                clickChild(p, "BtCancelar");
                return int(forms::mrNone);
            });
            ShowImportWizard(nullptr, "Atual - Ano 2009");
        } else if (w[0] == "check") {
            const int rounds = w.size() > 2 ? w[2].toInt() : 1;
            for (int round = 0; round < rounds; ++round) {
                OtherProgramCopy::Say(QStringLiteral("checking %1").arg(round));
                FormsScript each;
                scriptCheck(each, w[1].toInt(), [&](QWidget* p) {
                    reportText.clear();
                    clickChild(p, "bbPrintErros");
                    OtherProgramCopy::Say("listed " + listedOf(reportText, inscriptions).join(','));
                });
                ShowVerInco();
                EXPECT_TRUE(each.unexpected().isEmpty()) << each.unexpected().join(',').toStdString();
            }
        } else if (w[0] == "write") {
            WritesOver writes;
            scriptWrite(script, w[1].toInt(), w[2], [&](QWidget* p) { saveSummary(p, w.mid(3).join(':')); });
            ShowGravaDecl(nullptr);
            for (const QString& text : writes.texts) OtherProgramCopy::Say("write box " + text);
        }
        EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(',').toStdString();
        EXPECT_EQ(script.pending(), 0) << job.toStdString();
    }
    EXPECT_TRUE(boxes.codes().isEmpty()) << boxes.texts().join('|').toStdString();
    for (const QString& text : boxes.texts()) OtherProgramCopy::Say("box " + text);
    report::SetPreviewRunnerForTests(nullptr);
    report::SetPrinterInstalledForTests(std::nullopt);
    dmRaveRelatorios = nullptr;
    OtherProgramCopy::Say("done");
    OtherProgramCopy::End();
}

// This copy waits on its import's establishment page while the other copy
// opens and closes its windows: it imports what its own file holds.
TEST_F(OtherCopysRuns, AnImportWaitingOnItsEstablishmentsImportsItsOwnFile) {
    writeOthersFile();
    const QString path = writeOwnFile();
    emptyDeclaration();
    FormsScript script;
    script.expect("fmImport00", [&](QWidget* p) {
        EXPECT_TRUE(gui::typeInto(child<QLineEdit>(p, "arquivo"), path));
        clickChild(p, "BtAvancar");
        return int(forms::mrNone);
    });
    script.expect("fmImport02", [&](QWidget* p) {
        otherCopyDoes(kOpensAndCloses);
        auto* list = child<forms::TickList>(p, "LEmpresas");
        EXPECT_EQ(list->count(), 3);
        for (int i = 0; i < list->count(); ++i) tickLine(list, i);
        clickChild(p, "BtConcluir");
        return int(forms::mrNone);
    });
    script.expect("fmImport03", [](QWidget* p) { clickChild(p, "BtFechar"); return int(forms::mrNone); });
    ShowImportWizard(nullptr, "Atual - Ano 2009");
    EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(',').toStdString();
    EXPECT_EQ(script.pending(), 0);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join('|').toStdString();
    EXPECT_TRUE(othersSaid.contains("import lines=2")) << othersSaid.join('|').toStdString();

    const QStringList imported = column("SELECT CoCgcCeiEstabelecimento || NuVinculosEstabelecimento FROM BD8Emp "
                                        "ORDER BY CoCgcCeiEstabelecimento");
    QStringList own;
    for (int n = 0; n < 3; ++n) own << valid::EstablishmentCnpj(n) + "000002";
    std::sort(own.begin(), own.end());
    EXPECT_EQ(imported, own);
    EXPECT_EQ(column("SELECT count(*) FROM BD8Vinc"), QStringList{"6"});
}

// This copy checks the first establishment and waits on the results page;
// the other copy opens and closes its windows and checks the second one.
// This copy's error report lists its own establishment's findings alone.
TEST_F(OtherCopysRuns, TheCheckResultsPageReportsItsOwnFindingsAfterAnotherCopysCheck) {
    writeOthersFile();
    writeEstablishmentsWithoutContracts();
    const QString mine = valid::EstablishmentCnpj(0), others = valid::EstablishmentCnpj(1);
    FormsScript script;
    QStringList listed;
    scriptCheck(script, 0, [&](QWidget* p) {
        otherCopyDoes(kOpensAndCloses + QStringList{"check:1"});
        reportText.clear();
        clickChild(p, "bbPrintErros");
        listed = listedOf(reportText, {mine, others});
    });
    ShowVerInco();
    EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(',').toStdString();
    EXPECT_EQ(script.pending(), 0);
    EXPECT_TRUE(othersSaid.contains("listed " + others)) << othersSaid.join('|').toStdString();
    EXPECT_EQ(listed, QStringList{mine}) << reportText.toStdString();
    EXPECT_TRUE(reportText.contains("1673")) << reportText.toStdString();
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join('|').toStdString();
}

// Both copies check at the same moment, round after round, each its own
// establishment: each report lists its own, and no engine error is told.
TEST_F(OtherCopysRuns, TwoChecksAtTheSameMomentEachReportTheirOwnFindings) {
    writeEstablishmentsWithoutContracts();
    const QString mine = valid::EstablishmentCnpj(0), others = valid::EstablishmentCnpj(1);
    const int rounds = 8;
    OtherProgramCopy other(QStringLiteral("OtherCopysRunsChild.DISABLED_Jobs"), program.path(),
                           {QStringLiteral("check:1:%1").arg(rounds)});
    ASSERT_TRUE(other.WaitFor("checking 0")) << other.Output().toStdString();
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        FormsScript script;
        QStringList listed;
        scriptCheck(script, 0, [&](QWidget* p) {
            reportText.clear();
            clickChild(p, "bbPrintErros");
            listed = listedOf(reportText, {mine, others});
        });
        ShowVerInco();
        EXPECT_EQ(script.pending(), 0);
        EXPECT_EQ(listed, QStringList{mine});
    }
    ASSERT_TRUE(other.Finished()) << other.Output().toStdString();
    EXPECT_EQ(other.Said().count("listed " + others), rounds) << other.Output().toStdString();
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join('|').toStdString();
}

// This copy writes the first establishment dated 10/03/2010 and waits on the
// last page; the other copy opens and closes its windows and writes the
// second one dated 11/03/2010. Each saved summary is its own file's.
TEST_F(OtherCopysRuns, EachCopysSummaryIsItsOwnFilesOneAfterTheOtherAndAtTheSameMoment) {
    writeOthersFile();
    valid::WriteDeclaration(3, 2);
    // The summary names the establishment written, by its inscription (and
    // the person responsible, whose inscription is the first one's).
    const QString name0 = FormatInscricao(valid::EstablishmentCnpj(0), "1");
    const QString name1 = FormatInscricao(valid::EstablishmentCnpj(1), "1");
    for (const bool atOnce : {false, true}) {
        SCOPED_TRACE(atOnce ? "at the same moment" : "one after the other");
        const QString ownPdf = out.filePath(QStringLiteral("resumo-a-%1.pdf").arg(atOnce));
        const QString othersPdf = out.filePath(QStringLiteral("resumo-b-%1.pdf").arg(atOnce));
        const QStringList othersJobs = (atOnce ? QStringList() : kOpensAndCloses) +
                                       QStringList{QStringLiteral("write:1:11032010:") + othersPdf};
        std::unique_ptr<OtherProgramCopy> meanwhile;
        if (atOnce)
            meanwhile = std::make_unique<OtherProgramCopy>(QStringLiteral("OtherCopysRunsChild.DISABLED_Jobs"),
                                                           program.path(), othersJobs);
        QString own;
        WritesOver writes;
        FormsScript script;
        scriptWrite(script, 0, "10032010", [&](QWidget* p) {
            if (!atOnce) otherCopyDoes(othersJobs);
            own = saveSummary(p, ownPdf);
        });
        ShowGravaDecl(nullptr);
        EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(',').toStdString();
        EXPECT_EQ(script.pending(), 0);
        if (meanwhile) EXPECT_TRUE(meanwhile->Finished()) << meanwhile->Output().toStdString();
        const QString others = PdfText(othersPdf);
        EXPECT_TRUE(own.contains(name0) && own.contains("10/03/2010")) << own.toStdString();
        EXPECT_FALSE(own.contains(name1) || own.contains("11/03/2010")) << own.toStdString();
        EXPECT_TRUE(others.contains(name1) && others.contains("11/03/2010")) << others.toStdString();
        EXPECT_FALSE(others.contains("10/03/2010")) << others.toStdString();
    }
    EXPECT_TRUE(boxes.codes().isEmpty()) << boxes.texts().join('|').toStdString();
}

// This copy's amendment waits on its choice of establishments, its working
// tables made; the other copy opens and closes its windows. The amendment
// written holds the establishment and contracts chosen here.
TEST_F(OtherCopysRuns, AnAmendmentWaitingOnItsChoiceWritesWhatItChose) {
    writeOthersFile();
    valid::WriteDeclaration(2, 3);
    QString chosen;
    FormsScript script;
    script.expect("fmRetifRegras", [](QWidget* p) { clickChild(p, "BtOk"); return int(forms::mrNone); });
    script.expect("fmretifdecl01", [](QWidget* p) { clickChild(p, "bbAvancar"); return int(forms::mrNone); });
    script.expect("fmRetifDecl02", [&](QWidget* p) {
        otherCopyDoes(kOpensAndCloses);
        auto* est = child<forms::TickList>(p, "clEmpresas");
        auto* vinc = child<forms::TickList>(p, "clVinculos");
        tickLine(est, 1);
        chosen = static_cast<TfmRetifDecl02*>(p)->Selection.Entry(1).key.inscription;
        tickLine(vinc, 0);
        tickLine(vinc, 2);
        clickChild(p, "bbAvancar");
        return int(forms::mrNone);
    });
    script.expect("fmGravaDecl01", [](QWidget* p) { clickChild(p, "bbAvancar"); return int(forms::mrNone); });
    script.expect("fmGravaDecl03", [](QWidget* p) {
        const bool clean = !child<QFrame>(p, "paConcluir")->isHidden();
        EXPECT_TRUE(clean) << "the check found errors";
        EXPECT_TRUE(gui::typeInto(child<QLineEdit>(p, "mdDataConcluir"), "15012010"));
        EXPECT_TRUE(gui::choose(child<QComboBox>(p, "cbDriveConcluir"), "Drive C:"));
        EXPECT_TRUE(gui::typeInto(child<QLineEdit>(p, "edCREA"), "190000000001"));
        clickChild(p, "bbAvancar");
        return int(forms::mrNone);
    });
    script.expect("fmGravaDecl04", [](QWidget* p) { clickChild(p, "bbFechar"); return int(forms::mrNone); });
    ShowRetifDecl(nullptr);
    EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(',').toStdString();
    EXPECT_EQ(script.pending(), 0);
    EXPECT_TRUE(othersSaid.contains("import lines=2")) << othersSaid.join('|').toStdString();

    const QStringList files = decFiles();
    ASSERT_EQ(files.size(), 1) << boxes.texts().join('|').toStdString();
    const QString file = transmit(files.first());
    EXPECT_TRUE(file.endsWith("R.dec")) << file.toStdString();
    const FileVerdict verdict = CheckWrittenFile(file, program.dataFolder());
    EXPECT_TRUE(verdict.Accepted()) << verdict.Describe();
    EXPECT_EQ(verdict.establishments, 1);
    EXPECT_EQ(verdict.contracts, 2);
    const QList<QByteArray> records = Records(file);
    ASSERT_GE(records.size(), 2);
    EXPECT_TRUE(records[1].contains(chosen.toLatin1())) << records[1].constData();
}

// This copy consults its file and waits on the establishment list; the other
// copy opens and closes its windows. The establishment page shows this
// copy's file.
TEST_F(OtherCopysRuns, AConsultationWaitingOnItsListShowsItsOwnFile) {
    writeOthersFile();
    const QString path = writeOwnFile();
    const QString firstName = column("SELECT NoRazaoEstabelecimento FROM BD8Emp ORDER BY CoCgcCeiEstabelecimento")
                                  .value(0);
    FormsScript script;
    TfmConsultaDisquete* consulta = nullptr;
    QString shownName;
    int listed = -1;
    script.expect("fmConsultaDisquete", [&](QWidget* form) -> int {
        consulta = static_cast<TfmConsultaDisquete*>(form);
        EXPECT_TRUE(gui::activate(form));
        gui::typeAndLeave(consulta->edArquivo, path);
        return forms::mrNone;
    });
    script.expect("fmConsulta01", [&](QWidget*) -> int {
        gui::click(consulta->Page01()->bbDisquete);
        return forms::mrNone;
    });
    script.expect("fmConsulta02", [&](QWidget* form) -> int {
        otherCopyDoes(kOpensAndCloses);
        auto* list = static_cast<TfmConsulta02*>(form);
        listed = list->grEmp->model()->rowCount();
        gui::click(list->bbConsultar);
        return forms::mrNone;
    });
    script.expect("fmConsulta03", [&](QWidget* form) -> int {
        auto* est = static_cast<TfmConsulta03*>(form);
        shownName = est->findChild<QLineEdit*>("edRazao")->text();
        gui::click(est->bbFechar);
        return forms::mrNone;
    });
    ShowConsultaDisquete(nullptr);
    gui::settle();
    EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(", ").toStdString();
    EXPECT_EQ(script.pending(), 0);
    EXPECT_TRUE(othersSaid.contains("import lines=2")) << othersSaid.join('|').toStdString();
    EXPECT_EQ(listed, 3);
    EXPECT_EQ(shownName, firstName);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join('|').toStdString();
}
