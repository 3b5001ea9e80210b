#include "entry/ufmConEmpreg.h"
#include "entry/ufmConEstab.h"
#include "entry/ufmDadosEmpreg.h"
#include "entry/ufmNovaDecl.h"
#include "entry/ufmDadosEstab.h"
#include "entry/ufmSemEmpregados.h"
#include "entry/pickers/ufmTb8Munic.h"
#include "platform/AppPaths.h"
#include "platform/db/Database.h"
#include "platform/ui/EntryForm.h"
#include "platform/ui/EntryWidgets.h"
#include "platform/ui/KeysAtABox.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MaskAdapter.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/PageControl.h"
#include "shell/UdmLobrix.h"
#include "shell/udmEntradaDados.h"
#include "shell/ugExcecao.h"
#include "support/Builders.h"
#include "support/DataFolder.h"
#include "support/RowCheck.h"
#include "support/FormsScript.h"
#include "support/GuiDriver.h"
#include "support/OtherCopy.h"
#include "support/ReadOnlyMount.h"
#include "support/HelpMap.h"
#include "support/ScriptedMessages.h"
#include "support/ValidDeclaration.h"
#include "support/WindowSystem.h"
#include "support/WrittenFileCheck.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <sqlite3.h>

// Readable values in the failures.
static void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

using gui::settle;

using Row = QMap<QString, QString>;

// The establishment the new-declaration form posts before it hands over, as
// the establishment form stores it with the pages typed as `typed` gives them
// and every other field left empty.
Row TypedEstablishment(const QString& inscription, const Row& typed) {
    Row r{{"AnBase", "2009"}, {"CoCgcCeiEstabelecimento", inscription}, {"NuPrefixoEstabelecimento", "00"},
          {"InInscrEstabelecimento", "1"}, {"NoRazaoEstabelecimento", "COMERCIO DE ALIMENTOS EXEMPLO LTDA"},
          {"InZuvoNegEstabelecimento", "0"}, {"CoCgcVinculado", "00000000000000"},
          {"NuVinculosEstabelecimento", "000000"}, {"NuEstrangeirosEstabelec", "00000"}, {"InOpcaoAberta", ""},
          {"NuSequencialRegistro", ""}, {"TxUsoEstabelecimento", ""}, {"CoCnae", ""}, {"InAvisoCnae", "False"},
          {"InAtividadeAnoBase", "1"}, {"InEncerramentoAtividade", ""}, {"DaEncerramentoAtividade", ""},
          {"CoCNPJCentralizada", ""}, {"NuVinculoPatMaior5", "000000"}, {"NuVinculoPatMenor5", "000000"}};
    for (const char* n : {"ServicoProprio", "AdmCozinha", "RefeicaoConvenio", "RefeicaoTransportadora", "CestaAlimento",
                          "AlimentacaoConvenio"})
        r[QStringLiteral("Po%1").arg(n)] = "000";
    for (const char* n : {"Sindical", "Associativa", "Assistencial", "Confederativa"}) {
        r[QStringLiteral("CoCNPJ%1").arg(n)] = "";
        r[QStringLiteral("VaGlobal%1").arg(n)] = "000000000";
    }
    for (auto it = typed.begin(); it != typed.end(); ++it) r[it.key()] = it.value();
    return r;
}

// What the tests type into the first three pages: the address, the economic data and the size.
Row TypedAddressAndEconomy() {
    return {{"EdEstabelecimento", "AVENIDA PAULISTA"}, {"NuEnderecoEstabelecimento", "000012"},
            {"TxComplemEstabelecimento", "LOJA 3"}, {"NoBairroEstabelecimento", "BELA VISTA"},
            {"CoCepEstabelecimento", "01310100"}, {"CoMunicipio", "3550308"}, {"NoMunicEstabelecimento", "SAO PAULO"},
            {"SgUf", "SP"}, {"NuDDD", "11"}, {"NuTelefone", "32223344"}, {"TxEmailEstabelecimento", "loja@exemplo.com.br"},
            {"CoCnae2", "4711302"},
            {"TxtCnae", "Comércio varejista de mercadorias em geral, com predominância de produtos alimentícios - "
                        "supermercados"},
            {"CoNaturezaJuridica", "2062"}, {"TxtNatJur", "Sociedade Empresária Limitada"},
            {"NuProprietEstabelecimento", "02"}, {"MeDataBase", "05"}, {"InPorte", "3"}, {"InOptanteSimples", "2"}};
}

class DadosEstab : public ::testing::Test {
protected:
    TempProgramWithModules program;
    ScriptedMessages messages;
    TfmDadosEstab* form = nullptr;
    Row estab;

    void SetUp() override {
        messages.acceptOkBoxes();
        valid::RegisterUnionEntities();
        estab = valid::Establishment(1, 0);
    }
    void TearDown() override { closeForm(); }

    QList<Row> rows(const QString& table) { return ReadRows(dmLobrix->dbZuvo, table); }
    Row storedEstab() {
        for (const Row& r : rows(QStringLiteral("Bd8emp.DB")))
            if (r.value("CoCgcCeiEstabelecimento") == estab.value("CoCgcCeiEstabelecimento") &&
                r.value("NuPrefixoEstabelecimento") == estab.value("NuPrefixoEstabelecimento"))
                return r;
        return {};
    }
    void store(const QString& table, const Row& row) { StoreRow(dmLobrix->dbZuvo, table, row); }
    void storeEstab(const Row& overrides = {}) {
        estab = valid::With(estab, overrides);
        store(QStringLiteral("Bd8emp.DB"), estab);
    }
    void storeContracts(int count, const Row& overrides = {}) {
        for (int i = 1; i <= count; ++i)
            store(QStringLiteral("Bd8vinc.DB"), valid::With(valid::Contract(estab, i), overrides));
    }
    void openForm(bool isNew = false) {
        form = new TfmDadosEstab();
        fmDadosEstab = form;
        form->Key = {estab.value("AnBase"), estab.value("CoCgcCeiEstabelecimento"),
                     estab.value("NuPrefixoEstabelecimento")};
        form->IsNewEstablishment = isNew ? 1 : 0;
        form->kit()->ShowHelp = [](int) {};
        ASSERT_TRUE(gui::showActive(form));
    }
    // Closes the form, leaves the valid establishment with the overrides as the only row and opens it.
    void reopenWithOnly(const Row& overrides) {
        closeForm();
        dmEntradaDados->ta8Empresa.Close();
        {
            db::Table t(dmLobrix->dbZuvo, QStringLiteral("Bd8emp.DB"));
            t.Open();
            t.EmptyTable();
            t.Close();
        }
        estab = valid::Establishment(1, 0);
        storeEstab(overrides);
        openForm();
    }
    void closeForm() {
        if (!form) return;
        form->FormClose();
        delete form;
        form = nullptr;
    }
    // Entering a field may move the focus on (as leaving the one before may): the driver enters again.
    void typeAndLeave(QLineEdit* edit, const QString& text) { ASSERT_TRUE(gui::typeAndLeave(edit, text)); }
    // Chooses a button of a radio group and leaves the group with Tab.
    void chooseAndLeave(ui::RadioGroup* group, int index) {
        QRadioButton* b = group->Button(index);
        gui::enter(b);
        click(b);
        ASSERT_EQ(focused(), b);
        gui::tab();
    }
    // A click beside a radio button's text, where its box is.
    void click(QWidget* w) { gui::clickAt(w, QPoint(6, w->height() / 2)); }
    void ok() { gui::click(form->BtOk); }
    // A click on a page's tab.
    void showPage(int page) { gui::clickTab(form->pcInformacoes->tabBar(), page); }
    QWidget* focused() const { return QApplication::focusWidget(); }
    QString field(const char* name) { return dmEntradaDados->ta8Empresa.FieldByName(QString::fromLatin1(name)).AsString(); }
};

