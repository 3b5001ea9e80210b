/*
 * Tests ui::ControlTable, which builds edits, radio groups and combo boxes from row descriptions
 * and ties them to an EntryFormController. TableForm builds a two-page form bound to a one-record
 * table. It opens and appends that record before the rows are added, attaches the page control to
 * the kit before the rows place controls on pages, and loads the controls only once they exist.
 * The tests drive focus, keys and clicks through the gui helpers and read a log that the rows'
 * exit and entry handlers write. From that log they check binding, case flags, tab order, and when
 * an exit check runs or is skipped. The later tests build smaller dialogs whose table has no
 * database table behind it.
 */
#include "platform/ui/ControlTable.h"
#include "platform/ui/EntryForm.h"
#include "platform/ui/EntryWidgets.h"
#include "platform/ui/MaskAdapter.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/SilentAbort.h"
#include "support/DataFolder.h"
#include "support/GuiDriver.h"

#include "platform/db/Database.h"
#include "platform/db/Table.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

using gui::settle;

// A two-page form whose controls all come from rows, bound to a small table.
struct TableForm {
    // Members are built in declaration order and destroyed in reverse, so the folder exists before
    // the database opens and outlives the table.
    TempProgramFolder folder;
    std::shared_ptr<db::Database> database = db::Database::forFolder(folder.dataFolder());
    db::TableDef def;
    std::unique_ptr<db::Table> table;
    QDialog form;
    // These widgets have the dialog as parent, so the dialog deletes them.
    ui::EntryFormController* kit = new ui::EntryFormController(&form);
    ui::PageControl* pages = new ui::PageControl(&form);
    QPushButton* bbOk = new QPushButton(QStringLiteral("&Ok"), &form);
    // The row pointers stay null until rows.Add fills them through each row's .edit or .group
    // member.
    QLineEdit* deNome = nullptr;
    QLineEdit* deCep = nullptr;
    QLineEdit* deEmail = nullptr;
    QLineEdit* deValor = nullptr;
    ui::RadioGroup* dgTipo = nullptr;
    QStringList log;
    // The table is opened only in the constructor body, so this first ControlTable has none; the
    // constructor replaces it with one bound to the table.
    ui::ControlTable rows{kit, nullptr, pages};

    TableForm() {
        def.fileName = QStringLiteral("rows.db");
        def.fields = {db::textField(QStringLiteral("Nome"), 10), db::textField(QStringLiteral("Cep"), 8),
                      db::textField(QStringLiteral("Email"), 20), db::textField(QStringLiteral("Tipo"), 1)};
        def.indexes = {db::primaryIndex(QStringLiteral("Nome"))};
        database->createTable(def);
        table = std::make_unique<db::Table>(database, QStringLiteral("rows.db"));
        table->SetFieldDefs(def.fields);
        table->Open();
        // Append gives the controls a record to write into; the destructor cancels that edit
        // before closing the table.
        table->Append();

        pages->addTab(new QWidget, QStringLiteral("&Um"));
        pages->addTab(new QWidget, QStringLiteral("&Dois"));
        kit->AttachPageControl(pages);
        rows = ui::ControlTable(kit, table.get(), pages);
        // Each exit appends its row's name to log, so a test can see which exits ran and in what
        // order.
        auto logExit = [this](const char* name) { return [this, name] { log << QString::fromLatin1(name); }; };
        // deNome and dgTipo name no page, so they are laid out straight in the dialog below;
        // deValor has no field and takes its width from the row.
        rows.Add({
            {.name = "deNome", .help = 117, .field = "Nome", .exit = logExit("deNome"), .flags = ui::kUpper,
             .hint = "Informe o nome.", .edit = &deNome},
            {.name = "dgTipo", .help = 115, .field = "Tipo", .exit = logExit("dgTipo"), .title = "Tipo",
             .items = {"CNPJ", "CEI"}, .values = {"1", "3"}, .columns = 2, .group = &dgTipo},
            {.name = "deCep", .page = 0, .mask = "99999-999;0;", .help = 39, .field = "Cep", .exit = logExit("deCep"),
             .flags = ui::kIfFilled | ui::kSkipOnPageTab, .edit = &deCep},
            {.name = "deEmail", .page = 1, .help = 40, .field = "Email", .enter = [this] { log << "deEmail entered"; },
             .flags = ui::kLower, .edit = &deEmail},
            {.name = "deValor", .page = 1, .width = 12, .flags = ui::kMoney | ui::kReadOnly | ui::kNoTabStop,
             .edit = &deValor},
        });
        // bbOk is given to ApplyTabOrder so it follows the rows in the Tab chain, as
        // TabOrderFollowsTheRows checks.
        rows.ApplyTabOrder({bbOk});
        auto* layout = new QVBoxLayout(&form);
        layout->addWidget(deNome);
        layout->addWidget(dgTipo);
        layout->addWidget(pages);
        layout->addWidget(bbOk);
        // Leaving a control for bbOk counts as leaving for a skipped control, which decides
        // whether an exit runs.
        kit->SkipChecksFor(bbOk);
        kit->LoadAll();
        EXPECT_TRUE(gui::showActive(&form));
    }
    ~TableForm() {
        table->Cancel();
        table->Close();
    }
    // The log is cleared after focus settles, so any exit run on the way in is not counted by the
    // test.
    void focus(QWidget* w) {
        w->setFocus(Qt::OtherFocusReason);
        settle();
        log.clear();
    }
};

