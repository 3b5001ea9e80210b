/*
 * Checks the survey form, which keeps 22 answers on a scale. Each answer is typed as up to two
 * digits and stored as one character of a text column in the table that holds the person
 * responsible for the file. The fixture gives every test its own program folder and main window,
 * plus helpers that write and read that column directly. Tests can therefore seed a row before the
 * form opens and inspect it afterwards. Tests that drive the form register a FormsScript
 * expectation for "fmPesq" before the form is shown; the callback works the form and ends it
 * through the form's own controls.
 */
#include "platform/db/Table.h"
#include "platform/ui/MaskAdapter.h"
#include "platform/ui/PageControl.h"
#include "shell/DeclarationTables.h"
#include "shell/ProgramState.h"
#include "shell/UdmLobrix.h"
#include "shell/helpmenu/Ufmpesq.h"
#include "shell/ufmLOBRIX.h"
#include "support/DataFolder.h"
#include "support/FormsScript.h"
#include "support/GuiDriver.h"
#include "support/ScriptedMessages.h"
#include "support/WindowSystem.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Each typed text maps to a stored code, and an empty code means the entry is refused. The scale
// is 1 to 10 plus 77: "10" gives "A", "77" gives "X", and "", "0" and "00" all give the blank code
// "B". Anything else, such as "11", "76", "20" or "7a", is refused.
TEST(SurveyCoding, TypedAnswersAndTheirCodesBothWays) {
    const struct {
        const char* typed;
        const char* code;  // empty: refused
    } typed[] = {
        {"5", "5"}, {"05", "5"}, {"1", "1"}, {"09", "9"}, {"10", "A"}, {"77", "X"}, {"", "B"}, {"00", "B"},
        {"0", "B"}, {"11", ""},  {"99", ""}, {"76", ""}, {"20", ""},  {"7a", ""},
    };
    for (const auto& c : typed)
        EXPECT_EQ(SurveyAnswerCode(QString::fromLatin1(c.typed)), QString::fromLatin1(c.code)) << c.typed;

    const struct {
        char code;
        const char* shown;
    } shown[] = {{'5', "05"}, {'1', "01"}, {'9', "09"}, {'A', "10"}, {'X', "77"}, {'B', ""}};
    for (const auto& c : shown) {
        EXPECT_EQ(SurveyAnswerText(QLatin1Char(c.code)), QString::fromLatin1(c.shown)) << c.code;
        EXPECT_EQ(SurveyAnswerCode(SurveyAnswerText(QLatin1Char(c.code))), QString(QLatin1Char(c.code)));
    }
}

struct SurveyFixture : ::testing::Test {
    TempProgramWithModules program;
    TfmLOBRIX window;

    // Builds a new Table on each call, from the data folder of this test's program, so every
    // helper opens its own handle.
    db::Table resp() {
        return db::Table(db::Database::forFolder(program.dataFolder()), DeclarationTables::BD8Resp().fileName);
    }
    // Seeds a single row before the form opens. The responsible name is set so that a later check
    // can tell whether Ok kept the row's other fields.
    void storeAnswers(const QString& answers) {
        db::Table t = resp();
        t.Open();
        t.Append();
        t.FieldByName(QStringLiteral("NoResponsavelArquivo")).SetAsString(QStringLiteral("ESCRITORIO"));
        t.FieldByName(QStringLiteral("NuRespostaPesquisa")).SetAsString(answers);
        t.Post();
    }
    // Returns the answer column of every row in table order, so one comparison checks both the
    // number of rows and their contents.
    QStringList storedAnswers() {
        db::Table t = resp();
        t.Open();
        QStringList rows;
        for (t.First(); !t.Eof(); t.Next()) rows << t.FieldByName(QStringLiteral("NuRespostaPesquisa")).AsString();
        return rows;
    }
    // Reads the edits of R in order, as the form shows them (zero-padded, or empty for a blank
    // answer).
    static QStringList shownAnswers(const TfmPesq& form) {
        QStringList shown;
        for (QLineEdit* e : form.R) shown << ui::EditValue(e);
        return shown;
    }
};

