#include "entry/EmployeeContract.h"
#include "entry/EmployeeFormParts.h"
#include "entry/EntryCommands.h"
#include "entry/ufmConEmpreg.h"
#include "entry/ufmConEstab.h"
#include "entry/ufmDadosEmpreg.h"
#include "entry/ufmDadosEstab.h"
#include "entry/pickers/ufmTb8Afast.h"
#include "entry/pickers/ufmTb8CBO.h"
#include "entry/pickers/ufmTb8TpAdm.h"
#include "entry/pickers/LookupPicker.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/ui/EntryForm.h"
#include "platform/ui/EntryWidgets.h"
#include "platform/ui/Forms.h"
#include "platform/ui/KeysAtABox.h"
#include "platform/ui/MaskAdapter.h"
#include "platform/ui/PageControl.h"
#include "shell/UdmLobrix.h"
#include "shell/udmEntradaDados.h"
#include "shell/ufmLOBRIX.h"
#include "shell/ugExcecao.h"
#include "shell/ugFuncoes.h"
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
#include <optional>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QPointer>
#include <QScopeGuard>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>

// Readable values in the failures.
static void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

using Row = valid::Row;

const char* const kMonthNames[] = {"Janeiro", "Fevereiro", "Marco",    "Abril",   "Maio",     "Junho",
                                   "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};

// The urban CLT contract type's description, cut to its column.
const char* const kClt =
    "Trabalhador urbano vinculado a empregador pessoa jurídica por contrato de trabalho regido pela CLT,";

using gui::settle;
using gui::typeAndLeave;
using gui::typeInto;

// Rows of the declaration tables, read through tables of the test's own.
QList<Row> storedRows(const QString& file) {
    db::Table t(dmLobrix->dbZuvo, file);
    t.Open();
    QList<Row> rows;
    for (t.First(); !t.Eof(); t.Next()) {
        Row row;
        for (int i = 0; i < t.FieldCount(); ++i) row[t.Fields(i).FieldName()] = t.Fields(i).AsString();
        rows << row;
    }
    t.Close();
    return rows;
}

void storeRow(const QString& file, const Row& row) {
    db::Table t(dmLobrix->dbZuvo, file);
    t.Open();
    valid::Append(t, row);
    t.Close();
}

// Answers the boxes like ScriptedMessages and runs an action when a code shows.
class HookedMessages : public ScriptedMessages {
public:
    QString hookCode;
    std::function<void()> hook;
    QString show(const msg::BoxRequest& request) override {
        if (hook && request.code == hookCode) std::exchange(hook, nullptr)();
        return ScriptedMessages::show(request);
    }
};

class DadosEmpreg : public ::testing::Test {
protected:
    TempProgramWithModules program;
    HookedMessages messages;
    TfmDadosEmpreg* form = nullptr;
    Row establishment = valid::Establishment(1, 0);

    void SetUp() override {
        messages.acceptOkBoxes();
        valid::RegisterUnionEntities();
        establishment["NuVinculosEstabelecimento"] = "000000";
        establishment["InOpcaoAberta"] = "0";
        storeRow("Bd8emp.DB", establishment);
        ContextBaseYear = establishment["AnBase"];
        ContextInscription = establishment["CoCgcCeiEstabelecimento"];
        ContextPrefix = establishment["NuPrefixoEstabelecimento"];
        ContextInscriptionType = establishment["InInscrEstabelecimento"];
        ContextEstablishmentName = establishment["NoRazaoEstabelecimento"];
        ContextLinkedCei = establishment["CoCgcVinculado"];
        ContextFollowingYear = 0;
        openNew();
    }
    void TearDown() override {
        delete form;
        form = nullptr;
        dmEntradaDados->ta8Empreg.Close();
        dmEntradaDados->ta8Empresa.Close();
    }

    // A stored contract of the establishment, as the form saves them (the work
    // municipality's name and state with its code); every column as read back.
    Row storeContract(int n, const Row& overrides = {}) {
        const Row municipality{{"NoMunicipioTrabalho", "SAO PAULO"}, {"SgUfTrabalho", "SP"}};
        Row row = valid::With(valid::With(valid::Contract(establishment, n), municipality), overrides);
        row["NuSequencialRegistro"] = "";
        storeRow("Bd8vinc.DB", row);
        for (const Row& r : contracts())
            if (r.value("CoPisPasepEmpregado") == row.value("CoPisPasepEmpregado") &&
                r.value("DaAdmissaoEmpregado") == row.value("DaAdmissaoEmpregado") &&
                r.value("CoCgcCeiEstabelecimento") == row.value("CoCgcCeiEstabelecimento"))
                return r;
        ADD_FAILURE() << "the contract stored is not read back";
        return row;
    }
    void openNew() {
        ContextPis.clear();
        ContextAdmission.clear();
        ContextEmployeeName.clear();
        ContextDismissal.clear();
        ContextCbo.clear();
    }
    void openStored(const Row& row) {
        ContextPis = row["CoPisPasepEmpregado"];
        ContextAdmission = row["DaAdmissaoEmpregado"];
        ContextEmployeeName = row["NoEmpregado"];
        ContextDismissal = row["DaDesligamentoEmpregado"];
        ContextCbo = row["CoCbo"];
    }
    void showForm() {
        if (!form) {
            form = new TfmDadosEmpreg();
            fmDadosEmpreg = form;
        }
        form->show();
        // A form shown again after it closed must be the active window again before keys reach it.
        const bool active = gui::waitUntil([this] {
            if (QApplication::activeWindow() == form) return true;
            QApplication::setActiveWindow(form);
            return false;
        }, "the employee form to become the active window");
        ASSERT_TRUE(active);
        settle();
    }
    // The form's focused control (the form is the active window while a test drives it).
    QWidget* focused() const { return form ? form->focusWidget() : QApplication::focusWidget(); }
    int page() const { return form->pcEmpregados->currentIndex(); }
    QString field(const char* name) const {
        return dmEntradaDados->ta8Empreg.FieldByName(QLatin1String(name)).AsString();
    }
    // The stored contract of that PIS/PASEP, every column.
    Row contractOf(const QString& pis) {
        for (const Row& r : contracts())
            if (r.value("CoPisPasepEmpregado") == pis) return r;
        return Row();
    }
    // A new contract as the form stores it: the establishment's key, what was
    // typed, and the zeros or blanks the form gives every field left empty.
    Row newContract(const Row& typed) const {
        Row r{{"AnBase", establishment["AnBase"]}, {"CoCgcCeiEstabelecimento", establishment["CoCgcCeiEstabelecimento"]},
              {"NuPrefixoEstabelecimento", establishment["NuPrefixoEstabelecimento"]},
              {"CoCgcVinculado", establishment["CoCgcVinculado"]},
              {"InInscrEstabelecimento", establishment["InInscrEstabelecimento"]}, {"NuSequencialRegistro", ""},
              {"AnChegadaEmpregado", "0000"}, {"InAlvaraEmpregado", "2"}, {"TxUsoEmpregado", ""},
              {"CoCausaDesligamento", "00"}, {"DaDesligamentoEmpregado", "0000"}, {"TxtDesligamento", ""},
              {"VaAvisoPrevioEmpregado", "000000000"}, {"CoMunicipioTrabalho", ""}, {"NoMunicipioTrabalho", ""},
              {"SgUfTrabalho", ""}, {"CoMotivoAfastamento", ""}, {"QtDiasAfas", "000"}};
        for (const char* n : {"Prim", "Segu", "Terc"}) r[QStringLiteral("CoMotivo%1Afas").arg(n)] = "00";
        for (const char* n : {"InicioprimeiroAfas", "FinalPrimeiroAfas", "InicioSegundoAfas", "FinalSegundoAfas",
                              "InicioTerceiroAfas", "FinalTerceiroAfas"})
            r[QStringLiteral("Da%1").arg(n)] = "0000";
        for (const char* n : {"Sindical", "PrimAssociativa", "SegAssociativa", "Assistencial", "Confederativa"}) {
            r[QStringLiteral("CoCNPJ%1").arg(n)] = "";
            r[QStringLiteral("VaGlobal%1").arg(n)] = "00000000";
        }
        for (const char* n : {"Ferias", "Multas", "BcoHoras", "Dissidio", "Gratificacoes"})
            r[QStringLiteral("VaGlobal%1").arg(n)] = "00000000";
        for (const char* n : {"BcoHoras", "Dissidio", "Gratificacoes"}) r[QStringLiteral("QtComp%1").arg(n)] = "00";
        for (const char* m : kMonthNames) r[QStringLiteral("HoTrabalhadas%1").arg(m)] = "000";
        return valid::With(r, typed);
    }
    void clickTab(int index) { gui::clickTab(form->pcEmpregados->tabBar(), index); }
    // A new form on a stored contract (the n-th, with `overrides`), shown on `onPage`.
    void showStoredAfresh(int n, const Row& overrides, int onPage) {
        delete form;
        form = nullptr;
        dmEntradaDados->ta8Empreg.Close();
        openStored(storeContract(n, overrides));
        showForm();
        if (onPage != employee_form::kPersonal) clickTab(onPage);
    }
    void clickOk() { gui::click(form->BtOk); }
    QList<Row> contracts() { return storedRows("Bd8vinc.DB"); }
    Row storedEstablishment() { return storedRows("Bd8emp.DB").value(0); }
};

// ---- Money texts --------------------------------------------------------------

TEST(EmployeeMoney, ConversionsBetweenDisplayAndCents) {
    struct Case {
        const char* cents;
        const char* display;
    } cases[] = {
        {"000012345", "           123,45"}, {"000000000", "              0,00"}, {"", "              0,00"},
        {"000123400", "       1.234,00"},   {"999999999", "9.999.999,99"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CentsToDisplay(QString::fromLatin1(c.cents)), QString::fromLatin1(c.display)) << c.cents;
        if (*c.cents) EXPECT_EQ(DisplayToCents9(QString::fromLatin1(c.display)), QString::fromLatin1(c.cents));
    }
    EXPECT_EQ(DisplayToCents8(QStringLiteral("   1.234,00")), QStringLiteral("00123400"));
    EXPECT_EQ(DisplayToCents9(QStringLiteral("10.000.000,00")), QStringLiteral("1000000000"));  // not cut
    EXPECT_EQ(MoneyForEditing(QStringLiteral("       1.234,00")), QStringLiteral("1234,00"));
    EXPECT_EQ(MoneyForEditing(QStringLiteral("   ")), QStringLiteral("   "));
}

TEST(EmployeeMoney, TypedAmountsAreReadAsMeantOrRefused) {
    struct Case {
        const char* typed;
        int digits;
        const char* code;
        const char* cents;
    } cases[] = {
        {"1234", 9, "0000", "000123400"},     {"1234,5", 9, "0000", "000123450"},
        {"9999999,99", 9, "0000", "999999999"}, {"10000000", 9, "0315", ""},
        {"999999,99", 8, "0000", "99999999"}, {"1000000", 8, "0315", ""},
        {"abc", 9, "0041", ""},               {"", 9, "0041", ""},
        // More decimals than cents have: no amount, rather than one rounded away.
        {"0,001500", 9, "0041", ""},          {"12,345", 8, "0041", ""},
        {"1.234,5", 9, "0000", "000123450"},
    };
    for (const auto& c : cases) {
        const MoneyText m = ReadMoneyText(QString::fromLatin1(c.typed), c.digits);
        EXPECT_EQ(m.code, QString::fromLatin1(c.code)) << c.typed;
        if (m.code == QLatin1String("0000")) EXPECT_EQ(m.cents, QString::fromLatin1(c.cents)) << c.typed;
    }
}

TEST(EmployeeMoney, YearTotalAndThirteenthPlausibility) {
    MonthCents nines;
    nines.fill(QStringLiteral("999999999"));
    // Fourteen nine-digit amounts pass 32 bits.
    EXPECT_EQ(YearTotal(nines, QStringLiteral("999999999"), QStringLiteral("999999999")), 13999999986LL);

    MonthCents thousand;
    thousand.fill(QStringLiteral("000100000"));
    EXPECT_TRUE(ThirteenthIsPlausible(thousand, QStringLiteral("000075000"), QStringLiteral("000075000")));
    EXPECT_FALSE(ThirteenthIsPlausible(thousand, QStringLiteral("000075000"), QStringLiteral("000075001")));
    MonthCents single;
    single.fill(QStringLiteral("000000000"));
    single[3] = QStringLiteral("000200000");
    EXPECT_TRUE(ThirteenthIsPlausible(single, QStringLiteral("000300000"), QStringLiteral("0")));
    EXPECT_FALSE(ThirteenthIsPlausible(single, QStringLiteral("000300001"), QStringLiteral("0")));
    MonthCents none;
    none.fill(QStringLiteral("000000000"));
    EXPECT_TRUE(ThirteenthIsPlausible(none, QStringLiteral("999999999"), QStringLiteral("0")));
}

TEST(EmployeeMoney, TheFocusAfter1674GoesToTheFirstUnpaidMonth) {
    QStringList months(12, QStringLiteral("       1.500,00"));
    EXPECT_EQ(FirstUnpaidMonth(months), -1);
    months[1] = QStringLiteral("              0,00");
    months[4] = QString();
    EXPECT_EQ(FirstUnpaidMonth(months), 1);
    months[1] = QStringLiteral("1,00");
    EXPECT_EQ(FirstUnpaidMonth(months), 4);
}

TEST(EmployeeDuplicates, OtherPersonAndSameContractAreDecidedOnTheStoredRows) {
    const ContractWithPis stored{"2009", "ANA SOUZA", "01011980", "00000000000", "01032005", "0000", "513205"};
    const QList<ContractWithPis> one{stored};
    // A person without CPF is stored with zeros: typed empty, she is the same person.
    EXPECT_FALSE(SamePisOtherPerson(one, "2009", false, {"ANA SOUZA", "01011980", ""}));
    EXPECT_TRUE(SamePisOtherPerson(one, "2009", false, {"ANA SOUZA", "02011980", ""}));
    EXPECT_TRUE(SamePisOtherPerson(one, "2009", false, {"Ana Souza", "01011980", ""}));  // exact comparison
    EXPECT_FALSE(SamePisOtherPerson(one, "2008", false, {"OUTRA", "01011980", ""}));     // another year
    // While editing, the contract itself is one of the persons.
    EXPECT_FALSE(SamePisOtherPerson(one, "2009", true, {"ANA SOUZA NOVA", "01011980", ""}));
    const QList<ContractWithPis> two{stored, {"2009", "ANA SOUZA", "01011980", "00000000000", "01032007", "0000",
                                              "513205"}};
    EXPECT_FALSE(SamePisOtherPerson(two, "2009", true, {"ANA SOUZA", "01011980", ""}));  // one distinct person

    EXPECT_TRUE(SameContractExists(one, "12345678901", "01032005", "0000", "513205", "", 0));
    EXPECT_FALSE(SameContractExists(one, "12345678901", "01032005", "0000", "513205", "", 1));
    EXPECT_FALSE(SameContractExists(one, "12345678901", "01032005", "1505", "513205", "", 0));
    EXPECT_FALSE(SameContractExists(one, "00000000000", "01032005", "0000", "513205", "OUTRO NOME", 0));
    EXPECT_TRUE(SameContractExists(one, "00000000000", "01032005", "0000", "513205", "ANA SOUZA", 0));
}

TEST(EmployeeMoney, ReferenceYearAndCaption) {
    EXPECT_EQ(ReferenceYearFor(QStringLiteral("2009"), false, 2009), 2009);
    EXPECT_EQ(ReferenceYearFor(QStringLiteral("2009"), true, 2009), 2010);
    EXPECT_EQ(ReferenceYearFor(QStringLiteral("20x9"), true, 2009), 2009);
    EXPECT_EQ(EmployeeFormCaption(QStringLiteral("LOJA"), QStringLiteral("11222333000181"), QStringLiteral("1"),
                                  QStringLiteral("00")),
              QStringLiteral("LOJA - CNPJ: 11.222.333/0001-81 | Prefixo: 00 - Informações Referentes ao Empregado / "
                             "Servidor"));
    EXPECT_EQ(EmployeeFormCaption(QStringLiteral("OBRA"), QStringLiteral("00123456789012"), QStringLiteral("3"),
                                  QStringLiteral("01")),
              QStringLiteral("OBRA - CEI: 12345.67890-12 | Prefixo: 01 - Informações Referentes ao Empregado / "
                             "Servidor"));
}


// ---- The form ------------------------------------------------------------------

TEST_F(DadosEmpreg, ANewContractTypedThroughThreePagesIsStoredWithTheCounts) {
    showForm();
    EXPECT_EQ(form->EntryMode, QStringLiteral("I"));
    EXPECT_FALSE(form->BtExcluir->isEnabled());
    EXPECT_EQ(focused(), form->dePisPasep);
    EXPECT_EQ(form->edMonths[0]->text().trimmed(), QStringLiteral("0,00"));
    const QString pis = valid::ContractPis(7);
    typeAndLeave(form->dePisPasep, pis);
    typeAndLeave(form->deNomeEmpregado, "maria da silva");
    typeAndLeave(form->deNascimento, "15051980");
    typeAndLeave(form->deRaca, "2");
    EXPECT_EQ(form->edTxRaca->text(), QStringLiteral("Branca"));
    // The disability group: "Não".
    QTest::mouseClick(form->dgDeficiencia->Button(1), Qt::LeftButton);
    QTest::keyClick(form->dgDeficiencia->Button(1), Qt::Key_Tab);
    settle();
    EXPECT_EQ(focused(), form->cbSexo);
    // Chosen in its list with the mouse: the form moves on by itself.
    ASSERT_TRUE(gui::choose(form->cbSexo, "2-Feminino"));
    EXPECT_EQ(focused(), form->deNacionalidade);
    typeAndLeave(form->deNacionalidade, "10");
    EXPECT_EQ(focused(), form->deInstrucao);
    typeAndLeave(form->deInstrucao, "7");
    typeAndLeave(form->deCarteiraTrab, "1234567");
    typeAndLeave(form->deCarteiraTrabSerie, "123");
    typeAndLeave(form->deCPF, valid::ContractCpf(7));
    typeAndLeave(form->deUsoEmpregado, "");
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(focused(), form->deAdmissao);
    typeAndLeave(form->deAdmissao, "01032005");
    typeAndLeave(form->deTipoAdmissao, "2");
    typeAndLeave(form->edSalario, "1500");
    EXPECT_EQ(form->edSalario->text().trimmed(), QStringLiteral("1.500,00"));
    typeAndLeave(form->deHoras, "44");
    typeAndLeave(form->deTipoSalContratual, "1");
    typeAndLeave(form->deCBO, "513205");
    EXPECT_EQ(messages.codes(), QStringList());
    // Tab from the occupation goes on to the contract page.
    EXPECT_EQ(page(), 2);
    EXPECT_EQ(focused(), form->deVinculo);
    typeAndLeave(form->deVinculo, "10");
    clickTab(4);
    QTest::mouseClick(form->dbrSindicalizado->Button(1), Qt::LeftButton);
    settle();

    clickTab(5);
    ASSERT_EQ(page(), 5);
    for (int m = 0; m < 12; ++m) {
        typeAndLeave(form->edMonths[m], "1500");
        typeAndLeave(form->deHours[m], "");
    }
    typeAndLeave(form->deMesAdiantamento, "11");
    typeAndLeave(form->edAdiantamento, "750");
    typeAndLeave(form->deMesParcelaFinal, "12");
    typeAndLeave(form->edParcelaFinal, "750");
    EXPECT_EQ(form->edTxParcelaFinal->text(), QStringLiteral("Dezembro"));
    EXPECT_EQ(messages.codes(), QStringList());

    QTest::keyClick(focused(), Qt::Key_O, Qt::AltModifier);
    for (int i = 0; i < 50 && form->isVisible(); ++i) QTest::qWait(10);
    EXPECT_EQ(messages.codes(), QStringList());
    EXPECT_FALSE(form->isVisible());
    const auto rows = contracts();
    ASSERT_EQ(rows.size(), 1);
    Row typed = {
        {"CoPisPasepEmpregado", pis}, {"NoEmpregado", "MARIA DA SILVA"}, {"DaNascimentoEmpregado", "15051980"},
        {"CoTipoRaca", "2"}, {"TxtRaca", "Branca"}, {"InDeficienteFisico", "2"}, {"CoDeficienteFisico", "0"},
        {"InSexo", "2"}, {"CoNacionalidade", "10"}, {"TxtNacionalidade", "Brasileira"}, {"CoInstrucao", "07"},
        {"TxtInstrucao", "Ensino médio completo"}, {"NuCartTrabEmpregado", "01234567"}, {"SeCartTrabEmpregado", "00123"},
        {"CoCpfEmpregado", valid::ContractCpf(7)}, {"DaAdmissaoEmpregado", "01032005"}, {"CoTipoAdmissao", "2"},
        {"TxtAdmisao", "Admissão de empregado com emprego anterior (reemprego)"},
        {"VaSalContratualEmpregado", "000150000"}, {"HoSemanaisEmpregado", "44"}, {"CoTipoSalarioContratual", "1"},
        {"TxtSalario", "Mensal"}, {"CoCbo", "513205"}, {"TxtCBO", "Cozinheiro geral"}, {"CoVinculo", "10"},
        {"TxtVinculo", kClt}, {"InSindicalizadoVinculo", "2"},
        {"Me13AdiantamentoEmpregado", "11"}, {"Va13AdiantamentoEmpregado", "000075000"},
        {"Me13ParcelaFinalEmpregado", "12"}, {"Va13ParcelaFinalEmpregado", "000075000"},
    };
    for (const char* m : kMonthNames) typed[QStringLiteral("Va%1Empregado").arg(m)] = "000150000";
    ExpectEveryColumn(rows.at(0), newContract(typed));
    const Row est = storedEstablishment();
    EXPECT_EQ(est["NuVinculosEstabelecimento"], QStringLiteral("000001"));
    EXPECT_EQ(est["NuEstrangeirosEstabelec"], QStringLiteral("00000"));
    EXPECT_EQ(est["InOpcaoAberta"], QStringLiteral("0"));  // the establishment form's marker stays
}


TEST_F(DadosEmpreg, AStoredContractIsEditedInPlace) {
    const Row stored = storeContract(1);
    storeContract(2);
    openStored(stored);
    showForm();
    EXPECT_EQ(form->EntryMode, QStringLiteral("A"));
    EXPECT_TRUE(form->BtExcluir->isEnabled());
    EXPECT_EQ(focused(), form->deNomeEmpregado);
    EXPECT_EQ(form->edSalario->text(), QStringLiteral("       1.500,00"));
    EXPECT_EQ(form->edTxCBO->text().isEmpty(), false);
    typeAndLeave(form->deNomeEmpregado, "outro nome da silva");
    clickOk();
    EXPECT_EQ(messages.codes(), QStringList());
    EXPECT_FALSE(form->isVisible());
    const auto rows = contracts();
    ASSERT_EQ(rows.size(), 2);
    ExpectEveryColumn(rows.at(0), valid::With(stored, {{"NoEmpregado", "OUTRO NOME DA SILVA"}}), false);
    EXPECT_EQ(storedEstablishment()["NuVinculosEstabelecimento"], QStringLiteral("000002"));
}

// Two copies of the program have one contract open and each changes a field.
// The later save writes nothing over the other's: it is told so and shown the
// contract as stored; typed again, its change saves beside the other's.
TEST_F(DadosEmpreg, TwoCopiesSavingTheContractNeverLoseAChangeSilently) {
    const Row stored = storeContract(1);
    storeContract(2);
    openStored(stored);
    showForm();
    typeAndLeave(form->deNomeEmpregado, "outro nome da silva");
    const QString pis = stored.value("CoPisPasepEmpregado");
    ASSERT_TRUE(InAnotherCopy(program.dataFolder(), [&](const std::shared_ptr<db::Database>& own) {
        db::Table t(own, QStringLiteral("Bd8vinc.DB"));
        t.Open();
        if (!t.Locate({QStringLiteral("CoPisPasepEmpregado")}, {pis})) throw std::runtime_error("contract not found");
        t.Edit();
        t.FieldByName(QStringLiteral("NuCartTrabEmpregado")).SetAsString(QStringLiteral("87654321"));
        t.Post();
    }));
    const Row afterOther = contractOf(pis);
    clickOk();
    EXPECT_EQ(messages.codes(), QStringList{RowChangedMessageCode()});
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(contractOf(pis), afterOther);
    EXPECT_EQ(form->deCarteiraTrab->text(), QStringLiteral("87654321"));
    EXPECT_EQ(form->deNomeEmpregado->text(), stored.value("NoEmpregado"));
    EXPECT_EQ(form->EntryMode, QStringLiteral("A"));

    messages.clear();
    typeAndLeave(form->deNomeEmpregado, "outro nome da silva");
    clickOk();
    EXPECT_EQ(messages.codes(), QStringList());
    EXPECT_FALSE(form->isVisible());
    ExpectEveryColumn(contractOf(pis), valid::With(afterOther, {{"NoEmpregado", "OUTRO NOME DA SILVA"}}), false);
    EXPECT_EQ(contracts().size(), 2);
}

// On a Dados that takes no writes (a disk protected against writing) a save
// is refused in the program's words and the form shows every field as it did
// before Ok, the empty ones empty (not the zeros they are stored as), the
// amounts as amounts; Cancelar, Sim then leaves with the question alone.
TEST_F(DadosEmpreg, OnADadosThatTakesNoWritesARefusedSaveLeavesTheFormAsShown) {
    const Row stored = storeContract(1);
    // The modules hold the folder's files open: what opens after the mount sees it.
    auto releaseFiles = [] {
        delete dmEntradaDados;
        dmEntradaDados = nullptr;
        delete dmLobrix;
        dmLobrix = nullptr;
    };
    releaseFiles();
    {
        ReadOnlyMount readOnly(program.dataFolder());
        dmLobrix = new TdmLobrix;
        dmEntradaDados = new TdmEntradaDados;
        if (!readOnly.mounted()) GTEST_SKIP() << "no right to mount";
        openStored(stored);
        showForm();
        auto shown = [this] {
            QMap<QString, QString> boxes;
            for (const QLineEdit* e : form->findChildren<QLineEdit*>())
                if (!e->objectName().isEmpty()) boxes[e->objectName()] = e->displayText();
            return boxes;
        };
        const QMap<QString, QString> before = shown();
        clickOk();
        ASSERT_EQ(messages.shown().size(), 1) << messages.texts().join("\n").toStdString();
        EXPECT_EQ(messages.shown().first().kind, msg::BoxKind::Warning);
        EXPECT_TRUE(messages.texts().first().startsWith("A pasta de dados do LOBRIX")) << messages.texts().first().toStdString();
        EXPECT_TRUE(form->isVisible());
        const QMap<QString, QString> after = shown();
        for (auto it = before.begin(); it != before.end(); ++it)
            EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString();

        messages.clear();
        messages.answer("mrYes");
        gui::click(form->BtCancelar);
        EXPECT_EQ(messages.shown().size(), 1) << messages.texts().join("\n").toStdString();
        EXPECT_FALSE(form->isVisible());
        delete form;
        form = nullptr;
        releaseFiles();
    }
    dmLobrix = new TdmLobrix;
    dmEntradaDados = new TdmEntradaDados;
    EXPECT_EQ(contracts(), QList<Row>{stored});
}

// Another copy deletes the establishment, its contracts with it, while this
// copy has one of its contracts open, a new one typed or a stored one edited.
// Ok stores nothing: no contract is left without its establishment, where no
// list shows it and no declaration carries it. The user is told once and is
// back where the establishments are chosen.
TEST_F(DadosEmpreg, ASaveIntoAnEstablishmentAnotherCopyDeletedIsRefusedAndStoresNothing) {
    const QString year = establishment["AnBase"];
    const QString inscription = establishment["CoCgcCeiEstabelecimento"];
    const QString prefix = establishment["NuPrefixoEstabelecimento"];
    auto deleteInAnotherCopy = [&] {
        // As the other copy's delete does: the row and its contracts in one transaction.
        return InAnotherCopy(program.dataFolder(), [&](const std::shared_ptr<db::Database>& own) {
            db::Transaction transaction(*own);
            for (const char* table : {"Bd8emp", "Bd8vinc"}) {
                db::Query q(own);
                q.SetSQL(QStringLiteral("delete from %1 where AnBase = :a and CoCgcCeiEstabelecimento = :i and "
                                        "NuPrefixoEstabelecimento = :p")
                             .arg(QLatin1String(table)));
                q.ParamByName("a").AsString = year;
                q.ParamByName("i").AsString = inscription;
                q.ParamByName("p").AsString = prefix;
                q.ExecSQL();
            }
            transaction.commit();
        });
    };
    for (const bool stored : {false, true}) {
        SCOPED_TRACE(stored ? "a stored contract edited" : "a new contract typed");
        if (storedRows("Bd8emp.DB").isEmpty()) storeRow("Bd8emp.DB", establishment);
        if (stored) {
            openStored(storeContract(1));
            showForm();
            typeAndLeave(form->deNomeEmpregado, "outro nome da silva");
        } else {
            openNew();
            showForm();
            typeAndLeave(form->dePisPasep, valid::ContractPis(7));
            typeAndLeave(form->deNomeEmpregado, "maria da silva");
            typeAndLeave(form->deNascimento, "15051980");
            typeAndLeave(form->deRaca, "2");
            QTest::mouseClick(form->dgDeficiencia->Button(1), Qt::LeftButton);
            QTest::keyClick(form->dgDeficiencia->Button(1), Qt::Key_Tab);
            settle();
            ASSERT_TRUE(gui::choose(form->cbSexo, "2-Feminino"));
            typeAndLeave(form->deNacionalidade, "10");
            typeAndLeave(form->deInstrucao, "7");
            typeAndLeave(form->deCarteiraTrab, "1234567");
            typeAndLeave(form->deCarteiraTrabSerie, "123");
            typeAndLeave(form->deCPF, valid::ContractCpf(7));
            typeAndLeave(form->deUsoEmpregado, "");
            typeAndLeave(form->deAdmissao, "01032005");
            typeAndLeave(form->deTipoAdmissao, "2");
            typeAndLeave(form->edSalario, "1500");
            typeAndLeave(form->deHoras, "44");
            typeAndLeave(form->deTipoSalContratual, "1");
            typeAndLeave(form->deCBO, "513205");
            typeAndLeave(form->deVinculo, "10");
            clickTab(4);
            QTest::mouseClick(form->dbrSindicalizado->Button(1), Qt::LeftButton);
            clickTab(5);
            for (int m = 0; m < 12; ++m) typeAndLeave(form->edMonths[m], "1500");
            ASSERT_EQ(messages.codes(), QStringList());
        }
        ASSERT_TRUE(deleteInAnotherCopy());
        messages.clear();
        clickOk();
        EXPECT_EQ(messages.codes(), QStringList{RowChangedMessageCode()}) << messages.texts().join("\n").toStdString();
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(contracts(), QList<Row>());
        EXPECT_EQ(storedRows("Bd8emp.DB"), QList<Row>());
    }
}

TEST_F(DadosEmpreg, ASexChosenInTheListIsStored) {
    // Choosing in the list (arrow keys or the pop-up) moves the focus on by itself: the choice must
    // still reach the contract.
    const Row stored = storeContract(1, {{"InSexo", "1"}});
    openStored(stored);
    showForm();
    ASSERT_TRUE(gui::tabTo(form->cbSexo));
    gui::key(Qt::Key_Down);
    EXPECT_EQ(form->cbSexo->currentIndex(), 1);
    EXPECT_EQ(focused(), form->deNacionalidade);
    clickOk();
    EXPECT_EQ(messages.codes(), QStringList());
    EXPECT_FALSE(form->isVisible());
    const auto rows = contracts();
    ASSERT_EQ(rows.size(), 1);
    ExpectEveryColumn(rows.at(0), valid::With(stored, {{"InSexo", "2"}}), false);
}

TEST_F(DadosEmpreg, AnEightYearOldIsRefusedByTabAndByATabClick) {
    showForm();
    typeAndLeave(form->dePisPasep, valid::ContractPis(7));
    typeAndLeave(form->deNomeEmpregado, "MARIA DA SILVA");
    typeAndLeave(form->deNascimento, "15052001");
    EXPECT_EQ(messages.codes(), QStringList{"0172"});
    EXPECT_EQ(focused(), form->deNascimento);
    messages.clear();
    typeInto(form->deNascimento, "15052001");
    clickTab(1);
    EXPECT_EQ(messages.codes(), QStringList{"0172"});
    EXPECT_EQ(page(), 0);
    EXPECT_EQ(focused(), form->deNascimento);
}

// One broken field of a valid contract per case: Ok shows its code on its page and field.
TEST_F(DadosEmpreg, OkStopsOnTheFirstBrokenFieldInOrder) {
    struct Case {
        Row overrides;
        const char* code;
        int page;
        const char* focus;
    } cases[] = {
        {{{"CoPisPasepEmpregado", "12345678901"}}, "0150", 0, "dePisPasep"},
        {{{"NoEmpregado", "JOSE"}}, "0161", 0, "deNomeEmpregado"},
        {{{"DaNascimentoEmpregado", "31021980"}}, "0175", 0, "deNascimento"},
        {{{"CoTipoRaca", "7"}}, "0481", 0, "deRaca"},
        {{{"InDeficienteFisico", ""}}, "3701", 0, "dgDeficiencia"},
        {{{"CoNacionalidade", "99"}}, "0181", 0, "deNacionalidade"},
        {{{"CoInstrucao", "15"}}, "0201", 0, "deInstrucao"},
        {{{"NuCartTrabEmpregado", "00000000"}, {"SeCartTrabEmpregado", "123"}}, "3723", 0, "deCarteiraTrab"},
        {{{"CoCpfEmpregado", "12345678900"}}, "0210", 0, "deCPF"},
        {{{"DaAdmissaoEmpregado", "01012011"}}, "0391", 1, "deAdmissao"},
        {{{"CoTipoAdmissao", "0"}}, "0221", 1, "deTipoAdmissao"},
        {{{"HoSemanaisEmpregado", "99"}}, "0250", 1, "deHoras"},
        {{{"CoTipoSalarioContratual", "9"}}, "0240", 1, "deTipoSalContratual"},
        {{{"CoCbo", "999999"}}, "0260", 1, "deCBO"},
        {{{"Me13AdiantamentoEmpregado", "13"}}, "0322", 5, "deMesAdiantamento"},
        {{{"Me13ParcelaFinalEmpregado", "13"}}, "0322", 5, "deMesParcelaFinal"},
    };
    int n = 10;
    for (const auto& c : cases) {
        const Row stored = storeContract(++n, c.overrides);
        openStored(stored);
        showForm();
        messages.clear();
        clickOk();
        const QString what = c.overrides.firstKey();
        ASSERT_EQ(messages.codes().size(), 1) << what.toStdString() << " " << messages.codes().join(',').toStdString();
        EXPECT_EQ(messages.codes().at(0), QString::fromLatin1(c.code)) << what.toStdString();
        EXPECT_EQ(page(), c.page) << what.toStdString();
        QWidget* f = focused();
        const QString focusName = f ? (f->parentWidget() && f->parentWidget()->objectName() == "dgDeficiencia"
                                           ? f->parentWidget()->objectName()
                                           : f->objectName())
                                    : QString();
        EXPECT_EQ(focusName, QString::fromLatin1(c.focus)) << what.toStdString();
        EXPECT_TRUE(form->isVisible());
        // Cancel on a stored contract asks first.
        messages.answer("mrYes");
        QTest::mouseClick(form->BtCancelar, Qt::LeftButton);
        settle();
        EXPECT_FALSE(form->isVisible());
    }
}


TEST_F(DadosEmpreg, NoPayAnywhereStopsWith1674AndASecondOkChangesNoAmount) {
    Row zero;
    for (const char* m : {"Janeiro", "Fevereiro", "Marco", "Abril", "Maio", "Junho", "Julho", "Agosto", "Setembro",
                          "Outubro", "Novembro", "Dezembro"})
        zero[QStringLiteral("Va%1Empregado").arg(m)] = "000000000";
    zero["Va13AdiantamentoEmpregado"] = "000000000";
    zero["Va13ParcelaFinalEmpregado"] = "000000000";
    zero["Me13AdiantamentoEmpregado"] = "00";
    zero["Me13ParcelaFinalEmpregado"] = "00";
    const Row stored = storeContract(1, zero);
    openStored(stored);
    showForm();
    clickOk();
    EXPECT_EQ(messages.codes(), QStringList{"1674"});
    EXPECT_EQ(page(), 5);
    EXPECT_EQ(focused(), form->edMonths[0]);
    // Entered as the user enters it: ready to be typed over.
    EXPECT_EQ(form->edMonths[0]->text(), QStringLiteral("0,00"));
    EXPECT_EQ(form->edMonths[0]->selectedText(), QStringLiteral("0,00"));
    EXPECT_EQ(form->edMonths[1]->text(), QStringLiteral("              0,00"));
    EXPECT_EQ(form->edSalario->text().trimmed(), QStringLiteral("1.500,00"));

    // A second Ok converts the amounts afresh: nothing changes scale.
    // Typed and left for Ok, unformatted.
    ASSERT_TRUE(typeInto(form->edSalario, "1500"));
    messages.clear();
    clickOk();
    EXPECT_EQ(messages.codes(), QStringList{"1674"});
    EXPECT_EQ(form->edMonths[1]->text(), QStringLiteral("              0,00"));
    EXPECT_EQ(form->edAvisoPrevio->text(), QStringLiteral("              0,00"));
    EXPECT_EQ(form->edSalario->text().trimmed(), QStringLiteral("1.500,00"));
    ExpectEveryColumn(contracts().at(0), stored);  // nothing saved
}

TEST_F(DadosEmpreg, TheSameContractInAnyEstablishmentOrYearStopsWith1671) {
    const Row mine = storeContract(1);
    // The same person, admission, dismissal and occupation elsewhere: another establishment, another year.
    Row other = valid::Establishment(2, 1);
    Row elsewhere = valid::With(valid::Contract(other, 1), {{"NuSequencialRegistro", ""}});
    storeRow("Bd8vinc.DB", elsewhere);

    // Editing without touching the key: the contract itself is no duplicate... but the other one is.
    openStored(mine);
    showForm();
    clickOk();
    EXPECT_EQ(messages.codes(), QStringList{"1671"});
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(focused(), form->deAdmissao);
    messages.answer("mrYes");
    QTest::mouseClick(form->BtCancelar, Qt::LeftButton);
    settle();

    // Without the other one, the edit passes; a new contract with the same key, in an earlier year, does not.
    {
        db::Table t(dmLobrix->dbZuvo, "Bd8vinc.DB");
        t.Open();
        ASSERT_TRUE(t.Locate({"CoCgcCeiEstabelecimento"}, {other["CoCgcCeiEstabelecimento"]}));
        t.Delete();
        t.Close();
        storeRow("Bd8vinc.DB", valid::With(elsewhere, {{"AnBase", "2008"}}));
    }
    messages.clear();
    openStored(mine);
    showForm();
    clickOk();
    EXPECT_EQ(messages.codes(), QStringList{"1671"});
    messages.answer("mrYes");
    QTest::mouseClick(form->BtCancelar, Qt::LeftButton);
    settle();
    {
        db::Table t(dmLobrix->dbZuvo, "Bd8vinc.DB");
        t.Open();
        ASSERT_TRUE(t.Locate({"AnBase"}, {"2008"}));
        t.Delete();
        t.Close();
    }
    messages.clear();
    showForm();
    clickOk();
    EXPECT_EQ(messages.codes(), QStringList());
    EXPECT_FALSE(form->isVisible());
}

TEST_F(DadosEmpreg, AKnownPisOffersTheCopyOnceAndNoGivesTheNewContractUp) {
    const Row stored = storeContract(1, {{"CoCpfEmpregado", "00000000000"}});
    const QString pis = stored["CoPisPasepEmpregado"];
    QString searched;
    EmployeeListSearchPis = [&](const QString& p) { searched = p; };
    showForm();
    messages.answer("mrYes");
    typeAndLeave(form->dePisPasep, pis);
    EXPECT_EQ(messages.codes(), QStringList{"1050"});
    EXPECT_EQ(field("NoEmpregado"), stored["NoEmpregado"]);
    EXPECT_EQ(field("DaNascimentoEmpregado"), stored["DaNascimentoEmpregado"]);
    EXPECT_EQ(field("CoCpfEmpregado"), QString());  // zeros are no CPF
    EXPECT_EQ(form->cbSexo->currentIndex(), 0);
    EXPECT_EQ(focused(), form->deCPF);
    // Leaving the number again with the same PIS/PASEP asks nothing.
    typeAndLeave(form->dePisPasep, pis);
    EXPECT_EQ(messages.codes(), QStringList{"1050"});

    // A second contract of the person without CPF: no false 3761 on Ok.
    clickTab(1);
    typeAndLeave(form->deAdmissao, "01022008");
    typeAndLeave(form->deTipoAdmissao, "2");
    typeAndLeave(form->edSalario, "1500");
    typeAndLeave(form->deHoras, "44");
    typeAndLeave(form->deTipoSalContratual, "1");
    typeAndLeave(form->deCBO, "513205");
    typeAndLeave(form->deVinculo, "20");  // a contract type that needs no CPF
    clickTab(4);
    QTest::mouseClick(form->dbrSindicalizado->Button(1), Qt::LeftButton);
    clickTab(5);
    for (int m = 0; m < 12; ++m) typeAndLeave(form->edMonths[m], "1500");
    messages.clear();
    clickOk();
    EXPECT_FALSE(messages.codes().contains("3761")) << messages.codes().join(',').toStdString() << " " << messages.texts().join(',').toStdString();
    EXPECT_EQ(contracts().size(), 2);

    // No: the new contract is given up and the list searches the number.
    messages.clear();
    openNew();
    showForm();
    messages.answer("mrNo");
    typeAndLeave(form->dePisPasep, pis);
    EXPECT_EQ(messages.codes(), QStringList{"1050"});
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(searched, pis);
    EXPECT_EQ(contracts().size(), 2);
    EmployeeListSearchPis = nullptr;
}

TEST_F(DadosEmpreg, TheSamePisWithAnotherNameWarnsOnceAndSaves) {
    const Row first = storeContract(1);
    const Row second = storeContract(2, {{"CoPisPasepEmpregado", first["CoPisPasepEmpregado"]},
                                        {"DaAdmissaoEmpregado", "01022007"}, {"NoEmpregado", "OUTRA PESSOA SILVA"}});
    Row third = valid::With(second, {{"DaAdmissaoEmpregado", "01022008"}});
    storeRow("Bd8vinc.DB", third);
    openStored(second);
    showForm();
    clickOk();
    EXPECT_EQ(messages.codes(), QStringList{"3761"});
    EXPECT_FALSE(form->isVisible());
}

TEST_F(DadosEmpreg, AnImplausibleThirteenthWarnsAndSaves) {
    const Row stored = storeContract(1, {{"Va13ParcelaFinalEmpregado", "000200000"}});
    openStored(stored);
    showForm();
    clickOk();
    EXPECT_EQ(messages.codes(), QStringList{"3508"});
    EXPECT_FALSE(form->isVisible());
    ExpectEveryColumn(contracts().at(0), stored, false);
}

// A month left towards a button or a page's tab reaches Ok as typed.
TEST_F(DadosEmpreg, AnUnformattedMonthIsSavedAtItsScale) {
    const Row stored = storeContract(1);
    openStored(stored);
    showForm();
    clickTab(5);
    typeInto(form->edMonths[2], "1234");
    clickOk();
    EXPECT_EQ(messages.codes(), QStringList());
    const Row saved = contracts().at(0);
    ExpectEveryColumn(saved, valid::With(stored, {{"VaMarcoEmpregado", "000123400"}}), false);

    openStored(stored);  // as the employee list hands it over again
    showForm();
    clickTab(5);
    typeInto(form->edMonths[4], "abc");
    clickOk();
    EXPECT_EQ(messages.codes(), QStringList{"0041"});
    EXPECT_EQ(page(), 5);
    EXPECT_EQ(focused(), form->edMonths[4]);
    typeInto(form->edMonths[4], "10000000");
    messages.clear();
    clickOk();
    EXPECT_EQ(messages.codes(), QStringList{"0315"});
    ExpectEveryColumn(contracts().at(0), saved);  // nothing saved
}

TEST_F(DadosEmpreg, LeavingAMonthFormatsItAndRefusesWhatIsNoAmount) {
    const Row stored = storeContract(1);
    openStored(stored);
    showForm();
    clickTab(5);
    typeAndLeave(form->edMonths[2], "1234");
    EXPECT_EQ(form->edMonths[2]->text(), QStringLiteral("       1.234,00"));
    gui::click(form->edMonths[2]);
    ASSERT_EQ(focused(), form->edMonths[2]);
    EXPECT_EQ(form->edMonths[2]->text(), QStringLiteral("1234,00"));
    typeAndLeave(form->edMonths[2], "abc");
    EXPECT_EQ(messages.codes().value(0), QStringLiteral("0041"));
    EXPECT_EQ(form->edMonths[2]->text(), QStringLiteral("abc"));
    EXPECT_EQ(focused(), form->edMonths[2]);
}

TEST_F(DadosEmpreg, AKeyViolationLosesTheTypedContractAndKeepsBothTables) {
    const Row stored = storeContract(1, {{"Va13ParcelaFinalEmpregado", "000200000"}});
    openStored(stored);
    showForm();
    typeAndLeave(form->deNomeEmpregado, "NOME NOVO DA SILVA");
    // Another window stores the same key while the 13th-salary warning is open.
    Row clash = valid::With(stored, {{"NoEmpregado", "NOME NOVO DA SILVA"}, {"NuSequencialRegistro", ""}});
    messages.hookCode = "3508";
    messages.hook = [&] { storeRow("Bd8vinc.DB", clash); };
    TfmDadosEstab estab;
    fmDadosEstab = &estab;
    estab.ReturnToEstablishmentList = 7;  // untouched unless the form decides
    clickOk();
    fmDadosEstab = nullptr;
    EXPECT_EQ(messages.codes(), (QStringList{"3508", "1059"}));
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(estab.ReturnToEstablishmentList, 7);
    const auto rows = contracts();
    ASSERT_EQ(rows.size(), 2);
    ExpectEveryColumn(rows.at(0), stored);
    EXPECT_EQ(storedEstablishment()["NuVinculosEstabelecimento"], QStringLiteral("000000"));
}

TEST_F(DadosEmpreg, DeletingTheLastContractReturnsToTheEstablishmentList) {
    const Row stored = storeContract(1);
    openStored(stored);
    showForm();
    TfmDadosEstab estab;
    fmDadosEstab = &estab;
    estab.ReturnToEstablishmentList = 7;  // untouched unless the form decides
    messages.answer("mrNo");
    QTest::mouseClick(form->BtExcluir, Qt::LeftButton);
    settle();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(focused(), form->deNomeEmpregado);
    messages.answer("mrYes");
    QTest::mouseClick(form->BtExcluir, Qt::LeftButton);
    settle();
    fmDadosEstab = nullptr;
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(estab.ReturnToEstablishmentList, 1);
    EXPECT_TRUE(contracts().isEmpty());
    EXPECT_EQ(storedEstablishment()["NuVinculosEstabelecimento"], QStringLiteral("000000"));
    EXPECT_EQ(storedEstablishment()["InOpcaoAberta"], QStringLiteral("0"));
}

TEST_F(DadosEmpreg, CancelOnANewContractClosesWithoutAsking) {
    showForm();
    TfmDadosEstab estab;
    fmDadosEstab = &estab;
    estab.ReturnToEstablishmentList = 7;  // untouched unless the form decides
    QTest::keyClick(form->dePisPasep, Qt::Key_Escape);
    settle();
    fmDadosEstab = nullptr;
    EXPECT_EQ(messages.codes(), QStringList());
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(estab.ReturnToEstablishmentList, 1);  // no employees: back to the establishment list
    EXPECT_TRUE(contracts().isEmpty());
}

// A field left for Excluir or Cancelar is not checked: the button's question
// comes alone, whatever the field holds. A user's click lets the form work
// between the press, which takes the focus, and the release.
TEST_F(DadosEmpreg, ABrokenFieldLeftForExcluirOrCancelarIsNotChecked) {
    const Row stored = storeContract(1);
    const QString deleteQuestion = QStringLiteral("Deseja excluir o vínculo?");
    const QString cancelQuestion = QStringLiteral("As informações não salvas serão perdidas. Deseja sair ?");
    struct Case {
        int page;
        std::function<QLineEdit*(TfmDadosEmpreg*)> field;
        const char* typed;
        bool excluir;  // else Cancelar
    } cases[] = {
        {0, [](TfmDadosEmpreg* f) { return f->deNomeEmpregado; }, "JOSE", false},
        {0, [](TfmDadosEmpreg* f) { return f->deNascimento; }, "31021980", true},
        {0, [](TfmDadosEmpreg* f) { return f->deRaca; }, "7", false},
        {0, [](TfmDadosEmpreg* f) { return f->deCPF; }, "12345678900", true},
        {1, [](TfmDadosEmpreg* f) { return f->deAdmissao; }, "01012011", false},
        {1, [](TfmDadosEmpreg* f) { return f->edSalario; }, "abc", true},
        {1, [](TfmDadosEmpreg* f) { return f->deCBO; }, "999999", false},
        {2, [](TfmDadosEmpreg* f) { return f->deMunicipioTrabalho; }, "9999999", true},
        {3, [](TfmDadosEmpreg* f) { return f->deAfastCod[0]; }, "99", false},
        {4, [](TfmDadosEmpreg* f) { return f->deUnionCnpj[3]; }, "00000000000191", true},
        {5, [](TfmDadosEmpreg* f) { return f->edMonths[0]; }, "abc", false},
        {5, [](TfmDadosEmpreg* f) { return f->deMesAdiantamento; }, "13", true},
    };
    for (const Case& c : cases) {
        openStored(stored);
        showForm();
        if (c.page != 0) clickTab(c.page);
        QLineEdit* field = c.field(form);
        const std::string what = field->objectName().toStdString();
        // Left by Tab, the value is refused.
        messages.clear();
        typeAndLeave(field, QString::fromLatin1(c.typed));
        EXPECT_FALSE(messages.codes().isEmpty()) << what;
        EXPECT_EQ(focused(), field) << what;
        // Left for the button, it is not checked.
        messages.clear();
        messages.answer("mrNo");
        QPushButton* button = c.excluir ? form->BtExcluir : form->BtCancelar;
        QTest::mousePress(button, Qt::LeftButton);
        settle();
        QTest::mouseRelease(button, Qt::LeftButton);
        settle();
        EXPECT_EQ(messages.texts(), QStringList{c.excluir ? deleteQuestion : cancelQuestion}) << what;
        EXPECT_TRUE(form->isVisible()) << what;
        messages.answer("mrYes");
        QTest::mouseClick(form->BtCancelar, Qt::LeftButton);
        settle();
        EXPECT_FALSE(form->isVisible()) << what;
    }
    EXPECT_EQ(contracts().size(), 1);  // nothing deleted
}

TEST_F(DadosEmpreg, AContractNotFoundByItsKeyEditsNoOtherRow) {
    storeContract(1);
    Row missing = valid::Contract(establishment, 5);
    openStored(missing);
    showForm();
    settle();
    EXPECT_EQ(messages.texts().size(), 1);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(contracts().size(), 1);
}

// Every help context the form's controls carry has its page in help/.
TEST_F(DadosEmpreg, EveryHelpContextOfTheFormHasAPage) {
    showForm();
    ExpectHelpPagesForEveryContext(form, 40);
}

// ---- Contract, absences, union contributions, termination payments ----------------------

TEST(EmployeeCause, TheCauseDecidesDateNoticePayAndTerminationPayments) {
    struct Case {
        const char* cause;
        bool dateOpen, clearDate, noticeOpen;
        int termination;
        bool clearTermination, focusDate;
    } cases[] = {
        {"11", true, false, true, 1, false, true},  {"21", true, false, true, 1, false, true},
        {"71", false, true, false, 0, true, false}, {"78", false, true, false, 0, true, false},
        {"80", false, true, false, 0, true, false}, {"22", true, false, false, 1, true, true},
        {"30", true, false, false, 1, true, true},  {"31", true, false, false, 1, true, true},
        {"40", true, false, false, 1, true, true},  {"50", true, false, false, 1, true, true},
        {"12", true, false, false, 1, false, true}, {"", false, true, false, -1, false, false},
        {"00", false, false, false, 1, false, false},
    };
    for (const auto& c : cases) {
        const DismissalCauseEffect e = EffectOfDismissalCause(QString::fromLatin1(c.cause));
        EXPECT_EQ(e.dateOpen, c.dateOpen) << c.cause;
        EXPECT_EQ(e.clearDate, c.clearDate) << c.cause;
        EXPECT_EQ(e.noticePayOpen, c.noticeOpen) << c.cause;
        EXPECT_EQ(e.terminationOpen, c.termination) << c.cause;
        EXPECT_EQ(e.clearTermination, c.clearTermination) << c.cause;
        EXPECT_EQ(e.focusDate, c.focusDate) << c.cause;
    }
}

TEST_F(DadosEmpreg, ADismissedContractTypedAsAUserWouldIsStoredInStoredForm) {
    const Row stored = storeContract(1);
    openStored(stored);
    showForm();
    clickTab(2);
    typeAndLeave(form->deCodDeslig, "11");
    EXPECT_EQ(focused(), form->deDataDeslig);
    EXPECT_FALSE(form->deDataDeslig->isReadOnly());
    EXPECT_FALSE(form->edAvisoPrevio->isReadOnly());
    // No termination amount yet (a warning), then "O Aviso Prévio foi indenizado?".
    messages.answer("mrOk").answer("mrYes");
    typeAndLeave(form->deDataDeslig, "3011");
    EXPECT_TRUE(messages.texts().contains(QStringLiteral("O Aviso Prévio foi indenizado?")));
    EXPECT_EQ(form->deAnoDeslig->text(), QStringLiteral("2009"));
    EXPECT_EQ(focused(), form->edAvisoPrevio);
    typeAndLeave(form->edAvisoPrevio, "2500");
    EXPECT_EQ(form->edAvisoPrevio->text().trimmed(), QStringLiteral("2.500,00"));
    EXPECT_EQ(focused(), form->deMunicipioTrabalho);

    clickTab(3);
    typeAndLeave(form->deAfastCod[0], "40");
    typeAndLeave(form->deAfastInicio[0], "0105");
    typeAndLeave(form->deAfastFinal[0], "1505");
    typeAndLeave(form->deAfastQtDias, "15");
    EXPECT_EQ(page(), 4);
    EXPECT_EQ(focused(), form->deUnionCnpj[0]);
    typeAndLeave(form->deUnionValue[0], "45,5");
    EXPECT_EQ(form->deUnionValue[0]->text().trimmed(), QStringLiteral("45,50"));

    ASSERT_TRUE(form->pcEmpregados->isTabEnabled(6));
    clickTab(6);
    typeAndLeave(form->deTerminationValue[0], "1800");
    messages.clear();
    clickOk();
    EXPECT_FALSE(form->isVisible()) << messages.codes().join(',').toStdString();
    const Row typed = {
        {"CoCausaDesligamento", "11"},    {"DaDesligamentoEmpregado", "3011"}, {"VaAvisoPrevioEmpregado", "000250000"},
        {"CoMotivoPrimAfas", "40"},       {"DaInicioprimeiroAfas", "0105"},    {"DaFinalPrimeiroAfas", "1505"},
        {"QtDiasAfas", "015"},            {"VaGlobalSindical", "00004550"},    {"VaGlobalFerias", "00180000"},
    };
    ExpectEveryColumn(contracts().at(0), valid::With(stored, typed), false);
}

TEST_F(DadosEmpreg, AnAmountWithoutItsCauseOrCnpjIsRefusedOnItsField) {
    const Row stored = storeContract(1, {{"VaGlobalFerias", "00010000"}});
    openStored(stored);
    showForm();
    ASSERT_TRUE(form->pcEmpregados->isTabEnabled(6));  // a stored termination amount opens the page
    clickTab(6);
    typeInto(form->deTerminationValue[0], "100");
    QTest::keyClick(form->deTerminationValue[0], Qt::Key_Tab);
    settle();
    EXPECT_EQ(messages.codes(), QStringList{"3675"});
    EXPECT_EQ(page(), 6);
    EXPECT_EQ(focused(), form->deTerminationValue[0]);
    // A click on another page's tab still changes the page.
    messages.clear();
    clickTab(4);
    EXPECT_EQ(messages.codes(), QStringList{"3675"});
    EXPECT_EQ(page(), 4);

    // A union amount without its CNPJ: the focus goes to the CNPJ.
    messages.clear();
    typeAndLeave(form->deUnionCnpj[3], "");
    typeAndLeave(form->deUnionValue[3], "30");
    EXPECT_EQ(messages.codes(), QStringList{"3744"});
    EXPECT_EQ(focused(), form->deUnionCnpj[3]);
}

TEST_F(DadosEmpreg, AStaleNoticePayOfTheContractShownBeforeIsNotKept) {
    const Row a = storeContract(1, {{"CoCausaDesligamento", "11"}, {"DaDesligamentoEmpregado", "3011"},
                                    {"VaAvisoPrevioEmpregado", "000250000"}});
    const Row b = storeContract(2, {{"CoCausaDesligamento", "12"}, {"DaDesligamentoEmpregado", "3011"},
                                    {"VaAvisoPrevioEmpregado", "000099900"}});
    openStored(a);
    showForm();
    clickTab(2);
    typeAndLeave(form->deCodDeslig, "11");  // the cause handler opens the termination payments
    EXPECT_EQ(form->TerminationPaymentsOpen, 1);
    messages.answer("mrYes");
    QTest::mouseClick(form->BtCancelar, Qt::LeftButton);
    settle();
    ASSERT_FALSE(form->isVisible());

    messages.clear();
    openStored(b);
    showForm();
    EXPECT_EQ(form->TerminationPaymentsOpen, 0);
    EXPECT_EQ(form->edAvisoPrevio->text().trimmed(), QStringLiteral("0,00"));
    EXPECT_TRUE(form->edAvisoPrevio->isReadOnly());
    clickOk();
    EXPECT_FALSE(form->isVisible()) << messages.codes().join(',').toStdString();
    ExpectEveryColumn(contracts().at(1), valid::With(b, {{"VaAvisoPrevioEmpregado", "000000000"}}), false);
}

// A minor admitted at 14 without alvará: the questions and what each answer leads to.
TEST_F(DadosEmpreg, TheAlvaraQuestionsKeepAllowOrDeleteTheContract) {
    const Row minor = {{"DaNascimentoEmpregado", "15051994"}, {"DaAdmissaoEmpregado", "01012009"},
                       {"InAlvaraEmpregado", "2"}};
    const QString question = QStringLiteral("Existe alvará autorizando menor de 16 anos de idade ?");
    struct Case {
        QStringList answers;
        const char* alvara;  // stored afterwards; "" when the contract is gone
        bool closed;
    } cases[] = {
        {{"mrYes"}, "1", true},                        // an alvará exists: saved with it
        {{"mrNo", "mrOk", "mrYes"}, "1", true},        // 3533, then asked again
        {{"mrNo", "mrOk", "mrNo", "mrNo"}, "2", false},  // 3532 No: kept without alvará, Ok stops
        {{"mrNo", "mrOk", "mrNo", "mrYes"}, "", true},   // 3532 Yes: the contract is deleted
    };
    int n = 20;
    for (const auto& c : cases) {
        const Row stored = storeContract(++n, minor);
        storeContract(++n);  // another contract keeps the establishment's count above zero
        openStored(stored);
        showForm();
        messages.clear();
        for (const QString& a : c.answers) messages.answer(a);
        clickOk();
        EXPECT_EQ(messages.texts().count(question), c.answers.size() >= 3 ? 2 : 1) << c.answers.join(',').toStdString();
        EXPECT_EQ(!form->isVisible(), c.closed) << c.answers.join(',').toStdString();
        if (form->isVisible()) {
            EXPECT_EQ(field("InAlvaraEmpregado"), QString::fromLatin1(c.alvara));
            messages.answer("mrYes");
            QTest::mouseClick(form->BtCancelar, Qt::LeftButton);
            settle();
            continue;
        }
        const auto rows = contracts();
        const auto found = std::find_if(rows.begin(), rows.end(), [&](const Row& r) {
            return r.value("CoPisPasepEmpregado") == stored["CoPisPasepEmpregado"];
        });
        if (*c.alvara) {
            ASSERT_NE(found, rows.end());
            EXPECT_EQ(found->value("InAlvaraEmpregado"), QString::fromLatin1(c.alvara));
        } else {
            EXPECT_EQ(found, rows.end());
            EXPECT_EQ(storedEstablishment()["NuVinculosEstabelecimento"].toInt(), int(rows.size()));
        }
    }
}

TEST_F(DadosEmpreg, AbsenceDatesAreReadPerSlotAndRefusedOnTheRightField) {
    const Row stored = storeContract(1);
    openStored(stored);
    showForm();
    clickTab(3);
    // A reason without a start date: the focus stays on the start date (3638).
    typeAndLeave(form->deAfastCod[0], "40");
    messages.clear();
    typeAndLeave(form->deAfastInicio[0], "");
    EXPECT_EQ(messages.codes(), QStringList{"3638"});
    EXPECT_EQ(focused(), form->deAfastInicio[0]);
    // Three digits: refused in the first slot, read as 0103 in the others.
    messages.clear();
    typeAndLeave(form->deAfastInicio[0], "103");
    EXPECT_EQ(messages.codes(), QStringList{"0040"});
    // A date without a reason: the focus goes to the reason.
    messages.clear();
    typeAndLeave(form->deAfastInicio[0], "0103");
    typeAndLeave(form->deAfastFinal[0], "1003");
    typeAndLeave(form->deAfastInicio[1], "0104");
    EXPECT_EQ(focused(), form->deAfastCod[1]);
    EXPECT_FALSE(messages.codes().isEmpty());
    messages.clear();
    typeAndLeave(form->deAfastCod[1], "50");
    typeAndLeave(form->deAfastInicio[1], "105");
    EXPECT_EQ(messages.codes(), QStringList());
    typeAndLeave(form->deAfastFinal[1], "0205");
    typeAndLeave(form->deAfastInicio[1], "0105");
    // An end before the start fails on the end.
    messages.clear();
    typeAndLeave(form->deAfastFinal[1], "0104");
    EXPECT_FALSE(messages.codes().isEmpty());
    EXPECT_EQ(focused(), form->deAfastFinal[1]);
    typeAndLeave(form->deAfastFinal[1], "0205");
    typeAndLeave(form->deAfastQtDias, "41");
    EXPECT_EQ(page(), 4);
    // Days without a first reason fail on the first reason.
    messages.clear();
    clickTab(3);
    gui::click(form->deAfastCod[0]);
    gui::key(Qt::Key_A, Qt::ControlModifier);
    gui::key(Qt::Key_Delete);
    gui::click(form->deAfastCod[1]);
    typeAndLeave(form->deAfastQtDias, "41");
    // The second reason without a first is out of order (3748); the days then fail on the first reason.
    EXPECT_EQ(messages.codes(), (QStringList{"3748", "3753"}));
    EXPECT_EQ(focused(), form->deAfastCod[0]);
}

TEST_F(DadosEmpreg, ContributionCnpjsAreRefusedOrQuestioned) {
    const Row stored = storeContract(1, {{"InSindicalizadoVinculo", "1"}, {"VaGlobalSindical", "00000000"}});
    openStored(stored);
    showForm();
    clickTab(4);
    const QString question =
        QStringLiteral("Este campo deve ser preenchido obrigatoriamente com o CNPJ da entidade sindical laboral. Confirma?");
    struct Case {
        int row;
        QString cnpj;
        const char* code;  // "" when accepted
        bool asked;         // the union-table question, answered No
    } cases[] = {
        {0, establishment["CoCgcCeiEstabelecimento"], "3743", false},
        {0, QStringLiteral("99999999999999"), "", false},  // exempt from the union tax: nothing asked
        {3, QStringLiteral("00000000000191"), "3741", false},
        {1, valid::Cnpj("123456780002"), "3684", false},
        {4, valid::Cnpj("123456780001"), "", true},
    };
    for (const auto& c : cases) {
        messages.clear();
        if (c.asked) messages.answer("mrNo");
        typeAndLeave(form->deUnionCnpj[c.row], c.cnpj);
        EXPECT_EQ(messages.codes(), *c.code ? QStringList{QString::fromLatin1(c.code)} : QStringList(c.asked ? 1 : 0, QString()))
            << c.cnpj.toStdString();
        EXPECT_EQ(messages.texts().contains(question), c.asked) << c.cnpj.toStdString();
        if (*c.code || c.asked) EXPECT_EQ(focused(), form->deUnionCnpj[c.row]) << c.cnpj.toStdString();
        if (c.row != 0) typeAndLeave(form->deUnionCnpj[c.row], QString());
    }
}

TEST_F(DadosEmpreg, MembershipOpensOrEmptiesTheAssociationRows) {
    const Row stored = storeContract(1, {{"InSindicalizadoVinculo", ""}, {"VaGlobalPrimAssociativa", "00001000"},
                                        {"CoCNPJPrimAssociativa", valid::WorkerUnionCnpj()}});
    openStored(stored);
    showForm();
    // None chosen: Ok stops with 3724 on "Sim", left unselected.
    clickOk();
    EXPECT_EQ(messages.codes(), QStringList{"3724"});
    EXPECT_EQ(page(), 4);
    EXPECT_EQ(focused(), form->dbrSindicalizado->Button(0));
    EXPECT_EQ(form->dbrSindicalizado->ItemIndex(), -1);
    // "Não": the association rows are emptied and closed, the focus goes to the assistance CNPJ.
    QTest::mouseClick(form->dbrSindicalizado->Button(1), Qt::LeftButton);
    QTest::keyClick(form->dbrSindicalizado->Button(1), Qt::Key_Tab);
    settle();
    EXPECT_EQ(field("CoCNPJPrimAssociativa"), QString());
    EXPECT_EQ(form->deUnionValue[1]->text(), QStringLiteral("0,00"));
    EXPECT_TRUE(form->deUnionCnpj[1]->isReadOnly());
    EXPECT_EQ(focused(), form->deUnionCnpj[3]);
    // "Sim": the rows open and the focus goes to the first association.
    QTest::mouseClick(form->dbrSindicalizado->Button(0), Qt::LeftButton);
    settle();
    QTest::keyClick(form->dbrSindicalizado->Button(0), Qt::Key_Tab);
    settle();
    EXPECT_FALSE(form->deUnionCnpj[1]->isReadOnly());
    EXPECT_EQ(focused(), form->deUnionCnpj[1]);
}

// A refusal of what was typed names the field it refuses, as the form captions
// it, and leaves the caret there: an amount typed where the membership's "Sim"
// had moved the caret, a month's pay and a month's hours of the grid's second
// half, a work card series.
TEST_F(DadosEmpreg, ARefusalNamesItsFieldWithTheCaretInIt) {
    const struct Case {
        const char* typed;
        std::function<QLineEdit*(TfmDadosEmpreg*)> field;
        const char* code;
        const char* caption;
    } cases[] = {
        {"40,00", [](TfmDadosEmpreg* f) { return f->deUnionCnpj[1]; }, "0040",
         "Primeira Contribuição Associativa - CNPJ da entidade sindical beneficiária"},
        {"abc", [](TfmDadosEmpreg* f) { return f->edMonths[2]; }, "0041",
         "Remunerações Mensais e Horas Extras Mensais - Março"},
        {"1 2", [](TfmDadosEmpreg* f) { return f->deHours[6]; }, "0030", "Julho - Hora Extra"},
        {"A'B", [](TfmDadosEmpreg* f) { return f->deCarteiraTrabSerie; }, "0020", "Carteira de Trabalho - Série"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        const Row stored = storeContract(++n, {{"InSindicalizadoVinculo", ""}});
        openStored(stored);
        showForm();
        QLineEdit* edit = c.field(form);
        if (edit == form->deUnionCnpj[1]) {
            clickTab(4);
            gui::click(form->dbrSindicalizado->Button(0));
            gui::tab();
        } else {
            QWidget* sheet = nullptr;
            ASSERT_EQ(ui::PageControl::ControlOf(edit, &sheet), form->pcEmpregados);
            clickTab(form->pcEmpregados->indexOf(sheet));
            gui::click(edit);
        }
        ASSERT_EQ(focused(), edit);
        messages.clear();
        gui::key(Qt::Key_A, Qt::ControlModifier);  // over what the field holds
        gui::type(QString::fromUtf8(c.typed));
        gui::tab();
        ASSERT_EQ(messages.codes(), QStringList{c.code});
        EXPECT_EQ(messages.shown().at(0).field, QString::fromUtf8(c.caption));
        EXPECT_EQ(focused(), edit);
        messages.answer("mrYes");  // the unsaved contract is given up
        gui::click(form->BtCancelar);
        ASSERT_FALSE(form->isVisible());
    }
}

TEST_F(DadosEmpreg, TerminationMonthsGoWithTheirAmounts) {
    struct Case {
        int row;  // 0 hours bank, 1 adjustment, 2 bonuses
        const char* amount;
        const char* months;
        const char* code;
        bool onMonths;
    } cases[] = {
        {0, "100", "", "3680", true}, {0, "0", "3", "3681", false},
        {1, "0", "3", "3682", false}, {2, "0", "3", "3683", false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // Each case on a contract of its own, as the list opens it.
        const Row stored = storeContract(++n, {{"CoCausaDesligamento", "12"}, {"DaDesligamentoEmpregado", "3011"}});
        openStored(stored);
        showForm();
        ASSERT_TRUE(form->pcEmpregados->isTabEnabled(6));
        clickTab(6);
        messages.clear();
        typeAndLeave(form->deTerminationValue[c.row + 2], c.amount);
        typeAndLeave(form->deTerminationMonths[c.row], c.months);
        EXPECT_EQ(messages.codes(), QStringList{QString::fromLatin1(c.code)});
        EXPECT_EQ(focused(), c.onMonths ? form->deTerminationMonths[c.row] : form->deTerminationValue[c.row + 2]);
        messages.answer("mrYes");
        gui::click(form->BtCancelar);
        ASSERT_FALSE(form->isVisible());
    }
}

TEST_F(DadosEmpreg, TheAbsencePickerFillsItsSlotAndMovesToTheStartDate) {
    const Row stored = storeContract(1);
    openStored(stored);
    showForm();
    clickTab(3);
    FormsScript script;
    // A double click on the reason's line chooses it.
    auto pick = [](int row) {
        return [row](QWidget* form) {
            auto* tree = static_cast<TLookupPicker*>(form)->TreeView1;
            gui::clickNode(tree, tree->topLevelItem(row), true);
            return int(forms::mrNone);
        };
    };
    // The first slot: its reason, its description, the box about the base year once (the reason was
    // left when it was chosen, not again when the start date is entered), the start date next.
    script.expect(QStringLiteral("fmTb8Afast"), pick(0));
    gui::click(form->deAfastCod[0]);
    QTest::mouseClick(form->sbAfast[0], Qt::LeftButton);
    settle();
    EXPECT_EQ(AbsenceSlot, 1);
    EXPECT_EQ(field("CoMotivoPrimAfas"), QStringLiteral("10"));
    EXPECT_EQ(form->deAfastCod[0]->text(), QStringLiteral("10"));
    EXPECT_FALSE(form->edTxAfast[0]->text().isEmpty());
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts().value(0).startsWith(QStringLiteral("As informações referem-se ao ano-base 2009.")));
    EXPECT_EQ(focused(), form->deAfastInicio[0]);
    // The second slot is told its number (its picker is clicked with the first slot's dates typed).
    gui::type("0105");
    gui::tab();
    gui::type("1505");
    messages.clear();
    script.expect(QStringLiteral("fmTb8Afast"), pick(3));
    QTest::mouseClick(form->sbAfast[1], Qt::LeftButton);
    settle();
    EXPECT_EQ(AbsenceSlot, 2);
    EXPECT_EQ(field("CoMotivoSeguAfas"), QStringLiteral("40"));
    EXPECT_EQ(messages.codes(), QStringList());
    EXPECT_EQ(focused(), form->deAfastInicio[1]);
    EXPECT_TRUE(script.unexpected().isEmpty());
}

TEST_F(DadosEmpreg, OvertimeAboveAHundredHoursIsConfirmed) {
    const Row stored = storeContract(1);
    openStored(stored);
    showForm();
    clickTab(5);
    typeAndLeave(form->deHours[2], "");
    EXPECT_EQ(form->deHours[2]->text(), QStringLiteral("000"));  // an empty month becomes 000
    struct Case {
        int month;
        const char* answer;
        QWidget* focus;
    } cases[] = {
        {2, "mrNo", form->deHours[2]},
        {2, "mrYes", form->edMonths[3]},
        {11, "mrYes", form->deMesAdiantamento},
    };
    for (const auto& c : cases) {
        messages.clear();
        messages.answer(c.answer);
        typeAndLeave(form->deHours[c.month], "101");
        EXPECT_EQ(messages.codes(), QStringList{"3699"}) << c.answer;
        EXPECT_EQ(focused(), c.focus) << c.month << c.answer;
    }
}

TEST_F(DadosEmpreg, DecemberWithoutAnyPayTellsTheUser) {
    Row zero;
    for (const char* m : {"Janeiro", "Fevereiro", "Marco", "Abril", "Maio", "Junho", "Julho", "Agosto", "Setembro",
                          "Outubro", "Novembro", "Dezembro"})
        zero[QStringLiteral("Va%1Empregado").arg(m)] = "000000000";
    // Admitted in March of the base year, no dismissal, no absence: March without pay is told (3679).
    const Row march = storeContract(1, valid::With(zero, {{"DaAdmissaoEmpregado", "01032009"},
                                                          {"CoCausaDesligamento", ""}}));
    openStored(march);
    showForm();
    clickTab(5);
    typeAndLeave(form->edMonths[11], "0");
    EXPECT_EQ(messages.codes(), QStringList{"3679"});
    EXPECT_EQ(focused(), form->deHours[11]);
    messages.answer("mrYes");
    QTest::mouseClick(form->BtCancelar, Qt::LeftButton);
    settle();
    // With an absence (the admission year is not compared): only the year without pay is told (1060).
    const Row earlier = storeContract(2, valid::With(zero, {{"CoMotivoPrimAfas", "40"}, {"DaInicioprimeiroAfas", "0101"},
                                                            {"DaFinalPrimeiroAfas", "3112"}, {"QtDiasAfas", "365"}}));
    messages.clear();
    openStored(earlier);
    showForm();
    clickTab(5);
    typeAndLeave(form->edMonths[11], "0");
    EXPECT_EQ(messages.codes(), QStringList{"1060"});
}


// ---- Keyboard journeys: keys on the focused widget only --------------------------------

// Twelve months without pay, and no 13th salary.
Row NoPay() {
    Row zero;
    for (const char* m : {"Janeiro", "Fevereiro", "Marco", "Abril", "Maio", "Junho", "Julho", "Agosto", "Setembro",
                          "Outubro", "Novembro", "Dezembro"})
        zero[QStringLiteral("Va%1Empregado").arg(m)] = "000000000";
    zero["Va13AdiantamentoEmpregado"] = "000000000";
    zero["Va13ParcelaFinalEmpregado"] = "000000000";
    zero["Me13AdiantamentoEmpregado"] = "00";
    zero["Me13ParcelaFinalEmpregado"] = "00";
    return zero;
}

// Ok refuses the salary (0232) and then the year without pay (1674), each time
// putting the focus on the amount to type: what is typed there is the amount.
TEST_F(DadosEmpreg, AmountsTypedWhereOkPutTheFocusAreStoredAsTyped) {
    const Row stored = storeContract(1, valid::With(NoPay(), {{"VaSalContratualEmpregado", "000000000"}}));
    openStored(stored);
    showForm();
    clickOk();
    EXPECT_EQ(messages.codes(), QStringList{"0232"});
    ASSERT_EQ(gui::focused(), form->edSalario);
    gui::type("1500");
    gui::tab();
    EXPECT_EQ(form->edSalario->text().trimmed(), QStringLiteral("1.500,00"));

    messages.clear();
    clickOk();
    EXPECT_EQ(messages.codes(), QStringList{"1674"});
    ASSERT_EQ(gui::focused(), form->edMonths[0]);
    gui::type("1250,5");
    messages.clear();
    clickOk();
    EXPECT_EQ(messages.codes(), QStringList());
    ASSERT_FALSE(form->isVisible());
    ExpectEveryColumn(contracts().at(0),
                      valid::With(stored, {{"VaSalContratualEmpregado", "000150000"}, {"VaJaneiroEmpregado", "000125050"}}),
                      false);
}

// A text that is no amount of cents is refused, never read as zero.
TEST_F(DadosEmpreg, AMonthTypedBehindItsZeroIsRefusedNotStoredAsZero) {
    const Row stored = storeContract(1, {{"VaFevereiroEmpregado", "000000000"}});
    openStored(stored);
    showForm();
    clickTab(5);
    ASSERT_TRUE(gui::tabTo(form->edMonths[1]));
    // The user puts the caret after the zero that is shown and types on.
    QTest::keyClick(gui::focused(), Qt::Key_End);
    gui::type("1500");
    gui::tab();
    EXPECT_EQ(messages.codes(), QStringList{"0041"});
    EXPECT_EQ(gui::focused(), form->edMonths[1]);
    EXPECT_EQ(form->edMonths[1]->text(), QStringLiteral("0,001500"));  // what was typed, to be mended
    gui::key(Qt::Key_A, Qt::ControlModifier);
    gui::type("1500");
    gui::tab();
    EXPECT_EQ(form->edMonths[1]->text().trimmed(), QStringLiteral("1.500,00"));
}

// The picker of an empty occupation opens: its button never takes the focus, so
// the occupation is not checked before the user could choose one.
TEST_F(DadosEmpreg, ThePickerOfAnEmptyOccupationOpensAndItsChoiceIsChecked) {
    const Row stored = storeContract(1, {{"CoCbo", ""}});
    openStored(stored);
    showForm();
    clickTab(1);
    ASSERT_TRUE(gui::tabTo(form->deCBO));
    FormsScript script;
    script.expect(QStringLiteral("fmTb8CBO"), [](QWidget* w) {
        auto* picker = static_cast<TfmTb8CBO*>(w);
        for (QTreeWidgetItem* n : TreeNodesInDisplayOrder(picker->TreeView1))
            if (n->text(0).startsWith(QStringLiteral("513205"))) gui::clickNode(picker->TreeView1, n);
        gui::press(picker->TreeView1, Qt::Key_Return);
        return int(forms::mrNone);
    });
    gui::click(form->sbCBO);
    EXPECT_EQ(script.pending(), 0);
    EXPECT_TRUE(script.unexpected().isEmpty());
    EXPECT_EQ(messages.codes(), QStringList());
    EXPECT_EQ(field("CoCbo"), QStringLiteral("513205"));
    EXPECT_FALSE(form->edTxCBO->text().isEmpty());
    EXPECT_EQ(gui::focused(), form->deCBO);
}

// Chooses in a flat picker by keys: down the list to the code, then Enter.
forms::ModalHandler ChooseByKeys(const QString& code) {
    return [code](QWidget* w) {
        auto* tree = static_cast<TLookupPicker*>(w)->TreeView1;
        gui::press(tree, Qt::Key_Home);
        for (int i = 0; i < tree->topLevelItemCount() && tree->currentItem() &&
                        !tree->currentItem()->text(0).startsWith(code);
             ++i)
            gui::press(tree, Qt::Key_Down);
        gui::press(tree, Qt::Key_Return);
        return int(forms::mrNone);
    };
}

// One new contract through every page by the keyboard, with the moves the
// form makes itself on the way (the admission-type picker, the pass-through
// edits, the union page's last amount, the 13th salary's final parcel): what
// is typed after each of them is what is stored.
TEST_F(DadosEmpreg, AContractTypedThroughEveryPageByTheKeyboardIsStoredAsTyped) {
    FormsScript script;
    script.expect(QStringLiteral("fmTp8adm"), ChooseByKeys(QStringLiteral("2")));
    showForm();
    auto at = [this](QWidget* w) {
        QWidget* f = gui::focused();
        return f == w || (f && w->isAncestorOf(f));
    };
    const QString pis = valid::ContractPis(7);
    ASSERT_TRUE(at(form->dePisPasep));
    gui::type(pis);
    gui::tab();
    gui::type("maria da silva");
    gui::tab();
    gui::type("15051980");
    gui::tab();
    ASSERT_TRUE(at(form->deRaca));
    gui::type("2");
    gui::tab();
    // The disability group: "Não", reached with an arrow key and chosen with the space bar.
    ASSERT_TRUE(at(form->dgDeficiencia));
    gui::key(Qt::Key_Right);
    gui::key(Qt::Key_Space);
    gui::tab();
    EXPECT_EQ(form->deDeficiente->text(), QString());  // no disability: no "0" in the type box
    ASSERT_TRUE(at(form->cbSexo));
    gui::type("2");
    ASSERT_TRUE(at(form->deNacionalidade));
    gui::type("10");
    gui::tab();
    ASSERT_TRUE(at(form->deInstrucao));
    gui::type("7");
    gui::tab();
    gui::type("1234567");
    gui::tab();
    gui::type("123");
    gui::tab();
    gui::type(valid::ContractCpf(7));
    gui::tab(2);
    EXPECT_EQ(messages.codes(), QStringList());

    // Admission: the type from its picker, after which the salary has the focus.
    ASSERT_TRUE(at(form->deAdmissao));
    gui::type("01032005");
    gui::tab();
    ASSERT_TRUE(at(form->deTipoAdmissao));
    gui::click(form->sbAdmissao);
    EXPECT_EQ(script.pending(), 0);
    ASSERT_TRUE(at(form->edSalario));
    gui::type("1500");
    gui::tab();
    gui::type("44");
    gui::tab();
    gui::type("1");
    gui::tab();
    gui::type("513205");
    gui::tab();
    EXPECT_EQ(messages.codes(), QStringList());
    // Descriptions show from their beginning, however long.
    for (QLineEdit* description : {form->edTxAdmissao, form->edTxSalContratual, form->edTxCBO}) {
        EXPECT_FALSE(description->text().isEmpty()) << description->objectName().toStdString();
        EXPECT_EQ(description->cursorPosition(), 0) << description->objectName().toStdString();
    }

    // Contract: dismissed on 15/12 with notice pay.
    ASSERT_TRUE(at(form->deVinculo));
    gui::type("10");
    gui::tab();
    ASSERT_TRUE(at(form->deCodDeslig));
    gui::type("11");
    gui::tab();
    ASSERT_TRUE(at(form->deDataDeslig));
    // No termination amount yet (a warning), then "O Aviso Prévio foi indenizado?".
    messages.answer("mrOk").answer("mrYes");
    gui::type("1512");
    gui::tab();
    ASSERT_TRUE(at(form->edAvisoPrevio));
    gui::type("2500");
    gui::tab();
    ASSERT_TRUE(at(form->deMunicipioTrabalho));
    gui::type("3550308");
    gui::tab();

    // No absence: on to the union page.
    ASSERT_TRUE(at(form->deAfastCod[0]));
    ASSERT_TRUE(gui::tabTo(form->deAfastQtDias, 12));
    gui::tab();
    ASSERT_TRUE(at(form->deUnionCnpj[0]));
    gui::type(valid::WorkerUnionCnpj());
    gui::tab();
    gui::type("45,5");
    gui::tab();
    ASSERT_TRUE(at(form->dbrSindicalizado));
    gui::key(Qt::Key_Right);
    gui::key(Qt::Key_Space);
    gui::tab();
    ASSERT_TRUE(at(form->deUnionCnpj[3]));
    ASSERT_TRUE(gui::tabTo(form->deUnionValue[4], 3));
    gui::tab();
    // Leaving the confederative amount goes on to January.
    ASSERT_TRUE(at(form->edMonths[0]));
    for (int m = 0; m < 12; ++m) {
        ASSERT_TRUE(at(form->edMonths[m])) << m;
        gui::type(QString::number(1500 + m));
        gui::tab(2);
    }
    ASSERT_TRUE(at(form->deMesAdiantamento));
    gui::type("11");
    gui::tab();
    gui::type("750");
    gui::tab();
    gui::type("12");
    gui::tab();
    gui::type("750");
    gui::tab();
    // Leaving the final parcel goes on to the holidays paid at termination.
    ASSERT_TRUE(at(form->deTerminationValue[0]));
    gui::type("1800");
    gui::tab();

    messages.clear();
    gui::click(form->BtOk);
    EXPECT_EQ(messages.codes(), QStringList());
    ASSERT_FALSE(form->isVisible());
    Row typed = {
        {"CoPisPasepEmpregado", pis}, {"NoEmpregado", "MARIA DA SILVA"}, {"DaNascimentoEmpregado", "15051980"},
        {"CoTipoRaca", "2"}, {"TxtRaca", "Branca"}, {"InDeficienteFisico", "2"}, {"CoDeficienteFisico", "0"},
        {"InSexo", "2"}, {"CoNacionalidade", "10"}, {"TxtNacionalidade", "Brasileira"}, {"CoInstrucao", "07"},
        {"TxtInstrucao", "Ensino médio completo"}, {"NuCartTrabEmpregado", "01234567"}, {"SeCartTrabEmpregado", "00123"},
        {"CoCpfEmpregado", valid::ContractCpf(7)}, {"DaAdmissaoEmpregado", "01032005"}, {"CoTipoAdmissao", "2"},
        {"TxtAdmisao", "Admissão de empregado com emprego anterior (reemprego)"},
        {"VaSalContratualEmpregado", "000150000"}, {"HoSemanaisEmpregado", "44"}, {"CoTipoSalarioContratual", "1"},
        {"TxtSalario", "Mensal"}, {"CoCbo", "513205"}, {"TxtCBO", "Cozinheiro geral"}, {"CoVinculo", "10"},
        {"TxtVinculo", kClt}, {"CoCausaDesligamento", "11"}, {"DaDesligamentoEmpregado", "1512"},
        {"TxtDesligamento", "Rescisão de contrato de trabalho sem justa causa por iniciativa do empregador ou "
                            "exoneração de ofíci"},  // cut to its column
        {"VaAvisoPrevioEmpregado", "000250000"}, {"CoMunicipioTrabalho", "3550308"},
        {"NoMunicipioTrabalho", "SAO PAULO"}, {"SgUfTrabalho", "SP"}, {"CoCNPJSindical", valid::WorkerUnionCnpj()},
        {"VaGlobalSindical", "00004550"}, {"InSindicalizadoVinculo", "2"}, {"Me13AdiantamentoEmpregado", "11"},
        {"Va13AdiantamentoEmpregado", "000075000"}, {"Me13ParcelaFinalEmpregado", "12"},
        {"Va13ParcelaFinalEmpregado", "000075000"}, {"VaGlobalFerias", "00180000"},
    };
    for (int m = 0; m < 12; ++m)
        typed[QStringLiteral("Va%1Empregado").arg(kMonthNames[m])] = QStringLiteral("000%1").arg(1500 + m) + QStringLiteral("00");
    ExpectEveryColumn(contracts().value(0), newContract(typed));
}

// A birth date the form refuses, typed ahead with the race code after it and
// the Enter that answers the refusal among the keys: the race code typed past
// the refusal is dropped, the refused date is selected whole in its mask, and
// the date typed after reading the refusal replaces it.
TEST_F(DadosEmpreg, ADateTypedAgainAfterItsRefusalReplacesTheRefusedOne) {
    int n = 0;
    for (int together : {0, 1, 3}) {
        SCOPED_TRACE(together);
        Row stored;
        for (int tries = 1;; ++tries) {
            stored = storeContract(++n);
            openStored(stored);
            showForm();
            ASSERT_TRUE(gui::enter(form->deNascimento));  // by Tab from the name: the caret at the date's start
            gui::AheadPaceWatch pace(forms::kReadingMs);
            {
                RealMessageBoxes real;
                gui::typeAhead(QStringLiteral("31022001\t\n9\t"), together);
                gui::waitUntil([] { return !QApplication::activeModalWidget(); }, "the refusal answered");
                settle();
            }
            if (pace.held() || tries == gui::kAheadPaceTries) break;
            delete form;
            form = nullptr;
        }
        ASSERT_EQ(focused(), form->deNascimento);
        EXPECT_EQ(form->deNascimento->displayText(), QStringLiteral("31/02/2001"));
        EXPECT_EQ(form->deNascimento->selectedText(), QStringLiteral("31/02/2001"));
        EXPECT_EQ(ui::EditValue(form->deRaca).trimmed(), stored.value("CoTipoRaca"));
        QTest::qWait(forms::kReadingMs + 50);  // the clerk reads the refusal
        gui::typeAhead(QStringLiteral("15031990\t"));
        messages.clear();
        clickOk();
        ASSERT_FALSE(form->isVisible()) << messages.codes().join(',').toStdString();
        ExpectEveryColumn(contractOf(stored.value("CoPisPasepEmpregado")),
                          valid::With(stored, {{"DaNascimentoEmpregado", "15031990"}}), false);
    }
}

// Every page's tab shows its whole caption (two of them begin alike).
TEST_F(DadosEmpreg, TheTabsShowTheirWholeCaptions) {
    showForm();
    QTabBar* bar = form->pcEmpregados->tabBar();
    for (int i = 0; i < bar->count(); ++i)
        EXPECT_GE(bar->tabRect(i).width(), bar->fontMetrics().horizontalAdvance(bar->tabText(i)))
            << bar->tabText(i).toStdString();
}

// Every field shows its text in the form's font on the screens the form is
// scaled for, whatever state it is in: the greyed absence descriptions, the
// dismissal date and notice pay closed by the load, the association amounts
// closed by the membership's "Não".
TEST_F(DadosEmpreg, EveryFieldIsDrawnInTheFormsFontOnAScaledScreen) {
    int n = 0;
    for (const QSize screen : {QSize(1366, 768), QSize(1024, 768)}) {
        SCOPED_TRACE(screen.width());
        const Row stored = storeContract(++n, {{"InSindicalizadoVinculo", ""}, {"CoMotivoPrimAfas", "40"},
                                               {"DaInicioprimeiroAfas", "0105"}, {"DaFinalPrimeiroAfas", "1505"},
                                               {"QtDiasAfas", "015"}});
        openStored(stored);
        delete form;
        form = new TfmDadosEmpreg();
        fmDadosEmpreg = form;
        forms::ScaleFormForScreen(form, screen, {790, 540}, {1024, 550});
        showForm();
        clickTab(4);
        gui::click(form->dbrSindicalizado->Button(1));
        gui::tab();
        ASSERT_TRUE(form->deUnionValue[1]->isReadOnly());
        ASSERT_FALSE(form->edTxAfast[0]->text().isEmpty());
        const QFontInfo formFont(form->font());
        ASSERT_GT(formFont.pointSizeF(), QFontInfo(QApplication::font()).pointSizeF());
        for (QLineEdit* edit : form->findChildren<QLineEdit*>())
            EXPECT_EQ(QFontInfo(edit->font()).pointSizeF(), formFont.pointSizeF()) << edit->objectName().toStdString();
        messages.answer("mrYes");  // the edited contract is given up
        gui::click(form->BtCancelar);
    }
}

// The tab bar's scroll arrows are no fields: clicking them leaves the caret in
// the field, runs none of its checks and costs no tab click afterwards.
TEST_F(DadosEmpreg, TheTabBarsScrollArrowsLeaveTheCaretInItsField) {
    showForm();
    QTabBar* bar = form->pcEmpregados->tabBar();
    // Narrow enough for the captions to need the arrows.
    form->resize(form->minimumSizeHint().width(), form->height());
    bar->setMaximumWidth(bar->tabRect(0).width() + bar->tabRect(1).width());
    settle();
    QList<QToolButton*> arrows;
    for (QToolButton* b : bar->findChildren<QToolButton*>())
        if (b->isVisible()) arrows << b;
    ASSERT_EQ(arrows.size(), 2);
    // The PIS/PASEP of a new contract is still empty: its check would refuse it.
    ASSERT_EQ(focused(), form->dePisPasep);
    const QList<QToolButton*> order = arrows.first()->x() > arrows.last()->x() ? QList{arrows.last(), arrows.first()}
                                                                               : arrows;
    for (QToolButton* arrow : {order.last(), order.last(), order.first()}) {
        ASSERT_TRUE(arrow->isEnabled());
        gui::click(arrow);
        EXPECT_EQ(focused(), form->dePisPasep);
    }
    EXPECT_EQ(messages.codes(), QStringList());
    gui::type(valid::ContractPis(7));
    clickTab(1);
    EXPECT_EQ(messages.codes(), QStringList());
    EXPECT_EQ(page(), 1);
}

// The employee form is one window for every contract of the run. A user who
// scrolled its tab bar with the arrows, looking at the other pages' tabs, and
// cancelled, opens the next new contract (from the main window's command
// down through the lists, as he always opens one) on its first page with that
// page's tab in sight, not a bar still scrolled where he left it.
TEST(EmployeeFormOpening, ANewContractShowsItsFirstPagesTab) {
    TempProgramWithModules program;
    ScriptedMessages messages;
    messages.acceptOkBoxes();
    const Row establishment = valid::Establishment(1, 1);
    storeRow("Bd8emp.DB", establishment);
    storeRow("Bd8vinc.DB", valid::Contract(establishment, 1));
    TfmLOBRIX window;
    RegisterEntryCommands(window);
    fmConEstab = new TfmConEstab(&window);
    fmConEmpreg = new TfmConEmpreg(&window);
    fmDadosEmpreg = new TfmDadosEmpreg;
    const auto forget = qScopeGuard([] {
        for (QWidget* w : std::initializer_list<QWidget*>{fmDadosEmpreg, fmConEmpreg, fmConEstab}) delete w;
        fmDadosEmpreg = nullptr;
        fmConEmpreg = nullptr;
        fmConEstab = nullptr;
        dmEntradaDados->ta8Empreg.Close();
        dmEntradaDados->ta8Empresa.Close();
    });
    ASSERT_TRUE(gui::showActive(&window));
    QTabBar* bar = fmDadosEmpreg->pcEmpregados->tabBar();
    // The selected tab lies whole on the bar, clear of its scroll arrows.
    const auto selectedTabInSight = [bar] {
        const QRect tab = bar->tabRect(bar->currentIndex());
        bool inSight = bar->rect().contains(tab);
        for (const QToolButton* arrow : bar->findChildren<QToolButton*>())
            inSight = inSight && !(arrow->isVisible() && arrow->geometry().intersects(tab));
        return inSight;
    };
    QList<bool> inSight;  // at each opening, and once scrolled
    const auto newContract = [&](QWidget*) {
        settle();
        EXPECT_EQ(fmDadosEmpreg->pcEmpregados->currentIndex(), employee_form::kPersonal);
        inSight << selectedTabInSight();
        if (inSight.size() == 1) {
            QToolButton* right = nullptr;
            for (QToolButton* arrow : bar->findChildren<QToolButton*>())
                if (arrow->isVisible() && arrow->arrowType() == Qt::RightArrow) right = arrow;
            if (!right) {
                ADD_FAILURE() << "the tabs fit: no arrows to scroll the bar with";
            } else {
                while (right->isEnabled()) gui::click(right);
                inSight << selectedTabInSight();
            }
        }
        gui::click(fmDadosEmpreg->BtCancelar);
        return int(forms::mrNone);
    };
    FormsScript script;
    script.expect("fmConEstab", [](QWidget*) {
        gui::click(fmConEstab->BtExibir);
        return int(forms::mrCancel);
    });
    script.expect("fmDadosEstab", [](QWidget* estab) {
        gui::click(estab->findChild<QPushButton*>("BtVinculos"));
        return int(forms::mrNone);
    });
    script.expect("fmConEmpreg", [](QWidget*) {
        gui::click(fmConEmpreg->BtNovo);
        gui::click(fmConEmpreg->BtNovo);
        return int(forms::mrCancel);
    });
    script.expect("fmDadosEmpreg", newContract);
    script.expect("fmDadosEmpreg", newContract);
    ASSERT_TRUE(gui::chooseCommand(window.CommandAction(LobrixCommand::Abrir)));
    EXPECT_EQ(script.pending(), 0);
    EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(',').toStdString();
    // Opened, scrolled away by the user, opened again.
    EXPECT_EQ(inSight, QList<bool>({true, false, true}));
}

// A clerk types the year's pay ahead of the form: each amount, Tab past its
// hours, Tab. However the keys come in (all queued before any is handled, or in
// small groups between which the form does its queued work), each field takes
// its keys only after its entry (the amount without dots, selected whole).
TEST_F(DadosEmpreg, TwelveMonthsTypedAheadAreStoredAsTyped) {
    const char* typed[12] = {"1500", "1600", "1750", "1800", "1900", "2000",
                             "2100", "2200", "2300", "2400", "2500", "2600,5"};
    const char* stored[12] = {"000150000", "000160000", "000175000", "000180000", "000190000", "000200000",
                              "000210000", "000220000", "000230000", "000240000", "000250000", "000260050"};
    QString keys;
    for (const char* amount : typed) keys += QString::fromLatin1(amount) + QStringLiteral("\t\t");
    keys.chop(1);  // December's hours are left by Ok
    for (int together : {0, 2, 3, 5}) {
        SCOPED_TRACE(together);
        const Row row = storeContract(1 + together);
        openStored(row);
        showForm();
        clickTab(5);
        gui::click(form->edMonths[0]);
        ASSERT_EQ(focused(), form->edMonths[0]);
        gui::typeAhead(keys, together);
        EXPECT_EQ(focused(), form->deHours[11]);
        messages.clear();
        clickOk();
        EXPECT_EQ(messages.codes(), QStringList());
        ASSERT_FALSE(form->isVisible());
        Row expected = row;
        for (int m = 0; m < 12; ++m) expected[QStringLiteral("Va%1Empregado").arg(kMonthNames[m])] = stored[m];
        ExpectEveryColumn(contractOf(row.value("CoPisPasepEmpregado")), expected, false);
    }
}

// Opening a stored contract and pressing Ok without any edit leaves every
// column as it was, whatever kind of contract it is and however it was stored.
TEST_F(DadosEmpreg, AStoredContractSavedWithoutAnEditKeepsEveryColumn) {
    const struct Case {
        const char* kind;
        Row overrides;
        Row savedAs = {};  // what the save puts in the row's place, the file staying as it was
    } cases[] = {
        {"no disability (type \"0\")", {}},
        // The work-card series as the form and the import store it, and as rows stored before kept it.
        {"no work card", {{"NuCartTrabEmpregado", "00000000"}, {"SeCartTrabEmpregado", "00000"}}},
        {"a foreigner's series", {{"CoNacionalidade", "50"}, {"AnChegadaEmpregado", "1995"},
                                  {"SeCartTrabEmpregado", "A1234"}}},
        {"a series stored short", {{"SeCartTrabEmpregado", "123"}}, {{"SeCartTrabEmpregado", "00123"}}},
        {"disabled worker", {{"InDeficienteFisico", "1"}, {"CoDeficienteFisico", "2"}}},
        {"foreigner", {{"CoNacionalidade", "20"}, {"AnChegadaEmpregado", "1995"}}},
        {"dismissed with notice and termination pay",
         {{"CoCausaDesligamento", "11"}, {"DaDesligamentoEmpregado", "3112"}, {"VaAvisoPrevioEmpregado", "000100000"},
          {"VaGlobalFerias", "00050000"}}},
        {"union member", {{"InSindicalizadoVinculo", "1"}, {"CoCNPJPrimAssociativa", valid::WorkerUnionCnpj()},
                          {"VaGlobalPrimAssociativa", "00003000"}}},
        {"absence", {{"CoMotivoPrimAfas", "40"}, {"DaInicioprimeiroAfas", "0105"}, {"DaFinalPrimeiroAfas", "1505"},
                     {"QtDiasAfas", "015"}}},
        {"sex never chosen", {{"InSexo", ""}}},
        {"blanks where zeros may stand", {{"CoCNPJAssistencial", ""}, {"CoMunicipioTrabalho", ""},
                                           {"CoCNPJPrimAssociativa", ""}, {"CoCNPJSegAssociativa", ""}}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const Row before = storeContract(++n, c.overrides);
        const QByteArray file = WrittenDeclaration(program.dataFolder());
        openStored(before);
        showForm();
        messages.clear();
        clickOk();
        EXPECT_EQ(messages.codes(), QStringList());
        ASSERT_FALSE(form->isVisible());
        ExpectEveryColumn(contractOf(before.value("CoPisPasepEmpregado")), valid::With(before, c.savedAs), false);
        EXPECT_TRUE(WrittenDeclaration(program.dataFolder()) == file) << "the declaration file changed";
    }
}

namespace {
// How many dark pixels each column of a painted box holds.
QList<int> inkProfile(const QImage& shot) {
    const QImage image = shot.convertToFormat(QImage::Format_RGB32);
    QList<int> columns(image.width(), 0);
    for (int x = 0; x < image.width(); ++x)
        for (int y = 3; y < image.height() - 3; ++y)
            if (qGray(image.pixel(x, y)) < 110) ++columns[x];
    return columns;
}
}  // namespace

// A reason whose name is longer than its description box shows the name's
// start there, as the screen paints it.
TEST_F(DadosEmpreg, AnAbsenceReasonsDescriptionShowsItsStart) {
    db::Table& reasons = dmLobrix->TaAfastamento;
    QString code, name;
    for (reasons.First(); !reasons.Eof(); reasons.Next()) {
        const QString n = reasons.FieldByName(QStringLiteral("NoAfastamento")).AsString();
        if (n.size() > name.size()) {
            name = n;
            code = reasons.FieldByName(QStringLiteral("CoAfastamento")).AsString();
        }
    }
    ASSERT_FALSE(code.isEmpty());
    const Row stored = storeContract(1, {{"CoMotivoPrimAfas", code}, {"DaInicioprimeiroAfas", "0105"},
                                         {"DaFinalPrimeiroAfas", "1505"}, {"QtDiasAfas", "015"}});
    openStored(stored);
    showForm();
    clickTab(3);
    QLineEdit* box = form->edTxAfast[0];
    ASSERT_EQ(box->text(), name);
    ASSERT_GT(box->fontMetrics().horizontalAdvance(name), box->width()) << "a name the box shows whole";
    QLineEdit reference;  // the same text, from its start, in a box of the same size
    reference.setFont(box->font());
    reference.setPalette(box->palette());
    reference.setReadOnly(true);
    reference.setFixedSize(box->size());
    reference.setText(name);
    reference.setCursorPosition(0);
    EXPECT_EQ(inkProfile(gui::onScreen(box)), inkProfile(reference.grab().toImage()));
    messages.answer("mrYes");
    gui::click(form->BtCancelar);
}

// Choosing "Sim" for the membership opens the association rows to the eye at
// once; "Não" closes them; the rows' background shows which.
TEST_F(DadosEmpreg, TheAssociationRowsLookAsTheMembershipChosen) {
    const Row stored = storeContract(1, {{"InSindicalizadoVinculo", ""}});
    openStored(stored);
    showForm();
    clickTab(4);
    const QColor open = QApplication::palette().color(QPalette::Base);
    auto background = [](QLineEdit* edit) {  // the colour most of the box's inside is painted in
        const QImage shot = gui::onScreen(edit);
        QHash<QRgb, int> seen;
        for (int x = 3; x < shot.width() - 3; ++x)
            for (int y = 3; y < shot.height() - 3; ++y) ++seen[shot.pixel(x, y)];
        QRgb most = 0;
        for (auto it = seen.cbegin(); it != seen.cend(); ++it)
            if (it.value() > seen.value(most)) most = it.key();
        return QColor(most);
    };
    for (QLineEdit* e : {form->deUnionCnpj[1], form->deUnionValue[1], form->deUnionCnpj[2], form->deUnionValue[2]})
        ASSERT_NE(background(e), open) << e->objectName().toStdString();
    gui::click(form->deUnionValue[0]);
    gui::tab();  // into the membership group, on "Sim" not chosen
    ASSERT_EQ(focused(), form->dbrSindicalizado->Button(0));
    gui::key(Qt::Key_Space);
    ASSERT_EQ(form->dbrSindicalizado->ItemIndex(), 0);
    ASSERT_EQ(focused(), form->dbrSindicalizado->Button(0));
    for (QLineEdit* e : {form->deUnionCnpj[1], form->deUnionValue[1], form->deUnionCnpj[2], form->deUnionValue[2]})
        EXPECT_EQ(background(e), open) << e->objectName().toStdString();
    gui::key(Qt::Key_Right);  // "Não"
    ASSERT_EQ(form->dbrSindicalizado->ItemIndex(), 1);
    for (QLineEdit* e : {form->deUnionCnpj[1], form->deUnionValue[1], form->deUnionCnpj[2], form->deUnionValue[2]})
        EXPECT_NE(background(e), open) << e->objectName().toStdString();
    messages.answer("mrYes");
    gui::click(form->BtCancelar);
}

// Text pasted into a field is stored as the same text typed: with the blanks
// in front of it, without the line end it was copied with; nothing else changes.
TEST_F(DadosEmpreg, TextPastedIntoAFieldIsStoredAsTyped) {
    // The work municipality's name and state as the form stores them with its code.
    storeContract(1, {{"TxUsoEmpregado", ""}, {"NoMunicipioTrabalho", "SAO PAULO"}, {"SgUfTrabalho", "SP"}});
    const Row before = contracts().value(0);
    openStored(before);
    showForm();
    gui::click(form->deUsoEmpregado);
    ASSERT_EQ(focused(), form->deUsoEmpregado);
    QGuiApplication::clipboard()->setText(QStringLiteral("  uso joao\r\n"));
    gui::key(Qt::Key_V, Qt::ControlModifier);
    clickOk();
    EXPECT_EQ(messages.codes(), QStringList());
    ASSERT_FALSE(form->isVisible());
    const Row after = contracts().value(0);
    Row expected = before;
    expected["TxUsoEmpregado"] = "  USO JOAO";
    ASSERT_EQ(after.size(), expected.size());
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        if (it.key().startsWith("Txt")) continue;  // taken afresh from the lookup tables
        EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString();
    }
}

// The amount typed right after the union-table question about its CNPJ is
// entered as any amount: its "0,00" selected whole, replaced by what is typed.
TEST_F(DadosEmpreg, TheAssociationAmountTypedAfterItsCnpjQuestionIsStoredAsTyped) {
    const Row stored = storeContract(1, {{"InSindicalizadoVinculo", ""}});
    openStored(stored);
    showForm();
    clickTab(4);
    gui::click(form->dbrSindicalizado->Button(0));
    gui::tab();
    ASSERT_EQ(focused(), form->deUnionCnpj[1]);
    const QString cnpj = valid::Cnpj("123456780001");  // in no union table: the question is asked
    gui::type(cnpj);
    {
        // The real box: the focus leaves the form for it and comes back when it is answered.
        RealMessageBoxes real;
        QStringList asked;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            for (QAbstractButton* b : box->buttons()) {
                if (box->buttonRole(b) != QMessageBox::YesRole) continue;
                asked << box->text();
                QTest::mouseClick(b, Qt::LeftButton);
                return;
            }
        });
        answer.start(10);
        gui::tab();
        gui::waitUntil([&] { return !asked.isEmpty() && !QApplication::activeModalWidget(); }, "the question answered");
        settle();
        EXPECT_EQ(asked.size(), 1);
    }
    ASSERT_EQ(focused(), form->deUnionValue[1]);
    gui::type("30");
    gui::tab();
    EXPECT_EQ(form->deUnionValue[1]->text().trimmed(), QStringLiteral("30,00"));
    messages.clear();
    clickOk();
    EXPECT_EQ(messages.codes(), QStringList());
    ASSERT_FALSE(form->isVisible());
    ExpectEveryColumn(contracts().at(0),
                      valid::With(stored, {{"InSindicalizadoVinculo", "1"}, {"CoCNPJPrimAssociativa", cnpj},
                                           {"VaGlobalPrimAssociativa", "00003000"}}),
                      false);
}