TEST(ControlTable, BuildsEachRowOnItsPageWithItsNameHelpMaskAndCase) {
    TableForm f;
    ASSERT_EQ(f.rows.Count(), 5);
    EXPECT_EQ(f.rows.Edit("deNome"), f.deNome);
    EXPECT_EQ(f.rows.Group("dgTipo"), f.dgTipo);
    EXPECT_EQ(f.rows.Control("nada"), nullptr);
    EXPECT_EQ(f.deCep->objectName(), QStringLiteral("deCep"));
    EXPECT_EQ(f.deCep->parentWidget(), f.pages->widget(0));
    EXPECT_EQ(f.deEmail->parentWidget(), f.pages->widget(1));
    EXPECT_EQ(f.rows.PageOf(f.deEmail), 1);
    EXPECT_EQ(f.rows.PageOf(f.deNome), ui::kNoPage);
    EXPECT_EQ(ui::HelpContextOf(f.deCep), 39);
    EXPECT_EQ(f.deNome->toolTip(), QStringLiteral("Informe o nome."));
    EXPECT_EQ(ui::DesignMaskOf(f.deCep), QStringLiteral("99999-999;0;"));
    // Nome is 10 wide in the table definition; deValor has no field, so its row's width of 12
    // applies.
    EXPECT_EQ(f.deNome->maxLength(), 10);   // the field's width
    EXPECT_EQ(f.deValor->maxLength(), 12);  // the row's width
    EXPECT_TRUE(ui::IsLocked(f.deValor));
    EXPECT_EQ(f.deValor->focusPolicy(), Qt::ClickFocus);

    f.focus(f.deNome);
    QTest::keyClicks(f.deNome, "ana");
    EXPECT_EQ(f.deNome->text(), QStringLiteral("ANA"));
    // deEmail sits on page 1, which must be shown before it can take the focus.
    f.pages->SetCurrentPage(1);
    f.focus(f.deEmail);
    QTest::keyClicks(f.deEmail, "Ana@X.COM");
    EXPECT_EQ(f.deEmail->text(), QStringLiteral("ana@x.com"));
}

TEST(ControlTable, BindsEditsAndGroupsToTheirFields) {
    TableForm f;
    f.focus(f.deCep);
    QTest::keyClicks(f.deCep, "70040010");
    f.focus(f.deNome);
    // The field is written once focus leaves deCep, and it holds the eight digits without the
    // mask's hyphen.
    EXPECT_EQ(f.table->FieldByName(QStringLiteral("Cep")).AsString(), QStringLiteral("70040010"));
    gui::click(f.dgTipo->Button(1));
    // The second button stores its value "3", not its caption "CEI".
    EXPECT_EQ(f.table->FieldByName(QStringLiteral("Tipo")).AsString(), QStringLiteral("3"));
    f.table->FieldByName(QStringLiteral("Nome")).SetAsString(QStringLiteral("BIA"));
    // Changes made to the field directly reach the control only after RefreshAll.
    f.kit->RefreshAll();
    EXPECT_EQ(f.deNome->text(), QStringLiteral("BIA"));
}