TEST_F(DadosEstab, AnEstablishmentTypedAsAUserWouldIsStoredInItsStoredForm) {
    // What the new-declaration form posts before it hands over.
    estab = {{"AnBase", "2009"}, {"CoCgcCeiEstabelecimento", estab.value("CoCgcCeiEstabelecimento")},
             {"NuPrefixoEstabelecimento", "00"}, {"InInscrEstabelecimento", "1"},
             {"NoRazaoEstabelecimento", "COMERCIO DE ALIMENTOS EXEMPLO LTDA"}, {"InZuvoNegEstabelecimento", "0"},
             {"CoCgcVinculado", "00000000000000"}, {"NuVinculosEstabelecimento", "000000"},
             {"InOpcaoAberta", "0"}};
    store(QStringLiteral("Bd8emp.DB"), estab);
    openForm(true);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Lobrix - Informações Referentes ao Estabelecimento"));
    EXPECT_EQ(form->pcInformacoes->currentIndex(), TfmDadosEstab::tCadastrais);
    EXPECT_EQ(focused(), form->deLogradouro);
    EXPECT_EQ(form->mdInscricao->displayText().left(3), estab.value("CoCgcCeiEstabelecimento").left(2) + ".");

    typeAndLeave(form->deLogradouro, "avenida paulista");
    typeAndLeave(form->deNumero, "12");
    EXPECT_EQ(form->deNumero->text(), QStringLiteral("12"));
    typeAndLeave(form->deComplemento, "loja 3");
    typeAndLeave(form->deBairro, "bela vista");
    typeAndLeave(form->deCEP, "01310100");
    EXPECT_EQ(form->deCEP->displayText(), QStringLiteral("01310-100"));
    typeAndLeave(form->deMunicipio, "3550308");
    EXPECT_EQ(form->deNomeMunicipio->text(), QStringLiteral("SAO PAULO"));
    EXPECT_EQ(form->deSiglaUF->text(), QStringLiteral("SP"));
    typeAndLeave(form->deDDD, "11");
    typeAndLeave(form->deTelefone, "32223344");
    EXPECT_EQ(focused(), form->deEmail);
    typeAndLeave(form->deEmail, "LOJA@EXEMPLO.COM.BR");
    // The Tab after the e-mail leads to the next page.
    EXPECT_EQ(form->pcInformacoes->currentIndex(), TfmDadosEstab::tEconomicas);
    EXPECT_EQ(focused(), form->deCNAE);
    typeAndLeave(form->deCNAE, "4711302");
    EXPECT_FALSE(form->edTxCNAE->text().isEmpty());
    typeAndLeave(form->deNatJuridica, "2062");
    EXPECT_FALSE(form->edTxNatJuridica->text().isEmpty());
    typeAndLeave(form->deProprietarios, "2");
    typeAndLeave(form->deDataBase, "5");
    EXPECT_EQ(form->pcInformacoes->currentIndex(), TfmDadosEstab::tEconomicas2);
    click(form->dgPorte->Button(2));
    EXPECT_FALSE(form->dgOptanteSimples->isEnabled());
    click(form->dgPat->Button(1));
    ASSERT_EQ(focused(), form->dgPat->Button(1));
    gui::tab();
    EXPECT_EQ(form->pcInformacoes->currentIndex(), TfmDadosEstab::tSindicais);
    click(form->dbrCentralizada->Button(1));
    QTest::keyClick(form->dbrCentralizada->Button(1), Qt::Key_Tab);
    settle();
    EXPECT_EQ(focused(), form->deSindical);
    typeAndLeave(form->deSindical, valid::EmployerUnionCnpj());
    typeAndLeave(form->deValorSindical, "1.234,56");
    EXPECT_EQ(form->deValorSindical->text().trimmed(), QStringLiteral("1.234,56"));
    click(form->dbrSindicato->Button(1));
    EXPECT_EQ(messages.codes(), QStringList());

    ok();
    // The only message: the reminder about the union tax is not due (a union CNPJ is given).
    EXPECT_EQ(messages.codes(), QStringList());
    EXPECT_FALSE(form->isVisible());
    closeForm();
    Row typed = TypedAddressAndEconomy();
    typed.insert({{"InParticipaPAT", "2"}, {"InCentralizada", "2"}, {"CoCNPJSindical", valid::EmployerUnionCnpj()},
                  {"VaGlobalSindical", "000123456"}, {"InSindicalizada", "2"}});
    ExpectEveryColumn(storedEstab(), TypedEstablishment(estab.value("CoCgcCeiEstabelecimento"), typed));
}


// The same establishment through its five pages by the keyboard only: Tab,
// typing, the arrow keys and the space bar in the radio groups, and the moves
// the form makes on its own between the pages.
TEST_F(DadosEstab, AnEstablishmentTypedThroughItsFivePagesByTheKeyboardIsStoredAsTyped) {
    estab = {{"AnBase", "2009"}, {"CoCgcCeiEstabelecimento", estab.value("CoCgcCeiEstabelecimento")},
             {"NuPrefixoEstabelecimento", "00"}, {"InInscrEstabelecimento", "1"},
             {"NoRazaoEstabelecimento", "COMERCIO DE ALIMENTOS EXEMPLO LTDA"}, {"InZuvoNegEstabelecimento", "0"},
             {"CoCgcVinculado", "00000000000000"}, {"NuVinculosEstabelecimento", "000000"},
             {"InOpcaoAberta", "0"}};
    store(QStringLiteral("Bd8emp.DB"), estab);
    openForm(true);
    auto at = [](QWidget* w) {
        QWidget* f = gui::focused();
        return f == w || (f && w->isAncestorOf(f));
    };
    auto type = [](const char* text) {
        gui::type(QString::fromLatin1(text));
        gui::tab();
    };
    ASSERT_TRUE(at(form->deLogradouro));
    for (const char* text : {"avenida paulista", "12", "loja 3", "bela vista", "01310100", "3550308", "11", "32223344"})
        type(text);
    ASSERT_TRUE(at(form->deEmail));
    type("loja@exemplo.com.br");
    ASSERT_EQ(form->pcInformacoes->currentIndex(), TfmDadosEstab::tEconomicas);
    ASSERT_TRUE(at(form->deCNAE));
    for (const char* text : {"4711302", "2062", "2", "5"}) type(text);
    // The descriptions show from their beginning, however long.
    for (QLineEdit* description : {form->edTxCNAE, form->edTxNatJuridica}) {
        EXPECT_FALSE(description->text().isEmpty());
        EXPECT_EQ(description->cursorPosition(), 0);
    }
    // The size: the third item, reached with the arrow keys; the Simples group closes for it.
    ASSERT_EQ(form->pcInformacoes->currentIndex(), TfmDadosEstab::tEconomicas2);
    ASSERT_TRUE(at(form->dgPorte));
    gui::key(Qt::Key_Down);
    gui::key(Qt::Key_Down);
    gui::key(Qt::Key_Space);
    EXPECT_FALSE(form->dgOptanteSimples->isEnabled());
    gui::tab();
    // PAT "Sim": on to its page.
    ASSERT_TRUE(at(form->dgPat));
    gui::key(Qt::Key_Space);
    gui::tab();
    ASSERT_EQ(form->pcInformacoes->currentIndex(), TfmDadosEstab::tEconomicas3);
    ASSERT_TRUE(at(form->dePATVincMaior5));
    for (const char* text : {"10", "20", "60", "40", "", "", "", ""}) type(text);
    // Centralised "Não": the union tax is this establishment's own.
    ASSERT_EQ(form->pcInformacoes->currentIndex(), TfmDadosEstab::tSindicais);
    ASSERT_TRUE(at(form->dbrCentralizada));
    gui::key(Qt::Key_Right);
    gui::key(Qt::Key_Space);
    gui::tab();
    ASSERT_TRUE(at(form->deSindical));
    type(valid::EmployerUnionCnpj().toLatin1().constData());
    ASSERT_TRUE(at(form->deValorSindical));
    type("1234,56");
    ASSERT_TRUE(at(form->dbrSindicato));
    gui::key(Qt::Key_Right);
    gui::key(Qt::Key_Space);
    gui::tab();
    ASSERT_TRUE(at(form->deAssistencial));
    EXPECT_EQ(messages.codes(), QStringList());

    ok();
    EXPECT_EQ(messages.codes(), QStringList());
    EXPECT_FALSE(form->isVisible());
    closeForm();
    Row typed = TypedAddressAndEconomy();
    typed.insert({{"InParticipaPAT", "1"}, {"NuVinculoPatMaior5", "000010"}, {"NuVinculoPatMenor5", "000020"},
                  {"PoServicoProprio", "060"}, {"PoAdmCozinha", "040"}, {"InCentralizada", "2"},
                  {"CoCNPJSindical", valid::EmployerUnionCnpj()}, {"VaGlobalSindical", "000123456"},
                  {"InSindicalizada", "2"}});
    ExpectEveryColumn(storedEstab(), TypedEstablishment(estab.value("CoCgcCeiEstabelecimento"), typed));
}

// Tab from the closing date leaves it for the next field, so its check runs
// and a date in the following year asks whether the declaration is the
// anticipated one.
TEST_F(DadosEstab, AClosingDateLeftByTabIsCheckedAndAFollowingYearOneIsConfirmed) {
    const struct {
        const char* answer;
        const char* date;
        const char* closed;
    } cases[] = {{"mrYes", "31122010", "1"}, {"mrNo", "00000000", "2"}};  // No: no date, as it was stored
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        reopenWithOnly({});
        const Row before = storedEstab();
        messages.clear();
        gui::click(form->deRazao);
        gui::tab();
        ASSERT_EQ(gui::focused(), form->cbEncerramento);
        gui::key(Qt::Key_Space);
        gui::tab();
        ASSERT_EQ(gui::focused(), form->deDataEncerramento);
        messages.answer(c.answer);
        gui::type("31122010");
        gui::tab();
        ASSERT_EQ(messages.shown().size(), c.answer == std::string("mrYes") ? 2 : 1);
        EXPECT_TRUE(messages.texts().value(0).startsWith(QStringLiteral("Ao preencher este campo")));
        EXPECT_NE(gui::focused(), form->BtOk);
        messages.clear();
        ok();
        EXPECT_EQ(messages.codes(), QStringList());
        closeForm();
        ExpectEveryColumn(storedEstab(),
                          valid::With(before, {{"DaEncerramentoAtividade", c.date},
                                               {"InEncerramentoAtividade", c.closed}, {"InOpcaoAberta", ""}}),
                          false);
    }
}

