#include "entry/LetterButtons.h"
#include "entry/QueryGrid.h"
#include "entry/ufmConEmpreg.h"
#include "entry/ufmConEstab.h"
#include "entry/ufmDadosEmpreg.h"
#include "entry/ufmDadosEstab.h"
#include "entry/ufmExcluir.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Table.h"
#include "platform/ui/EntryForm.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MaskAdapter.h"
#include "platform/ui/ProgressHost.h"
#include "shell/UdmLobrix.h"
#include "shell/udmEntradaDados.h"
#include "shell/ugFuncoes.h"
#include "shell/ugListasAssistente.h"
#include "support/Builders.h"
#include "support/DataFolder.h"
#include "support/FormsScript.h"
#include "support/GuiDriver.h"
#include "support/OtherCopy.h"
#include "support/ScriptedMessages.h"
#include "support/ValidDeclaration.h"
#include "support/WindowSystem.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QToolButton>
#include <QWindow>
#include <QKeyEvent>
#include <gtest/gtest.h>
#include <sqlite3.h>

static void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

using Row = QMap<QString, QString>;

using gui::settle;

class Lists : public ::testing::Test {
protected:
    TempProgramWithModules program;
    ScriptedMessages messages;

    void SetUp() override { messages.acceptOkBoxes(); }
    void TearDown() override {
        delete fmConEstab;
        fmConEstab = nullptr;
        delete fmConEmpreg;
        fmConEmpreg = nullptr;
        delete fmExcluir;
        fmExcluir = nullptr;
    }
    void store(const QString& table, const Row& row) { StoreRow(dmLobrix->dbZuvo, table, row); }
    int count(const QString& table) { return int(ReadRows(dmLobrix->dbZuvo, table).size()); }
    Row estab(int n, const Row& overrides = {}) {
        Row r = valid::With(valid::Establishment(n, 0), overrides);
        store(QStringLiteral("Bd8emp.DB"), r);
        return r;
    }
    void contracts(const Row& e, int from, int to, const Row& overrides = {}) {
        for (int i = from; i < to; ++i)
            store(QStringLiteral("Bd8vinc.DB"), valid::With(valid::Contract(e, i), overrides));
    }
    // Shows the establishment list as the open command does, runs `work` in it, then closes it.
    void inEstablishmentList(std::uint8_t mode, const std::function<void(TfmConEstab*)>& work) {
        fmConEstab = new TfmConEstab();
        fmConEstab->ModoExclusao = mode;
        FormsScript script;
        script.expect(QStringLiteral("fmConEstab"), [&](QWidget*) {
            settle();
            work(fmConEstab);
            return forms::mrCancel;
        });
        forms::ShowModal(fmConEstab);
    }
    // The delete form as the establishment list hands it the establishment.
    void showDeleteForm(const Row& e) {
        fmExcluir = new TfmExcluir();
        fmExcluir->Key = {e.value("AnBase"), e.value("CoCgcCeiEstabelecimento"), e.value("NuPrefixoEstabelecimento")};
        fmExcluir->show();
        settle();
    }
    QStringList names(QueryGrid* grid) {
        QStringList out;
        for (int i = 0; i < grid->RowCount(); ++i) out << grid->Value(i, QStringLiteral("NoRazaoEstabelecimento"));
        return out;
    }
};

