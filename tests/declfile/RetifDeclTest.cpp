/*
 * Tests the amendment of a declaration at three levels: RetifSelection's bookkeeping replayed as
 * plain sequences of tick events, CopySelectionToWork copying a chosen part of the BD8 tables into
 * the Te8 working tables, and the whole wizard driven through its forms by FormsScript as a user
 * would. Each fixture builds its own program folder with TempProgramWithModules and writes a small
 * valid declaration into it. Scripted pages are matched in the order the wizard opens them, and
 * the closing checks of pending() and unexpected() fail a wizard test when an expected page never
 * showed or an unexpected one did. ScriptedMessages answers the message boxes and records their
 * codes and texts for the assertions.
 */
#include "declfile/ProgramWriterState.h"
#include "declfile/ReceiptNumber.h"
#include "declfile/retif/RetifSelection.h"
#include "declfile/gravadecl/ufmGravaDecl00.h"
#include "declfile/gravadecl/ufmGravaDecl03.h"
#include "declfile/retif/ufmRetifDecl01.h"
#include "declfile/retif/ufmRetifDecl02.h"
#include "declfile/ugAnaliseEstrutura.h"
#include "declfile/ugHashCompara.h"
#include "platform/help/HelpService.h"
#include "platform/ui/EntryForm.h"
#include "platform/db/Database.h"
#include "platform/db/OwnTables.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/report/ReportEngine.h"
#include "platform/ui/MaskAdapter.h"
#include "platform/ui/TickList.h"
#include "rules/UgDadosResp.h"
#include "shell/DeclarationTables.h"
#include "shell/ProgramState.h"
#include "shell/UdmLobrix.h"
#include "shell/udmDadosResp.h"
#include "shell/reports/udmRaveRelatorios.h"
#include "shell/ufmLOBRIX.h"
#include "shell/ugFuncoes.h"
#include "support/ChildTest.h"
#include "support/DataFolder.h"
#include "support/FormsScript.h"
#include "support/OtherCopy.h"
#include "support/GuiDriver.h"
#include "support/HelpMap.h"
#include "support/ScriptedMessages.h"
#include "support/ValidDeclaration.h"
#include "support/WrittenFileCheck.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace declfile;

namespace {

// ---- the selection as a sequence of events -------------------------------------

QStringList key(int n) { return {QString::number(n), "01012009", "NOME", "000001", "", "1", "0000", "123456"}; }

// Each case starts from a fresh three-line selection whose middle line is added with false as its
// second argument, the establishment without employees. The test then compares three things: the
// lines reported for unticking with "1304", the contract lines each entry holds at the end, and
// each entry's chosen flag.
TEST(RetifSelectionTest, EventSequences) {
    // Lines: 0 A with employees, 1 B without, 2 C with employees.
    struct Step {
        // For 'A' the line field is ignored; only ticked chooses between ChooseAllContracts and
        // ChooseNoContract.
        char op;      // 'E' establishment (arg line, ticked), 'V' contract (arg line, ticked),
                      // 'A' select all (ticked), 'N' Next check
        int line;
        bool ticked;
    };
    struct Case {
        const char* name;
        QList<Step> steps;
        QList<int> unticked;     // establishment lines unticked with "1304", in order
        QList<QList<int>> held;  // contract lines each entry holds at the end
        QList<bool> chosen;
    };
    const QList<Case> cases = {
        {"two contracts of A, then B without employees",
         {{'E', 0, true}, {'V', 0, true}, {'V', 2, true}, {'E', 1, true}},
         {}, {{0, 2}, {}, {}}, {true, true, false}},
        {"A left without contracts for C: 1304",
         {{'E', 0, true}, {'E', 2, true}},
         {0}, {{}, {}, {}}, {false, false, true}},
        {"untick and tick again",
         {{'E', 0, true}, {'V', 1, true}, {'V', 1, false}, {'V', 3, true}},
         {}, {{3}, {}, {}}, {true, false, false}},
        {"select all and its undo",
         {{'E', 2, true}, {'A', 3, true}, {'A', 0, false}, {'V', 1, true}},
         {}, {{}, {}, {1}}, {false, false, true}},
        {"revisit keeps the choice and adds nothing twice",
         {{'E', 0, true}, {'V', 0, true}, {'V', 1, true}, {'E', 1, true}, {'E', 0, true}, {'V', 1, true}},
         {}, {{0, 1}, {}, {}}, {true, true, false}},
        {"unticking an establishment drops its contracts",
         {{'E', 0, true}, {'V', 0, true}, {'E', 0, false}},
         {}, {{}, {}, {}}, {false, false, false}},
        {"no current line: nothing",
         {{'E', -1, true}, {'E', 7, true}},
         {}, {{}, {}, {}}, {false, false, false}},
    };
    // The cases share nothing: the selection, its three establishments and the unticked list are
    // rebuilt inside the loop.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RetifSelection s;
        s.AddEstablishment({"2009", "11111111000111", "01"}, true);
        s.AddEstablishment({"2009", "22222222000122", "01"}, false);
        s.AddEstablishment({"2009", "33333333000133", "01"}, true);
        QList<int> unticked;
        for (const Step& st : c.steps) {
            if (st.op == 'E') {
                // A negative untickLine means the step asked for no earlier line to be unticked.
                const auto out = s.EstablishmentTicked(st.line, st.ticked);
                if (out.untickLine >= 0) unticked << out.untickLine;
            } else if (st.op == 'V') {
                // key(n) differs from the other keys only in its first field, so contract lines
                // given different numbers carry different keys.
                s.ContractTicked(st.line, st.ticked, key(st.line));
            } else if (st.op == 'A') {
                if (st.ticked) s.ChooseAllContracts({key(0), key(1), key(2)});
                else s.ChooseNoContract();
            }
        }
        EXPECT_EQ(unticked, c.unticked);
        // value(i) gives an empty list or false when a case lists fewer than three entries.
        for (int i = 0; i < 3; ++i) {
            QList<int> lines;
            for (const RetifContract& k : s.Entry(i).contracts) lines << k.line;
            EXPECT_EQ(lines, c.held.value(i)) << "entry " << i;
            EXPECT_EQ(s.Entry(i).chosen, c.chosen.value(i)) << "entry " << i;
        }
    }
    // Outside the table of cases: an establishment with employees that is ticked but holds no
    // contract is what makes Next answer "1304". Release leaves the selection with no entries.
    RetifSelection s;
    s.AddEstablishment({"2009", "11111111000111", "01"}, true);
    s.EstablishmentTicked(0, true);
    EXPECT_TRUE(s.CurrentLacksContracts());  // Next gives "1304"
    s.ContractTicked(0, true, key(0));
    EXPECT_FALSE(s.CurrentLacksContracts());
    s.Release();
    EXPECT_EQ(s.Count(), 0);
}