// A clerk types a union CNPJ the union table does not hold, answers its
// question with Enter, types the amount and answers the membership "Não" by
// the arrow key, all ahead of the form: the real box takes the Enter; the
// amount field, entered once the box is gone and the form has the keyboard
// again (its "0,00" selected whole), takes every digit typed after it; and
// the fields left after it run their exits (the membership "Não" locks the
// association and moves on to the assistance CNPJ).
TEST_F(DadosEstab, TheUnionAmountTypedAheadAfterTheEnterThatAnswersItsCnpjQuestionIsStoredAsTyped) {
    const QString cnpj = valid::Cnpj("440000000001");  // in no union table: the question is asked
    for (int together : {0, 1, 2, 3, 5}) {
        SCOPED_TRACE(together);
        reopenWithOnly({{"CoCNPJSindical", ""}, {"VaGlobalSindical", "000000000"}});
        const Row before = storedEstab();
        showPage(TfmDadosEstab::tSindicais);
        gui::click(form->deSindical);
        ASSERT_EQ(focused(), form->deSindical);
        {
            RealMessageBoxes real;
            gui::typeAhead(cnpj + QStringLiteral("\t\n1234,56\t\u2192\t"), together);
            gui::waitUntil([] { return !QApplication::activeModalWidget(); }, "the question answered");
            settle();
        }
        EXPECT_EQ(focused(), form->deAssistencial);
        EXPECT_TRUE(form->deAssociativa->isReadOnly());
        messages.clear();
        ok();
        EXPECT_EQ(messages.codes(), QStringList());
        ASSERT_FALSE(form->isVisible());
        closeForm();
        ExpectEveryColumn(storedEstab(),
                          valid::With(before, {{"CoCNPJSindical", cnpj}, {"VaGlobalSindical", "000123456"},
                                               {"InSindicalizada", "2"}, {"InOpcaoAberta", ""}}),
                          false);
    }
}

// A clerk types ahead of the form a value the form refuses and goes on typing
// the next fields, the Enter that answers the refusal among the keys: the
// refusal stops the typing, and nothing typed past it reaches the refused
// field or the next one. The refused value is selected whole, and what the
// clerk types after reading the refusal replaces it: an e-mail, a union CNPJ
// (the establishment's own) with its amount.
TEST_F(DadosEstab, KeysTypedAheadPastARefusalAreDroppedAndTheValueTypedAgainReplacesIt) {
    const QString own = estab.value("CoCgcCeiEstabelecimento");  // the own inscription is refused as union CNPJ
    const struct {
        const char* kind;
        int page;
        QLineEdit* TfmDadosEstab::*field;
        QLineEdit* TfmDadosEstab::*next;  // where the keys typed past the refusal were meant to go
        QString burst;
        QString again;  // typed once the refusal is read
        Row stored;
        QStringList saveShows;  // the reminder of an establishment without a union contribution
    } cases[] = {
        {"e-mail", TfmDadosEstab::tCadastrais, &TfmDadosEstab::deEmail, &TfmDadosEstab::deCNAE,
         QStringLiteral("abc\t\n4711302\t"), QStringLiteral("x@y.com\t"), {{"TxEmailEstabelecimento", "x@y.com"}},
         {"3687"}},
        {"union CNPJ", TfmDadosEstab::tSindicais, &TfmDadosEstab::deSindical, &TfmDadosEstab::deValorSindical,
         own + QStringLiteral("\t\n") + valid::EmployerUnionCnpj() + QStringLiteral("\t1234,56\t"),
         valid::EmployerUnionCnpj() + QStringLiteral("\t1234,56\t"),
         {{"CoCNPJSindical", valid::EmployerUnionCnpj()}, {"VaGlobalSindical", "000123456"}}, {}},
    };
    for (const auto& c : cases) {
        for (int together : {0, 1, 2, 3, 5}) {
            SCOPED_TRACE(testing::Message() << c.kind << ", " << together << " together");
            Row before;
            QString nextBefore;
            for (int tries = 1;; ++tries) {
                reopenWithOnly({{"CoCNPJSindical", ""}, {"VaGlobalSindical", "000000000"}, {"TxEmailEstabelecimento", ""}});
                before = storedEstab();
                showPage(c.page);
                gui::click(form->*c.field);
                ASSERT_EQ(focused(), form->*c.field);
                nextBefore = (form->*c.next)->text();
                gui::AheadPaceWatch pace(forms::kReadingMs);
                {
                    RealMessageBoxes real;
                    gui::typeAhead(c.burst, together);
                    gui::waitUntil([] { return !QApplication::activeModalWidget(); }, "the refusal answered");
                    settle();
                }
                if (pace.held() || tries == gui::kAheadPaceTries) break;
            }
            ASSERT_EQ(focused(), form->*c.field);
            EXPECT_FALSE((form->*c.field)->text().isEmpty());
            EXPECT_EQ((form->*c.field)->selectedText(), (form->*c.field)->text());
            EXPECT_EQ((form->*c.next)->text(), nextBefore);
            QTest::qWait(forms::kReadingMs + 50);  // the clerk reads the refusal
            messages.clear();
            gui::typeAhead(c.again);
            ok();
            EXPECT_EQ(messages.codes(), c.saveShows);
            ASSERT_FALSE(form->isVisible());
            closeForm();
            ExpectEveryColumn(storedEstab(), valid::With(valid::With(before, c.stored), {{"InOpcaoAberta", ""}}), false);
        }
    }
}

// A clerk types ahead of the form: the closing date after its box, then the
// union page's CNPJs and amounts, each field left by Tab. However the keys come
// in (all queued before any is handled, or in small groups between which the
// form does its queued work), each field takes its keys after its entry (an
// amount's text selected whole), and every column is stored as typed.
TEST_F(DadosEstab, AClosingDateAndTheUnionAmountsTypedAheadAreStoredAsTyped) {
    const QString cnpj = valid::EmployerUnionCnpj();
    const Row before = {{"InSindicalizada", "1"}, {"VaGlobalSindical", "000050000"}};
    const QString onUnionPage = cnpj + "\t1234,56\t\t" + cnpj + "\t30\t" + cnpj + "\t40,5\t" + cnpj + "\t1000\t";
    for (int together : {0, 2, 3, 5}) {
        SCOPED_TRACE(together);
        reopenWithOnly(before);
        const Row stored = storedEstab();
        gui::click(form->deRazao);
        gui::typeAhead(QStringLiteral("\t \t30062009\t"), together);
        EXPECT_EQ(messages.codes(), QStringList());
        gui::clickTab(form->pcInformacoes->tabBar(), TfmDadosEstab::tSindicais);
        gui::click(form->deSindical);
        ASSERT_EQ(focused(), form->deSindical);
        gui::key(Qt::Key_Home);
        gui::typeAhead(onUnionPage, together);
        EXPECT_EQ(messages.codes(), QStringList());
        ok();
        EXPECT_EQ(messages.codes(), QStringList());
        ASSERT_FALSE(form->isVisible());
        closeForm();
        ExpectEveryColumn(storedEstab(),
                          valid::With(stored, {{"InEncerramentoAtividade", "1"}, {"DaEncerramentoAtividade", "30062009"},
                                               {"CoCNPJSindical", cnpj}, {"VaGlobalSindical", "000123456"},
                                               {"CoCNPJAssociativa", cnpj}, {"VaGlobalAssociativa", "000003000"},
                                               {"CoCNPJAssistencial", cnpj}, {"VaGlobalAssistencial", "000004050"},
                                               {"CoCNPJConfederativa", cnpj}, {"VaGlobalConfederativa", "000100000"},
                                               // the form's marker, emptied as it closes
                                               {"InOpcaoAberta", ""}}),
                          false);
    }
}

// Breaks one column of the loaded row, as if the user had typed it, and presses Ok.
struct Broken {
    const char* column;
    const char* value;
    const char* code;
    int page;           // -1: the page stays
    const char* focus;  // the object name of the control that gets the focus back
};

TEST_F(DadosEstab, TheSaveRefusesTheFirstBrokenFieldOnItsPageAndControl) {
    const Broken cases[] = {
        {"NoRazaoEstabelecimento", "", "0110", -1, "deRazao"},
        {"EdEstabelecimento", "", "0120", TfmDadosEstab::tCadastrais, "deLogradouro"},
        {"CoCepEstabelecimento", "", "0081", TfmDadosEstab::tCadastrais, "deCEP"},
        {"CoMunicipio", "9999999", "0090", TfmDadosEstab::tCadastrais, "deMunicipio"},
        {"TxEmailEstabelecimento", "loja@", "3627", TfmDadosEstab::tCadastrais, "deEmail"},
        {"CoCnae2", "", "0360", TfmDadosEstab::tEconomicas, "deCNAE"},
        {"CoNaturezaJuridica", "", "0370", TfmDadosEstab::tEconomicas, "deNatJuridica"},
        {"MeDataBase", "13", "0071", TfmDadosEstab::tEconomicas, "deDataBase"},
        {"InPorte", "5", "3124", TfmDadosEstab::tEconomicas2, ""},
        {"InSindicalizada", "", "3721", TfmDadosEstab::tSindicais, ""},
    };
    for (const Broken& c : cases) {
        SCOPED_TRACE(c.column);
        reopenWithOnly({{c.column, c.value}});
        const Row before = storedEstab();
        messages.clear();
        // Ok from the last page, reached by its tab: a field not visited is checked nowhere else.
        showPage(TfmDadosEstab::tSindicais);
        ASSERT_EQ(form->pcInformacoes->currentIndex(), TfmDadosEstab::tSindicais);
        EXPECT_EQ(messages.codes(), QStringList());
        ok();
        ASSERT_FALSE(messages.codes().isEmpty());
        EXPECT_EQ(messages.codes().first().toStdString(), std::string(c.code));
        EXPECT_TRUE(form->isVisible());
        if (c.page >= 0) EXPECT_EQ(form->pcInformacoes->currentIndex(), c.page);
        if (*c.focus) {
            ASSERT_NE(focused(), nullptr) << "no field has the keyboard after the refusal";
            EXPECT_EQ(focused()->objectName().toStdString(), std::string(c.focus));
        }
        ExpectEveryColumn(storedEstab(), before);  // nothing written
    }
}

