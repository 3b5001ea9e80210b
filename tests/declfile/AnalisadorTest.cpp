/*
 * End-to-end journeys through the analysis and split wizards (fmAnalis00 to fmAnalis02). Each test
 * fills the declaration tables, writes them out as another program's file with the mark and digest
 * blanked, and plays the wizard's pages with a FormsScript. It then checks the boxes shown, the
 * .dec files in the transmission folder, their header columns and the verdict of a fresh check of
 * what was written. Each journey also requires that no working, findings or receipt table is left
 * behind. TearDown resets the drives, ModoParticionamento and AnaliseViaTransmissao so that one
 * test's state cannot reach the next.
 */
#include "DeclfileTestSupport.h"
#include "declfile/DeclarationFolder.h"
#include "shell/ProgramState.h"
#include "WizardJourney.h"
#include "declfile/DeclarationWriter.h"
#include "declfile/analis/ufmAnalis00.h"
#include "declfile/analis/ufmAnalis01.h"
#include "declfile/analis/ufmAnalis02.h"
#include "declfile/import/ufmImport02.h"
#include "declfile/ugAnaliseEstrutura.h"
#include "declfile/ugHashCompara.h"
#include "platform/db/OwnTables.h"
#include "platform/help/HelpService.h"
#include "platform/os/Drives.h"
#include "platform/report/ReportEngine.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/TickList.h"
#include "rules/UgDadosResp.h"
#include "shell/UdmLobrix.h"
#include "shell/reports/udmRaveRelatorios.h"
#include "shell/ufmLOBRIX.h"
#include "support/DataFolder.h"
#include "support/FormsScript.h"
#include "support/GuiDriver.h"
#include "support/OtherCopy.h"
#include "support/ReportFiles.h"
#include "support/ScriptedMessages.h"
#include "support/ValidDeclaration.h"
#include "support/WrittenFileCheck.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>
#include <unistd.h>
#include <sqlite3.h>

using namespace declfile;

namespace {

using gui::child;
using gui::settle;
using gui::whenBusy;

void click(QWidget* form, const char* name) { gui::clickChild(form, name); }

// The file's path typed into the page's file field, as the user types it.
void typeFile(QWidget* page, const QString& file) { EXPECT_TRUE(gui::typeInto(child<QLineEdit>(page, "arquivo"), file)); }

// Uses isHidden rather than isVisible, so a panel counts as shown even while its page is not on
// screen, as long as it was not hidden explicitly.
bool shown(QWidget* form, const char* name) { return !child<QWidget>(form, name)->isHidden(); }

// Page 2: "Drive C:" on the panel the check chose, then "&Gravar".
void driveAndWrite(QWidget* p, const QString& crea = QString()) {
    // Page 2 shows one result panel. POk (a clean check) has its own drive and CREA fields and the
    // warnings panel has the *Avisos ones, so the same helper serves both.
    const bool clean = shown(p, "POk");
    EXPECT_TRUE(gui::choose(child<QComboBox>(p, clean ? "cbDrive" : "cbDriveAvisos"), "Drive C:"));
    // A null crea leaves the field untouched. An empty but non-null one (QString("")) is typed,
    // which lets the amendment test try an empty CREA.
    if (!crea.isNull()) EXPECT_TRUE(gui::typeInto(child<QLineEdit>(p, clean ? "edCrea" : "edCreaAvisos"), crea));
    click(p, "BtConcluir");
}

class Analisador : public WizardJourney {
public:
    void SetUp() override {
        WizardJourney::SetUp();
        // writeInput renames files into this folder, which fails unless it exists.
        QDir().mkpath(input());
    }
    void TearDown() override {
        WizardJourney::TearDown();
        // Without this reset, a simulated drive A or split mode left on would change how the next
        // test's wizard behaves.
        drives::ResetDrives();
        ModoParticionamento = 0;
        AnaliseViaTransmissao = 0;
    }

    // With no name this is the folder itself, ending in a slash.
    QString input(const QString& name = QString()) const { return program.path() + "entrada/" + name; }

    // The declaration tables written to a file as another program would: no
    // mark, no digest; moved out of Transmite. `amendment` marks the header.
    QString writeInput(const QString& name, bool amendment = false, QChar drive = 'C') {
        // The program's own writer produces the file with a fixed generation date and time, so
        // every input file carries the same date, 15012010.
        WriteRequest request;
        request.drive = drive;
        request.dataFolder = program.dataFolder();
        request.generationDate = "15012010";
        request.generationTime = "101010";
        WriterState state;
        forms::ProgressHost host;
        EXPECT_EQ(WriteDeclarationFile(request, state, host), kWritten);
        QFile f(state.ArquivoGerado);
        EXPECT_TRUE(f.open(QIODevice::ReadWrite));
        QByteArray bytes = f.readAll();
        // Blanks the two-character mark that the program's own files carry ("A " on a file this
        // wizard writes), so the file reads as another program's.
        bytes.replace(396, 2, "  ");
        if (amendment) {
            // An amendment sets the header's flag, writes the same date after it, and puts the
            // amended receipt in the twelve characters where the written amendment will later
            // carry the CREA.
            bytes[222] = '1';
            bytes.replace(223, 8, "15012010");
            bytes.replace(371, 12, "591111111111");  // the receipt of the declaration it amends
        }
        // The 32 characters before the CRLF that ends the trailer hold the digest. The -2 skips
        // the line ending, and spaces leave the file without a digest.
        bytes.replace(bytes.size() - 2 - 32, 32, QByteArray(32, ' '));
        f.seek(0);
        f.write(bytes);
        f.close();
        const QString target = input(name);
        // QFile::rename fails when the target exists, so any earlier input of that name goes
        // first.
        QFile::remove(target);
        EXPECT_TRUE(QFile::rename(state.ArquivoGerado, target));
        // What the writing left for its own wizard is not this wizard's.
        auto database = db::Database::forFolder(program.dataFolder());
        // Dropping these keeps leftTables from counting the writer's tables against the analysis.
        for (const char* t : {"te8ProID.db", "te8ProES.db"})
            if (database->tableExists(t)) database->dropTable(t);
        return target;
    }