// ---- the copy into the working tables ---------------------------------------------

QList<QStringList> rows(const QString& table, const QString& order) {
    db::Query q(dmLobrix->dbZuvo);
    // Each row becomes "name=value" strings for every column in the table's column order. Two
    // tables therefore compare equal only when their column names, column order and values all
    // match, row by row in the order given.
    q.SetSQL("SELECT * FROM " + table + " ORDER BY " + order);
    q.Open();
    QList<QStringList> out;
    for (q.First(); !q.Eof(); q.Next()) {
        QStringList r;
        for (int i = 0; i < q.FieldCount(); ++i) r << q.Fields(i).FieldName() + "=" + q.Fields(i).AsString();
        out << r;
    }
    return out;
}

// The same ORDER BY for BD8Vinc and Te8Vinc, so a copied row and its source sit at comparable
// positions.
QString contractOrder() { return DeclarationTables::ContractKey().join(", "); }

// The declaration, the BD8 establishments loaded into a RetifSelection and the contract keys of
// the first establishment, all built once per test. The tests then tick lines and call
// CopySelectionToWork.
class RetifCopy : public ::testing::Test {
protected:
    TempProgramWithModules program;
    ScriptedMessages boxes;
    RetifSelection selection;
    QList<QStringList> contractKeys;  // of establishment 0, in key order

    void SetUp() override {
        boxes.acceptOkBoxes();
        valid::WriteDeclaration(2, 3);
        db::Database& d = *dmLobrix->dbZuvo;
        for (const char* t : {"resp", "emp", "vinc"})
            ASSERT_TRUE(TryCopyTableStructure(QString("BD8") + t, QString("Te8") + t, d, true));
        db::Query q(dmLobrix->dbZuvo);
        // Establishments are added in inscription and prefix order, so selection entry i is the
        // i-th row of this query.
        q.SetSQL("SELECT AnBase, CoCgcCeiEstabelecimento, NuPrefixoEstabelecimento, InZuvoNegEstabelecimento FROM BD8Emp "
                 "ORDER BY CoCgcCeiEstabelecimento, NuPrefixoEstabelecimento");
        q.Open();
        for (q.First(); !q.Eof(); q.Next())
            selection.AddEstablishment(EstablishmentKey::OfRow(q), q.Fields(3).AsString() == "0");
        db::Query v(dmLobrix->dbZuvo);
        // The columns RetifContractColumns names, for the first entry's inscription only, in
        // contract key order. Each row becomes one key in contractKeys, so contractKeys[i] belongs
        // to contract line i of that establishment.
        v.SetSQL("SELECT " + RetifContractColumns().join(", ") + " FROM BD8Vinc WHERE CoCgcCeiEstabelecimento = :c ORDER BY " +
                 contractOrder());
        v.ParamByName("c").AsString = selection.Entry(0).key.inscription;
        v.Open();
        for (v.First(); !v.Eof(); v.Next()) {
            QStringList k;
            for (int i = 0; i < v.FieldCount(); ++i) k << v.Fields(i).AsString();
            contractKeys << k;
        }
    }
    void chooseTwoOfTheFirst() {
        selection.EstablishmentTicked(0, true);
        selection.ContractTicked(0, true, contractKeys[0]);
        selection.ContractTicked(2, true, contractKeys[2]);
    }
};

}  // namespace