// A bad CEP left by Tab keeps the focus: a click on another page's tab and Ok
// are refused with the same code, the page and the focus staying on it. (Ok
// from another page, for a CEP not visited, is a case of the save's table.)
TEST_F(DadosEstab, ABadCepLeftByTabKeepsTheFocusAgainstATabClickAndOk) {
    storeEstab();
    openForm();
    typeAndLeave(form->deCEP, "00000000");
    ASSERT_EQ(messages.codes().size(), 1);
    const QString code = messages.codes().first();
    EXPECT_EQ(messages.shown().at(0).field, QStringLiteral("Endereço - CEP"));  // named as the form shows it
    EXPECT_EQ(focused(), form->deCEP);
    for (const char* then : {"a click on the union page's tab", "Ok", "a click on the next page's tab"}) {
        SCOPED_TRACE(then);
        messages.clear();
        if (then == std::string("Ok"))
            ok();
        else
            showPage(then == std::string("a click on the union page's tab") ? TfmDadosEstab::tSindicais
                                                                          : TfmDadosEstab::tEconomicas);
        EXPECT_EQ(messages.codes(), QStringList{code});
        EXPECT_EQ(messages.shown().at(0).field, QStringLiteral("Endereço - CEP"));
        EXPECT_EQ(form->pcInformacoes->currentIndex(), TfmDadosEstab::tCadastrais);
        EXPECT_EQ(focused(), form->deCEP);
    }
    // Leaving for Cancelar checks nothing.
    messages.clear();
    messages.answer("mrNo");
    QTest::mouseClick(form->BtCancelar, Qt::LeftButton);
    settle();
    EXPECT_EQ(messages.codes(), QStringList{QString()});
}

TEST_F(DadosEstab, AMunicipalityFromThePickerIsCheckedThoughTheFocusComesBackLate) {
    storeEstab();
    openForm();
    // On a desktop the form is active again only some time after the picker has closed: the
    // focus given meanwhile comes as the window's own, not as the user leaving the code.
    QDialog picked;
    FormsScript script;
    script.expect(QStringLiteral("frmT8Munic"), [&picked](QWidget* w) {
        auto* picker = static_cast<TfrmT8Munic*>(w);
        for (QTreeWidgetItem* n : TreeNodesInDisplayOrder(picker->TreeView1))
            if (n->text(0).startsWith(QStringLiteral("3509502"))) gui::clickNode(picker->TreeView1, n, true);
        picked.show();
        picked.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&picked));
        return int(forms::mrNone);
    });
    QTest::mouseClick(form->sbCodMunicipio, Qt::LeftButton);
    settle();
    picked.hide();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    settle();
    EXPECT_TRUE(script.unexpected().isEmpty());
    EXPECT_EQ(field("CoMunicipio"), QStringLiteral("3509502"));
    EXPECT_EQ(field("NoMunicEstabelecimento"), QStringLiteral("CAMPINAS"));
    EXPECT_EQ(form->deNomeMunicipio->text().trimmed(), QStringLiteral("CAMPINAS"));
    EXPECT_EQ(focused(), form->deDDD);
}

TEST_F(DadosEstab, AmountsAreStoredInCentsAndRefusedWithTheirCodes) {
    storeEstab();
    const Row before = storedEstab();
    openForm();
    showPage(TfmDadosEstab::tSindicais);
    EXPECT_EQ(form->deValorSindical->text(), QStringLiteral("500,00"));
    struct Case {
        const char* typed;
        const char* code;  // "": accepted
        const char* focus;
    } cases[] = {
        {"1,2,3", "0041", "deValorSindical"},
        {"0,001500", "0041", "deValorSindical"},
        {"12345678,90", "0315", "deValorSindical"},
        {"1.234,56", "", "dbrSindicato"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        messages.clear();
        typeAndLeave(form->deValorSindical, QString::fromLatin1(c.typed));
        EXPECT_EQ(messages.codes(), *c.code ? QStringList{QString::fromLatin1(c.code)} : QStringList());
        QWidget* f = focused();
        if (form->dbrSindicato->Contains(f)) f = form->dbrSindicato;
        EXPECT_EQ(f->objectName().toStdString(), std::string(c.focus));
    }
    EXPECT_EQ(form->deValorSindical->text(), QStringLiteral("1.234,56"));
    // An amount without its CNPJ: 3744, the focus on that contribution's CNPJ.
    messages.clear();
    typeAndLeave(form->deValorAssistencial, "10,00");
    EXPECT_EQ(messages.codes(), QStringList{"3744"});
    EXPECT_EQ(focused(), form->deAssistencial);
    // The user takes the amount back: a click on it, zero typed over it.
    gui::click(form->deValorAssistencial);
    ASSERT_EQ(focused(), form->deValorAssistencial);
    gui::key(Qt::Key_A, Qt::ControlModifier);
    gui::type("0");
    gui::tab();
    EXPECT_EQ(messages.codes(), QStringList{"3744"});
    EXPECT_EQ(focused(), form->deConfederativa);

    messages.clear();
    ok();
    EXPECT_EQ(messages.codes(), QStringList());
    closeForm();
    ExpectEveryColumn(storedEstab(),
                      valid::With(before, {{"VaGlobalSindical", "000123456"}, {"VaGlobalAssistencial", "000000000"}}),
                      false);

    // Shown again as typed.
    openForm();
    EXPECT_EQ(form->deValorSindical->text(), QStringLiteral("1.234,56"));
}

TEST_F(DadosEstab, TheSizeDecidesWhetherSimplesCanBeChosen) {
    storeEstab({{"InPorte", "1"}, {"InOptanteSimples", "1"}});
    openForm();
    struct Case {
        int porte;
        bool enabled;
        const char* simples;
    } cases[] = {{2, false, "2"}, {0, true, "2"}, {3, true, "2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.porte);
        click(form->dgPorte->Button(c.porte));
        EXPECT_EQ(form->dgOptanteSimples->isEnabled(), c.enabled);
        EXPECT_EQ(field("InOptanteSimples"), QString::fromLatin1(c.simples));
    }
    // Loaded as micro-enterprise opting for Simples: the group is enabled and shows it.
    closeForm();
    openForm();
    EXPECT_TRUE(form->dgOptanteSimples->isEnabled());
    // Loaded without a size (no button can take the choice away): the group is open and holds no answer.
    reopenWithOnly({{"InPorte", ""}, {"InOptanteSimples", "1"}});
    EXPECT_EQ(form->dgPorte->ItemIndex(), -1);
    EXPECT_TRUE(form->dgOptanteSimples->isEnabled());
    EXPECT_EQ(field("InOptanteSimples"), QString());
}

TEST_F(DadosEstab, CentralisationAndUnionMembership) {
    storeEstab();
    openForm();
    showPage(TfmDadosEstab::tSindicais);
    // "Sim" on a CNPJ establishment: its own root, the union tax cleared and locked.
    chooseAndLeave(form->dbrCentralizada, 0);
    EXPECT_EQ(messages.codes(), QStringList());
    EXPECT_EQ(field("CoCNPJCentralizada"), estab.value("CoCgcCeiEstabelecimento").left(8));
    EXPECT_EQ(field("CoCNPJSindical"), QString());
    EXPECT_EQ(field("VaGlobalSindical"), QStringLiteral("000000000"));
    EXPECT_TRUE(ui::IsLocked(form->deSindical));
    EXPECT_EQ(form->deValorSindical->text(), QStringLiteral("0,00"));

    // Membership "Não" empties and locks the association of a member.
    reopenWithOnly({{"InSindicalizada", "1"}, {"CoCNPJAssociativa", valid::EmployerUnionCnpj()}});
    showPage(TfmDadosEstab::tSindicais);
    messages.clear();
    EXPECT_EQ(field("CoCNPJAssociativa"), valid::EmployerUnionCnpj());
    chooseAndLeave(form->dbrSindicato, 1);
    EXPECT_EQ(field("CoCNPJAssociativa"), QString());
    EXPECT_TRUE(form->deAssociativa->isReadOnly());
    EXPECT_EQ(focused(), form->deAssistencial);
    closeForm();

    // A CEI establishment cannot centralise: refused, the answer becomes "2".
    {
        db::Table t(dmLobrix->dbZuvo, QStringLiteral("Bd8emp.DB"));
        t.Open();
        t.EmptyTable();
        t.Close();
    }
    estab = valid::Establishment(1, 0);
    storeEstab({{"CoCgcCeiEstabelecimento", valid::Cei("12345678901")}, {"InInscrEstabelecimento", "3"}});
    openForm();
    showPage(TfmDadosEstab::tSindicais);
    messages.clear();
    chooseAndLeave(form->dbrCentralizada, 0);
    EXPECT_EQ(messages.codes().size(), 1);
    EXPECT_EQ(field("InCentralizada"), QStringLiteral("2"));
    EXPECT_EQ(focused(), form->deSindical);
}

TEST_F(DadosEstab, AUnionCnpjNotRegisteredIsConfirmedButTheExemptOneIsNot) {
    storeEstab({{"CoCNPJSindical", ""}});
    openForm();
    showPage(TfmDadosEstab::tSindicais);
    messages.answer("mrNo");
    typeAndLeave(form->deSindical, valid::Cnpj("440000000001"));
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown().first().kind, msg::BoxKind::Confirmation);
    EXPECT_EQ(focused(), form->deSindical);
    messages.clear();
    typeAndLeave(form->deSindical, "99999999999999");
    EXPECT_EQ(messages.codes(), QStringList());
    EXPECT_EQ(field("CoCNPJSindical"), QStringLiteral("99999999999999"));
}

TEST_F(DadosEstab, WithoutEmployeesTheContractsGoOnlyWhenTheUserSaysYes) {
    storeEstab({{"InZuvoNegEstabelecimento", "1"}, {"CoCNPJSindical", ""}, {"VaGlobalSindical", "000000000"},
                {"MeDataBase", "00"}, {"NuVinculosEstabelecimento", "000003"}});
    storeContracts(3);
    // A neighbour with another prefix keeps its contract.
    const Row estabOne = estab;
    Row other = valid::With(estab, {{"NuPrefixoEstabelecimento", "01"}});
    store(QStringLiteral("Bd8emp.DB"), other);
    store(QStringLiteral("Bd8vinc.DB"), valid::Contract(other, 9));

    for (const char* answer : {"mrNo", "mrYes"}) {
        SCOPED_TRACE(answer);
        openForm();
        messages.clear();
        messages.answer(QString::fromLatin1(answer));
        ok();
        EXPECT_TRUE(messages.codes().contains("1005"));
        const bool yes = QString::fromLatin1(answer) == "mrYes";
        EXPECT_EQ(form->isVisible(), !yes);
        closeForm();
        EXPECT_EQ(rows(QStringLiteral("Bd8vinc.DB")).size(), yes ? 1 : 4);
    }
    EXPECT_EQ(storedEstab().value("NuVinculosEstabelecimento"), QStringLiteral("000000"));
    EXPECT_EQ(storedEstab().value("NuEstrangeirosEstabelec"), QStringLiteral("00000"));
    EXPECT_EQ(rows(QStringLiteral("Bd8vinc.DB")).first().value("NuPrefixoEstabelecimento"), QStringLiteral("01"));
}

TEST_F(DadosEstab, TheLinkedCeiOfTheContractsFollowsTheEstablishment) {
    const QString cei = valid::Cei("11111111111");  // stored form: "00" and 12 digits
    storeEstab();
    storeContracts(2);
    const Row estabBefore = storedEstab();
    const QList<Row> contractsBefore = rows(QStringLiteral("Bd8vinc.DB"));
    struct Case {
        QString typed;
        QString stored;
    } cases[] = {{cei.mid(2), cei}, {cei.mid(2), cei}, {"", "00000000000000"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        openForm();
        ASSERT_TRUE(gui::typeInto(form->meCeiVinc, c.typed));
        ok();
        EXPECT_EQ(messages.codes(), QStringList());
        closeForm();
        // The save counts the contracts afresh (the fixture stored none counted).
        ExpectEveryColumn(storedEstab(),
                          valid::With(estabBefore, {{"CoCgcVinculado", c.stored}, {"NuVinculosEstabelecimento", "000002"}}),
                          false);
        const QList<Row> contracts = rows(QStringLiteral("Bd8vinc.DB"));
        ASSERT_EQ(contracts.size(), contractsBefore.size());
        for (int i = 0; i < contracts.size(); ++i)
            ExpectEveryColumn(contracts[i], valid::With(contractsBefore[i], {{"CoCgcVinculado", c.stored}}));
    }
}

TEST_F(DadosEstab, AKeyCollisionOfTheContractsLeavesBothTablesAsTheyWere) {
    const QString cei = valid::Cei("11111111111");
    storeEstab();
    storeContracts(1);
    // The same contract stored once more under the linked CEI the user is about to type.
    storeContracts(1, {{"CoCgcVinculado", cei}});
    const auto contractsBefore = rows(QStringLiteral("Bd8vinc.DB"));
    const Row before = storedEstab();
    openForm();
    typeAndLeave(form->deRazao, "OUTRO NOME LTDA");
    ASSERT_TRUE(gui::typeInto(form->meCeiVinc, cei.mid(2)));
    ok();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown().first().kind, msg::BoxKind::Error);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->deRazao->text(), QStringLiteral("OUTRO NOME LTDA"));
    EXPECT_EQ(rows(QStringLiteral("Bd8vinc.DB")), contractsBefore);
    Row after = storedEstab();
    EXPECT_EQ(after.value("NoRazaoEstabelecimento"), before.value("NoRazaoEstabelecimento"));
    EXPECT_EQ(after.value("CoCgcVinculado"), before.value("CoCgcVinculado"));
    // The form still saves once the cause is gone.
    messages.clear();
    ASSERT_TRUE(gui::typeInto(form->meCeiVinc, QString()));
    ok();
    EXPECT_EQ(messages.codes(), QStringList());
    closeForm();
    EXPECT_EQ(storedEstab().value("NoRazaoEstabelecimento"), QStringLiteral("OUTRO NOME LTDA"));
}