// A stored text is padded with 'B' or cut so that Respostas() is exactly 22 characters. For
// example, "5" becomes "5" plus 21 'B's, and 32 characters keep only the first 22.
TEST_F(SurveyFixture, StoredAnswersAreShownAndAlwaysKeepTwentyTwoPlaces) {
    const QString b19(19, QLatin1Char('B'));
    const struct {
        QString stored;
        QString answers;
        QStringList firstThree;
    } cases[] = {
        {"A9X" + b19, "A9X" + b19, {"10", "09", "77"}},
        {"", QString(22, QLatin1Char('B')), {"", "", ""}},  // a row written by another form
        {"5", "5" + QString(21, QLatin1Char('B')), {"05", "", ""}},
        {"12" + QString(30, QLatin1Char('B')), "12" + QString(20, QLatin1Char('B')), {"01", "02", ""}},
    };
    TfmPesq form;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        // The same form is reused for every case, so its fields are reset before each load.
        form.Inicializa_Campos();
        form.LoadSurveyAnswers(c.stored);
        EXPECT_EQ(form.Respostas(), c.answers);
        const QStringList shown = shownAnswers(form);
        EXPECT_EQ(shown.mid(0, 3), c.firstThree);
        // Joining the remaining 19 shown values gives an empty text only when every one of them is
        // empty.
        EXPECT_EQ(shown.mid(3).join(QString()), QString()) << "the other 19 stay empty";
    }
}

TEST_F(SurveyFixture, AnswersTypedAsAUserWouldAreStoredOnOk) {
    ScriptedMessages messages;
    messages.acceptOkBoxes();
    FormsScript script;
    script.expect("fmPesq", [&](QWidget* w) {
        auto* form = static_cast<TfmPesq*>(w);
        EXPECT_TRUE(gui::activate(form));
        auto enter = [](QLineEdit* edit, const char* text) {
            gui::enter(edit);
            QTest::keyClicks(edit, QString::fromLatin1(text));
            gui::press(edit, Qt::Key_Return);
        };
        // The form opens with the focus on the first answer.
        EXPECT_EQ(QApplication::focusWidget(), form->R[0]);
        enter(form->R[0], "5");
        EXPECT_EQ(ui::EditValue(form->R[0]), QStringLiteral("05"));
        EXPECT_EQ(QApplication::focusWidget(), form->R[1]);

        // A value off the scale keeps the focus until it is mended.
        enter(form->R[1], "11");
        // The message text is the only sign of a refusal; acceptOkBoxes answers the box so the
        // script can go on.
        EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Valor Inválido. Consulte régua de valores.")});
        EXPECT_EQ(QApplication::focusWidget(), form->R[1]);
        form->R[1]->clear();
        enter(form->R[1], "10");
        EXPECT_EQ(QApplication::focusWidget(), form->R[2]);

        // Down moves on as Enter does; leaving the eleventh opens the second page.
        gui::press(form->R[2], Qt::Key_Down);
        EXPECT_EQ(QApplication::focusWidget(), form->R[3]);
        gui::press(form->R[3], Qt::Key_Up);
        EXPECT_EQ(QApplication::focusWidget(), form->R[2]);
        // gui::enter moves the focus straight to the eleventh answer, skipping the ones between.
        enter(form->R[10], "3");
        EXPECT_EQ(form->pcPesquisa->currentWidget(), form->tsLoBrix);
        EXPECT_EQ(QApplication::focusWidget(), form->R[11]);
        enter(form->R[11], "77");
        // Typed and Ok reached by its shortcut: the focus never left the edit.
        QTest::keyClicks(form->R[21], QStringLiteral("9"));
        gui::press(form, Qt::Key_O, Qt::AltModifier);
        return forms::mrNone;
    });
    // The command is hidden in this version; it runs as its menu item would.
    ASSERT_TRUE(window.HasCommandHandler(LobrixCommand::Pesquisa));
    window.RunCommand(LobrixCommand::Pesquisa);
    EXPECT_TRUE(script.unexpected().isEmpty());
    // Only the one refusal of "11" produced a box; Ok itself shows none.
    EXPECT_EQ(messages.texts().size(), 1);
    // Row inserted into the empty table, holding only the answers.
    const QString expected = "5A" + QString(8, QLatin1Char('B')) + "3X" + QString(9, QLatin1Char('B')) + "9";
    EXPECT_EQ(storedAnswers(), QStringList{expected});
}

