#include "platform/db/OwnTables.h"
#include "platform/db/Query.h"
#include "platform/report/ReportEngine.h"
#include "platform/ui/LobrixApplication.h"
#include "platform/ui/Forms.h"
#include "platform/ui/TickList.h"
#include "platform/ui/WizardPage.h"
#include "rules/ufmVerInco00.h"
#include "rules/ufmVerInco01.h"
#include "rules/ufmVerInco02.h"
#include "shell/UdmLobrix.h"
#include "shell/ugListasAssistente.h"
#include "shell/reports/udmRaveRelatorios.h"
#include "shell/ugFuncoes.h"
#include "support/DataFolder.h"
#include "support/FormsScript.h"
#include "support/GuiDriver.h"
#include "support/OtherCopy.h"
#include <stdexcept>
#include "support/ReadOnlyMount.h"
#include "support/ReportFiles.h"
#include "support/ScriptedMessages.h"
#include "support/ValidDeclaration.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFrame>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

TEST(VerInco, ResultSelectsPanelAndWarningsButton) {
    struct Case {
        unsigned validation;
        const char* resultado;
        const char* panel;
        const char* warnings;
        const char* focus;
    };
    const Case cases[] = {
        {0, "3", "POk", "", "BtFechar"},
        {1, "0", "PDist", "BtVisualizar", "BtVisualizar"},
        {2, "1", "PInco", "", "bbPrintErros"},
        {3, "2", "PInco", "bbVisualErros", "bbPrintErros"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.validation);
        EXPECT_EQ(ResultadoFromValidation(c.validation), QString::fromLatin1(c.resultado));
        const VerIncoPanel p = PanelForResult(QString::fromLatin1(c.resultado));
        EXPECT_EQ(p.panel, QString::fromLatin1(c.panel));
        EXPECT_EQ(p.warningsButton, QString::fromLatin1(c.warnings));
        EXPECT_EQ(p.focus, QString::fromLatin1(c.focus));
    }
}

namespace {

QPushButton* button(QWidget* page, const char* name) { return page->findChild<QPushButton*>(QString::fromLatin1(name)); }
using gui::clickChild;

// Three establishments of 2009; the second is declared with employees but
// has none, the check's error 1673.
class VerIncoWizard : public ::testing::Test {
protected:
    void SetUp() override {
        dm = std::make_unique<TdmRaveRelatorios>();
        dmRaveRelatorios = dm.get();
        valid::RegisterUnionEntities();
        db::Table emp(dmLobrix->dbZuvo, "Bd8emp.DB");
        db::Table vinc(dmLobrix->dbZuvo, "Bd8vinc.DB");
        emp.Open();
        vinc.Open();
        int serial = 0;
        for (int n = 1; n <= 3; ++n) {
            const int contracts = n == 2 ? 0 : 2;
            const valid::Row est = valid::With(valid::Establishment(n, contracts),
                                               {{"NuVinculosEstabelecimento", QString::number(contracts)}});
            valid::Append(emp, est);
            inscricoes << est.value("CoCgcCeiEstabelecimento");
            for (int i = 0; i < contracts; ++i) valid::Append(vinc, valid::Contract(est, serial++));
        }
        report::SetPrinterInstalledForTests(true);
    }
    void TearDown() override {
        report::SetPreviewRunnerForTests(nullptr);
        report::SetPrinterInstalledForTests(std::nullopt);
        dm.reset();
    }
    // The tick of the second line, as the user clicks it.
    static void tickSecond(QWidget* page) {
        auto* list = page->findChild<forms::TickList*>("LEmpresas");
        ASSERT_EQ(list->count(), 3);
        const QRect r = list->visualItemRect(list->item(1));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
        EXPECT_FALSE(list->IsTicked(0));
        EXPECT_TRUE(list->IsTicked(1));
        EXPECT_FALSE(list->IsTicked(2));
    }

    TempProgramWithModules program;
    std::unique_ptr<TdmRaveRelatorios> dm;
    QStringList inscricoes;
    QTemporaryDir out;
};

}  // namespace