    // Establishments with their contracts in the declaration tables;
    // `change` alters a contract row of an establishment before it is stored.
    void declaration(const QList<QPair<int, int>>& establishments,
                     std::function<void(int est, int contract, valid::Row&)> change = {}) {
        valid::RegisterUnionEntities();
        // A single transaction for all three tables, so the 60,000-contract declaration is stored
        // in one commit.
        db::Transaction transaction(*dmLobrix->dbZuvo);  // one commit, not one a row
        db::Table resp(dmLobrix->dbZuvo, "bd8resp.DB"), emp(dmLobrix->dbZuvo, "Bd8emp.DB"),
            vinc(dmLobrix->dbZuvo, "Bd8vinc.DB");
        resp.Open();
        emp.Open();
        vinc.Open();
        // Emptying the tables makes each call replace the declaration, so the cases of one test do
        // not add up rows.
        resp.EmptyTable();
        emp.EmptyTable();
        vinc.EmptyTable();
        valid::Append(resp, valid::Responsible());
        // The serial runs across establishments, so every contract differs. For example,
        // {{1,2},{2,3}} gives serials 0-1 to establishment 1 and 2-4 to establishment 2.
        int serial = 0;
        for (const auto& [n, contracts] : establishments) {
            const valid::Row est = valid::Establishment(n, contracts);
            valid::Append(emp, est);
            for (int c = 0; c < contracts; ++c) {
                valid::Row row = valid::Contract(est, serial++);
                // `c` counts within the establishment, so a change can aim at, for example,
                // establishment 2's first contract.
                if (change) change(n, c, row);
                valid::Append(vinc, row);
            }
        }
        transaction.commit();
    }

    // Reads a written file back with the project's analyser.
    int readBack(const QString& file, int& establishments, int& contracts) {
        TAnaliseEstrutura analyser;
        forms::ProgressHost host;
        // Analysed as base year 2009. The analysis tables are dropped at once, so a later
        // leftTables check or analysis starts without them.
        const int r = analyser.AnalyseFile(file, 2009, host, program.dataFolder(), false, establishments, contracts, false);
        RemoveAnalysisTables(false);
        return r;
    }

    // What a finished wizard leaves: no working, findings or receipt table.
    QStringList leftTables() const {
        // Looks the tables up in the data folder's database. Every journey expects the result to
        // be empty.
        QStringList left;
        auto database = db::Database::forFolder(program.dataFolder());
        for (const char* t : {"te8Emp.db", "te8Vinc.db", "te8Resp.db", "te8errwa.db", "te8Stru.db", "te8ProID.db",
                              "te8ProES.db"})
            if (database->tableExists(t)) left << t;
        return left;
    }

    // Page 1 of the analysis: the file, then "&Avançar >".
    static FormsScript::Step chooseFile(const QString& file) {
        return [file](QWidget* p) {
            typeFile(p, file);
            click(p, "bbAvancar");
            return int(forms::mrNone);
        };
    }
};

// The first record, the file's header. value(0) gives an empty array when the file has no records.
QByteArray header(const QString& path) { return Records(path).value(0); }

}  // namespace