TEST_F(DadosEstab, ASaveRefusedBecauseAnotherUserHoldsTheTableIsToldAsInUseAndKeepsTheForm) {
    // Another user writing (reads still go on), or holding the file whole.
    for (const char* hold : {"BEGIN IMMEDIATE", "BEGIN EXCLUSIVE"}) {
        SCOPED_TRACE(hold);
        closeForm();
        dmEntradaDados->ta8Empresa.Close();
        {
            db::Table t(dmLobrix->dbZuvo, QStringLiteral("Bd8emp.DB"));
            t.Open();
            t.EmptyTable();
            t.Close();
        }
        estab = valid::Establishment(1, 0);
        storeEstab();
        openForm();
        const Row before = storedEstab();  // with the form's own marker
        messages.clear();
        typeAndLeave(form->deRazao, "OUTRO NOME LTDA");
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open((program.dataFolder() + "/Bd8emp.DB").toUtf8().constData(), &other), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other, hold, nullptr, nullptr, nullptr), SQLITE_OK);
        ok();
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        ASSERT_EQ(messages.shown().size(), 1) << messages.texts().join("\n").toStdString();
        EXPECT_EQ(messages.shown().first().kind, msg::BoxKind::Warning);
        EXPECT_TRUE(messages.shown().first().text.contains("está em uso por outro usuário"))
            << messages.shown().first().text.toStdString();
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(form->deRazao->text(), QStringLiteral("OUTRO NOME LTDA"));
        EXPECT_EQ(storedEstab(), before);
        // Once the other user is done, the same form saves.
        messages.clear();
        ok();
        EXPECT_EQ(messages.texts(), QStringList());
        closeForm();
        EXPECT_EQ(storedEstab().value("NoRazaoEstabelecimento"), QStringLiteral("OUTRO NOME LTDA"));
    }
}

// Two copies of the program have the establishment open and each changes a
// field. The later save writes nothing over the other's: it is told so and
// shown what is stored; typed again, its change saves beside the other's.
TEST_F(DadosEstab, TwoCopiesSavingTheEstablishmentNeverLoseAChangeSilently) {
    storeEstab();
    openForm();
    typeAndLeave(form->deRazao, "OUTRO NOME LTDA");
    const QString key = estab.value("CoCgcCeiEstabelecimento");
    const QString anBase = estab.value("AnBase");
    ASSERT_TRUE(InAnotherCopy(program.dataFolder(), [&](const std::shared_ptr<db::Database>& own) {
        db::Table t(own, QStringLiteral("Bd8emp.DB"));
        t.Open();
        if (!t.FindKey({anBase, key})) throw std::runtime_error("establishment not found");
        t.Edit();
        t.FieldByName(QStringLiteral("NoBairroEstabelecimento")).SetAsString(QStringLiteral("JARDIM NOVO"));
        t.Post();
    }));
    const Row afterOther = storedEstab();
    messages.clear();
    ok();
    EXPECT_EQ(messages.codes(), QStringList{RowChangedMessageCode()});
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(storedEstab(), afterOther);
    EXPECT_EQ(form->deBairro->text(), QStringLiteral("JARDIM NOVO"));
    EXPECT_EQ(form->deRazao->text(), estab.value("NoRazaoEstabelecimento"));

    messages.clear();
    typeAndLeave(form->deRazao, "OUTRO NOME LTDA");
    ok();
    EXPECT_EQ(messages.codes(), QStringList());
    // The save writes the descriptions the form shows beside the codes.
    const Row expected = valid::With(afterOther, {{"NoRazaoEstabelecimento", "OUTRO NOME LTDA"},
                                                  {"InOpcaoAberta", ""},
                                                  {"TxtCnae", form->edTxCNAE->text()},
                                                  {"TxtNatJur", form->edTxNatJuridica->text()}});
    closeForm();
    ExpectEveryColumn(storedEstab(), expected);
}