TEST_F(VerIncoWizard, TickingTheSecondChecksOnlyItAndTheErrorReportListsIt) {
    QString reportText;
    report::SetPreviewRunnerForTests([&](QPrintPreviewDialog& dialog) {
        reportText = PreviewPdfText(dialog, out.filePath("erros.pdf"));
    });
    ScriptedMessages boxes;
    FormsScript script;
    script.expect("fmVerInco00", [](QWidget* p) { clickChild(p, "BtAvancar"); return int(forms::mrNone); });
    script.expect("fmVerInco01", [](QWidget* p) {
        tickSecond(p);
        clickChild(p, "BtAvancar");
        return int(forms::mrNone);
    });
    script.expect("fmVerInco02", [](QWidget* p) {
        EXPECT_TRUE(p->findChild<QFrame*>("PInco")->isVisible());
        EXPECT_FALSE(p->findChild<QFrame*>("POk")->isVisible());
        EXPECT_FALSE(p->findChild<QFrame*>("paMsgAviso")->isVisible());
        EXPECT_FALSE(button(p, "bbVisualErros")->isEnabled());
        clickChild(p, "bbPrintErros");
        EXPECT_TRUE(button(p, "bbPrintErros")->isEnabled());
        clickChild(p, "BtFechar");
        return int(forms::mrNone);
    });
    ShowVerInco();
    EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(',').toStdString();
    EXPECT_EQ(script.pending(), 0);
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_TRUE(reportText.contains(FormatInscricao(inscricoes[1], "1"))) << reportText.toStdString();
    EXPECT_FALSE(reportText.contains(FormatInscricao(inscricoes[0], "1")));
    EXPECT_FALSE(reportText.contains(FormatInscricao(inscricoes[2], "1")));
    EXPECT_TRUE(reportText.contains("1673")) << reportText.toStdString();
}

TEST_F(VerIncoWizard, CancelDuringTheRunAnsweredNoGoesOnYesReturnsWithTheTicksKept) {
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        ScriptedMessages boxes;
        boxes.answer(yes ? "mrYes" : "mrNo");
        if (yes) boxes.acceptOkBoxes();
        FormsScript script;
        bool ticksKept = false;
        script.expect("fmVerInco00", [](QWidget* p) { clickChild(p, "BtAvancar"); return int(forms::mrNone); });
        script.expect("fmVerInco01", [&](QWidget* p) {
            tickSecond(p);
            // Pressed while the check runs: the check asks at its next poll.
            QTimer::singleShot(0, p, [p] { clickChild(p, "BtCancelar"); });
            clickChild(p, "BtAvancar");
            if (yes) {
                EXPECT_TRUE(p->isVisible());
                EXPECT_TRUE(p->findChild<QFrame*>("PMarca")->isVisible());
                EXPECT_TRUE(button(p, "BtAvancar")->isEnabled());
                auto* list = p->findChild<forms::TickList*>("LEmpresas");
                ticksKept = !list->IsTicked(0) && list->IsTicked(1) && !list->IsTicked(2);
                clickChild(p, "BtCancelar");
            }
            return int(forms::mrNone);
        });
        if (!yes) script.expect("fmVerInco02", [](QWidget* p) { clickChild(p, "BtFechar"); return int(forms::mrNone); });
        ShowVerInco();
        EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(',').toStdString();
        EXPECT_EQ(script.pending(), 0);
        QStringList texts = boxes.texts();
        EXPECT_EQ(texts.value(0), "Deseja interromper?");
        if (yes) {
            EXPECT_TRUE(ticksKept);
            EXPECT_EQ(texts.value(1), "Consistência interrompida pelo usuário");
        } else {
            EXPECT_EQ(texts.size(), 1);
        }
    }
}

