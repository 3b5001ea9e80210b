/*
 * Tests the lookup pickers, the dialogs that list a lookup table as a tree and write the chosen
 * code into a field of the record being edited. The fixture refills a lookup table, builds or
 * shows a picker, and drives it with simulated clicks, double clicks and key presses. Each test
 * then checks what landed in the appended contract row, and whether the picker closed. The globals
 * PickAdvanceMonth and AbsenceSlot must be set before a month or absence picker is built, because
 * they decide which field it writes. SelectMunicipality is driven through FormsScript, which
 * answers each modal showing in the order it was scripted.
 */
#include "entry/pickers/StartupPickers.h"
#include "entry/pickers/ufmMesesAno.h"
#include "entry/pickers/ufmTb8Afast.h"
#include "entry/pickers/ufmTb8CBO.h"
#include "entry/pickers/ufmTb8Munic.h"
#include "entry/pickers/ufmTb8NatJu.h"
#include "entry/pickers/ufmTb8Nacio.h"
#include "entry/pickers/ufmTb8Raca.h"
#include "entry/pickers/ufmTb8TpAdm.h"
#include "entry/pickers/ufmTb8TpSal.h"
#include "entry/pickers/ufmTb8Vinc.h"
#include "entry/pickers/ufmTb8cnae.h"
#include "entry/pickers/ufmTb8desl.h"
#include "entry/pickers/ufmtb8Deficiente.h"
#include "entry/pickers/ufmtb8Instr.h"
#include "shell/UdmLobrix.h"
#include "shell/udmEntradaDados.h"
#include "support/Builders.h"
#include "support/DataFolder.h"
#include "support/FormsScript.h"
#include "support/GuiDriver.h"
#include "support/ScriptedMessages.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Returns the column-0 texts of the top-level items in the tree's own order, so a test can tell
// the picker's order apart from the order the rows were inserted.
QStringList rootTexts(QTreeWidget* tree) {
    QStringList texts;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) texts << tree->topLevelItem(i)->text(0);
    return texts;
}

// Returns the first node in display order whose text starts with prefix, or null. A trailing space
// narrows the match: "21 " matches "21  - ..." but not "212  - ...". Because a parent is listed
// before its children, "2124" finds the family before "212405".
QTreeWidgetItem* nodeStartingWith(QTreeWidget* tree, const QString& prefix) {
    for (QTreeWidgetItem* n : TreeNodesInDisplayOrder(tree))
        if (n->text(0).startsWith(prefix)) return n;
    return nullptr;
}

using gui::clickNode;

// A contract being edited, with the lookup rows the tests need.
class Pickers : public ::testing::Test {
protected:
    // Members are initialized in declaration order, so program is constructed before contract's
    // initializer reads dmEntradaDados.
    TempProgramWithModules program;
    // The employment record every picker test writes into; the tests read it back through field().
    db::Table& contract = dmEntradaDados->ta8Empreg;

    // Each test starts on a freshly appended, blank row, so an empty string means the picker wrote
    // nothing.
    void SetUp() override {
        contract.Open();
        contract.Append();
    }
    // Cancel discards the appended row, so nothing a picker wrote is kept between tests.
    void TearDown() override {
        contract.Cancel();
        contract.Close();
    }
    // Reads a field of the current contract row as a string; an unset field reads back as an empty
    // QString.
    QString field(const char* name) { return contract.FieldByName(QString::fromLatin1(name)).AsString(); }
    // The program reads lookups read-only; the fixture writes through a table of its own.
    static void replaceRows(db::Table& lookup, const QList<QMap<QString, QString>>& rows) {
        db::Table table(dmLobrix->dbZuvo, lookup.TableName());
        table.Open();
        // Emptying the table first makes the given rows replace the existing ones; an empty list
        // leaves the lookup with no rows at all.
        table.EmptyTable();
        for (const auto& row : rows) AppendRow(table, row);
        // Closed before the picker is built, and the tests check the tree right after
        // construction, so the rows must already be stored by then.
        table.Close();
    }
};

