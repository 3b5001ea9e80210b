/*
 * Drives the responsible-person entry form through its real widgets and checks what reaches the
 * bd8resp table. Each test opens a fresh form and types, clicks or presses keys as a user would.
 * It then compares the message codes shown, the focus, the displayed text and the stored rows
 * column by column. The concurrency tests hold the data file from a second SQLite handle or a
 * second program copy, and check that a refused or overtaken save keeps the form open and the
 * table intact. closeForm must run before another openForm, because it also deletes the shared
 * data module and its table.
 */
#include "entry/ufmDadosResp.h"
#include "platform/ui/EntryForm.h"
#include "platform/ui/EntryWidgets.h"
#include "platform/ui/MaskAdapter.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SilentAbort.h"
#include "rules/UgDadosResp.h"
#include "rules/ugRegrasIdentificacao.h"
#include "shell/UdmLobrix.h"
#include "shell/udmDadosResp.h"
#include "shell/ugExcecao.h"
#include "support/Builders.h"
#include "support/DataFolder.h"
#include "support/RowCheck.h"
#include "support/GuiDriver.h"
#include "support/HelpMap.h"
#include "support/OtherCopy.h"
#include "support/ScriptedMessages.h"
#include "support/ValidDeclaration.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

using gui::settle;
using gui::typeAndLeave;

// A complete, valid person responsible.
const QMap<QString, QString> kValidRow = {
    {"CoCgcCeiResponsavel", "11222333000181"}, {"InInscrResponsavel", "1"},
    {"NoResponsavelArquivo", "EMPRESA MODELO LTDA"}, {"EdLogradouroRespArquivo", "RUA DAS FLORES"},
    {"NuLogradouroRespArquivo", "000012"}, {"NoBairroRespArquivo", "CENTRO"},
    {"CoCepRespArquivo", "70040010"}, {"CoMunicipioRespArquivo", "5300108"},
    {"NoMunicipioRespArquivo", "BRASILIA"}, {"SgUfRespArquivo", "DF"},
    {"NuFoneDDD", "61"}, {"NuFoneAssinante", "32345678"}, {"TxEMailRespArquivo", "JOSE@EMPRESA.COM.BR"},
    {"NoResponsavelDeclaracao", "JOSE DA SILVA"}, {"CoCpfResponsavel", "52998224725"},
    {"DaNascimentoRespArquivo", "01011970"},
};

// The valid person as the form stores a fresh row of it: every other column empty or unset.
const QMap<QString, QString> kFreshRow = valid::With(
    kValidRow, {{"TxComplementoRespArquivo", ""}, {"CoCrea", ""}, {"DaGeracao", ""}, {"DaRetificacao", ""},
                {"HoSenha", ""}, {"NuRespostaPesquisa", ""}, {"InAntecipacao", "False"}, {"InDicas", "False"},
                {"InDicasSemEmpregados", "False"}, {"InReciboParaRespArquivo", "False"}, {"InRetificacao", "False"}});

// Fixture shared by every test: one program data folder, one scripted message host and at most one
// open form at a time.
class DadosResp : public ::testing::Test {
protected:
    // Supplies the data folder whose bd8resp.DB the concurrency tests open from outside the form.
    TempProgramWithModules program;
    // Records each box the form raises, so tests compare the codes, kinds and texts in the order
    // shown.
    ScriptedMessages messages;
    // Owned by the fixture; nullptr whenever no form is open, which is what makes closeForm a
    // no-op on a second call.
    TfmDadosResp* form = nullptr;

    void SetUp() override {
        // OK boxes are answered before any form exists, so a check that raises a message returns
        // at once instead of waiting for input.
        messages.acceptOkBoxes();
        ResetResponsibleChecks();
    }
    // Runs even after a failed assertion, so the global form and data-module pointers never leak
    // into the next test.
    void TearDown() override { closeForm(); }