TEST(ControlTable, ExitChecksFollowTheRowFlags) {
    TableForm f;
    // An empty field with kIfFilled runs no check; a filled one does.
    f.focus(f.deCep);
    // deCep is left empty here, so kIfFilled keeps its check from running.
    f.deNome->setFocus(Qt::MouseFocusReason);
    settle();
    EXPECT_TRUE(f.log.isEmpty());
    f.focus(f.deCep);
    QTest::keyClicks(f.deCep, "7004");
    f.deNome->setFocus(Qt::MouseFocusReason);
    settle();
    EXPECT_EQ(f.log, QStringList{"deCep"});
    // kSkipOnPageTab: leaving for a page tab runs no check.
    f.focus(f.deCep);
    // Leaving for a page tab runs no check even though deCep now holds "7004".
    gui::clickTab(f.pages->tabBar(), 1);
    EXPECT_TRUE(f.log.isEmpty());
    EXPECT_EQ(f.pages->currentIndex(), 1);
    // A row without the flag checks whatever its value.
    f.focus(f.deNome);
    // deNome is still empty, but having no kIfFilled it runs its check anyway.
    f.dgTipo->Button(0)->setFocus(Qt::TabFocusReason);
    settle();
    EXPECT_EQ(f.log, QStringList{"deNome"});
}

TEST(ControlTable, ARowsEntryRunsWhenItsControlIsEntered) {
    TableForm f;
    f.focus(f.deNome);
    f.pages->SetCurrentPage(1);
    gui::click(f.deEmail);
    // Leaving deNome runs its exit before deEmail's entry handler.
    EXPECT_EQ(f.log, QStringList({"deNome", "deEmail entered"}));
    EXPECT_EQ(QApplication::focusWidget(), f.deEmail);
}

TEST(ControlTable, AnExitMarkedSoRunsAlsoTowardsTheSkippedButtons) {
    TempProgramFolder folder;
    QDialog form;
    auto* kit = new ui::EntryFormController(&form);
    auto* bbOk = new QPushButton(QStringLiteral("&Ok"), &form);
    QLineEdit* deA = nullptr;
    QLineEdit* deB = nullptr;
    QStringList log;
    bool refuseB = false;
    bool moveB = false;
    ui::ControlTable rows(kit, nullptr);
    rows.Add({
        {.name = "deA", .exit = [&] { log << "deA"; }, .edit = &deA},
        {.name = "deB",
         .exit = [&] {
             // LeftForSkipped tells the exit whether focus went to a skipped control such as bbOk.
             log << (kit->LeftForSkipped() ? "deB for a button" : "deB");
             if (refuseB) throw SilentAbort();
             if (moveB) deA->setFocus(Qt::OtherFocusReason);
         },
         .flags = ui::kExitEvenForSkipped, .edit = &deB},
    });
    kit->SkipChecksFor(bbOk);
    // The click goes through RunAction, so an exit still pending runs before "Ok" and a
    // SilentAbort from it stops the action.
    QObject::connect(bbOk, &QPushButton::clicked, &form, [&] { kit->RunAction([&] { log << "Ok"; }); });
    auto* layout = new QVBoxLayout(&form);
    layout->addWidget(deA);
    layout->addWidget(deB);
    layout->addWidget(bbOk);
    ASSERT_TRUE(gui::showActive(&form));
    auto leave = [&](QWidget* from, QWidget* to) {
        from->setFocus(Qt::OtherFocusReason);
        settle();
        log.clear();
        to->setFocus(Qt::MouseFocusReason);
        settle();
    };
    // deA lacks kExitEvenForSkipped, so leaving it for bbOk logs nothing, while deB logs in both
    // directions.
    leave(deA, bbOk);
    EXPECT_EQ(log, QStringList());
    leave(deB, bbOk);
    EXPECT_EQ(log, QStringList{"deB for a button"});
    leave(deB, deA);
    EXPECT_EQ(log, QStringList{"deB"});
    // A click that comes before the queued exit: the exit runs first, once; a failed exit stops the action.
    deB->setFocus(Qt::OtherFocusReason);
    settle();
    log.clear();
    gui::click(bbOk);
    EXPECT_EQ(log, QStringList({"deB for a button", "Ok"}));
    deB->setFocus(Qt::OtherFocusReason);
    settle();
    log.clear();
    refuseB = true;
    gui::click(bbOk);
    // The refused exit is logged but "Ok" is not.
    EXPECT_EQ(log, QStringList{"deB for a button"});
    // A button held down: the exit waits for the release, so the focus it moves cancels no click.
    refuseB = false;
    moveB = true;
    for (const bool clicked : {true, false}) {
        deB->setFocus(Qt::OtherFocusReason);
        settle();
        log.clear();
        QTest::mousePress(bbOk, Qt::LeftButton);
        settle();
        // Nothing runs while the button is held down.
        EXPECT_EQ(log, QStringList());
        // Released over the button: a click; released elsewhere: none, and the exit still runs.
        QTest::mouseRelease(bbOk, Qt::LeftButton, {}, clicked ? bbOk->rect().center() : QPoint(-20, -20));
        // The wait lets the exit, which runs only after the release, happen before the log is
        // read.
        QTest::qWait(150);
        settle();
        EXPECT_EQ(log, clicked ? QStringList({"deB for a button", "Ok"}) : QStringList{"deB for a button"});
        // The exit moved focus to deA without cancelling the click, whether or not a click
        // happened.
        EXPECT_EQ(QApplication::focusWidget(), deA);
    }
}