TEST_F(Lists, TheEstablishmentListFiltersByInscriptionNameAndLetters) {
    estab(1, {{"NoRazaoEstabelecimento", "ALFA LTDA"}});
    estab(2, {{"NoRazaoEstabelecimento", "EPSILON SA"}});
    estab(3, {{"NoRazaoEstabelecimento", "FOXTROT ME"}});
    const QString cei = valid::Cei(QStringLiteral("51234567890"));
    estab(4, {{"NoRazaoEstabelecimento", "OBRA XIS"}, {"CoCgcCeiEstabelecimento", cei}, {"InInscrEstabelecimento", "3"}});
    estab(5, {{"NoRazaoEstabelecimento", "OUTRO ANO"}, {"AnBase", "2010"}});
    inEstablishmentList(0, [&](TfmConEstab* list) {
        // In key order: the CEI, stored with its two zeros, first.
        EXPECT_EQ(names(list->DBGridEstab), (QStringList{"OBRA XIS", "ALFA LTDA", "EPSILON SA", "FOXTROT ME"}));
        EXPECT_EQ(QApplication::focusWidget(), list->mdInscricao);
        // The grid shows a CEI without its zeros and finds it by the digits shown.
        EXPECT_EQ(list->DBGridEstab->model()->index(0, 0).data().toString(), FormatInscricao(cei, "3"));
        gui::type(cei.mid(2, 4));
        EXPECT_EQ(names(list->DBGridEstab), QStringList{"OBRA XIS"});
        EXPECT_TRUE(gui::typeInto(list->mdInscricao, valid::EstablishmentCnpj(2).left(8)));
        EXPECT_EQ(names(list->DBGridEstab), QStringList{"EPSILON SA"});
        EXPECT_TRUE(gui::typeInto(list->mdInscricao, QString()));
        EXPECT_EQ(names(list->DBGridEstab).size(), 4);

        QTest::mouseClick(list->letters->Button("EF"), Qt::LeftButton);
        settle();
        EXPECT_EQ(names(list->DBGridEstab), (QStringList{"EPSILON SA", "FOXTROT ME"}));
        QTest::mouseClick(list->letters->Button("X"), Qt::LeftButton);
        settle();
        EXPECT_EQ(names(list->DBGridEstab), QStringList());
        // A typed name wins over the pressed letter.
        gui::click(list->edRazao);
        EXPECT_EQ(QApplication::focusWidget(), list->edRazao);
        gui::type("alf");
        EXPECT_EQ(names(list->DBGridEstab), QStringList{"ALFA LTDA"});
        QTest::mouseClick(list->letters->SbTodos, Qt::LeftButton);
        settle();
        EXPECT_EQ(list->DBGridEstab->RowCount(), 4);
    });
}

// Alt with a letter that no button of the list has (Alt+V, Alt+X, Alt+Z, in
// either case) is no text for the name filter: the name typed stays, and so do
// the rows it finds.
TEST_F(Lists, AnAltKeyWithALetterTypesNothingIntoAFilter) {
    estab(1, {{"NoRazaoEstabelecimento", "ALFA LTDA"}});
    estab(2, {{"NoRazaoEstabelecimento", "VALE SA"}});
    estab(3, {{"NoRazaoEstabelecimento", "XAVIER ME"}});
    inEstablishmentList(0, [&](TfmConEstab* list) {
        gui::click(list->edRazao);
        ASSERT_EQ(QApplication::focusWidget(), list->edRazao);
        gui::type("A");
        for (Qt::Key letter : {Qt::Key_V, Qt::Key_X, Qt::Key_Z})
            for (Qt::KeyboardModifiers mods : {Qt::KeyboardModifiers(Qt::AltModifier), Qt::AltModifier | Qt::ShiftModifier}) {
                SCOPED_TRACE(testing::Message() << QKeySequence(letter | mods).toString().toStdString());
                gui::key(letter, mods);
                EXPECT_EQ(list->edRazao->text(), QStringLiteral("A"));
                EXPECT_EQ(names(list->DBGridEstab), QStringList{"ALFA LTDA"});
            }
    });
}