TEST_F(Pickers, FlatPickerListsTheTableAndWritesOnlyTheCode) {
    // The rows go in as 2, then 1, but the tree lists 1 first, so the picker orders by code rather
    // than by insertion.
    replaceRows(dmLobrix->taRaca, {{{"CoRaca", "2"}, {"NoRaca", "BRANCA"}}, {{"CoRaca", "1"}, {"NoRaca", "INDIGENA"}}});
    TfmTb8Raca picker;
    EXPECT_EQ(picker.windowTitle(), QStringLiteral("Relação de Raça/Cor"));
    EXPECT_EQ(rootTexts(picker.TreeView1), (QStringList{"1  - INDIGENA", "2  - BRANCA"}));
    ASSERT_TRUE(gui::showActive(&picker));
    // topLevelItem(1) is "2  - BRANCA" after the sort.
    clickNode(picker.TreeView1, picker.TreeView1->topLevelItem(1));
    EXPECT_TRUE(picker.isVisible()) << "a single click only selects";
    EXPECT_EQ(field("CoTipoRaca"), QString());
    // The trailing true makes this a double click, which is what chooses in this picker.
    clickNode(picker.TreeView1, picker.TreeView1->topLevelItem(1), true);
    // "2 " copied; the 1-character field keeps the code.
    EXPECT_EQ(field("CoTipoRaca"), QStringLiteral("2"));
    EXPECT_FALSE(picker.isVisible());
}

// Unlike the race picker, the salary picker chooses on a single click. The education picker gets
// no rows here, so it shows whatever its table already holds, and it must contain "05".
TEST_F(Pickers, SingleClickPickersChooseAtOnceAndEnterChoosesEverywhere) {
    replaceRows(dmLobrix->taSalario, {{{"CoTipoSalarioContratual", "1"}, {"NoTipoSalarioContratual", "MENSAL"}},
                                      {{"CoTipoSalarioContratual", "5"}, {"NoTipoSalarioContratual", "HORARIO"}}});
    TfmTb8TpSal salary;
    ASSERT_TRUE(gui::showActive(&salary));
    clickNode(salary.TreeView1, salary.TreeView1->topLevelItem(1));
    EXPECT_EQ(field("CoTipoSalarioContratual"), QStringLiteral("5"));
    EXPECT_FALSE(salary.isVisible());

    TfmTb8Instr education;
    ASSERT_TRUE(gui::showActive(&education));
    QTreeWidgetItem* node = nodeStartingWith(education.TreeView1, QStringLiteral("05"));
    ASSERT_NE(node, nullptr);
    clickNode(education.TreeView1, node);
    // Return must reach the tree itself, so the test first makes sure the tree has the focus.
    ASSERT_EQ(gui::focused(), education.TreeView1);
    gui::key(Qt::Key_Return);
    EXPECT_EQ(field("CoInstrucao"), QStringLiteral("05"));
}

// With no rows there is nothing to choose. Return leaves the picker open and the field empty.
TEST_F(Pickers, NothingSelectedOrAnEmptyTableChoosesNothing) {
    replaceRows(dmLobrix->taRaca, {});
    TfmTb8Raca picker;
    EXPECT_EQ(picker.TreeView1->topLevelItemCount(), 0);
    ASSERT_TRUE(gui::showActive(&picker));
    ASSERT_EQ(gui::focused(), picker.TreeView1);
    gui::key(Qt::Key_Return);
    EXPECT_TRUE(picker.isVisible());
    EXPECT_EQ(field("CoTipoRaca"), QString());
}

TEST_F(Pickers, MonthPickerWritesTheMonthOfItsTargetOnly) {
    // The final-parcel month is set beforehand, so the test can prove the picker leaves it alone.
    contract.FieldByName(QStringLiteral("Me13ParcelaFinalEmpregado")).SetAsString(QStringLiteral("11"));
    // With PickAdvanceMonth set, the picker built next writes the advance month.
    PickAdvanceMonth = true;
    TfmMesesAno picker;
    // The twelve months are built in and need no lookup rows; note the single space in "03 -
    // Março".
    EXPECT_EQ(picker.TreeView1->topLevelItemCount(), 12);
    EXPECT_EQ(picker.TreeView1->topLevelItem(2)->text(0), QStringLiteral("03 - Março"));
    ASSERT_TRUE(gui::showActive(&picker));
    // Item 11 is December, and one click writes "12" and closes the picker.
    clickNode(picker.TreeView1, picker.TreeView1->topLevelItem(11));
    EXPECT_EQ(field("Me13AdiantamentoEmpregado"), QStringLiteral("12"));
    EXPECT_EQ(field("Me13ParcelaFinalEmpregado"), QStringLiteral("11"));
    EXPECT_FALSE(picker.isVisible());
}