    // The stored rows of BD8Resp, read through a table of the test's own.
    QList<QMap<QString, QString>> storedRows() { return ReadRows(dmLobrix->dbZuvo, QStringLiteral("bd8resp.DB")); }
    // Writes through the program's own handle dmLobrix->dbZuvo, before any form opens, so the form
    // starts on this row.
    void storeRow(const QMap<QString, QString>& row) { StoreRow(dmLobrix->dbZuvo, QStringLiteral("bd8resp.DB"), row); }
    void openForm() {
        form = new TfmDadosResp();
        // The global fmDadosResp must point at the same object, because closeForm clears both
        // together.
        fmDadosResp = form;
        ASSERT_TRUE(gui::showActive(form));
    }
    // Deletes the form, then closes ta8Resp and deletes the data module, so the next openForm
    // starts from an unopened table. An unposted edit in ta8Resp is therefore dropped here and
    // never written.
    void closeForm() {
        if (!form) return;
        delete form;
        form = nullptr;
        fmDadosResp = nullptr;
        if (dmDadosResp) {
            dmDadosResp->ta8Resp.Close();
            delete dmDadosResp;
            dmDadosResp = nullptr;
        }
    }
    QWidget* focused() const { return QApplication::focusWidget(); }
    // Reads the form's current record buffer, not the file, so it shows what a field's exit check
    // has written before any Ok or Cancel.
    QString field(const char* name) { return dmDadosResp->ta8Resp.FieldByName(QString::fromLatin1(name)).AsString(); }
    // The valid person typed into the form, field by field (the e-mail in lower case).
    void typeValidPerson() {
        QTest::mouseClick(form->dbrTipoInscr->Button(0), Qt::LeftButton);
        typeAndLeave(form->mdInscricao, "11222333000181");
        typeAndLeave(form->deNome, "empresa modelo ltda");
        typeAndLeave(form->deLogradouro, "rua das flores");
        typeAndLeave(form->deNumero, "12");
        typeAndLeave(form->deComplemento, "");
        typeAndLeave(form->deBairro, "centro");
        typeAndLeave(form->deCep, "70040010");
        typeAndLeave(form->deCodMunicipio, "5300108");
        typeAndLeave(form->deDDD, "61");
        typeAndLeave(form->deTelefone, "32345678");
        typeAndLeave(form->deCpfResponsavel, "52998224725");
        typeAndLeave(form->deNomeResp, "jose da silva");
        typeAndLeave(form->deDataNascResp, "01011970");
        typeAndLeave(form->deEmail, "jose@empresa.com.br");
    }
    void ok() {
        // settle lets the posted events of the click run, so the save has finished before the
        // caller inspects rows or messages.
        QTest::mouseClick(form->bbOk, Qt::LeftButton);
        settle();
    }
};

TEST_F(DadosResp, AnEmptyTableGetsItsSingleRowOnOk) {
    ASSERT_TRUE(storedRows().isEmpty());
    openForm();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Informações do Responsável pela Declaração da Zuvo"));
    // The form opens on the type, nothing chosen yet.
    EXPECT_EQ(focused(), form->dbrTipoInscr->Button(0));
    // ItemIndex -1 means no button of the type group is checked yet.
    EXPECT_EQ(form->dbrTipoInscr->ItemIndex(), -1);

    typeValidPerson();
    EXPECT_EQ(form->mdInscricao->displayText(), QStringLiteral("11.222.333/0001-81"));
    EXPECT_EQ(form->deNomeMunicipio->text(), QStringLiteral("BRASILIA"));
    EXPECT_EQ(form->deUF->text(), QStringLiteral("DF"));
    EXPECT_EQ(messages.codes(), QStringList());

    // With every field valid, Ok must close the form without a single box.
    QTest::mouseClick(form->bbOk, Qt::LeftButton);
    settle();
    EXPECT_EQ(messages.codes(), QStringList());
    EXPECT_FALSE(form->isVisible());
    const auto rows = storedRows();
    ASSERT_EQ(rows.size(), 1);
    // The names were typed in lower case but kFreshRow holds them in upper case; the e-mail alone
    // keeps its lower case.
    ExpectEveryColumn(rows.at(0), valid::With(kFreshRow, {{"TxEMailRespArquivo", "jose@empresa.com.br"}}));
}