TEST_F(Analisador, UserAnalysesAFileOfAnotherProgramAndTransmitsIt) {
    // Three establishments with 2, 3 and 1 contracts: six contracts in all, as the verdict checks
    // at the end.
    declaration({{1, 2}, {2, 3}, {3, 1}});
    const QString file = writeInput("Zuvo2009_outro.txt");
    TfmLOBRIX window;
    // The menu command opens the wizard over the main window. Transmite is replaced by a flag, so
    // the effect of btnTransmite can be seen without a transmission.
    window.SetCommandHandler(LobrixCommand::Analisador, [] { ShowAnalisador(fmLOBRIX); });
    bool transmitted = false;
    window.SetCommandHandler(LobrixCommand::Transmite, [&] { transmitted = true; });
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(window.CommandAction(LobrixCommand::Analisador)->isEnabled());

    const QString pdf = program.path() + "resumo.pdf";
    // The runner answers both dialogs. The open dialog, named OpenFile, gets the input file. The
    // summary's save dialog must propose a name starting with Resumo_ and gets the PDF path.
    forms::SetFileDialogRunner([&](QFileDialog& d) {
        if (d.objectName() == "OpenFile") return file;
        EXPECT_EQ(d.selectedFiles().value(0).section('/', -1).left(7), "Resumo_");
        return pdf;
    });
    FormsScript script;
    script.expect("fmAnalis00", [](QWidget* p) {
        // Avançar stays disabled until BtLocalizar fills the file through the runner.
        EXPECT_FALSE(child(p, "bbAvancar")->isEnabled());
        click(p, "BtLocalizar");
        click(p, "bbAvancar");
        return int(forms::mrNone);
    });
    script.expect("fmAnalis01", [](QWidget* p) {
        EXPECT_TRUE(shown(p, "POk")) << "the check found something";
        // No CREA field is offered on the clean panel, because the file is not an amendment.
        EXPECT_FALSE(shown(p, "edCrea"));  // not an amendment
        driveAndWrite(p);
        return int(forms::mrNone);
    });
    script.expect("fmAnalis02", [&](QWidget* p) {
        EXPECT_TRUE(shown(p, "meAnaliseOK"));
        EXPECT_TRUE(shown(p, "bbRelat"));
        // The summary is previewed, then saved to the PDF through the runner, before Transmite is
        // chosen.
        click(p, "bbRelat");
        click(p, "btSalvarRelat");
        click(p, "btnTransmite");
        return int(forms::mrNone);
    });
    // Runs the command as the user would. The scripted pages play in order until the wizard
    // closes, and settle lets queued events finish before the checks.
    gui::chooseCommand(window.CommandAction(LobrixCommand::Analisador));
    QApplication::setActiveWindow(&window);
    settle();
    EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(',').toStdString();
    EXPECT_EQ(script.pending(), 0);
    EXPECT_TRUE(transmitted);
    EXPECT_TRUE(boxes.texts().contains("Documento salvo com sucesso.")) << boxes.texts().join('|').toStdString();
    // The saved summary names the establishment from the test's data.
    EXPECT_TRUE(PdfText(pdf).contains("EXEMPLO LTDA")) << PdfText(pdf).toStdString();
    EXPECT_EQ(ModoParticionamento, 0);
    EXPECT_EQ(leftTables(), QStringList{});

    ASSERT_EQ(decFiles().size(), 1) << decFiles().join(',').toStdString();
    // transmit gives the path of the .dec in the transmission folder. A file that is not an
    // amendment is named ending in G.dec.
    const QString written = transmit(decFiles().first());
    EXPECT_TRUE(decFiles().first().endsWith("G.dec"));
    // The written header carries the mark "A ", and twelve zeros where an amendment holds its
    // CREA.
    EXPECT_EQ(Cols(header(written), 397, 398), "A ");
    EXPECT_EQ(Cols(header(written), 372, 383), "000000000000");
    // The summary gives the date the file carries, which the analysed file brought.
    const QByteArray date = Cols(header(written), 232, 239);
    EXPECT_NE(date, "00000000");
    // The date in the header must appear in the summary as dd/mm/yyyy, cut from its ddmmyyyy form.
    EXPECT_TRUE(PdfText(pdf).contains(date.left(2) + '/' + date.mid(2, 2) + '/' + date.mid(4))) << PdfText(pdf).toStdString();
    EXPECT_TRUE(VerifyFileDigest(written));
    const FileVerdict verdict = CheckWrittenFile(written, program.dataFolder());
    // The tables the check loaded are dropped before the expectations, whatever the verdict.
    RemoveAnalysisTables(false);
    EXPECT_TRUE(verdict.Accepted()) << verdict.Describe();
    EXPECT_EQ(verdict.analysis, kAnaliseSemErro);
    EXPECT_EQ(verdict.establishments, 3);
    EXPECT_EQ(verdict.contracts, 6);
}