// A clerk types an association CNPJ the union table does not hold, answers
// its question with Enter and types the amount, all ahead of the form: the
// real box takes the Enter, and the amount field, entered once the box is
// gone (its "0,00" selected whole), takes every digit typed after it.
TEST_F(DadosEmpreg, TheAssociationAmountTypedAheadAfterTheEnterThatAnswersItsCnpjQuestionIsStoredAsTyped) {
    const QString cnpj = valid::Cnpj("123456780001");  // in no union table: the question is asked
    int n = 0;
    for (int together : {0, 1, 2, 3, 5}) {
        SCOPED_TRACE(together);
        const Row stored = storeContract(++n, {{"InSindicalizadoVinculo", ""}});
        openStored(stored);
        showForm();
        clickTab(4);
        gui::click(form->dbrSindicalizado->Button(0));
        gui::tab();
        ASSERT_EQ(focused(), form->deUnionCnpj[1]);
        {
            RealMessageBoxes real;
            gui::typeAhead(cnpj + QStringLiteral("\t\n1234,56\t"), together);
            gui::waitUntil([] { return !QApplication::activeModalWidget(); }, "the question answered");
            settle();
        }
        EXPECT_NE(focused(), form->deUnionValue[1]);
        messages.clear();
        clickOk();
        EXPECT_EQ(messages.codes(), QStringList());
        ASSERT_FALSE(form->isVisible());
        ExpectEveryColumn(contractOf(stored.value("CoPisPasepEmpregado")),
                          valid::With(stored, {{"InSindicalizadoVinculo", "1"}, {"CoCNPJPrimAssociativa", cnpj},
                                               {"VaGlobalPrimAssociativa", "00123456"}}),
                          false);
    }
}

}  // namespace