TEST_F(RetifCopy, RowsEqualTheirSourceColumnByColumn) {
    chooseTwoOfTheFirst();
    // The copy must succeed before its rows are compared, since an empty Te8Vinc would fail later
    // with a less telling message.
    ASSERT_TRUE(CopySelectionToWork(selection, dmLobrix->dbZuvo));
    EXPECT_EQ(rows("Te8Resp", "CoCgcCeiResponsavel"), rows("BD8Resp", "CoCgcCeiResponsavel"));
    const auto emp = rows("Te8Emp", "CoCgcCeiEstabelecimento");
    ASSERT_EQ(emp.size(), 1);
    EXPECT_EQ(emp.first(), rows("BD8Emp", "CoCgcCeiEstabelecimento").first());
    EXPECT_TRUE(emp.first().join('|').contains("TxtCnae=")) << "the description columns are copied too";
    const auto all = rows("BD8Vinc", contractOrder());
    const auto copied = rows("Te8Vinc", contractOrder());
    ASSERT_EQ(copied.size(), 2);
    EXPECT_EQ(copied[0], all[0]);
    EXPECT_EQ(copied[1], all[2]);
    EXPECT_TRUE(boxes.codes().isEmpty());
}

TEST_F(RetifCopy, AMissingOrRepeatedRowLeavesThePreviousCopy) {
    chooseTwoOfTheFirst();
    ASSERT_TRUE(CopySelectionToWork(selection, dmLobrix->dbZuvo));
    const auto before = rows("Te8Vinc", contractOrder());

    struct Case {
        const char* name;
        std::function<void(RetifSelection&)> change;
        QString code;
    };
    const QList<Case> cases = {
        {"a contract deleted since the choice",
         [](RetifSelection& s) { s.ContractTicked(5, true, {"99999999999", "01012009", "X", "000001", "", "1", "0000", "1"}); },
         "1925"},
        {"a contract chosen twice", [this](RetifSelection& s) { s.ContractTicked(7, true, contractKeys[0]); }, "1926"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy of the fixture's selection, so each case starts from the same choice while the
        // successful copy made just above stays in the working tables.
        RetifSelection s = selection;
        // The second establishment, ticked with one contract given an empty key, comes before the
        // faulty change to establishment 0.
        s.EstablishmentTicked(1, true);  // the second establishment, copied before the failure
        s.ContractTicked(0, true, {});
        s.EstablishmentTicked(0, true);
        c.change(s);
        boxes.clear();
        // The failing copy returns false and shows exactly one box with the case's code. It leaves
        // Te8Vinc, Te8Emp and Te8Resp as the earlier copy made them, with one establishment and
        // not the second one that this attempt copied first.
        EXPECT_FALSE(CopySelectionToWork(s, dmLobrix->dbZuvo));
        EXPECT_EQ(boxes.codes(), QStringList{c.code});
        EXPECT_EQ(rows("Te8Vinc", contractOrder()), before);
        EXPECT_EQ(rows("Te8Emp", "CoCgcCeiEstabelecimento").size(), 1);
        EXPECT_EQ(rows("Te8Resp", "CoCgcCeiResponsavel").size(), 1);
    }
}

// Another copy whose commits the folder's locks do not keep out (a network
// folder that passes none on) changes rows already copied and rows not yet
// copied in one commit, between two establishments: the working tables hold
// one state of the declaration all the same, the one it left.
TEST_F(RetifCopy, ACommitBetweenTwoEstablishmentsLeavesTheCopyOfOneState) {
    // Both establishments, each with every contract.
    for (int line = 0; line < 2; ++line) {
        // Each establishment is ticked and then given every one of its contracts, read from
        // BD8Vinc with the same columns and order the fixture uses.
        selection.EstablishmentTicked(line, true);
        db::Query v(dmLobrix->dbZuvo);
        v.SetSQL("SELECT " + RetifContractColumns().join(", ") +
                 " FROM BD8Vinc WHERE CoCgcCeiEstabelecimento = :c ORDER BY " + contractOrder());
        v.ParamByName("c").AsString = selection.Entry(line).key.inscription;
        v.Open();
        QList<QStringList> keys;
        for (v.First(); !v.Eof(); v.Next()) {
            QStringList k;
            for (int i = 0; i < v.FieldCount(); ++i) k << v.Fields(i).AsString();
            keys << k;
        }
        // An establishment without contracts here would leave nothing for the other copy's commit
        // to change.
        ASSERT_FALSE(keys.isEmpty());
        selection.ChooseAllContracts(keys);
    }
    bool changed = false;
    // The hook runs after each establishment is copied. std::exchange returns the old false once
    // and sets changed, so the other copy writes only after the first establishment, between the
    // two.
    SetAfterEstablishmentCopied([&] {
        if (std::exchange(changed, true)) return;
        const QString path = dmLobrix->dbZuvo->resolve("Bd8vinc.DB");
        // The other copy updates every row of BD8Vinc, copied or not, in one statement that
        // bypasses the folder's locks. A write that fails throws out of the lambda.
        ASSERT_TRUE(InAnotherCopy(program.dataFolder(), [path](const std::shared_ptr<db::Database>&) {
            if (!WriteWithoutLocks(path, QStringLiteral("update BD8Vinc set TxUsoEmpregado = 'M'")))
                throw std::runtime_error("not written");
        }));
    });
    const bool copied = CopySelectionToWork(selection, dmLobrix->dbZuvo);
    // Cleared so later copies in this process run without the hook.
    SetAfterEstablishmentCopied({});
    ASSERT_TRUE(changed);
    ASSERT_TRUE(copied) << boxes.codes().join(' ').toStdString();
    // Read after the other commit, so it holds the declaration's new state. Equality with the
    // working rows means the rows of the first establishment, copied before the commit, carry the
    // new value too.
    const auto declared = rows("BD8Vinc", contractOrder());
    const auto copiedRows = rows("Te8Vinc", contractOrder());
    ASSERT_EQ(copiedRows.size(), declared.size());
    EXPECT_EQ(copiedRows, declared) << "rows copied before the other copy's commit and rows after it";
}

// ---- the wizard, as a user ---------------------------------------------------------

namespace {

// ASSERT_NE inside a void helper returns only from click, so the calling test goes on after
// reporting the missing button.
void click(QWidget* form, const char* name) {
    auto* b = form->findChild<QAbstractButton*>(QString::fromLatin1(name));
    ASSERT_NE(b, nullptr) << name;
    QTest::mouseClick(b, Qt::LeftButton);
}

// nullptr when the form has no TickList of that name.
forms::TickList* list(QWidget* form, const char* name) { return form->findChild<forms::TickList*>(QString::fromLatin1(name)); }

using gui::tickLine;

// A declaration plus one extra establishment without employees, a reports module and a cleared
// writer state, so each wizard test starts from page one with the same data.
class RetifWizard : public ::testing::Test {
protected:
    TempProgramWithModules program;
    ScriptedMessages boxes;
    std::unique_ptr<TdmRaveRelatorios> reports;
    QString withoutEmployees;

    void SetUp() override {
        boxes.acceptOkBoxes();
        ResetResponsibleChecks();
        valid::WriteDeclaration(2, 3);
        {
            db::Table emp(dmLobrix->dbZuvo, "Bd8emp.DB");
            emp.Open();
            valid::Row b = valid::With(valid::Establishment(9, 0),
                                       {{"InZuvoNegEstabelecimento", "1"}, {"NuVinculosEstabelecimento", "000000"}});
            withoutEmployees = b.value("CoCgcCeiEstabelecimento");
            valid::Append(emp, b);
        }
        // The reports module is published through the global dmRaveRelatorios; TearDown clears
        // that global before destroying the module.
        reports = std::make_unique<TdmRaveRelatorios>();
        dmRaveRelatorios = reports.get();
        report::SetPrinterInstalledForTests(true);
        StoreWriterState(WriterState{});
        // Cleared so that a CREA left by an earlier test cannot satisfy the check on
        // CreaDeclaracao after the written file is analysed.
        Program().CreaDeclaracao = QString();
        // The folder the wizard writes the .dec file into; the tests look there for it afterwards.
        QDir().mkpath(program.path() + "Transmite");
    }
    void TearDown() override {
        report::SetPrinterInstalledForTests(std::nullopt);
        dmRaveRelatorios = nullptr;
        reports.reset();
    }
    // Finds a line whose text starts with the inscription as FormatInscricao shows it, and returns
    // -1 when no line does.
    int lineOf(forms::TickList* l, const QString& inscription) const {
        const QString shown = FormatInscricao(inscription, "1");
        for (int i = 0; i < l->count(); ++i)
            if (l->item(i)->text().startsWith(shown)) return i;
        return -1;
    }
    // One column's values sorted by that column, so comparisons do not depend on the order in
    // which rows were inserted.
    QStringList working(const QString& table, const QString& column) const {
        db::Query q(dmLobrix->dbZuvo);
        q.SetSQL("SELECT " + column + " FROM " + table + " ORDER BY " + column);
        q.Open();
        QStringList l;
        for (q.First(); !q.Eof(); q.Next()) l << q.Fields(0).AsString();
        return l;
    }
};

const QString kCrea = "190000000001";

// Returns an empty string when the page cannot be opened, so a contains() check on it fails
// instead of crashing.
QString helpPage(const char* name) {
    QFile page(QStringLiteral(LOBRIX_SOURCE_DIR "/help/") + QLatin1String(name));
    return page.open(QIODevice::ReadOnly | QIODevice::Text) ? QString::fromUtf8(page.readAll()) : QString();
}

// Page 4 shows the paConcluir panel when the check was clean and the warnings panel otherwise. The
// visible panel decides which date, drive and CREA fields are filled, so one helper serves both
// outcomes.
void dateDriveCrea(QWidget* p, const QString& crea) {
    const bool clean = !p->findChild<QFrame*>("paConcluir")->isHidden();
    EXPECT_TRUE(gui::typeInto(p->findChild<QLineEdit*>(clean ? "mdDataConcluir" : "mdDataAvisos"), "15012010"));
    EXPECT_TRUE(gui::choose(p->findChild<QComboBox*>(clean ? "cbDriveConcluir" : "cbDriveAvisos"), "Drive C:"));
    auto* edit = p->findChild<QLineEdit*>(clean ? "edCREA" : "edCreaAvisos");
    EXPECT_TRUE(edit->isVisibleTo(p));
    EXPECT_TRUE(gui::typeInto(edit, crea));
}

}  // namespace

TEST_F(RetifWizard, UserAmendsTwoContractsOfOneEstablishmentAndAnotherWithoutEmployees) {
    // The real main window with the Retif command bound to the wizard, so the command is chosen
    // from the window's action as a user would.
    TfmLOBRIX window;
    window.SetCommandHandler(LobrixCommand::Retif, [] { ShowRetifDecl(fmLOBRIX); });
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(window.CommandAction(LobrixCommand::Retif)->isEnabled());
    QString firstInscription;
    QStringList chosenPis;
    FormsScript script;
    script.expect("fmRetifRegras", [](QWidget* p) { click(p, "BtOk"); return int(forms::mrNone); });
    script.expect("fmretifdecl01", [](QWidget* p) {
        // Where to ask for a correction of the establishment's own data: no made-up number.
        const QString memo = static_cast<forms::WizardPage*>(p)->Memo()->toPlainText();
        EXPECT_FALSE(memo.contains("0800")) << memo.toStdString();
        EXPECT_TRUE(memo.contains("sítios oficiais da declaração")) << memo.toStdString();
        click(p, "bbAvancar");
        return int(forms::mrNone);
    });
    script.expect("fmRetifDecl02", [&](QWidget* p) {
        auto* est = list(p, "clEmpresas");
        auto* vinc = list(p, "clVinculos");
        tickLine(est, 0);
        // The inscription is read from the page's own selection, to compare with the working table
        // once the file is written and analysed.
        firstInscription = static_cast<TfmRetifDecl02*>(p)->Selection.Entry(0).key.inscription;
        EXPECT_EQ(vinc->count(), 3);
        tickLine(vinc, 0);
        tickLine(vinc, 2);
        // The PIS/PASEP is the first 14 characters of a contract line's text with its dots
        // removed, the form Te8Vinc stores.
        for (int line : {0, 2}) chosenPis << vinc->item(line)->text().left(14).remove('.');
        // The establishment without employees is found by its text, since its position in the list
        // depends on inscription order.
        tickLine(est, lineOf(est, withoutEmployees));
        click(p, "bbAvancar");
        return int(forms::mrNone);
    });
    script.expect("fmGravaDecl01", [](QWidget* p) { click(p, "bbAvancar"); return int(forms::mrNone); });
    script.expect("fmGravaDecl03", [](QWidget* p) {
        EXPECT_TRUE(p->findChild<QFrame*>("paErros")->isHidden()) << "the check found errors";
        dateDriveCrea(p, kCrea);
        click(p, "bbAvancar");
        return int(forms::mrNone);
    });
    script.expect("fmGravaDecl04", [](QWidget* p) { click(p, "bbFechar"); return int(forms::mrNone); });
    gui::chooseCommand(window.CommandAction(LobrixCommand::Retif));
    EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(',').toStdString();
    EXPECT_EQ(script.pending(), 0);

    // Exactly one declaration written, and its name ends in "R.dec".
    const QStringList files = QDir(program.path() + "Transmite").entryList({"*.dec"}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files.first().endsWith("R.dec")) << files.first().toStdString();
    const QString file = program.path() + "Transmite/" + files.first();
    EXPECT_TRUE(VerifyFileDigest(file));
    // The amendment carries the date typed on page 4, and the program's own
    // analyser and check accept it.
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray header = written.readLine();
    EXPECT_EQ(header.mid(222, 17), "11501201015012010");
    // Cleared again, so that the check below shows CheckWrittenFile reading the CREA back from the
    // file and not a leftover from the wizard.
    Program().CreaDeclaracao = QString();
    const FileVerdict verdict = CheckWrittenFile(file, program.dataFolder());
    EXPECT_TRUE(verdict.Accepted()) << verdict.Describe();
    EXPECT_EQ(verdict.analysis, kAnaliseRetificacao);
    EXPECT_EQ(Program().CreaDeclaracao, kCrea);
    // After the check the working tables hold the two chosen establishments and the two chosen
    // contracts, and nothing else.
    EXPECT_EQ(working("Te8Emp", "CoCgcCeiEstabelecimento"), QStringList({firstInscription, withoutEmployees}));
    EXPECT_EQ(working("Te8Vinc", "CoPisPasepEmpregado"), chosenPis);
}

// An establishment ticked without a contract, then a click on the text of
// another: the click ticks the other and loads its contracts, and only then
// "1304" unticks the first. The box must not take the click for itself.
TEST_F(RetifWizard, ClickingAnotherEstablishmentTicksItAfterTheFirstIsLeftWithoutContracts) {
    FormsScript script;
    script.expect("fmRetifRegras", [](QWidget* p) { click(p, "BtOk"); return int(forms::mrNone); });
    script.expect("fmretifdecl01", [](QWidget* p) { click(p, "bbAvancar"); return int(forms::mrNone); });
    script.expect("fmRetifDecl02", [&](QWidget* p) {
        auto* page = static_cast<TfmRetifDecl02*>(p);
        auto* est = list(p, "clEmpresas");
        auto* vinc = list(p, "clVinculos");
        tickLine(est, 0);
        EXPECT_EQ(vinc->count(), 3);
        QStringList shown;
        {
            // Real boxes while this object is alive, so clickOverBoxes can read the text of the
            // box that the click raises; the block ends it.
            RealMessageBoxes real;
            shown = gui::clickOverBoxes(est->viewport(), est->visualItemRect(est->item(1)).center());
        }
        EXPECT_EQ(shown, QStringList{"Não há vínculo escolhido ou cadastrado para este estabelecimento. Escolha os "
                                     "empregados ou desmarque o estabelecimento."});
        EXPECT_FALSE(est->IsTicked(0));
        EXPECT_TRUE(est->IsTicked(1));
        // The clicked line is current and chosen, its contracts are loaded and the contract
        // controls stay enabled, so the message did not take the click away.
        EXPECT_EQ(page->Selection.Current(), 1);
        EXPECT_TRUE(page->Selection.Entry(1).chosen);
        EXPECT_FALSE(page->Selection.Entry(0).chosen);
        EXPECT_EQ(vinc->count(), 3);
        EXPECT_TRUE(page->ckSelecVinculos->isEnabled());
        click(p, "bbCancelar");
        return int(forms::mrNone);
    });
    ShowRetifDecl();
    EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(',').toStdString();
    EXPECT_EQ(script.pending(), 0);
}

// A check on page 3 is interrupted, then the user goes back and changes the choice; only the
// second choice may reach the working tables.
TEST_F(RetifWizard, InterruptedCheckThenAnotherChoiceCopiesOnlyTheNewOne) {
    QString keptPis;
    FormsScript script;
    script.expect("fmRetifRegras", [](QWidget* p) { click(p, "BtOk"); return int(forms::mrNone); });
    script.expect("fmretifdecl01", [](QWidget* p) { click(p, "bbAvancar"); return int(forms::mrNone); });
    script.expect("fmRetifDecl02", [&](QWidget* p) {
        auto* vinc = list(p, "clVinculos");
        tickLine(list(p, "clEmpresas"), 0);
        tickLine(vinc, 0);
        tickLine(vinc, 1);
        click(p, "bbAvancar");  // page 3 interrupted, then Back
        // The list shows the choice held; another one now.
        EXPECT_TRUE(vinc->item(0)->checkState() == Qt::Checked && vinc->item(1)->checkState() == Qt::Checked);
        tickLine(vinc, 0);
        keptPis = vinc->item(1)->text().left(14).remove('.');
        click(p, "bbAvancar");
        return int(forms::mrNone);
    });
    bool interrupted = false;
    // First visit: answers Yes to the box that asks about interrupting, then starts a
    // zero-interval timer that polls until the page reports busy and clicks Cancel during the
    // check. Avançar starts the check and Voltar returns to the choice. The second visit simply
    // advances.
    auto page3 = [&](QWidget* p) {
        auto* page = static_cast<forms::WizardPage*>(p);
        if (!interrupted) {
            interrupted = true;
            boxes.answer("mrYes");
            auto* watch = new QTimer(p);
            QObject::connect(watch, &QTimer::timeout, p, [page, watch] {
                if (!page->IsBusy()) return;
                watch->stop();
                click(page, "bbCancelar");
            });
            watch->start(0);
            click(p, "bbAvancar");
            click(p, "bbVoltar");
        } else {
            click(p, "bbAvancar");
        }
        return int(forms::mrNone);
    };
    // Page 3 is expected twice, once for each pass through it.
    script.expect("fmGravaDecl01", page3);
    script.expect("fmGravaDecl01", page3);
    // Cancelling on page 4 writes no file, but the working tables hold the second copy that the
    // assertions below read.
    script.expect("fmGravaDecl03", [](QWidget* p) { click(p, "bbCancelar"); return int(forms::mrNone); });
    ShowRetifDecl();
    EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(',').toStdString();
    EXPECT_EQ(script.pending(), 0);
    EXPECT_TRUE(boxes.texts().contains("Consistência interrompida pelo usuário"));
    EXPECT_EQ(working("Te8Vinc", "CoPisPasepEmpregado"), QStringList{keptPis});
    EXPECT_EQ(working("Te8Resp", "CoCgcCeiResponsavel").size(), 1);
}

TEST_F(RetifWizard, ReceiptNumberOfTheAmendedDeclaration) {
    struct Case {
        const char* crea;
        QString code;
    };
    // Each CREA typed on page 4 is paired with the single box code that Avançar must show for it.
    const Case cases[] = {{"", "3739"}, {"000000000000", "3734"}, {"19000000001", "0040"}, {"180000000001", "3734"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.crea);
        TfmRetifDecl01 first;
        // Builds the working tables that page 4 reads, without going through the earlier pages.
        ASSERT_TRUE(first.WorkingTablesReady());
        // A check result of 0 shows the clean panel, so dateDriveCrea fills edCREA.
        dmDadosResp->ResultadoCritica = 0;
        TfmGravaDecl03 page;
        boxes.clear();
        FormsScript script;
        script.expect("fmGravaDecl03", [&](QWidget* p) {
            // What the CREA is, said by the field as by the amendment's help, in one sentence.
            EXPECT_EQ(page.edCREA->toolTip(), kCreaIsTheReceiptNumber);
            EXPECT_TRUE(helpPage("tarefa_retificar.html").contains(kCreaIsTheReceiptNumber));
            dateDriveCrea(p, c.crea);
            click(p, "bbAvancar");
            QApplication::processEvents();
            EXPECT_EQ(boxes.codes(), QStringList{c.code});
            // After the refusal the focus is back in the CREA field, ready for a correction.
            EXPECT_EQ(QApplication::focusWidget(), page.edCREA);
            click(p, "bbCancelar");
            return int(forms::mrNone);
        });
        forms::ShowModal(&page);
        // No case writes a declaration, since each one is refused or cancelled.
        EXPECT_TRUE(QDir(program.path() + "Transmite").entryList({"*.dec"}, QDir::Files).isEmpty());
    }
}

// F1 in "Retifica o CREA" opens the amendment's help page, which tells where
// the CREA comes from; on the panel of a check that found nothing as on the
// one that found warnings.
TEST_F(RetifWizard, F1InTheCreaOpensTheAmendmentsHelp) {
    // Result 0 shows the panel of a clean check and 1 the panel with warnings, so F1 is tried in
    // both CREA fields.
    for (int result : {0, 1}) {
        SCOPED_TRACE(result);
        TfmRetifDecl01 first;
        ASSERT_TRUE(first.WorkingTablesReady());
        dmDadosResp->ResultadoCritica = std::uint8_t(result);
        TfmGravaDecl03 page;
        QList<int> opened;
        FormsScript script;
        script.expect("fmGravaDecl03", [&](QWidget* p) {
            // ShowHelp is replaced to record the context asked for, instead of opening the help
            // window.
            ui::EntryFormController::Of(p)->ShowHelp = [&](int context) { opened << context; };
            dateDriveCrea(p, "19000000001");
            gui::key(Qt::Key_F1);
            click(p, "bbCancelar");
            return int(forms::mrNone);
        });
        forms::ShowModal(&page);
        ASSERT_EQ(opened.size(), 1);
        // The context must map to the amendment's help page in the program's table of help
        // contexts.
        EXPECT_EQ(HelpPagesByContext().value(opened.at(0)), QStringLiteral("tarefa_retificar.html"));
    }
}

// At 1366 x 768 the amendment wizard leaves 268 pixels beside it and 169
// above and below it, where no page of the help reads. F1 in its fields opens
// a help whose page reads (a line holds a readable count of characters of the
// page's font), inside the screen, and over the part of the wizard away from
// the field that asked, which stays in sight. The screen has that size on the
// offscreen platform of a child.
TEST(RetifWizardHelp, ReadsOverTheWizardOnA1366By768Screen) {
    // Writes an offscreen platform configuration with one 1366 by 768 screen. It runs the disabled
    // test below in a child process started with that platform, so this process's screen is left
    // as it is.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile config(folder.filePath("screen.json"));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write(R"({"screens": [{"name": "wide", "x": 0, "y": 0, "width": 1366, "height": 768}]})");
    config.close();
    QProcessEnvironment platform;
    platform.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName());
    // The DISABLED_ prefix keeps gtest from running the child's side in an ordinary run; it is
    // started here by its full name.
    const ChildRun run = RunChildTest("RetifWizard.DISABLED_HelpOnA1366By768Screen", 120000, folder.path(), platform);
    EXPECT_TRUE(run.finished) << run.output.toStdString();
}