TEST_F(Lists, WhereTheFocusGoesAfterAFilter) {
    estab(1, {{"NoRazaoEstabelecimento", "ALFA LTDA"}});
    estab(2, {{"NoRazaoEstabelecimento", "BETA LTDA"}});
    estab(3, {{"NoRazaoEstabelecimento", "BRAVO LTDA"}});
    // The keys typed in the list as it opens: '\t' Tab, '<' Shift+Tab. Tab from the name
    // reaches the grid, which runs no filter's exit; Shift+Tab leaves it for the inscription.
    struct Case {
        std::uint8_t mode;
        const char* keys;
        const char* focus;
    } cases[] = {
        {0, "", "mdInscricao"},         {0, "\t", "edRazao"},          {0, "12\t", "DBGridEstab"},
        {0, "\tALFA<", "BtExibir"},    {1, "\tALFA<", "btExcluir"},   {0, "\tZZZ<", "BtExibir"},
        {0, "\tB<", "DBGridEstab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + c.keys);
        inEstablishmentList(c.mode, [&](TfmConEstab*) {
            ASSERT_TRUE(gui::focused());
            for (const char* k = c.keys; *k; ++k) {
                if (*k == '\t')
                    gui::tab();
                else if (*k == '<')
                    gui::key(Qt::Key_Backtab);
                else
                    gui::type(QString(QLatin1Char(*k)));
            }
            ASSERT_NE(QApplication::focusWidget(), nullptr) << "nothing has the keyboard after the keys";
            EXPECT_EQ(QApplication::focusWidget()->objectName().toStdString(), std::string(c.focus));
        });
    }
}

// Typed and left as a user does: the filter's exit runs the search and moves
// on to the name box, the grid or the action button; Tab from the name box
// goes to the grid, which runs no exit.
TEST_F(Lists, LeavingAFilterOfTheEstablishmentListSearchesAndMovesOn) {
    estab(1, {{"NoRazaoEstabelecimento", "ALFA LTDA"}});
    estab(2, {{"NoRazaoEstabelecimento", "BETA LTDA"}});
    estab(3, {{"NoRazaoEstabelecimento", "BRAVO LTDA"}});
    const QString beta = valid::EstablishmentCnpj(2).left(8);
    const Qt::KeyboardModifiers back = Qt::ShiftModifier;
    struct Case {
        std::uint8_t mode;
        QString keys;  // from the inscription box, which has the focus when the list shows
        Qt::KeyboardModifiers leave;  // of the Tab that leaves the last box
        const char* focus;
        QStringList listed;
    } cases[] = {
        {0, "", {}, "edRazao", {"ALFA LTDA", "BETA LTDA", "BRAVO LTDA"}},
        {0, beta, {}, "BtExibir", {"BETA LTDA"}},
        {1, beta, {}, "btExcluir", {"BETA LTDA"}},
        {0, "\tb", {}, "DBGridEstab", {"BETA LTDA", "BRAVO LTDA"}},
        {0, "\tb", back, "DBGridEstab", {"BETA LTDA", "BRAVO LTDA"}},
        {0, "\talfa", back, "BtExibir", {"ALFA LTDA"}},
        {1, "\talfa", back, "btExcluir", {"ALFA LTDA"}},
        {0, "\tzzz", back, "BtExibir", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys.toStdString() + (c.leave ? " Shift+Tab" : " Tab") + (c.mode ? " deleting" : ""));
        inEstablishmentList(c.mode, [&](TfmConEstab* list) {
            ASSERT_EQ(gui::focused(), list->mdInscricao);
            gui::type(c.keys);
            gui::key(Qt::Key_Tab, c.leave);
            EXPECT_EQ(gui::focused() ? gui::focused()->objectName() : QString(), QString::fromLatin1(c.focus));
            EXPECT_EQ(names(list->DBGridEstab), c.listed);
        });
    }
}

TEST_F(Lists, LeavingAFilterOfTheEmployeeListSearchesAndMovesOn) {
    const Row e = estab(1);
    contracts(e, 0, 3);
    CurrentEstablishment = {e.value("AnBase"),         e.value("NuPrefixoEstabelecimento"),
                            e.value("NoRazaoEstabelecimento"), e.value("InInscrEstabelecimento"),
                            e.value("CoCgcCeiEstabelecimento"), e.value("CoCgcVinculado"), 0};
    const struct Case {
        QString keys;  // from the PIS/PASEP box, which has the focus when the list shows
        Qt::KeyboardModifiers leave;
        const char* focus;
        int rows;
    } cases[] = {
        {"", {}, "edNome", 3},
        {valid::ContractPis(1), {}, "BtExibir", 1},
        {"\tqqq", {}, "DBGridVinculo", 0},
        {"\tqqq", Qt::ShiftModifier, "BtNovo", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys.toStdString() + (c.leave ? " Shift+Tab" : " Tab"));
        delete fmConEmpreg;
        fmConEmpreg = new TfmConEmpreg();
        FormsScript script;
        script.expect(QStringLiteral("fmConEmpreg"), [&](QWidget*) -> int {
            settle();
            TfmConEmpreg* list = fmConEmpreg;
            EXPECT_EQ(gui::focused(), list->edPisPasep);
            gui::type(c.keys);
            gui::key(Qt::Key_Tab, c.leave);
            EXPECT_EQ(gui::focused() ? gui::focused()->objectName() : QString(), QString::fromLatin1(c.focus));
            EXPECT_EQ(list->DBGridVinculo->RowCount(), c.rows);
            return forms::mrCancel;
        });
        forms::ShowModal(fmConEmpreg);
        EXPECT_EQ(script.pending(), 0);
    }
}

TEST_F(Lists, ExibirOpensTheChosenEstablishmentAndRepairsAContradictingType) {
    const QString cei = valid::Cei(QStringLiteral("51234567890"));
    struct Case {
        const char* name;
        Row overrides;       // the stored establishment
        const char* repaired;
        const char* code;    // "": opened
    } cases[] = {
        {"a CNPJ stored as a CEI", {{"InInscrEstabelecimento", "3"}}, "1", ""},
        {"a CEI stored as a CNPJ", {{"CoCgcCeiEstabelecimento", cei}, {"InInscrEstabelecimento", "1"}}, "3", ""},
        {"a bad prefix", {{"NuPrefixoEstabelecimento", "a"}}, "1", "1052"},
        {"an invalid number", {{"CoCgcCeiEstabelecimento", "12345678901234"}}, "1", "1002"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* table : {"Bd8emp.DB", "Bd8vinc.DB"}) {
            db::Table t(dmLobrix->dbZuvo, QString::fromLatin1(table));
            t.Open();
            t.EmptyTable();
            t.Close();
        }
        const Row e = estab(2, c.overrides);
        contracts(e, 0, 2);
        messages.clear();
        QString opened;
        inEstablishmentList(0, [&](TfmConEstab* list) {
            FormsScript script;
            if (!*c.code)
                script.expect(QStringLiteral("fmDadosEstab"), [&](QWidget* w) {
                    auto* form = static_cast<TfmDadosEstab*>(w);
                    opened = form->Key.inscription + (form->IsNewEstablishment ? "/new" : "/old");
                    return forms::mrOk;
                });
            QTest::mouseClick(list->BtExibir, Qt::LeftButton);
            settle();
            EXPECT_TRUE(list->isVisible());  // back after the establishment form, or still there
        });
        EXPECT_EQ(messages.codes(), *c.code ? QStringList{QString::fromLatin1(c.code)} : QStringList());
        EXPECT_EQ(opened, *c.code ? QString() : e.value("CoCgcCeiEstabelecimento") + "/old");
        // The row and its contracts carry the same type.
        for (const char* table : {"Bd8emp.DB", "Bd8vinc.DB"})
            for (const Row& r : ReadRows(dmLobrix->dbZuvo, QString::fromLatin1(table)))
                EXPECT_EQ(r.value("InInscrEstabelecimento"), QString::fromLatin1(c.repaired)) << table;
    }
}

TEST_F(Lists, TheEmployeeListShowsTheContractsOfTheCurrentEstablishment) {
    const Row e = estab(1);
    contracts(e, 0, 3);
    contracts(valid::With(e, {{"NuPrefixoEstabelecimento", "01"}}), 10, 12);
    // A contract without PIS/PASEP, which Exibir offers to delete.
    store(QStringLiteral("Bd8vinc.DB"), valid::With(valid::Contract(e, 7), {{"CoPisPasepEmpregado", ""},
                                                                            {"NoEmpregado", "ZULU SEM PIS"}}));
    CurrentEstablishment = {e.value("AnBase"),         e.value("NuPrefixoEstabelecimento"),
                            e.value("NoRazaoEstabelecimento"), e.value("InInscrEstabelecimento"),
                            e.value("CoCgcCeiEstabelecimento"), e.value("CoCgcVinculado"), 0};
    fmConEmpreg = new TfmConEmpreg();
    FormsScript script;
    script.expect(QStringLiteral("fmConEmpreg"), [&](QWidget*) -> int {
        settle();
        TfmConEmpreg* list = fmConEmpreg;
        EXPECT_EQ(list->DBGridVinculo->RowCount(), 4);
        EXPECT_EQ(QApplication::focusWidget(), list->edPisPasep);
        EXPECT_EQ(list->edRazao->text(), e.value("NoRazaoEstabelecimento"));
        // Leaving a filter for the other one moves on: an empty PIS/PASEP to the name; then one row
        // Exibir, none Novo, several the grid. (Tab from the name reaches the grid, which runs no exit.)
        gui::tab();
        EXPECT_EQ(QApplication::focusWidget(), list->edNome);
        const QString pis = valid::ContractPis(1);
        EXPECT_TRUE(gui::typeAndLeave(list->edPisPasep, pis));
        EXPECT_EQ(list->DBGridVinculo->RowCount(), 1);
        EXPECT_EQ(QApplication::focusWidget(), list->BtExibir);
        EXPECT_TRUE(gui::typeAndLeave(list->edPisPasep, QString()));
        EXPECT_EQ(QApplication::focusWidget(), list->edNome);
        gui::type(QStringLiteral("QQQ"));
        gui::key(Qt::Key_Backtab);
        EXPECT_EQ(list->DBGridVinculo->RowCount(), 0);
        EXPECT_EQ(QApplication::focusWidget(), list->BtNovo);
        EXPECT_TRUE(gui::typeInto(list->edNome, QString()));
        gui::key(Qt::Key_Backtab);
        EXPECT_EQ(list->DBGridVinculo->RowCount(), 4);
        EXPECT_EQ(QApplication::focusWidget(), list->DBGridVinculo);

        // Exibir on the row without PIS/PASEP: deleted on Yes, the counts follow.
        const int last = list->DBGridVinculo->RowCount() - 1;
        gui::clickCell(list->DBGridVinculo, list->DBGridVinculo->model()->index(0, 0));
        EXPECT_TRUE(list->DBGridVinculo->CurrentValue("coPisPasepEmpregado").isEmpty());
        messages.answer("mrYes");
        QTest::mouseClick(list->BtExibir, Qt::LeftButton);
        settle();
        EXPECT_EQ(list->DBGridVinculo->RowCount(), last);
        return forms::mrCancel;
    });
    forms::ShowModal(fmConEmpreg);
    EXPECT_EQ(count(QStringLiteral("Bd8vinc.DB")), 5);
    // A PIS/PASEP the employee form leaves in the search box while the list is
    // hidden is the search the list shows when it comes back.
    ASSERT_TRUE(EmployeeListSearchPis);
    EmployeeListSearchPis(valid::ContractPis(2));
    fmConEmpreg->show();
    settle();
    EXPECT_EQ(fmConEmpreg->DBGridVinculo->RowCount(), 1);
    fmConEmpreg->hide();
    db::Table t(dmLobrix->dbZuvo, QStringLiteral("Bd8emp.DB"));
    t.Open();
    ASSERT_TRUE(t.FindKey({e.value("AnBase"), e.value("CoCgcCeiEstabelecimento"), e.value("NuPrefixoEstabelecimento")}));
    EXPECT_EQ(t.FieldByName("NuVinculosEstabelecimento").AsString(), QStringLiteral("000003"));
    t.Close();
}

// Closed, the employee list lets go of its rows (the whole establishment's,
// which for a large one is most of the program's memory); shown again, it
// reads them afresh. Each shown column is the stored one in its display form.
TEST_F(Lists, TheEmployeeListLetsGoOfItsRowsWhenClosedAndReadsThemAgain) {
    const Row e = estab(1);
    contracts(e, 0, 3);
    CurrentEstablishment = {e.value("AnBase"),         e.value("NuPrefixoEstabelecimento"),
                            e.value("NoRazaoEstabelecimento"), e.value("InInscrEstabelecimento"),
                            e.value("CoCgcCeiEstabelecimento"), e.value("CoCgcVinculado"), 0};
    fmConEmpreg = new TfmConEmpreg();
    QueryGrid* grid = fmConEmpreg->DBGridVinculo;
    const auto shown = [&] {
        QStringList rows;
        const QAbstractItemModel* model = grid->model();
        for (int r = 0; r < model->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < model->columnCount(); ++c) cells << model->index(r, c).data().toString();
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    };
    QStringList expected;
    for (int i = 0; i < 3; ++i) {
        const Row c = valid::Contract(e, i);
        const QString pis = c.value("CoPisPasepEmpregado"), admission = c.value("DaAdmissaoEmpregado");
        expected << QStringList{pis.left(3) + '.' + pis.mid(3, 5) + '.' + pis.mid(8, 2) + '.' + pis.mid(10, 1),
                                c.value("NoEmpregado"),
                                admission.left(2) + '/' + admission.mid(2, 2) + '/' + admission.mid(4, 4),
                                CoCboDisplayText(c.value("CoCbo"))}
                        .join(QLatin1Char('|'));
    }
    fmConEmpreg->show();
    settle();
    EXPECT_EQ(shown(), expected);
    // The third row, reached by keys: a column the grid does not show is read as stored too.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 1)).center());
    QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(grid->CurrentRow(), 2);
    EXPECT_EQ(grid->CurrentValue("DaDesligamentoEmpregado"), valid::Contract(e, 2).value("DaDesligamentoEmpregado"));
    const int rowHeight = grid->rowHeight(0);
    ASSERT_GT(rowHeight, 0);
    QTest::mouseClick(fmConEmpreg->BtCancelar, Qt::LeftButton);
    settle();
    ASSERT_FALSE(fmConEmpreg->isVisible());
    EXPECT_EQ(grid->RowCount(), 0);
    EXPECT_FALSE(dmEntradaDados->quConVinculo.Active());
    // A contract stored while the list was closed is among the rows read again.
    contracts(e, 3, 4);
    fmConEmpreg->show();
    settle();
    EXPECT_EQ(grid->RowCount(), 4);
    EXPECT_EQ(grid->Value(3, "NoEmpregado"), valid::Contract(e, 3).value("NoEmpregado"));
    // The rows read again look as before: their height, and no row header.
    EXPECT_EQ(grid->verticalHeader()->count(), 4);
    EXPECT_TRUE(grid->verticalHeader()->isHidden());
    EXPECT_EQ(grid->rowHeight(3), rowHeight);
    fmConEmpreg->hide();
}

// Records the progress a deletion reports.
class RecordingProgress : public forms::ProgressHost {
public:
    void SetProgressMaximum(int maximum) override { this->maximum = maximum; }
    void SetProgress(int position) override { positions << position; }
    int maximum = 0;
    QList<int> positions;
};

// Alt+N and a PIS typed straight after it: every digit lands in the new
// contract's PIS field, none in the list the form replaces nor lost while the
// list is blocked behind the form that has not yet been given the keyboard.
TEST_F(Lists, APisTypedStraightAfterAltNGoesToTheNewContract) {
    const Row e = estab(1);
    contracts(e, 0, 1);
    CurrentEstablishment = {e.value("AnBase"),         e.value("NuPrefixoEstabelecimento"),
                            e.value("NoRazaoEstabelecimento"), e.value("InInscrEstabelecimento"),
                            e.value("CoCgcCeiEstabelecimento"), e.value("CoCgcVinculado"), 0};
    fmConEmpreg = new TfmConEmpreg();
    fmDadosEmpreg = new TfmDadosEmpreg();
    QString typedPis;
    FormsScript script;
    script.expect(QStringLiteral("fmConEmpreg"), [&](QWidget*) -> int {
        settle();
        QWindow* list = fmConEmpreg->windowHandle();
        EXPECT_TRUE(list && fmConEmpreg->isActiveWindow());
        // The digits are queued before Alt+N is handled, as from a user typing on at once.
        for (const QChar c : QStringLiteral("12345678901")) {
            QCoreApplication::postEvent(list, new QKeyEvent(QEvent::KeyPress, c.unicode(), Qt::NoModifier, QString(c)));
            QCoreApplication::postEvent(list, new QKeyEvent(QEvent::KeyRelease, c.unicode(), Qt::NoModifier, QString(c)));
        }
        QTest::keyClick(fmConEmpreg->focusWidget(), Qt::Key_N, Qt::AltModifier);
        settle();
        return forms::mrCancel;
    });
    script.expect(QStringLiteral("fmDadosEmpreg"), [&](QWidget* form) -> int {
        // The window manager gives the new form the keyboard only now.
        gui::activate(form);
        gui::waitUntil([] { return ui::EditValue(fmDadosEmpreg->dePisPasep).size() == 11; },
                       "the 11 digits typed after Alt+N in the PIS field");
        typedPis = ui::EditValue(fmDadosEmpreg->dePisPasep);
        return forms::mrCancel;
    });
    forms::ShowModal(fmConEmpreg);
    EXPECT_EQ(typedPis, QStringLiteral("12345678901"));
    EXPECT_EQ(script.pending(), 0);
    delete fmDadosEmpreg;
    fmDadosEmpreg = nullptr;
}

// On a wide screen the list's contents grow: the inscription box and the
// column titles still show whole.
TEST_F(Lists, TheEmployeeListShowsItsInscriptionAndColumnTitlesWholeOnAWideScreen) {
    const Row e = estab(1);
    contracts(e, 0, 1);
    CurrentEstablishment = {e.value("AnBase"),         e.value("NuPrefixoEstabelecimento"),
                            e.value("NoRazaoEstabelecimento"), e.value("InInscrEstabelecimento"),
                            e.value("CoCgcCeiEstabelecimento"), e.value("CoCgcVinculado"), 0};
    fmConEmpreg = new TfmConEmpreg();
    forms::ScaleFormForScreen(fmConEmpreg, {1366, 768}, QSize(760, 460), QSize(850, 550));
    fmConEmpreg->show();
    settle();
    QLineEdit* inscription = fmConEmpreg->mdInscricao;
    EXPECT_EQ(inscription->displayText(), FormatInscricao(e.value("CoCgcCeiEstabelecimento"), "1"));
    EXPECT_GT(inscription->contentsRect().width(), inscription->fontMetrics().horizontalAdvance(inscription->displayText()));
    QHeaderView* header = fmConEmpreg->DBGridVinculo->horizontalHeader();
    const QAbstractItemModel* model = fmConEmpreg->DBGridVinculo->model();
    for (int i = 0; i < model->columnCount(); ++i) {
        const QString title = model->headerData(i, Qt::Horizontal).toString();
        const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        EXPECT_GE(header->sectionSize(i), header->fontMetrics().horizontalAdvance(title) + margins) << title.toStdString();
    }
    fmConEmpreg->hide();
}

TEST_F(Lists, DeletingAnEstablishmentRemovesExactlyItsContracts) {
    const Row e = estab(1);
    contracts(e, 0, 3);
    const Row other = estab(1, {{"NuPrefixoEstabelecimento", "01"}});
    contracts(other, 10, 12);
    showDeleteForm(e);
    EXPECT_EQ(fmExcluir->pbTipoZuvo->text(), QStringLiteral("ZUVO com empregados"));
    EXPECT_EQ(fmExcluir->edTipoCGCCEI->text(), QStringLiteral("CNPJ"));
    EXPECT_EQ(fmExcluir->edCgcVinculado->text(), QString());
    // The question is its own box: titled "Confirmação", No by default; No deletes nothing.
    messages.answer("mrNo");
    gui::click(fmExcluir->bbExcluir);
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].kind, msg::BoxKind::Confirmation);
    EXPECT_EQ(messages.shown()[0].buttons, msg::BoxButtons::YesNo);
    EXPECT_EQ(messages.shown()[0].title, QStringLiteral("Confirmação"));
    EXPECT_EQ(messages.shown()[0].defaultButton, QStringLiteral("mrNo"));
    EXPECT_EQ(count(QStringLiteral("Bd8emp.DB")), 2);
    EXPECT_EQ(count(QStringLiteral("Bd8vinc.DB")), 5);
    fmExcluir->MarkEstablishmentOpen();
    RecordingProgress progress;
    fmExcluir->DeleteEstablishment(progress);
    EXPECT_EQ(progress.maximum, 4);
    EXPECT_EQ(progress.positions.first(), 1);
    EXPECT_EQ(progress.positions.last(), 4);
    EXPECT_EQ(count(QStringLiteral("Bd8emp.DB")), 1);
    EXPECT_EQ(count(QStringLiteral("Bd8vinc.DB")), 2);
}