// A Dados that takes no writes (a disk protected against writing), or one
// table file of it: Ok is refused in words that name what cannot be written,
// the form keeps the amounts as they were typed and shown, and Cancelar, Sim
// leaves writing nothing, so no second refusal follows.
TEST_F(DadosEstab, OnADadosThatTakesNoWritesASaveIsRefusedAsTypedAndCancelWritesNothing) {
    storeEstab();
    const Row before = storedEstab();
    const QString table = AppPaths::findNoCase(program.dataFolder(), QStringLiteral("Bd8emp.DB"));
    const struct {
        const char* what;
        QString readOnly;
        QString told;  // how the refusal begins
    } cases[] = {
        {"the whole Dados", program.dataFolder(),
         QStringLiteral("A pasta de dados do LOBRIX, ou um arquivo dela, não pode ser gravado")},
        {"its table of establishments alone", table,
         QStringLiteral("O arquivo \"%1\" da pasta de dados do LOBRIX não pode ser gravado")
             .arg(QDir::toNativeSeparators(table))},
    };
    // The modules hold the folder's files open: what opens after the mount sees it.
    auto releaseFiles = [] {
        delete dmEntradaDados;
        dmEntradaDados = nullptr;
        delete dmLobrix;
        dmLobrix = nullptr;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        releaseFiles();
        {
            ReadOnlyMount readOnly(c.readOnly);
            if (!readOnly.mounted()) {
                dmLobrix = new TdmLobrix;
                dmEntradaDados = new TdmEntradaDados;
                GTEST_SKIP() << "no right to mount";
            }
            dmLobrix = new TdmLobrix;
            dmEntradaDados = new TdmEntradaDados;
            openForm();
            showPage(TfmDadosEstab::tSindicais);
            typeAndLeave(form->deValorSindical, "1.234,56");
            QStringList amounts;
            for (QLineEdit* e : {form->deValorSindical, form->deValorAssociativa, form->deValorAssistencial,
                                 form->deValorConfederativa})
                amounts << e->text();
            EXPECT_EQ(amounts.first(), QStringLiteral("1.234,56"));
            messages.clear();
            ok();
            ASSERT_EQ(messages.shown().size(), 1) << messages.texts().join("\n").toStdString();
            EXPECT_EQ(messages.shown().first().kind, msg::BoxKind::Warning);
            EXPECT_TRUE(messages.texts().first().startsWith(c.told)) << messages.texts().first().toStdString();
            EXPECT_TRUE(form->isVisible());
            QStringList shown;
            for (QLineEdit* e : {form->deValorSindical, form->deValorAssociativa, form->deValorAssistencial,
                                 form->deValorConfederativa})
                shown << e->text();
            EXPECT_EQ(shown, amounts);

            // What was typed is given up: the question, and nothing after it.
            messages.clear();
            messages.answer("mrYes");
            gui::click(form->BtCancelar);
            closeForm();
            EXPECT_EQ(messages.shown().size(), 1) << messages.texts().join("\n").toStdString();
            releaseFiles();
        }
        dmLobrix = new TdmLobrix;
        dmEntradaDados = new TdmEntradaDados;
        EXPECT_EQ(storedEstab(), before);
    }
}

TEST_F(DadosEstab, AMarkerLeftOpenIsReportedAtTheNextOpeningAndClearedOnClose) {
    storeEstab({{"InOpcaoAberta", "0"}});
    openForm();
    EXPECT_EQ(messages.codes(), QStringList{"0500"});
    EXPECT_EQ(field("InOpcaoAberta"), QStringLiteral("0"));  // the form's own marker while it edits
    closeForm();
    EXPECT_EQ(storedEstab().value("InOpcaoAberta"), QString());
    messages.clear();
    openForm();
    EXPECT_EQ(messages.codes(), QStringList());
}

TEST_F(DadosEstab, AFailedBaseMonthDoesNotGoOnToTheSize) {
    storeEstab({{"InPorte", ""}});
    openForm();
    showPage(TfmDadosEstab::tEconomicas);
    // Left for the field before it (Tab from the page's last field lands on Ok, which checks nothing).
    ASSERT_TRUE(gui::typeInto(form->deDataBase, "13"));
    gui::key(Qt::Key_Backtab);
    EXPECT_EQ(messages.codes(), QStringList{"0071"});
    EXPECT_EQ(focused(), form->deDataBase);
    EXPECT_EQ(field("InPorte"), QString());
    // A good month goes on to the size, which without a choice holds no size at all.
    messages.clear();
    typeAndLeave(form->deDataBase, "5");
    EXPECT_EQ(form->pcInformacoes->currentIndex(), TfmDadosEstab::tEconomicas2);
    EXPECT_EQ(field("InPorte"), QStringLiteral("5"));
}

TEST_F(DadosEstab, LeavingForAButtonChecksNothingButMakesTheMovesOfFieldsLeftWhatever) {
    storeEstab({{"InPorte", ""}});
    openForm();
    // The base month, left for Ok with a bad value: no check, but the size page and the size come next.
    showPage(TfmDadosEstab::tEconomicas);
    typeAndLeave(form->deProprietarios, "2");
    ASSERT_EQ(focused(), form->deDataBase);
    gui::key(Qt::Key_A, Qt::ControlModifier);
    gui::type("13");
    messages.clear();
    gui::pressAndSlideOff(form->BtOk);
    EXPECT_EQ(messages.codes(), QStringList());
    EXPECT_EQ(form->pcInformacoes->currentIndex(), TfmDadosEstab::tEconomicas2);
    EXPECT_TRUE(form->dgPorte->Contains(focused()));
    EXPECT_EQ(field("InPorte"), QStringLiteral("5"));

    // A member establishment with its association, opened afresh.
    reopenWithOnly({{"InSindicalizada", "1"}, {"CoCNPJAssociativa", valid::EmployerUnionCnpj()}});
    showPage(TfmDadosEstab::tEconomicas2);
    ASSERT_EQ(form->pcInformacoes->currentIndex(), TfmDadosEstab::tEconomicas2);
    // The Simples group, left for Cancelar: the PAT group comes next.
    click(form->dgPorte->Button(0));
    gui::tab();
    ASSERT_TRUE(form->dgOptanteSimples->Contains(focused()));
    gui::pressAndSlideOff(form->BtCancelar);
    EXPECT_TRUE(form->dgPat->Contains(focused()));

    // Centralisation "Sim", left for Vínculos: the establishment's own root and the union tax locked.
    showPage(TfmDadosEstab::tSindicais);
    click(form->dbrCentralizada->Button(0));
    ASSERT_EQ(focused(), form->dbrCentralizada->Button(0));
    gui::pressAndSlideOff(form->BtVinculos);
    EXPECT_EQ(field("CoCNPJCentralizada"), estab.value("CoCgcCeiEstabelecimento").left(8));
    EXPECT_TRUE(ui::IsLocked(form->deSindical));
    // Membership "Não", left for Ok: the association emptied and locked, the focus on the next contribution.
    EXPECT_EQ(field("CoCNPJAssociativa"), valid::EmployerUnionCnpj());
    click(form->dbrSindicato->Button(1));
    gui::pressAndSlideOff(form->BtOk);
    EXPECT_EQ(field("CoCNPJAssociativa"), QString());
    EXPECT_TRUE(form->deAssociativa->isReadOnly());
    EXPECT_EQ(focused(), form->deAssistencial);
    EXPECT_EQ(messages.codes(), QStringList());

    // A click on Ok held down for a while: the exit runs once Ok is released, then the save.
    click(form->dbrSindicato->Button(0));
    messages.clear();
    QTest::mousePress(form->BtOk, Qt::LeftButton);
    settle();
    QTest::mouseRelease(form->BtOk, Qt::LeftButton);
    settle();
    EXPECT_FALSE(form->deAssociativa->isReadOnly());
    EXPECT_EQ(messages.codes().value(0), QStringLiteral("3713"));  // the save: member without the association's CNPJ
    EXPECT_EQ(focused(), form->deAssociativa);
}

TEST_F(DadosEstab, SomeSaveChecksLeaveThePageRuleAsItWas) {
    const struct Case {
        const char* column;
        const char* value;
        const char* code;
    } cases[] = {
        {"NoRazaoEstabelecimento", "", "0110"},
        {"TxEmailEstabelecimento", "loja@", "3627"},
        {"InPorte", "5", "3124"},
        {"CoCepEstabelecimento", "", "0081"},
    };
    for (const std::uint8_t before : {std::uint8_t(1), std::uint8_t(0)}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.column) + " before " + std::to_string(before));
            reopenWithOnly({{c.column, c.value}});
            messages.clear();
            form->kit()->AllowPageChange = before;
            ok();
            EXPECT_EQ(messages.codes().value(0).toStdString(), std::string(c.code));
            // The CEP refuses the next page change; the others leave the rule as it was.
            const bool keeps = std::string(c.column) != "CoCepEstabelecimento";
            EXPECT_EQ(form->kit()->AllowPageChange, keeps ? before : 0);
        }
    }
}

TEST_F(DadosEstab, ABadEmailLeftForAnotherPageKeepsItsPage) {
    storeEstab();
    openForm();
    typeAndLeave(form->deTelefone, estab.value("NuTelefone"));
    ASSERT_EQ(focused(), form->deEmail);
    gui::key(Qt::Key_A, Qt::ControlModifier);
    gui::type("loja@");
    QTabBar* tabs = form->pcInformacoes->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(TfmDadosEstab::tEconomicas).center());
    settle();
    EXPECT_EQ(messages.codes(), QStringList{"3627"});
    EXPECT_EQ(form->pcInformacoes->currentIndex(), TfmDadosEstab::tCadastrais);
    EXPECT_EQ(focused(), form->deEmail);
}

TEST_F(DadosEstab, ARowThatIsGoneShows1006AndClosesTheForm) {
    form = new TfmDadosEstab();
    form->Key = {QStringLiteral("2009"), estab.value("CoCgcCeiEstabelecimento"), QStringLiteral("00")};
    form->show();
    settle();
    EXPECT_EQ(messages.codes(), QStringList{"1006"});
    settle();
    EXPECT_FALSE(form->isVisible());
}