// Another copy whose locks the folder does not pass on (a network folder
// that keeps none) saves into the declaration without pause while it is
// checked, so that not even a pass that holds the declaration reads it in
// one state: the wizard shows no result but says, in the program's words,
// that the declaration changed and what to do, and brings the selection
// back with its ticks.
TEST_F(VerIncoWizard, ADeclarationAnotherCopyKeepsChangingIsToldToBeCheckedAgain) {
    {
        // A second establishment with contracts enough for the check to take
        // a while, in one commit.
        db::Transaction tx(*dmLobrix->dbZuvo);
        db::Table vinc(dmLobrix->dbZuvo, "Bd8vinc.DB");
        vinc.Open();
        const valid::Row est = valid::Establishment(2, 0);
        for (int i = 0; i < 20000; ++i) valid::Append(vinc, valid::Contract(est, 100 + i));
        tx.commit();
    }
    const QString saved = inscricoes[1];
    const QString path = dmLobrix->dbZuvo->resolve("Bd8emp.DB");
    OtherCopyWorking other(program.dataFolder(), [saved, path](const std::shared_ptr<db::Database>&, int round) {
        if (!WriteWithoutLocks(path, QStringLiteral("update BD8Emp set TxUsoEstabelecimento = '%1' where "
                                                    "CoCgcCeiEstabelecimento = '%2'")
                                         .arg(round % 2 ? "A" : "B", saved)))
            throw std::runtime_error("not written");
    });
    ScriptedMessages boxes;
    boxes.acceptOkBoxes();
    FormsScript script;
    bool selectionBack = false;
    script.expect("fmVerInco00", [](QWidget* p) { clickChild(p, "BtAvancar"); return int(forms::mrNone); });
    script.expect("fmVerInco01", [&](QWidget* p) {
        tickSecond(p);
        gui::savesWithinEveryPass(static_cast<forms::WizardPage*>(p), other);
        clickChild(p, "BtAvancar");
        auto* list = p->findChild<forms::TickList*>("LEmpresas");
        selectionBack = p->findChild<QFrame*>("PMarca")->isVisible() && button(p, "BtAvancar")->isEnabled() &&
                        list->IsTicked(1) && !list->IsTicked(0) && !list->IsTicked(2);
        clickChild(p, "BtCancelar");
        return int(forms::mrNone);
    });
    ShowVerInco();
    EXPECT_GE(other.Stop(), 0);
    EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(',').toStdString();
    EXPECT_EQ(script.pending(), 0);
    EXPECT_EQ(boxes.codes(), QStringList{"1063"});
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].kind, msg::BoxKind::Warning);
    EXPECT_TRUE(selectionBack) << "the selection with its ticks, ready to check again";
}

TEST_F(VerIncoWizard, NothingTickedAndNoEstablishmentOfTheYear) {
    ScriptedMessages boxes;
    boxes.acceptOkBoxes();
    FormsScript script;
    script.expect("fmVerInco00", [](QWidget* p) { clickChild(p, "BtAvancar"); return int(forms::mrNone); });
    script.expect("fmVerInco01", [](QWidget* p) {
        clickChild(p, "BtAvancar");  // nothing ticked: 1301, the page stays
        EXPECT_TRUE(p->isVisible());
        clickChild(p, "BtCancelar");
        return int(forms::mrNone);
    });
    ShowVerInco();
    EXPECT_EQ(boxes.codes(), QStringList{"1301"});
    EXPECT_EQ(script.pending(), 0);

    boxes.clear();
    dmLobrix->dbZuvo->emptyTable("Bd8emp.DB");
    FormsScript none;
    none.expect("fmVerInco00", [](QWidget* p) {
        EXPECT_FALSE(button(p, "BtAvancar")->isEnabled());
        clickChild(p, "BtCancelar");
        return int(forms::mrNone);
    });
    ShowVerInco();
    EXPECT_EQ(boxes.codes(), QStringList{"1700"});
    EXPECT_EQ(none.pending(), 0);
}