// The child's side: run only by the test above.
TEST_F(RetifWizard, DISABLED_HelpOnA1366By768Screen) {
    // Without the configured screen size, the reading checks below would prove nothing about that
    // screen.
    ASSERT_EQ(QGuiApplication::primaryScreen()->size(), QSize(1366, 768));
    CopyShippedHelp(program.path());
    QStringList asked;
    // Enters the field, presses F1, waits for the help window to show, records the page it opened,
    // checks it reads beside the field, then closes it and lets the events settle before the next
    // field.
    const auto f1In = [&](QWidget* page, const char* name) {
        SCOPED_TRACE(name);
        auto* field = page->findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(field, nullptr);
        ASSERT_TRUE(gui::enter(field));
        gui::key(Qt::Key_F1);
        help::HelpWindow* help = help::CurrentHelpWindow();
        ASSERT_NE(help, nullptr);
        ASSERT_TRUE(gui::waitUntil([help] { return help->isVisible(); }, "the help shown after F1"));
        asked << QFileInfo(help->currentPage()).fileName();
        ExpectHelpReadsBeside(help, field);
        help->close();
        gui::settle();
    };
    FormsScript script;
    script.expect("fmRetifRegras", [](QWidget* p) { click(p, "BtOk"); return int(forms::mrNone); });
    script.expect("fmretifdecl01", [](QWidget* p) { click(p, "bbAvancar"); return int(forms::mrNone); });
    script.expect("fmRetifDecl02", [&](QWidget* p) {
        f1In(p, "clEmpresas");
        tickLine(list(p, "clEmpresas"), 0);
        f1In(p, "clVinculos");
        tickLine(list(p, "clVinculos"), 0);
        click(p, "bbAvancar");
        return int(forms::mrNone);
    });
    script.expect("fmGravaDecl01", [](QWidget* p) { click(p, "bbAvancar"); return int(forms::mrNone); });
    script.expect("fmGravaDecl03", [&](QWidget* p) {
        dateDriveCrea(p, kCrea);
        // The CREA field visible on page 4 depends on the check's outcome, as in dateDriveCrea.
        f1In(p, p->findChild<QFrame*>("paConcluir")->isHidden() ? "edCreaAvisos" : "edCREA");
        click(p, "bbCancelar");
        return int(forms::mrNone);
    });
    ShowRetifDecl();
    EXPECT_EQ(script.pending(), 0);
    EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(',').toStdString();
    // One help page each for the two lists and the CREA field, the last being the amendment's
    // page.
    EXPECT_EQ(asked.size(), 3) << asked.join(' ').toStdString();
    EXPECT_EQ(asked.value(2).toStdString(), "tarefa_retificar.html");
}