TEST_F(Analisador, FindingsChooseThePage) {
    // A foreigner among few contracts draws a warning; a contract without a
    // valid CPF an error.
    struct Case {
        const char* name;
        std::function<void(int, int, valid::Row&)> change;
        const char* panel;
        bool warningsButton;
    };
    // Two of establishment 1's five contracts become foreign arrivals. That is the foreigner among
    // few contracts that draws a warning.
    auto foreigners = [](int est, int c, valid::Row& r) {
        if (est == 1 && c < 2) r = valid::With(r, {{"CoNacionalidade", "20"}, {"AnChegadaEmpregado", "1995"}});
    };
    // Establishment 2's only contract gets an invalid CPF, which is an error.
    auto badCpf = [](int est, int c, valid::Row& r) {
        if (est == 2 && c == 0) r["CoCpfEmpregado"] = "12345678900";
    };
    // Errors decide the panel. With both findings the page still shows PInco, and only then are
    // the warnings button and note enabled.
    const Case cases[] = {
        {"warnings only", foreigners, "PDist", false},
        {"errors only", badCpf, "PInco", false},
        {"errors and warnings", [&](int e, int c, valid::Row& r) { foreigners(e, c, r); badCpf(e, c, r); }, "PInco", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case rewrites both the tables and the input file, so the findings come only from
        // its own change.
        declaration({{1, 5}, {2, 1}}, c.change);
        const QString file = writeInput("entrada.txt");
        boxes.clear();
        FormsScript script;
        bool wrote = false;
        script.expect("fmAnalis00", chooseFile(file));
        script.expect("fmAnalis01", [&](QWidget* p) {
            for (const char* panel : {"POk", "PDist", "PInco"})
                EXPECT_EQ(shown(p, panel), QLatin1String(panel) == QLatin1String(c.panel)) << panel;
            if (QLatin1String(c.panel) == QLatin1String("PInco")) {
                // With errors nothing can be written. BtConcluir is disabled, and the page is left
                // with BtCancelar after the errors are printed.
                EXPECT_FALSE(child(p, "BtConcluir")->isEnabled());
                EXPECT_EQ(child(p, "bbVisualErros")->isEnabled(), c.warningsButton);
                EXPECT_EQ(shown(p, "paMsgAviso"), c.warningsButton);
                // The note on correcting in the system, once however often the page shows.
                EXPECT_EQ(child<QPlainTextEdit>(p, "Memo1")->toPlainText().count("Observação:"), 1);
                click(p, "bbImpErros");
                click(p, "BtCancelar");
            } else {
                EXPECT_FALSE(shown(p, "edCreaAvisos"));
                click(p, "BtVisualizar");
                driveAndWrite(p);
                wrote = true;
            }
            return int(forms::mrNone);
        });
        // Only a written file leads to the result page, which must then be closed. The error case
        // ends on page 2.
        if (QLatin1String(c.panel) == QLatin1String("PDist"))
            script.expect("fmAnalis02", [](QWidget* p) { click(p, "bbFechar"); return int(forms::mrNone); });
        ShowAnalisador();
        EXPECT_EQ(script.pending(), 0);
        EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(',').toStdString();
        // One .dec when the page wrote, none otherwise.
        EXPECT_EQ(decFiles().size(), wrote ? 1 : 0);
        EXPECT_EQ(leftTables(), QStringList{});
        for (const QString& f : decFiles()) {
            // Each written file is checked and then removed, so the next case starts counting .dec
            // files from zero.
            const FileVerdict verdict = CheckWrittenFile(transmit(f), program.dataFolder());
            RemoveAnalysisTables(false);
            EXPECT_TRUE(verdict.Accepted()) << verdict.Describe();
            // Five contracts plus one, whatever the findings.
            EXPECT_EQ(verdict.contracts, 6);
            QFile::remove(transmit(f));
        }
    }
}

// F1 in "Retifica o CREA" of an amendment opens the amendment's help page,
// which tells where the CREA comes from.
TEST_F(Analisador, F1InTheCreaOpensTheAmendmentsHelp) {
    declaration({{1, 2}});
    // The shipped help pages are copied into the program folder so that F1 has a page to open.
    CopyShippedHelp(program.path());
    const QString file = writeInput("retifica.txt", true);
    QString opened;
    FormsScript script;
    script.expect("fmAnalis00", chooseFile(file));
    script.expect("fmAnalis01", [&](QWidget* p) {
        // Focus goes to whichever CREA field the shown panel has.
        EXPECT_TRUE(gui::enter(child<QLineEdit>(p, shown(p, "POk") ? "edCrea" : "edCreaAvisos")));
        gui::key(Qt::Key_F1);
        // If no help window opens, `opened` stays empty and the final check fails.
        if (help::HelpWindow* w = help::CurrentHelpWindow()) {
            opened = QFileInfo(w->currentPage()).fileName();
            w->close();
        }
        click(p, "BtCancelar");
        return int(forms::mrNone);
    });
    ShowAnalisador();
    EXPECT_EQ(script.pending(), 0);
    EXPECT_EQ(opened.toStdString(), "tarefa_retificar.html");
}

TEST_F(Analisador, AmendmentFileNeedsAValidCreaAndIsWrittenAsAnAmendment) {
    declaration({{1, 2}});
    const QString file = writeInput("retifica.txt", true);
    struct Refused {
        const char* crea;
        const char* code;
    };
    // Malformed CREAs (empty, too short, containing a letter) give message 0040. Well-formed
    // numbers that are still refused give 3734.
    const Refused refused[] = {
        {"", "0040"}, {"12345", "0040"}, {"59012345678X", "0040"}, {"000000000000", "3734"},
        {"091234567890", "3734"}, {"999999999999", "3734"},
    };
    FormsScript script;
    script.expect("fmAnalis00", chooseFile(file));
    script.expect("fmAnalis01", [&](QWidget* p) {
        EXPECT_FALSE(shown(p, "PInco"));
        EXPECT_TRUE(shown(p, "edCrea") || shown(p, "edCreaAvisos"));
        for (const Refused& r : refused) {
            SCOPED_TRACE(r.crea);
            boxes.clear();
            // Each refused try must show exactly its one message, put focus back on the CREA field
            // and write nothing, so the same page takes the next try.
            driveAndWrite(p, r.crea);
            settle();
            EXPECT_EQ(boxes.codes(), QStringList{r.code});
            const bool clean = shown(p, "POk");
            EXPECT_EQ(QApplication::focusWidget(), child<QWidget>(p, clean ? "edCrea" : "edCreaAvisos"));
            EXPECT_TRUE(decFiles().isEmpty());
        }
        boxes.clear();
        // A CREA that passes writes the file and moves on to the result page. If the page is still
        // visible, the write failed and the boxes tell why.
        driveAndWrite(p, "590123456789");
        if (p->isVisible()) {
            ADD_FAILURE() << "not written: " << boxes.texts().join('|').toStdString();
            click(p, "BtCancelar");
        }
        return int(forms::mrNone);
    });
    script.expect("fmAnalis02", [](QWidget* p) { click(p, "bbFechar"); return int(forms::mrNone); });
    ShowAnalisador();
    EXPECT_EQ(script.pending(), 0);
    // The accepted CREA is kept in the program state and lands in the header columns that hold
    // zeros in a file that is not an amendment.
    EXPECT_EQ(Program().CreaDeclaracao, "590123456789");
    ASSERT_EQ(decFiles().size(), 1);
    const QString written = transmit(decFiles().first());
    // An amendment is written with a name ending in R.dec.
    EXPECT_TRUE(written.endsWith("R.dec"));
    EXPECT_EQ(Cols(header(written), 372, 383), "590123456789");
    EXPECT_TRUE(VerifyFileDigest(written));
    const FileVerdict verdict = CheckWrittenFile(written, program.dataFolder());
    RemoveAnalysisTables(false);
    EXPECT_TRUE(verdict.Accepted()) << verdict.Describe();
    EXPECT_EQ(verdict.analysis, kAnaliseRetificacao);
    EXPECT_EQ(verdict.contracts, 2);
}

TEST_F(Analisador, FailedWriteKeepsPageTwoForAnotherTry) {
    declaration({{1, 2}});
    const QString file = writeInput("entrada.txt");
    // Without the transmission folder the first write fails on the missing folder.
    QDir(transmit()).removeRecursively();
    FormsScript script;
    script.expect("fmAnalis00", chooseFile(file));
    script.expect("fmAnalis01", [&](QWidget* p) {
        driveAndWrite(p);
        // The folder's problem, and no diskette to swap on drive C:.
        EXPECT_EQ(boxes.texts().size(), 2) << boxes.texts().join('|').toStdString();
        EXPECT_TRUE(boxes.texts().value(0).contains("não existe.\nCrie a pasta e grave novamente."))
            << boxes.texts().value(0).toStdString();
        EXPECT_EQ(boxes.texts().value(1), "Ocorreu um erro durante a gravação do arquivo \"ZUVO2009\".");
        EXPECT_TRUE(p->isVisible());
        EXPECT_TRUE(child(p, "BtConcluir")->isEnabled());
        // The failed write may or may not have created the folder. Either way, no .dec is in it.
        EXPECT_TRUE(!QDir(transmit()).exists() || decFiles().isEmpty());
        // Once the folder exists, a second click on the same page writes the file.
        QDir().mkpath(transmit());
        driveAndWrite(p);
        return int(forms::mrNone);
    });
    script.expect("fmAnalis02", [](QWidget* p) { click(p, "bbFechar"); return int(forms::mrNone); });
    ShowAnalisador();
    EXPECT_EQ(script.pending(), 0);
    ASSERT_EQ(decFiles().size(), 1);
    EXPECT_EQ(leftTables(), QStringList{});
    const FileVerdict verdict = CheckWrittenFile(transmit(decFiles().first()), program.dataFolder());
    RemoveAnalysisTables(false);
    EXPECT_TRUE(verdict.Accepted()) << verdict.Describe();
}

TEST_F(Analisador, StructureErrorShowsThePanelAndBackReturnsToTheFileChoice) {
    const QString file = input("estragado.txt");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A single 550-character line plus CRLF, a record's length with nothing valid in it.
        f.write(QByteArray(550, 'x') + "\r\n");
    }
    FormsScript script;
    script.expect("fmAnalis00", [&](QWidget* p) {
        // A path that does not exist is refused with a box, and the page stays on the file choice.
        typeFile(p, input("nenhum.txt"));
        click(p, "bbAvancar");
        EXPECT_EQ(boxes.texts(),
                  QStringList{"O arquivo especificado não existe.\rVerifique o caminho e o nome do arquivo."});
        typeFile(p, file);
        click(p, "bbAvancar");
        // The structure error replaces the file panel. Cancel becomes &Fechar and Voltar is
        // enabled.
        EXPECT_TRUE(shown(p, "paErroEstrut"));
        EXPECT_FALSE(shown(p, "PLocalizar"));
        EXPECT_EQ(child(p, "bbCancelar")->text(), "&Fechar");
        EXPECT_TRUE(child(p, "bbVoltar")->isEnabled());
        click(p, "bbErroVisual");
        // Voltar restores an empty file choice with Avançar disabled again.
        click(p, "bbVoltar");
        EXPECT_TRUE(shown(p, "PLocalizar"));
        EXPECT_TRUE(child<QLineEdit>(p, "arquivo")->text().isEmpty());
        EXPECT_FALSE(child(p, "bbAvancar")->isEnabled());
        click(p, "bbCancelar");
        return int(forms::mrNone);
    });
    ShowAnalisador();
    EXPECT_EQ(script.pending(), 0);
    EXPECT_EQ(leftTables(), QStringList{});

    // A sound file of the previous base year is refused the same way.
    FormsScript previous;
    previous.expect("fmAnalis00", [](QWidget* p) {
        // A file of the previous base year from the fuzz corpus.
        typeFile(p, QStringLiteral(LOBRIX_SOURCE_DIR "/tests/fuzz/corpus/previous-year.dec"));
        click(p, "bbAvancar");
        EXPECT_TRUE(shown(p, "paErroEstrut"));
        click(p, "bbCancelar");
        return int(forms::mrNone);
    });
    ShowAnalisador();
    EXPECT_EQ(previous.pending(), 0);
    EXPECT_TRUE(previous.unexpected().isEmpty()) << previous.unexpected().join(',').toStdString();
    EXPECT_EQ(leftTables(), QStringList{});
    EXPECT_TRUE(decFiles().isEmpty());
}

