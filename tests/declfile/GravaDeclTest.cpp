/*
 * Drives the declaration-writing wizard through scripted GUI steps and checks what it leaves
 * behind: the written declaration file, database rows, the PDF summary, the label report and the
 * message boxes shown. Each test queues FormsScript handlers keyed by form object name, then
 * starts the wizard with ShowGravaDecl or a page with ShowModal; each handler runs when its page
 * appears and clicks through it. The GravaDecl fixture seeds three establishments of 2009 with two
 * contracts each before every test, so expected counts follow from the lines ticked. The later
 * tests build pages 4 and 5 directly, presetting the dmDadosResp fields and writer state that the
 * earlier pages would otherwise produce.
 */
#include "DeclfileTestSupport.h"
#include "WizardJourney.h"
#include "declfile/transmite/ufmTransmite.h"
#include "declfile/DeclarationWriter.h"
#include "declfile/ProgramWriterState.h"
#include "declfile/gravadecl/ufmGravaDecl00.h"
#include "declfile/gravadecl/ufmGravaDecl01.h"
#include "declfile/gravadecl/ufmGravaDecl02.h"
#include "declfile/gravadecl/ufmGravaDecl03.h"
#include "declfile/gravadecl/ufmGravaDecl04.h"
#include "declfile/analis/ufmAnalis02.h"
#include "declfile/ugAnaliseEstrutura.h"
#include "declfile/ugHashCompara.h"
#include "platform/db/FileState.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/os/SharedFolder.h"
#include "platform/report/ReportEngine.h"
#include "platform/ui/EntryForm.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/MaskAdapter.h"
#include "platform/ui/TickList.h"
#include "rules/UgDadosResp.h"
#include "shell/UdmLobrix.h"
#include "shell/udmDadosResp.h"
#include "shell/reports/udmRaveRelatorios.h"
#include "shell/ufmLOBRIX.h"
#include "support/Builders.h"
#include "support/DataFolder.h"
#include "support/FormsScript.h"
#include "support/GuiDriver.h"
#include "support/OtherCopy.h"
#include "support/PlantedPipe.h"
#include <stdexcept>
#include "support/ReportFiles.h"
#include "support/ScriptedMessages.h"
#include "support/ValidDeclaration.h"
#include "support/VictimFolder.h"
#include "support/WrittenFileCheck.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>
#include <sqlite3.h>

using namespace declfile;

namespace {

using gui::settle;

using gui::child;
using gui::clickChild;
using gui::tickLine;

// Wraps gui::choose in EXPECT_TRUE, so a drive entry that is missing fails the test while the
// script goes on to the next step.
void chooseDrive(QComboBox* combo, const QString& text) { EXPECT_TRUE(gui::choose(combo, text)); }

// Three establishments of 2009 with two contracts each, and a valid person
// responsible; the data modules, the report module and a main window.
class GravaDecl : public WizardJourney {
public:
    void SetUp() override {
        WizardJourney::SetUp();
        // Runs after the base SetUp, so the seeded declaration is what every test in this fixture
        // starts from.
        valid::WriteDeclaration(3, 2);
    }

    QStringList establishments() const {
        db::Query q(dmLobrix->dbZuvo);
        q.SetSQL("SELECT CoCgcCeiEstabelecimento FROM BD8Emp ORDER BY CoCgcCeiEstabelecimento, NuPrefixoEstabelecimento");
        q.Open();
        QStringList l;
        for (q.First(); !q.Eof(); q.Next()) l << q.Fields(0).AsString();
        return l;
    }

    // Page 1 and 2: Next, every line ticked, Next: on to the person responsible's page.
    static void toResponsiblePage(FormsScript& script) {
        // Each handler returns mrNone, so the run goes on by the click the handler made rather
        // than by a result the script forces.
        script.expect("fmGravaDecl00", [](QWidget* p) { clickChild(p, "bbAvancar"); return int(forms::mrNone); });
        script.expect("fmGravaDecl02", [](QWidget* p) {
            // Ticking ckSelecionarTudo selects every establishment at once, so no line is ticked
            // one by one.
            gui::click(child<QCheckBox>(p, "ckSelecionarTudo"));
            clickChild(p, "bbAvancar");
            return int(forms::mrNone);
        });
    }

    // Page 1 and 2: Next, the given lines ticked, Next; page 3 as stored, Next.
    void toWritingPage(FormsScript& script, const QList<int>& lines) {
        script.expect("fmGravaDecl00", [](QWidget* p) { clickChild(p, "bbAvancar"); return int(forms::mrNone); });
        // The list is captured by value because the handler runs later, during the wizard, after
        // this function has returned and the reference parameter may be gone.
        script.expect("fmGravaDecl02", [lines](QWidget* p) {
            auto* list = child<forms::TickList>(p, "clEmpresas");
            for (int l : lines) tickLine(list, l);
            clickChild(p, "bbAvancar");
            return int(forms::mrNone);
        });
        // fmGravaDecl01 is the person responsible's page, shown third; Next is clicked with the
        // stored data untouched.
        script.expect("fmGravaDecl01", [](QWidget* p) { clickChild(p, "bbAvancar"); return int(forms::mrNone); });
    }