TEST_F(Pickers, AbsenceSlotAndDisabilityDescription) {
    replaceRows(dmLobrix->TaAfastamento, {{{"CoAfastamento", "10"}, {"NoAfastamento", "DOENCA"}}});
    // AbsenceSlot 2 makes the picker write the second absence reason. The first reason stays
    // empty, which shows that only one slot is written.
    AbsenceSlot = 2;
    TfmTb8Afast absence;
    ASSERT_TRUE(gui::showActive(&absence));
    clickNode(absence.TreeView1, absence.TreeView1->topLevelItem(0), true);
    EXPECT_EQ(field("CoMotivoSeguAfas"), QStringLiteral("10"));
    EXPECT_EQ(field("CoMotivoPrimAfas"), QString());
    // Restored before the next picker, so later tests find the default first slot again.
    AbsenceSlot = 1;

    replaceRows(dmLobrix->taDeficiente, {{{"CoTipoDeficiencia", "3"}, {"NoTipoDeficiencia", "VISUAL"}}});
    // The disability picker gets a parent that holds a line edit named edTxDeficiente. After the
    // choice, the test expects the description in that box and the code in the field.
    QWidget employeeForm;
    auto* box = new QLineEdit(&employeeForm);
    box->setObjectName(QStringLiteral("edTxDeficiente"));
    TfmTb8Deficiente disability(&employeeForm);
    ASSERT_TRUE(gui::showActive(&disability));
    clickNode(disability.TreeView1, disability.TreeView1->topLevelItem(0), true);
    EXPECT_EQ(field("CoDeficienteFisico"), QStringLiteral("3"));
    EXPECT_EQ(box->text(), QStringLiteral("VISUAL"));
}

TEST_F(Pickers, HierarchicalPickersChooseOnlyTheBottomLevel) {
    // The activity picker writes CoCnae2 on the establishment record, so that record needs an
    // appended row too.
    dmEntradaDados->ta8Empresa.Open();
    dmEntradaDados->ta8Empresa.Append();
    // Two-digit codes become top-level sections, and seven-digit codes hang under the section that
    // matches their first two digits: 0113000 and 0111301 go under 01.
    replaceRows(dmLobrix->taCNAE, {{{"CoCnae", "01"}, {"NoCnae", "AGRICULTURA"}},
                                   {{"CoCnae", "0113000"}, {"NoCnae", "CANA"}},
                                   {{"CoCnae", "0111301"}, {"NoCnae", "ARROZ"}},
                                   {{"CoCnae", "05"}, {"NoCnae", "CARVAO"}},
                                   {{"CoCnae", "0500301"}, {"NoCnae", "CARVAO MINERAL"}}});
    TfmTb8Cnae activity;
    ASSERT_EQ(activity.TreeView1->topLevelItemCount(), 2);
    QTreeWidgetItem* section = activity.TreeView1->topLevelItem(0);
    EXPECT_EQ(section->text(0), QStringLiteral("01  - AGRICULTURA"));
    ASSERT_EQ(section->childCount(), 2);
    EXPECT_EQ(section->child(0)->text(0), QStringLiteral("0111301  - ARROZ"));  // kept sorted by text

    ASSERT_TRUE(gui::showActive(&activity));
    // Choosing a section with the button is refused, and the picker stays open.
    clickNode(activity.TreeView1, section);
    gui::click(activity.BitBtn3);
    EXPECT_TRUE(activity.isVisible()) << "a section is no activity";
    // Enter on a section expands it with everything below.
    clickNode(activity.TreeView1, section);
    ASSERT_EQ(gui::focused(), activity.TreeView1);
    gui::key(Qt::Key_Return);
    EXPECT_TRUE(section->isExpanded());
    // child(1) is 0113000 (CANA), since ARROZ sorts first.
    clickNode(activity.TreeView1, section->child(1));
    gui::click(activity.BitBtn3);
    EXPECT_EQ(dmEntradaDados->ta8Empresa.FieldByName(QStringLiteral("CoCnae2")).AsString(), QStringLiteral("0113000"));
    EXPECT_FALSE(activity.isVisible());
    dmEntradaDados->ta8Empresa.Cancel();
    dmEntradaDados->ta8Empresa.Close();

    // A four-level chain: 21, then 212, then 2124, then the occupation 212405.
    replaceRows(dmLobrix->taCBO, {{{"CoCbo", "21"}, {"NoCbo", "PROFISSIONAIS DAS CIENCIAS"}},
                                  {{"CoCbo", "212"}, {"NoCbo", "INFORMATICA"}},
                                  {{"CoCbo", "2124"}, {"NoCbo", "ANALISTAS DE SISTEMAS"}},
                                  {{"CoCbo", "212405"}, {"NoCbo", "ANALISTA DE DESENVOLVIMENTO"}}});
    TfmTb8CBO occupation;
    QTreeWidgetItem* leaf = nodeStartingWith(occupation.TreeView1, QStringLiteral("212405"));
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(leaf->parent()->text(0).left(4), QStringLiteral("2124"));
    // Three hops up from the leaf, through 2124 and 212, reach the top family 21.
    EXPECT_EQ(leaf->parent()->parent()->parent()->text(0).left(2), QStringLiteral("21"));
    ASSERT_TRUE(gui::showActive(&occupation));
    // Each family level in turn is selected and confirmed; none of them is accepted, so the field
    // stays empty and the picker stays open.
    for (const char* family : {"21 ", "212 ", "2124"}) {
        clickNode(occupation.TreeView1, nodeStartingWith(occupation.TreeView1, QString::fromLatin1(family)));
        gui::click(occupation.BitBtn3);
        EXPECT_EQ(field("CoCbo"), QString()) << family;
        EXPECT_TRUE(occupation.isVisible()) << family;
    }
    clickNode(occupation.TreeView1, leaf);
    gui::click(occupation.BitBtn3);
    EXPECT_EQ(field("CoCbo"), QStringLiteral("212405"));
    EXPECT_FALSE(occupation.isVisible());
}