// The findings go to this copy's own folder inside Dados/Trabalho. A
// Trabalho that cannot be made (a file of that name, a Dados this user may
// not write) is told in the program's words, naming the folder; the user is
// back at his choice and the program goes on. Once the folder can be made,
// the same click checks.
TEST_F(VerIncoWizard, AWorkFolderThatCannotBeMadeIsToldNamingItAndThePageGoesOn) {
    const QString dados = program.dataFolder();
    const QString trabalho = db::OwnFoldersParent(dados);
    const QString shown = QDir::toNativeSeparators(QDir(dados).absoluteFilePath("Trabalho"));
    struct Case {
        const char* what;
        std::function<std::unique_ptr<ReadOnlyMount>()> lay;
        QString told;
    } cases[] = {
        {"a file named Trabalho",
         [&] {
             QFile file(QDir(dados).filePath("Trabalho"));
             EXPECT_TRUE(file.open(QIODevice::WriteOnly));
             return nullptr;
         },
         QStringLiteral("A pasta de trabalho \"%1\" da pasta de dados do LOBRIX não pode ser criada: há um arquivo "
                        "com esse nome.\nA operação não foi concluída.\nRenomeie ou apague esse arquivo e tente "
                        "novamente.")
             .arg(shown)},
        {"Dados read-only",
         [&] { return std::make_unique<ReadOnlyMount>(dados); },
         QStringLiteral("A pasta de trabalho \"%1\" da pasta de dados do LOBRIX não pode ser criada ou gravada por este "
                        "usuário (somente leitura ou sem permissão).\nA operação não foi concluída.\nPeça ao "
                        "administrador do computador permissão de gravação na pasta Dados e tente novamente.")
             .arg(shown)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(trabalho).removeRecursively();
        QFile::remove(trabalho);
        std::unique_ptr<ReadOnlyMount> mount = c.lay();
        if (mount && !mount->mounted()) {
            std::printf("[  SKIP    ] %s: no right to mount\n", c.what);
            continue;
        }
        ScriptedMessages boxes;
        boxes.acceptOkBoxes();
        FormsScript script;
        script.expect("fmVerInco00", [](QWidget* p) { clickChild(p, "BtAvancar"); return int(forms::mrNone); });
        script.expect("fmVerInco01", [&](QWidget* p) {
            tickSecond(p);
            clickChild(p, "BtAvancar");
            EXPECT_TRUE(p->isVisible());
            EXPECT_TRUE(p->findChild<QFrame*>("PMarca")->isVisible());
            EXPECT_TRUE(button(p, "BtAvancar")->isEnabled());
            EXPECT_FALSE(appguard::TerminateRequested());
            EXPECT_EQ(boxes.texts(), QStringList{c.told});
            EXPECT_EQ(boxes.shown().value(0).kind, msg::BoxKind::Warning);
            // The folder can be made again: the same click checks.
            mount.reset();
            QFile::remove(trabalho);
            clickChild(p, "BtAvancar");
            return int(forms::mrNone);
        });
        script.expect("fmVerInco02", [](QWidget* p) {
            EXPECT_TRUE(p->findChild<QFrame*>("PInco")->isVisible());
            clickChild(p, "BtFechar");
            return int(forms::mrNone);
        });
        ShowVerInco();
        EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(',').toStdString();
        EXPECT_EQ(script.pending(), 0);
        appguard::ResetTerminateRequest();
    }
}

// A check that gave no result, stopped by the user or its declaration changed
// through every pass by a copy whose locks do not reach this one (even the
// pass that holds the declaration cannot keep it out), brings the choice back
// read again: the establishment another copy made meanwhile is listed, and
// the tick stays on the establishment that had it.
TEST_F(VerIncoWizard, AfterACheckWithoutAResultTheChoiceIsReadAgain) {
    {
        // Contracts enough for the check to take a while, and for each of its
        // passes to let events through more than once, in one commit.
        db::Transaction tx(*dmLobrix->dbZuvo);
        db::Table vinc(dmLobrix->dbZuvo, "Bd8vinc.DB");
        vinc.Open();
        const valid::Row est = valid::Establishment(2, 0);
        for (int i = 0; i < 20000; ++i) valid::Append(vinc, valid::Contract(est, 100 + i));
        tx.commit();
    }
    const EstablishmentKey made{"2009", valid::EstablishmentCnpj(7), "00"};
    const EstablishmentKey ticked{"2009", inscricoes[1], "00"};
    struct Case {
        const char* what;
        bool anotherCopySaves;  // without pause, through every pass
        const char* told;       // the box's text, or its code
    } cases[] = {
        {"stopped by the user", false, "Consistência interrompida pelo usuário"},
        {"changed through every pass past the locks", true, "1063"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            // The establishment made by the case before goes.
            db::Query drop(dmLobrix->dbZuvo);
            drop.SetSQL("delete from BD8Emp where CoCgcCeiEstabelecimento = :i");
            drop.ParamByName("i").AsString = made.inscription;
            drop.ExecSQL();
        }
        std::optional<OtherCopyWorking> other;
        if (c.anotherCopySaves) {
            const QString saved = inscricoes[1];
            other.emplace(program.dataFolder(), [saved](const std::shared_ptr<db::Database>& d, int round) {
                // Past the locks, as a copy whose locks do not reach this
                // one, into the contracts (the establishments are saved by
                // the copy below, which locks).
                if (!WriteWithoutLocks(d->resolve("Bd8vinc.DB"),
                                       QStringLiteral("update Bd8vinc set TxUsoEmpregado = '%1' "
                                                      "where CoCgcCeiEstabelecimento = '%2'")
                                           .arg(round % 2 ? "A" : "B", saved)))
                    throw std::runtime_error("not written");
            });
        }
        ScriptedMessages boxes;
        boxes.acceptOkBoxes();
        if (!c.anotherCopySaves) boxes.answer("mrYes");  // "Deseja interromper?"
        FormsScript script;
        int lines = 0;
        bool madeListed = false, tickKept = false;
        script.expect("fmVerInco00", [](QWidget* p) { clickChild(p, "BtAvancar"); return int(forms::mrNone); });
        script.expect("fmVerInco01", [&](QWidget* p) {
            tickSecond(p);
            EXPECT_TRUE(InAnotherCopy(program.dataFolder(), [](const std::shared_ptr<db::Database>& d) {
                db::Table emp(d, "Bd8emp.DB");
                emp.Open();
                valid::Append(emp, valid::Establishment(7, 0));
            }));
            if (!c.anotherCopySaves) {
                gui::whenBusy(static_cast<forms::WizardPage*>(p), [p] { clickChild(p, "BtCancelar"); });
            } else {
                gui::savesWithinEveryPass(static_cast<forms::WizardPage*>(p), *other);
            }
            clickChild(p, "BtAvancar");
            auto* list = p->findChild<forms::TickList*>("LEmpresas");
            lines = list->count();
            for (int i = 0; i < list->count(); ++i) {
                madeListed = madeListed || LineEstablishment(list, i) == made;
                if (LineEstablishment(list, i) == ticked) tickKept = list->IsTicked(i);
            }
            tickKept = tickKept && forms::CountTickedItems(list) == 1;
            clickChild(p, "BtCancelar");
            return int(forms::mrNone);
        });
        ShowVerInco();
        if (other) EXPECT_GE(other->Stop(), 0);
        EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(',').toStdString();
        EXPECT_EQ(script.pending(), 0);
        EXPECT_TRUE(boxes.texts().contains(c.told) || boxes.codes().contains(c.told))
            << boxes.texts().join('|').toStdString();
        EXPECT_EQ(lines, 4);
        EXPECT_TRUE(madeListed);
        EXPECT_TRUE(tickKept);
    }
}

// "Seleciona / Desmarca todas" ticked, the check stopped by the user while
// another copy made an establishment (declared with employees, none yet:
// error 1673): back at the choice, "todas" covers it too, ticked like every
// other line, and the next check finds its error with the others.
TEST_F(VerIncoWizard, BackAtTheChoiceTodasCoversAnEstablishmentAnotherCopyMade) {
    {
        // Contracts enough for the check to take a while, in one commit.
        db::Transaction tx(*dmLobrix->dbZuvo);
        db::Table vinc(dmLobrix->dbZuvo, "Bd8vinc.DB");
        vinc.Open();
        const valid::Row est = valid::Establishment(3, 0);
        for (int i = 0; i < 20000; ++i) valid::Append(vinc, valid::Contract(est, 100 + i));
        tx.commit();
    }
    const EstablishmentKey made{"2009", valid::EstablishmentCnpj(7), "00"};
    ScriptedMessages boxes;
    boxes.acceptOkBoxes();
    boxes.answer("mrYes");  // "Deseja interromper?"
    FormsScript script;
    bool madeTicked = false, allTicked = false;
    script.expect("fmVerInco00", [](QWidget* p) { clickChild(p, "BtAvancar"); return int(forms::mrNone); });
    script.expect("fmVerInco01", [&](QWidget* p) {
        gui::click(p->findChild<QCheckBox*>("ckSelecionarTudo"));
        EXPECT_TRUE(InAnotherCopy(program.dataFolder(), [](const std::shared_ptr<db::Database>& d) {
            db::Table emp(d, "Bd8emp.DB");
            emp.Open();
            valid::Append(emp, valid::Establishment(7, 0));
        }));
        gui::whenBusy(static_cast<forms::WizardPage*>(p), [p] { clickChild(p, "BtCancelar"); });
        clickChild(p, "BtAvancar");
        auto* list = p->findChild<forms::TickList*>("LEmpresas");
        for (int i = 0; i < list->count(); ++i)
            if (LineEstablishment(list, i) == made) madeTicked = list->IsTicked(i);
        allTicked = list->count() == 4 && forms::CountTickedItems(list) == 4;
        clickChild(p, "BtAvancar");
        return int(forms::mrNone);
    });
    script.expect("fmVerInco02", [](QWidget* p) { clickChild(p, "BtFechar"); return int(forms::mrNone); });
    ShowVerInco();
    EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(',').toStdString();
    EXPECT_EQ(script.pending(), 0);
    EXPECT_TRUE(madeTicked) << "the establishment made meanwhile is not ticked while todas is";
    EXPECT_TRUE(allTicked);
    // Error 1673 for the one without contracts, and for the one made meanwhile.
    db::Query q(dmLobrix->dbZuvo);
    q.SetSQL("SELECT DISTINCT inscricao FROM te8errwa WHERE retorno = '1673'");
    q.Open();
    QStringList found;
    for (q.First(); !q.Eof(); q.Next()) found << q.Fields(0).AsString();
    found.sort();
    EXPECT_EQ(found, (QStringList{inscricoes[1], made.inscription}));
}