    // Page 4: a valid date and "Drive C:" on the panel the check chose.
    static void dateAndDrive(QWidget* p, const QString& date = "15012010") {
        // Which panel is visible depends on the check's result: paConcluir for a clean check, the
        // warnings panel otherwise, and each panel has its own date field and drive list.
        const bool clean = !child<QFrame>(p, "paConcluir")->isHidden();
        gui::typeInto(child<QLineEdit>(p, clean ? "mdDataConcluir" : "mdDataAvisos"), date);
        chooseDrive(child<QComboBox>(p, clean ? "cbDriveConcluir" : "cbDriveAvisos"), "Drive C:");
    }
};

}  // namespace

TEST_F(GravaDecl, UserWritesTwoOfThreeEstablishmentsAndTransmits) {
    TfmLOBRIX window;
    // The command handlers are replaced so the test can start the wizard and see when, and in what
    // state, transmission is started.
    window.SetCommandHandler(LobrixCommand::Gravar, [] { ShowGravaDecl(fmLOBRIX); });
    bool transmitted = false;
    bool wizardOpenAtTransmit = true;
    window.SetCommandHandler(LobrixCommand::Transmite, [&] {
        transmitted = true;
        // Records whether the wizard's first page still exists when transmission starts; the later
        // expectation requires it to be gone by then.
        wizardOpenAtTransmit = fmGravaDecl00 != nullptr;
        ShowTransmite(fmLOBRIX);
    });
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(window.CommandAction(LobrixCommand::Gravar)->isEnabled());

    const QString pdf = program.path() + "resumo.pdf";
    // Stands in for the save dialog: it checks that the proposed file name begins with "Resumo_"
    // and returns the test's own PDF path.
    forms::SetFileDialogRunner([&](QFileDialog& d) {
        EXPECT_EQ(d.selectedFiles().value(0).section('/', -1).left(7), "Resumo_");
        return pdf;
    });
    QString pageTwoFirstLine;
    FormsScript script;
    script.expect("fmGravaDecl00", [](QWidget* p) { clickChild(p, "bbAvancar"); return int(forms::mrNone); });
    script.expect("fmGravaDecl02", [&](QWidget* p) {
        auto* list = child<forms::TickList>(p, "clEmpresas");
        EXPECT_EQ(list->count(), 3);
        // The first line's text is kept so the PDF can later be searched for the establishment it
        // names.
        pageTwoFirstLine = list->item(0)->text();
        tickLine(list, 0);
        tickLine(list, 2);
        clickChild(p, "bbAvancar");
        return int(forms::mrNone);
    });
    script.expect("fmGravaDecl01", [](QWidget* p) {
        EXPECT_FALSE(child<QLineEdit>(p, "deNome")->text().isEmpty());  // shown as stored
        clickChild(p, "bbAvancar");
        return int(forms::mrNone);
    });
    script.expect("fmGravaDecl03", [](QWidget* p) {
        // Errors would show paErros instead of a panel with a date and a drive, and the step below
        // could not complete.
        EXPECT_TRUE(child<QFrame>(p, "paErros")->isHidden()) << "the check found errors";
        dateAndDrive(p);
        clickChild(p, "bbAvancar");
        return int(forms::mrNone);
    });
    script.expect("fmGravaDecl04", [&](QWidget* p) {
        // btSalvarRelat saves the summary through the dialog runner above; Button1 is then clicked
        // and is what the Transmite command is expected to follow.
        clickChild(p, "btSalvarRelat");
        clickChild(p, "Button1");
        return int(forms::mrNone);
    });
    // The transmission window lists the file just written without a "C:".
    QStringList listedAtOnce;
    script.expect("fmTransmite", [&](QWidget* w) {
        // Captures the paths the transmission window lists, then closes it with mrCancel so the
        // test can go on.
        listedAtOnce = static_cast<TfmTransmite*>(w)->Paths();
        return int(forms::mrCancel);
    });
    gui::chooseCommand(window.CommandAction(LobrixCommand::Gravar));
    EXPECT_FALSE(transmitted);  // not while the wizard runs
    QApplication::setActiveWindow(&window);  // the main window is active again
    // Processes pending events so anything queued after the wizard closed, the transmit command
    // included, has run before the checks.
    settle();
    EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(',').toStdString();
    EXPECT_EQ(script.pending(), 0);
    EXPECT_TRUE(boxes.texts().contains("Documento salvo com sucesso.")) << boxes.texts().join('|').toStdString();
    EXPECT_TRUE(transmitted);
    EXPECT_FALSE(wizardOpenAtTransmit);
    // The responsible's data module is expected to be released once the wizard ends.
    EXPECT_EQ(dmDadosResp, nullptr);

    // The file holds exactly the two ticked establishments and their contracts.
    const QStringList est = establishments();
    // Exactly one declaration file must exist; transmit() then turns its name into the full path
    // inside the transmission folder.
    ASSERT_EQ(decFiles().size(), 1) << decFiles().join(',').toStdString();
    const QString file = transmit(decFiles().first());
    EXPECT_EQ(listedAtOnce, QStringList{file});
    EXPECT_TRUE(VerifyFileDigest(file));
    const FileVerdict verdict = CheckWrittenFile(file, program.dataFolder());
    EXPECT_TRUE(verdict.Accepted()) << verdict.Describe();
    EXPECT_EQ(verdict.establishments, 2);
    // Two ticked establishments with two contracts each give 2 and 4.
    EXPECT_EQ(verdict.contracts, 4);
    db::Query loaded(dmLobrix->dbZuvo);
    loaded.SetSQL("SELECT CoCgcCeiEstabelecimento FROM Te8Emp ORDER BY CoCgcCeiEstabelecimento");
    loaded.Open();
    QStringList read;
    for (loaded.First(); !loaded.Eof(); loaded.Next()) read << loaded.Fields(0).AsString();
    loaded.Close();
    EXPECT_EQ(read, QStringList({est[0], est[2]}));

    // The summary names the first establishment written, under whole column titles.
    const QString text = PdfText(pdf);
    // Only the first 18 characters of the list line are looked for, trimmed of trailing blanks.
    EXPECT_TRUE(text.contains(pageTwoFirstLine.left(18).trimmed())) << text.toStdString();
    EXPECT_TRUE(text.contains("Encerramento")) << text.toStdString();
    // The responsible's street number as the form shows it, without its stored zeros.
    EXPECT_TRUE(text.contains("AVENIDA PAULISTA, 1000,")) << text.toStdString();
    // The stored form of the number, with its leading zeros, must not reach the summary.
    EXPECT_FALSE(text.contains("001000")) << text.toStdString();

    // One label for the one part.
    const QString labels = program.path() + "etiquetas.txt";
    // The label report is sent to a text file so its content can be read back and searched.
    reports->RvSystem1.setDestination(report::Destination::TextFile, labels);
    reports->RvProtocolo.SetParam("VersaoEditada", "2009,V.01");
    reports->RvProtocolo.SelectReport("rptEtiqueta");
    ASSERT_TRUE(reports->RvProtocolo.Execute());
    reports->RvProtocolo.Close();
    const QString label = ReadTextFile(labels);
    // Exactly one label is expected, since one part was written.
    EXPECT_EQ(label.count("ZUVO 2009 - Parte 1"), 1) << label.toStdString();
    EXPECT_TRUE(label.contains("Versão 2009,V.01")) << label.toStdString();
    EXPECT_TRUE(label.contains("Estabelecimentos: 2   Vínculos: 4")) << label.toStdString();
}