namespace {

// Keys a clerk types ahead on the contract page through a chain of boxes, the
// Enters that answer them among the keys, however the keys come in (all queued
// before any is handled, or in groups between which the form does its work):
// each box is answered by its own Enter on its default button, and the keys
// after it go on in their order where the answer puts the focus.
struct Burst {
    const char* kind;
    QLineEdit* TfmDadosEmpreg::*start;  // the field the burst starts in
    const char* keys;
    Row stored;                         // what the contract then holds
    QStringList boxes;                  // the boxes shown, in order, and the buttons that answered them
    const char* endsIn;                 // the field the focus is in after the burst
};

// Records the text of each box shown and the caption of the button that answered it.
class BoxWatch : public QObject {
public:
    explicit BoxWatch(QStringList& shown) : shown_(shown) { qApp->installEventFilter(this); }
    ~BoxWatch() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* box = qobject_cast<QMessageBox*>(watched);
        if (box && event->type() == QEvent::Hide && box->clickedButton())
            shown_ << box->text() + QStringLiteral(" -> ") + box->clickedButton()->text();
        return false;
    }

private:
    QStringList& shown_;
};

}  // namespace

namespace {

// The bursts typed through chains of boxes on the contract page.
QList<Burst> ChainBursts() {
    const QString notice = QStringLiteral("As informações referem-se ao ano-base 2009.\nSe o início do afastamento "
                                          "ocorreu em anos anteriores,\na data de início a ser declarada será 01/01.");
    return {
        {"absences through the base-year notice", &TfmDadosEmpreg::deMunicipioTrabalho,
         "3550308\t40\t\n0105\t1505\t10\t0107\t1507\t70\t0109\t3009\t60\t",
         {{"CoMotivoPrimAfas", "40"}, {"DaInicioprimeiroAfas", "0105"}, {"DaFinalPrimeiroAfas", "1505"},
          {"CoMotivoSeguAfas", "10"}, {"DaInicioSegundoAfas", "0107"}, {"DaFinalSegundoAfas", "1507"},
          {"CoMotivoTercAfas", "70"}, {"DaInicioTerceiroAfas", "0109"}, {"DaFinalTerceiroAfas", "3009"},
          {"QtDiasAfas", "060"}},
         {notice + QStringLiteral(" -> OK")},
         "deCNPJSindical"},
        {"dismissal through a notice and the notice-pay question", &TfmDadosEmpreg::deVinculo,
         "10\t11\t3011\t\n\n1500,75\t3550308\t",
         {{"CoCausaDesligamento", "11"}, {"DaDesligamentoEmpregado", "3011"},
          {"VaAvisoPrevioEmpregado", "000150075"}},
         {QStringLiteral("Desligamento com rescisão sem valores rescisórios informados. Confira. -> OK"),
          QStringLiteral("O Aviso Prévio foi indenizado? -> &Sim")},
         "dePrimCod"},
        // A blank typed ahead is text for the field the answer leads to, as a blank typed there is (the
        // amount takes none); it answers neither box.
        {"dismissal, a blank typed ahead through the notice-pay question", &TfmDadosEmpreg::deVinculo,
         "10\t11\t3011\t\n \n1500,75\t3550308\t",
         {{"CoCausaDesligamento", "11"}, {"DaDesligamentoEmpregado", "3011"},
          {"VaAvisoPrevioEmpregado", "000150075"}},
         {QStringLiteral("Desligamento com rescisão sem valores rescisórios informados. Confira. -> OK"),
          QStringLiteral("O Aviso Prévio foi indenizado? -> &Sim")},
         "dePrimCod"},
        // The amount and its Tab typed before the question is answered: the Tab leaves the amount, it does
        // not move the box onto Não for the Enter that follows.
        {"dismissal, the amount and its Tab typed ahead of the question's answer", &TfmDadosEmpreg::deVinculo,
         "10\t11\t3011\t\n1500,75\t\n3550308\t",
         {{"CoCausaDesligamento", "11"}, {"DaDesligamentoEmpregado", "3011"},
          {"VaAvisoPrevioEmpregado", "000150075"}},
         {QStringLiteral("Desligamento com rescisão sem valores rescisórios informados. Confira. -> OK"),
          QStringLiteral("O Aviso Prévio foi indenizado? -> &Sim")},
         "dePrimCod"},
        {"dismissal, a blank typed ahead through the notice", &TfmDadosEmpreg::deVinculo,
         "10\t11\t3011\t \n\n1500,75\t3550308\t",
         {{"CoCausaDesligamento", "11"}, {"DaDesligamentoEmpregado", "3011"},
          {"VaAvisoPrevioEmpregado", "000150075"}},
         {QStringLiteral("Desligamento com rescisão sem valores rescisórios informados. Confira. -> OK"),
          QStringLiteral("O Aviso Prévio foi indenizado? -> &Sim")},
         "dePrimCod"},
    };
}

// The contract stored without a workplace, as the burst leaves it: every burst ends in the workplace.
Row storedBy(const Burst& b, const Row& stored) {
    return valid::With(valid::With(stored, {{"CoMunicipioTrabalho", "3550308"}, {"NoMunicipioTrabalho", "SAO PAULO"},
                                            {"SgUfTrabalho", "SP"}}),
                       b.stored);
}

}  // namespace