TEST_F(Pickers, SearchFindsCapitalsGoesBothWaysAndSaysWhenItEnds) {
    // In display order: 52 GOIAS, 5201405 APARECIDA DE GOIANIA, 5208707 GOIÂNIA, 53 DISTRITO
    // FEDERAL, 5300108 BRASILIA.
    replaceRows(dmLobrix->taMunicipio, {{{"CoMunicipio", "53"}, {"NoMunicipio", "DISTRITO FEDERAL"}},
                                        {{"CoMunicipio", "5300108"}, {"NoMunicipio", "BRASILIA"}},
                                        {{"CoMunicipio", "52"}, {"NoMunicipio", "GOIAS"}},
                                        {{"CoMunicipio", "5208707"}, {"NoMunicipio", "GOIÂNIA"}},
                                        {{"CoMunicipio", "5201405"}, {"NoMunicipio", "APARECIDA DE GOIANIA"}}});
    ScriptedMessages messages;
    // Message boxes raised during the test are answered, and their texts are recorded for
    // messages.texts().
    messages.acceptOkBoxes();
    TfrmT8Munic picker;
    ASSERT_TRUE(gui::showActive(&picker));
    struct Step {
        const char* text;
        bool forward;
        const char* expected;   // the node selected afterwards
        const char* box;        // the box shown, if any
    };
    // A traced walk. "goian" first finds APARECIDA, then GOIÂNIA, then nothing more, so the end
    // box appears and the selection stays put. Searching back with "goiân" returns to APARECIDA
    // and then hits the start, whose box reads "Fim da pesquisa" in lower case. "goi" going back
    // reaches GOIAS, which the longer texts skipped.
    const Step steps[] = {
        {"goian", true, "5201405  - APARECIDA DE GOIANIA", nullptr},  // nothing selected: from the top
        {"goian", true, "5208707  - GOIÂNIA", nullptr},  // accents do not count, either side
        {"goian", true, "5208707  - GOIÂNIA", "Fim da Pesquisa"},
        {"goiân", false, "5201405  - APARECIDA DE GOIANIA", nullptr},
        {"goiân", false, "5201405  - APARECIDA DE GOIANIA", "Fim da pesquisa"},
        {"goi", false, "52  - GOIAS", nullptr},
        {"goi", true, "5201405  - APARECIDA DE GOIANIA", nullptr},
        {"goi", true, "5208707  - GOIÂNIA", nullptr},
        {"", true, "5208707  - GOIÂNIA", "Fim da Pesquisa"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.text) + (s.forward ? " next" : " prev"));
        // Cleared for each step, so the check below sees only the boxes this step raised.
        messages.clear();
        ASSERT_TRUE(gui::typeInto(picker.Edit1, QString::fromUtf8(s.text)));
        gui::click(s.forward ? picker.btnNext : picker.btnPrev);
        ASSERT_NE(picker.TreeView1->currentItem(), nullptr);
        EXPECT_EQ(picker.TreeView1->currentItem()->text(0), QString::fromUtf8(s.expected));
        EXPECT_EQ(messages.texts(), s.box ? QStringList{QString::fromUtf8(s.box)} : QStringList{});
    }
    // The last found node must be visible, so its branch has to be open.
    EXPECT_TRUE(picker.TreeView1->currentItem()->parent() == nullptr ||
                picker.TreeView1->currentItem()->parent()->isExpanded());
}

