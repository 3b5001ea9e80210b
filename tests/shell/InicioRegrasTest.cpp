/*
 * Tests the startup tips window (fmInicioRegras): its countdown before Ok can be pressed, how the
 * "do not show again" tick is kept in the InDicas field of BD8Resp, and what happens when the data
 * folder takes no writes. Each test builds the tips against a fresh main window. activate() mimics
 * a program start, and the menu's InformacoesUteis command opens the window at any time.
 * FormsScript handlers drive the modal window while it is shown. storedTips() reads the table back
 * from disk to check what was written.
 */
#include "platform/db/Table.h"
#include "shell/DeclarationTables.h"
#include "shell/UdmLobrix.h"
#include "shell/helpmenu/ufmInicioRegras.h"
#include "shell/ufmLOBRIX.h"
#include "support/DataFolder.h"
#include "support/FormsScript.h"
#include "support/GuiDriver.h"
#include "support/ReadOnlyMount.h"
#include "support/ScriptedMessages.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

struct TipsFixture : ::testing::Test {
    TempProgramWithModules program;
    TfmLOBRIX window;

    // The tips are set up against this test's own window and freed on teardown, so nothing from
    // one test reaches the next.
    TipsFixture() { CreateStartupTips(window); }
    ~TipsFixture() override { FreeStartupTips(); }

    // A start of the program: the main window's first activation.
    void activate() {
        // 'S' marks the coming activation as the start's first one. Clearing the active window
        // first forces a real activation event even when the window was already active, which the
        // second activate() in the first test relies on.
        window.FirstActivation = QLatin1Char('S');
        window.show();
        QApplication::setActiveWindow(nullptr);
        QApplication::processEvents();
        QApplication::setActiveWindow(&window);
        QApplication::processEvents();
    }
    // The InDicas of every row of BD8Resp.
    QList<bool> storedTips() {
        // A separate Table on the folder, not the form's ta8Resp, so what is read is what reached
        // the file and ta8Resp's own open state can be checked apart.
        db::Table t(db::Database::forFolder(program.dataFolder()), DeclarationTables::BD8Resp().fileName);
        t.Open();
        QList<bool> rows;
        // One entry per row, so an empty list means no row exists at all.
        for (t.First(); !t.Eof(); t.Next()) rows << t.FieldByName(QStringLiteral("InDicas")).AsBoolean();
        return rows;
    }
};

TEST_F(TipsFixture, FirstShowingCountsDownThenOkStoresTheTickedBox) {
    FormsScript script;
    script.expect("fmInicioRegras", [](QWidget* form) {
        auto* tips = static_cast<TfmInicioRegras*>(form);
        EXPECT_TRUE(tips->Timer1->isActive());
        EXPECT_EQ(tips->Timer1->interval(), 1000);
        // The box can be ticked while Ok waits.
        EXPECT_FALSE(tips->dkDicas->isChecked());
        gui::click(tips->dkDicas);
        EXPECT_TRUE(tips->dkDicas->isChecked());
        // Worked count: five ticks leave Ok disabled, the fifth showing "1" with the singular
        // "segundo". The sixth tick enables Ok and stops the timer.
        for (int tick = 1; tick <= 5; ++tick) {
            EXPECT_FALSE(tips->BtFechar->isEnabled()) << "before tick " << tick;
            tips->Timer1Timer();
            EXPECT_EQ(tips->Label3->text(), tick == 5 ? QStringLiteral("segundo") : QStringLiteral("segundos"));
        }
        EXPECT_EQ(tips->Label2->text(), QStringLiteral("1"));
        EXPECT_FALSE(tips->BtFechar->isEnabled());
        tips->Timer1Timer();
        EXPECT_TRUE(tips->BtFechar->isEnabled());
        EXPECT_FALSE(tips->Timer1->isActive());
        // Ok takes the focus, and Enter presses it as it does any focused button.
        EXPECT_EQ(QApplication::focusWidget(), tips->BtFechar);
        gui::key(Qt::Key_Return);
        return forms::mrNone;
    });
    activate();
    EXPECT_EQ(script.shown(), QStringList{"fmInicioRegras"});
    EXPECT_TRUE(script.unexpected().isEmpty());
    // The table starts empty, so Ok appends a row rather than editing one.
    EXPECT_EQ(storedTips(), QList<bool>{true}) << "one row inserted into the empty table";
    EXPECT_FALSE(fmInicioRegras->ta8Resp.Active());

    // The next start shows nothing; the menu still does, with Ok at once.
    activate();
    // The stored tick keeps the second start from showing the window, so the list of shown forms
    // does not grow.
    EXPECT_EQ(script.shown(), QStringList{"fmInicioRegras"});
    script.expect("fmInicioRegras", [](QWidget* form) {
        auto* tips = static_cast<TfmInicioRegras*>(form);
        EXPECT_TRUE(tips->BtFechar->isEnabled());
        EXPECT_FALSE(tips->Timer1->isActive());
        EXPECT_TRUE(tips->dkDicas->isChecked()) << "the box shows what is stored";
        gui::click(tips->dkDicas);
        EXPECT_FALSE(tips->dkDicas->isChecked());
        QTest::mouseClick(tips->BtFechar, Qt::LeftButton);
        return forms::mrNone;
    });
    // From the menu the window opens with Ok already enabled and no countdown.
    ASSERT_TRUE(window.CommandAction(LobrixCommand::InformacoesUteis)->isEnabled());
    gui::chooseCommand(window.CommandAction(LobrixCommand::InformacoesUteis));
    EXPECT_EQ(script.shown().size(), 2);
    // Still one row: unticking rewrites InDicas in the existing row instead of appending another.
    EXPECT_EQ(storedTips(), QList<bool>{false});
}