// Another copy stores a contract of the establishment while the deletion
// runs, its row already gone in the deletion's transaction. The deletion takes
// every contract as its own transaction finds them, not a number counted
// before it began: the contract is either refused to the other copy or
// deleted with the rest, never left without its establishment.
TEST_F(Lists, ADeletionLeavesNoContractThatAnotherCopyStoresWhileItRuns) {
    const QString outcomeFile = program.path() + QStringLiteral("other-copy-outcome");
    for (const int before : {0, 2}) {
        SCOPED_TRACE(QStringLiteral("%1 contracts before").arg(before).toStdString());
        const Row e = estab(10 + before);
        contracts(e, 0, before);
        showDeleteForm(e);
        struct Meddling : RecordingProgress {
            std::function<void()> once;
            void SetProgress(int position) override {
                RecordingProgress::SetProgress(position);
                if (once) std::exchange(once, nullptr)();
            }
        } progress;
        progress.once = [&] {
            EXPECT_TRUE(InAnotherCopy(program.dataFolder(), [&](const std::shared_ptr<db::Database>& own) {
                QFile outcome(outcomeFile);
                if (!outcome.open(QIODevice::WriteOnly)) throw std::runtime_error("no outcome file");
                try {
                    db::Table t(own, QStringLiteral("Bd8vinc.DB"));
                    t.Open();
                    valid::Append(t, valid::Contract(e, 50));
                    outcome.write("stored");
                } catch (const db::DbError& refused) {
                    outcome.write(refused.kind() == db::ErrorKind::Busy ? "in use" : "failed");
                }
            }));
        };
        fmExcluir->MarkEstablishmentOpen();
        fmExcluir->DeleteEstablishment(progress);
        QFile outcome(outcomeFile);
        ASSERT_TRUE(outcome.open(QIODevice::ReadOnly));
        const QByteArray told = outcome.readAll();
        EXPECT_TRUE(told == "stored" || told == "in use") << told.toStdString();
        int left = 0;
        for (const Row& c : ReadRows(dmLobrix->dbZuvo, QStringLiteral("Bd8vinc.DB")))
            left += c.value("CoCgcCeiEstabelecimento") == e.value("CoCgcCeiEstabelecimento");
        EXPECT_EQ(left, 0) << "contracts without their establishment";
        EXPECT_EQ(count(QStringLiteral("Bd8emp.DB")), 0);
        delete fmExcluir;
        fmExcluir = nullptr;
    }
}