// No rows are loaded here; only the check on the search box is exercised.
TEST_F(Pickers, SearchTextIsCheckedWhenTheBoxIsLeft) {
    ScriptedMessages messages;
    messages.acceptOkBoxes();
    TfrmT8Munic picker;
    ASSERT_TRUE(gui::showActive(&picker));
    // An accented letter passes as its plain letter; a quotation mark does not.
    const std::pair<const char*, const char*> cases[] = {{"GO", "0010"}, {"GÔ", "0010"}, {"GO\"I", "0020"}};
    for (const auto& [text, code] : cases) {
        SCOPED_TRACE(text);
        messages.clear();
        ASSERT_TRUE(gui::typeInto(picker.Edit1, QString::fromUtf8(text)));
        // Próxima pressed with the mouse: the box's check comes first and the search does not run.
        gui::click(picker.btnNext);
        // Each text gets exactly one message, with the code listed in cases. Afterwards focus goes
        // back to the box, so the user can correct it.
        EXPECT_EQ(messages.codes(), QStringList{QString::fromLatin1(code)});
        EXPECT_EQ(QApplication::focusWidget(), picker.Edit1);
    }
    // A search text with accents, as the descriptions have them, is taken.
    messages.clear();
    ASSERT_TRUE(gui::typeInto(picker.Edit1, QString::fromUtf8("administração pública")));
    gui::click(picker.btnNext);
    EXPECT_FALSE(messages.codes().contains("0020"));
    EXPECT_FALSE(messages.codes().contains("0010"));
    // SearchKey gives the accented lower-case form and the plain upper-case form the same key.
    // That shared key is why accents and case do not affect the search.
    EXPECT_EQ(SearchKey(QString::fromUtf8("administração pública")), SearchKey("ADMINISTRACAO PUBLICA"));
}

TEST_F(Pickers, SelectMunicipalityWritesOnlyAChoiceOfThisShowing) {
    replaceRows(dmLobrix->taMunicipio, {{{"CoMunicipio", "53"}, {"NoMunicipio", "DISTRITO FEDERAL"}},
                                        {{"CoMunicipio", "5300108"}, {"NoMunicipio", "BRASILIA"}}});
    // Creates the pickers that are kept for the run; SelectMunicipality shows one of them modally,
    // and FreeStartupPickers releases them at the end.
    CreateStartupPickers();
    FormsScript script;
    // The first showing double-clicks Brasília and returns mrNone, leaving the result to the
    // picker's own choice.
    script.expect(QStringLiteral("frmT8Munic"), [](QWidget* form) {
        auto* picker = static_cast<TfrmT8Munic*>(form);
        clickNode(picker->TreeView1, nodeStartingWith(picker->TreeView1, QStringLiteral("5300108")), true);
        return forms::mrNone;
    });
    // The second showing is cancelled with nothing chosen.
    script.expect(QStringLiteral("frmT8Munic"), forms::mrCancel);

    db::Field& workplace = contract.FieldByName(QStringLiteral("CoMunicipioTrabalho"));
    EXPECT_TRUE(TfrmT8Munic::SelectMunicipality(workplace));
    EXPECT_EQ(workplace.AsString(), QStringLiteral("5300108"));
    workplace.SetAsString(QStringLiteral("5208707"));
    // The earlier showing chose 5300108, yet nothing is written here and the call returns false.
    EXPECT_FALSE(TfrmT8Munic::SelectMunicipality(workplace));  // closed without a choice
    EXPECT_EQ(workplace.AsString(), QStringLiteral("5208707"));
    // unexpected() lists any form shown without a scripted answer.
    EXPECT_TRUE(script.unexpected().isEmpty());
    FreeStartupPickers();
}