TEST_F(DadosEstab, TheNoEmployeesNoticeKeepsItsBoxInTheSingleResponsibleRow) {
    {
        TfmSemEmpregados notice;
        EXPECT_TRUE(notice.ShouldShow());  // a first run: no row at all
        ASSERT_TRUE(gui::showActive(&notice));
        EXPECT_FALSE(notice.dkDicas->isChecked());
        gui::click(notice.dkDicas);
        EXPECT_TRUE(notice.dkDicas->isChecked());
        gui::click(notice.BtFechar);
    }
    ASSERT_EQ(rows(QStringLiteral("bd8resp.DB")).size(), 1);
    {
        TfmSemEmpregados notice;
        EXPECT_FALSE(notice.ShouldShow());
        EXPECT_TRUE(notice.dkDicas->isChecked());
        EXPECT_EQ(notice.windowTitle(), QStringLiteral("Lobrix2009 - Declaração Sem Empregados"));
        ASSERT_TRUE(gui::showActive(&notice));
        gui::click(notice.dkDicas);
        EXPECT_FALSE(notice.dkDicas->isChecked());
        gui::click(notice.BtFechar);
    }
    TfmSemEmpregados notice;
    EXPECT_TRUE(notice.ShouldShow());
    EXPECT_EQ(rows(QStringLiteral("bd8resp.DB")).size(), 1);
}