TEST_F(Lists, AFailedDeletionWritesNothingAndIsReportedNextTime) {
    const Row e = estab(1);
    contracts(e, 0, 3);
    showDeleteForm(e);
    {
        // Another program holds the contracts' file.
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open((program.dataFolder() + "/Bd8vinc.DB").toUtf8().constData(), &other), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        messages.answer("mrYes");
        gui::click(fmExcluir->bbExcluir);
        ASSERT_EQ(messages.shown().size(), 2);
        // Another user's hold is expected, and told in the program's words.
        EXPECT_EQ(messages.shown().last().kind, msg::BoxKind::Warning);
        EXPECT_TRUE(messages.shown().last().text.contains("está em uso por outro usuário"))
            << messages.shown().last().text.toStdString();
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
    }
    EXPECT_EQ(count(QStringLiteral("Bd8emp.DB")), 1);
    EXPECT_EQ(count(QStringLiteral("Bd8vinc.DB")), 3);
    // The next opening of the establishment reports the unfinished deletion.
    messages.clear();
    dmEntradaDados->ta8Empresa.Open();
    RecoverInterruptedOperation({e.value("AnBase"), e.value("CoCgcCeiEstabelecimento"), e.value("NuPrefixoEstabelecimento")});
    dmEntradaDados->ta8Empresa.Close();
    EXPECT_EQ(messages.codes(), QStringList{"0501"});
}