// A picker shows its longest entry whole, a branch not yet opened included:
// wider, and what is still too wide wraps onto more lines; nothing is cut
// behind a horizontal scroll bar.
TEST_F(Pickers, TheLongestEntryOfAPickerShowsWhole) {
    const QString longCause = QStringLiteral("RESCISAO SEM JUSTA CAUSA POR INICIATIVA DO EMPREGADOR, INCLUSIVE A RESCISAO "
                                             "ANTECIPADA DO CONTRATO A TERMO");
    replaceRows(dmLobrix->taDesl, {{{"CoCausaDesligamento", "10"}, {"NoCausaDesligamento", "RESCISAO COM JUSTA CAUSA"}},
                                   {{"CoCausaDesligamento", "11"}, {"NoCausaDesligamento", longCause}}});
    replaceRows(dmLobrix->taCBO, {{{"CoCbo", "21"}, {"NoCbo", "PROFISSIONAIS DAS CIENCIAS E DAS ARTES"}},
                                  {{"CoCbo", "212"}, {"NoCbo", "PROFISSIONAIS DA INFORMATICA"}},
                                  {{"CoCbo", "2124"}, {"NoCbo", "ANALISTAS DE SISTEMAS COMPUTACIONAIS"}},
                                  {{"CoCbo", "212405"},
                                   {"NoCbo", "ANALISTA DE DESENVOLVIMENTO DE SISTEMAS (ANALISTA DE SISTEMAS DE "
                                             "INFORMACAO, PROGRAMADOR DE SISTEMAS)"}}});
    TfmTb8Desl causes;
    TfmTb8CBO occupations;
    for (QDialog* picker : {static_cast<QDialog*>(&causes), static_cast<QDialog*>(&occupations)}) {
        SCOPED_TRACE(picker->windowTitle().toStdString());
        auto* tree = picker->findChild<QTreeWidget*>(QStringLiteral("TreeView1"));
        ASSERT_TRUE(gui::showActive(picker));
        tree->expandAll();  // as the user opens the branches
        // Lets pending layout and resize work finish before anything is measured.
        gui::settle();
        EXPECT_FALSE(tree->horizontalScrollBar()->isVisible());
        // Every entry's text, as wide and as tall as it is drawn, within the entry's place in the list.
        for (QTreeWidgetItem* item : TreeNodesInDisplayOrder(tree)) {
            const QRect place = tree->visualItemRect(item);
            // An estimate of where an entry's text starts: the item's left edge, plus room for a
            // small icon, plus 8 pixels.
            const int textLeft = place.left() + tree->style()->pixelMetric(QStyle::PM_SmallIconSize) + 8;
            // The text is wrapped at the width left in the item's rectangle, with a 1000-pixel
            // height cap. The wrapped text must then fit the viewport's width, and the row must be
            // tall enough for every wrapped line.
            const QRect text = tree->fontMetrics().boundingRect(QRect(0, 0, place.right() - textLeft, 1000),
                                                                Qt::TextWordWrap, item->text(0));
            EXPECT_LE(textLeft + text.width(), tree->viewport()->width()) << item->text(0).toStdString();
            EXPECT_LE(text.height(), place.height()) << item->text(0).toStdString();
        }
        // Hidden before the next picker is shown and measured.
        picker->hide();
    }
}