TEST_F(DadosResp, AStoredRowIsShownAndEditedInPlace) {
    storeRow(kValidRow);
    // Captured after storeRow, so the comparison covers any column the table filled in on its own.
    const auto before = storedRows().value(0);
    openForm();
    EXPECT_EQ(form->dbrTipoInscr->ItemIndex(), 0);
    EXPECT_EQ(focused(), form->dbrTipoInscr->Button(0));
    EXPECT_EQ(form->mdInscricao->displayText(), QStringLiteral("11.222.333/0001-81"));
    EXPECT_EQ(form->deNumero->text(), QStringLiteral("12"));  // shown without its zeros
    EXPECT_EQ(form->deCpfResponsavel->displayText(), QStringLiteral("529.982.247-25"));
    EXPECT_EQ(form->deCep->displayText(), QStringLiteral("70040-010"));

    typeAndLeave(form->deNome, "OUTRA EMPRESA SA");
    // Alt+O reaches Ok without leaving the e-mail: the final checks still run and see the typed text.
    ASSERT_TRUE(gui::typeInto(form->deEmail, "novo@empresa.com.br"));
    gui::key(Qt::Key_O, Qt::AltModifier);
    // A shortcut's click is delivered late, so this polls up to 50 times 10 ms, half a second, for
    // the form to hide.
    for (int i = 0; i < 50 && form->isVisible(); ++i) QTest::qWait(10);  // a shortcut clicks after a moment
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(messages.codes(), QStringList());
    const auto rows = storedRows();
    ASSERT_EQ(rows.size(), 1);
    ExpectEveryColumn(rows.at(0), valid::With(before, {{"NoResponsavelArquivo", "OUTRA EMPRESA SA"},
                                                       {"TxEMailRespArquivo", "novo@empresa.com.br"}}));
}

TEST_F(DadosResp, ASaveRefusedBecauseAnotherUserHoldsTheTableIsToldAsInUseAndKeepsTheForm) {
    storeRow(kValidRow);
    const auto before = storedRows();
    openForm();
    typeAndLeave(form->deNome, "OUTRA EMPRESA SA");
    sqlite3* other = nullptr;
    // A second connection, independent of the program's, on the same bd8resp.DB file.
    ASSERT_EQ(sqlite3_open((program.dataFolder() + "/bd8resp.DB").toUtf8().constData(), &other), SQLITE_OK);
    // An exclusive transaction holds the file's lock, so the form's write is refused while it
    // lasts.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    QTest::mouseClick(form->bbOk, Qt::LeftButton);
    settle();
    // The lock is released before any storedRows call, which would otherwise be refused too.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // On failure the streamed texts show every box that appeared, not just the count.
    ASSERT_EQ(messages.shown().size(), 1) << messages.texts().join("\n").toStdString();
    EXPECT_EQ(messages.shown().first().kind, msg::BoxKind::Warning);
    EXPECT_TRUE(messages.shown().first().text.contains("está em uso por outro usuário"))
        << messages.shown().first().text.toStdString();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->deNome->text(), QStringLiteral("OUTRA EMPRESA SA"));
    // The refused save must leave the stored row byte for byte as it was before.
    EXPECT_EQ(storedRows(), before);
    // Once the other user is done, the same form saves.
    messages.clear();
    QTest::mouseClick(form->bbOk, Qt::LeftButton);
    settle();
    EXPECT_EQ(messages.texts(), QStringList());
    EXPECT_FALSE(form->isVisible());
    const auto rows = storedRows();
    ASSERT_EQ(rows.size(), 1);
    ExpectEveryColumn(rows.at(0), valid::With(before.value(0), {{"NoResponsavelArquivo", "OUTRA EMPRESA SA"}}));
}