TEST_F(DadosEmpreg, BurstsTypedAheadThroughChainsOfBoxesAreStoredAsTyped) {
    int n = 0;
    for (const Burst& b : ChainBursts()) {
        for (int together : {0, 1, 2, 3, 5}) {
            SCOPED_TRACE(testing::Message() << b.kind << ", " << together << " together");
            const Row stored = storeContract(++n, {{"CoMunicipioTrabalho", ""}, {"NoMunicipioTrabalho", ""},
                                                   {"SgUfTrabalho", ""}});
            openStored(stored);
            showForm();
            clickTab(2);
            gui::click(form->*b.start);
            ASSERT_EQ(focused(), form->*b.start);
            QStringList shown;
            {
                RealMessageBoxes real;
                // Each box as it comes up, and the button that answered it.
                BoxWatch watch(shown);
                gui::typeAhead(QString::fromUtf8(b.keys), together);
                gui::waitUntil([] { return !QApplication::activeModalWidget(); }, "the boxes answered");
                settle();
            }
            EXPECT_EQ(shown, b.boxes);
            ASSERT_NE(focused(), nullptr) << "no field has the keyboard after the boxes";
            EXPECT_EQ(focused()->objectName(), QString::fromLatin1(b.endsIn));
            messages.clear();
            clickOk();
            ASSERT_FALSE(form->isVisible()) << messages.codes().join(',').toStdString();
            ExpectEveryColumn(contractOf(stored.value("CoPisPasepEmpregado")), storedBy(b, stored), false);
        }
    }
}