// A check that gives no result, interrupted by the user or its declaration
// changed by another copy saving into it through every pass, returns to the
// choice of establishments (read again) with the person responsible saved,
// and nothing is written.
TEST_F(GravaDecl, ACheckWithoutAResultReturnsToTheChoiceWithTheResponsibleSavedAndWritesNothing) {
    // A stored street number with leading zeros shows without them and is stored padded again.
    {
        // Stores the street number padded with zeros; the page must show "123" and the stored
        // value must stay "000123" after the save.
        db::Table t(dmLobrix->dbZuvo, "bd8resp.DB");
        t.Open();
        t.First();
        t.Edit();
        t.FieldByName("NuLogradouroRespArquivo").SetAsString("000123");
        t.Post();
        // Contracts enough for the check to take a while.
        db::Table vinc(dmLobrix->dbZuvo, "Bd8vinc.DB");
        vinc.Open();
        const valid::Row est = valid::Establishment(1, 0);
        // Appends 1500 contracts numbered 100 to 1599 to one establishment, so the check is still
        // busy when the test cancels it or the other copy writes.
        for (int i = 0; i < 1500; ++i) valid::Append(vinc, valid::Contract(est, 100 + i));
    }
    struct Case {
        const char* what;
        bool anotherCopySaves;
        // Compared against both the box texts and the box codes, so either form matches.
        const char* told;  // the box's text, or its code
    } cases[] = {
        {"interrupted by the user", false, "Consistência interrompida pelo usuário"},
        {"the declaration changed by another copy while it was checked", true, "1063"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Left empty for the interrupted case, so only the second case starts another copy.
        std::optional<OtherCopyWorking> other;
        if (c.anotherCopySaves) {
            // Its locks do not reach this copy (a network folder that keeps
            // none): not even the pass that holds the declaration reads it in
            // one state.
            const QString saved = establishments().value(0);
            const QString path = dmLobrix->dbZuvo->resolve("Bd8emp.DB");
            // Each round the other copy writes TxUsoEstabelecimento without locks, "A" on odd
            // rounds and "B" on even ones, so consecutive passes see different values; a failed
            // write throws so it is not taken for a success.
            other.emplace(program.dataFolder(), [saved, path](const std::shared_ptr<db::Database>&, int round) {
                if (!WriteWithoutLocks(path, QStringLiteral("update BD8Emp set TxUsoEstabelecimento = '%1' where "
                                                            "CoCgcCeiEstabelecimento = '%2'")
                                                 .arg(round % 2 ? "A" : "B", saved)))
                    throw std::runtime_error("not written");
            });
        }
        // Boxes from the previous case are cleared, so the expectation below sees only this case's
        // messages.
        boxes.clear();
        FormsScript script;
        bool backAtTheChoice = false;
        script.expect("fmGravaDecl00", [](QWidget* p) { clickChild(p, "bbAvancar"); return int(forms::mrNone); });
        script.expect("fmGravaDecl02", [&](QWidget* p) {
            gui::click(child<QCheckBox>(p, "ckSelecionarTudo"));
            clickChild(p, "bbAvancar");
            // After the check ends without a result, this page must be shown again with Next
            // enabled; the flag is checked once the wizard has returned, and Cancel then ends the
            // run.
            backAtTheChoice = p->isVisible() && child(p, "bbAvancar")->isEnabled();
            clickChild(p, "bbCancelar");
            return int(forms::mrNone);
        });
        script.expect("fmGravaDecl01", [&](QWidget* p) {
            EXPECT_EQ(child<QLineEdit>(p, "deNumero")->text(), "123");
            // Ties the other copy's writes to every pass of the page's check.
            if (other) gui::savesWithinEveryPass(static_cast<forms::WizardPage*>(p), *other);
            if (!c.anotherCopySaves) {
                // Answers Yes in advance to the question asked when Cancel is pressed.
                boxes.answer("mrYes");  // "Deseja interromper?"
                auto* page = static_cast<forms::WizardPage*>(p);
                // A zero-interval timer polls on each turn of the event loop until the page
                // reports it is busy, then clicks Cancel once and stops, so the cancel lands
                // during the check rather than before it.
                auto* watch = new QTimer(p);  // Cancel once the check runs
                QObject::connect(watch, &QTimer::timeout, p, [page, watch] {
                    if (!page->IsBusy()) return;
                    watch->stop();
                    clickChild(page, "bbCancelar");
                });
                watch->start(0);
            }
            clickChild(p, "bbAvancar");
            // A hidden page means the wizard has left it for the choice of establishments.
            EXPECT_FALSE(p->isVisible()) << "the page stays on the person responsible's data";
            return int(forms::mrNone);
        });
        ShowGravaDecl();
        // Stops the other copy's writing; its return value must not be negative.
        if (other) EXPECT_GE(other->Stop(), 0);
        EXPECT_EQ(script.pending(), 0);
        EXPECT_TRUE(backAtTheChoice);
        EXPECT_TRUE(boxes.texts().contains(c.told) || boxes.codes().contains(c.told))
            << boxes.texts().join('|').toStdString();
        db::Table t(dmLobrix->dbZuvo, "bd8resp.DB");
        t.Open();
        t.First();
        // The responsible was saved, and the number was padded back to its stored form.
        EXPECT_EQ(t.FieldByName("NuLogradouroRespArquivo").AsString(), "000123");
        EXPECT_TRUE(decFiles().isEmpty());
    }
}

// While another connection holds the responsible's table, the save on Next must be refused with a
// warning; the page stays open and no row or file changes.
TEST_F(GravaDecl, AResponsibleSaveRefusedBecauseAnotherUserHoldsTheTableKeepsThePage) {
    const auto before = ReadRows(dmLobrix->dbZuvo, "bd8resp.DB");
    FormsScript script;
    bool pageKept = false;
    toResponsiblePage(script);
    script.expect("fmGravaDecl01", [&](QWidget* p) {
        sqlite3* other = nullptr;
        EXPECT_EQ(sqlite3_open((program.dataFolder() + "/bd8resp.DB").toUtf8().constData(), &other), SQLITE_OK);
        // An exclusive transaction on a second connection holds the database file while Next is
        // clicked.
        EXPECT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        clickChild(p, "bbAvancar");
        // Rolled back and closed right after the click, so the table is free again for the checks
        // that follow.
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        pageKept = !child<QFrame>(p, "paDadosResp")->isHidden() && child(p, "bbAvancar")->isEnabled() && p->isVisible();
        clickChild(p, "bbCancelar");
        return int(forms::mrNone);
    });
    ShowGravaDecl();
    EXPECT_EQ(script.pending(), 0);
    EXPECT_TRUE(pageKept);
    ASSERT_FALSE(boxes.shown().isEmpty());
    EXPECT_EQ(boxes.shown().first().kind, msg::BoxKind::Warning);
    EXPECT_TRUE(boxes.texts().first().contains("está em uso por outro usuário")) << boxes.texts().join('|').toStdString();
    // Every row of the table must equal the snapshot taken before the attempt.
    EXPECT_EQ(ReadRows(dmLobrix->dbZuvo, "bd8resp.DB"), before);
    EXPECT_TRUE(decFiles().isEmpty());
}

// Next with nothing ticked on page 2 must give box code 1301 and keep the page; after all
// establishments are deleted, Next on page 1 must give code 1700 and keep that page.
TEST_F(GravaDecl, NothingTickedAndNoEstablishmentOfTheYear) {
    FormsScript script;
    script.expect("fmGravaDecl00", [](QWidget* p) {
        clickChild(p, "bbAvancar");
        clickChild(p, "bbCancelar");  // page 1 again after Back
        return int(forms::mrNone);
    });
    script.expect("fmGravaDecl02", [&](QWidget* p) {
        clickChild(p, "bbAvancar");  // nothing ticked
        EXPECT_EQ(boxes.codes(), QStringList{"1301"});
        EXPECT_TRUE(p->isVisible());
        // Back returns to page 1, whose handler then cancels the wizard.
        clickChild(p, "bbVoltar");
        return int(forms::mrNone);
    });
    ShowGravaDecl();
    EXPECT_EQ(script.pending(), 0);
    EXPECT_TRUE(script.unexpected().isEmpty());

    {
        db::Query q(dmLobrix->dbZuvo);
        // Empties the establishment table so the year has no establishment at all.
        q.SetSQL("DELETE FROM BD8Emp");
        q.ExecSQL();
    }
    boxes.clear();
    FormsScript none;
    none.expect("fmGravaDecl00", [&](QWidget* p) {
        clickChild(p, "bbAvancar");
        EXPECT_EQ(boxes.codes(), QStringList{"1700"});
        EXPECT_TRUE(p->isVisible());
        clickChild(p, "bbCancelar");
        return int(forms::mrNone);
    });
    ShowGravaDecl();
    EXPECT_EQ(none.pending(), 0);
    EXPECT_TRUE(none.unexpected().isEmpty());
}

// ---- page 4 and page 5 on their own ------------------------------------------------

namespace {

// Page 1 (the data module and the selection, every establishment chosen)
// and page 4 with the check's result.
struct WritingPage {
    // Declared before the page, so it is constructed before the constructor body sets dmDadosResp
    // fields; the other tests that set those fields also build a TfmGravaDecl00 beforehand.
    TfmGravaDecl00 first;
    // Held by pointer so the page is created last, after the check's result and the chosen
    // establishments are in place.
    std::unique_ptr<TfmGravaDecl03> page;
    explicit WritingPage(int checkResult, int amendment = 0) {
        dmDadosResp->AnoBaseAssistente = "2009";
        // The check's result decides which panel the page shows; see CheckResultChoosesThePanel.
        dmDadosResp->ResultadoCritica = std::uint8_t(checkResult);
        dmDadosResp->ModoRetificacao = std::uint8_t(amendment);
        db::Query q(dmLobrix->dbZuvo);
        q.SetSQL("SELECT AnBase, CoCgcCeiEstabelecimento, NuPrefixoEstabelecimento FROM BD8Emp "
                 "ORDER BY CoCgcCeiEstabelecimento, NuPrefixoEstabelecimento");
        q.Open();
        // Every row is added to the chosen establishments, matching a run with every line ticked.
        for (q.First(); !q.Eof(); q.Next())
            first.ChosenEstablishments << EstablishmentKey::OfRow(q);
        // The state the check of page 3 vouched for: the tables as they stand.
        dmDadosResp->CheckedState = db::StateOfFiles(*dmLobrix->dbZuvo, {"Bd8emp.DB", "Bd8vinc.DB"});
        page = std::make_unique<TfmGravaDecl03>();
    }
    // Shows the page; `work` acts on it and leaves it running or closed.
    void run(const std::function<void(TfmGravaDecl03*)>& work) {
        // The handler runs once the modal page is shown; if the work left the page open, Cancel
        // closes it so ShowModal returns.
        FormsScript script;
        script.expect("fmGravaDecl03", [&](QWidget*) {
            work(page.get());
            if (page->isVisible()) clickChild(page.get(), "bbCancelar");
            return int(forms::mrNone);
        });
        forms::ShowModal(page.get());
        EXPECT_EQ(script.pending(), 0);
    }
};

}  // namespace

// For results 0 to 3 exactly one panel is visible, Next is enabled only on 0 and 1, Back never is,
// and only result 3 enables the warnings button and shows the warnings note.
TEST_F(GravaDecl, CheckResultChoosesThePanel) {
    struct Case {
        int result;
        const char* panel;
        bool next, warningsButton, warningsNote;
    };
    const Case cases[] = {
        {0, "paConcluir", true, false, false},
        {1, "paAvisos", true, false, false},
        {2, "paErros", false, false, false},
        {3, "paErros", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        WritingPage w(c.result);
        w.run([&](TfmGravaDecl03* p) {
            // Each panel must be visible exactly when it is the expected one, so a second visible
            // panel fails too.
            for (const char* name : {"paErros", "paAvisos", "paConcluir", "paGravando"})
                EXPECT_EQ(!child<QFrame>(p, name)->isHidden(), QLatin1String(name) == QLatin1String(c.panel)) << name;
            EXPECT_EQ(p->NextButton()->isEnabled(), c.next);
            EXPECT_FALSE(p->BackButton()->isEnabled());
            if (c.result >= 2) {
                EXPECT_EQ(p->bbVisualErros->isEnabled(), c.warningsButton);
                EXPECT_EQ(!p->paMsgAviso->isHidden(), c.warningsNote);
            }
            // Outside the amendment wizard the CREA edit is not shown.
            EXPECT_TRUE(p->edCREA->isHidden());
            EXPECT_TRUE(p->edCreaAvisos->isHidden());
        });
    }
}

// Each date gives the expected box code, and a valid date with no drive chosen gives 0600; in
// every case the page stays, nothing is being written, and no file appears.
TEST_F(GravaDecl, GenerationDateAndDrive) {
    struct Case {
        const char* date;
        bool drive;
        QStringList codes;
    };
    const Case cases[] = {
        {"31122009", true, {"0420"}},  {"01012011", true, {"0423"}}, {"31022010", true, {"0421"}},
        {"", true, {"0421"}},          {"01012010", false, {"0600"}}, {"31122010", false, {"0600"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        WritingPage w(0);
        boxes.clear();
        w.run([&](TfmGravaDecl03* p) {
            // The drive is chosen only in the cases that expect a date code, so those cases fail
            // on the date alone.
            if (c.drive) chooseDrive(p->cbDriveConcluir, "Drive C:");
            gui::typeInto(p->mdDataConcluir, c.date);
            clickChild(p, "bbAvancar");
            settle();
            EXPECT_EQ(boxes.codes(), c.codes);
            EXPECT_TRUE(p->isVisible());
            EXPECT_TRUE(p->paGravando->isHidden());
        });
        EXPECT_TRUE(decFiles().isEmpty());
    }
}

// Left with Tab, before Avançar: a date outside the next year is refused and
// keeps the focus; on the clean panel the drive list left without a drive
// says so, on the warnings' panel it says nothing until Avançar.
TEST_F(GravaDecl, DateAndDriveAreCheckedWhenLeft) {
    // Each case types its keys into the focused date field: a refused date gives its code and
    // keeps the focus; an accepted date moves the focus to the drive list; a second Tab leaves the
    // drive list, which reports 0600 only on the clean panel.
    struct Case {
        int result;
        const char* keys;
        QStringList codes;
        const char* focus;
    } cases[] = {
        {0, "31122009\t", {"0420"}, "mdDataConcluir"},
        {1, "01012011\t", {"0423"}, "mdDataAvisos"},
        {0, "15012010\t", {}, "cbDriveConcluir"},
        {1, "15012010\t", {}, "cbDriveAvisos"},
        {0, "15012010\t\t", {"0600"}, nullptr},
        {1, "15012010\t\t", {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.result) + " " + c.keys);
        WritingPage w(c.result);
        boxes.clear();
        w.run([&](TfmGravaDecl03* p) {
            // The page must be active so the typed keys and the focus checks act on it.
            ASSERT_TRUE(gui::activate(p));
            const char* date = c.result == 0 ? "mdDataConcluir" : "mdDataAvisos";
            ASSERT_EQ(gui::focused(), child<QLineEdit>(p, date));
            gui::type(QString::fromLatin1(c.keys));
            EXPECT_EQ(boxes.codes(), c.codes);
            if (c.focus) EXPECT_EQ(gui::focused(), child<QWidget>(p, c.focus));
        });
        EXPECT_TRUE(decFiles().isEmpty());
    }
}

// A cancelled write, a full disk and a missing transmission folder must each show their own box
// and return to the warnings panel with Next enabled, the wizard not ended, and no declaration
// file left.
TEST_F(GravaDecl, FailedWriteReturnsToThePanelWithNoPart) {
    struct Case {
        const char* name;
        std::function<void(GravaDecl&)> arrange;
        QString box;
    };
    const Case cases[] = {
        {"cancelled", [](GravaDecl& t) { t.boxes.answer("mrYes"); },
         "A gravação do arquivo \"ZUVO2009\" interrompida pelo usuário!"},
        {"full disk",
         [](GravaDecl&) { SetPartFileFactory([] { return std::make_unique<FullDiskFile>(552 * 3); }); },
         "Ocorreu um erro durante a gravação do arquivo de declaração ZUVO2009."},
        {"no Transmite", [](GravaDecl& t) { QDir(t.transmit()).removeRecursively(); },
         "Ocorreu um erro durante a gravação do arquivo de declaração ZUVO2009."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Recreated before each case because the third case removes the folder.
        QDir().mkpath(transmit());
        WritingPage w(1);
        boxes.clear();
        c.arrange(*this);
        // Only the cancelled case installs the timer that presses Cancel during the write.
        const bool cancel = QLatin1String(c.name) == QLatin1String("cancelled");
        w.run([&](TfmGravaDecl03* p) {
            gui::typeInto(p->mdDataAvisos, "15012010");
            chooseDrive(p->cbDriveAvisos, "Drive C:");
            if (cancel) {
                auto* watch = new QTimer(p);
                QObject::connect(watch, &QTimer::timeout, p, [p, watch] {
                    if (!p->IsBusy()) return;
                    watch->stop();
                    clickChild(p, "bbCancelar");
                });
                watch->start(0);
            }
            clickChild(p, "bbAvancar");
            EXPECT_TRUE(boxes.texts().contains(c.box)) << boxes.texts().join('|').toStdString();
            EXPECT_TRUE(p->isVisible());
            EXPECT_FALSE(p->paAvisos->isHidden());
            EXPECT_TRUE(p->paGravando->isHidden());
            EXPECT_TRUE(p->NextButton()->isEnabled());
            EXPECT_FALSE(p->BackButton()->isEnabled());
            EXPECT_EQ(dmDadosResp->EncerrarAssistente, 0);
        });
        // Restores the default part files so the next case writes to disk again.
        SetPartFileFactory({});
        // In the case without a transmission folder there is no folder to list, so its absence
        // counts as no files.
        EXPECT_TRUE(!QDir(transmit()).exists() || decFiles().isEmpty()) << decFiles().join(',').toStdString();
    }
}

// The G part without a receipt is removed; the one whose receipt line matches it stays and is what
// the call returns, and the R file and the file of another stem stay untouched.
TEST_F(GravaDecl, LaterPartsOfAnEarlierLongerRunGoUnlessTransmitted) {
    const QString base = "Zuvo2009_1122233300018101";
    for (const char* name : {"Zuvo2009_112223330001810102G.dec", "Zuvo2009_112223330001810103G.dec",
                             "Zuvo2009_112223330001810102R.dec", "Zuvo2009_999999990001910102G.dec"}) {
        QFile f(transmit(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    {  // The third file was transmitted: its receipt is its own.
        QFile f(transmit("Zuvo2009_112223330001810103G.rec"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(ReceiptLineFor(transmit("Zuvo2009_112223330001810103G.dec")) + "\r\n");
    }
    WriterState state;
    state.NomeArquivoGerado = "Zuvo2009_112223330001810101G";
    // 'C' is passed as the drive; the state's generated name sets which run the parts belong to.
    EXPECT_EQ(RemoveLaterParts('C', state), QStringList{"Zuvo2009_112223330001810103G.dec"});
    EXPECT_EQ(decFiles(), QStringList({"Zuvo2009_112223330001810102R.dec", "Zuvo2009_112223330001810103G.dec",
                                       "Zuvo2009_999999990001910102G.dec"}));
}

TEST_F(GravaDecl, SummaryPageWarnsOfSeveralFilesAndSavesThePdf) {
    TfmGravaDecl00 first;
    // With two generated files page 5 must show the box telling to use the transmit function; with
    // one it shows nothing; each closing sets EncerrarAssistente to 1, which is reset for the next
    // round.
    for (int files : {2, 1}) {
        SCOPED_TRACE(files);
        boxes.clear();
        WriterState state;
        state.QtArquivosGerados = quint16(files);
        state.NomeArquivoGerado = "Zuvo2009_112223330001810101G";
        StoreWriterState(state);
        TfmGravaDecl04 page;
        FormsScript script;
        script.expect("fmGravaDecl04", [](QWidget* p) { clickChild(p, "bbFechar"); return int(forms::mrNone); });
        forms::ShowModal(&page);
        EXPECT_EQ(boxes.texts(), files > 1 ? QStringList{"Foram gerados 2 arquivos. Utilize a função \"Transmitir "
                                                          "Declaração\" do menu principal."}
                                           : QStringList{});
        EXPECT_EQ(dmDadosResp->EncerrarAssistente, 1);
        dmDadosResp->EncerrarAssistente = 0;
    }

    // The save: a cancelled dialog does nothing; an existing file is named in
    // the question, and No leaves it as it was.
    TfmGravaDecl04 page;
    const QString existing = program.path() + "meu resumo.pdf";
    {
        QFile f(existing);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    // The first click gets an empty answer, a cancelled dialog; the second gets the existing file.
    QStringList answers{QString(), existing};
    forms::SetFileDialogRunner([&](QFileDialog&) { return answers.takeFirst(); });
    boxes.clear();
    ASSERT_TRUE(gui::showActive(&page));
    gui::click(page.btSalvarRelat);
    EXPECT_TRUE(boxes.texts().isEmpty());
    // Answers No to the overwrite question, so the old content must survive.
    boxes.answer("mrNo");
    gui::click(page.btSalvarRelat);
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_EQ(boxes.texts().first(),
              "Já existe um arquivo de nome \"meu resumo.pdf\" no caminho especificado.\rAutoriza gravar sobre?");
    QFile f(existing);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("old"));
}

// "&Salvar Resumo" over a file that exists, through the real save dialog, on
// the writing wizard's last page and the analysis wizard's: one question, the
// program's own, and No leaves the file as it was.
TEST_F(GravaDecl, SavingTheSummaryOverAFileAsksOnce) {
    TfmGravaDecl00 first;
    WriterState state;
    state.NomeArquivoGerado = "Zuvo2009_112223330001810101G";
    StoreWriterState(state);
    const QString existing = program.path() + "resumo antigo.pdf";
    {
        QFile f(existing);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    TfmGravaDecl04 writing;
    TfmAnalis02 analysis(false);
    // The same steps run on the writing wizard's last page and on the analysis wizard's.
    for (forms::WizardPage* page : std::initializer_list<forms::WizardPage*>{&writing, &analysis}) {
        SCOPED_TRACE(page->objectName().toStdString());
        boxes.clear();
        boxes.answer("mrNo");
        gui::FileDialogAnswer answer(existing);
        FormsScript script;
        script.expect(page->objectName(), [](QWidget* p) {
            gui::click(child(p, "btSalvarRelat"));
            clickChild(p, "bbFechar");
            return int(forms::mrNone);
        });
        forms::ShowModal(page);
        EXPECT_TRUE(answer.answered());
        EXPECT_EQ(answer.dialogBoxes, QStringList{}) << answer.dialogBoxes.join('|').toStdString();
        EXPECT_EQ(boxes.texts(), QStringList{"Já existe um arquivo de nome \"resumo antigo.pdf\" no caminho "
                                             "especificado.\rAutoriza gravar sobre?"});
        EXPECT_EQ(ReadAll(existing), QByteArray("old"));
    }
}

// The dialog proposes the program's folder, which other users may write, and
// a name anyone can foresee. What another user put at that name (a link to
// a file of root's, a link to where nothing is, a pipe) is asked about as a
// file there, and Yes replaces it by the summary: root never writes or makes
// a file through the link, and never waits on the pipe.
TEST_F(GravaDecl, SavingTheSummaryReplacesWhatStandsAtItsName) {
    // Each case plants something at the proposed name: a link to the victim folder's file, a link
    // to a path that does not exist yet, or a named pipe.
    enum class Plant { Link, LinkToNothing, Pipe };
    const struct {
        const char* what;
        Plant plant;
    } cases[] = {
        {"a link to a file of root's", Plant::Link},
        {"a link to where nothing is", Plant::LinkToNothing},
        {"a pipe", Plant::Pipe},
    };
    FormsScript script;
    toWritingPage(script, {0, 1, 2});
    script.expect("fmGravaDecl03", [](QWidget* p) {
        dateAndDrive(p);
        clickChild(p, "bbAvancar");
        return int(forms::mrNone);
    });
    script.expect("fmGravaDecl04", [&](QWidget* p) {
        // The proposed name is built from the generated file name as the program stores it, so it
        // matches what the dialog offers.
        const QString name = "Resumo_" + WriterStateFromProgram().NomeArquivoGerado + ".pdf";
        const QString proposed = program.path() + name;
        forms::SetFileDialogRunner([&](QFileDialog& d) {
            EXPECT_EQ(QDir(d.directory()).filePath(name), proposed);
            return proposed;
        });
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            VictimFolder victim;
            // Clears what the previous case left, so each plant is made at an empty name.
            QFile::remove(proposed);
            std::unique_ptr<PlantedPipe> pipe;
            if (c.plant == Plant::Pipe) {
                pipe = std::make_unique<PlantedPipe>(proposed);
                EXPECT_TRUE(pipe->made());
            } else {
                EXPECT_TRUE(QFile::link(c.plant == Plant::Link ? victim.secret() : victim.nothingYet(), proposed));
            }
            // Snapshot of the victim folder; it must be unchanged after the save, so nothing was
            // written or created through a link.
            const QString before = victim.State();
            boxes.clear();
            boxes.answer("mrYes");
            clickChild(p, "btSalvarRelat");
            // A writer that waited on the pipe would have written the summary into it rather than
            // replacing it.
            if (pipe) EXPECT_FALSE(pipe->writerWaited()) << "the summary was written into the pipe";
            EXPECT_EQ(boxes.texts(), QStringList({"Já existe um arquivo de nome \"" + name +
                                                      "\" no caminho especificado.\rAutoriza gravar sobre?",
                                                  "Documento salvo com sucesso."}))
                << boxes.texts().join('|').toStdString();
            EXPECT_EQ(victim.State(), before);
            EXPECT_EQ(os::KindAt(proposed), os::EntryKind::File);
            // If the name does not hold a regular file, the PDF is not read, so the test never
            // blocks on a pipe.
            if (os::KindAt(proposed) != os::EntryKind::File) continue;  // a pipe is never read
            const QString text = PdfText(proposed);
            EXPECT_TRUE(text.contains("Encerramento")) << text.left(300).toStdString();
        }
        clickChild(p, "bbFechar");
        return int(forms::mrNone);
    });
    ShowGravaDecl();
    EXPECT_EQ(script.pending(), 0);
}

// ShowHelp is replaced to record the context each F1 opens; entering the three fields in turn must
// give 46, 205 and 209 in that order, and Cancel ends the wizard.
TEST_F(GravaDecl, HelpOfTheFocusedFieldOnTheResponsiblePage) {
    TfmGravaDecl00 first;
    dmDadosResp->AnoBaseAssistente = "2009";
    TfmGravaDecl01 page;
    QList<int> opened;
    FormsScript script;
    script.expect("fmGravaDecl01", [&](QWidget* p) {
        ui::EntryFormController::Of(p)->ShowHelp = [&](int context) { opened << context; };
        for (QLineEdit* edit : {page.mdInscricao, page.deEmail, page.deDataNasc}) {
            EXPECT_TRUE(gui::enter(edit));
            gui::key(Qt::Key_F1);
        }
        clickChild(p, "bbCancelar");
        return int(forms::mrNone);
    });
    forms::ShowModal(&page);
    EXPECT_EQ(opened, QList<int>({46, 205, 209}));
    EXPECT_EQ(dmDadosResp->EncerrarAssistente, 1);
}

// Unlike on the responsible-person form, a click on the municipality's name or
// state leaves the focus where it was.
TEST_F(GravaDecl, TheMunicipalitysNameAndStateTakeNoFocusOnTheResponsiblePage) {
    // Focus is put on deDDD before each click, so a click that took the focus would move it away.
    TfmGravaDecl00 first;
    dmDadosResp->AnoBaseAssistente = "2009";
    TfmGravaDecl01 page;
    FormsScript script;
    script.expect("fmGravaDecl01", [&](QWidget* p) {
        EXPECT_TRUE(gui::activate(p));
        for (QLineEdit* shown : {page.deNomeMunicipio, page.deUF}) {
            EXPECT_TRUE(gui::enter(page.deDDD));
            gui::click(shown);
            EXPECT_EQ(gui::focused(), page.deDDD) << shown->objectName().toStdString();
        }
        clickChild(p, "bbCancelar");
        return int(forms::mrNone);
    });
    forms::ShowModal(&page);
    EXPECT_EQ(script.pending(), 0);
}

// The page shares its controls with the responsible-person form, which orders
// some of them otherwise and gives some other topics (the street number has
// none here); F1 on the declarant's name opens its own topic on both.
TEST_F(GravaDecl, TabOnTheResponsiblePageFollowsItsOrderAndF1OpensItsOwnTopics) {
    // Walks the page with Tab from the first control to Next, pressing F1 on each; each entry
    // pairs a control with the help context reported there, and no box may appear.
    TfmGravaDecl00 first;
    dmDadosResp->AnoBaseAssistente = "2009";
    TfmGravaDecl01 page;
    QStringList walked;
    FormsScript script;
    script.expect("fmGravaDecl01", [&](QWidget* p) {
        EXPECT_TRUE(gui::activate(p));
        settle();
        // The walk stops at the Next button, so every control before it is listed in Tab order.
        walked = gui::walkWithTabAndF1(ui::EntryFormController::Of(p), page.NextButton());
        clickChild(p, "bbCancelar");
        return int(forms::mrNone);
    });
    forms::ShowModal(&page);
    const QStringList expected = {
        "dbrTipoInscr:133", "mdInscricao:46", "deNome:117",       "deLogradouro:35",   "deNumero:0",
        "deComplemento:37", "deBairro:38",    "deCep:39",         "deCodMunicipio:42", "bbMunicipios:0",
        "deDDD:45",         "deTelefone:45",  "deEmail:205",      "deCpfResponsavel:204", "deNomeResp:170",
        "deDataNasc:209",   "bbAvancar:0"};
    EXPECT_EQ(walked.join(' ').toStdString(), expected.join(' ').toStdString());
    EXPECT_EQ(boxes.codes(), QStringList());
}