TEST_F(RetifWizard, WorkingTablesThatCannotBeMadeEndTheWizard) {
    // A folder where the working table's file would be.
    QDir().mkpath(db::OwnFolder(program.dataFolder()) + "/Te8emp.db");
    FormsScript script;
    script.expect("fmRetifRegras", [](QWidget* p) { click(p, "BtOk"); return int(forms::mrNone); });
    ShowRetifDecl();
    EXPECT_EQ(script.pending(), 0);
    EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(',').toStdString();
    EXPECT_EQ(boxes.texts(), QStringList{"Erro na inicialização dos arquivos para gravação de declaração.\r"
                                         "Processo será interrompido"});
    // The wizard's responsible-data module is gone once it ends.
    EXPECT_EQ(dmDadosResp, nullptr);
}

namespace {

// A click on the tick box of a line, not on its text, then a wait so that the
// next click is no double click.
void clickTickBox(forms::TickList* list, int row) {
    // The x position is the line's left edge plus the focus frame margin plus 1, plus half the
    // indicator's width: the middle of the tick box, not the text.
    const QRect r = list->visualItemRect(list->item(row));
    const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
    const int box = list->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, list);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(r.left() + margin + box / 2, r.center().y()));
    // Waiting past the double-click interval keeps the next click from joining this one into a
    // double click.
    QTest::qWait(QApplication::doubleClickInterval() + 20);
    gui::settle();
}

}  // namespace