// Two copies of the program (another computer on the same Dados) have the
// form open on the one row and each changes a field. The later save writes
// nothing over the other's: it is told so, the form shows what is stored, and
// the change typed again saves beside the other's.
TEST_F(DadosResp, TwoCopiesSavingTheRowNeverLoseAChangeSilently) {
    storeRow(kValidRow);
    openForm();
    typeAndLeave(form->deNome, "OUTRA EMPRESA SA");
    // The lambda runs against a database handle of its own, as another computer's copy would. It
    // changes only the phone and posts before this form saves.
    ASSERT_TRUE(InAnotherCopy(program.dataFolder(), [](const std::shared_ptr<db::Database>& own) {
        db::Table t(own, QStringLiteral("bd8resp.DB"));
        t.Open();
        t.Edit();
        t.FieldByName(QStringLiteral("NuFoneAssinante")).SetAsString(QStringLiteral("39998877"));
        t.Post();
    }));
    const auto afterOther = storedRows();
    ASSERT_EQ(afterOther.size(), 1);
    ok();
    // RowChangedMessageCode is the one code the later save may raise; the stored rows must stay
    // exactly as the other copy left them.
    EXPECT_EQ(messages.codes(), QStringList{RowChangedMessageCode()});
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(storedRows(), afterOther);
    // The form now shows the stored row: the other copy's phone, and the stored name replacing the
    // one typed here.
    EXPECT_EQ(form->deTelefone->text(), QStringLiteral("39998877"));
    EXPECT_EQ(form->deNome->text(), QStringLiteral("EMPRESA MODELO LTDA"));
    EXPECT_EQ(form->deNumero->text(), QStringLiteral("12"));
    EXPECT_EQ(form->mdInscricao->displayText(), QStringLiteral("11.222.333/0001-81"));

    messages.clear();
    typeAndLeave(form->deNome, "OUTRA EMPRESA SA");
    ok();
    EXPECT_EQ(messages.codes(), QStringList());
    EXPECT_FALSE(form->isVisible());
    const auto rows = storedRows();
    ASSERT_EQ(rows.size(), 1);
    // The retyped name is saved on top of the other copy's phone, so both changes survive in the
    // single row.
    ExpectEveryColumn(rows.at(0), valid::With(afterOther.at(0), {{"NoResponsavelArquivo", "OUTRA EMPRESA SA"}}));
}

// Both copies open the form on an empty table; the other saves first. The
// table keeps its one row: this copy is told and shown the other's row.
TEST_F(DadosResp, TheFirstRowOfTwoCopiesStaysTheOnlyRow) {
    openForm();
    typeValidPerson();
    ASSERT_TRUE(InAnotherCopy(program.dataFolder(), [](const std::shared_ptr<db::Database>& own) {
        db::Table t(own, QStringLiteral("bd8resp.DB"));
        t.Open();
        // The other copy appends a complete row while this form still holds its own unsaved new
        // one.
        valid::Append(t, valid::With(kValidRow, {{"NoResponsavelArquivo", "PRIMEIRA EMPRESA SA"}}));
    }));
    ok();
    EXPECT_EQ(messages.codes(), QStringList{RowChangedMessageCode()});
    ASSERT_EQ(storedRows().size(), 1);
    // This copy's typed name was replaced by the other copy's stored one.
    EXPECT_EQ(form->deNome->text(), QStringLiteral("PRIMEIRA EMPRESA SA"));
    messages.clear();
    // A second Ok on the reloaded row saves without a message and without adding a row.
    ok();
    EXPECT_EQ(messages.codes(), QStringList());
    const auto rows = storedRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.at(0).value("NoResponsavelArquivo"), QStringLiteral("PRIMEIRA EMPRESA SA"));
}

TEST_F(DadosResp, LeavingABadCpfShowsItsCodeAndKeepsTheFocus) {
    storeRow(kValidRow);
    openForm();
    // An invalid CPF; leaving the field runs its check at once rather than waiting for Ok.
    typeAndLeave(form->deCpfResponsavel, "12345678900");
    EXPECT_EQ(messages.codes(), QStringList{"0210"});
    EXPECT_EQ(focused(), form->deCpfResponsavel);
    EXPECT_EQ(field("CoCpfResponsavel"), QStringLiteral("52998224725"));  // a failed check stores nothing
    // The focus came back without a second message.
    settle();
    EXPECT_EQ(messages.codes().size(), 1);
}