// A form whose buttons are no skip targets of its kit: a row marked so checks
// nothing towards the buttons given to the table, and still does towards others.
TEST(ControlTable, AnExitMarkedSoSkipsItsCheckTowardsTheTablesButtonsOnly) {
    QDialog form;
    auto* kit = new ui::EntryFormController(&form);
    auto* bbOk = new QPushButton(QStringLiteral("&Ok"), &form);
    auto* bbCancelar = new QPushButton(QStringLiteral("&Cancelar"), &form);
    QLineEdit* deA = nullptr;
    QLineEdit* deB = nullptr;
    QStringList log;
    ui::ControlTable rows(kit, nullptr);
    // bbCancelar is registered with the table, not the kit, so only rows flagged kSkipOnButton
    // skip their check towards it.
    rows.SkipButtons({bbCancelar});
    rows.Add({
        {.name = "deA", .exit = [&] { log << "deA"; }, .flags = ui::kSkipOnButton, .edit = &deA},
        {.name = "deB", .exit = [&] { log << "deB"; }, .edit = &deB},
    });
    auto* layout = new QVBoxLayout(&form);
    for (QWidget* w : {static_cast<QWidget*>(deA), static_cast<QWidget*>(deB), static_cast<QWidget*>(bbOk),
                       static_cast<QWidget*>(bbCancelar)})
        layout->addWidget(w);
    ASSERT_TRUE(gui::showActive(&form));
    struct Case {
        QLineEdit* from;
        QWidget* to;
        QStringList log;
    } cases[] = {
        {deA, bbCancelar, {}},      {deA, bbOk, {"deA"}}, {deA, deB, {"deA"}},
        {deB, bbCancelar, {"deB"}}, {deB, bbOk, {"deB"}},
    };
    for (const Case& c : cases) {
        c.from->setFocus(Qt::OtherFocusReason);
        settle();
        log.clear();
        c.to->setFocus(Qt::MouseFocusReason);
        settle();
        EXPECT_EQ(log, c.log) << c.from->objectName().toStdString() << " to " << c.to->objectName().toStdString();
    }
}

TEST(ControlTable, AListRowHasNoChoiceAndTakesItsPlaceInTheTabOrder) {
    QDialog form;
    auto* kit = new ui::EntryFormController(&form);
    QLineEdit* deA = nullptr;
    QLineEdit* deB = nullptr;
    QComboBox* cbSexo = nullptr;
    QStringList log;
    ui::ControlTable rows(kit, nullptr);
    rows.Add({
        {.name = "deA", .edit = &deA},
        {.name = "cbSexo", .help = 68, .exit = [&] { log << cbSexo->currentText(); }, .hint = "Informe o sexo",
         .items = {"1-Masculino", "2-Feminino"}, .combo = &cbSexo},
        {.name = "deB", .edit = &deB},
    });
    auto* layout = new QVBoxLayout(&form);
    layout->addWidget(deB);  // placed out of order: the rows still give the tab order
    layout->addWidget(cbSexo);
    layout->addWidget(deA);
    rows.ApplyTabOrder();
    ASSERT_TRUE(gui::showActive(&form));
    ASSERT_NE(cbSexo, nullptr);
    EXPECT_EQ(rows.Control("cbSexo"), cbSexo);
    EXPECT_EQ(cbSexo->objectName(), QStringLiteral("cbSexo"));
    EXPECT_EQ(cbSexo->count(), 2);
    // A list row starts with no choice made, so the index is -1.
    EXPECT_EQ(cbSexo->currentIndex(), -1);
    EXPECT_EQ(ui::HelpContextOf(cbSexo), 68);
    EXPECT_EQ(cbSexo->toolTip(), QStringLiteral("Informe o sexo"));

    deA->setFocus(Qt::OtherFocusReason);
    settle();
    gui::tab();
    EXPECT_EQ(QApplication::focusWidget(), cbSexo);
    // Down selects the first entry, so the exit on Tab logs "1-Masculino".
    gui::key(Qt::Key_Down);
    gui::tab();
    EXPECT_EQ(QApplication::focusWidget(), deB);
    EXPECT_EQ(log, QStringList{"1-Masculino"});
}