// A file that a write of its folder not yet completed names is not analysed
// by its name: it is refused in the lists' words, and nothing is written.
TEST_F(Analisador, AFileOfAnUnfinishedWriteIsRefusedInTheListsWords) {
    declaration({{1, 1}});
    const QString file = writeInput("ZUVO2009.DEC");
    // Leaves in the input folder the trace of a write of ZUVO2009.DEC that never finished.
    LeaveUnfinishedWriteOf(input(), "ZUVO2009.DEC");
    boxes.clear();
    FormsScript script;
    script.expect("fmAnalis00", [&](QWidget* p) {
        typeFile(p, file);
        click(p, "bbAvancar");
        // The only box is the lists' text for an interrupted write, and the page stays on the file
        // choice.
        EXPECT_EQ(boxes.texts(), QStringList{InterruptedWriteText()});
        EXPECT_TRUE(shown(p, "PLocalizar"));
        click(p, "bbCancelar");
        return int(forms::mrNone);
    });
    ShowAnalisador();
    EXPECT_EQ(script.pending(), 0);
    EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(',').toStdString();
    EXPECT_EQ(leftTables(), QStringList{});
    EXPECT_TRUE(decFiles().isEmpty());
}

TEST(AnalisadorRules, SizeGateInBothModes) {
    struct Case {
        std::optional<qint64> contracts;
        bool split;
        bool refused;
    };
    // The analysis refuses only above 50,000 contracts, and the split only below 50,000. So 50,000
    // itself passes both, and an unknown count (nullopt) passes both.
    const Case cases[] = {
        {49999, false, false}, {50000, false, false}, {50001, false, true}, {std::nullopt, false, false},
        {49999, true, true},   {50000, true, false},  {50001, true, false}, {std::nullopt, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.contracts.value_or(-1) << (c.split ? " split" : " analysis"));
        const QString refusal = SizeGateRefusal(c.contracts, c.split);
        EXPECT_EQ(!refusal.isEmpty(), c.refused);
        // The analysis's refusal points to "Particionar Arquivo"; the split's says the file need
        // not be split.
        if (c.refused)
            EXPECT_TRUE(refusal.contains(c.split ? "não necessita ser particionada" : "\"Particionar Arquivo\""));
    }
}