TEST_F(DadosResp, MovingToCancelarChecksNothingAndCancelKeepsTheTable) {
    storeRow(kValidRow);
    const auto before = storedRows();
    openForm();
    // typeInto does not leave the field, so the name's exit check has not run when Cancelar is
    // clicked.
    ASSERT_TRUE(gui::typeInto(form->deNome, "AB"));  // too short
    QTest::mouseClick(form->bbCancelar, Qt::LeftButton);
    settle();
    EXPECT_EQ(messages.codes(), QStringList());
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(storedRows(), before);
}

TEST_F(DadosResp, CancelAfterAPassedCheckAndEscLeaveTheTableUnchanged) {
    storeRow(kValidRow);
    const auto before = storedRows();
    openForm();
    typeAndLeave(form->deLogradouro, "AVENIDA CENTRAL");
    // A passed exit check writes into the record buffer at once, but the file stays unchanged
    // until a save.
    EXPECT_EQ(field("EdLogradouroRespArquivo"), QStringLiteral("AVENIDA CENTRAL"));
    QTest::keyClick(focused(), Qt::Key_Escape);
    settle();
    EXPECT_FALSE(form->isVisible());
    closeForm();  // as the main window does: ta8Resp closed, the edit dropped
    EXPECT_EQ(storedRows(), before);
}

TEST_F(DadosResp, EnterMovesToTheNextField) {
    storeRow(kValidRow);
    openForm();
    // Puts the focus in deNome first, so the Return press starts from a known field.
    ASSERT_TRUE(gui::enter(form->deNome));
    QTest::keyClick(form->deNome, Qt::Key_Return);
    settle();
    EXPECT_EQ(focused(), form->deLogradouro);
    // The keypad Enter, which Qt reports with KeypadModifier, must move the focus like Return.
    QTest::keyClick(form->deLogradouro, Qt::Key_Enter, Qt::KeypadModifier);
    settle();
    EXPECT_EQ(focused(), form->deNumero);
    EXPECT_EQ(messages.codes(), QStringList());
}

// The form shares its controls with the writing wizard's responsible page,
// which orders some of them otherwise and gives some other topics.
TEST_F(DadosResp, TabFollowsTheDesignsOrderAndF1OpensEachFieldsOwnTopic) {
    storeRow(kValidRow);
    openForm();
    // Each entry is a control's name and the help context F1 reported on it, in Tab order, and the
    // walk ends at bbOk.
    const QStringList walked = gui::walkWithTabAndF1(form->kit(), form->bbOk);
    // deDDD and deTelefone share one context, as do the type group and the inscription field.
    const QStringList expected = {
        "dbrTipoInscr:46", "mdInscricao:46", "deNome:117",       "deLogradouro:35",      "deNumero:36",
        "deComplemento:37", "deBairro:38",   "deCep:39",         "deCodMunicipio:42",    "deDDD:45",
        "deTelefone:45",   "deCpfResponsavel:204", "deNomeResp:170", "deDataNascResp:209", "deEmail:205",
        "bbOk:0"};
    EXPECT_EQ(walked.join(' ').toStdString(), expected.join(' ').toStdString());
    EXPECT_EQ(messages.codes(), QStringList());
}

// The municipality's name and state are no tab stops, but a click gives them
// the focus (unlike on the writing wizard's responsible page).
TEST_F(DadosResp, AClickGivesTheMunicipalitysNameAndStateTheFocus) {
    storeRow(kValidRow);
    openForm();
    // Each pass starts with the focus back in deDDD, so a click must really move the focus to the
    // shown field.
    for (QLineEdit* shown : {form->deNomeMunicipio, form->deUF}) {
        ASSERT_TRUE(gui::enter(form->deDDD));
        gui::click(shown);
        EXPECT_EQ(focused(), shown);
        EXPECT_EQ(shown->focusPolicy(), Qt::ClickFocus);
    }
    EXPECT_EQ(messages.codes(), QStringList());
}