// The same bursts with the keyboard, as the window system delivers a clerk's
// keys: the blanks and Tabs typed ahead through a box must be told as text
// from a key pressed on its own to answer it, which only keys that come from
// the window system show. At a fast clerk's pace and at a keyboard wedge's.
class DadosEmpregOnX11 : public DadosEmpreg {
protected:
    // Keys a clerk types as the boxes come: the answer to the first once it has been read (xdotool's
    // arguments), and what is typed on, as the second comes up.
    struct AsTheBoxesCome {
        QStringList firstAnswered;
        const char* typedOn;
    };
    // Types the burst from its field on the contract page of a stored contract, a key every `delayMs`, with
    // the program made slow as `slow` says (none: as fast as the machine lets it), and the keys typed as the
    // boxes come; the boxes it meets, the field the focus ends in and every column stored are those of the
    // burst. Typed again when the machine held the typing longer than a pause (the log says so).
    void expectStoredAsTyped(const Burst& b, int delayMs, std::optional<gui::KeysWait> slow = std::nullopt,
                             const std::optional<AsTheBoxesCome>& clerk = std::nullopt) {
        Row stored;
        QStringList shown;
        for (int attempt = 1; attempt <= gui::kPaceTries; ++attempt) {
            stored = storeContract(++stored_, {{"CoMunicipioTrabalho", ""}, {"NoMunicipioTrabalho", ""},
                                               {"SgUfTrabalho", ""}});
            openStored(stored);
            showForm();
            ASSERT_TRUE(gui::activate(form));
            clickTab(2);
            gui::click(form->*b.start);
            ASSERT_EQ(focused(), form->*b.start);
            shown.clear();
            std::optional<gui::SlowProgram> slowProgram;
            if (slow) slowProgram.emplace(*slow);
            RealMessageBoxes real;
            BoxWatch watch(shown);
            gui::PaceWatch pace(forms::kReadingMs);
            const auto textOf = [&](int box) { return b.boxes.value(box).section(QStringLiteral(" -> "), 0, 0); };
            std::optional<gui::XdotoolAtABox> reader;
            std::optional<gui::TypedAsABoxComesUp> typist;
            if (clerk) {
                reader.emplace(textOf(0), 700, clerk->firstAnswered);
                typist.emplace(textOf(1), QString::fromUtf8(clerk->typedOn), delayMs);
            }
            gui::xtype(QString::fromUtf8(b.keys), delayMs);
            ASSERT_TRUE(gui::keysTaken());
            ASSERT_TRUE(gui::waitUntil(
                [&] { return (!typist || typist->typed()) && !QApplication::activeModalWidget(); },
                "the boxes answered by the keys", 60000));
            ASSERT_TRUE(gui::keysTaken());
            if (pace.held() || attempt == gui::kPaceTries) break;
            // The contract as the keys left it is of no use: the next one in a form opened afresh.
            delete form;
            form = nullptr;
            dmEntradaDados->ta8Empreg.Close();
        }
        EXPECT_EQ(shown, b.boxes);
        EXPECT_EQ(focused()->objectName(), QString::fromLatin1(b.endsIn));
        messages.clear();
        clickOk();
        ASSERT_FALSE(form->isVisible()) << messages.codes().join(',').toStdString();
        ExpectEveryColumn(contractOf(stored.value("CoPisPasepEmpregado")), storedBy(b, stored), false);
    }

private:
    int stored_ = 0;  // contracts stored so far
};