TEST(AnalisadorRules, CheckResultChoosesTheMode) {
    // Check results 0 to 3 give modes "3", "0", "1", "2": result 0 maps to the last mode, and each
    // other result to one less than itself.
    const std::pair<std::uint8_t, const char*> cases[] = {{0, "3"}, {1, "0"}, {2, "1"}, {3, "2"}};
    for (const auto& [result, mode] : cases) EXPECT_EQ(ModoResultadoDe(result), mode) << int(result);
}

TEST_F(Analisador, GateStopsBeforeTheAnalysis) {
    // A trailer that states more than the file holds: the gate reads the
    // trailer, the analysis would refuse the count.
    declaration({{1, 1}});
    const QString file = writeInput("grande.txt");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        QByteArray bytes = f.readAll();
        // The trailer is the last record, 552 bytes with its line ending. The gate takes the six
        // characters at offset 29 as its count.
        const int trailer = bytes.size() - 552;
        // 050001 sent to the analysis is refused as too big. 049999 sent to the split is refused
        // as needing no split.
        for (const auto& [count, split, refusal] :
             {std::tuple<QByteArray, int, QString>{"050001", 0, "Esta declaração possui mais de 50.000 registros."},
              {"049999", 1, "Esta declaração não necessita ser particionada."}}) {
            SCOPED_TRACE(count.constData());
            // The same file is rewritten in place for each case. Only the count changes, so it
            // always states a size the file does not hold.
            bytes.replace(trailer + 29, 6, count);
            f.seek(0);
            f.write(bytes);
            f.flush();
            boxes.clear();
            FormsScript script;
            // An init-capture copies the structured binding into the step, since some language
            // standards do not let a lambda capture a binding directly.
            script.expect("fmAnalis00", [&, refusal = refusal](QWidget* p) {
                typeFile(p, file);
                click(p, "bbAvancar");
                EXPECT_EQ(boxes.texts().size(), 1);
                EXPECT_TRUE(boxes.texts().value(0).startsWith(refusal)) << boxes.texts().join('|').toStdString();
                EXPECT_TRUE(shown(p, "PLocalizar"));
                click(p, "bbCancelar");
                return int(forms::mrNone);
            });
            // Split flag 1 sends the file to the split wizard's gate, 0 to the analysis's.
            if (split) ShowParticionar(nullptr);
            else ShowAnalisador(nullptr);
            EXPECT_EQ(script.pending(), 0);
            // A refusal at the gate leaves split mode off.
            EXPECT_EQ(ModoParticionamento, 0);
        }
    }
}

TEST_F(Analisador, CorrectingInTheSystemOpensTheImportOverTheFilesEstablishments) {
    // An invalid CPF in establishment 2 gives errors, so page 2 shows PInco and offers BtImporta.
    declaration({{1, 1}, {2, 2}}, [](int est, int c, valid::Row& r) {
        if (est == 2 && c == 0) r["CoCpfEmpregado"] = "12345678900";
    });
    const QString file = writeInput("erros.txt");
    FormsScript script;
    int listed = -1;
    bool allSet = false;
    script.expect("fmAnalis00", chooseFile(file));
    script.expect("fmAnalis01", [](QWidget* p) {
        EXPECT_TRUE(shown(p, "PInco"));
        // BtImporta shows a notice (fmAnalisRegras, closed by its own step) and then returns to
        // page 2, which is cancelled. The script expects the import pages after that.
        click(p, "BtImporta");
        EXPECT_TRUE(p->isVisible());  // back on page 2 after the notice
        click(p, "BtCancelar");
        return int(forms::mrNone);
    });
    script.expect("fmAnalisRegras", [](QWidget* p) { click(p, "BtFechar"); return int(forms::mrNone); });
    int ticked = -1;
    script.expect("fmImport02", [&](QWidget* p) {
        auto* page = static_cast<TfmImport02*>(p);
        listed = page->LEmpresas->count();
        allSet = page->SelecAllRButton->isChecked();
        ticked = forms::CountTickedItems(page->LEmpresas);
        click(p, "BtConcluir");
        if (p->isVisible()) click(p, "BtCancelar");  // nothing was ticked to import
        return int(forms::mrNone);
    });
    script.expect("fmImport03", [](QWidget* p) { click(p, "BtFechar"); return int(forms::mrNone); });
    ShowAnalisador();
    EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(',').toStdString();
    EXPECT_EQ(script.pending(), 0);
    EXPECT_EQ(listed, 2);
    // "Selecionar Todos" shown set means every establishment is ticked.
    EXPECT_TRUE(allSet);
    EXPECT_EQ(ticked, 2);
    // Nothing of the import is left behind either.
    EXPECT_EQ(leftTables(), QStringList{});
    // TE8Imp.db, the import's table, must be gone too.
    EXPECT_FALSE(db::Database::forFolder(program.dataFolder())->tableExists("TE8Imp.db"));
}