// A message host that behaves like a real box: a window of its own takes the
// focus while the box is open.
class WindowedMessages : public msg::MessageHost {
public:
    // Installs itself as the message host and keeps the one it replaced, so the destructor can put
    // it back.
    WindowedMessages() { previous_ = msg::SetMessageHost(this); }
    ~WindowedMessages() override { msg::SetMessageHost(previous_); }
    // Records the code, shows and activates a dialog, lets events run while it is active, then
    // hides it. Activation returns to the window active before, and the method answers as if OK
    // were pressed.
    QString show(const msg::BoxRequest& request) override {
        codes << request.code;
        // Taken before the dialog appears, since afterwards the active window would be the dialog
        // itself.
        QWidget* owner = QApplication::activeWindow();
        QDialog box;
        auto* ok = new QPushButton(QStringLiteral("OK"), &box);
        box.show();
        EXPECT_TRUE(gui::activate(&box));
        ok->setFocus();
        // This is the point where the form's field receives its focus-out while the box is active.
        QApplication::processEvents();
        box.hide();
        if (owner) {
            EXPECT_TRUE(gui::activate(owner));
        }
        return QStringLiteral("mrOk");
    }
    void beep() override {}
    QStringList codes;

private:
    // Host active before this one, restored on destruction; it may be null if none was set.
    msg::MessageHost* previous_;
};

TEST_F(DadosResp, AMessageBoxDoesNotStackASecondCheck) {
    storeRow(kValidRow);
    openForm();
    // Declared after openForm, so only the typing below goes through real windows; leaving scope
    // restores the scripted host.
    WindowedMessages boxes;
    typeAndLeave(form->deNome, "AB");
    settle();
    // The focus leaving for the dialog must not run the name check again, so the name's code
    // appears once.
    EXPECT_EQ(boxes.codes, QStringList{"0010"});
    EXPECT_EQ(focused(), form->deNome);
}

TEST_F(DadosResp, TheNumberCannotBeTypedBeforeTheType) {
    openForm();
    // Tabbing out of the type group with no type chosen is refused, and the focus stays on the
    // first button.
    QTest::keyClick(form->dbrTipoInscr->Button(0), Qt::Key_Tab);
    settle();
    EXPECT_EQ(messages.codes(), QStringList{"0049"});
    EXPECT_EQ(focused(), form->dbrTipoInscr->Button(0));
    EXPECT_EQ(form->dbrTipoInscr->ItemIndex(), -1);
}

TEST_F(DadosResp, ACpfInscriptionFillsTheCpfOfTheDeclarant) {
    openForm();
    // Button(2) chooses the CPF type.
    QTest::mouseClick(form->dbrTipoInscr->Button(2), Qt::LeftButton);
    typeAndLeave(form->mdInscricao, "52998224725");
    EXPECT_EQ(messages.codes(), QStringList());
    // The 11 typed digits are stored padded on the left to 14: 52998224725 becomes 00052998224725.
    EXPECT_EQ(field("CoCgcCeiResponsavel"), QStringLiteral("00052998224725"));
    EXPECT_EQ(form->edTipodeInscricao->text(), QStringLiteral("CPF"));
    EXPECT_EQ(form->mdInscricao->displayText(), QStringLiteral("529.982.247-25"));
    EXPECT_EQ(form->deCpfResponsavel->displayText(), QStringLiteral("529.982.247-25"));
    // The declarant's CPF field still carries its design mask after being filled from the
    // inscription.
    EXPECT_EQ(ui::DesignMaskOf(form->deCpfResponsavel), kMaskCpf);
}