TEST_F(DadosEmpregOnX11, BurstsTypedThroughChainsOfBoxesAreStoredAsTyped) {
    LOBRIX_NEEDS_WINDOW_SYSTEM();
    for (const Burst& b : ChainBursts()) {
        for (int delayMs : {12, 60}) {
            const gui::KeyRecord record;
            SCOPED_TRACE(testing::Message() << b.kind << ", a key every " << delayMs << " ms");
            expectStoredAsTyped(b, delayMs);
        }
    }
}

// A clerk who reads the notice of a dismissal without termination payments,
// answers it with Enter and types on at a wedge's pace as the notice-pay
// question comes up, on a machine so busy that the program gets to those keys
// only once that question is up (a program made slow: held before each box
// shows and paints, after it is answered, and between keys): the Enter that
// answers it and the amount typed at once after it go on, in their order, to
// the field the answer leads to.
TEST_F(DadosEmpregOnX11, KeysTypedAsTheNextBoxOfAChainComesUpGoOnToTheFieldItsAnswerLeadsTo) {
    LOBRIX_NEEDS_WINDOW_SYSTEM();
    Burst burst = ChainBursts().at(1);  // the dismissal through the notice and the notice-pay question
    burst.keys = "10\t11\t3011\t";
    expectStoredAsTyped(burst, 12, gui::KeysWait::BeforeTheyAreRead,
                        AsTheBoxesCome{{"key", "Return"}, "\n1500,75\t3550308\t"});
}