// Every picker opened over a stored code shows that code highlighted and in
// view (its branch opened), and Enter keeps it; over a code it does not list,
// or over nothing, nothing is highlighted and Enter chooses nothing.
TEST_F(Pickers, APickerOpenedOverAStoredCodeShowsItAndEnterKeepsIt) {
    // The activity and legal-nature cases write to the establishment record, so it gets an
    // appended row as well.
    db::Table& establishment = dmEntradaDados->ta8Empresa;
    establishment.Open();
    establishment.Append();
    using Make = std::function<QDialog*()>;
    // Turns each lambda into a std::function, the type the Case field holds. Some factories first
    // set AbsenceSlot or PickAdvanceMonth, because the picker must see these values when it is
    // built.
    auto make = [](Make factory) { return factory; };
    const struct Case {
        const char* form;
        db::Table* record;
        const char* field;
        Make picker;
        const char* stored;
        const char* chosen;  // what Enter leaves in the field; null: nothing is highlighted
    } cases[] = {
        {"fmTb8Instr", &contract, "CoInstrucao", make([] { return new TfmTb8Instr; }), "11", "11"},
        {"fmTp8adm", &contract, "CoTipoAdmissao", make([] { return new TfmTp8adm; }), "8", "8"},
        {"fmTb8TpSal", &contract, "CoTipoSalarioContratual", make([] { return new TfmTb8TpSal; }), "7", "7"},
        {"fmTb8Vinc", &contract, "CoVinculo", make([] { return new TfmTb8Vinc; }), "97", "97"},
        {"fmTb8Vinc", &contract, "CoVinculo", make([] { return new TfmTb8Vinc; }), "50", "50"},
        {"fmTb8Vinc", &contract, "CoVinculo", make([] { return new TfmTb8Vinc; }), "99", nullptr},
        {"fmTb8Vinc", &contract, "CoVinculo", make([] { return new TfmTb8Vinc; }), "", nullptr},
        {"fmTb8Desl", &contract, "CoCausaDesligamento", make([] { return new TfmTb8Desl; }), "80", "80"},
        {"fmTb8Desl", &contract, "CoCausaDesligamento", make([] { return new TfmTb8Desl; }), "00", nullptr},
        {"fmTb8Nacio", &contract, "CoNacionalidade", make([] { return new TfmTb8Nacio; }), "50", "50"},
        {"fmTb8Raca", &contract, "CoTipoRaca", make([] { return new TfmTb8Raca; }), "9", "9"},
        {"fmTb8Deficiente", &contract, "CoDeficienteFisico", make([] { return new TfmTb8Deficiente; }), "6", "6"},
        {"fmTb8Deficiente", &contract, "CoDeficienteFisico", make([] { return new TfmTb8Deficiente; }), "0", nullptr},
        {"fmTb8Afast", &contract, "CoMotivoTercAfas", make([] { AbsenceSlot = 3; return new TfmTb8Afast; }), "70", "70"},
        {"fmMesesAno", &contract, "Me13AdiantamentoEmpregado",
         make([] { PickAdvanceMonth = true; return new TfmMesesAno; }), "12", "12"},
        // A month typed without its zero is the same month.
        {"fmMesesAno", &contract, "Me13ParcelaFinalEmpregado",
         make([] { PickAdvanceMonth = false; return new TfmMesesAno; }), "5", "05"},
        {"fmMesesAno", &contract, "Me13ParcelaFinalEmpregado",
         make([] { PickAdvanceMonth = false; return new TfmMesesAno; }), "00", nullptr},
        {"fmTb8CBO", &contract, "CoCbo", make([] { return new TfmTb8CBO; }), "992225", "992225"},
        {"fmTb8CBO", &contract, "CoCbo", make([] { return new TfmTb8CBO; }), "2124", nullptr},  // a family
        {"fmTb8Cnae", &establishment, "CoCnae2", make([] { return new TfmTb8Cnae; }), "9900800", "9900800"},
        {"fmTb8NatJu", &establishment, "CoNaturezaJuridica", make([] { return new TfmTb8NatJu; }), "5037", "5037"},
        {"fmTb8NatJu", &establishment, "CoNaturezaJuridica", make([] { return new TfmTb8NatJu; }), "", nullptr},
        // The municipality picker is handed its field.
        {"frmT8Munic", &contract, "CoMunicipioTrabalho", nullptr, "5300108", "5300108"},
        {"frmT8Munic", &contract, "CoMunicipioTrabalho", nullptr, "5300199", nullptr},
    };
    // For each case, the test stores a code, opens the picker, and records what is highlighted. It
    // also records whether that entry is current and inside the viewport. Then it presses Return
    // and checks the field.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.form) + " over \"" + c.stored + "\"");
        db::Field& target = c.record->FieldByName(QString::fromLatin1(c.field));
        // Stored before the picker opens, so the picker must find it on the way in.
        target.SetAsString(QString::fromLatin1(c.stored));
        QString highlighted;
        bool inView = false;
        bool stayedOpen = false;
        FormsScript script;
        script.expect(QString::fromLatin1(c.form), [&](QWidget* form) {
            auto* tree = form->findChild<QTreeWidget*>(QStringLiteral("TreeView1"));
            gui::settle();
            if (!tree->selectedItems().isEmpty()) {
                QTreeWidgetItem* node = tree->selectedItems().first();
                highlighted = node->text(0);
                inView = tree->currentItem() == node &&
                         tree->viewport()->rect().contains(tree->visualItemRect(node));
            } else if (tree->currentItem()) {
                // A current item that is not selected is recorded with a prefix. The prefix makes
                // it fail both the empty check and the starts-with-code check.
                highlighted = QStringLiteral("(current, not selected) ") + tree->currentItem()->text(0);
            }
            gui::press(tree, Qt::Key_Return);
            // A picker that accepted Return has closed itself. If it is still open, the script
            // cancels it so the modal call returns.
            stayedOpen = form->isVisible();
            return stayedOpen ? int(forms::mrCancel) : int(forms::mrNone);
        });
        // A null factory marks the municipality cases, which go through SelectMunicipality with
        // their target field.
        if (c.picker) {
            const std::unique_ptr<QDialog> picker(c.picker());
            forms::ShowModal(picker.get());
        } else {
            TfrmT8Munic::SelectMunicipality(target);
        }
        // Zero pending entries shows the scripted form was actually shown.
        EXPECT_EQ(script.pending(), 0);
        if (c.chosen) {
            // The code plus a space, so "11" cannot be matched by an entry such as "110...".
            EXPECT_TRUE(highlighted.startsWith(QString::fromLatin1(c.chosen) + QLatin1Char(' '))) << highlighted.toStdString();
            EXPECT_TRUE(inView);
            EXPECT_FALSE(stayedOpen);
            EXPECT_EQ(target.AsString(), QString::fromLatin1(c.chosen));
        } else {
            EXPECT_EQ(highlighted, QString());
            // When nothing is highlighted, Return must leave the stored code exactly as it was,
            // including "" and codes the picker does not list.
            EXPECT_EQ(target.AsString(), QString::fromLatin1(c.stored));
        }
    }
    establishment.Cancel();
    establishment.Close();
    // Resets the globals the factories changed, so later tests build pickers with the defaults.
    PickAdvanceMonth = false;
    AbsenceSlot = 1;
}