TEST_F(DadosResp, InscriptionChecksByTypeAndLength) {
    // A 10-digit number valid as CNPJ and as CEI once filled with zeros.
    QString both10;
    // Searches a fixed range for the first 10-digit number whose 14-digit zero-padded form makes
    // CheckInscriptionOrCpf return 0049 for length 10; the ASSERT below fails if the range holds
    // none.
    for (qint64 x = 1000000000; both10.isEmpty() && x < 1000200000; ++x) {
        const QString typed = QString::number(x);
        if (CheckInscriptionOrCpf(typed.rightJustified(14, QLatin1Char('0')), 10) == QLatin1String("0049")) both10 = typed;
    }
    ASSERT_FALSE(both10.isEmpty());
    // 12 digits that form a CNPJ with "00" in front but no CEI.
    QString cnpjOnly12;
    // Same kind of search for 12 digits whose padded form returns 0051 for length 12.
    for (qint64 x = 112223330001; cnpjOnly12.isEmpty() && x < 112223530001; ++x) {
        const QString typed = QString::number(x);
        if (CheckInscriptionOrCpf(typed.rightJustified(14, QLatin1Char('0')), 12) == QLatin1String("0051"))
            cnpjOnly12 = typed;
    }
    ASSERT_FALSE(cnpjOnly12.isEmpty());
    struct Case {
        int type;             // button of the type group
        QString typed;
        QStringList codes;    // messages shown
        QString stored;       // CoCgcCeiResponsavel afterwards
        // True when the check sends the focus back to the type button instead of keeping it in the
        // inscription field.
        bool focusOnType;
    };
    const Case cases[] = {
        {0, both10, {"1003"}, "", false},                  // nothing would be stored: refused
        {2, both10, {"3509"}, "", false},
        {0, "52998224725", {"0131"}, "00052998224725", true},  // a CPF where a CNPJ was chosen
        {0, cnpjOnly12, {"1003"}, "", false},              // a CNPJ must be typed with its 14 digits
        {0, "12345", {"0054"}, "", false},
    };
    // Each case opens and closes its own form, so no buffer, focus or choice carries over to the
    // next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        openForm();
        // Cleared after openForm, so only messages from the click and typing below are compared.
        messages.clear();
        QTest::mouseClick(form->dbrTipoInscr->Button(c.type), Qt::LeftButton);
        typeAndLeave(form->mdInscricao, c.typed);
        EXPECT_EQ(messages.codes(), c.codes);
        EXPECT_EQ(field("CoCgcCeiResponsavel"), c.stored);
        EXPECT_EQ(focused(), c.focusOnType ? static_cast<QWidget*>(form->dbrTipoInscr->Button(c.type))
                                           : static_cast<QWidget*>(form->mdInscricao));
        closeForm();
    }
}