// The seeded row holds the short text "5". Cancel must leave it short, while Ok must rewrite it at
// the full 22 places.
TEST_F(SurveyFixture, OkUpdatesTheRowCancelStoresNothingAndAShortTextKeepsEveryAnswer) {
    storeAnswers(QStringLiteral("5"));
    FormsScript script;
    script.expect("fmPesq", [](QWidget* w) {
        auto* form = static_cast<TfmPesq*>(w);
        EXPECT_EQ(ui::EditValue(form->R[0]), QStringLiteral("05"));
        ui::SetEditValue(form->R[19], QStringLiteral("03"));
        QTest::mouseClick(form->BtCancel, Qt::LeftButton);
        return forms::mrNone;
    });
    ShowPesquisa();
    // Cancel wrote nothing: the row is still the seeded one, not padded.
    EXPECT_EQ(storedAnswers(), QStringList{QStringLiteral("5")});

    script.expect("fmPesq", [](QWidget* w) {
        auto* form = static_cast<TfmPesq*>(w);
        ui::SetEditValue(form->R[19], QStringLiteral("03"));
        QTest::mouseClick(form->BtOk, Qt::LeftButton);
        return forms::mrNone;
    });
    ShowPesquisa();
    EXPECT_EQ(script.shown().size(), 2);
    // '5' is followed by 18 'B's for R1 to R18, then '3' from "03" in R19, then 2 'B's for R20 and
    // R21.
    EXPECT_EQ(storedAnswers(),
              QStringList{"5" + QString(18, QLatin1Char('B')) + "3" + QString(2, QLatin1Char('B'))});
    db::Table t = resp();
    t.Open();
    // The one row still names the responsible person, so Ok updated the existing row instead of
    // replacing it.
    EXPECT_EQ(t.FieldByName(QStringLiteral("NoResponsavelArquivo")).AsString(), QStringLiteral("ESCRITORIO"));
}

// ProximoAssistente is set before each showing and must be empty afterwards. "1" runs Gravar, "2"
// runs Retif, and "" runs nothing, even though every showing ends with Cancel.
TEST_F(SurveyFixture, AfterTheSurveyTheAskedWizardRunsOnceAndTheRequestIsEmptied) {
    QStringList ran;
    window.SetCommandHandler(LobrixCommand::Gravar, [&] { ran << "Gravar"; });
    window.SetCommandHandler(LobrixCommand::Retif, [&] { ran << "Retif"; });
    // The wizards are declaration commands: they need an establishment.
    db::Table emp(db::Database::forFolder(program.dataFolder()), DeclarationTables::BD8Emp().fileName);
    emp.Open();
    emp.Append();
    emp.FieldByName(QStringLiteral("AnBase")).SetAsString(QStringLiteral("2009"));
    emp.FieldByName(QStringLiteral("CoCgcCeiEstabelecimento")).SetAsString(QStringLiteral("11222333000181"));
    emp.Post();
    emp.Close();
    // Called only after the establishment row is posted, so it sees that row.
    window.ControlaBotoes();
    FormsScript script;
    for (const char* next : {"1", "2", ""}) {
        Program().ProximoAssistente = QString::fromLatin1(next);
        // The form is closed with mrCancel without being touched, so the wizard follows the survey
        // whatever its outcome.
        script.expect("fmPesq", forms::mrCancel);
        ShowPesquisa();
        EXPECT_TRUE(Program().ProximoAssistente.isEmpty());
    }
    EXPECT_EQ(ran, (QStringList{"Gravar", "Retif"}));
}

// Leaving the last answer of the first page turns to the second page for a
// user who goes on by the keyboard; one who clicks back into another answer of
// the first page, with the mouse as the window system gives it, stays there,
// and what is typed lands in that answer.
class SurveyOnX11 : public SurveyFixture {};

TEST_F(SurveyOnX11, AClickIntoAnotherAnswerWinsOverTheTurnToTheSecondPage) {
    // Skips the test when no real window system is available, because the click and the typing
    // below go through it.
    LOBRIX_NEEDS_WINDOW_SYSTEM();
    ScriptedMessages messages;
    messages.acceptOkBoxes();
    FormsScript script;
    script.expect("fmPesq", [&](QWidget* w) {
        auto* form = static_cast<TfmPesq*>(w);
        EXPECT_TRUE(gui::activate(form));
        EXPECT_TRUE(gui::enter(form->R[10]));
        QTest::keyClicks(form->R[10], QStringLiteral("5"));
        // A real mouse click lands while the page turn started by leaving the eleventh answer may
        // still be pending.
        EXPECT_TRUE(gui::clickWithMouse(form->R[2]));
        gui::xtype(QStringLiteral("3"), 40);
        EXPECT_TRUE(gui::keysTaken());
        // The first page is still current, and the typed "3" landed in the clicked answer.
        EXPECT_EQ(form->pcPesquisa->currentIndex(), 0);
        EXPECT_EQ(QApplication::focusWidget(), form->R[2]);
        EXPECT_EQ(ui::EditValue(form->R[2]), QStringLiteral("3"));
        QTest::mouseClick(form->BtCancel, Qt::LeftButton);
        return forms::mrNone;
    });
    ShowPesquisa();
    EXPECT_EQ(script.shown().size(), 1);
}

}  // namespace
