/*
 * Tests the multi-delete, transfer and contract-type maintenance wizards against the establishment
 * table Bd8emp.DB and the contract table Bd8vinc.DB. The fixture stores establishments and their
 * contracts through the valid:: builders in the program's database. Each test then drives the
 * wizards in one of two ways. It may set a wizard's Key and Linhas itself and show only its last
 * page. Or it may start the whole wizard and let a FormsScript answer each page by its object name
 * in the order the pages open. Results are checked in the stored rows and in the message codes and
 * boxes captured by ScriptedMessages. The AnotherCopysJob tests run the DISABLED_Run test in a
 * second process, which changes the same tables while a wizard is open. The failure test adds
 * SQLite triggers that abort one change half-way.
 */
#include "entry/maintenance/MaintenanceWizards.h"
#include "entry/QueryGrid.h"
#include "entry/maintenance/ufmAltVinculo00.h"
#include "entry/maintenance/ufmAltVinculo01.h"
#include "entry/maintenance/ufmAltVinculo02.h"
#include "entry/ufmConEstab.h"
#include "entry/maintenance/ufmCopEstab00.h"
#include "entry/maintenance/ufmCopEstab03.h"
#include "entry/maintenance/ufmExclMult00.h"
#include "entry/maintenance/ufmExclMult04.h"
#include "entry/ufmTipoInscricao.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/EntryWidgets.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/MaskAdapter.h"
#include "platform/ui/TickList.h"
#include "rules/ugRegrasIdentificacao.h"
#include "shell/UdmLobrix.h"
#include "shell/udmEntradaDados.h"
#include "shell/ugListasAssistente.h"
#include "support/Builders.h"
#include "support/DataFolder.h"
#include "support/FormsScript.h"
#include "support/GuiDriver.h"
#include "support/OtherCopy.h"
#include "support/ScriptedMessages.h"
#include "support/ValidDeclaration.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextDocument>
#include <gtest/gtest.h>
#include <sqlite3.h>

// Lets googletest print QString values in failure messages as quoted text rather than as raw
// bytes.
static void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

using Row = QMap<QString, QString>;

// Valid both as a CNPJ and as a CEI ("00" + 12 digits).
const QString kBoth = QStringLiteral("00100009000174");
// Exactly 52 characters long, counting its spaces; used to check that long names do not confuse
// the list's line keys.
const QString kName52 = QStringLiteral("MARIA DA CONCEICAO DOS SANTOS OLIVEIRA PEREIRA SILVA");

using gui::child;
using gui::clickChild;
using gui::settle;

// The offscreen platform activates no window by itself; the page takes the
// focus it gave itself when shown.
void activate(QWidget* page) {
    // The widget that held focus before activation; activating the window may move the focus
    // elsewhere.
    QWidget* wanted = page->focusWidget();
    // The offscreen platform does not activate windows, so activation is forced here so that key
    // events reach this page.
    QApplication::setActiveWindow(page);
    settle();
    // Gives the focus back only when activation moved it away from the widget the page had chosen.
    if (wanted && QApplication::focusWidget() != wanted) wanted->setFocus();
    settle();
}

// Alt + the key on the page, as the user presses an access key.
void accessKey(QWidget* page, Qt::Key key) {
    // Activation must come first; otherwise the Alt key press would go to whichever window was
    // active before.
    activate(page);
    gui::accessKey(key);
}

// A click on the text of a line (not on its box).
void clickLineText(forms::TickList* list, int row) {
    // Scrolls the line into view first, so that visualItemRect returns a rectangle inside the
    // viewport that the click can reach.
    list->scrollToItem(list->item(row));
    const QRect r = list->visualItemRect(list->item(row));
    // Clicks 60 pixels in from the line's left edge, past its check box, on the text.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 60, r.center().y()));
    // Waits longer than the double-click interval, so that the next click on the list counts as a
    // new single click and not a double click.
    QTest::qWait(QApplication::doubleClickInterval() + 20);
}

// Chooses the combo's entry whose line holds `text`, as a user does with the mouse.
void choose(QComboBox* combo, const QString& text) { EXPECT_TRUE(gui::choose(combo, text)); }

// Fixture shared by every test below. It holds a temporary program whose path the other-copy tests
// pass to the second process. It also holds the scripted message service that records every box
// code and text.
class MaintenanceWizards : public ::testing::Test {
protected:
    // Its path() is handed to OtherProgramCopy, so that the second process opens the same program
    // and database.
    TempProgramWithModules program;
    ScriptedMessages messages;

    void SetUp() override {
        // OK boxes are answered automatically, so wizards that inform the user do not block; the
        // boxes stay recorded in messages.
        messages.acceptOkBoxes();
        // Every test relies on kBoth giving this code from CheckInscription; the test stops at
        // once if it does not.
        ASSERT_EQ(CheckInscription(kBoth), "0050");
    }
    void TearDown() override {
        // fmConEstab is a global that only the establishment-list test creates. It is freed and
        // set back to null so that no later test finds a stale form. Deleting a null pointer does
        // nothing.
        delete fmConEstab;
        fmConEstab = nullptr;
    }
    // Writes one row to the named table of the program database that the wizards also use.
    void store(const QString& table, const Row& row) { StoreRow(dmLobrix->dbZuvo, table, row); }
    // What the establishment list hands the contract-type wizard for the chosen establishment.
    static void handToContractType(const QString& inscricao, const QString& prefixo) {
        // Fills the globals the contract-type wizard reads. The year "2009" matches the year used
        // by key() and by contractsOf.
        AltVinculoCodigo = CheckInscription(inscricao);
        AltVinculoInscricao = inscricao;
        AltVinculoAnoBase = "2009";
        AltVinculoPrefixo = prefixo;
    }
    // Reads every row of the table, each as a map from column name to text.
    QList<Row> rows(const QString& table) { return ReadRows(dmLobrix->dbZuvo, table); }
    // Selects a table's contracts by the three-part key of year, inscription and prefix. Rows that
    // differ only in prefix are therefore kept apart.
    QList<Row> contractsOf(const Row& e) {
        QList<Row> out;
        for (const Row& r : rows("Bd8vinc.DB"))
            if (r.value("AnBase") == e.value("AnBase") &&
                r.value("CoCgcCeiEstabelecimento") == e.value("CoCgcCeiEstabelecimento") &&
                r.value("NuPrefixoEstabelecimento") == e.value("NuPrefixoEstabelecimento"))
                out << r;
        return out;
    }
    // Returns the first establishment with that inscription and prefix, or an empty Row when none
    // exists; tests use isEmpty() to show that no destination was created.
    Row establishmentRow(const QString& inscricao, const QString& prefixo) {
        for (const Row& r : rows("Bd8emp.DB"))
            if (r.value("CoCgcCeiEstabelecimento") == inscricao && r.value("NuPrefixoEstabelecimento") == prefixo)
                return r;
        return {};
    }
    // Overrides are applied before the contracts are built, so the contracts follow the
    // establishment's overridden inscription and prefix. Contract numbers are n*100+i, for example
    // 200, 201 and 202 for n=2, so contracts of different establishments do not coincide.
    Row estab(int n, int contracts, const Row& overrides = {}) {
        Row e = valid::With(valid::Establishment(n, contracts), overrides);
        store("Bd8emp.DB", e);
        for (int i = 0; i < contracts; ++i) store("Bd8vinc.DB", valid::Contract(e, n * 100 + i));
        return e;
    }
    // Stores one extra contract of e, built with number n and the given overrides applied.
    Row contract(const Row& e, int n, const Row& overrides) {
        Row c = valid::With(valid::Contract(e, n), overrides);
        store("Bd8vinc.DB", c);
        return c;
    }
    // Fills the list as the wizard does, ticks the lines whose key `pick` wants, and collects them.
    CheckedLines ticked(const Row& e, QChar order, const std::function<bool(const QStringList&)>& pick) {
        forms::TickList list;
        FillEmployeeCheckList(&list, key(e), order);
        // LineKey returns the fields of the line's key; `pick` sees the same key that tag() reads.
        for (int i = 0; i < list.count(); ++i) list.SetTicked(i, pick(LineKey(&list, i)));
        CheckedLines lines;
        // Copies only the ticked lines into `lines`, in the form that the delete and transfer code
        // consume.
        CollectCheckedLines(&list, lines);
        return lines;
    }
    int deleteTicked(const Row& e, QChar order, const std::function<bool(const QStringList&)>& pick) {
        // Returns the number that DeleteSelectedEmployees reports as deleted.
        return DeleteSelectedEmployees(ticked(e, order, pick), key(e));
    }
    static EstablishmentKey key(const Row& e) {
        // The year is fixed at "2009", the year every builder and contractsOf assume.
        return {"2009", e.value("CoCgcCeiEstabelecimento"), e.value("NuPrefixoEstabelecimento")};
    }
};