TEST_F(DadosResp, FourteenDigitsValidAsCnpjAndCeiShowAsTheChosenType) {
    QString both14;
    for (qint64 x = 10000000000; both14.isEmpty() && x < 10000200000; ++x) {
        // Always 14 characters: two zeros, then the number padded to 12 digits.
        const QString typed = QStringLiteral("00") + QString::number(x).rightJustified(12, QLatin1Char('0'));
        if (CheckInscriptionOrCpf(typed, 14) == QLatin1String("0049")) both14 = typed;
    }
    ASSERT_FALSE(both14.isEmpty());
    struct Case {
        int type;
        QString shown;
        const char* label;
    };
    // Expected masks: CNPJ groups 2.3.3/4-2 over all 14 digits, CEI groups 5.5-2 over the last 12.
    // For example 00123456789012 shows as 00.123.456/7890-12 or 12345.67890-12.
    const Case cases[] = {
        {0, both14.left(2) + "." + both14.mid(2, 3) + "." + both14.mid(5, 3) + "/" + both14.mid(8, 4) + "-" + both14.mid(12), "CNPJ"},
        {1, both14.mid(2, 5) + "." + both14.mid(7, 5) + "-" + both14.mid(12), "CEI"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        openForm();
        messages.clear();
        QTest::mouseClick(form->dbrTipoInscr->Button(c.type), Qt::LeftButton);
        typeAndLeave(form->mdInscricao, both14);
        EXPECT_EQ(messages.codes(), QStringList());
        EXPECT_EQ(field("CoCgcCeiResponsavel"), both14);
        EXPECT_EQ(form->mdInscricao->displayText(), c.shown);
        EXPECT_EQ(form->edTipodeInscricao->text(), QString::fromLatin1(c.label));
        closeForm();
    }
}

TEST_F(DadosResp, AStreetNumberThatIsNoWholeNumberIsShownAsStored) {
    QMap<QString, QString> row = kValidRow;
    // A street number that is not a whole number must come back exactly as stored, with no message
    // closing the form.
    row["NuLogradouroRespArquivo"] = "12A";
    storeRow(row);
    openForm();
    EXPECT_EQ(form->deNumero->text(), QStringLiteral("12A"));
    EXPECT_TRUE(form->isVisible());
    // Changed only after storeRow, then written below by emptying the table and appending
    // directly, so the next form reads six zeros.
    row["NuLogradouroRespArquivo"] = "000000";
    closeForm();
    {
        db::Table t(dmLobrix->dbZuvo, QStringLiteral("bd8resp.DB"));
        t.Open();
        t.EmptyTable();
        AppendRow(t, row);
        t.Close();
    }
    openForm();
    // An all-zero stored number is shown as the single digit 0.
    EXPECT_EQ(form->deNumero->text(), QStringLiteral("0"));
}

TEST_F(DadosResp, StreetNumberAndComplement) {
    storeRow(kValidRow);
    openForm();
    typeAndLeave(form->deNumero, "000");
    // Three typed zeros are stored as a single 0.
    EXPECT_EQ(field("NuLogradouroRespArquivo"), QStringLiteral("0"));
    // No number and no complement: an empty complement is left unchecked, and Ok asks for it.
    ASSERT_EQ(focused(), form->deComplemento);
    typeAndLeave(form->deComplemento, "");
    EXPECT_EQ(messages.codes(), QStringList());
    gui::click(form->bbOk);
    // Ok with neither a number nor a complement is refused: the form stays open and the focus
    // moves to the complement.
    EXPECT_EQ(messages.codes(), QStringList{"0120"});
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(focused(), form->deComplemento);
    typeAndLeave(form->deNumero, "");
    // Emptying the number stores an empty value, not 0.
    EXPECT_EQ(field("NuLogradouroRespArquivo"), QString());
}

TEST_F(DadosResp, EmptyingTheMunicipalityEmptiesItsNameAndState) {
    storeRow(kValidRow);
    openForm();
    // Emptying the code must also clear the dependent name and state, in the widgets and in the
    // record buffer.
    typeAndLeave(form->deCodMunicipio, "");
    EXPECT_EQ(form->deNomeMunicipio->text(), QString());
    EXPECT_EQ(form->deUF->text(), QString());
    EXPECT_EQ(field("NoMunicipioRespArquivo"), QString());
    EXPECT_EQ(field("SgUfRespArquivo"), QString());
}

TEST_F(DadosResp, AnAreaCodeOfAnotherStateWarnsOnceAndGoesOn) {
    storeRow(kValidRow);
    openForm();
    // Area code 11 does not match the DF municipality of the stored row; one warning is shown and
    // the focus still advances.
    typeAndLeave(form->deDDD, "11");
    EXPECT_EQ(messages.codes(), QStringList{"0402"});
    EXPECT_EQ(focused(), form->deTelefone);
}

}  // namespace

namespace {

// Every help context the form's controls carry has its page in help/.
TEST_F(DadosResp, EveryHelpContextOfTheFormHasAPage) {
    openForm();
    // Entering the group gives its buttons their help context, so the count below includes them.
    ASSERT_TRUE(gui::tabTo(form->dbrTipoInscr));  // entering the group gives its buttons their context
    // 17 is the number of help contexts the test expects the form's controls to carry.
    ExpectHelpPagesForEveryContext(form, 17);
}

}  // namespace