TEST_F(DadosEstab, OkLeadsToTheEmployeeFormOrListWithTheFollowingYearFlag) {
    // Closed in the year after the base year: the employee part takes that year.
    storeEstab({{"InEncerramentoAtividade", "1"}, {"DaEncerramentoAtividade", "15062010"}});
    fmDadosEmpreg = new TfmDadosEmpreg();
    fmConEmpreg = new TfmConEmpreg();
    struct Case {
        int contracts;
        const char* shown;
    } cases[] = {{0, "fmDadosEmpreg"}, {2, "fmConEmpreg"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        storeContracts(c.contracts);
        openForm();
        EXPECT_EQ(form->lbAnoBase->text(), QStringLiteral("Ano-Base 2010"));
        FormsScript script;
        script.expect(QString::fromLatin1(c.shown), forms::mrOk);
        messages.clear();
        ok();
        EXPECT_EQ(script.shown(), QStringList{QString::fromLatin1(c.shown)});
        EXPECT_EQ(CurrentEstablishment.FollowingYear, 1);
        EXPECT_EQ(ContextFollowingYear, 1);
        EXPECT_EQ(ContextInscription, estab.value("CoCgcCeiEstabelecimento"));
        EXPECT_TRUE(ContextPis.isEmpty());
        EXPECT_EQ(form->ReturnToEstablishmentList, 0);
        EXPECT_FALSE(form->isVisible());
        closeForm();
        EXPECT_EQ(storedEstab().value("InOpcaoAberta"), QString());
    }
    delete fmConEmpreg;
    fmConEmpreg = nullptr;
    delete fmDadosEmpreg;
    fmDadosEmpreg = nullptr;
}

// A click in the empty part of a masked edit puts the caret where typing goes on:
// nothing typed after the click is lost.
TEST_F(DadosEstab, ADateTypedAfterAClickInItsEmptyPartIsStored) {
    const struct {
        const char* before;  // typed before the click
        const char* after;   // typed after it
    } cases[] = {{"", "31122009"}, {"3112", "2009"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        reopenWithOnly({});
        messages.clear();
        gui::click(form->cbEncerramento);
        ASSERT_TRUE(form->cbEncerramento->isChecked());
        QLineEdit* date = form->deDataEncerramento;
        const QPoint behind(date->width() - 4, date->height() / 2);
        gui::clickAt(date, behind);
        gui::type(QString::fromLatin1(c.before));
        gui::clickAt(date, behind);
        ASSERT_EQ(gui::focused(), date);
        gui::type(QString::fromLatin1(c.after));
        EXPECT_EQ(date->displayText(), QStringLiteral("31/12/2009"));
        gui::tab();
        EXPECT_EQ(messages.codes(), QStringList());
        ok();
        EXPECT_EQ(messages.codes(), QStringList());
        closeForm();
        EXPECT_EQ(storedEstab().value("DaEncerramentoAtividade"), QStringLiteral("31122009"));
        EXPECT_EQ(storedEstab().value("InEncerramentoAtividade"), QStringLiteral("1"));
    }
}

// On a 1366 x 768 screen the form takes the design's 1024 x 600 and its
// contents fit in it; it is placed inside the screen.
TEST_F(DadosEstab, OnAWideScreenTheFormHasItsDesignSizeAndFitsTheScreen) {
    storeEstab();
    openForm();
    forms::ScaleFormForScreen(form, {1366, 768}, {790, 560}, {1024, 600});
    EXPECT_EQ(form->size(), QSize(1024, 600));
    const QSize needed = form->minimumSizeHint();
    EXPECT_LE(needed.width(), 1024);
    EXPECT_LE(needed.height(), 600);
    EXPECT_GT(form->font().pointSizeF(), QApplication::font().pointSizeF());  // grown, if less than 4/3
    const QRect placed(forms::PlaceOnScreen({0, 0, 1366, 768}, form->size()), form->size());
    EXPECT_TRUE(QRect(0, 0, 1366, 768).contains(placed));
}

// On the screens the form is scaled for, every page's tab shows its whole
// caption within the tab bar, and the linked CEI's box holds a whole CEI.
TEST_F(DadosEstab, TheTabsAndTheLinkedCeiShowWholeOnTheScreensOfTheForm) {
    storeEstab();
    for (const QSize screen : {QSize(1366, 768), QSize(1024, 768), QSize(800, 600)}) {
        SCOPED_TRACE(screen.width());
        closeForm();
        form = new TfmDadosEstab();
        fmDadosEstab = form;
        forms::ScaleFormForScreen(form, screen, {790, 560}, {1024, 600});
        form->Key = {estab.value("AnBase"), estab.value("CoCgcCeiEstabelecimento"),
                     estab.value("NuPrefixoEstabelecimento")};
        form->kit()->ShowHelp = [](int) {};
        ASSERT_TRUE(gui::showActive(form));
        QTabBar* bar = form->pcInformacoes->tabBar();
        for (int i = 0; i < bar->count(); ++i) {
            EXPECT_LE(bar->tabRect(i).right(), bar->width()) << bar->tabText(i).toStdString();
            EXPECT_GE(bar->tabRect(i).width(), bar->fontMetrics().horizontalAdvance(bar->tabText(i)))
                << bar->tabText(i).toStdString();
        }
        // The box shows a whole CEI in its mask, with room for the caret.
        const QFontMetrics cei(form->meCeiVinc->font());
        EXPECT_GE(form->meCeiVinc->contentsRect().width() - 8, cei.horizontalAdvance(QStringLiteral("99.999.999.999-9")));
    }
}

// F1 opens the topic of the focused field; the topics the establishment shares
// with the responsible-person form speak of both, never of the responsible only.
TEST_F(DadosEstab, F1OnAFieldOpensATopicOfThisForm) {
    storeEstab();
    openForm();
    int shown = 0;
    form->kit()->ShowHelp = [&shown](int context) { shown = context; };
    ASSERT_EQ(gui::focused(), form->deLogradouro);
    gui::key(Qt::Key_F1);
    EXPECT_EQ(shown, 35);
    QSet<int> contexts;
    for (const QWidget* w : form->findChildren<QWidget*>())
        if (const int c = ui::HelpContextOf(w)) contexts << c;
    for (int c : contexts) {
        const QString title = HelpPageTitle(c);
        EXPECT_FALSE(title.isEmpty()) << c;
        EXPECT_FALSE(title.contains(QStringLiteral("Responsável"))) << c << " " << title.toStdString();
    }
}

// Deleting the only contract from the employee list's Exibir closes the list and
// the establishment form behind it: back at the establishment list, with the
// establishment's operation marker cleared.
TEST_F(DadosEstab, DeletingTheLastContractGoesBackToTheEstablishmentList) {
    storeEstab();
    storeContracts(1);
    fmDadosEmpreg = new TfmDadosEmpreg();
    fmConEmpreg = new TfmConEmpreg();
    fmConEstab = new TfmConEstab();
    FormsScript script;
    script.expect(QStringLiteral("fmDadosEstab"), [](QWidget* w) {
        gui::click(static_cast<TfmDadosEstab*>(w)->BtOk);
        return int(forms::mrNone);
    });
    script.expect(QStringLiteral("fmConEmpreg"), [](QWidget* w) {
        auto* list = static_cast<TfmConEmpreg*>(w);
        gui::click(list->BtExibir);
        // The employee form has gone; the list must not come back empty.
        EXPECT_FALSE(list->isVisible());
        return list->isVisible() ? int(forms::mrCancel) : int(forms::mrNone);
    });
    script.expect(QStringLiteral("fmDadosEmpreg"), [this](QWidget* w) {
        messages.answer("mrYes");
        gui::click(static_cast<TfmDadosEmpreg*>(w)->BtExcluir);
        return int(forms::mrNone);
    });
    ShowDadosEstab({estab.value("AnBase"), estab.value("CoCgcCeiEstabelecimento"),
                    estab.value("NuPrefixoEstabelecimento")},
                   false);
    EXPECT_EQ(script.shown(), (QStringList{"fmDadosEstab", "fmConEmpreg", "fmDadosEmpreg"}));
    EXPECT_EQ(script.pending(), 0);
    EXPECT_TRUE(fmConEstab->isVisible());
    EXPECT_FALSE(fmConEmpreg->isVisible());
    EXPECT_TRUE(rows(QStringLiteral("Bd8vinc.DB")).isEmpty());
    EXPECT_EQ(storedEstab().value("NuVinculosEstabelecimento"), QStringLiteral("000000"));
    EXPECT_EQ(storedEstab().value("InOpcaoAberta"), QString());
    for (QWidget** w : {reinterpret_cast<QWidget**>(&fmConEstab), reinterpret_cast<QWidget**>(&fmConEmpreg),
                        reinterpret_cast<QWidget**>(&fmDadosEmpreg)}) {
        delete *w;
        *w = nullptr;
    }
}

TEST_F(DadosEstab, CancelOnTheOnlyNewRowRemovesItAndClosesTheNewDeclaration) {
    storeEstab();
    // The new-declaration form waits, its row handed over.
    fmNovaDecl = new TfmNovaDecl();
    openForm(true);
    messages.answer("mrYes");
    QTest::mouseClick(form->BtCancelar, Qt::LeftButton);
    settle();
    EXPECT_TRUE(rows(QStringLiteral("Bd8emp.DB")).isEmpty());
    EXPECT_EQ(forms::GetModalResult(fmNovaDecl), forms::mrCancel);
    closeForm();
    delete fmNovaDecl;
    fmNovaDecl = nullptr;
    dmEntradaDados->ta8Empresa.Close();
}

// Opening a stored establishment and pressing Ok without any edit leaves every
// column as it was, whatever kind of establishment it is.
TEST_F(DadosEstab, AStoredEstablishmentSavedWithoutAnEditKeepsEveryColumn) {
    fmDadosEmpreg = new TfmDadosEmpreg();
    fmConEmpreg = new TfmConEmpreg();
    const struct Case {
        const char* kind;
        Row overrides;
    } cases[] = {
        {"plain", {}},
        {"closing in the base year", {{"InEncerramentoAtividade", "1"}, {"DaEncerramentoAtividade", "30112009"}}},
        {"with the meal programme",
         {{"InParticipaPAT", "1"}, {"NuVinculoPatMaior5", "000002"}, {"NuVinculoPatMenor5", "000001"},
          {"PoServicoProprio", "100"}}},
        {"union member with an association", {{"InSindicalizada", "1"}, {"CoCNPJAssociativa", valid::EmployerUnionCnpj()},
                                              {"VaGlobalAssociativa", "000012000"}}},
        {"blanks where zeros may stand", {{"CoCNPJAssistencial", ""}, {"CoCNPJConfederativa", ""},
                                           {"CoCNPJAssociativa", ""}}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        estab = valid::With(valid::Establishment(++n, 2), c.overrides);
        store(QStringLiteral("Bd8emp.DB"), estab);
        storeContracts(2);
        const Row before = storedEstab();
        const QByteArray file = WrittenDeclaration(program.dataFolder());
        openForm();
        FormsScript script;
        script.expect(QStringLiteral("fmConEmpreg"), forms::mrOk);
        messages.clear();
        ok();
        EXPECT_EQ(messages.codes(), QStringList());
        EXPECT_FALSE(form->isVisible());
        closeForm();
        const Row after = storedEstab();
        ASSERT_EQ(after.size(), before.size());
        for (auto it = before.begin(); it != before.end(); ++it) {
            // The copies of the lookup names are taken afresh from the lookup tables.
            if (it.key().startsWith("Txt")) continue;
            EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString();
        }
        EXPECT_TRUE(WrittenDeclaration(program.dataFolder()) == file) << "the declaration file changed";
    }
    delete fmConEmpreg;
    fmConEmpreg = nullptr;
    delete fmDadosEmpreg;
    fmDadosEmpreg = nullptr;
}

// The moves the fields' exits make (on to the next field, to another page) are
// for a user who leaves by the keyboard. One who clicks into another field
// instead, with the mouse as the window system gives it, and types there, has
// the text where the click put the caret, on the page the click was made on;
// fields of pages that hold only choices are left for the company-use field
// above the pages. Every exit of the form that moves the focus, each way it
// moves it.
class DadosEstabOnX11 : public DadosEstab {
protected:
    // A click into the field and the text typed there, both as the window system gives them.
    void clickAndType(QLineEdit* edit, const QString& text) {
        ASSERT_TRUE(gui::clickWithMouse(edit));
        gui::xtype(text, 40);
        ASSERT_TRUE(gui::keysTaken());
    }
};

TEST_F(DadosEstabOnX11, AClickIntoAnotherFieldWinsOverTheMoveTheExitOfTheFieldLeftMakes) {
    LOBRIX_NEEDS_WINDOW_SYSTEM();
    using F = TfmDadosEstab;
    const QString cnpj = valid::EmployerUnionCnpj();
    const Row member{{"InSindicalizada", "1"}, {"CoCNPJAssociativa", cnpj}};
    const Row meals{{"InParticipaPAT", "1"}, {"NuVinculoPatMaior5", "000002"}, {"NuVinculoPatMenor5", ""},
                    {"PoServicoProprio", "100"}};
    const QString ownRoot = valid::Establishment(1, 0).value("CoCgcCeiEstabelecimento").left(8);
    const struct Case {
        const char* exit;  // the field left, and where its exit moves the focus
        Row stored;
        int page;
        std::function<void()> leave;  // puts the focus in that field as the user did
        QLineEdit* F::*clicked;
        QString typed;
    } cases[] = {
        {"membership Sim, to the association's CNPJ", member, F::tSindicais,
         [this] { click(form->dbrSindicato->Button(0)); }, &F::deAssistencial, cnpj},
        {"membership Não, to the assistance's CNPJ", {}, F::tSindicais,
         [this] { click(form->dbrSindicato->Button(1)); }, &F::deConfederativa, cnpj},
        {"union tax amount, to the membership", {}, F::tSindicais,
         [this] { gui::enter(form->deValorSindical); }, &F::deAssistencial, cnpj},
        {"centralisation Não, to the union tax's CNPJ", {}, F::tSindicais,
         [this] { click(form->dbrCentralizada->Button(1)); }, &F::deAssistencial, cnpj},
        {"centralisation unanswered, to the centralising CNPJ", {{"InCentralizada", ""}}, F::tSindicais,
         [this] { gui::enter(form->dbrCentralizada->Button(0)); }, &F::deAssistencial, cnpj},
        {"centralisation Sim with its CNPJ, to that CNPJ",
         {{"InCentralizada", "1"}, {"CoCNPJCentralizada", ownRoot + "000191"}, {"CoCNPJSindical", ""},
          {"VaGlobalSindical", "000000000"}},
         F::tSindicais, [this] { click(form->dbrCentralizada->Button(0)); }, &F::deAssistencial,
         cnpj},
        {"last meal percentage, to the centralisation's page", meals, F::tEconomicas3,
         [this] { gui::enter(form->deAlimentacaoConvenio); }, &F::dePATVincMenor5, "3"},
        {"meal programme Sim, to its page", meals, F::tEconomicas2,
         [this] { click(form->dgPat->Button(0)); }, &F::deUsoEmpresa, "MATRIZ BH"},
        {"meal programme Não, to the centralisation's page", {}, F::tEconomicas2,
         [this] { click(form->dgPat->Button(1)); }, &F::deUsoEmpresa, "MATRIZ BH"},
        {"Simples, to the meal programme", {{"InPorte", "1"}}, F::tEconomicas2,
         [this] { click(form->dgOptanteSimples->Button(1)); }, &F::deUsoEmpresa, "MATRIZ BH"},
        {"size, to the Simples", {}, F::tEconomicas2,
         [this] { click(form->dgPorte->Button(0)); }, &F::deUsoEmpresa, "MATRIZ BH"},
        {"base month, to the size's page", {{"NuProprietEstabelecimento", ""}}, F::tEconomicas,
         [this] { gui::enter(form->deDataBase); }, &F::deProprietarios, "3"},
        {"telephone, to the e-mail", {{"TxComplemEstabelecimento", ""}}, F::tCadastrais,
         [this] { gui::enter(form->deTelefone); }, &F::deComplemento, "SALA 2"},
    };
    for (const Case& c : cases) {
        const gui::KeyRecord record;
        SCOPED_TRACE(c.exit);
        reopenWithOnly(c.stored);
        if (c.page != F::tCadastrais) showPage(c.page);
        ASSERT_EQ(form->pcInformacoes->currentIndex(), c.page);
        c.leave();
        settle();
        messages.clear();
        QLineEdit* clicked = form->*c.clicked;
        clickAndType(clicked, c.typed);
        EXPECT_EQ(form->pcInformacoes->currentIndex(), c.page);
        EXPECT_EQ(focused(), clicked);
        EXPECT_EQ(ui::EditValue(clicked), c.typed);
    }

    // The walk of the first case to the save: the CNPJ typed after the click is the assistance's.
    reopenWithOnly(member);
    storeContracts(1);
    showPage(F::tSindicais);
    click(form->dbrSindicato->Button(0));
    settle();
    clickAndType(form->deAssistencial, cnpj);
    fmConEmpreg = new TfmConEmpreg();
    {
        FormsScript script;
        script.expect(QStringLiteral("fmConEmpreg"), forms::mrOk);
        ok();
    }
    EXPECT_FALSE(form->isVisible());
    closeForm();
    delete fmConEmpreg;
    fmConEmpreg = nullptr;
    EXPECT_EQ(storedEstab().value("CoCNPJAssistencial"), cnpj);
    EXPECT_EQ(storedEstab().value("CoCNPJAssociativa"), cnpj);
}

}  // namespace