TEST_F(TipsFixture, ClosingWithoutOkStoresNothingAndLeavesNoTableOpen) {
    FormsScript script;
    script.expect("fmInicioRegras", [](QWidget* form) {
        auto* tips = static_cast<TfmInicioRegras*>(form);
        gui::click(tips->dkDicas);
        EXPECT_TRUE(tips->dkDicas->isChecked());
        // Escape closes the window without Ok, so the tick is discarded.
        gui::key(Qt::Key_Escape);
        return forms::mrNone;
    });
    activate();
    EXPECT_EQ(script.shown(), QStringList{"fmInicioRegras"});
    EXPECT_TRUE(storedTips().isEmpty());
    EXPECT_FALSE(fmInicioRegras->ta8Resp.Active());
    EXPECT_FALSE(fmInicioRegras->Timer1->isActive());

    // A row the responsible-person form wrote keeps its other fields.
    {
        // A row holding only NoResponsavelArquivo. Ok must set InDicas on it and keep that field,
        // not add a second row.
        db::Table t(db::Database::forFolder(program.dataFolder()), DeclarationTables::BD8Resp().fileName);
        t.Open();
        t.Append();
        t.FieldByName(QStringLiteral("NoResponsavelArquivo")).SetAsString(QStringLiteral("ESCRITORIO"));
        t.Post();
    }
    script.expect("fmInicioRegras", [](QWidget* form) {
        auto* tips = static_cast<TfmInicioRegras*>(form);
        gui::click(tips->dkDicas);
        EXPECT_TRUE(tips->dkDicas->isChecked());
        QTest::mouseClick(tips->BtFechar, Qt::LeftButton);
        return forms::mrNone;
    });
    gui::chooseCommand(window.CommandAction(LobrixCommand::InformacoesUteis));
    EXPECT_EQ(storedTips(), QList<bool>{true});
    db::Table t(db::Database::forFolder(program.dataFolder()), DeclarationTables::BD8Resp().fileName);
    t.Open();
    EXPECT_EQ(t.FieldByName(QStringLiteral("NoResponsavelArquivo")).AsString(), QStringLiteral("ESCRITORIO"));
}

// A Dados that takes no writes (told at the start): Ok closes the window as
// always; a choice other than the one stored cannot be kept, which is told
// once in the run, and a choice as stored needs no word.
TEST_F(TipsFixture, OnADadosThatTakesNoWritesOkClosesTheWindowAndALostChoiceIsToldOnce) {
    // 'N' keeps show() and later activations from opening the tips, so only the menu opens them
    // here.
    window.FirstActivation = QLatin1Char('N');  // the start's showing is over
    window.show();
    ReadOnlyMount readOnly(program.dataFolder());
    // Mounting the folder read-only may need rights the run lacks; the test is then skipped, not
    // failed.
    if (!readOnly.mounted()) GTEST_SKIP() << "no right to mount";
    ScriptedMessages boxes;
    boxes.acceptOkBoxes();
    auto okWith = [&](bool ticked) {
        FormsScript script;
        script.expect("fmInicioRegras", [ticked](QWidget* form) {
            auto* tips = static_cast<TfmInicioRegras*>(form);
            // Clicks only when the box differs, so it always ends in the wanted state before Ok.
            if (tips->dkDicas->isChecked() != ticked) gui::click(tips->dkDicas);
            QTest::mouseClick(tips->BtFechar, Qt::LeftButton);
            const bool closed = !tips->isVisible();
            EXPECT_TRUE(closed) << "the window stays open";
            // mrNone when Ok already closed the window itself; mrCancel closes it when Ok did not.
            return closed ? int(forms::mrNone) : int(forms::mrCancel);
        });
        gui::chooseCommand(window.CommandAction(LobrixCommand::InformacoesUteis));
        EXPECT_EQ(script.pending(), 0);
        EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(',').toStdString();
        EXPECT_FALSE(fmInicioRegras->ta8Resp.Active());
    };
    // No row is stored, so an unticked box matches the stored state and no write is attempted.
    okWith(false);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join('|').toStdString();
    const QString told = QStringLiteral(
        "A opção \"Não mostrar este quadro novamente\" não pôde ser gravada: a pasta de dados do LOBRIX não pode ser "
        "gravada por este usuário (somente leitura ou sem permissão).");
    okWith(true);
    EXPECT_EQ(boxes.texts(), QStringList{told});
    // The same lost choice a second time adds no box: the message is given once per run.
    okWith(true);
    EXPECT_EQ(boxes.texts(), QStringList{told}) << "told once";
    EXPECT_TRUE(storedTips().isEmpty());
}

}  // namespace