// A click into a field that the exit of the field left makes read-only (the
// association rows a membership of "Não" closes, the disability type a "Não"
// locks) takes no typing: the exit's own move stands, and what is typed after
// the click lands where it put the focus.
TEST_F(DadosEmpregOnX11, AClickIntoAFieldTheExitJustLockedLeavesTheExitsMove) {
    LOBRIX_NEEDS_WINDOW_SYSTEM();
    using namespace employee_form;
    const struct {
        const char* exit;
        Row stored;
        int page;
        std::function<QWidget*()> choice;  // the button chosen, which the click leaves
        std::function<QLineEdit*()> clicked;
        std::function<QLineEdit*()> movedTo;
        const char* typed;
    } cases[] = {
        {"membership Não, the first association clicked",
         {{"InSindicalizadoVinculo", "1"}, {"CoCNPJPrimAssociativa", ""}, {"VaGlobalPrimAssociativa", "00000000"}},
         kUnion, [&] { return form->dbrSindicalizado->Button(1); }, [&] { return form->deUnionCnpj[1]; },
         [&] { return form->deUnionCnpj[3]; }, "12"},
        {"disability Não, its type clicked", {{"InDeficienteFisico", "1"}, {"CoDeficienteFisico", "1"}}, kPersonal,
         [&] { return form->dgDeficiencia->Button(1); }, [&] { return form->deDeficiente; },
         [&] { return nullptr; }, ""},
    };
    int n = 0;
    for (const auto& c : cases) {
        const gui::KeyRecord record;
        SCOPED_TRACE(c.exit);
        showStoredAfresh(++n, c.stored, c.page);
        QLineEdit* clicked = c.clicked();
        ASSERT_FALSE(clicked->isReadOnly());
        QWidget* choice = c.choice();
        gui::clickAt(choice, QPoint(6, choice->height() / 2));
        ASSERT_TRUE(gui::clickWithMouse(clicked));
        if (*c.typed) gui::xtype(QString::fromLatin1(c.typed), 40);
        ASSERT_TRUE(gui::keysTaken());
        EXPECT_TRUE(clicked->isReadOnly());
        EXPECT_NE(focused(), clicked);
        EXPECT_EQ(ui::EditValue(clicked).trimmed(), QString());
        if (QLineEdit* moved = c.movedTo()) {
            EXPECT_EQ(focused(), moved) << (focused() ? focused()->objectName().toStdString() : "no field");
            EXPECT_EQ(ui::EditValue(moved).trimmed(), QString::fromLatin1(c.typed));
        }
    }
}