// One file of 60,000 contracts: the close box while it is analysed, then
// its split into two parts, each of which the analyser reads whole and the
// analysis wizard then checks clean and writes again.
TEST_F(Analisador, LargeFileIsSplitIntoPartsThatEachPassTheAnalysis) {
    // 60,000 contracts, above the analysis's 50,000, so only the split wizard takes the file.
    declaration({{1, 60000}});
    const QString diskette = program.path() + "A";
    QDir().mkpath(diskette);
    // The file is written through a simulated removable drive A of 1,000,000,000 bytes, and the
    // drive is then removed. The split then has no drive to offer.
    drives::SetDrive('A', {diskette, drives::DriveType::Removable, 1000 * 1000 * 1000});
    const QString file = writeInput("grande.txt", false, 'A');
    drives::RemoveDrive('A');

    // The close box or Cancel during the analysis: asked to stop, the page
    // closes once the analysis has returned, and nothing of the run is left.
    for (const bool closeBox : {true, false}) {
        SCOPED_TRACE(closeBox ? "close box" : "Cancel");
        boxes.clear();
        boxes.answer("mrYes");  // "Deseja interromper?"
        FormsScript script;
        script.expect("fmAnalis00", [&](QWidget* p) {
            auto* page = static_cast<forms::WizardPage*>(p);
            // whenBusy runs the stop once the page is busy analysing. The scripted mrYes confirms
            // the stop.
            whenBusy(page, [page, p, closeBox] {
                if (closeBox) page->close(); else click(p, "bbCancelar");
            });
            typeFile(p, file);
            click(p, "bbAvancar");
            // After Cancel the page may come back to the file choice, which needs a second Cancel
            // to close.
            if (!closeBox && p->isVisible()) click(p, "bbCancelar");  // back on the file choice
            return int(forms::mrNone);
        });
        ShowParticionar();
        EXPECT_EQ(script.pending(), 0);
        EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(',').toStdString();
        EXPECT_EQ(ModoParticionamento, 0);
        EXPECT_EQ(leftTables(), QStringList{});
        EXPECT_TRUE(decFiles().isEmpty());
    }

    boxes.clear();
    FormsScript split;
    split.expect("fmAnalis00", chooseFile(file));
    split.expect("fmAnalis01", [](QWidget* p) {
        EXPECT_TRUE(shown(p, "Memo4"));
        EXPECT_FALSE(shown(p, "Memo3"));
        EXPECT_FALSE(shown(p, "Panel1"));  // no drive: the parts go to Transmite
        click(p, "BtConcluir");
        return int(forms::mrNone);
    });
    split.expect("fmAnalis02", [](QWidget* p) {
        EXPECT_TRUE(shown(p, "meAnaliseOkPartic"));
        EXPECT_FALSE(shown(p, "btnTransmite"));
        click(p, "bbFechar");
        return int(forms::mrNone);
    });
    ShowParticionar();
    EXPECT_EQ(split.pending(), 0);
    EXPECT_EQ(ModoParticionamento, 0);
    EXPECT_EQ(leftTables(), QStringList{});
    ASSERT_EQ(boxes.texts().size(), 1) << boxes.texts().join('|').toStdString();
    // The only box announces the split into two files.
    EXPECT_TRUE(boxes.texts().first().startsWith("A declaração foi particionada em 2 arquivos"));
    const QStringList parts = decFiles();
    ASSERT_EQ(parts.size(), 2) << parts.join(',').toStdString();
    int total = 0;
    QList<int> counts;  // of each part, as split
    for (const QString& part : parts) {
        SCOPED_TRACE(part.toStdString());
        const QString path = transmit(part);
        const auto records = Records(path);
        // Each part is marked " P" and has no digest: the last 32 columns of its trailer are
        // blank.
        EXPECT_EQ(Cols(records.first(), 397, 398), " P");
        EXPECT_EQ(Cols(records.last(), 519, 550), QByteArray(32, ' '));

        // Each part reads back whole, within the analysis's size.
        int establishments = 0, contracts = 0;
        EXPECT_EQ(readBack(path, establishments, contracts), kAnaliseSemErro);
        // Each part fits the analysis's limit, and together the parts hold all 60,000 contracts.
        EXPECT_LE(contracts, 50000);
        total += contracts;
        counts << contracts;
    }
    EXPECT_EQ(total, 60000);
    // Reading the parts back adds or renames no file.
    EXPECT_EQ(decFiles(), parts);

    // Each part then passes "&Analisador" where it lies, the second one first:
    // checked clean and written again under its own name, marked "A " with its
    // digest, while the other part stays as it was.
    for (int k : {1, 0}) {
        const QString part = parts[k];
        SCOPED_TRACE(part.toStdString());
        // The other part's bytes before this run, compared afterwards to show that it was left
        // untouched.
        const QByteArray other = ReadAll(transmit(parts[1 - k]));
        boxes.clear();
        boxes.answer("mrYes");  // the part's own file is replaced
        FormsScript analysis;
        analysis.expect("fmAnalis00", chooseFile(transmit(part)));
        analysis.expect("fmAnalis01", [&](QWidget* p) {
            // A part with errors fails the test. It names up to ten findings from te8errwa.db as
            // retorno/lbl and ends the page with mrCancel.
            if (shown(p, "PInco")) {
                // Name the first findings; with errors there is nothing to write.
                db::Table findings(db::Database::forFolder(program.dataFolder()), "te8errwa.db");
                findings.Open();
                QStringList codes;
                for (findings.First(); !findings.Eof() && codes.size() < 10; findings.Next())
                    codes << findings.FieldByName("retorno").AsString() + '/' + findings.FieldByName("lbl").AsString();
                ADD_FAILURE() << "the check found errors: " << codes.join(' ').toStdString();
                return int(forms::mrCancel);
            }
            driveAndWrite(p);
            return int(forms::mrNone);
        });
        analysis.expect("fmAnalis02", [](QWidget* p) {
            EXPECT_TRUE(shown(p, "meAnaliseOK"));
            click(p, "bbFechar");
            return int(forms::mrNone);
        });
        ShowAnalisador();
        EXPECT_EQ(analysis.pending(), 0);
        EXPECT_TRUE(analysis.unexpected().isEmpty()) << analysis.unexpected().join(',').toStdString();
        EXPECT_EQ(leftTables(), QStringList{});
        // Exactly one box: the overwrite question for the part's own name on drive C:.
        EXPECT_EQ(boxes.texts(), QStringList{"Existe um arquivo de nome \"" + part + "\" no drive C: .\rAutoriza gravar sobre?"});
        EXPECT_EQ(decFiles(), parts);
        EXPECT_EQ(ReadAll(transmit(parts[1 - k])), other);
        const QString written = transmit(part);
        // The rewritten part now carries the mark "A " and a digest that verifies.
        EXPECT_EQ(Cols(header(written), 397, 398), "A ");
        EXPECT_TRUE(VerifyFileDigest(written));
        const FileVerdict verdict = CheckWrittenFile(written, program.dataFolder());
        RemoveAnalysisTables(false);
        EXPECT_TRUE(verdict.Accepted()) << verdict.Describe();
        // The rewritten part keeps the count of contracts it had when it was split.
        EXPECT_EQ(verdict.contracts, counts[k]);
    }
}