// The box of a line that is not the highlighted one, clicked: it ticks that
// line and makes it the current one; "1304" comes only for an earlier line
// left ticked without a contract, never for the line just ticked.
TEST_F(RetifWizard, ClickingTheBoxOfAnotherLineTicksItAndKeepsIt) {
    FormsScript script;
    script.expect("fmRetifRegras", [](QWidget* p) {
        // The notice's sentences run whole, wrapped at the memo's width only.
        const QString memo = p->findChild<QPlainTextEdit*>("Memo1")->toPlainText();
        EXPECT_TRUE(memo.contains("entregues anteriormente pelo empregador ( prioritariamente salariais )."))
            << memo.toStdString();
        EXPECT_TRUE(memo.contains("os empregados/servidores de um estabelecimento.")) << memo.toStdString();
        click(p, "BtOk");
        return int(forms::mrNone);
    });
    script.expect("fmretifdecl01", [](QWidget* p) { click(p, "bbAvancar"); return int(forms::mrNone); });
    script.expect("fmRetifDecl02", [&](QWidget* p) {
        auto* page = static_cast<TfmRetifDecl02*>(p);
        auto* est = list(p, "clEmpresas");
        auto* vinc = list(p, "clVinculos");
        EXPECT_GE(est->count(), 3);
        gui::settle();
        // Lines 2 and 3; "1304" on the second click when line 2 has employees.
        const int secondUnticks = page->Selection.Entry(1).hasEmployees ? 1 : -1;
        const struct {
            int line;
            int lineUnticked;  // the earlier line "1304" unticks; -1: no box
        } clicks[] = {{1, -1}, {2, secondUnticks}};
        for (const auto& c : clicks) {
            SCOPED_TRACE(c.line);
            boxes.clear();
            clickTickBox(est, c.line);
            EXPECT_EQ(boxes.codes(), c.lineUnticked < 0 ? QStringList{} : QStringList{"1304"});
            EXPECT_TRUE(est->IsTicked(c.line));
            EXPECT_EQ(est->currentRow(), c.line);
            EXPECT_EQ(page->Selection.Current(), c.line);
            EXPECT_TRUE(page->Selection.Entry(c.line).chosen);
            // Three contract lines for an establishment with employees and none for one without,
            // matching the declaration the fixture writes.
            EXPECT_EQ(vinc->count(), page->Selection.Entry(c.line).hasEmployees ? 3 : 0);
            if (c.lineUnticked >= 0) {
                EXPECT_FALSE(est->IsTicked(c.lineUnticked));
                EXPECT_FALSE(page->Selection.Entry(c.lineUnticked).chosen);
            }
        }
        click(p, "bbCancelar");
        return int(forms::mrNone);
    });
    ShowRetifDecl();
    EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(',').toStdString();
    EXPECT_EQ(script.pending(), 0);
}