// In the employee list: a contract left by the company-use field (whose exit
// moves on to the admission date), refused at Ok on its union page, the
// refusal answered, Cancelar and Sim; then Novo and the PIS/PASEP typed at
// once, as a clerk goes on. The new contract opens on its first page with the
// focus in the PIS, and the number lands there whole, however the keys fall
// between the list and the form; run after run.
TEST_F(DadosEmpregOnX11, ANewContractAfterOneCancelledOnItsUnionPageStartsAtItsPis) {
    LOBRIX_NEEDS_WINDOW_SYSTEM();
    using namespace employee_form;
    storeContract(1, {{"InSindicalizadoVinculo", ""}});  // Ok refuses it on the union page
    CurrentEstablishment = {establishment.value("AnBase"),           establishment.value("NuPrefixoEstabelecimento"),
                            establishment.value("NoRazaoEstabelecimento"), establishment.value("InInscrEstabelecimento"),
                            establishment.value("CoCgcCeiEstabelecimento"), establishment.value("CoCgcVinculado"), 0};
    QWidget main;  // the program's window, which stays when the list goes and the form comes
    main.resize(700, 500);
    ASSERT_TRUE(gui::showActive(&main));
    form = new TfmDadosEmpreg();
    fmDadosEmpreg = form;
    delete fmConEmpreg;
    fmConEmpreg = new TfmConEmpreg();
    const QString pis = valid::ContractPis(9);
    struct Run {
        int page = -1;
        QString focus, pis, admission;
    };
    QList<Run> runs;
    RealMessageBoxes real;
    bool newOne = false;
    int handled = 0;
    // Each showing of the form is worked from inside its loop, its boxes answered as they come.
    const auto workTheForm = [&](QWidget* shown) -> int {
        if (shown != form) return forms::mrNone;
        const auto done = qScopeGuard([&] { ++handled; });
        if (!gui::waitUntil([&] { return form->isActiveWindow(); }, "the form shown", 60000) || !gui::keysTaken())
            return forms::mrCancel;
        gui::XdotoolAtABox leave(QStringLiteral("Deseja sair"), 300, {"key", "s"});
        if (newOne) {
            runs.append({page(), focused() ? focused()->objectName() : QString(), ui::EditValue(form->dePisPasep),
                         ui::EditValue(form->deAdmissao)});
            gui::xdotool({"key", "alt+c"});
        } else {
            gui::enter(form->deUsoEmpregado);
            gui::xdotool({"key", "Tab"});
            if (!gui::keysTaken()) return forms::mrCancel;
            EXPECT_EQ(focused(), form->deAdmissao);
            gui::XdotoolAtABox refusal(QStringLiteral("sindicalizado"), 300,
                                       {"key", "--delay", "45", "Return", "alt+c"});
            gui::xdotool({"key", "alt+o"});
            gui::waitUntil([&] { return !form->isVisible(); }, "the form cancelled", 60000);
            return forms::mrNone;
        }
        gui::waitUntil([&] { return !form->isVisible(); }, "the form cancelled", 60000);
        return forms::mrNone;
    };
    const auto listBack = [] {
        return gui::waitUntil([] { return fmConEmpreg->isVisible(); }, "the list back", 60000) &&
               gui::activate(fmConEmpreg);
    };
    QTimer start;  // once the list is up, inside its loop
    QObject::connect(&start, &QTimer::timeout, fmConEmpreg, [&] {
        if (!fmConEmpreg->isVisible()) return;
        start.stop();
        forms::SetModalHandler(workTheForm);
        for (int run = 0; run < 6; ++run) {
            if (!listBack()) break;
            newOne = false;
            gui::xdotool({"key", "alt+e"});
            if (!gui::waitUntil([&] { return handled == 2 * run + 1; }, "the contract refused and cancelled", 120000))
                break;
            if (!listBack() || !gui::keysTaken()) break;
            newOne = true;
            gui::xdotool(QStringList{"key", "--delay", "12", "alt+n"} + pis.split(QString(), Qt::SkipEmptyParts));
            if (!gui::waitUntil([&] { return handled == 2 * run + 2; }, "the new contract typed and cancelled", 120000))
                break;
        }
        forms::SetModalHandler(nullptr);
        listBack();
        gui::keysTaken();
        fmConEmpreg->BtCancelar->click();
    });
    start.start(50);
    forms::ShowModal(fmConEmpreg);
    delete fmConEmpreg;
    fmConEmpreg = nullptr;
    ASSERT_EQ(runs.size(), 6);
    for (const Run& r : runs) {
        EXPECT_EQ(r.page, kPersonal);
        EXPECT_EQ(r.focus, QStringLiteral("dePisPasep"));
        EXPECT_EQ(r.pis, pis);
        EXPECT_EQ(r.admission.trimmed(), QString());
    }
}

namespace {

// The ways a user leaves December for Ok with the mouse: a quick click (the
// button comes up before the form has handled the press) and a click held
// down a moment.
enum class OkClick { Quick, Held };

void clickOkButton(QPushButton* ok, OkClick how) {
    if (how == OkClick::Quick) {
        QTest::mouseClick(ok, Qt::LeftButton);
    } else {
        QTest::mousePress(ok, Qt::LeftButton);
        gui::settle();
        QTest::mouseRelease(ok, Qt::LeftButton);
    }
    gui::settle();
}

// The moves the fields' exits make (on to the next field, to another page) are
// for a user who leaves by the keyboard. One who clicks into another field
// instead, with the mouse as the window system gives it, and types there, has
// the text where the click put the caret, on the page the click was made on.
// Every exit of the form that moves the focus, each way it moves it.
TEST_F(DadosEmpregOnX11, AClickIntoAnotherFieldWinsOverTheMoveTheExitOfTheFieldLeftMakes) {
    LOBRIX_NEEDS_WINDOW_SYSTEM();
    using namespace employee_form;
    const QString cnpj = valid::WorkerUnionCnpj();
    const Row noType{{"CoVinculo", ""}};
    const Row dismissed{{"CoVinculo", ""}, {"CoCausaDesligamento", "11"}, {"DaDesligamentoEmpregado", "3011"}};
    const Row twoAbsences{{"CoMotivoPrimAfas", "40"}, {"DaInicioprimeiroAfas", "0105"}, {"DaFinalPrimeiroAfas", "1505"},
                          {"CoMotivoSeguAfas", "10"}, {"DaInicioSegundoAfas", "0107"}, {"DaFinalSegundoAfas", "1507"},
                          {"QtDiasAfas", ""}};
    const auto choose = [](ui::RadioGroup* group, int index) {
        QWidget* b = group->Button(index);
        gui::clickAt(b, QPoint(6, b->height() / 2));
    };
    const struct Case {
        const char* exit;  // the field left, and where its exit moves the focus
        Row stored;
        int page;
        std::function<void()> leave;  // the focus in that field as the user put it there
        std::function<QLineEdit*()> clicked;
        QString typed;
    } cases[] = {
        {"race, to the disability", {}, kPersonal, [&] { gui::enter(form->deRaca); },
         [&] { return form->deUsoEmpregado; }, "FILIAL"},
        {"disability Sim, to its type", {}, kPersonal, [&] { choose(form->dgDeficiencia, 0); },
         [&] { return form->deUsoEmpregado; }, "FILIAL"},
        {"disability Não, to the sex", {}, kPersonal, [&] { choose(form->dgDeficiencia, 1); },
         [&] { return form->deUsoEmpregado; }, "FILIAL"},
        {"nationality Brazilian, to the schooling", {}, kPersonal, [&] { gui::enter(form->deNacionalidade); },
         [&] { return form->deUsoEmpregado; }, "FILIAL"},
        {"nationality foreign, to the arrival year", {{"CoNacionalidade", "21"}, {"AnChegadaEmpregado", "2000"}},
         kPersonal, [&] { gui::enter(form->deNacionalidade); }, [&] { return form->deUsoEmpregado; }, "FILIAL"},
        {"company use, to the admission's page", {{"NuCartTrabEmpregado", ""}}, kPersonal,
         [&] { gui::enter(form->deUsoEmpregado); }, [&] { return form->deCarteiraTrab; }, "1234567"},
        {"no dismissal, to the workplace", noType, kContract, [&] { gui::enter(form->deCodDeslig); },
         [&] { return form->deVinculo; }, "10"},
        {"dismissal cause, to its date", noType, kContract, [&] { gui::typeInto(form->deCodDeslig, "11"); },
         [&] { return form->deVinculo; }, "10"},
        {"dismissal date, notice pay indemnified, to the notice pay", dismissed, kContract,
         [&] {
             messages.answer("mrOk").answer("mrYes");  // the notice on the termination payments first
             gui::enter(form->deDataDeslig);
         },
         [&] { return form->deVinculo; }, "10"},
        {"dismissal date, notice pay not indemnified, to the workplace", dismissed, kContract,
         [&] {
             messages.answer("mrOk").answer("mrNo");
             gui::enter(form->deDataDeslig);
         },
         [&] { return form->deVinculo; }, "10"},
        {"notice pay, to the workplace", valid::With(dismissed, {{"VaAvisoPrevioEmpregado", "000150075"}}), kContract,
         [&] { gui::enter(form->edAvisoPrevio); }, [&] { return form->deVinculo; }, "10"},
        {"third absence's reason, to its start", twoAbsences, kAbsence,
         [&] { gui::typeInto(form->deAfastCod[2], "70"); }, [&] { return form->deAfastQtDias; }, "45"},
        {"days absent, to the union page", {}, kAbsence, [&] { gui::enter(form->deAfastQtDias); },
         [&] { return form->deAfastCod[0]; }, "40"},
        {"membership Sim, to the first association", {}, kUnion, [&] { choose(form->dbrSindicalizado, 0); },
         [&] { return form->deUnionCnpj[3]; }, cnpj},
        {"membership Não, to the assistance", {}, kUnion, [&] { choose(form->dbrSindicalizado, 1); },
         [&] { return form->deUnionCnpj[4]; }, cnpj},
        {"last union amount, to the pay page", {}, kUnion, [&] { gui::enter(form->deUnionValue[4]); },
         [&] { return form->deUnionCnpj[3]; }, cnpj},
        {"overtime past 100 hours confirmed, to the next month", {{"HoTrabalhadasJunho", ""}}, kPay,
         [&] {
             messages.answer("mrYes");
             gui::typeInto(form->deHours[0], "150");
         },
         [&] { return form->deHours[5]; }, "10"},
        {"13th salary's final parcel, to the termination page", valid::With(dismissed, {{"HoTrabalhadasJunho", ""}}), kPay,
         [&] { gui::enter(form->edParcelaFinal); }, [&] { return form->deHours[5]; }, "10"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const gui::KeyRecord record;
        SCOPED_TRACE(c.exit);
        showStoredAfresh(++n, c.stored, c.page);
        ASSERT_EQ(page(), c.page);
        c.leave();
        settle();
        QLineEdit* clicked = c.clicked();
        ASSERT_TRUE(ui::EditValue(clicked).trimmed().isEmpty()) << ui::EditValue(clicked).toStdString();
        ASSERT_TRUE(gui::clickWithMouse(clicked));
        gui::xtype(c.typed, 40);
        ASSERT_TRUE(gui::keysTaken());
        EXPECT_EQ(page(), c.page);
        EXPECT_EQ(focused(), clicked) << (focused() ? focused()->objectName().toStdString() : "no field");
        EXPECT_EQ(ui::EditValue(clicked), c.typed);
        messages.clear();
    }

    // A person already declared under that PIS/PASEP, copied into a new contract: the exit moves on to the
    // CPF, the click into the company-use field wins.
    delete form;
    form = nullptr;
    dmEntradaDados->ta8Empreg.Close();
    const Row other = storeContract(++n);
    openNew();
    showForm();
    messages.answer("mrYes");
    ASSERT_TRUE(gui::typeInto(form->dePisPasep, other.value("CoPisPasepEmpregado")));
    ASSERT_TRUE(gui::clickWithMouse(form->deUsoEmpregado));
    gui::xtype(QStringLiteral("FILIAL"), 40);
    ASSERT_TRUE(gui::keysTaken());
    EXPECT_EQ(field("NoEmpregado"), other.value("NoEmpregado"));  // the person was copied
    EXPECT_EQ(focused(), form->deUsoEmpregado);
    EXPECT_EQ(form->deUsoEmpregado->text(), QStringLiteral("FILIAL"));
}

}  // namespace

// A December below the minimum wage and below the contract salary, left by a
// click on Ok: its warning and its question come once each, the question names
// the month, and Sim lets the save go on; Não keeps the form open on the month.
TEST_F(DadosEmpreg, AMonthLeftForOkRunsItsCheckAndSimSaves) {
    const QString question = QStringLiteral(
        "Atenção: O valor da remuneração declarada em Dezembro é menor do que o valor do salário contratual "
        "informado. Confirma?");
    const struct Case {
        const char* kind;
        OkClick how;
        const char* answer;
    } cases[] = {{"quick click, Sim", OkClick::Quick, "mrYes"},
                 {"held click, Sim", OkClick::Held, "mrYes"},
                 {"quick click, Não", OkClick::Quick, "mrNo"},
                 {"held click, Não", OkClick::Held, "mrNo"}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const Row before = storeContract(++n);
        openStored(before);
        showForm();
        clickTab(5);
        ASSERT_TRUE(gui::enter(form->edMonths[11]));
        gui::type("110");
        messages.clear();
        messages.answer("mrOk").answer(QString::fromLatin1(c.answer));
        clickOkButton(form->BtOk, c.how);
        EXPECT_EQ(messages.codes(), (QStringList{"0312", ""}));
        EXPECT_EQ(messages.texts().value(1), question);
        EXPECT_EQ(messages.pendingAnswers(), 0);
        const Row stored = contractOf(before.value("CoPisPasepEmpregado"));
        if (QLatin1String(c.answer) == QLatin1String("mrYes")) {
            EXPECT_FALSE(form->isVisible());
            ExpectEveryColumn(stored, valid::With(before, {{"VaDezembroEmpregado", "000011000"}}), false);
        } else {
            ASSERT_TRUE(form->isVisible());
            EXPECT_EQ(gui::focused(), form->edMonths[11]);
            ExpectEveryColumn(stored, before, false);
            messages.clear();
            messages.answer("mrYes");  // leave without saving
            gui::click(form->BtCancelar);
            ASSERT_FALSE(form->isVisible());
        }
    }
}

// The same with the program's own boxes, answered by a click on their buttons
// while the mouse button that clicked Ok may still be down.
TEST_F(DadosEmpreg, AMonthLeftForOkAsksOnceOverTheRealBoxesAndSimSaves) {
    for (OkClick how : {OkClick::Quick, OkClick::Held}) {
        SCOPED_TRACE(how == OkClick::Quick ? "quick click" : "held click");
        const Row before = storeContract(how == OkClick::Quick ? 1 : 2);
        openStored(before);
        showForm();
        clickTab(5);
        ASSERT_TRUE(gui::enter(form->edMonths[11]));
        gui::type("110");
        QStringList shown;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) return;
            shown << box->text();
            for (QAbstractButton* b : box->buttons())
                if (b->text() == QStringLiteral("&Sim") || b->text() == QStringLiteral("OK")) return b->click();
        });
        answer.start(20);
        {
            RealMessageBoxes real;
            clickOkButton(form->BtOk, how);
            gui::waitUntil([&] { return !form->isVisible(); }, "the form to close after Sim");
        }
        answer.stop();
        ASSERT_EQ(shown.size(), 2) << shown.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(shown.at(0).contains(QStringLiteral("abaixo do salário mínimo")));
        EXPECT_TRUE(shown.at(1).contains(QStringLiteral("em Dezembro é menor do que o valor do salário contratual")));
        ExpectEveryColumn(contractOf(before.value("CoPisPasepEmpregado")),
                          valid::With(before, {{"VaDezembroEmpregado", "000011000"}}), false);
    }
}

// A stored contract, a picker opened by its button over each coded field and
// answered by Enter: the field keeps its code, and the save that follows
// leaves every column as it was.
TEST_F(DadosEmpreg, APickerOpenedOverAStoredCodeAndAnsweredByEnterKeepsIt) {
    const Row before = storeContract(1, {{"CoVinculo", "50"}, {"CoMunicipioTrabalho", "3550308"},
                                         {"CoInstrucao", "11"}, {"CoTipoSalarioContratual", "1"}});
    const struct Case {
        const char* picker;
        int page;
        QToolButton* TfmDadosEmpreg::*button;
        const char* field;
    } cases[] = {
        {"fmTb8Instr", 0, &TfmDadosEmpreg::sbInstrucao, "CoInstrucao"},
        {"fmTb8Raca", 0, &TfmDadosEmpreg::sbRaca, "CoTipoRaca"},
        {"fmTp8adm", 1, &TfmDadosEmpreg::sbAdmissao, "CoTipoAdmissao"},
        {"fmTb8TpSal", 1, &TfmDadosEmpreg::sbSalarioContratual, "CoTipoSalarioContratual"},
        {"fmTb8CBO", 1, &TfmDadosEmpreg::sbCBO, "CoCbo"},
        {"fmTb8Vinc", 2, &TfmDadosEmpreg::sbVinculo, "CoVinculo"},
        {"frmT8Munic", 2, &TfmDadosEmpreg::bbCodMunicipio, "CoMunicipioTrabalho"},
        {"fmMesesAno", 5, &TfmDadosEmpreg::sbMesParcelaFinal, "Me13ParcelaFinalEmpregado"},
    };
    openStored(before);
    showForm();
    FormsScript script;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picker);
        QString highlighted;
        script.expect(QString::fromLatin1(c.picker), [&](QWidget* picker) {
            auto* tree = picker->findChild<QTreeWidget*>(QStringLiteral("TreeView1"));
            gui::settle();
            if (tree->currentItem() && tree->currentItem()->isSelected()) highlighted = tree->currentItem()->text(0);
            gui::press(tree, Qt::Key_Return);
            return picker->isVisible() ? int(forms::mrCancel) : int(forms::mrNone);
        });
        clickTab(c.page);
        gui::click(form->*c.button);
        EXPECT_EQ(script.pending(), 0);
        EXPECT_TRUE(highlighted.startsWith(before.value(QLatin1String(c.field)) + QLatin1Char(' ')))
            << highlighted.toStdString();
        EXPECT_EQ(field(c.field), before.value(QLatin1String(c.field)));
    }
    EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(QLatin1Char(',')).toStdString();
    messages.clear();
    clickOk();
    EXPECT_EQ(messages.codes(), QStringList());
    ASSERT_FALSE(form->isVisible());
    ExpectEveryColumn(contractOf(before.value("CoPisPasepEmpregado")), before, false);
}