TEST(ControlTable, AFailedCheckMayLeaveThePageRuleAsItWas) {
    QDialog form;
    auto* kit = new ui::EntryFormController(&form);
    for (const std::uint8_t before : {std::uint8_t(0), std::uint8_t(1)}) {
        kit->AllowPageChange = before;
        // A failed action returns false. KeepingPageChange restores AllowPageChange to its earlier
        // value, either 0 or 1, while a plain SilentAbort leaves it 0 both times.
        EXPECT_FALSE(kit->RunAction([] { throw SilentAbort::KeepingPageChange(); }));
        EXPECT_EQ(kit->AllowPageChange, before);
        EXPECT_FALSE(kit->RunAction([] { throw SilentAbort(); }));
        EXPECT_EQ(kit->AllowPageChange, 0);
    }
}

// Boxes the form fills: one the user may enter but not change, in the colour
// of an editable box; one that takes the focus neither by Tab nor by a click.
TEST(ControlTable, BoxesTheFormFillsTakeNoTypingOrNoFocus) {
    QDialog form;
    auto* kit = new ui::EntryFormController(&form);
    QLineEdit* deA = nullptr;
    QLineEdit* edTipo = nullptr;
    QLineEdit* edTotal = nullptr;
    QLineEdit* deB = nullptr;
    ui::ControlTable rows(kit, nullptr);
    rows.Add({
        {.name = "deA", .edit = &deA},
        {.name = "edTipo", .flags = ui::kReadOnlyPlain, .edit = &edTipo},
        {.name = "edTotal", .flags = ui::kNoFocus, .edit = &edTotal},
        {.name = "deB", .edit = &deB},
    });
    auto* layout = new QVBoxLayout(&form);
    for (QLineEdit* e : {deA, edTipo, edTotal, deB}) layout->addWidget(e);
    rows.ApplyTabOrder();
    ASSERT_TRUE(gui::showActive(&form));
    edTipo->setText(QStringLiteral("CNPJ"));
    edTotal->setText(QStringLiteral("3"));

    // gui::enter is asserted because the Tab steps that follow start from deA.
    ASSERT_TRUE(gui::enter(deA));
    gui::tab();
    EXPECT_EQ(gui::focused(), edTipo);
    gui::type(QStringLiteral("CEI"));
    gui::key(Qt::Key_Backspace);
    // kReadOnlyPlain lets edTipo take focus, but typing and Backspace leave "CNPJ" unchanged.
    EXPECT_EQ(edTipo->text(), QStringLiteral("CNPJ"));
    EXPECT_FALSE(ui::IsLocked(edTipo));
    // The box is not locked and keeps the Base colour of an editable box such as deA.
    EXPECT_EQ(edTipo->palette().color(QPalette::Base), deA->palette().color(QPalette::Base));
    gui::tab();
    // kNoFocus makes Tab go from edTipo straight past edTotal to deB.
    EXPECT_EQ(gui::focused(), deB);
    gui::click(edTotal);
    // A click on edTotal leaves the focus where it was.
    EXPECT_EQ(gui::focused(), deB);
    EXPECT_EQ(edTotal->text(), QStringLiteral("3"));
}

TEST(ControlTable, TabOrderFollowsTheRows) {
    TableForm f;
    // The next control that Tab reaches (the chain also holds containers and click-only controls).
    auto next = [](QWidget* w) {
        // The focus chain also holds containers and click-only controls, so the walk goes on until
        // it reaches a widget that accepts Tab focus.
        do w = w->nextInFocusChain();
        while (!(w->focusPolicy() & Qt::TabFocus));
        return w;
    };
    EXPECT_EQ(next(f.deNome), f.dgTipo->Button(0));
    EXPECT_EQ(next(f.dgTipo->Button(0)), f.dgTipo->Button(1));
    EXPECT_EQ(next(f.dgTipo->Button(1)), f.deCep);
    EXPECT_EQ(next(f.deCep), f.deEmail);
    // deValor has kNoTabStop, so Tab goes from deEmail to bbOk.
    EXPECT_EQ(next(f.deEmail), f.bbOk);  // deValor has no tab stop
}

}  // namespace