// ---- multi-delete ---------------------------------------------------------------

// A contract is told by its sequence and occupation ("000001:513205").
QString tag(const QStringList& key) { return key.value(6) + ':' + key.value(10); }
// Builds from a stored row the same sequence-and-occupation tag that the list key gives. This lets
// ticked lines and remaining table rows be compared directly.
QString tag(const Row& r) { return r.value("NuSequencialRegistro") + ':' + r.value("CoCbo"); }

TEST_F(MaintenanceWizards, MultiDeleteRemovesExactlyTheTickedContractsAndRecounts) {
    // valid::Cei yields the full stored number. Dropping its first two characters leaves the 12
    // digits that are stored with a "00" in front, as in the CEI case below.
    const QString cei = valid::Cei(QStringLiteral("51234567890")).mid(2);
    ASSERT_EQ(cei.size(), 12);
    // Pads the number to six digits: seq(7) gives "000007", the form NuSequencialRegistro is
    // stored in.
    auto seq = [](int n) { return Row{{"NuSequencialRegistro", QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0'))}}; };
    auto with = [](Row a, const Row& b) { return valid::With(a, b); };
    // Both contracts built with these overrides share a zero PIS/PASEP, the same long name and the
    // same admission date. Only their sequence tells their lines apart.
    const Row zeroPis{{"CoPisPasepEmpregado", "00000000000"}, {"NoEmpregado", kName52}, {"DaAdmissaoEmpregado", "01022009"}};
    struct Case {
        const char* what;
        // Overrides for the establishment row, applied on top of the forced prefix "01".
        Row establishment;
        // One override row per contract, applied over the default contract of its number.
        QList<Row> contracts;
        // '0' lists the contracts by PIS/PASEP, '1' by name.
        QChar order;
        QStringList tick;        // tags
        // Expected return value of DeleteSelectedEmployees.
        int deleted;
        // Expected NuVinculosEstabelecimento and NuEstrangeirosEstabelec after the delete, in
        // their stored zero-padded widths.
        QString count, foreigners;
    };
    QList<Row> ten;
    for (int i = 1; i <= 10; ++i) ten << seq(i);
    // Worked example, "foreigners recounted": three contracts, two with CoNacionalidade "20", and
    // the establishment stores 00002. Deleting the first leaves two contracts, "000002", and one
    // of them with that nationality, "00001".
    const Case cases[] = {
        {"3 of 10", {}, ten, '0', {"000002:513205", "000005:513205", "000009:513205"}, 3, "000007", "00000"},
        {"a CEI establishment",
         {{"CoCgcCeiEstabelecimento", "00" + cei}, {"InInscrEstabelecimento", "3"}},
         {seq(1), seq(2), seq(3), seq(4)}, '0', {"000001:513205", "000003:513205"}, 2, "000002", "00000"},
        {"two contracts differing only in CoCbo",
         {},
         {with(seq(7), {{"CoPisPasepEmpregado", valid::ContractPis(1)}, {"NoEmpregado", "JOSE"}, {"CoCbo", "513205"}}),
          with(seq(7), {{"CoPisPasepEmpregado", valid::ContractPis(1)}, {"NoEmpregado", "JOSE"}, {"CoCbo", "514320"}})},
         '0', {"000007:514320"}, 1, "000001", "00000"},
        {"zero PIS/PASEP and a 52-character name, by PIS/PASEP",
         {}, {with(seq(1), zeroPis), with(seq(2), zeroPis)}, '0', {"000002:513205"}, 1, "000001", "00000"},
        {"zero PIS/PASEP and a 52-character name, by name",
         {}, {with(seq(1), zeroPis), with(seq(2), zeroPis)}, '1', {"000001:513205"}, 1, "000001", "00000"},
        {"quotes and a backslash in a name",
         {}, {with(seq(1), {{"NoEmpregado", "JOAO \"ZE\" D\\AVILA"}}), seq(2)}, '0', {"000001:513205"}, 1,
         "000001", "00000"},
        {"foreigners recounted",
         {{"NuEstrangeirosEstabelec", "00002"}},
         {with(seq(1), {{"CoNacionalidade", "20"}}), with(seq(2), {{"CoNacionalidade", "20"}}), seq(3)},
         '0', {"000001:513205"}, 1, "000002", "00001"},
    };
    // Gives each case its own establishment number, so the cases do not share rows in the tables.
    int n = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The prefix "01" is placed under the case's own overrides, so a case could still replace
        // it.
        Row e = valid::With(valid::Establishment(n, int(c.contracts.size())),
                            valid::With({{"NuPrefixoEstabelecimento", "01"}}, c.establishment));
        store("Bd8emp.DB", e);
        int i = 0;
        for (const Row& over : c.contracts) {
            // Each contract gets number n*100+i before the case's overrides; the overrides may
            // then replace its sequence, as in the "two contracts differing only in CoCbo" case.
            store("Bd8vinc.DB", valid::With(valid::Contract(e, n * 100 + i++), over));
        }
        // The same contracts under another prefix are not touched.
        store("Bd8vinc.DB", valid::With(valid::Contract(e, 1), {{"NuPrefixoEstabelecimento", "02"}}));
        // Computed before the delete, in table order, so that the comparison below also checks
        // that the contracts left keep their order.
        QStringList expectedLeft;
        for (const Row& r : contractsOf(e))
            if (!c.tick.contains(tag(r))) expectedLeft << tag(r);
        EXPECT_EQ(deleteTicked(e, c.order, [&](const QStringList& k) { return c.tick.contains(tag(k)); }), c.deleted);
        QStringList left;
        for (const Row& r : contractsOf(e)) left << tag(r);
        EXPECT_EQ(left, expectedLeft);
        // The establishment is read again after the delete to see the recounted totals that were
        // written back.
        const Row after = establishmentRow(e.value("CoCgcCeiEstabelecimento"), "01");
        EXPECT_EQ(after.value("NuVinculosEstabelecimento"), c.count);
        EXPECT_EQ(after.value("NuEstrangeirosEstabelec"), c.foreigners);
        // A completed delete leaves this column empty.
        EXPECT_EQ(after.value("InOpcaoAberta"), "");
        ++n;
    }
    // One prefix-"02" contract was stored per case, so exactly as many must remain as there are
    // cases.
    int otherPrefix = 0;
    for (const Row& r : rows("Bd8vinc.DB")) otherPrefix += r.value("NuPrefixoEstabelecimento") == "02";
    EXPECT_EQ(otherPrefix, int(std::size(cases)));
    // Not one of the cases may show any message box.
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_F(MaintenanceWizards, ThousandsOfTickedContractsAreDeletedExactly) {
    // More lines than one statement takes: the lines left unticked sit on
    // either side of where one statement's lines end and the next one's begin.
    const int contracts = 2300;
    const Row e = valid::Establishment(1, contracts);
    store("Bd8emp.DB", e);
    {
        // All 2300 rows are inserted in one transaction through an open table, rather than by one
        // store() call per row.
        db::Transaction tx(*dmLobrix->dbZuvo);
        db::Table vinc(dmLobrix->dbZuvo, QStringLiteral("Bd8vinc.DB"));
        vinc.Open();
        for (int i = 0; i < contracts; ++i) valid::Append(vinc, valid::Contract(e, i));
        vinc.Close();
        tx.commit();
    }
    forms::TickList list;
    // Prefix "00" is the prefix that valid::Establishment gives when it is not overridden.
    FillEmployeeCheckList(&list, {"2009", e.value("CoCgcCeiEstabelecimento"), "00"}, '0');
    ASSERT_EQ(list.count(), contracts);
    // Eight lines stay unticked, so 2292 must be collected and deleted.
    const QList<int> kept = {0, 998, 999, 1000, 1001, 1999, 2000, contracts - 1};
    QStringList expectedLeft;
    for (int i = 0; i < list.count(); ++i) {
        list.SetTicked(i, !kept.contains(i));
        // Tags are taken from the list while it is filled, because the list is in PIS/PASEP order
        // and not in table order.
        if (kept.contains(i)) expectedLeft << tag(LineKey(&list, i));
    }
    CheckedLines lines;
    ASSERT_EQ(CollectCheckedLines(&list, lines), contracts - int(kept.size()));
    EXPECT_EQ(DeleteSelectedEmployees(lines, {"2009", e.value("CoCgcCeiEstabelecimento"), "00"}),
              contracts - int(kept.size()));
    QStringList left;
    for (const Row& r : contractsOf(e)) left << tag(r);
    // Both sides are sorted, because the remaining table order and the list order differ.
    left.sort();
    expectedLeft.sort();
    EXPECT_EQ(left, expectedLeft);
    // The eight contracts left, padded to six digits, give "000008".
    EXPECT_EQ(establishmentRow(e.value("CoCgcCeiEstabelecimento"), "00").value("NuVinculosEstabelecimento"),
              QStringLiteral("%1").arg(kept.size(), 6, 10, QLatin1Char('0')));
}

TEST_F(MaintenanceWizards, MultiDeleteWalkedAsAUser) {
    // A multi-delete that stopped half-way is reported when the establishment is chosen.
    const Row e = estab(1, 5, {{"NoRazaoEstabelecimento", "ALFA LTDA"}, {"InOpcaoAberta", "4"}});
    estab(2, 3, {{"NoRazaoEstabelecimento", "BETA SA"}});
    // An establishment with no contracts, which the establishment combo must leave out.
    estab(3, 0, {{"NoRazaoEstabelecimento", "SEM EMPREGADOS"}, {"InZuvoNegEstabelecimento", "1"}});
    QStringList names;
    for (const Row& r : contractsOf(e)) names << r.value("NoEmpregado");
    // Sorted, so that names[0] is the first line when the list is in name order.
    names.sort();
    FormsScript script;
    // Each handler runs when the page of that name opens; the script records pages that open out
    // of turn or are never reached.
    script.expect("fmExclMult00", [](QWidget* p) {
        clickChild(p, "btAvancar");
        return int(forms::mrNone);
    });
    script.expect("fmExclMult01", [](QWidget* p) {
        auto* combo = child<QComboBox>(p, "cbEstabelecimentos");
        EXPECT_EQ(combo->count(), 2);  // the declaration without employees is not offered
        EXPECT_EQ(combo->currentIndex(), -1);
        clickChild(p, "btAvancar");  // nothing chosen
        choose(combo, "ALFA LTDA");
        clickChild(p, "btAvancar");
        return int(forms::mrNone);
    });
    script.expect("fmExclMult02", [&](QWidget* p) {
        EXPECT_EQ(child<QLineEdit>(p, "edNomeEstabelecimento")->text(), "ALFA LTDA");
        EXPECT_EQ(child<QLineEdit>(p, "edPrefixo")->text(), "00");
        // The second button of the order group asks for name order, the order checked on the next
        // page.
        QTest::mouseClick(child<ui::RadioGroup>(p, "rgOrdem")->Button(1), Qt::LeftButton);
        clickChild(p, "btAvancar");
        return int(forms::mrNone);
    });
    script.expect("fmExclMult03", [&](QWidget* p) {
        auto* list = child<forms::TickList>(p, "clVinculos");
        EXPECT_EQ(list->count(), 5);
        EXPECT_TRUE(list->item(0)->text().startsWith(names[0]));  // in name order
        clickChild(p, "btAvancar");  // nothing ticked
        clickLineText(list, 0);
        clickLineText(list, 3);
        clickChild(p, "btAvancar");
        return int(forms::mrNone);
    });
    script.expect("fmExclMult04", [](QWidget* p) {
        // The last page shows how many contracts were ticked.
        EXPECT_EQ(child<QLineEdit>(p, "edTotalEmpregados")->text(), "2");
        // Alt+C triggers "&Concluir", which runs the delete.
        accessKey(p, Qt::Key_C);
        return int(forms::mrNone);
    });
    // Runs the whole wizard from its first page; the script above answers every page.
    StartMultiDeleteWizard();
    settle();
    EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(',').toStdString();
    EXPECT_EQ(script.pending(), 0);
    // Only the first three codes, in the order the boxes were shown, are compared here; the
    // success text is checked separately on the next line.
    EXPECT_EQ(messages.codes().mid(0, 3), (QStringList{"1301", "0503", "1310"}));
    EXPECT_TRUE(messages.texts().contains("2 Empregado(s) excluído(s) com sucesso.")) << messages.texts().join('|').toStdString();
    QStringList left;
    for (const Row& r : contractsOf(e)) left << r.value("NoEmpregado");
    left.sort();
    // Of five contracts, names[1], names[2] and names[4] remain, and the establishment's count
    // becomes "000003".
    EXPECT_EQ(left, (QStringList{names[1], names[2], names[4]}));
    EXPECT_EQ(establishmentRow(e.value("CoCgcCeiEstabelecimento"), "00").value("NuVinculosEstabelecimento"), "000003");
}

// ---- transfer -----------------------------------------------------------------------

class Transfer : public MaintenanceWizards {
protected:
    // Page 4 of a wizard whose earlier pages chose `source` and the contracts `pick` wants.
    QStringList transfer(const Row& source, const std::function<bool(const QStringList&)>& pick,
                         const QString& typed, const QString& prefixo) {
        // Cleared so that the codes returned are only those shown by this transfer.
        messages.clear();
        TfmCopEstab00 wizard;
        // Set in place of the first pages: the source establishment's key and its ticked lines, as
        // page 4 receives them.
        wizard.Key = {"2009", source.value("CoCgcCeiEstabelecimento"), source.value("NuPrefixoEstabelecimento")};
        wizard.Linhas = ticked(source, '0', pick);
        // The wizard owns the page; the page lives only as long as this wizard, inside this call.
        TfmCopEstab03* page = wizard.fmCopEstab03.get();
        page->show();
        activate(page);
        // The number typed and left by Tab; where it passes, the prefix typed in the box the focus
        // goes to; "&Concluir" by its access key, the prefix box not left.
        EXPECT_EQ(gui::focused(), page->mdCGCCEI);
        // Typed into the focused number box and then left with Tab, which triggers the number's
        // check.
        gui::type(typed);
        gui::tab();
        // The prefix is typed only when the focus reached the prefix box, meaning the number was
        // accepted.
        if (gui::focused() == page->edPrefixo) gui::type(prefixo);
        accessKey(page, Qt::Key_C);
        // All codes shown during the attempt, including those shown when the number box was left.
        return messages.codes();
    }
    QList<Row> listedUnder(const Row& dest) {
        // What the destination's employee list shows: its identity whole.
        QList<Row> out;
        // A contract moved with the destination's whole identity also carries its CoCgcVinculado
        // and InInscrEstabelecimento.
        for (const Row& r : contractsOf(dest))
            if (r.value("CoCgcVinculado") == dest.value("CoCgcVinculado") &&
                r.value("InInscrEstabelecimento") == dest.value("InInscrEstabelecimento"))
                out << r;
        return out;
    }
};

TEST_F(Transfer, MovesTheTickedContractsToANewDestinationWithItsIdentity) {
    // Stored as the source's linked number; the destination must not inherit it.
    const QString linked = valid::Cei(QStringLiteral("51234567890"));
    const Row source = estab(1, 5, {{"CoCgcVinculado", linked}, {"NuEstrangeirosEstabelec", "00001"}});
    // One of the moved contracts is foreign.
    {
        // Marks the first contract foreign by setting CoNacionalidade to '20', the value that the
        // foreigner count follows in these tests.
        QList<Row> cs = contractsOf(source);
        db::Query q(dmLobrix->dbZuvo);
        q.SetSQL("update Bd8vinc set CoNacionalidade = '20' where NuSequencialRegistro = :s");
        q.ParamByName("s").AsString = cs[0].value("NuSequencialRegistro");
        q.ExecSQL();
    }
    const QList<Row> before = contractsOf(source);
    // The moved pair includes the contract just marked foreign, so one foreigner leaves the source
    // and arrives at the destination.
    const QStringList moved = {before[0].value("NuSequencialRegistro"), before[3].value("NuSequencialRegistro")};
    const QString dest = valid::EstablishmentCnpj(7);
    // k[6] is the sequence field of the line key, the same field tag() reads.
    EXPECT_EQ(transfer(source, [&](const QStringList& k) { return moved.contains(k[6]); }, dest, "01"),
              QStringList{"1309"});
    const Row src = establishmentRow(source.value("CoCgcCeiEstabelecimento"), "00");
    // Five contracts less the two moved: "000003", and the source's single foreigner is gone.
    EXPECT_EQ(src.value("NuVinculosEstabelecimento"), "000003");
    EXPECT_EQ(src.value("NuEstrangeirosEstabelec"), "00000");
    EXPECT_EQ(contractsOf(source).size(), 3);
    const Row d = establishmentRow(dest, "01");
    EXPECT_EQ(d.value("NuVinculosEstabelecimento"), "000002");
    EXPECT_EQ(d.value("NuEstrangeirosEstabelec"), "00001");
    // A destination typed as a CNPJ is stored with type "1".
    EXPECT_EQ(d.value("InInscrEstabelecimento"), "1");
    EXPECT_EQ(d.value("InOpcaoAberta"), "");
    // A new destination gets no name or address from its source.
    EXPECT_EQ(d.value("NoRazaoEstabelecimento"), "");
    EXPECT_EQ(d.value("EdEstabelecimento"), "");
    EXPECT_EQ(d.value("InAtividadeAnoBase"), "1");
    // Both moved contracts carry the destination's identity, not the source's.
    EXPECT_EQ(listedUnder(d).size(), 2);
}

TEST_F(Transfer, RefusedOrFailedTransfersChangeNothing) {
    // The 12 digits of a CEI, as the user types them without the leading "00".
    const QString cei = valid::Cei(QStringLiteral("51234567890")).mid(2);  // as typed
    const Row source = estab(1, 3);
    const Row other = estab(2, 1);
    const QString src = source.value("CoCgcCeiEstabelecimento");
    struct Case {
        const char* what;
        QString typed, prefixo;
        QStringList codes;
        bool changes;
    } cases[] = {
        {"an existing destination", other.value("CoCgcCeiEstabelecimento"), "00", {"1308"}, false},
        {"the source itself", src, "00", {"1308"}, false},
        // Refused as the box is left, and again by "&Concluir".
        {"an invalid number", "11111111111111", "01",
         {CheckInscription("11111111111111"), CheckInscription("11111111111111")}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both tables are snapshotted before each attempt, so that any change made by a refusal
        // shows up as a mismatch.
        const auto emp = rows("Bd8emp.DB");
        const auto vinc = rows("Bd8vinc.DB");
        EXPECT_EQ(transfer(source, [](const QStringList&) { return true; }, c.typed, c.prefixo), c.codes);
        EXPECT_EQ(rows("Bd8emp.DB"), emp);
        EXPECT_EQ(rows("Bd8vinc.DB"), vinc);
    }

    // A failure in the middle (a contract of that key is already there, left
    // behind without its establishment) undoes the whole transfer.
    const QList<Row> cs = contractsOf(source);
    // A stray contract copied from the second contract, placed under the destination's key.
    // Inserting the transferred copy of that same contract then fails partway through.
    store("Bd8vinc.DB", valid::With(cs[1], {{"CoCgcCeiEstabelecimento", "00" + cei},
                                            {"NuPrefixoEstabelecimento", "01"},
                                            {"InInscrEstabelecimento", "3"},
                                            {"CoCgcVinculado", "00000000000000"}}));
    const auto emp = rows("Bd8emp.DB");
    const auto vinc = rows("Bd8vinc.DB");
    const QStringList codes = transfer(source, [](const QStringList&) { return true; }, cei, "01");
    // The success code must not appear; instead exactly one error box is shown.
    EXPECT_FALSE(codes.contains("1309"));
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].kind, msg::BoxKind::Error);
    // The rows already written before the failure are gone, so the whole transfer was undone
    // together.
    EXPECT_EQ(rows("Bd8emp.DB"), emp);
    EXPECT_EQ(rows("Bd8vinc.DB"), vinc);

    // Without the stray contract the CEI typed with 12 digits is stored with its zeros.
    db::Query q(dmLobrix->dbZuvo);
    // Removes the stray contract, so that the same transfer can now succeed.
    q.SetSQL("delete from Bd8vinc where CoCgcCeiEstabelecimento = :c");
    q.ParamByName("c").AsString = "00" + cei;
    q.ExecSQL();
    EXPECT_EQ(transfer(source, [](const QStringList&) { return true; }, cei, "01"), QStringList{"1309"});
    // Typed with 12 digits, the destination is stored under "00" plus those digits, with type "3".
    EXPECT_EQ(establishmentRow("00" + cei, "01").value("InInscrEstabelecimento"), "3");
    EXPECT_EQ(contractsOf(establishmentRow("00" + cei, "01")).size(), 3);
}

TEST_F(Transfer, ANumberValidAsBothTakesTheChosenType) {
    // A single contract, moved on in each case from the previous case's destination.
    const Row source = estab(1, 1);
    struct Case {
        int button;  // of rbCGC, rbCEI, rbCNPJ
        QString prefixo, type;
    } cases[] = {{0, "01", "1"}, {2, "02", "1"}, {1, "03", "3"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Each case moves the one contract back to a source of its own.
        const Row from = c.prefixo == "01" ? source : establishmentRow(kBoth, QStringLiteral("0%1").arg(c.prefixo.toInt() - 1));
        FormsScript chooser;
        // A number valid as both types opens the type chooser; this script answers it with the
        // case's button and OK.
        chooser.expect("fmTipoInscricao", [&](QWidget* form) {
            auto* t = static_cast<TfmTipoInscricao*>(form);
            QRadioButton* buttons[] = {t->rbCGC, t->rbCEI, t->rbCNPJ};
            gui::click(buttons[c.button]);
            gui::click(t->btOK);
            return int(forms::mrNone);
        });
        EXPECT_EQ(transfer(from, [](const QStringList&) { return true; }, kBoth, c.prefixo), QStringList{"1309"});
        // The chooser must have opened exactly once during the transfer.
        EXPECT_EQ(chooser.pending(), 0);
        const Row d = establishmentRow(kBoth, c.prefixo);
        EXPECT_EQ(d.value("InInscrEstabelecimento"), c.type);
        EXPECT_EQ(listedUnder(d).size(), 1);
    }
}

// Left, the destination's number shows in the mask of its type; entered again,
// it is typed as plain digits, and left again it keeps its type. A prefix
// left empty becomes "00", one of a single character is refused (back to the
// number: Tab goes on to Voltar, towards which nothing is checked).
TEST_F(Transfer, TheDestinationIsTypedAsDigitsAndShownInTheMaskOfItsType) {
    const Row source = estab(1, 1);
    const QString cei = valid::Cei(QStringLiteral("51234567890"));
    // The masks are the design masks, compared as literal text.
    const struct Case {
        QString typed;
        const char* type;
        const char* shownMask;
    } cases[] = {
        {valid::EstablishmentCnpj(9), "CNPJ", "99\\.999\\.999\\/9999\\-99;0;_"},
        {cei.mid(2), "CEI", "99\\-999\\-99\\.999\\-9\\/9;0;_"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        messages.clear();
        TfmCopEstab00 wizard;
        wizard.Key = {"2009", source.value("CoCgcCeiEstabelecimento"), source.value("NuPrefixoEstabelecimento")};
        wizard.Linhas = ticked(source, '0', [](const QStringList&) { return true; });
        TfmCopEstab03* page = wizard.fmCopEstab03.get();
        // The page must be shown and active before any key is sent.
        ASSERT_TRUE(gui::showActive(page));
        ASSERT_EQ(gui::focused(), page->mdCGCCEI);
        gui::type(c.typed);
        gui::tab();
        EXPECT_EQ(gui::focused(), page->edPrefixo);
        // The type is worked out when the number box is left: CNPJ for the first case, CEI for the
        // second.
        EXPECT_EQ(page->edTipoCGCCEI->text(), QString::fromLatin1(c.type));
        EXPECT_EQ(ui::DesignMaskOf(page->mdCGCCEI), QString::fromLatin1(c.shownMask));
        // Shift+Tab goes back into the number box, which then takes plain digits again.
        gui::key(Qt::Key_Tab, Qt::ShiftModifier);
        EXPECT_EQ(gui::focused(), page->mdCGCCEI);
        EXPECT_EQ(ui::DesignMaskOf(page->mdCGCCEI), QStringLiteral("99999999999999;0;_"));
        // The digits typed are kept unchanged in the box.
        EXPECT_EQ(ui::EditValue(page->mdCGCCEI), c.typed);
        gui::tab();
        EXPECT_EQ(gui::focused(), page->edPrefixo);
        EXPECT_EQ(page->edTipoCGCCEI->text(), QString::fromLatin1(c.type));
        EXPECT_EQ(ui::DesignMaskOf(page->mdCGCCEI), QString::fromLatin1(c.shownMask));
        EXPECT_TRUE(messages.codes().isEmpty());
        // A one-character prefix is refused when the box is left, with code "0062", and the focus
        // stays in the prefix box.
        gui::type("1");
        gui::key(Qt::Key_Tab, Qt::ShiftModifier);
        EXPECT_EQ(messages.codes(), QStringList{"0062"});
        EXPECT_EQ(gui::focused(), page->edPrefixo);
        // After the character is erased, the empty prefix is accepted as "00" and no second code
        // is shown.
        gui::key(Qt::Key_Backspace);
        gui::key(Qt::Key_Tab, Qt::ShiftModifier);
        EXPECT_EQ(gui::focused(), page->mdCGCCEI);
        EXPECT_EQ(page->edPrefixo->text(), "00");
        EXPECT_EQ(messages.codes(), QStringList{"0062"});
        // Hidden before the wizard that owns the page goes out of scope.
        page->hide();
    }
}

TEST_F(Transfer, WalkedAsAUser) {
    // Four contracts, of which three are moved.
    const Row source = estab(1, 4, {{"NoRazaoEstabelecimento", "ORIGEM LTDA"}});
    const QString dest = valid::EstablishmentCnpj(9);
    FormsScript script;
    script.expect("fmCopEstab00", [](QWidget* p) {
        clickChild(p, "BtAvancar");
        return int(forms::mrNone);
    });
    script.expect("fmCopEstab01", [](QWidget* p) {
        // The first page stays visible behind.
        bool firstVisible = false;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "fmCopEstab00") firstVisible = w->isVisible();
        EXPECT_TRUE(firstVisible);
        choose(child<QComboBox>(p, "cbEstabelecimento"), "ORIGEM LTDA");
        clickChild(p, "BtAvancar");
        return int(forms::mrNone);
    });
    script.expect("fmCopEstab02", [](QWidget* p) {
        auto* list = child<forms::TickList>(p, "clVinculos");
        EXPECT_EQ(list->count(), 4);
        // "All" ticks every line; clicking one line's text then unticks it again.
        QTest::mouseClick(child<QRadioButton>(p, "rbSelecaoTodos"), Qt::LeftButton);
        EXPECT_EQ(forms::CountTickedItems(list), 4);
        clickLineText(list, 2);  // all but one
        EXPECT_EQ(forms::CountTickedItems(list), 3);
        clickChild(p, "btAvancar");
        return int(forms::mrNone);
    });
    script.expect("fmCopEstab03", [&](QWidget* p) {
        activate(p);
        auto* box = child<QLineEdit>(p, "mdCGCCEI");
        EXPECT_EQ(child<QLineEdit>(p, "edTotalEmpregados")->text(), "3");
        EXPECT_EQ(QApplication::focusWidget(), box);
        // Keys go straight to the number box, then Tab leaves it, as a user would.
        QTest::keyClicks(box, dest);
        QTest::keyClick(box, Qt::Key_Tab);
        settle();
        EXPECT_EQ(child<QLineEdit>(p, "edTipoCGCCEI")->text(), "CNPJ");
        auto* prefixo = child<QLineEdit>(p, "edPrefixo");
        EXPECT_EQ(QApplication::focusWidget(), prefixo);
        // The box takes two characters at most, so the "5" is dropped.
        QTest::keyClicks(prefixo, "015");  // two characters at most
        EXPECT_EQ(prefixo->text(), "01");
        // The prefix box is not left before Alt+C triggers "&Concluir".
        accessKey(p, Qt::Key_C);
        return int(forms::mrNone);
    });
    StartTransferWizard();
    settle();
    EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(',').toStdString();
    EXPECT_EQ(script.pending(), 0);
    EXPECT_EQ(messages.codes(), QStringList{"1309"});
    // One contract remains at the source, and three are listed under the new destination with
    // prefix "01".
    EXPECT_EQ(contractsOf(source).size(), 1);
    EXPECT_EQ(listedUnder(establishmentRow(dest, "01")).size(), 3);
}

// ---- contract type ------------------------------------------------------------------

TEST_F(MaintenanceWizards, ContractTypeFollowsTheInscriptionType) {
    // The full CEI as stored, including its leading "00".
    const QString cei = valid::Cei(QStringLiteral("51234567890"));
    struct Case {
        const char* what;
        QString inscricao, tipo, vinculo, code;
    } cases[] = {
        {"CNPJ refuses 15", valid::EstablishmentCnpj(1), "1", "15", "1307"},
        {"CNPJ takes 10", valid::EstablishmentCnpj(1), "1", "10", "1305"},
        {"CEI takes 15", cei, "3", "15", "1305"},
        {"CEI refuses 10", cei, "3", "10", "1307"},
        {"valid as both, stored as CNPJ, refuses 15", kBoth, "1", "15", "1307"},
        {"valid as both, stored as CEI, takes 15", kBoth, "3", "15", "1305"},
    };
    // Used both for the prefix and for the establishment number.
    int n = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        // Taken before the increment: "01" for the first case, up to "06" for the last.
        const QString prefixo = QStringLiteral("%1").arg(n++, 2, 10, QLatin1Char('0'));
        // Computed after the increment, so the establishment numbers run 52 to 57 and do not meet
        // those of other.
        const Row e = estab(50 + n, 2, {{"CoCgcCeiEstabelecimento", c.inscricao}, {"InInscrEstabelecimento", c.tipo},
                                        {"NuPrefixoEstabelecimento", prefixo}});
        // Another prefix of the same inscription keeps its types.
        const Row other = estab(80 + n, 1, {{"CoCgcCeiEstabelecimento", c.inscricao}, {"InInscrEstabelecimento", c.tipo},
                                            {"NuPrefixoEstabelecimento", "9" + prefixo.right(1)}});
        TfmAltVinculo00 wizard;
        handToContractType(c.inscricao, prefixo);
        TfmAltVinculo02* page = wizard.fmAltVinculo02.get();
        page->show();
        activate(page);
        // A type refused is told as it is chosen, and again by "&Concluir" (its access key: the list not left).
        choose(page->llVinculo, c.vinculo);
        // Choosing a refused type shows "1307" at once; choosing an accepted type shows nothing
        // yet.
        EXPECT_EQ(messages.codes(), c.code == "1307" ? QStringList{"1307"} : QStringList());
        accessKey(page, Qt::Key_C);
        // "&Concluir" shows "1307" a second time for a refused type; for an accepted type it shows
        // the success code "1305".
        EXPECT_EQ(messages.codes(), c.code == "1307" ? (QStringList{"1307", "1307"}) : QStringList{c.code});
        const bool changed = c.code == "1305";
        for (const Row& r : contractsOf(e)) {
            // "10" is the type that contracts have before the change.
            EXPECT_EQ(r.value("CoVinculo"), changed ? c.vinculo : "10");
            // The stored description is the description box's text, cut to 100 characters.
            if (changed) EXPECT_EQ(r.value("TxtVinculo"), page->dbcdDescrVinculo->text().left(100));
        }
        for (const Row& r : contractsOf(other)) EXPECT_EQ(r.value("CoVinculo"), "10");
        // The marker column of the changed establishment is empty afterwards.
        EXPECT_EQ(establishmentRow(c.inscricao, prefixo).value("InOpcaoAberta"), "");
    }
}

// By keys: a type refused for the inscription is refused when chosen and
// again when the list is left, which keeps the focus until one is taken.
TEST_F(MaintenanceWizards, LeavingTheContractTypeChecksIt) {
    const Row e = estab(1, 1);
    TfmAltVinculo00 wizard;
    handToContractType(e.value("CoCgcCeiEstabelecimento"), e.value("NuPrefixoEstabelecimento"));
    TfmAltVinculo02* page = wizard.fmAltVinculo02.get();
    ASSERT_TRUE(gui::showActive(page));
    ASSERT_EQ(gui::focused(), page->llVinculo);
    // From the first entry, two steps down reach "15", which is refused for this CNPJ
    // establishment.
    gui::key(Qt::Key_Down);
    gui::key(Qt::Key_Down);
    ASSERT_EQ(page->llVinculo->currentText(), "15");
    EXPECT_EQ(messages.codes(), QStringList{"1307"});
    // Tab is refused as well: the code is repeated and the focus stays in the list.
    gui::tab();
    EXPECT_EQ(messages.codes(), (QStringList{"1307", "1307"}));
    EXPECT_EQ(gui::focused(), page->llVinculo);
    // One step up reaches "10"; Tab then leaves the list and shows no new code.
    gui::key(Qt::Key_Up);
    ASSERT_EQ(page->llVinculo->currentText(), "10");
    gui::tab();
    EXPECT_EQ(messages.codes(), (QStringList{"1307", "1307"}));
    EXPECT_NE(gui::focused(), page->llVinculo);
    // The description box cannot take the focus, so Tab skips it.
    EXPECT_EQ(page->dbcdDescrVinculo->focusPolicy(), Qt::NoFocus);
    page->hide();
}

// A type refused for the inscription (its long description shown from its
// start), then Concluir clicked with the mouse,
// quickly (the button up before the list's check had its turn) and held down a
// moment (the check runs before the button comes up): the refusal is told once
// per click, the focus stays in the list and no contract changes.
TEST_F(MaintenanceWizards, ConcluirClickedAfterARefusedContractTypeTellsTheRefusalOnce) {
    const Row e = estab(1, 2);
    TfmAltVinculo00 wizard;
    handToContractType(e.value("CoCgcCeiEstabelecimento"), e.value("NuPrefixoEstabelecimento"));
    TfmAltVinculo02* page = wizard.fmAltVinculo02.get();
    ASSERT_TRUE(gui::showActive(page));
    // The description of type "15" is longer than its box.
    choose(page->llVinculo, "15");  // refused for a CNPJ
    EXPECT_EQ(messages.codes(), QStringList{"1307"});
    // The type's description, longer than its box, shows from its start.
    QLineEdit* description = page->dbcdDescrVinculo;
    settle();
    // The text is wider than the box's content area, so where it starts to show matters.
    EXPECT_GT(description->fontMetrics().horizontalAdvance(description->text()), description->contentsRect().width());
    // Cursor position 0 means that the box shows the start of the text.
    EXPECT_EQ(description->cursorPosition(), 0);
    // A quick click, a held click, and a quick click again: each must give exactly one refusal.
    for (bool held : {false, true, false}) {
        SCOPED_TRACE(held ? "held" : "quick");
        messages.clear();
        if (held) {
            // Between press and release, settle() lets the list's check run before the button
            // comes up.
            QTest::mousePress(page->NextButton(), Qt::LeftButton);
            settle();
            QTest::mouseRelease(page->NextButton(), Qt::LeftButton);
            settle();
        } else {
            gui::click(page->NextButton());
        }
        EXPECT_EQ(messages.codes(), QStringList{"1307"});
        EXPECT_EQ(gui::focused(), page->llVinculo);
    }
    // No contract changed: all still have type "10".
    for (const Row& r : contractsOf(e)) EXPECT_EQ(r.value("CoVinculo"), "10");
    EXPECT_TRUE(page->isVisible());
    page->hide();
}

TEST_F(MaintenanceWizards, ContractTypeWalkedFromTheEstablishmentListMenu) {
    const Row e = estab(1, 3, {{"NoRazaoEstabelecimento", "ALFA LTDA"}});
    // Another establishment of the inscription with another name, stored after it.
    estab(2, 0, {{"CoCgcCeiEstabelecimento", e.value("CoCgcCeiEstabelecimento")},
                 {"NuPrefixoEstabelecimento", "05"}, {"NoRazaoEstabelecimento", "OUTRO NOME"}});
    fmConEstab = new TfmConEstab();
    QAction* start = nullptr;
    QStringList keys;
    // Collects each grid action's shortcut in order and finds the one that starts the
    // contract-type wizard.
    for (QAction* a : fmConEstab->DBGridEstab->actions()) {
        keys << a->shortcut().toString();
        if (a->objectName() == "acAlterarVinculo") start = a;
    }
    // The grid offers exactly these three shortcuts, in this order.
    EXPECT_EQ(keys, (QStringList{"Alt+F3", "Alt+F4", "Alt+F5"}));
    EXPECT_EQ(fmConEstab->DBGridEstab->contextMenuPolicy(), Qt::ActionsContextMenu);
    ASSERT_NE(start, nullptr);
    FormsScript script;
    // Runs once the establishment list is shown modally below.
    script.expect("fmConEstab", [&](QWidget*) {
        settle();
        // The establishment's row clicked, then the command's shortcut.
        QueryGrid* grid = fmConEstab->DBGridEstab;
        // The click on row 0 selects ALFA LTDA, the row the command acts on.
        gui::clickCell(grid, grid->model()->index(0, 0));
        EXPECT_EQ(grid->CurrentValue("NoRazaoEstabelecimento"), "ALFA LTDA");
        // The shortcut is sent to the widget that has the focus, which is where a user's keys
        // would go.
        QTest::keySequence(gui::focused(), start->shortcut());
        return int(forms::mrNone);
    });
    script.expect("fmAltVinculo00", [](QWidget* p) {
        // The note in paragraphs that wrap at the page's width, not the design's broken lines.
        auto* note = child<QPlainTextEdit>(p, "meDicas");
        // Three paragraphs, each wrapping at the box's width.
        EXPECT_EQ(note->document()->blockCount(), 3) << note->toPlainText().toStdString();
        EXPECT_TRUE(note->toPlainText().startsWith("Este assistente permite que você altere o código de vínculo de "
                                                   "TODOS os empregados/servidor de um estabelecimento"));
        // The whole note fits in the visible area without scrolling.
        EXPECT_LE(note->document()->size().height() * note->fontMetrics().lineSpacing(), note->viewport()->height());
        clickChild(p, "BtAvancar");
        return int(forms::mrNone);
    });
    script.expect("fmAltVinculo01", [](QWidget* p) {
        choose(child<QComboBox>(p, "cbSelecaoEstab"), "ALFA LTDA");
        clickChild(p, "BtAvancar");
        return int(forms::mrNone);
    });
    script.expect("fmAltVinculo02", [](QWidget* p) {
        EXPECT_EQ(child<QLineEdit>(p, "EdMostraNome")->text(), "ALFA LTDA");
        // The boxes of the chosen establishment show their texts whole.
        for (const char* name : {"EdMostraCGC", "EdMostraNome"}) {
            auto* box = child<QLineEdit>(p, name);
            // Each box must be wider than its text by more than four pixels.
            EXPECT_GT(box->contentsRect().width(), box->fontMetrics().horizontalAdvance(box->text()) + 4) << name;
        }
        activate(p);
        auto* combo = child<QComboBox>(p, "llVinculo");
        EXPECT_EQ(QApplication::focusWidget(), combo);
        // Concluir with no type chosen.
        clickChild(p, "BtConcluir");  // nothing chosen
        choose(combo, "15");  // refused for a CNPJ
        // "20" is accepted and fills in the description.
        choose(combo, "20");
        EXPECT_FALSE(child<QLineEdit>(p, "dbcdDescrVinculo")->text().isEmpty());
        accessKey(p, Qt::Key_C);
        return int(forms::mrNone);
    });
    // Set before the list is shown modally.
    fmConEstab->ModoExclusao = 0;
    forms::ShowModal(fmConEstab);
    settle();
    EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(',').toStdString();
    EXPECT_EQ(script.pending(), 0);
    // The codes in order: one for Concluir with no type, the refusal of "15", and the success.
    EXPECT_EQ(messages.codes(), (QStringList{"1306", "1307", "1305"})) << messages.codes().join(",").toStdString();
    for (const Row& r : contractsOf(e)) EXPECT_EQ(r.value("CoVinculo"), "20");
    // The establishment list is closed once the wizard ends.
    EXPECT_FALSE(fmConEstab->isVisible());
}

// ---- another copy -------------------------------------------------------------------

// Another copy of the program transfers or deletes contracts this copy's user
// has chosen in a wizard, before he concludes it. Each job finds the contracts
// as its own transaction sees them: those no longer where he chose them are
// told and left alone, and a job that finds none of them changes nothing.
class AnotherCopysJob : public MaintenanceWizards {
protected:
    // The other copy's job on the establishment: "transfer" or "delete" of the
    // contracts at those places of its list in PIS/PASEP order (the transfer to
    // a new establishment of that number).
    void inAnotherCopy(const QString& job, const Row& e, const QString& places, const QString& destination = {}) {
        // The six words match what DISABLED_Run reads, in order: job, year, inscription, prefix,
        // places and destination.
        OtherProgramCopy other(QStringLiteral("WizardsInAnotherCopy.DISABLED_Run"), program.path(),
                               {job, "2009", e.value("CoCgcCeiEstabelecimento"), e.value("NuPrefixoEstabelecimento"),
                                places, destination});
        // Fails when the second process did not finish or did not report "done", and prints its
        // output.
        EXPECT_TRUE(other.Finished()) << other.Output().toStdString();
        EXPECT_TRUE(other.Said().contains("done")) << other.Output().toStdString();
    }
    // Sequences of the contracts, sorted so that they can be compared regardless of table order.
    QStringList sequences(const QList<Row>& contracts) {
        QStringList out;
        for (const Row& r : contracts) out << r.value("NuSequencialRegistro");
        out.sort();
        return out;
    }
};

TEST_F(AnotherCopysJob, ATransferOfContractsAnotherCopyMovedCreatesOnlyWhatItMoves) {
    const struct {
        const char* what;
        QString job, places;
        // How many of the three chosen contracts are expected at the destination afterwards.
        int moved;  // of the three chosen
    } cases[] = {
        {"all three transferred there", "transfer", "0,1,2", 0},
        {"one deleted there", "delete", "1", 2},
    };
    int n = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        // Each case gets its own name, so that the combo finds this case's source.
        const QString name = QStringLiteral("ORIGEM %1 LTDA").arg(n);
        const Row source = estab(n, 4, {{"NoRazaoEstabelecimento", name}});
        const QString dest = valid::EstablishmentCnpj(40 + n);
        const QString elsewhere = valid::EstablishmentCnpj(60 + n);
        ++n;
        QList<Row> afterOther;
        FormsScript script;
        script.expect("fmCopEstab00", [](QWidget* p) {
            clickChild(p, "BtAvancar");
            return int(forms::mrNone);
        });
        script.expect("fmCopEstab01", [&](QWidget* p) {
            choose(child<QComboBox>(p, "cbEstabelecimento"), name);
            clickChild(p, "BtAvancar");
            return int(forms::mrNone);
        });
        script.expect("fmCopEstab02", [](QWidget* p) {
            auto* list = child<forms::TickList>(p, "clVinculos");
            // Ticks the first three lines of four by clicking their text.
            for (int line = 0; line < 3; ++line) clickLineText(list, line);  // the first three of four
            clickChild(p, "btAvancar");
            return int(forms::mrNone);
        });
        script.expect("fmCopEstab03", [&](QWidget* p) {
            // The other copy's job runs while this copy's page 4 is open and before "&Concluir",
            // which is the situation under test.
            inAnotherCopy(c.job, source, c.places, elsewhere);
            // Snapshot of the contracts after the other copy's job, compared with the table if
            // this transfer finds nothing to move.
            afterOther = rows("Bd8vinc.DB");
            activate(p);
            QTest::keyClicks(child<QLineEdit>(p, "mdCGCCEI"), dest);
            QTest::keyClick(child<QLineEdit>(p, "mdCGCCEI"), Qt::Key_Tab);
            settle();
            accessKey(p, Qt::Key_C);
            return int(forms::mrNone);
        });
        StartTransferWizard();
        settle();
        EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(',').toStdString();
        EXPECT_EQ(script.pending(), 0);
        // Exactly one box is shown, and it is a warning, not an error.
        ASSERT_EQ(messages.shown().size(), 1) << messages.texts().join('|').toStdString();
        EXPECT_EQ(messages.shown().first().kind, msg::BoxKind::Warning);
        // Prefix "00", because this walk types only the number.
        const Row d = establishmentRow(dest, "00");
        if (c.moved == 0) {
            EXPECT_TRUE(messages.texts().first().startsWith(
                "Os empregados escolhidos não estão mais no estabelecimento de origem: foram alterados, transferidos "
                "ou excluídos por outro usuário ou por outra cópia do LOBRIX"))
                << messages.texts().first().toStdString();
            // When none of the chosen contracts is still at the source, no destination
            // establishment is created.
            EXPECT_TRUE(d.isEmpty()) << "a destination without contracts";
            EXPECT_EQ(rows("Bd8vinc.DB"), afterOther);
        } else {
            EXPECT_TRUE(messages.texts().first().startsWith(
                QStringLiteral("Transferência de empregados concluída para %1 dos 3 empregados escolhidos.\nOs outros 1 "
                               "não estão mais no estabelecimento de origem").arg(c.moved)))
                << messages.texts().first().toStdString();
            // "00000%1" gives "000002" for two contracts moved.
            EXPECT_EQ(d.value("NuVinculosEstabelecimento"), QStringLiteral("00000%1").arg(c.moved));
            EXPECT_EQ(d.value("InOpcaoAberta"), "");
            EXPECT_EQ(contractsOf(d).size(), c.moved);
            // Four contracts, less one deleted by the other copy and two moved, leaves "000001".
            EXPECT_EQ(establishmentRow(source.value("CoCgcCeiEstabelecimento"), "00").value("NuVinculosEstabelecimento"),
                      "000001");
        }
    }
}

TEST_F(AnotherCopysJob, AMultiDeleteAndATypeChangeOfContractsAnotherCopyMovedChangeOnlyWhatTheyFind) {
    struct {
        const char* what;
        QString places;  // transferred by the other copy
        QString told;    // how the box begins
        int left;        // contracts of the establishment after the delete
    } const deletes[] = {
        {"all three transferred there", "0,1,2",
         "Nenhum empregado foi excluído: os empregados escolhidos não estão mais no estabelecimento; foram alterados, "
         "transferidos ou excluídos por outro usuário ou por outra cópia do LOBRIX", 1},
        {"one transferred there", "2",
         "2 Empregado(s) excluído(s) com sucesso.\nOs outros 1 empregados escolhidos não estão mais no estabelecimento",
         1},
    };
    int n = 1;
    for (const auto& c : deletes) {
        SCOPED_TRACE(c.what);
        messages.clear();
        const QString name = QStringLiteral("EXCLUI %1 LTDA").arg(n);
        const Row e = estab(n, 4, {{"NoRazaoEstabelecimento", name}});
        const QString elsewhere = valid::EstablishmentCnpj(60 + n);
        ++n;
        Row establishmentAfterOther;
        FormsScript script;
        script.expect("fmExclMult00", [](QWidget* p) {
            clickChild(p, "btAvancar");
            return int(forms::mrNone);
        });
        script.expect("fmExclMult01", [&](QWidget* p) {
            choose(child<QComboBox>(p, "cbEstabelecimentos"), name);
            clickChild(p, "btAvancar");
            return int(forms::mrNone);
        });
        script.expect("fmExclMult02", [](QWidget* p) {
            clickChild(p, "btAvancar");
            return int(forms::mrNone);
        });
        script.expect("fmExclMult03", [](QWidget* p) {
            auto* list = child<forms::TickList>(p, "clVinculos");
            // Ticks the first three lines of four, as in the transfer test.
            for (int line = 0; line < 3; ++line) clickLineText(list, line);
            clickChild(p, "btAvancar");
            return int(forms::mrNone);
        });
        script.expect("fmExclMult04", [&](QWidget* p) {
            // The other copy transfers the contracts at `places` to elsewhere before this copy
            // concludes.
            inAnotherCopy("transfer", e, c.places, elsewhere);
            // Snapshot of the establishment after the other job, to show that a delete that finds
            // nothing writes nothing to it.
            establishmentAfterOther = establishmentRow(e.value("CoCgcCeiEstabelecimento"), "00");
            accessKey(p, Qt::Key_C);
            return int(forms::mrNone);
        });
        StartMultiDeleteWizard();
        settle();
        EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(',').toStdString();
        EXPECT_EQ(script.pending(), 0);
        ASSERT_EQ(messages.shown().size(), 1) << messages.texts().join('|').toStdString();
        EXPECT_EQ(messages.shown().first().kind, msg::BoxKind::Warning);
        EXPECT_TRUE(messages.texts().first().startsWith(c.told)) << messages.texts().first().toStdString();
        EXPECT_EQ(contractsOf(e).size(), c.left);
        const Row after = establishmentRow(e.value("CoCgcCeiEstabelecimento"), "00");
        if (c.places == "0,1,2")
            EXPECT_EQ(after, establishmentAfterOther);  // not even its marker written
        // One contract remains in each case, and the count written back matches it.
        EXPECT_EQ(after.value("NuVinculosEstabelecimento"), "000001");
        EXPECT_EQ(after.value("InOpcaoAberta"), "");
        // The other copy's transfer created elsewhere and moved exactly the contracts named in
        // places to it.
        EXPECT_EQ(contractsOf(establishmentRow(elsewhere, "00")).size(), c.places.split(',').size());
    }

    // The type change finds the establishment without the contracts it had when chosen.
    SCOPED_TRACE("contract type");
    messages.clear();
    // n is now 3, after the two delete cases, so this establishment does not coincide with theirs.
    const Row e = estab(n, 2, {{"NoRazaoEstabelecimento", "TIPO LTDA"}});
    const QString elsewhere = valid::EstablishmentCnpj(70);
    QList<Row> contractsAfterOther;
    Row establishmentAfterOther;
    FormsScript script;
    script.expect("fmAltVinculo00", [](QWidget* p) {
        clickChild(p, "BtAvancar");
        return int(forms::mrNone);
    });
    script.expect("fmAltVinculo01", [](QWidget* p) {
        choose(child<QComboBox>(p, "cbSelecaoEstab"), "TIPO LTDA");
        clickChild(p, "BtAvancar");
        return int(forms::mrNone);
    });
    script.expect("fmAltVinculo02", [&](QWidget* p) {
        activate(p);
        choose(child<QComboBox>(p, "llVinculo"), "20");
        // Both contracts are moved away after the type is chosen and before "&Concluir".
        inAnotherCopy("transfer", e, "0,1", elsewhere);
        contractsAfterOther = rows("Bd8vinc.DB");
        establishmentAfterOther = establishmentRow(e.value("CoCgcCeiEstabelecimento"), "00");
        accessKey(p, Qt::Key_C);
        // The page stays open after the warning, and is then cancelled.
        EXPECT_TRUE(p->isVisible());
        clickChild(p, "BtCancelar");
        return int(forms::mrNone);
    });
    StartContractTypeWizard();
    settle();
    EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(',').toStdString();
    EXPECT_EQ(script.pending(), 0);
    ASSERT_EQ(messages.shown().size(), 1) << messages.texts().join('|').toStdString();
    EXPECT_EQ(messages.shown().first().kind, msg::BoxKind::Warning);
    EXPECT_TRUE(messages.texts().first().startsWith("O estabelecimento não tem mais empregados: eles foram alterados, "
                                                    "transferidos ou excluídos por outro usuário"))
        << messages.texts().first().toStdString();
    // Neither table changed after the other copy's job.
    EXPECT_EQ(rows("Bd8vinc.DB"), contractsAfterOther);
    EXPECT_EQ(establishmentRow(e.value("CoCgcCeiEstabelecimento"), "00"), establishmentAfterOther);
}

// The other copy of the tests above: a transfer or a multi-delete of the
// contracts at the places given, through the program's own jobs.
TEST(WizardsInAnotherCopy, DISABLED_Run) {
    // The DISABLED_ prefix keeps googletest from running this test in a normal run. When it is run
    // without the second-process setup, Begin returns false and the test skips.
    if (!OtherProgramCopy::Begin()) GTEST_SKIP() << "run by another test as another copy of the program";
    const QStringList words = OtherProgramCopy::Words();
    // The job, the establishment key's three parts, the places, and the destination.
    ASSERT_EQ(words.size(), 6);
    const QString job = words[0];
    const EstablishmentKey key{words[1], words[2], words[3]};
    QList<int> places;
    // "0,1,2" becomes the indexes 0, 1 and 2 of the list.
    for (const QString& p : words[4].split(',')) places << p.toInt();
    forms::TickList list;
    // PIS/PASEP order ('0'), the order in which the places are counted.
    FillEmployeeCheckList(&list, key, '0');
    for (int i = 0; i < list.count(); ++i) list.SetTicked(i, places.contains(i));
    CheckedLines lines;
    // Every place given must be a line of the list.
    ASSERT_EQ(CollectCheckedLines(&list, lines), places.size());
    if (job == "transfer") {
        TfmCopEstab00 wizard;
        wizard.Key = key;
        wizard.Linhas = lines;
        TfmCopEstab03* page = wizard.fmCopEstab03.get();
        // Set directly in place of typing: the destination number, type "1" and prefix "00".
        page->InscricaoDestino = words[5];
        page->TipoDestino = "1";
        page->PrefixoDestino = "00";
        // Every line collected must be moved.
        ASSERT_EQ(page->TransferEmployees().moved, places.size());
    } else {
        ASSERT_EQ(DeleteSelectedEmployees(lines, key), places.size());
    }
    // inAnotherCopy looks for this word in the process output to confirm that the job completed.
    OtherProgramCopy::Say("done");
    OtherProgramCopy::End();
}

// ---- failures -----------------------------------------------------------------------

// A table that refuses a change half-way, as a full disk would.
void Refuse(const QString& file, const QString& trigger) {
    // Opens its own SQLite connection to the table's file, separate from the program's.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(dmLobrix->dbZuvo->resolve(file).toUtf8().constData(), &raw), SQLITE_OK);
    char* error = nullptr;
    // Any SQLite error text is printed with the failure.
    EXPECT_EQ(sqlite3_exec(raw, trigger.toUtf8().constData(), nullptr, nullptr, &error), SQLITE_OK) << error;
    // sqlite3_free does nothing when given a null pointer.
    sqlite3_free(error);
    sqlite3_close(raw);
}

TEST_F(MaintenanceWizards, AFailureHalfWayLeavesTheTablesAsTheyWere) {
    // Four contracts; the triggers abort the delete and the type change at the third one.
    const Row e = estab(1, 4);
    const QString third = contractsOf(e)[2].value("NuSequencialRegistro");
    // Aborts any delete of the third contract with the text "disk full".
    Refuse("Bd8vinc.DB", QStringLiteral("create trigger refuse before delete on Bd8vinc when old.NuSequencialRegistro "
                                        "= '%1' begin select raise(abort, 'disk full'); end").arg(third));
    // Aborts any update of CoVinculo on the third contract in the same way.
    Refuse("Bd8vinc.DB", QStringLiteral("create trigger refuse2 before update of CoVinculo on Bd8vinc when "
                                        "old.NuSequencialRegistro = '%1' begin select raise(abort, 'disk full'); end")
                             .arg(third));
    // Snapshots taken after the triggers are added, before either wizard runs.
    const auto emp = rows("Bd8emp.DB");
    const auto vinc = rows("Bd8vinc.DB");
    const QString inscricao = e.value("CoCgcCeiEstabelecimento");
    {
        SCOPED_TRACE("multi-delete");
        TfmExclMult00 wizard;
        // Prefix "00", the default prefix of valid::Establishment.
        wizard.Key = {"2009", inscricao, "00"};
        wizard.Linhas = ticked(e, '0', [](const QStringList&) { return true; });
        // The last page alone, with all four contracts ticked; its NextButton runs the delete.
        wizard.fmExclMult04->show();
        activate(wizard.fmExclMult04.get());
        gui::click(wizard.fmExclMult04->NextButton());
    }
    {
        SCOPED_TRACE("contract type");
        TfmAltVinculo00 wizard;
        handToContractType(inscricao, "00");
        TfmAltVinculo02* page = wizard.fmAltVinculo02.get();
        page->show();
        activate(page);
        // Chooses the type "20", which is accepted, so that the update actually reaches the
        // trigger.
        choose(page->llVinculo, "20");
        gui::click(page->NextButton());
    }
    // Exactly one error box for each wizard.
    ASSERT_EQ(messages.shown().size(), 2) << messages.texts().join('|').toStdString();
    for (const msg::BoxRequest& box : messages.shown()) EXPECT_EQ(box.kind, msg::BoxKind::Error);
    // Each box passes on the trigger's text.
    for (const QString& text : messages.texts()) EXPECT_TRUE(text.contains("disk full")) << text.toStdString();
    // Neither table changed: no contract deleted or retyped, and no marker left on the
    // establishment.
    EXPECT_EQ(rows("Bd8emp.DB"), emp);  // no marker left either
    EXPECT_EQ(rows("Bd8vinc.DB"), vinc);
}

}  // namespace