// A check that gives no result, stopped by the user or finding the working
// tables changed under it through every pass, leads back to the file choice
// with what the user was told, never on to the result page with a partial
// check's result.
TEST_F(Analisador, ACheckWithoutAResultLeadsBackToTheFileChoice) {
    declaration({{1, 1500}, {2, 2}});
    const QString file = writeInput("Zuvo2009_outro.txt");
    // This copy's own folder, where the analysis loads its working tables.
    const QString own = db::OwnFolder(program.dataFolder());
    struct Case {
        const char* what;
        bool changedUnderIt;  // a process commits to the working tables without pause
        const char* told;     // the box's text, or its code
    } cases[] = {
        {"stopped by the user", false, "Consistência interrompida pelo usuário"},
        {"the working tables changed through every pass", true, "1063"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        // The process commits only while the check runs: the analysis that
        // loads the tables would otherwise wait for it.
        const QString checking = program.path() + "checking";
        // A flag left by an earlier case would start the commits before the check runs.
        QFile::remove(checking);
        std::optional<OtherCopyWorking> other;
        if (c.changedUnderIt) {
            // The other copy's work: without the flag it sleeps for one millisecond and returns
            // without touching anything.
            other.emplace(program.dataFolder(), [own, checking](const std::shared_ptr<db::Database>&, int) {
                if (!QFileInfo::exists(checking)) {
                    ::usleep(1000);
                    return;
                }
                // Straight into the establishments' file, whatever holds it:
                // a commit that changes nothing in it but its count of commits.
                for (const QString& name : QDir(own).entryList(QDir::Files)) {
                    // Matches the file whatever its letter case; leftTables names it te8Emp.db.
                    if (name.compare("te8emp.db", Qt::CaseInsensitive) != 0) continue;
                    sqlite3* c = nullptr;
                    if (sqlite3_open_v2(QFile::encodeName(QDir(own).filePath(name)).constData(), &c,
                                        SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
                        // A 20 ms busy timeout keeps this process from holding the check up for
                        // long when the file is locked.
                        sqlite3_busy_timeout(c, 20);
                        sqlite3_stmt* st = nullptr;
                        QByteArray table;
                        // The first table listed in the file is the one touched. If none is found,
                        // nothing is written.
                        if (sqlite3_prepare_v2(c, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &st,
                                               nullptr) == SQLITE_OK &&
                            sqlite3_step(st) == SQLITE_ROW)
                            table = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
                        sqlite3_finalize(st);
                        if (!table.isEmpty())
                            sqlite3_exec(c, (QByteArray("UPDATE \"") + table + "\" SET AnBase = AnBase").constData(),
                                         nullptr, nullptr, nullptr);
                    }
                    // Called even when the open failed, since sqlite3_open_v2 can hand back a
                    // connection that must still be closed.
                    sqlite3_close(c);
                }
            });
        }
        FormsScript script;
        bool fileChoice = false;
        script.expect("fmAnalis00", [&](QWidget* p) {
            // Only the stop case answers yes to "Deseja interromper?". The other case must reach
            // its own box unanswered.
            if (!c.changedUnderIt) boxes.answer("mrYes");  // "Deseja interromper?"
            auto* watch = new QTimer(p);  // once the check runs: Cancel, or the other process commits
            QObject::connect(watch, &QTimer::timeout, p, [&, p, watch] {
                // While ConsistenciaRodando is not 1 the check has not started, and each tick does
                // nothing.
                if (ConsistenciaRodando != 1) return;
                watch->stop();
                if (c.changedUnderIt) {
                    QFile flag(checking);
                    EXPECT_TRUE(flag.open(QIODevice::WriteOnly));
                } else {
                    click(p, "bbCancelar");
                }
            });
            // With interval 0 the watch fires whenever events are processed during the analysis.
            watch->start(0);
            typeFile(p, file);
            click(p, "bbAvancar");
            // Removing the flag stops the other copy's commits before the page is inspected.
            QFile::remove(checking);
            // A fresh file choice: the file panel back, no structure panel, an empty file field
            // and Avançar disabled.
            fileChoice = p->isVisible() && shown(p, "PLocalizar") && !shown(p, "PEstrutura") &&
                         child<QLineEdit>(p, "arquivo")->text().isEmpty() && !child(p, "bbAvancar")->isEnabled();
            click(p, "bbCancelar");
            return int(forms::mrNone);
        });
        ShowAnalisador(nullptr);
        // The other copy is stopped before the checks, and its result must not be negative.
        if (other) EXPECT_GE(other->Stop(), 0);
        EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(',').toStdString();
        EXPECT_EQ(script.pending(), 0);
        EXPECT_TRUE(fileChoice) << boxes.texts().join('|').toStdString();
        // The stop case is identified by its text, the changed-tables case by message code 1063.
        EXPECT_TRUE(boxes.texts().contains(c.told) || boxes.codes().contains(c.told))
            << boxes.texts().join('|').toStdString();
        EXPECT_TRUE(decFiles().isEmpty());
    }
}