// The filters' exits move the focus on (to the name box, the grid, the action
// button) for a user who leaves by the keyboard. One who clicks into the other
// filter instead, with the mouse as the window system gives it, and types
// there, has the text there; in both lists, from each filter.
class ListsOnX11 : public Lists {
protected:
    void clickAndType(QLineEdit* edit, const QString& text) {
        ASSERT_TRUE(gui::clickWithMouse(edit));
        gui::xtype(text, 40);
        ASSERT_TRUE(gui::keysTaken());
        EXPECT_EQ(gui::focused(), edit);
        EXPECT_EQ(ui::EditValue(edit), text);
    }
};

TEST_F(ListsOnX11, AClickIntoTheOtherFilterWinsOverTheMoveTheExitOfTheFilterLeftMakes) {
    LOBRIX_NEEDS_WINDOW_SYSTEM();
    const Row alfa = estab(1, {{"NoRazaoEstabelecimento", "ALFA LTDA"}});
    estab(2, {{"NoRazaoEstabelecimento", "BETA LTDA"}});
    estab(3, {{"NoRazaoEstabelecimento", "BRAVO LTDA"}});
    {
        const gui::KeyRecord record;
        SCOPED_TRACE("establishments: the inscription, to the grid");
        inEstablishmentList(0, [&](TfmConEstab* list) {
            ASSERT_TRUE(gui::activate(list));
            ASSERT_EQ(gui::focused(), list->mdInscricao);
            gui::type(valid::EstablishmentCnpj(2).left(8));
            clickAndType(list->edRazao, "BRA");
        });
    }
    {
        const gui::KeyRecord record;
        SCOPED_TRACE("establishments: the name, to the grid");
        inEstablishmentList(0, [&](TfmConEstab* list) {
            ASSERT_TRUE(gui::activate(list));
            gui::tab();
            ASSERT_EQ(gui::focused(), list->edRazao);
            gui::type("B");
            clickAndType(list->mdInscricao, valid::EstablishmentCnpj(1).left(4));
        });
    }
    contracts(alfa, 0, 3);
    CurrentEstablishment = {alfa.value("AnBase"),         alfa.value("NuPrefixoEstabelecimento"),
                            alfa.value("NoRazaoEstabelecimento"), alfa.value("InInscrEstabelecimento"),
                            alfa.value("CoCgcCeiEstabelecimento"), alfa.value("CoCgcVinculado"), 0};
    const struct {
        const char* exit;
        bool fromTheName;
    } employees[] = {{"employees: the PIS/PASEP, to the action button", false}, {"employees: the name, to the grid", true}};
    for (const auto& c : employees) {
        const gui::KeyRecord record;
        SCOPED_TRACE(c.exit);
        delete fmConEmpreg;
        fmConEmpreg = new TfmConEmpreg();
        FormsScript script;
        script.expect(QStringLiteral("fmConEmpreg"), [&](QWidget*) -> int {
            settle();
            TfmConEmpreg* list = fmConEmpreg;
            EXPECT_TRUE(gui::activate(list));
            EXPECT_EQ(gui::focused(), list->edPisPasep);
            if (c.fromTheName) {
                gui::tab();
                EXPECT_EQ(gui::focused(), list->edNome);
                gui::type("J");
                clickAndType(list->edPisPasep, valid::ContractPis(1).left(3));
            } else {
                gui::type(valid::ContractPis(1));
                clickAndType(list->edNome, "JOSE");
            }
            return forms::mrCancel;
        });
        forms::ShowModal(fmConEmpreg);
        EXPECT_EQ(script.pending(), 0);
    }
}

}  // namespace