// The pickers kept for the whole run open over the field's code, not over the
// entry chosen last time, which may have been for another form.
TEST_F(Pickers, AKeptPickerOpensOverTheFieldNotOverTheLastChoice) {
    // The kept picker survives between calls, so the second showing could still carry the first
    // showing's selection.
    CreateStartupPickers();
    db::Field& workplace = contract.FieldByName(QStringLiteral("CoMunicipioTrabalho"));
    FormsScript script;
    script.expect(QStringLiteral("frmT8Munic"), [](QWidget* form) {
        auto* picker = static_cast<TfrmT8Munic*>(form);
        // The first showing chooses 5300108 by double click.
        clickNode(picker->TreeView1, nodeStartingWith(picker->TreeView1, QStringLiteral("5300108")), true);
        return int(forms::mrNone);
    });
    QString highlighted;
    script.expect(QStringLiteral("frmT8Munic"), [&](QWidget* form) {
        auto* tree = static_cast<TfrmT8Munic*>(form)->TreeView1;
        gui::settle();
        // Records the highlight only if the current item is also selected.
        if (tree->currentItem() && tree->currentItem()->isSelected()) highlighted = tree->currentItem()->text(0);
        gui::press(tree, Qt::Key_Return);
        return int(forms::mrNone);
    });
    db::Field& elsewhere = dmEntradaDados->ta8Empreg.FieldByName(QStringLiteral("CoMunicipioTrabalho"));
    EXPECT_TRUE(TfrmT8Munic::SelectMunicipality(elsewhere));
    EXPECT_EQ(elsewhere.AsString(), QStringLiteral("5300108"));
    // A code different from the last choice, which the second showing must open on.
    workplace.SetAsString(QStringLiteral("3550308"));
    EXPECT_TRUE(TfrmT8Munic::SelectMunicipality(workplace));
    EXPECT_TRUE(highlighted.startsWith(QStringLiteral("3550308"))) << highlighted.toStdString();
    // Return keeps the stored code, and the call still reports a choice.
    EXPECT_EQ(workplace.AsString(), QStringLiteral("3550308"));
    EXPECT_EQ(script.pending(), 0);
    FreeStartupPickers();
}

}  // namespace
