/*
 * Edits one establishment row in a modal dialog of five pages: identification, address, economic
 * data, PAT, closing of activity and union contributions. ShowDadosEstab creates the form and sets
 * its key. The first show holds the row, loads it and fills the bound controls. Each field's exit
 * handler runs rule checks. A failed check shows a coded message, puts focus back and throws
 * SilentAbort. Ok and Vínculos rerun every check in order and then save in one transaction. The
 * establishment table's fields are the shared state, and the Work* strings keep the padded forms
 * that the save writes back. FormClose must run before the form is deleted, so that the open
 * marker is cleared and the table closed.
 */
#include "entry/ufmDadosEstab.h"

#include "entry/EntryShared.h"
#include "entry/MoneyText.h"
#include "entry/pickers/PickerIcons.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/ui/EntryForm.h"
#include "platform/ui/EntryWidgets.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MaskAdapter.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/SilentAbort.h"
#include "rules/UgDadosResp.h"
#include "rules/ugCriticaRegras.h"
#include "rules/ugRegrasAfastContrib.h"
#include "rules/ugRegrasEndereco.h"
#include "rules/ugRegrasEstabelecimento.h"
#include "rules/ugRegrasIdentificacao.h"
#include "rules/ugZuvoCrit2001.h"
#include "shell/ProgramState.h"
#include "shell/UdmLobrix.h"
#include "shell/udmEntradaDados.h"
#include "shell/ugExcecao.h"
#include "shell/ugFuncoes.h"
#include "shell/ugHtmlHelpAPI.h"
#include "shell/ugListasAssistente.h"
#include "entry/ufmConEmpreg.h"
#include "entry/ufmConEstab.h"
#include "entry/ufmDadosEmpreg.h"
#include "entry/ufmNovaDecl.h"
#include "entry/ufmSemEmpregados.h"
#include "entry/pickers/ufmTb8Munic.h"
#include "entry/pickers/ufmTb8NatJu.h"
#include "entry/pickers/ufmTb8cnae.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

// Global handle to the live form. ShowDadosEstab sets it, and the destructor clears it only while
// it still points at the form being destroyed.
TfmDadosEstab* fmDadosEstab = nullptr;

namespace {

using namespace ui;

const QString kMaskCeiAsCnpj = QStringLiteral("99\\.999\\.999\\.999\\-9;0;_");
const QString kMaskCeiDigits = QStringLiteral("999999999999;0;_");
const QString kMaskCnpjColumn = QStringLiteral("99\\.999\\.999\\/9999\\-99;0;");
// The text an amount box shows when nothing was paid. The exit handlers skip the amount check
// while a box still holds exactly this text.
const QString kZeroMoney = QStringLiteral("0,00");
// confirmEntity asks one of these two questions when a contribution CNPJ fails
// CheckEmployerUnionCnpj. The first goes with the union tax CNPJ; the second with the associative,
// assistance and confederative ones.
const QString kEntityQuestionSindical = QStringLiteral(
    "Este campo deve ser preenchido obrigatoriamente como CNPJ da entidade sindical patronal. Confirma?");
const QString kEntityQuestion = QStringLiteral(
    "Este campo deve ser preenchido obrigatoriamente com o CNPJ da entidade sindical patronal. Confirma?");

// Field of the establishment table by name. Used to set the edit mask of a CNPJ column once that
// CNPJ has been accepted.
db::Field& col(const QString& name) { return EstablishmentTable().FieldByName(name); }
QString text(const QLineEdit* e) { return EditValue(e); }

// The display form of a stored count or percentage: all zeros empty, digits
// without their leading zeros, anything else as stored.
QString displayForm(const QString& stored) {
    if (!stored.isEmpty() && IsAllZeros(stored)) return QString();
    // Example: "0042" takes the digit branch and toLongLong makes it "42". A text such as "12A"
    // fails the digit test and is returned as stored.
    if (IsAllDigits(stored) && !stored.isEmpty()) return QString::number(stored.toLongLong());
    return stored;
}

// Written back as its integer value when it is one.
QString integerValue(const QString& value) {
    // Example: " 007 " trims to "007" and comes back as "7". An empty text comes back empty, and
    // "12a" comes back trimmed but otherwise unchanged.
    const QString t = value.trimmed();
    if (t.isEmpty() || !IsAllDigits(t)) return t;
    return QString::number(t.toLongLong());
}

// Caption label. With a buddy, its mnemonic moves focus to that control.
QLabel* label(const QString& text, QWidget* buddy = nullptr) {
    auto* l = new QLabel(text);
    if (buddy) l->setBuddy(buddy);
    return l;
}

// Folder-icon tool button that opens a picker. Its click is connected in connectHandlers, not
// here.
QToolButton* pickerButton(QWidget* parent, const char* name, const char* hint) {
    return MakeSpeedButton(parent, QString::fromLatin1(name), PickerIcons::OpenFolder(), QString::fromUtf8(hint));
}

// The yes/no groups pair Sim with value 1 and Não with value 2, so a chosen answer is stored as 1
// or 2. saveSteps relies on this when it turns the activity group's index into the field value.
const QStringList kSimNao = {QStringLiteral("Sim"), QStringLiteral("Não")};
const QStringList kValues12 = {QStringLiteral("1"), QStringLiteral("2")};

}  // namespace

// ---- Creation ---------------------------------------------------------------

TfmDadosEstab::TfmDadosEstab(QWidget* parent)
    : QDialog(parent), kit_(new EntryFormController(this)), rows_(kit_, nullptr) {
    setObjectName(QStringLiteral("fmDadosEstab"));
    setWindowTitle(QStringLiteral("Lobrix - Informações Referentes ao Estabelecimento"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Page changes start allowed. CheckSameInscription and the PAT participation failure in
    // ValidateAndSave set this to 0 after they warn.
    kit_->AllowPageChange = 1;
    // The controls must exist before the layout places them. Both must be done before
    // CompactLayouts and the tab order, which work on the placed widgets.
    buildControls();
    buildLayout();
    CompactLayouts(this);
    // Placing a control in a group box moves it in the focus chain: the order is set once all are placed.
    rows_.ApplyTabOrder({BtOk, BtVinculos, BtCancelar});
    QWidget::setTabOrder(deRazao, cbEncerramento);  // the closing box comes before its date
    // Handlers are connected last, once every control and button pointer has been set.
    connectHandlers();
    // 800x600 stands in for the screen size only when the form reports no screen. Otherwise the
    // real screen size goes to the scaling call.
    QSize screen(800, 600);
    if (QScreen* s = this->screen()) screen = s->size();
    forms::ScaleFormForScreen(this, screen, QSize(790, 560), QSize(1024, 600));
    forms::CenterOnActivate(this);
}

TfmDadosEstab::~TfmDadosEstab() {
    // A later form may already have replaced the global, so it is reset only when it still names
    // this form.
    if (fmDadosEstab == this) fmDadosEstab = nullptr;
}

void TfmDadosEstab::buildControls() {
    // The page control comes first. rows_ is rebuilt against it below, and every row after the
    // first group names its page through .page.
    pcInformacoes = new PageControl(this);
    pcInformacoes->setObjectName(QStringLiteral("pcInformacoes"));
    const std::pair<const char*, const char*> pages[] = {
        {"tCadastrais", "Informações Cadastrais"},        {"tEconomicas", "Informações Econômicas"},
        {"tEconomicas2", "Informações Econômicas (Cont)"}, {"tEconomicas3", "Informações Econômicas (Cont)"},
        {"tSindicais", "Informações Sindicais"},
    };
    // Five pages, created in the same order as the row groups below name them: tCadastrais,
    // tEconomicas, tEconomicas2, tEconomicas3, tSindicais.
    for (const auto& [name, caption] : pages) {
        auto* page = new QWidget;
        page->setObjectName(QString::fromLatin1(name));
        pcInformacoes->addTab(page, QString::fromUtf8(caption));
    }
    // Five long captions: each shows whole, in a smaller font where the form is narrow.
    FitTabCaptions(pcInformacoes);
    // The constructor built rows_ without a page control. It is replaced here, once the pages
    // exist and before Add creates any control.
    rows_ = ControlTable(kit_, &EstablishmentTable(), pcInformacoes);

    // Checks on leaving a field; kIfFilled: only when it holds something.
    auto exit = [this](void (TfmDadosEstab::*check)()) { return [this, check] { (this->*check)(); }; };
    // Entering a radio group gives its buttons the group's help, then focuses its choice or does
    // what the group's own entry does.
    auto enterGroup = [this](RadioGroup** group, void (TfmDadosEstab::*own)() = nullptr) {
        // The lambda captures the address of the member pointer, not its value. These lambdas are
        // built while the row list is written, before Add has made the group, so *group is read
        // only when the group is entered.
        return [this, group, own] {
            RadioGroup* g = *group;
            // Each button gets the group's help context. Ajuda reads the last entered control,
            // which may be one of the buttons.
            for (int i = 0; i < g->Count(); ++i) SetHelpContext(g->Button(i), HelpContextOf(g));
            // The size, PAT and centralised groups have their own entry method, which does the
            // focusing and any defaults.
            if (own) (this->*own)();
            else g->FocusChosenOrFirst();
        };
    };
    // The amounts are edited without their thousands dots; an empty one as zero.
    auto enterAmount = [](QLineEdit** amount) {
        // Reads the edit through its member's address, for the same reason as enterGroup.
        return [amount] {
            // An empty box becomes 0,00. Any other text loses its thousands dots. The whole text
            // is then selected, so typing replaces it.
            const QString t = (*amount)->text().trimmed();
            (*amount)->setText(t.isEmpty() ? kZeroMoney : RemoveDots(t));
            (*amount)->selectAll();
        };
    };
    // Shared hint prefix: each of the four CNPJ rows appends the name of its contribution.
    const QString cnpjHint = QStringLiteral("Informe o CNPJ da entidade sindical patronal beneficiada ");
    const QString percentHint = QStringLiteral("Informe o percentual de utilização desta modalidade");
    const QString patCountHint = QStringLiteral(
        "Informe o número de trabalhadores por estabelecimento(CNPJ) beneficiados pelo PAT de acordo com a faixa salarial.");

    // Each row binds a control to a table field where .field is given, and sets its help context,
    // hint and optional enter and exit handlers. The control made for a row is reached afterwards
    // through the member named in .edit or .group. Rows without .page sit above the pages.
    rows_.Add({
        // Outside the pages.
        {.name = "dbrTipoInscr", .help = 115, .field = "InInscrEstabelecimento", .enter = enterGroup(&dbrTipoInscr),
         .hint = "Selecione o tipo de Inscrição do Estabelecimento.", .title = "Tipo",
         .items = {"CNPJ", "CEI"}, .values = {"1", "3"}, .columns = 2, .group = &dbrTipoInscr},
        {.name = "mdInscricao", .help = 28, .flags = kReadOnly | kNoTabStop,
         .hint = "Informe a inscrição CNPJ/CEI do estabelecimento.", .edit = &mdInscricao},
        {.name = "edPrefixo", .width = 2, .help = 29, .flags = kReadOnly | kNoTabStop | kUpper,
         .hint = "Informe prefixos diferentes para agrupar informações.", .edit = &edPrefixo},
        {.name = "meCeiVinc", .width = 14, .help = 30,
         .exit = [this] { if (!EstablishmentValue("CoCgcVinculado").trimmed().isEmpty()) CheckLinkedCei(); },
         .enter = [this] {
             // The linked CEI is typed as plain digits. The mask switches to the digits one, and
             // the value is set again so it survives the mask change. CheckLinkedCei puts the CEI
             // mask back once the number passes.
             const QString v = text(meCeiVinc);
             SetDesignMask(meCeiVinc, kMaskCeiDigits);
             SetEditValue(meCeiVinc, v);
         },
         .flags = kDisabled, .hint = "Informe a inscrição CEI Vinculado.", .edit = &meCeiVinc},
        {.name = "deUsoEmpresa", .help = 32, .field = "TxUsoEstabelecimento", .exit = exit(&TfmDadosEstab::checkFreeText),
         .flags = kUpper | kIfFilled, .hint = "Informação de uso exclusivo da empresa.", .edit = &deUsoEmpresa},
        {.name = "dgTipoZuvo", .help = 27, .field = "InZuvoNegEstabelecimento", .enter = enterGroup(&dgTipoZuvo),
         .hint = "Informe o tipo de ZUVO da declaração.", .title = "Tipo de Declaração",
         .items = {"Com Empregados", "Sem Empregados"}, .values = {"0", "1"}, .columns = 1, .group = &dgTipoZuvo},
        {.name = "deRazao", .help = 117, .field = "NoRazaoEstabelecimento", .exit = exit(&TfmDadosEstab::checkName),
         .flags = kUpper | kIfFilled, .hint = "Informe a Razão Social do estabelecimento.", .edit = &deRazao},
        {.name = "edTotalEmpreg", .flags = kReadOnly | kNoTabStop,
         .hint = "Mostra o Total de Empregados Cadastrados", .edit = &edTotalEmpreg},
        {.name = "deDataEncerramento", .help = 61, .field = "DaEncerramentoAtividade",
         .exit = [this] { CheckClosingDate(1); }, .flags = kIfFilled,
         .hint = "Informar a Data de Encerramento das Atividades no formato dia/mês/ano.", .edit = &deDataEncerramento},
        {.name = "dgEmAtividade", .help = 171, .field = "InAtividadeAnoBase", .enter = enterGroup(&dgEmAtividade),
         .hint = "Informe se o estabelecimento esteve em  atividade no ano-base.", .title = "Exerceu atividade",
         .items = kSimNao, .values = kValues12, .columns = 2, .group = &dgEmAtividade},

        // tCadastrais
        {.name = "deLogradouro", .page = tCadastrais, .help = 35, .field = "EdEstabelecimento",
         .exit = exit(&TfmDadosEstab::checkStreet), .flags = kUpper | kIfFilled,
         .hint = "Informe o logradouro(rua,avenida,praça,...) do estabelecimento.", .edit = &deLogradouro},
        {.name = "deNumero", .page = tCadastrais, .help = 36, .field = "NuEnderecoEstabelecimento",
         .exit = exit(&TfmDadosEstab::checkNumber), .flags = kIfFilled,
         .hint = "Informe o número do estabelecimento no logradouro.", .edit = &deNumero},
        {.name = "deComplemento", .page = tCadastrais, .help = 37, .field = "TxComplemEstabelecimento",
         .exit = exit(&TfmDadosEstab::checkComplement), .flags = kUpper | kIfFilled,
         .hint = "Informe o complemento do endereço do estabelecimento.", .edit = &deComplemento},
        {.name = "deBairro", .page = tCadastrais, .help = 38, .field = "NoBairroEstabelecimento",
         .exit = exit(&TfmDadosEstab::checkDistrict), .flags = kUpper | kIfFilled,
         .hint = "Informe o bairro/distrito que está localizado o estabelecimento.", .edit = &deBairro},
        {.name = "deCEP", .page = tCadastrais, .mask = "99999-999;0;", .help = 39, .field = "CoCepEstabelecimento",
         .exit = exit(&TfmDadosEstab::checkCep), .flags = kIfFilled,
         .hint = "Informe o Código de Endereçamento Postal (CEP).", .edit = &deCEP},
        {.name = "deMunicipio", .page = tCadastrais, .mask = "99-99999;0;", .help = 42, .field = "CoMunicipio",
         .exit = [this] {
             // An emptied municipality code also empties the name and state that the last lookup
             // filled, and the check is skipped.
             if (text(deMunicipio).trimmed().isEmpty()) {
                 SetEstablishmentValue("NoMunicEstabelecimento", QString());
                 SetEstablishmentValue("SgUf", QString());
                 return;
             }
             checkMunicipality();
         },
         .hint = "Informe o código do município do estabelecimento ou selecione-o clicando no botão ao lado.",
         .edit = &deMunicipio},
        {.name = "deNomeMunicipio", .page = tCadastrais, .help = 43, .field = "NoMunicEstabelecimento",
         .flags = kReadOnly | kNoTabStop, .edit = &deNomeMunicipio},
        {.name = "deSiglaUF", .page = tCadastrais, .help = 44, .field = "SgUf", .flags = kReadOnly | kNoTabStop | kUpper,
         .edit = &deSiglaUF},
        {.name = "deDDD", .page = tCadastrais, .help = 45, .field = "NuDDD", .exit = [this] { checkAreaCode(1); },
         .flags = kIfFilled, .hint = "Informe o código DDD da cidade.", .edit = &deDDD},
        {.name = "deTelefone", .page = tCadastrais, .help = 45, .field = "NuTelefone",
         .exit = [this] {
             // The phone is checked only when filled. Focus then moves to the e-mail box, unless
             // the check refuses, which throws before the focus line.
             if (!text(deTelefone).trimmed().isEmpty()) checkPhone();
             deEmail->setFocus(Qt::OtherFocusReason);
         },
         .hint = "Informe o número do telefone no estabelecimento.", .edit = &deTelefone},
        {.name = "deEmail", .page = tCadastrais, .help = 40, .field = "TxEmailEstabelecimento",
         .exit = exit(&TfmDadosEstab::checkEmail), .flags = kLower, .hint = "Informe o e-mail do estabelecimento.",
         .edit = &deEmail},
        // Its page comes to the front.
        {.name = "InfCadDummy", .page = tCadastrais, .enter = [this] { kit_->MoveFocus(deCNAE); },
         .edit = &InfCadDummy},

        // tEconomicas
        {.name = "deCNAE", .page = tEconomicas, .mask = "99.99-9/99;0;", .help = 193, .field = "CoCnae2",
         .exit = [this] { checkCnae(1); }, .flags = kUpper | kIfFilled,
         .hint = "Informe o Código da Atividade Econômica ou selecione-o clicando no botão ao lado", .edit = &deCNAE},
        {.name = "edTxCNAE", .page = tEconomicas, .help = 46, .flags = kReadOnly | kNoTabStop, .edit = &edTxCNAE},
        {.name = "deNatJuridica", .page = tEconomicas, .mask = "999-9;0;", .help = 47, .field = "CoNaturezaJuridica",
         .exit = [this] {
             // Emptying the code clears the shown description without running the check.
             if (text(deNatJuridica).trimmed().isEmpty()) {
                 edTxNatJuridica->clear();
                 return;
             }
             checkLegalNature(1);
         },
         .hint = "Informe o Código da Natureza Jurídica do estabelecimento ou selecione-o clicando no botão ao lado",
         .edit = &deNatJuridica},
        {.name = "edTxNatJuridica", .page = tEconomicas, .help = 47, .flags = kReadOnly | kNoTabStop,
         .edit = &edTxNatJuridica},
        {.name = "deProprietarios", .page = tEconomicas, .help = 53, .field = "NuProprietEstabelecimento",
         .exit = exit(&TfmDadosEstab::checkOwners), .flags = kIfFilled,
         .hint = "Informar o número de proprietários/sócios que exercem atividade no estabelecimento.",
         .edit = &deProprietarios},
        {.name = "deDataBase", .page = tEconomicas, .help = 54, .field = "MeDataBase",
         .exit = [this] {
             // Leaving for a button checks nothing, but the move to the size page happens anyway.
             if (!kit_->LeftForSkipped() && !text(deDataBase).trimmed().isEmpty()) checkBaseMonth();
             // Unless a refusal threw first, leaving the month always moves to the size page and
             // runs the size group's entry. With no size chosen, that entry writes the default.
             pcInformacoes->SetCurrentPage(tEconomicas2);
             dgPorte->FocusChosenOrFirst();
             dgPorteEnter();
         },
         .flags = kExitEvenForSkipped, .hint = "Obrigatório somente para ZUVO com empregados.", .edit = &deDataBase},

        // tEconomicas2
        {.name = "dgPorte", .page = tEconomicas2, .help = 55, .field = "InPorte",
         .exit = exit(&TfmDadosEstab::dgPorteExit), .enter = enterGroup(&dgPorte, &TfmDadosEstab::dgPorteEnter),
         .hint = "Informe o Porte do estabelecimento",
         .title = "Porte do Estabelecimento",
         .items = {"Microempresa", "Empresa de Pequeno Porte", "Empresa/orgão não classificados nos ítens anteriores",
                   "Microempreendedor Individual"},
         .values = {"1", "2", "3", "4"}, .columns = 1, .group = &dgPorte},
        {.name = "dgOptanteSimples", .page = tEconomicas2, .help = 56, .field = "InOptanteSimples",
         .exit = [this] { dgPat->FocusChosenOrFirst(); }, .enter = enterGroup(&dgOptanteSimples),
         .flags = kExitEvenForSkipped,
         .hint = "Informe se Opta pelo Simples",
         .title = "Optante pelo Simples", .items = kSimNao, .values = kValues12, .columns = 2,
         .group = &dgOptanteSimples},
        {.name = "dgPat", .page = tEconomicas2, .help = 58, .field = "InParticipaPAT",
         .exit = exit(&TfmDadosEstab::dgPatExit), .enter = enterGroup(&dgPat, &TfmDadosEstab::dgPatEnter),
         .hint = "Informe se a empresa participa do PAT",
         .title = "Programa de Alimentação do Trabalhador (PAT)", .items = kSimNao, .values = kValues12,
         .columns = 2, .group = &dgPat},
        {.name = "PatDummy", .page = tEconomicas2, .edit = &PatDummy},

        // tEconomicas3
        {.name = "dePATVincMaior5", .page = tEconomicas3, .help = 58, .field = "NuVinculoPatMaior5",
         .exit = exit(&TfmDadosEstab::checkPatCountAbove), .enter = [this] { dePATVincMaior5->setCursorPosition(2); },
         .flags = kIfFilled, .hint = patCountHint, .edit = &dePATVincMaior5},
        {.name = "dePATVincMenor5", .page = tEconomicas3, .help = 58, .field = "NuVinculoPatMenor5",
         .exit = exit(&TfmDadosEstab::checkPatCountUpTo), .flags = kIfFilled, .hint = patCountHint,
         .edit = &dePATVincMenor5},
        {.name = "deServProprio", .page = tEconomicas3, .help = 58, .field = "PoServicoProprio",
         .exit = [this] { checkPercentage(0); }, .flags = kIfFilled, .hint = percentHint, .edit = &deServProprio},
        {.name = "deAdmCozinha", .page = tEconomicas3, .help = 58, .field = "PoAdmCozinha",
         .exit = [this] { checkPercentage(1); }, .flags = kIfFilled, .hint = percentHint, .edit = &deAdmCozinha},
        {.name = "deRefeicaoTransportadora", .page = tEconomicas3, .help = 58, .field = "PoRefeicaoTransportadora",
         .exit = [this] { checkPercentage(2); }, .flags = kIfFilled, .hint = percentHint,
         .edit = &deRefeicaoTransportadora},
        {.name = "deRefeicaoConvenio", .page = tEconomicas3, .help = 58, .field = "PoRefeicaoConvenio",
         .exit = [this] { checkPercentage(3); }, .flags = kIfFilled, .hint = percentHint,
         .edit = &deRefeicaoConvenio},
        {.name = "deCestaAlimento", .page = tEconomicas3, .help = 58, .field = "PoCestaAlimento",
         .exit = [this] { checkPercentage(4); }, .flags = kIfFilled, .hint = percentHint, .edit = &deCestaAlimento},
        {.name = "deAlimentacaoConvenio", .page = tEconomicas3, .help = 58, .field = "PoAlimentacaoConvenio",
         .exit = [this] {
             // Last PAT percentage: its own check runs first, then the check of all six together,
             // then the move to the centralisation question on the union page. This row has no
             // kIfFilled flag, so the chain runs even when the box is empty.
             checkPercentage(5);
             checkPatModalities();
             enterCentralisation();
         },
         .hint = percentHint, .edit = &deAlimentacaoConvenio},
        {.name = "PercentDummy", .page = tEconomicas3, .edit = &PercentDummy},

        // tSindicais
        {.name = "dbrCentralizada", .page = tSindicais, .help = 125, .field = "InCentralizada",
         .exit = exit(&TfmDadosEstab::dbrCentralizadaExit),
         .enter = enterGroup(&dbrCentralizada, &TfmDadosEstab::dbrCentralizadaEnter), .flags = kExitEvenForSkipped,
         .hint = "Selecione se o Estabelecimento teve pagamento da Contribuição Sindical Centralizada.",
         .title = "O recolhimento da Contribuição Sindical foi centralizado em outro estabelecimento (matriz/filial)?",
         .items = kSimNao, .values = kValues12, .columns = 2, .group = &dbrCentralizada},
        {.name = "dbeCNPJCentralizada", .page = tSindicais, .help = 175, .field = "CoCNPJCentralizada",
         .exit = [this] {
             // An empty centralising CNPJ skips both checks here. On save, checkCentralisation
             // still judges the flag without it.
             if (EstablishmentValue("CoCNPJCentralizada").trimmed().isEmpty()) return;
             checkCentralisingCnpj();
             checkCentralisation();
         },
         .enter = [this] {
             const QString own = EstablishmentValue("CoCgcCeiEstabelecimento");
             // The first 8 characters of the stored CNPJ can match the first 8 of the
             // establishment's own inscription. Then the selection starts at offset 11 and spans 7
             // characters. In the 99.999.999/9999-99 layout that is the part after the slash, so
             // only that part is retyped.
             if (own.left(8) == EstablishmentValue("CoCNPJCentralizada").left(8)) dbeCNPJCentralizada->setSelection(11, 7);
         },
         .hint = "Informe o CNPJ da matriz ou filial que centralizou o pagamento da contribuição sindical.",
         .edit = &dbeCNPJCentralizada},
        {.name = "deSindical", .page = tSindicais, .help = 175, .field = "CoCNPJSindical",
         .exit = [this] { checkUnionCnpj(true); }, .flags = kIfFilled,
         .hint = cnpjHint + "pela contribuição sindical.", .edit = &deSindical},
        {.name = "deValorSindical", .page = tSindicais, .width = 12, .help = 175,
         .exit = [this] {
             // An empty or 0,00 amount is not checked. Focus then goes to the membership question,
             // unless the check refuses and throws first.
             const QString t = deValorSindical->text().trimmed();
             if (!t.isEmpty() && t != kZeroMoney) CheckSindicalValue(deValorSindical);
             dbrSindicato->FocusChosenOrFirst();
         },
         .enter = enterAmount(&deValorSindical),
         .hint = "Informe o valor total pago pelo estabelecimento a título de contribuição sindical patronal.",
         .edit = &deValorSindical},
        {.name = "dbrSindicato", .page = tSindicais, .help = 200, .field = "InSindicalizada",
         .exit = exit(&TfmDadosEstab::dbrSindicatoExit), .enter = enterGroup(&dbrSindicato), .flags = kExitEvenForSkipped,
         .hint = "Selecione se Empresa é filiada a sindicato.",
         .title = "Empresa é Filiada a Sindicato?", .items = kSimNao, .values = kValues12, .columns = 2,
         .group = &dbrSindicato},
        {.name = "deAssociativa", .page = tSindicais, .help = 175, .field = "CoCNPJAssociativa",
         .exit = [this] { checkAssociationCnpj(true); }, .flags = kIfFilled,
         .hint = cnpjHint + "pela contribuição associativa.", .edit = &deAssociativa},
        {.name = "deValorAssociativa", .page = tSindicais, .width = 12, .help = 175,
         .exit = [this] {
             // Unlike the union tax amount, this exit moves no focus, so the next control is
             // reached by the normal tab order.
             const QString t = deValorAssociativa->text().trimmed();
             if (!t.isEmpty() && t != kZeroMoney) CheckSindicalValue(deValorAssociativa);
         },
         .enter = enterAmount(&deValorAssociativa),
         .hint = "Informe o valor total pago pelo estabelecimento a título de contribuição associativa patronal.",
         .edit = &deValorAssociativa},
        {.name = "deAssistencial", .page = tSindicais, .help = 175, .field = "CoCNPJAssistencial",
         .exit = [this] { checkOtherContributionCnpj(deAssistencial, "CoCNPJAssistencial", "assistencial", true); },
         .flags = kIfFilled, .hint = cnpjHint + "na contribuição assistencial.", .edit = &deAssistencial},
        {.name = "deValorAssistencial", .page = tSindicais, .width = 12, .help = 175,
         .exit = [this] {
             const QString t = deValorAssistencial->text().trimmed();
             if (!t.isEmpty() && t != kZeroMoney) CheckSindicalValue(deValorAssistencial);
         },
         .enter = enterAmount(&deValorAssistencial),
         .hint = "Informe o valor total pago pelo estabelecimento a título de contribuição assistencial patronal.",
         .edit = &deValorAssistencial},
        {.name = "deConfederativa", .page = tSindicais, .help = 175, .field = "CoCNPJConfederativa",
         .exit = [this] { checkOtherContributionCnpj(deConfederativa, "CoCNPJConfederativa", "confederativa", true); },
         .flags = kIfFilled, .hint = cnpjHint + "pela contribuição confederativa.", .edit = &deConfederativa},
        {.name = "deValorConfederativa", .page = tSindicais, .width = 12, .help = 175,
         .exit = [this] {
             const QString t = deValorConfederativa->text().trimmed();
             if (!t.isEmpty() && t != kZeroMoney) CheckSindicalValue(deValorConfederativa);
         },
         .enter = enterAmount(&deValorConfederativa),
         .hint = "Informe o valor total pago pelo estabelecimento a título de contribuição confederativa patronal.",
         .edit = &deValorConfederativa},
    });

    for (QLineEdit* amount : {deValorSindical, deValorAssociativa, deValorAssistencial, deValorConfederativa})
        amount->setAlignment(Qt::AlignRight);
    // They only catch Tab at the end of the address, of the PAT answer and of the percentages, so
    // that it does not land on Ok.
    for (QLineEdit* dummy : {InfCadDummy, PatDummy, PercentDummy}) {
        // One pixel and no frame, so the dummies take focus without being seen. Only InfCadDummy
        // has an enter handler; the other two just hold the Tab.
        dummy->setFixedSize(1, 1);
        dummy->setFrame(false);
    }

    // The closing box is not a bound row. Its clicks go through cbEncerramentoClick, which writes
    // InEncerramentoAtividade as 1 or 2 and locks or unlocks the date.
    cbEncerramento = new QCheckBox(QStringLiteral("Encerrou as Atividades"), this);
    cbEncerramento->setObjectName(QStringLiteral("cbEncerramento"));
    cbEncerramento->setToolTip(QStringLiteral("Informe se o estabelecimento encerrou as atividades"));
    SetHelpContext(cbEncerramento, 60);

    // Base-year banner, bold and 1.3 times the default size. ShowBaseYear sets its text from the
    // closing date.
    paAnoBase = new QFrame(this);
    paAnoBase->setObjectName(QStringLiteral("paAnoBase"));
    paAnoBase->setFrameShape(QFrame::StyledPanel);
    lbAnoBase = new QLabel(paAnoBase);
    QFont bold = lbAnoBase->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    lbAnoBase->setFont(bold);
    (new QHBoxLayout(paAnoBase))->addWidget(lbAnoBase, 0, Qt::AlignCenter);

    // Starts disabled. LoadEstablishment and pInscricao enable it together with meCeiVinc, and
    // only for a CNPJ inscription.
    lbCeiVinculado = label(QStringLiteral("CEI Vinculado"), meCeiVinc);
    lbCeiVinculado->setObjectName(QStringLiteral("lbCeiVinculado"));
    lbCeiVinculado->setEnabled(false);

    sbCodMunicipio = pickerButton(this, "sbCodMunicipio", "Selecione o Código do Município.");
    sbCNAE = pickerButton(this, "sbCNAE", "Selecione o Código da Atividade Econômica.");
    sbNatJuridica = pickerButton(this, "sbNatJuridica", "Selecione o Código da Natureza Jurídica.");

    BtOk = MakeFormButton(this, "BtOk", "&Ok", QStyle::SP_DialogOkButton);
    BtVinculos = MakeFormButton(this, "BtVinculos", "&Vínculos", QStyle::SP_FileDialogDetailedView);
    BtCancelar = MakeFormButton(this, "BtCancelar", "&Cancelar", QStyle::SP_DialogCancelButton);
    BtAjuda = MakeFormButton(this, "BtAjuda", "&Ajuda", QStyle::SP_DialogHelpButton);
    // The four buttons share one minimum height, so the button column lines up.
    for (QPushButton* b : {BtOk, BtVinculos, BtCancelar, BtAjuda}) b->setMinimumHeight(32);
    BtAjuda->setToolTip(QStringLiteral("Aciona o Ajuda do campo selecionado"));
    // Ajuda shows the help of the control entered last: it must not become that control.
    BtAjuda->setFocusPolicy(Qt::NoFocus);

    // A click on these buttons does not run the exit check of the field being left. Ok and
    // Vínculos run every check through ValidateAndSave, and Cancelar asks before it discards
    // anything.
    for (QWidget* b : {static_cast<QWidget*>(BtOk), static_cast<QWidget*>(BtVinculos),
                       static_cast<QWidget*>(BtCancelar), static_cast<QWidget*>(BtAjuda)})
        kit_->SkipChecksFor(b);
    kit_->SetCancelButton(BtCancelar);
    kit_->AttachPageControl(pcInformacoes);
}

void TfmDadosEstab::buildLayout() {
    // Button column on the left. Everything else sits in the body to its right, with stretch 1.
    auto* outer = new QHBoxLayout(this);
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("pnlBotoes"));
    panel->setFrameShape(QFrame::StyledPanel);
    auto* panelLayout = new QVBoxLayout(panel);
    for (QPushButton* b : {BtOk, BtVinculos, BtCancelar, BtAjuda}) panelLayout->addWidget(b);
    panelLayout->addStretch();
    outer->addWidget(panel);

    auto* body = new QVBoxLayout;
    outer->addLayout(body, 1);

    // Above the pages, two columns of one-line groups: the form must fit its design height.
    auto* top = new QGridLayout;
    body->addLayout(top);
    // Row 0 of the top grid holds the base-year banner across both columns.
    top->addWidget(paAnoBase, 0, 0, 1, 2);
    auto* inscricao = new QGroupBox(QStringLiteral("Inscrição"), this);
    auto* il = new QHBoxLayout(inscricao);
    // The group's own title is dropped, because the Tipo label beside it names it inside the
    // Inscrição box.
    dbrTipoInscr->setTitle(QString());
    il->addWidget(label(QStringLiteral("Tipo"), dbrTipoInscr));
    il->addWidget(dbrTipoInscr);
    il->addWidget(label(QStringLiteral("Número"), mdInscricao));
    il->addWidget(mdInscricao);
    il->addWidget(label(QStringLiteral("Prefixo"), edPrefixo));
    il->addWidget(edPrefixo);
    il->addWidget(lbCeiVinculado);
    il->addWidget(meCeiVinc);
    edPrefixo->setMaximumWidth(40);
    // Widths fit the longest masked text each box can show.
    FitWidthToText(mdInscricao, QStringLiteral("99.999.999/9999-99"));
    FitWidthToText(meCeiVinc, QStringLiteral("99.999.999.999-9"));
    top->addWidget(inscricao, 1, 0);
    // The declaration type alone beside the inscription, so that the whole linked CEI fits there within
    // the design width; the activity question goes beside the closing.
    top->addWidget(dgTipoZuvo, 1, 1, 3, 1);

    auto* razao = new QGroupBox(QStringLiteral("Razão Social "), this);
    auto* rl = new QHBoxLayout(razao);
    // The company name takes the spare width, and the employee total keeps a narrow box beside it.
    rl->addWidget(deRazao, 1);
    rl->addWidget(label(QStringLiteral("Total Empregados"), edTotalEmpreg));
    rl->addWidget(edTotalEmpreg);
    edTotalEmpreg->setMaximumWidth(80);
    auto* uso = new QGroupBox(QStringLiteral("Para Uso da Empresa"), this);
    (new QHBoxLayout(uso))->addWidget(deUsoEmpresa);
    auto* razaoUso = new QHBoxLayout;
    razaoUso->addWidget(razao, 1);
    razaoUso->addWidget(uso);
    top->addLayout(razaoUso, 2, 0);

    auto* encerra = new QGroupBox(QStringLiteral("Encerramento Atividades"), this);
    encerra->setObjectName(QStringLiteral("gbEncerraAtiv"));
    auto* el = new QHBoxLayout(encerra);
    el->addWidget(cbEncerramento);
    el->addWidget(label(QStringLiteral("Data de Encerramento\n(DD/MM/AAAA)"), deDataEncerramento));
    el->addWidget(deDataEncerramento);
    el->addStretch();
    deDataEncerramento->setMaximumWidth(110);
    auto* atividade = new QHBoxLayout;
    atividade->addWidget(encerra, 1);
    atividade->addWidget(dgEmAtividade);
    atividade->addWidget(label(QStringLiteral("no ano-base")));
    top->addLayout(atividade, 3, 0);
    // Column 0 takes three parts of the width, column 1 one part.
    top->setColumnStretch(0, 3);
    top->setColumnStretch(1, 1);
    body->addWidget(pcInformacoes, 1);

    // tCadastrais
    {
        // Address page: one Endereço box in row 0, with an empty stretching row below it.
        auto* grid = new QGridLayout(pcInformacoes->widget(tCadastrais));
        auto* endereco = new QGroupBox(QStringLiteral("Endereço"));
        auto* g = new QGridLayout(endereco);
        g->addWidget(label(QStringLiteral("Logradouro ( rua, avenida, praça, ... )"), deLogradouro), 0, 0, 1, 2);
        g->addWidget(label(QStringLiteral("Número"), deNumero), 0, 2);
        g->addWidget(deLogradouro, 1, 0, 1, 2);
        g->addWidget(deNumero, 1, 2);
        g->addWidget(label(QStringLiteral("Complemento ( apto, sala... )"), deComplemento), 2, 0);
        g->addWidget(label(QStringLiteral("Bairro/Distrito"), deBairro), 2, 1);
        g->addWidget(label(QStringLiteral("CEP"), deCEP), 2, 2);
        g->addWidget(deComplemento, 3, 0);
        g->addWidget(deBairro, 3, 1);
        g->addWidget(deCEP, 3, 2);
        auto* municipio = new QGroupBox(QStringLiteral("Município"));
        auto* m = new QGridLayout(municipio);
        m->addWidget(label(QStringLiteral("Código"), deMunicipio), 0, 0, 1, 2);
        m->addWidget(label(QStringLiteral("Nome"), deNomeMunicipio), 0, 2);
        m->addWidget(label(QStringLiteral("UF"), deSiglaUF), 0, 3);
        m->addWidget(deMunicipio, 1, 0);
        m->addWidget(sbCodMunicipio, 1, 1);
        m->addWidget(deNomeMunicipio, 1, 2);
        m->addWidget(deSiglaUF, 1, 3);
        m->setColumnStretch(2, 1);
        deMunicipio->setMaximumWidth(90);
        deSiglaUF->setMaximumWidth(40);
        // In row 4, the Município box spans the first two address columns and the Telefone box
        // takes the third.
        g->addWidget(municipio, 4, 0, 1, 2);
        auto* telefone = new QGroupBox(QStringLiteral("Telefone Estabelecimento "));
        auto* t = new QGridLayout(telefone);
        t->addWidget(label(QStringLiteral("DDD"), deDDD), 0, 0);
        t->addWidget(label(QStringLiteral("Número"), deTelefone), 0, 1);
        t->addWidget(deDDD, 1, 0);
        t->addWidget(deTelefone, 1, 1);
        deDDD->setMaximumWidth(50);
        g->addWidget(telefone, 4, 2);
        g->addWidget(label(QStringLiteral("E-mail do Estabelecimento"), deEmail), 5, 0, 1, 3);
        g->addWidget(deEmail, 6, 0, 1, 2);
        // InfCadDummy takes the cell after e-mail in the last row of the address box.
        g->addWidget(InfCadDummy, 6, 2);
        g->setColumnStretch(0, 2);
        g->setColumnStretch(1, 2);
        grid->addWidget(endereco, 0, 0);
        grid->setRowStretch(1, 1);
    }
    // tEconomicas
    {
        auto* grid = new QGridLayout(pcInformacoes->widget(tEconomicas));
        auto* cnae = new QGroupBox(QStringLiteral("Atividade Econômica (CNAE)"));
        auto* c = new QGridLayout(cnae);
        c->addWidget(label(QStringLiteral("Informe a principal atividade econômica do estabelecimento.")), 0, 0, 1, 3);
        c->addWidget(label(QStringLiteral("Código"), deCNAE), 1, 0, 1, 2);
        c->addWidget(label(QStringLiteral("Descrição"), edTxCNAE), 1, 2);
        c->addWidget(deCNAE, 2, 0);
        c->addWidget(sbCNAE, 2, 1);
        c->addWidget(edTxCNAE, 2, 2);
        c->setColumnStretch(2, 1);
        deCNAE->setMaximumWidth(110);
        auto* natju = new QGroupBox(QStringLiteral("Natureza Jurídica"));
        auto* n = new QGridLayout(natju);
        n->addWidget(label(QStringLiteral("Informe a Natureza Jurídica que caracteriza o estabelecimento.")), 0, 0, 1, 3);
        // Legal nature: code box and picker button, then the description in the stretching third
        // column, as in the CNAE box above.
        n->addWidget(label(QStringLiteral("Classificação "), deNatJuridica), 1, 0, 1, 2);
        n->addWidget(label(QStringLiteral("Descrição"), edTxNatJuridica), 1, 2);
        n->addWidget(deNatJuridica, 2, 0);
        n->addWidget(sbNatJuridica, 2, 1);
        n->addWidget(edTxNatJuridica, 2, 2);
        n->setColumnStretch(2, 1);
        deNatJuridica->setMaximumWidth(110);
        auto* prop = new QGroupBox(QStringLiteral("Proprietários"));
        auto* p = new QVBoxLayout(prop);
        p->addWidget(label(QStringLiteral("Informe o número de proprietários")));
        p->addWidget(deProprietarios);
        auto* data = new QGroupBox(QStringLiteral("Data-Base"));
        auto* d = new QVBoxLayout(data);
        d->addWidget(label(QStringLiteral("Informe a Data-Base da maioria dos empregados")));
        d->addWidget(label(QStringLiteral("Mês"), deDataBase));
        d->addWidget(deDataBase);
        deProprietarios->setMaximumWidth(60);
        deDataBase->setMaximumWidth(60);
        // CNAE and legal nature span both columns; owners and base month share row 2.
        grid->addWidget(cnae, 0, 0, 1, 2);
        grid->addWidget(natju, 1, 0, 1, 2);
        grid->addWidget(prop, 2, 0);
        grid->addWidget(data, 2, 1);
        grid->setRowStretch(3, 1);
    }
    // tEconomicas2
    {
        auto* grid = new QGridLayout(pcInformacoes->widget(tEconomicas2));
        grid->addWidget(dgPorte, 0, 0, 2, 1);
        grid->addWidget(dgOptanteSimples, 0, 1);
        auto* pat = new QGroupBox(QStringLiteral("Programa de Alimentação do Trabalhador (PAT)"));
        SetHelpContext(pat, 57);
        pat->setToolTip(QStringLiteral("Informe se a empresa participa do PAT"));
        auto* p = new QVBoxLayout(pat);
        p->addWidget(label(QStringLiteral(" Informe se a empresa participa do PAT.")));
        // The enclosing PAT box carries the title, so the group's own title is cleared.
        dgPat->setTitle(QString());
        p->addWidget(dgPat);
        p->addWidget(PatDummy);
        grid->addWidget(pat, 1, 1);
        grid->setRowStretch(2, 1);
        // The buttons of the two option groups get a plain, not bold, font.
        for (RadioGroup* g : {dgPorte, dgOptanteSimples})
            for (int i = 0; i < g->Count(); ++i) {
                QFont plain = g->Button(i)->font();
                plain.setBold(false);
                g->Button(i)->setFont(plain);
            }
    }
    // tEconomicas3
    {
        auto* grid = new QGridLayout(pcInformacoes->widget(tEconomicas3));
        paPAT = new QFrame;
        paPAT->setObjectName(QStringLiteral("paPAT"));
        auto* p = new QGridLayout(paPAT);
        auto* counts = new QGroupBox(QStringLiteral("Número de Trabalhadores Beneficiados pelo PAT"));
        auto* c = new QGridLayout(counts);
        c->addWidget(label(QStringLiteral("Trabalhadores com mais\nde 5 salários mínimos"), dePATVincMaior5), 0, 0);
        c->addWidget(label(QStringLiteral("Trabalhadores com menos/igual\na 5 salários mínimos"), dePATVincMenor5), 0, 1);
        c->addWidget(dePATVincMaior5, 1, 0);
        c->addWidget(dePATVincMenor5, 1, 1);
        p->addWidget(counts, 0, 0, 1, 3);
        const std::pair<QLineEdit*, const char*> percents[] = {
            {deServProprio, "Serviço Próprio (%)"},
            {deAdmCozinha, "Administração de Cozinhas (%)"},
            {deRefeicaoTransportadora, "Refeições Transportadas (%)"},
            {deRefeicaoConvenio, "Refeição Convênio (%)"},
            {deCestaAlimento, "Cesta de Alimentos (%)"},
            {deAlimentacaoConvenio, "Alimentação Convênio (%)"},
        };
        int i = 0;
        for (const auto& [edit, caption] : percents) {
            // Each group of three percentages takes two rows. Index 0 to 2 put labels in row 1 and
            // edits in row 2; index 3 to 5 use rows 3 and 4. The column is i % 3, and PercentDummy
            // takes row 5.
            p->addWidget(label(QString::fromUtf8(caption), edit), 1 + (i / 3) * 2, i % 3);
            p->addWidget(edit, 2 + (i / 3) * 2, i % 3);
            edit->setMaximumWidth(80);
            ++i;
        }
        p->addWidget(PercentDummy, 5, 0);
        // The PAT panel starts disabled. loadSizeSimplesPatClosing and dgPatExit enable it when
        // the PAT answer is Sim.
        paPAT->setEnabled(false);
        grid->addWidget(paPAT, 0, 0);
        grid->setRowStretch(1, 1);
    }
    // tSindicais
    {
        auto* grid = new QGridLayout(pcInformacoes->widget(tSindicais));
        grid->addWidget(dbrCentralizada, 0, 0, 1, 3);
        grid->addWidget(label(QStringLiteral("Estabelecimento Centralizador"), dbeCNPJCentralizada), 1, 0);
        grid->addWidget(dbeCNPJCentralizada, 1, 1);
        grid->addWidget(label(QStringLiteral("CNPJ da entidade sindical beneficiária")), 2, 1);
        grid->addWidget(label(QStringLiteral("Valor Total Recolhido (R$)")), 2, 2);
        const std::tuple<QLineEdit*, QLineEdit*, const char*> contributions[] = {
            {deSindical, deValorSindical, "Contribuição (Tributo) Sindical"},
            {deAssociativa, deValorAssociativa, "             Contribuição Associativa\n(Mensalidade Sindical do Filiado)"},
            {deAssistencial, deValorAssistencial, "Contribuição Assistencial"},
            {deConfederativa, deValorConfederativa, "Contribuição Confederativa"},
        };
        // Rows: 3 union tax, 4 the membership group, 5 associative, 6 assistance, 7 confederative,
        // then the stretch row 8.
        int row = 3;
        for (const auto& [cnpj, amount, caption] : contributions) {
            // row++ gives the membership group its own row just before the associative row and
            // pushes that row down by one.
            if (cnpj == deAssociativa) grid->addWidget(dbrSindicato, row++, 0, 1, 3);
            grid->addWidget(label(QString::fromUtf8(caption), cnpj), row, 0);
            grid->addWidget(cnpj, row, 1);
            grid->addWidget(amount, row, 2);
            ++row;
        }
        grid->setRowStretch(row, 1);
    }
}

void TfmDadosEstab::connectHandlers() {
    // A click acts after the check of the field being left, as any other move.
    auto onClick = [this](RadioGroup* group, void (TfmDadosEstab::*handler)()) {
        for (int i = 0; i < group->Count(); ++i)
            connect(group->Button(i), &QRadioButton::clicked, this, [this, handler] {
                // The handler runs through RunAction, and only once the pending exit checks of the
                // field being left have passed.
                if (!kit_->RunPendingChecks()) return;
                kit_->RunAction([this, handler] { (this->*handler)(); });
            });
    };
    onClick(dbrTipoInscr, &TfmDadosEstab::pInscricao);
    onClick(dgTipoZuvo, &TfmDadosEstab::dgTipoZuvoClick);
    onClick(dgPorte, &TfmDadosEstab::SyncSimplesWithPorte);
    onClick(dgPat, &TfmDadosEstab::dgPatClick);
    // The closing box follows the same rule as the radio groups: the pending checks come first.
    connect(cbEncerramento, &QCheckBox::clicked, this, [this] {
        if (!kit_->RunPendingChecks()) return;
        kit_->RunAction([this] { cbEncerramentoClick(); });
    });

    // The buttons connect directly. Their exit checks are skipped by SkipChecksFor, and Ok and
    // Vínculos run the full checks themselves.
    connect(BtOk, &QPushButton::clicked, this, &TfmDadosEstab::BtOkClick);
    connect(BtVinculos, &QPushButton::clicked, this, &TfmDadosEstab::BtVinculosClick);
    connect(BtCancelar, &QPushButton::clicked, this, &TfmDadosEstab::BtCancelarClick);
    connect(BtAjuda, &QPushButton::clicked, this, &TfmDadosEstab::BtAjudaClick);
    connect(sbCodMunicipio, &QToolButton::clicked, this, &TfmDadosEstab::sbCodMunicipioClick);
    connect(sbCNAE, &QToolButton::clicked, this, &TfmDadosEstab::sbCNAEClick);
    connect(sbNatJuridica, &QToolButton::clicked, this, &TfmDadosEstab::sbNatJuridicaClick);
}

// ---- Showing and loading ------------------------------------------------------

void TfmDadosEstab::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A dialog can be shown more than once, but the row is loaded only on the first show.
    if (shown_) return;
    shown_ = true;
    FormShow();
}

// Positions the table on the row of Key. The result tells whether that row exists.
bool TfmDadosEstab::findRow() { return EstablishmentTable().FindKey(Key.Fields()); }

void TfmDadosEstab::FormShow() {
    // The table is opened here when needed, and FormClose closes it again.
    if (!EstablishmentTable().Active()) EstablishmentTable().Open();
    // hold_ is a member, so the hold on this key in the database folder lasts as long as the form
    // object. FormClose reads it to decide whether it may touch the row.
    hold_.emplace(EstablishmentTable().database().folder(), Key);
    if (!hold_->Held()) {
        // Open in another copy's form: nothing is loaded, nothing written.
        ShowEstablishmentInUse(Key);
        closeUnloaded();
        return;
    }
    // A new establishment skips the recovery of an interrupted operation.
    showStored(!IsNewEstablishment);
}

void TfmDadosEstab::closeUnloaded() {
    // Queued, so that reject runs after the current handler (the show event or the load) has
    // returned, not in the middle of it.
    QMetaObject::invokeMethod(this, [this] {
        forms::SetModalResult(this, forms::mrCancel);
        reject();
    }, Qt::QueuedConnection);
}

void TfmDadosEstab::showStored(bool recoverMarker) {
    // The edits are cleared and the linked CEI mask dropped first, so nothing from an earlier load
    // stays. This path also serves the reload after a RowChanged failure.
    ClearEdits(this);
    SetDesignMask(meCeiVinc, QString());
    found_ = findRow();
    if (!found_) {
        ShowMessageByCode(QStringLiteral("1006"));
        // Nothing to edit: the form closes instead of showing an empty row.
        closeUnloaded();
        return;
    }
    if (recoverMarker) {
        // The row is looked up again after the recovery, so the load reads the key's row.
        RecoverInterruptedOperation(Key);
        findRow();
    }
    // Order matters. The row loads into the bound controls, the amount boxes are filled from their
    // fields, the Simples group follows the size, and RefreshAll redisplays everything.
    LoadEstablishment();
    ShowContributionValues();
    SyncSimplesWithPorte();
    kit_->RefreshAll();
}

void TfmDadosEstab::LoadEstablishment() {
    // The row goes into edit mode at once and stays there until the save posts it or the form
    // cancels it.
    EstablishmentTable().Edit();
    // The form shows stored zeros empty (a CNPJ, the closing date): a field still empty when the
    // form saves means the same value, which stays as it was stored.
    loadedZeros_.clear();
    for (int i = 0; i < EstablishmentTable().FieldCount(); ++i) {
        const db::Field& f = EstablishmentTable().Fields(i);
        // Example: a stored CoCNPJSindical of 14 zeros is recorded here. loadUnionControls then
        // shows it empty, and saveSteps writes the 14 zeros back if the box is still empty.
        if (!f.AsString().isEmpty() && IsAllZeros(f.AsString())) loadedZeros_.insert(f.FieldName(), f.AsString());
    }
    // Kept for the save, which updates the contracts' linked CEI only when the new value differs
    // from this one.
    loadedCeiVinculado_ = EstablishmentValue("CoCgcVinculado");

    // The inscription and its type.
    const QString inscricao = EstablishmentValue("CoCgcCeiEstabelecimento");
    // Type 1 is shown as a CNPJ. Any other stored type is shown under the CEI mask, without its
    // first two characters (mid(2, 12)).
    const bool cnpj = EstablishmentValue("InInscrEstabelecimento") == QLatin1String("1");
    if (cnpj) {
        SetDesignMask(mdInscricao, kMaskCnpj);
        SetEditValue(mdInscricao, inscricao);
    } else {
        SetDesignMask(mdInscricao, kMaskCei);
        SetEditValue(mdInscricao, inscricao.mid(2, 12));
    }
    // ContextInscriptionType is shared program state. CheckSameInscription, dgTipoZuvoClick and
    // the contracts' CEI update read it.
    ContextInscriptionType = cnpj ? QStringLiteral("1") : QStringLiteral("3");
    meCeiVinc->setEnabled(cnpj);
    lbCeiVinculado->setEnabled(cnpj);
    // The linked CEI can be edited only for a CNPJ inscription.
    SetLocked(meCeiVinc, !cnpj);
    edPrefixo->setText(EstablishmentValue("NuPrefixoEstabelecimento"));

    // The linked CEI.
    const QString cei = EstablishmentValue("CoCgcVinculado");
    // A linked CEI that fails the 14-digit length check is shown raw, without a mask. A valid one
    // that is not all zeros gets the CEI mask. An all-zero one leaves the box empty, as ClearEdits
    // left it.
    if (!IsAccepted(CheckDigitsLength(cei, QStringLiteral("14")))) {
        SetDesignMask(meCeiVinc, QString());
        meCeiVinc->setText(cei.mid(2, 12));
    } else if (!IsAllZeros(cei)) {
        SetDesignMask(meCeiVinc, kMaskCei);
        SetEditValue(meCeiVinc, cei.mid(2, 12));
    }

    // The employee count, recounted.
    WorkEmpregados = EstablishmentValue("NuVinculosEstabelecimento");
    const int count = dmEntradaDados->CountContracts(Key);
    // Example: stored 000007 with 7 contracts. "7" differs from "000007", so the value is rebuilt,
    // padded to six. A stored "7" with 7 contracts is kept as it is. The box always shows the
    // integer, here 7.
    if (QString::number(count) != WorkEmpregados) WorkEmpregados = PadLeftZeros(QString::number(count), 6);
    edTotalEmpreg->setText(QString::number(WorkEmpregados.toInt()));

    // Zero placeholders are shown empty.
    const std::pair<const char*, const char*> placeholders[] = {
        {"CoCepEstabelecimento", "00000000"}, {"CoMunicipio", "0000000"}, {"CoCnae", "00000"},
        {"CoNaturezaJuridica", "0000"}};
    // A field equal to its all-zero placeholder is cleared, so its box shows empty. loadedZeros_
    // still holds the stored zeros.
    for (const auto& [name, zeros] : placeholders)
        if (EstablishmentValue(QString::fromLatin1(name)) == QLatin1String(zeros)) SetEstablishmentValue(QString::fromLatin1(name), QString());

    // Descriptions of the activity and the legal nature.
    const QString cnae = EstablishmentValue("CoCnae2");
    // A CoCnae2 of seven zeros leaves the description as ClearEdits left it. An empty or unknown
    // code shows an empty description.
    if (cnae != QLatin1String("0000000"))
        edTxCNAE->setText(!cnae.isEmpty() && dmLobrix->taCNAE.FindKey({cnae})
                              ? dmLobrix->taCNAE.FieldByName(QStringLiteral("NoCnae")).AsString()
                              : QString());
    const QString natju = EstablishmentValue("CoNaturezaJuridica");
    if (natju != QLatin1String("0000"))
        edTxNatJuridica->setText(!natju.isEmpty() && dmLobrix->taNatJu.FindKey({natju})
                                     ? dmLobrix->taNatJu.FieldByName(QStringLiteral("NoNaturezaJuridica")).AsString()
                                     : QString());

    // Declaration type.
    const bool comEmpregados = EstablishmentValue("InZuvoNegEstabelecimento") == QLatin1String("0");
    // Value 0 is the declaration with employees. Only then is Vínculos enabled, and only otherwise
    // is the activity question asked. Without employees the total shows 0.
    BtVinculos->setEnabled(comEmpregados);
    dgEmAtividade->setEnabled(!comEmpregados);
    if (!comEmpregados) edTotalEmpreg->setText(QStringLiteral("0"));
    // An unanswered activity question defaults to 1, Sim.
    if (EstablishmentValue("InAtividadeAnoBase").isEmpty()) SetEstablishmentValue("InAtividadeAnoBase", QStringLiteral("1"));

    // LoadAll runs twice. The second pass is needed because the two helpers rewrite fields the
    // first pass showed: the PAT answer, the closing date, the counts, the percentages and the
    // CNPJs.
    kit_->LoadAll();
    loadSizeSimplesPatClosing();
    loadUnionControls();
    kit_->LoadAll();

    // The load sets the open marker to 0. FormClose clears it when it is not empty, and so does
    // goOnAfterSave after a save without employees.
    SetEstablishmentValue("InOpcaoAberta", QStringLiteral("0"));
    pcInformacoes->SetCurrentPage(tCadastrais);
    // QPointer guards the queued focus call in case the form is gone before it runs. The call is
    // queued so it lands after the dialog has finished showing.
    QPointer<QLineEdit> street = deLogradouro;
    QMetaObject::invokeMethod(this, [street] { if (street) street->setFocus(Qt::OtherFocusReason); },
                              Qt::QueuedConnection);
}

void TfmDadosEstab::loadSizeSimplesPatClosing() {
    // Re-enabled here. SyncSimplesWithPorte runs after the load and disables it again for size
    // index 2.
    dgOptanteSimples->setEnabled(true);
    const QString pat = EstablishmentValue("InParticipaPAT").trimmed();
    // PAT answer 1 opens the PAT panel and 2 closes it. Any other value is cleared to empty, with
    // the panel closed.
    if (pat == QLatin1String("2")) {
        paPAT->setEnabled(false);
    } else if (pat == QLatin1String("1")) {
        paPAT->setEnabled(true);
    } else {
        SetEstablishmentValue("InParticipaPAT", QString());
        paPAT->setEnabled(false);
    }

    // A stored closing flag of 1 checks the box and runs its click handler, which unlocks the date
    // and redraws the banner.
    if (EstablishmentValue("InEncerramentoAtividade") == QLatin1String("1")) {
        cbEncerramento->setChecked(true);
        cbEncerramentoClick();
    } else {
        cbEncerramento->setChecked(false);
    }
    // An all-zero closing date is cleared before the banner reads it, so the banner shows AnoBase.
    if (EstablishmentValue("DaEncerramentoAtividade") == QLatin1String("00000000")) SetEstablishmentValue("DaEncerramentoAtividade", QString());
    ShowBaseYear(EstablishmentValue("DaEncerramentoAtividade"));

    // Counts, the street number and the percentages are shown through displayForm and kept in the
    // Work strings. The exit checks pad them again, and saveSteps writes the padded forms.
    WorkNumero = displayForm(EstablishmentValue("NuEnderecoEstabelecimento"));
    SetEstablishmentValue("NuEnderecoEstabelecimento", WorkNumero);
    WorkPatMaior5 = displayForm(EstablishmentValue("NuVinculoPatMaior5"));
    SetEstablishmentValue("NuVinculoPatMaior5", WorkPatMaior5);
    WorkPatMenor5 = displayForm(EstablishmentValue("NuVinculoPatMenor5"));
    SetEstablishmentValue("NuVinculoPatMenor5", WorkPatMenor5);
    const char* percents[] = {"PoServicoProprio",   "PoAdmCozinha",    "PoRefeicaoTransportadora",
                              "PoRefeicaoConvenio", "PoCestaAlimento", "PoAlimentacaoConvenio"};
    for (int i = 0; i < 6; ++i) {
        const QString name = QString::fromLatin1(percents[i]);
        WorkPercent[i] = displayForm(EstablishmentValue(name));
        SetEstablishmentValue(name, WorkPercent[i]);
    }
}

void TfmDadosEstab::loadUnionControls() {
    for (const char* name : {"CoCNPJSindical", "CoCNPJAssociativa", "CoCNPJAssistencial", "CoCNPJConfederativa",
                             "CoCNPJCentralizada"})
        if (EstablishmentValue(QString::fromLatin1(name)) == QLatin1String("00000000000000")) SetEstablishmentValue(QString::fromLatin1(name), QString());
    // Centralised 2: the union tax CNPJ is unlocked, and the centralising CNPJ is locked only when
    // empty. Centralised 1: the reverse. No answer: both are unlocked. A filled CNPJ always stays
    // unlocked.
    const QString centralizada = EstablishmentValue("InCentralizada");
    if (centralizada == QLatin1String("2")) {
        SetLocked(deSindical, false);
        SetLocked(dbeCNPJCentralizada, EstablishmentValue("CoCNPJCentralizada").isEmpty());
    } else if (centralizada == QLatin1String("1")) {
        SetLocked(dbeCNPJCentralizada, false);
        SetLocked(deSindical, EstablishmentValue("CoCNPJSindical").isEmpty());
    } else {
        SetLocked(deSindical, false);
        SetLocked(dbeCNPJCentralizada, false);
    }
}

void TfmDadosEstab::ShowContributionValues() {
    const std::pair<QLineEdit*, const char*> amounts[] = {
        {deValorSindical, "VaGlobalSindical"}, {deValorAssociativa, "VaGlobalAssociativa"},
        {deValorAssistencial, "VaGlobalAssistencial"}, {deValorConfederativa, "VaGlobalConfederativa"}};
    for (const auto& [edit, name] : amounts) {
        const QString v = EstablishmentValue(QString::fromLatin1(name));
        if (v.isEmpty() || v == QLatin1String("000000000")) {
            edit->setText(kZeroMoney);
            continue;
        }
        // Stored amounts are nine digits of cents. Example: "12345" pads to "000012345" and splits
        // into "0000123" and "45". FormatMoneyText then gets "0000123,45". An empty value or nine
        // zeros shows 0,00.
        const QString padded = PadLeftZeros(v, 9);
        edit->setText(FormatMoneyText(padded.left(7) + QLatin1Char(',') + padded.mid(7)).trimmed());
    }
}

QString TfmDadosEstab::CentsText(const QString& display) {
    // Turns a shown amount back into nine digits of cents. Example: "1.234,56" trims to 8
    // characters. Without its dots it is "1234,56"; the first 8 characters lose the comma, giving
    // "123456", and padding gives "000123456". "0,00" ends as nine zeros.
    const int length = int(display.trimmed().size());
    QString t = RemoveDots(display);
    QString head = t.left(length);
    head.remove(QLatin1Char(','));
    t = head + t.mid(length);
    // Padded, never cut: a longer text is what the length check refuses.
    return t.size() >= 9 ? t : PadLeftZeros(t, 9);
}

// ---- Refusals -----------------------------------------------------------------

QString TfmDadosEstab::rule(const QString& code) {
    // Each rule result passes through here, so lastCode_ holds it for refuse(lastCode_, ...) calls
    // written on the same line as the check.
    lastCode_ = code;
    return code;
}

// Shows the coded message at the control, returns focus to it and throws SilentAbort. Nothing
// after a refusal runs, and the remaining checks of ValidateAndSave are skipped. SavedOrTold
// catches only DbError, so the throw also leaves the save.
void TfmDadosEstab::refuse(const QString& code, QWidget* focus) {
    ShowMessageByCode(code, focus);
    kit_->FocusBack(focus);
    throw SilentAbort();
}

// Like refuse, but throws SilentAbort::KeepingPageChange. confirmEntity picks the plain
// SilentAbort when a page change is to be refused, so this variant lets a pending page change go
// ahead.
void TfmDadosEstab::refuseKeepingPage(const QString& code, QWidget* focus) {
    ShowMessageByCode(code, focus);
    kit_->FocusBack(focus);
    throw SilentAbort::KeepingPageChange();
}

// ---- Identification -----------------------------------------------------------

void TfmDadosEstab::pInscricao() {
    // Key.inscription is refreshed from the field first, because the save's contract delete and
    // the contracts' CEI update use it.
    Key.inscription = EstablishmentValue("CoCgcCeiEstabelecimento");
    const QString inscricao = Key.inscription;
    const int length = int(inscricao.trimmed().size());
    const QString type = EstablishmentValue("InInscrEstabelecimento");
    // A 12-character inscription is widened with 00 to 14 characters for the checks. Example:
    // "123456789012" becomes "00123456789012".
    const QString number = length == 12 ? QStringLiteral("00") + inscricao : inscricao;

    // When the inscription does not match its type, focus goes to the other type's button: index 0
    // gives button 1, any other index gives button 0.
    if (!IsAccepted(rule(CheckInscriptionByType(number, type))))
        refuseKeepingPage(lastCode_, dbrTipoInscr->Button(dbrTipoInscr->ItemIndex() == 0 ? 1 : 0));
    const QString code = rule(CheckInscription(number));
    // Code 0050 formats the inscription box by length and type. 0051 and 0052 return with the box
    // as it was. Any other code closes and empties the linked CEI and refuses.
    if (code == QLatin1String("0050")) {
        auto disableCei = [this] {
            meCeiVinc->setEnabled(false);
            SetLocked(meCeiVinc, true);
            meCeiVinc->clear();
            lbCeiVinculado->setEnabled(false);
            SetEstablishmentValue("CoCgcVinculado", QString());
        };
        // 14 characters of type 1 show as a CNPJ and open the linked CEI. 14 of type 3 show their
        // last 12 under the CEI-as-CNPJ mask. 12 characters close the linked CEI and then show the
        // widened number for type 1, or the 12 as they are otherwise.
        if (length == 14 && type == QLatin1String("1")) {
            SetDesignMask(mdInscricao, kMaskCnpj);
            SetEditValue(mdInscricao, inscricao);
            meCeiVinc->setEnabled(true);
            SetLocked(meCeiVinc, false);
            lbCeiVinculado->setEnabled(true);
        } else if (length == 14 && type == QLatin1String("3")) {
            SetDesignMask(mdInscricao, kMaskCeiAsCnpj);
            SetEditValue(mdInscricao, inscricao.mid(2, 12));
        } else if (length == 12) {
            disableCei();
            if (type == QLatin1String("1")) {
                SetDesignMask(mdInscricao, kMaskCnpj);
                SetEditValue(mdInscricao, number);
            } else {
                SetDesignMask(mdInscricao, kMaskCeiAsCnpj);
                SetEditValue(mdInscricao, inscricao);
            }
        }
        return;
    }
    if (code == QLatin1String("0051") || code == QLatin1String("0052")) return;
    meCeiVinc->setEnabled(false);
    meCeiVinc->clear();
    SetLocked(meCeiVinc, true);
    lbCeiVinculado->setEnabled(false);
    SetEstablishmentValue("CoCgcVinculado", QString());
    refuseKeepingPage(code, mdInscricao);
}

void TfmDadosEstab::CheckLinkedCei() {
    const QString typed = text(meCeiVinc).trimmed();
    // Empty or all zeros counts as no linked CEI: the box loses its mask and is emptied. saveSteps
    // then stores 14 zeros.
    if (typed.isEmpty() || IsAllZeros(typed)) {
        SetDesignMask(meCeiVinc, QString());
        meCeiVinc->clear();
        return;
    }
    // A linked CEI on a CEI inscription (type 3) is refused with code 0350 and emptied. Focus is
    // queued to Ok so it lands after the current focus move, and the throw lets a pending page
    // change go ahead.
    if (EstablishmentValue("InInscrEstabelecimento") == QLatin1String("3")) {
        ShowMessageByCode(rule(QStringLiteral("0350")));
        SetDesignMask(meCeiVinc, QString());
        meCeiVinc->clear();
        QPointer<QPushButton> okButton = BtOk;
        QMetaObject::invokeMethod(this, [okButton] { if (okButton) okButton->setFocus(); }, Qt::QueuedConnection);
        throw SilentAbort::KeepingPageChange();
    }
    // The typed digits are widened with 00 for the rule checks, the same way pInscricao widens a
    // 12-character inscription.
    const QString widened = QStringLiteral("00") + typed;
    if (!IsAccepted(rule(CheckCeiNumber(widened)))) refuseKeepingPage(lastCode_, meCeiVinc);
    if (!IsAccepted(rule(CheckLinkedCeiForInscriptionType(EstablishmentValue("InInscrEstabelecimento"), widened))))
        refuseKeepingPage(lastCode_, meCeiVinc);
    // The box takes the CEI mask only after both checks have passed.
    SetDesignMask(meCeiVinc, kMaskCei);
    SetEditValue(meCeiVinc, typed);
    // A declaration-type refusal focuses the chosen declaration-type button, or the first one when
    // none is chosen.
    if (!IsAccepted(rule(CheckNegativeDeclarationType(EstablishmentValue("InZuvoNegEstabelecimento"), EstablishmentValue("InInscrEstabelecimento"),
                                              widened))))
        refuseKeepingPage(lastCode_, dgTipoZuvo->Button(qMax(0, dgTipoZuvo->ItemIndex())));
}

void TfmDadosEstab::checkName() {
    QString name = EstablishmentValue("NoRazaoEstabelecimento");
    const QString code =
        rule(CheckCompanyName(name, EstablishmentValue("CoCgcCeiEstabelecimento"), EstablishmentValue("InInscrEstabelecimento")));
    // The local copy is written back before a refusal can throw. checkStreet, checkComplement,
    // checkDistrict and checkEmail write theirs back only after they pass.
    SetEstablishmentValue("NoRazaoEstabelecimento", name);
    if (!IsAccepted(code)) refuseKeepingPage(code, deRazao);
}

void TfmDadosEstab::checkFreeText() {
    // A refused free text sends focus back to the company-use box.
    if (!IsAccepted(rule(CheckFreeText(EstablishmentValue("TxUsoEstabelecimento"))))) refuseKeepingPage(lastCode_, deUsoEmpresa);
}

void TfmDadosEstab::checkStreet() {
    QString street = EstablishmentValue("EdEstabelecimento");
    const QString code = rule(CheckStreet(street));
    if (!IsAccepted(code)) refuse(code, deLogradouro);
    SetEstablishmentValue("EdEstabelecimento", street);
}

void TfmDadosEstab::checkNumber() {
    const QString number = EstablishmentValue("NuEnderecoEstabelecimento").trimmed();
    // Example: "12" is checked as "000012" in WorkNumero and written back to the field as "12".
    // saveSteps pads the field to six again. An empty number is checked in its padded form and
    // left empty.
    WorkNumero = PadLeftZeros(number, 6);
    if (!IsAccepted(rule(CheckStreetNumber(WorkNumero)))) refuse(lastCode_, deNumero);
    if (!number.isEmpty()) SetEstablishmentValue("NuEnderecoEstabelecimento", integerValue(number));
}

void TfmDadosEstab::checkComplement() {
    QString complement = EstablishmentValue("TxComplemEstabelecimento");
    const QString code = rule(CheckComplement(complement));
    if (!IsAccepted(code)) refuse(code, deComplemento);
    SetEstablishmentValue("TxComplemEstabelecimento", complement);
    // Number and complement are judged together, and that refusal focuses the number box, not the
    // complement.
    if (!IsAccepted(rule(CheckNumberOrComplement(EstablishmentValue("NuEnderecoEstabelecimento"), complement)))) refuse(lastCode_, deNumero);
}

void TfmDadosEstab::checkDistrict() {
    QString district = EstablishmentValue("NoBairroEstabelecimento");
    const QString code = rule(CheckDistrict(district));
    if (!IsAccepted(code)) refuse(code, deBairro);
    SetEstablishmentValue("NoBairroEstabelecimento", district);
}

void TfmDadosEstab::checkCep() {
    // The CEP alone is checked here; checkMunicipality then checks it against the municipality.
    if (!IsAccepted(rule(CheckCep(EstablishmentValue("CoCepEstabelecimento"))))) refuse(lastCode_, deCEP);
}

void TfmDadosEstab::checkMunicipality() {
    QString name, state, code, kind;
    // The lookup fills the municipality's name and state and returns a code and a kind. Both are
    // written before a refusal can throw, so the read-only boxes show what the lookup found.
    TCriticaZuvo().CheckMunicipalityCep(EstablishmentValue("CoMunicipio"), name, state, EstablishmentValue("CoCepEstabelecimento"), code, kind);
    SetEstablishmentValue("NoMunicEstabelecimento", name);
    SetEstablishmentValue("SgUf", state);
    lastCode_ = code;
    // Kinds 0 and 4 pass. Kind 1 refuses at the municipality code, any other kind at the CEP.
    if (kind != QLatin1String("0") && kind != QLatin1String("4"))
        refuse(code, kind == QLatin1String("1") ? deMunicipio : deCEP);
    // The address page comes to the front, which matters when the check runs from the picker or
    // from the save.
    pcInformacoes->SetCurrentPage(tCadastrais);
}

void TfmDadosEstab::checkAreaCode(int mode) {
    if (!IsAccepted(rule(CheckAreaCode(EstablishmentValue("NuDDD"))))) refuse(lastCode_, deDDD);
    // The state warning compares the DDD with the first two characters of the municipality code.
    // On field exit (mode 1) it is shown without refusing; the save (mode 0) does not show it.
    const QString warning = CheckAreaCodeForState(EstablishmentValue("NuDDD"), EstablishmentValue("CoMunicipio").left(2));
    if (mode == 1 && !IsAccepted(warning)) ShowMessageByCode(rule(warning));
}

void TfmDadosEstab::checkPhone() {
    if (!IsAccepted(rule(CheckPhoneNumber(EstablishmentValue("NuTelefone"))))) refuse(lastCode_, deTelefone);
    // A refusal of the DDD-and-phone pair focuses the DDD box.
    if (!IsAccepted(rule(CheckPhoneAndAreaCode(EstablishmentValue("NuDDD"), EstablishmentValue("NuTelefone"))))) refuse(lastCode_, deDDD);
}

void TfmDadosEstab::checkEmail() {
    QString email = EstablishmentValue("TxEmailEstabelecimento");
    const QString code = rule(CheckEmail(email));
    if (!IsAccepted(code)) {
        // Left for a page tab, the refusal must also keep the page, or the
        // focus would go back to a field the user no longer sees.
        if (qobject_cast<QTabBar*>(kit_->ExitTarget())) refuse(code, deEmail);
        refuseKeepingPage(code, deEmail);
    }
    // The e-mail is written back only after it passes.
    SetEstablishmentValue("TxEmailEstabelecimento", email);
}

void TfmDadosEstab::checkCnae(int mode) {
    const QString cnae = EstablishmentValue("CoCnae2");
    if (!IsAccepted(rule(CheckCnae(cnae)))) refuse(lastCode_, deCNAE);
    const QString forName = rule(CheckCnaeForName(cnae, EstablishmentValue("NoRazaoEstabelecimento")));
    // Code 0363 from the CNAE-and-name check does not refuse. On field exit (mode 1) it is shown
    // after the description has been filled.
    if (!IsAccepted(forName) && forName != QLatin1String("0363")) refuse(forName, deCNAE);
    const QString description = dmLobrix->taCNAE.FindKey({cnae})
                                    ? dmLobrix->taCNAE.FieldByName(QStringLiteral("NoCnae")).AsString()
                                    : QString();
    edTxCNAE->setText(description);
    // The description is stored in TxtCnae as well as shown. A code not found in the table stores
    // an empty one.
    SetEstablishmentValue("TxtCnae", description);
    if (mode == 1 && forName == QLatin1String("0363")) ShowMessageByCode(forName);
}

void TfmDadosEstab::checkLegalNature(int mode) {
    const QString natju = EstablishmentValue("CoNaturezaJuridica");
    if (!IsAccepted(rule(CheckLegalNature(natju)))) refuse(lastCode_, deNatJuridica);
    const QString description = dmLobrix->taNatJu.FindKey({natju})
                                    ? dmLobrix->taNatJu.FieldByName(QStringLiteral("NoNaturezaJuridica")).AsString()
                                    : QString();
    edTxNatJuridica->setText(description);
    // The legal nature's description is stored in TxtNatJur in the same way.
    SetEstablishmentValue("TxtNatJur", description);
    const QString warning = rule(CheckLegalNatureForName(natju, EstablishmentValue("NoRazaoEstabelecimento")));
    // The nature-and-name result is only a warning, shown on field exit and not shown by the save.
    if (mode == 1 && !IsAccepted(warning)) ShowMessageByCode(warning);
}

void TfmDadosEstab::checkOwners() {
    const QString owners = EstablishmentValue("NuProprietEstabelecimento").trimmed();
    // Checked as two characters, so "3" is judged as "03". The field keeps the integer, and
    // saveSteps pads it again.
    if (!IsAccepted(rule(CheckDigitsLength(PadLeftZeros(owners, 2), QStringLiteral("2"))))) refuse(lastCode_, deProprietarios);
    if (!owners.isEmpty()) SetEstablishmentValue("NuProprietEstabelecimento", integerValue(owners));
}

void TfmDadosEstab::checkBaseMonth() {
    // Example: "3" is checked as "03". The second check ties the month's requirement to the
    // declaration type.
    const QString month = PadLeftZeros(EstablishmentValue("MeDataBase"), 2);
    if (!IsAccepted(rule(CheckBaseMonth(month)))) refuse(lastCode_, deDataBase);
    if (!IsAccepted(rule(CheckBaseMonthRequired(month, EstablishmentValue("InZuvoNegEstabelecimento"))))) refuse(lastCode_, deDataBase);
}

void TfmDadosEstab::CheckSameInscription() {
    db::Query& q = dmEntradaDados->quValidaEstab;
    q.Close();
    q.SQL().clear();
    // Reads the distinct name, legal nature and CNAE of every row of the base year with this
    // inscription, type and linked CEI. More than one distinct row means those rows disagree.
    q.SQL() << QStringLiteral("select distinct NoRazaoEstabelecimento,CoNaturezaJuridica,CoCnae2")
            << QStringLiteral("from BD8Emp") << QStringLiteral("where AnBase = :sAnoBase and")
            << QStringLiteral("      CoCgcCeiEstabelecimento = :sInscricao and")
            << QStringLiteral("      InInscrEstabelecimento = :tipoinscricao and")
            << QStringLiteral("      CoCgcVinculado = :sCeiVinc");
    q.ParamByName(QStringLiteral("sInscricao")).AsString = EstablishmentValue("CoCgcCeiEstabelecimento");
    q.ParamByName(QStringLiteral("tipoinscricao")).AsString = ContextInscriptionType;
    q.ParamByName(QStringLiteral("sAnoBase")).AsString = Key.year;
    q.ParamByName(QStringLiteral("sCeiVinc")).AsString = EstablishmentValue("CoCgcVinculado");
    q.Open();
    // Each kind of difference is warned once. The nature is compared only on rows whose name
    // matches, and the CNAE only where the nature also matches. A row that repeats a difference
    // already warned is skipped.
    if (q.RecordCount() > 1) {
        bool nameGiven = false, natureGiven = false, cnaeGiven = false;
        for (q.First(); !q.Eof(); q.Next()) {
            if (q.FieldByName(QStringLiteral("NoRazaoEstabelecimento")).AsString() != EstablishmentValue("NoRazaoEstabelecimento")) {
                if (nameGiven) continue;
                nameGiven = true;
                msg::ShowWarning(QStringLiteral(
                    "Esta inscrição já esta cadastrada com outra Razão Social. Verificar qual a correta."));
            } else if (q.FieldByName(QStringLiteral("CoNaturezaJuridica")).AsString() != EstablishmentValue("CoNaturezaJuridica")) {
                if (natureGiven) continue;
                natureGiven = true;
                // A differing nature or CNAE brings the economic page forward before its warning.
                pcInformacoes->SetCurrentPage(tEconomicas);
                msg::ShowWarning(QStringLiteral(
                    "Esta Inscrição já esta cadastrada com outra Natureza Jurídica. Verificar qual a correta."));
            } else if (q.FieldByName(QStringLiteral("CoCnae2")).AsString() != EstablishmentValue("CoCnae2")) {
                if (cnaeGiven) continue;
                cnaeGiven = true;
                pcInformacoes->SetCurrentPage(tEconomicas);
                msg::ShowWarning(
                    QStringLiteral("Esta inscrição já esta cadastrada com outro CNAE. Verificar qual o correto."));
            } else {
                continue;
            }
            // Any warning here blocks the next page change. This check never throws, so the save
            // goes on.
            kit_->AllowPageChange = 0;
        }
    }
    q.Close();
}

// ---- Size, Simples, PAT, closing -------------------------------------------------

void TfmDadosEstab::SyncSimplesWithPorte() {
    // Size index 2 (value 3) forces Simples to 2 and disables its group. No size empties Simples
    // and reopens it. The other sizes reopen Simples and keep its answer.
    const int index = dgPorte->ItemIndex();
    if (index == 2) {
        // Cleared first: the bound group writes its (empty) choice into the field.
        dgOptanteSimples->SetItemIndex(-1);
        SetEstablishmentValue("InOptanteSimples", QStringLiteral("2"));
        dgOptanteSimples->setEnabled(false);
    } else if (index < 0) {
        dgOptanteSimples->setEnabled(true);
        dgOptanteSimples->SetItemIndex(-1);
        SetEstablishmentValue("InOptanteSimples", QString());
    } else {
        dgOptanteSimples->setEnabled(true);
    }
}

void TfmDadosEstab::dgPorteEnter() {
    // With a size chosen, entering the group only focuses it.
    if (dgPorte->ItemIndex() >= 0) return dgPorte->FocusChosenOrFirst();
    dgPorte->FocusChosenOrFirst();
    // With none chosen, InPorte is set to 5, which matches none of the group's four values.
    // Simples is set to 2 and closed, as for size index 2.
    SetEstablishmentValue("InPorte", QStringLiteral("5"));
    dgOptanteSimples->SetItemIndex(-1);
    SetEstablishmentValue("InOptanteSimples", QStringLiteral("2"));
    dgOptanteSimples->setEnabled(false);
}

void TfmDadosEstab::dgPorteExit() {
    // Tab from the size group skips the Simples group while it is disabled.
    if (dgOptanteSimples->isEnabled())
        dgOptanteSimples->FocusChosenOrFirst();
    else
        dgPat->FocusChosenOrFirst();
}

void TfmDadosEstab::checkSize() {
    // qMax(0, ...) focuses the first button when no size is chosen.
    if (!IsAccepted(rule(CheckCompanySize(EstablishmentValue("InPorte")))))
        refuseKeepingPage(lastCode_, dgPorte->Button(qMax(0, dgPorte->ItemIndex())));
}

void TfmDadosEstab::checkSimples() {
    // A disabled Simples group is not checked, whether size index 2 or the default from
    // dgPorteEnter disabled it.
    if (!dgOptanteSimples->isEnabled()) return;
    QWidget* focus = dgOptanteSimples->Button(qMax(0, dgOptanteSimples->ItemIndex()));
    if (!IsAccepted(rule(CheckSimplesOption(EstablishmentValue("InOptanteSimples"))))) refuseKeepingPage(lastCode_, focus);
    if (!IsAccepted(rule(CheckSimplesForSize(EstablishmentValue("InOptanteSimples"), EstablishmentValue("InPorte")))))
        refuseKeepingPage(lastCode_, focus);
}

void TfmDadosEstab::setPatValuesEmpty() {
    // The two counts and the six percentages. dgPatClick calls this when the PAT answer is
    // anything but 1.
    for (const char* name : {"NuVinculoPatMaior5", "NuVinculoPatMenor5", "PoServicoProprio", "PoAdmCozinha",
                             "PoRefeicaoTransportadora", "PoRefeicaoConvenio", "PoCestaAlimento",
                             "PoAlimentacaoConvenio"})
        SetEstablishmentValue(QString::fromLatin1(name), QString());
}

void TfmDadosEstab::dgPatClick() {
    // Choosing Sim changes nothing here; the panel opens when the group is left. Any other answer
    // closes the panel and empties its fields.
    if (EstablishmentValue("InParticipaPAT") == QLatin1String("1")) return;
    paPAT->setEnabled(false);
    setPatValuesEmpty();
}

void TfmDadosEstab::dgPatEnter() {
    dgPat->FocusChosenOrFirst();
    // When nothing is chosen the answer field is emptied, so the exit asks the question.
    if (dgPat->ItemIndex() >= 0) return;
    SetEstablishmentValue("InParticipaPAT", QString());
}

void TfmDadosEstab::dgPatExit() {
    int index = dgPat->ItemIndex();
    if (index < 0) {
        // With no choice yet, the question is asked and the answer written to both the group and
        // the field. No also runs dgPatClick to close the panel and empty its values.
        const bool yes = msg::AskYesNo(QStringLiteral("A empresa participa do PAT ?"));
        index = yes ? 0 : 1;
        dgPat->SetItemIndex(index);
        SetEstablishmentValue("InParticipaPAT", yes ? QStringLiteral("1") : QStringLiteral("2"));
        if (!yes) dgPatClick();
    }
    // Sim opens the PAT panel on its page, at the first count. No goes straight to the
    // centralisation question.
    if (index == 0) {
        pcInformacoes->SetCurrentPage(tEconomicas3);
        paPAT->setEnabled(true);
        dePATVincMaior5->setFocus(Qt::OtherFocusReason);
    } else {
        enterCentralisation();
    }
}

void TfmDadosEstab::refuseAtPatPlace(const QString& code, QWidget* field) {
    // With the PAT fields closed, the answer to the PAT question is what stands wrong.
    QWidget* place = paPAT->isEnabled() ? field : dgPat->Button(qMax(0, dgPat->ItemIndex()));
    // Throws the plain SilentAbort, as refuse does.
    ShowMessageByCode(code, place);
    kit_->FocusBack(place);
    throw SilentAbort();
}

void TfmDadosEstab::checkPatCountAbove() {
    const QString count = EstablishmentValue("NuVinculoPatMaior5").trimmed();
    // WorkPatMaior5 keeps the six-digit form that saveSteps writes; the field keeps the integer.
    WorkPatMaior5 = PadLeftZeros(count, 6);
    if (!IsAccepted(rule(CheckPatWorkerCount(WorkPatMaior5)))) {
        refuseAtPatPlace(lastCode_, dePATVincMaior5);
    }
    if (!count.isEmpty()) SetEstablishmentValue("NuVinculoPatMaior5", integerValue(count));
}

void TfmDadosEstab::checkPatCountUpTo() {
    const QString count = EstablishmentValue("NuVinculoPatMenor5").trimmed();
    WorkPatMenor5 = PadLeftZeros(count, 6);
    // When both counts are all zeros and the PAT answer is 1, code 3626 replaces the count check.
    // WorkPatMaior5 is padded again because it may still hold the unpadded form from the load.
    const bool bothZero = IsAllZeros(WorkPatMenor5) && IsAllZeros(PadLeftZeros(WorkPatMaior5, 6));
    const QString code = rule(bothZero && EstablishmentValue("InParticipaPAT") == QLatin1String("1") ? QStringLiteral("3626")
                                                                                      : CheckPatWorkerCount(WorkPatMenor5));
    if (!IsAccepted(code)) {
        // The PAT counts page comes forward before the refusal.
        pcInformacoes->SetCurrentPage(tEconomicas3);
        refuseAtPatPlace(code, dePATVincMenor5);
    }
    if (!count.isEmpty()) SetEstablishmentValue("NuVinculoPatMenor5", integerValue(count));
}

void TfmDadosEstab::checkPatCounts() {
    checkPatCountAbove();
    checkPatCountUpTo();
    // Both count checks run first to refresh the Work strings, then the rule for the pair. Code
    // 3525 only warns; any other failure refuses at the PAT answer.
    const QString code = rule(CheckPatWorkers(EstablishmentValue("InParticipaPAT"), WorkPatMenor5, WorkPatMaior5));
    if (IsAccepted(code)) return;
    if (code == QLatin1String("3525")) {
        ShowMessageByCode(code);
        return;
    }
    refuse(code, dgPat->Button(qMax(0, dgPat->ItemIndex())));
}

void TfmDadosEstab::checkPercentage(int index) {
    QLineEdit* edits[] = {deServProprio,      deAdmCozinha,    deRefeicaoTransportadora,
                          deRefeicaoConvenio, deCestaAlimento, deAlimentacaoConvenio};
    // The field name comes from the row bound to the edit, so index 0 to 5 maps to
    // PoServicoProprio through PoAlimentacaoConvenio.
    const QString name = rows_.Row(edits[index]->objectName())->field;
    const QString value = EstablishmentValue(name).trimmed();
    // Example: "5" becomes "005", both for the check and in WorkPercent, which saveSteps writes.
    WorkPercent[index] = PadLeftZeros(value, 3);
    const QString code = rule(CheckPercentage(WorkPercent[index]));
    // Code 3521 is always shown. It refuses only while the PAT panel is open; with the panel
    // closed the value is still written back.
    if (code == QLatin1String("3521")) {
        ShowMessageByCode(code, paPAT->isEnabled() ? edits[index] : nullptr);
        if (paPAT->isEnabled()) {
            pcInformacoes->SetCurrentPage(tEconomicas3);
            kit_->FocusBack(edits[index]);
            throw SilentAbort();
        }
    } else if (!IsAccepted(code)) {
        refuseAtPatPlace(code, edits[index]);
    }
    if (!value.isEmpty()) SetEstablishmentValue(name, integerValue(value));
}

void TfmDadosEstab::checkPatModalities() {
    const char* names[] = {"PoServicoProprio",   "PoAdmCozinha",    "PoRefeicaoTransportadora",
                           "PoRefeicaoConvenio", "PoCestaAlimento", "PoAlimentacaoConvenio"};
    std::array<QString, 6> percents;
    for (int i = 0; i < 6; ++i) {
        // All six values are read again from the fields here, so WorkPercent matches them even for
        // boxes that were never left.
        WorkPercent[i] = PadLeftZeros(EstablishmentValue(QString::fromLatin1(names[i])).trimmed(), 3);
        percents[i] = WorkPercent[i];
    }
    // A refusal focuses the first percentage, or the PAT answer when the panel is closed.
    if (!IsAccepted(rule(CheckPatModalities(EstablishmentValue("InParticipaPAT"), percents)))) {
        refuseAtPatPlace(lastCode_, deServProprio);
    }
}

void TfmDadosEstab::cbEncerramentoClick() {
    // Checked: the date is unlocked and the flag set to 1. Unchecked: the flag becomes 2 and the
    // date is emptied and locked. The banner is redrawn in both cases.
    if (cbEncerramento->isChecked()) {
        SetLocked(deDataEncerramento, false);
        SetEstablishmentValue("InEncerramentoAtividade", QStringLiteral("1"));
    } else {
        SetEstablishmentValue("InEncerramentoAtividade", QStringLiteral("2"));
        SetEstablishmentValue("DaEncerramentoAtividade", QString());
        SetLocked(deDataEncerramento, true);
    }
    ShowBaseYear(EstablishmentValue("DaEncerramentoAtividade"));
}

void TfmDadosEstab::ShowBaseYear(const QString& date) {
    // The date is DDMMYYYY. When characters 4 to 7 equal AnoBase + 1 the banner shows that year.
    // Any other date, or an empty one, shows AnoBase.
    const int year = date.mid(4, 4) == QString::number(Program().AnoBase + 1) ? Program().AnoBase + 1 : Program().AnoBase;
    lbAnoBase->setText(QStringLiteral("Ano-Base %1").arg(year));
}

std::uint8_t TfmDadosEstab::FollowingYearFlag() {
    // 1 only when the closing box is on and the closing year is AnoBase + 1. goOnAfterSave stores
    // it in CurrentEstablishment and in the context.
    return EstablishmentValue("InEncerramentoAtividade") == QLatin1String("1") &&
                   EstablishmentValue("DaEncerramentoAtividade").mid(4, 4) == QString::number(Program().AnoBase + 1)
               ? 1
               : 0;
}

void TfmDadosEstab::CheckClosingDate(int mode) {
    // A refusal focuses the checkbox while the date is locked, since the locked date cannot be
    // edited. Otherwise it focuses the date.
    if (!IsAccepted(rule(CheckClosingOfActivity(EstablishmentValue("InEncerramentoAtividade"), EstablishmentValue("DaEncerramentoAtividade"),
                                        QString::number(Program().AnoBase), 0))))
        refuse(lastCode_, IsLocked(deDataEncerramento) ? static_cast<QWidget*>(cbEncerramento)
                                                       : static_cast<QWidget*>(deDataEncerramento));
    // The save (mode 0) stops after the rule. The banner and the question belong to field exit
    // only.
    if (mode != 1) return;
    const QString date = EstablishmentValue("DaEncerramentoAtividade");
    ShowBaseYear(date);
    const int next = Program().AnoBase + 1;
    if (date.mid(4, 4) != QString::number(next)) return;
    // A closing in the following year must be confirmed. Yes keeps it and reminds about the
    // current year's declaration. No undoes the closing and runs the click handler, which locks
    // the date and redraws the banner.
    const bool yes = msg::AskYesNo(
        QStringLiteral("Ao preencher este campo, você estará declarando a ZUVO, ano-base %1 antecipada. "
                       "Esta opção deve ser utilizada somente quando o estabelecimento está encerrando as "
                       "atividades no exercício de %1.\r\nConfirma o Encerramento?")
            .arg(next));
    if (yes) {
        msg::ShowWarning(
            QStringLiteral("Não se esqueça de entregar também a declaração referente ao ano-base %1").arg(Program().AnoBase));
        return;
    }
    SetEstablishmentValue("InEncerramentoAtividade", QStringLiteral("2"));
    SetEstablishmentValue("DaEncerramentoAtividade", QString());
    cbEncerramento->setChecked(false);
    cbEncerramentoClick();
}

// ---- Union contributions and centralisation ---------------------------------------

void TfmDadosEstab::CheckSindicalValue(QLineEdit* amount) {
    // Field exit calls this only for a non-zero amount. The save calls it for all four boxes, and
    // there an empty box first becomes 0,00.
    if (amount->text().trimmed().isEmpty()) amount->setText(kZeroMoney);
    // A text that is no amount in cents (more than two decimals too) is refused, never rounded away.
    const MoneyText money = ReadMoneyText(amount->text(), 9);
    // ReadMoneyText is given a limit of 9 digits. Its kNotAnAmount code refuses at once.
    if (money.code == kNotAnAmount) refuse(rule(money.code), amount);
    const QString formatted = money.formatted;
    // Code 0315 when the cents text is longer than nine characters; CentsText never cuts it.
    if (CentsText(formatted).trimmed().size() > 9) refuse(rule(QStringLiteral("0315")), amount);
    const QString code = rule(CheckEstablishmentContributionAmount(CentsText(formatted)));
    if (!IsAccepted(code)) {
        // On a rule refusal the box shows the amount without its dots, the way it is edited.
        amount->setText(RemoveDots(formatted).trimmed());
        refuse(code, amount);
    }
    // Trimmed: the edit's length limit is for typing, the format pads with blanks.
    amount->setText(FormatMoneyText(formatted).trimmed());
    const std::pair<QLineEdit*, QLineEdit*> pairs[] = {{deValorSindical, deSindical},
                                                       {deValorAssociativa, deAssociativa},
                                                       {deValorAssistencial, deAssistencial},
                                                       {deValorConfederativa, deConfederativa}};
    // Only the pair of the given amount is checked. A non-zero amount whose CNPJ field is empty
    // refuses with 3744 at the CNPJ box.
    for (const auto& [value, cnpj] : pairs) {
        if (value != amount) continue;
        const QString column = rows_.Row(cnpj->objectName())->field;
        if (EstablishmentValue(column).trimmed().isEmpty() && amount->text().trimmed() != kZeroMoney)
            refuse(rule(QStringLiteral("3744")), cnpj);
    }
}

void TfmDadosEstab::confirmEntity(QLineEdit* edit, const QString& question, bool refusePageChange) {
    const QString column = rows_.Row(edit->objectName())->field;
    // A CNPJ that passes CheckEmployerUnionCnpj needs no question. Otherwise the union page comes
    // forward, and Yes keeps the value.
    if (IsAccepted(CheckEmployerUnionCnpj(EstablishmentValue(column)))) return;
    pcInformacoes->SetCurrentPage(tSindicais);
    if (msg::AskYesNo(question)) return;
    // No returns focus to the CNPJ box and throws. refusePageChange chooses between SilentAbort
    // and KeepingPageChange.
    kit_->FocusBack(edit);
    if (!refusePageChange) throw SilentAbort::KeepingPageChange();
    throw SilentAbort();
}

void TfmDadosEstab::checkUnionCnpj(bool onExit) {
    const QString cnpj = EstablishmentValue("CoCNPJSindical");
    // An empty union tax CNPJ is not checked here; checkCentralisation and unionTaxReminder look
    // at the empty case.
    if (cnpj.isEmpty()) return;
    if (!IsAccepted(rule(CheckContributionCnpjNotOwnOrBank(cnpj, EstablishmentValue("CoCgcCeiEstabelecimento"), 0)))) refuse(lastCode_, deSindical);
    const QString code = rule(CheckContributionCnpj(cnpj, QStringLiteral("sindical"), 0, 0));
    // Codes 0050 and 0051 pass, along with every code IsAccepted accepts.
    if (!IsAccepted(code) && code != QLatin1String("0050") && code != QLatin1String("0051")) refuse(code, deSindical);
    col("CoCNPJSindical").SetEditMask(kMaskCnpjColumn);
    // The question is asked only on field exit, and not for a CNPJ that IsExemptUnionTaxCnpj
    // names. The save passes onExit as false.
    if (onExit && !critica::IsExemptUnionTaxCnpj(cnpj)) confirmEntity(deSindical, kEntityQuestionSindical, true);
}

void TfmDadosEstab::checkAssociationCnpj(bool onExit) {
    const QString cnpj = EstablishmentValue("CoCNPJAssociativa");
    if (!cnpj.isEmpty()) {
        // Here the contribution check runs before the own-or-bank check, the reverse of the other
        // three CNPJs.
        const QString code = rule(CheckContributionCnpj(cnpj, QStringLiteral("associativa"), 0, 0));
        if (!IsAccepted(code) && code != QLatin1String("0050") && code != QLatin1String("0051")) refuse(code, deAssociativa);
        if (!IsAccepted(rule(CheckContributionCnpjNotOwnOrBank(cnpj, EstablishmentValue("CoCgcCeiEstabelecimento"), 0))))
            refuse(lastCode_, deAssociativa);
        col("CoCNPJAssociativa").SetEditMask(kMaskCnpjColumn);
    }
    // Membership and the question belong to field exit. The save calls checkMembership itself,
    // just before this.
    if (!onExit) return;
    checkMembership();
    // An empty CNPJ that gets here on exit has passed checkMembership, and no question is asked
    // for it.
    if (!cnpj.isEmpty()) confirmEntity(deAssociativa, kEntityQuestion, true);
}

void TfmDadosEstab::checkOtherContributionCnpj(QLineEdit* edit, const QString& column, const QString& kind,
                                               bool onExit) {
    const QString cnpj = EstablishmentValue(column);
    if (cnpj.isEmpty()) return;
    if (!IsAccepted(rule(CheckContributionCnpjNotOwnOrBank(cnpj, EstablishmentValue("CoCgcCeiEstabelecimento"), 0)))) refuse(lastCode_, edit);
    const QString code = rule(CheckContributionCnpj(cnpj, kind, 0, 0));
    if (code != QLatin1String("0050") && code != QLatin1String("0051") && !IsAccepted(code)) refuse(code, edit);
    col(column).SetEditMask(kMaskCnpjColumn);
    // Here a No to the question lets a page change go ahead, unlike for the union tax and
    // associative CNPJs.
    if (onExit) confirmEntity(edit, kEntityQuestion, false);
}

void TfmDadosEstab::lockAssociation(bool locked) {
    for (QLineEdit* e : {deAssociativa, deValorAssociativa}) {
        // Locked boxes become read-only, take the button colour as background and accept focus
        // only by a click, so Tab passes over them.
        e->setReadOnly(locked);
        QPalette palette = e->palette();
        palette.setColor(QPalette::Base, locked ? QApplication::palette().color(QPalette::Button)
                                                : QApplication::palette().color(QPalette::Base));
        e->setPalette(palette);
        e->setFocusPolicy(locked ? Qt::ClickFocus : Qt::StrongFocus);
    }
}

void TfmDadosEstab::dbrSindicatoExit() {
    const int index = dbrSindicato->ItemIndex();
    // No answer empties the field. Não (index 1) empties the associative CNPJ and amount, locks
    // both boxes, shows 0,00 and moves to the assistance CNPJ. Sim unlocks them and moves to the
    // associative CNPJ.
    if (index < 0) {
        SetEstablishmentValue("InSindicalizada", QString());
    } else if (index == 1) {
        SetEstablishmentValue("CoCNPJAssociativa", QString());
        SetEstablishmentValue("VaGlobalAssociativa", QString());
        lockAssociation(true);
        deValorAssociativa->setText(kZeroMoney);
        deAssistencial->setFocus(Qt::OtherFocusReason);
    } else {
        lockAssociation(false);
        deAssociativa->setFocus(Qt::OtherFocusReason);
    }
}

void TfmDadosEstab::checkMembership() {
    const QString member = EstablishmentValue("InSindicalizada").trimmed();
    const QString cnpj = EstablishmentValue("CoCNPJAssociativa").trimmed();
    pcInformacoes->SetCurrentPage(tSindicais);
    // Answer 1 requires an associative CNPJ (3713). Answer 2 refuses a filled one (3756) and
    // unlocks it so it can be emptied. No answer refuses with 3721 at the Sim button.
    if (member == QLatin1String("1")) {
        SetLocked(deAssociativa, false);
        if (cnpj.isEmpty()) refuse(rule(QStringLiteral("3713")), deAssociativa);
    } else if (member == QLatin1String("2")) {
        SetLocked(deAssociativa, true);
        if (!cnpj.isEmpty()) {
            SetLocked(deAssociativa, false);
            refuse(rule(QStringLiteral("3756")), deAssociativa);
        }
    } else if (member.isEmpty()) {
        refuse(rule(QStringLiteral("3721")), dbrSindicato->Button(0));
    }
}

void TfmDadosEstab::enterCentralisation() {
    // Shared by the exit of the last percentage and the PAT No answer.
    pcInformacoes->SetCurrentPage(tSindicais);
    dbrCentralizada->FocusChosenOrFirst();
    dbrCentralizadaEnter();
}

void TfmDadosEstab::dbrCentralizadaEnter() {
    dbrCentralizada->FocusChosenOrFirst();
    // As with the PAT group: when nothing is chosen the answer field is emptied.
    if (dbrCentralizada->ItemIndex() >= 0) return;
    SetEstablishmentValue("InCentralizada", QString());
}

void TfmDadosEstab::dbrCentralizadaExit() {
    pcInformacoes->SetCurrentPage(tSindicais);
    const int index = dbrCentralizada->ItemIndex();
    // Não (index 1): the centralising CNPJ is emptied and locked, the union tax boxes are
    // unlocked, and focus goes to the union tax CNPJ.
    if (index == 1) {
        SetEstablishmentValue("CoCNPJCentralizada", QString());
        dbeCNPJCentralizada->clear();
        SetLocked(dbeCNPJCentralizada, true);
        SetLocked(deSindical, false);
        SetLocked(deValorSindical, false);
        deSindical->setFocus(Qt::OtherFocusReason);
        return;
    }
    // No answer: the centralising CNPJ is opened and the field emptied. The save's
    // checkCentralisation then refuses with 3720.
    if (index < 0) {
        SetLocked(dbeCNPJCentralizada, false);
        SetEstablishmentValue("InCentralizada", QString());
        dbeCNPJCentralizada->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Sim: the flag rule gets the text "centralizado" as its CNPJ argument. A refusal forces the
    // answer to 2, locks the centralising CNPJ and returns to the union tax CNPJ.
    const QString code =
        rule(CheckCentralisationFlag(EstablishmentValue("InInscrEstabelecimento"), QStringLiteral("centralizado"), EstablishmentValue("InCentralizada"), 0));
    if (!IsAccepted(code)) {
        ShowMessageByCode(code);
        SetEstablishmentValue("CoCNPJCentralizada", QString());
        SetLocked(dbeCNPJCentralizada, true);
        SetEstablishmentValue("InCentralizada", QStringLiteral("2"));
        kit_->FocusBack(deSindical);
        throw SilentAbort();
    }
    // Once accepted, the union tax CNPJ is emptied and locked, and its amount is set to 0,00 on
    // screen and nine zeros in the field.
    SetLocked(dbeCNPJCentralizada, false);
    SetEstablishmentValue("CoCNPJSindical", QString());
    SetLocked(deSindical, true);
    deValorSindical->setText(kZeroMoney);
    SetEstablishmentValue("VaGlobalSindical", QStringLiteral("000000000"));
    SetLocked(deValorSindical, true);
    // For a CNPJ inscription with no centralising CNPJ yet, the first 8 characters of the own
    // inscription are filled in and focus stays where it is. The enter handler then selects the
    // part after the slash.
    if (EstablishmentValue("InInscrEstabelecimento") == QLatin1String("1") && EstablishmentValue("CoCNPJCentralizada").isEmpty()) {
        SetEstablishmentValue("CoCNPJCentralizada", EstablishmentValue("CoCgcCeiEstabelecimento").left(8));
        return;
    }
    dbeCNPJCentralizada->setFocus(Qt::OtherFocusReason);
}

void TfmDadosEstab::checkCentralisation() {
    const QString flag = EstablishmentValue("InCentralizada").trimmed();
    const QString cnpj = EstablishmentValue("CoCNPJCentralizada").trimmed();
    pcInformacoes->SetCurrentPage(tSindicais);
    QWidget* focus = dbrCentralizada->Button(qMax(0, dbrCentralizada->ItemIndex()));
    // Flag 1 needs a centralising CNPJ (3707), flag 2 refuses one (3719), and no flag refuses with
    // 3720. Each refusal focuses the chosen button of the question, or the first.
    if (flag == QLatin1String("1")) {
        SetLocked(dbeCNPJCentralizada, false);
        if (cnpj.isEmpty()) refuse(rule(QStringLiteral("3707")), focus);
    } else if (flag == QLatin1String("2")) {
        SetLocked(dbeCNPJCentralizada, true);
        if (!cnpj.isEmpty()) {
            SetLocked(dbeCNPJCentralizada, false);
            refuse(rule(QStringLiteral("3719")), focus);
        }
    } else if (flag.isEmpty()) {
        refuse(rule(QStringLiteral("3720")), focus);
    }
}

void TfmDadosEstab::checkCentralisingCnpj() {
    const QString cnpj = EstablishmentValue("CoCNPJCentralizada");
    if (cnpj.isEmpty()) return;
    const QString own = EstablishmentValue("CoCgcCeiEstabelecimento");
    const QString code = rule(CheckCentralisingCnpj(cnpj, own, 0));
    // 0050, 0051 and 3740 pass the rule here. The last line judges 3740 itself by comparing the
    // first 8 characters with the own inscription.
    if (!IsAccepted(code) && code != QLatin1String("0050") && code != QLatin1String("0051") && code != QLatin1String("3740"))
        refuse(code, dbeCNPJCentralizada);
    col("CoCNPJCentralizada").SetEditMask(kMaskCnpjColumn);
    // A union tax CNPJ next to a centralising one refuses with 3695 at the union tax box.
    if (!EstablishmentValue("CoCNPJSindical").isEmpty()) refuse(rule(QStringLiteral("3695")), deSindical);
    if (!IsAccepted(rule(CheckCentralisationFlag(EstablishmentValue("InInscrEstabelecimento"), cnpj, EstablishmentValue("InCentralizada"), 0)))) {
        SetLocked(dbeCNPJCentralizada, false);
        refuse(lastCode_, dbeCNPJCentralizada);
    }
    // Example: an own inscription beginning 12345678 and a centralising CNPJ beginning 87654321
    // refuse with 3740. The same first 8 characters pass.
    if (own.left(8) != cnpj.left(8)) refuse(rule(QStringLiteral("3740")), dbeCNPJCentralizada);
}

void TfmDadosEstab::unionTaxReminder() {
    // Only a warning, 3687. It is shown when neither a union tax nor a centralising CNPJ is given,
    // the declaration has employees, the legal nature starts with 2, 4 or 5, and Simples is not 1.
    if (!EstablishmentValue("CoCNPJSindical").isEmpty() || !EstablishmentValue("CoCNPJCentralizada").isEmpty()) return;
    if (EstablishmentValue("InZuvoNegEstabelecimento") == QLatin1String("1")) return;
    const QString nature = EstablishmentValue("CoNaturezaJuridica").left(1);
    if (nature != QLatin1String("2") && nature != QLatin1String("4") && nature != QLatin1String("5")) return;
    if (EstablishmentValue("InOptanteSimples") == QLatin1String("1")) return;
    ShowMessageByCode(rule(QStringLiteral("3687")));
}

// ---- Declaration type -------------------------------------------------------------

void TfmDadosEstab::dgTipoZuvoClick() {
    // With employees (0): the activity question is off and Vínculos on. Without: the reverse, plus
    // a message. That is 0133 in a CEI context; otherwise the declaration-type code, or 1007 when
    // the rule passes.
    if (EstablishmentValue("InZuvoNegEstabelecimento") == QLatin1String("0")) {
        dgEmAtividade->setEnabled(false);
        BtVinculos->setEnabled(true);
    } else {
        dgEmAtividade->setEnabled(true);
        BtVinculos->setEnabled(false);
        if (ContextInscriptionType == QLatin1String("3")) {
            ShowMessageByCode(rule(QStringLiteral("0133")));
        } else {
            const QString code = rule(CheckNegativeDeclarationType(
                EstablishmentValue("InZuvoNegEstabelecimento"), EstablishmentValue("InInscrEstabelecimento"), PadLeftZeros(text(meCeiVinc).trimmed(), 14)));
            ShowMessageByCode(IsAccepted(code) ? QStringLiteral("1007") : code);
        }
        // Index 1 also shows the no-employees notice.
        if (dgTipoZuvo->ItemIndex() == 1) ShowNoEmployeesNotice(this);
    }
    dgTipoZuvo->FocusChosenOrFirst();
}

// ---- Pickers and help ---------------------------------------------------------------

void TfmDadosEstab::sbCodMunicipioClick() {
    // The pending exit checks run first, as for the radio clicks.
    if (!kit_->RunPendingChecks()) return;
    kit_->RunAction([this] {
        // The picker writes into the CoMunicipio field, and RefreshAll shows it before the check
        // reads it.
        const bool chosen = TfrmT8Munic::SelectMunicipality(col("CoMunicipio"));
        kit_->RefreshAll();
        // The municipality's check runs here, as leaving the code for the DDD would run it.
        if (chosen) checkMunicipality();
        // Focus goes to the DDD whether or not a municipality was chosen.
        kit_->MoveFocus(deDDD);
    });
}

void TfmDadosEstab::sbCNAEClick() {
    if (!kit_->RunPendingChecks()) return;
    kit_->RunAction([this] {
        // fmTb8Cnae is a shared form that may be null. The check then still runs in mode 1 on
        // whatever code the field holds.
        if (fmTb8Cnae) forms::ShowModal(fmTb8Cnae);
        kit_->RefreshAll();
        checkCnae(1);
    });
}

void TfmDadosEstab::sbNatJuridicaClick() {
    if (!kit_->RunPendingChecks()) return;
    kit_->RunAction([this] {
        {
            // The picker lives in its own block, so it is destroyed before the refresh and the
            // check.
            TfmTb8NatJu picker(this);
            forms::ShowModal(&picker);
        }
        kit_->RefreshAll();
        if (text(deNatJuridica).trimmed().isEmpty()) {
            edTxNatJuridica->clear();
            return;
        }
        checkLegalNature(1);
    });
}

void TfmDadosEstab::BtAjudaClick() {
    // Context 0 from the last entered control means there is no help to show, and the message says
    // how to get it. With ShowHelp unset, a non-zero context does nothing.
    const int context = HelpContextOf(kit_->LastEnteredControl());
    if (context == 0) {
        msg::ShowInformation(QStringLiteral("Para exibir a Ajuda do Campo, posicione o cursor\r\nno campo desejado e "
                                            "clique no botão Ajuda, ou aperte a tecla F1."));
        return;
    }
    if (kit_->ShowHelp) kit_->ShowHelp(context);
}

// ---- The save -------------------------------------------------------------------------

bool TfmDadosEstab::ValidateAndSave() {
    // found_ is false when the row was missing at load; the save then reports failure and writes
    // nothing.
    if (!found_) return false;
    // The checks, in the order the user meets the fields.
    pInscricao();
    CheckLinkedCei();
    checkName();
    checkFreeText();
    CheckClosingDate(0);
    checkStreet();
    checkNumber();
    checkComplement();
    checkDistrict();
    checkCep();
    checkMunicipality();
    checkAreaCode(0);
    checkPhone();
    checkEmail();
    checkCnae(0);
    checkLegalNature(0);
    CheckSameInscription();
    checkOwners();
    checkBaseMonth();
    checkSize();
    checkSimples();
    // The PAT answer is checked inline. A failure shows the code, brings the size page forward,
    // blocks page changes and throws.
    if (!IsAccepted(rule(CheckPatParticipation(EstablishmentValue("InParticipaPAT"))))) {
        ShowMessageByCode(lastCode_);
        pcInformacoes->SetCurrentPage(tEconomicas2);
        kit_->AllowPageChange = 0;
        throw SilentAbort();
    }
    checkPatCounts();
    // All six percentages are checked, even those never entered. Each one refuses at its own box
    // or at the PAT answer.
    for (int i = 0; i < 6; ++i) checkPercentage(i);
    checkPatModalities();
    checkCentralisation();
    checkUnionCnpj(false);
    CheckSindicalValue(deValorSindical);
    checkMembership();
    checkAssociationCnpj(false);
    CheckSindicalValue(deValorAssociativa);
    CheckSindicalValue(deValorAssistencial);
    CheckSindicalValue(deValorConfederativa);
    checkOtherContributionCnpj(deAssistencial, QStringLiteral("CoCNPJAssistencial"), QStringLiteral("assistencial"), false);
    checkOtherContributionCnpj(deConfederativa, QStringLiteral("CoCNPJConfederativa"), QStringLiteral("confederativa"),
                               false);
    checkCentralisingCnpj();
    unionTaxReminder();

    // The declaration type against the inscription and the linked CEI.
    const QString linkedCei = PadLeftZeros(text(meCeiVinc).trimmed(), 14);
    // Unlike the checks above, this failure returns false instead of throwing, so goOnAfterSave
    // does not run and nothing is written.
    const QString typeCode =
        rule(CheckNegativeDeclarationType(EstablishmentValue("InZuvoNegEstabelecimento"), EstablishmentValue("InInscrEstabelecimento"), linkedCei));
    if (!IsAccepted(typeCode)) {
        ShowMessageByCode(typeCode);
        dgTipoZuvo->FocusChosenOrFirst();
        return false;
    }

    // A declaration without employees loses its contracts, but only when the user says Yes.
    bool deleteContracts = false;
    if (EstablishmentValue("InZuvoNegEstabelecimento") == QLatin1String("1") &&
        dmEntradaDados->CountContracts(Key) > 0) {
        // Anything but mrYes as the answer to message 1005 ends the save, with nothing written.
        if (ShowMessageByCode(rule(QStringLiteral("1005"))) != QLatin1String("mrYes")) return false;
        deleteContracts = true;
    }

    // What the row holds now, to edit it again as it was should the save fail.
    QStringList before;
    // Snapshot of every field as text. After a failed save it is put back, except on RowChanged.
    for (int i = 0; i < EstablishmentTable().FieldCount(); ++i) before << EstablishmentTable().Fields(i).AsString();
    try {
        // One transaction covers the contract delete and everything saveSteps writes. commit is
        // reached only when both finish without throwing.
        db::Transaction transaction(EstablishmentTable().database());
        if (deleteContracts) {
            db::Query& q = dmEntradaDados->quValidaEstab;
            q.Close();
            // The contracts are deleted by the base year, inscription and prefix of Key.
            q.SetSQL(QStringLiteral("delete from BD8Vinc where AnBase = :sAnoBase and "
                                    "CoCgcCeiEstabelecimento = :sInscricao and NuPrefixoEstabelecimento = :sPrefixo"));
            q.ParamByName(QStringLiteral("sAnoBase")).AsString = Key.year;
            q.ParamByName(QStringLiteral("sInscricao")).AsString = Key.inscription;
            q.ParamByName(QStringLiteral("sPrefixo")).AsString = Key.prefix;
            q.ExecSQL();
        }
        saveSteps();
        transaction.commit();
    } catch (const db::DbError& e) {
        // Nothing of the save stays; the form keeps what was typed for another try.
        ShowEngineErrorBox(e);
        if (e.kind() == db::ErrorKind::RowChanged) {
            // Another copy saved the establishment since this form read it: the form shows what is stored.
            EstablishmentTable().Cancel();
            showStored(false);
            return false;
        }
        // After a failed post the table may be back in browse mode. The row is found and edited
        // again, and the snapshot is put back, so the form still shows what was typed.
        if (EstablishmentTable().State() == db::DataSetState::Browse && findRow()) EstablishmentTable().Edit();
        if (EstablishmentTable().State() != db::DataSetState::Browse)
            for (int i = 0; i < EstablishmentTable().FieldCount(); ++i) EstablishmentTable().Fields(i).SetAsString(before.at(i));
        kit_->RefreshAll();
        return false;
    }
    return true;
}

void TfmDadosEstab::saveSteps() {
    // Recount.
    int count = 0, foreigners = 0;
    // The contract and foreigner counts are redone at save time. WorkEmpregados is rebuilt padded
    // to six, and WorkEstrangeiros padded to five, whenever they differ from the count's plain
    // text.
    dmEntradaDados->CountContractsAndForeigners(Key, count, foreigners);
    if (QString::number(count) != WorkEmpregados) WorkEmpregados = PadLeftZeros(QString::number(count), 6);
    WorkEstrangeiros = EstablishmentValue("NuEstrangeirosEstabelec");
    if (QString::number(foreigners) != WorkEstrangeiros)
        WorkEstrangeiros = PadLeftZeros(QString::number(foreigners), 5);

    // When the table is no longer in edit mode, the key's row is found and edited again before any
    // field is written.
    if (EstablishmentTable().State() == db::DataSetState::Browse) {
        findRow();
        EstablishmentTable().Edit();
    }
    const QString cei = text(meCeiVinc).trimmed();
    // An empty linked CEI is stored as 14 zeros. Example: "123456789012" becomes "00123456789012".
    const QString newCei = cei.isEmpty() ? QStringLiteral("00000000000000") : PadLeftZeros(cei, 14);
    SetEstablishmentValue("CoCgcVinculado", newCei);
    // The number, owners and month go back to their fixed widths of 6, 2 and 2 characters, from
    // the integers the form showed.
    SetEstablishmentValue("NuEnderecoEstabelecimento", PadLeftZeros(EstablishmentValue("NuEnderecoEstabelecimento").trimmed(), 6));
    SetEstablishmentValue("NuVinculoPatMaior5", WorkPatMaior5);
    SetEstablishmentValue("NuVinculoPatMenor5", WorkPatMenor5);
    const char* percents[] = {"PoServicoProprio",   "PoAdmCozinha",    "PoRefeicaoTransportadora",
                              "PoRefeicaoConvenio", "PoCestaAlimento", "PoAlimentacaoConvenio"};
    for (int i = 0; i < 6; ++i) SetEstablishmentValue(QString::fromLatin1(percents[i]), WorkPercent[i]);
    SetEstablishmentValue("NuVinculosEstabelecimento", WorkEmpregados);
    SetEstablishmentValue("NuEstrangeirosEstabelec", WorkEstrangeiros);
    SetEstablishmentValue("NuProprietEstabelecimento", PadLeftZeros(EstablishmentValue("NuProprietEstabelecimento").trimmed(), 2));
    SetEstablishmentValue("MeDataBase", PadLeftZeros(EstablishmentValue("MeDataBase").trimmed(), 2));

    const std::pair<QLineEdit*, const char*> amounts[] = {
        {deValorSindical, "VaGlobalSindical"}, {deValorAssociativa, "VaGlobalAssociativa"},
        {deValorAssistencial, "VaGlobalAssistencial"}, {deValorConfederativa, "VaGlobalConfederativa"}};
    // The boxes keep the amounts as the user sees them: a save refused leaves them as typed.
    for (const auto& [edit, name] : amounts) SetEstablishmentValue(QString::fromLatin1(name), CentsText(edit->text()));
    const int atividade = dgEmAtividade->ItemIndex();
    // Index 1 (Não) stores 2. Sim, or no choice, stores 1.
    SetEstablishmentValue("InAtividadeAnoBase", atividade == 1 ? QStringLiteral("2") : QStringLiteral("1"));
    // Any membership answer but 1, empty included, is stored as 2.
    if (EstablishmentValue("InSindicalizada") != QLatin1String("1")) SetEstablishmentValue("InSindicalizada", QStringLiteral("2"));
    SetEstablishmentValue("InOpcaoAberta", QStringLiteral("0"));
    // Fields loaded as all zeros and still empty now get their zeros back.
    for (auto it = loadedZeros_.cbegin(); it != loadedZeros_.cend(); ++it)
        if (EstablishmentValue(it.key()).isEmpty()) SetEstablishmentValue(it.key(), it.value());
    EstablishmentTable().Post();

    // When the linked CEI changed, every contract of this year, inscription, type and prefix takes
    // the new value, inside the same transaction.
    if (newCei != loadedCeiVinculado_) {
        db::Query& q = dmEntradaDados->quValidaEstab;
        q.Close();
        q.SQL().clear();
        q.SQL() << QStringLiteral("update BD8Vinc set CoCgcVinculado = :sCeivinculadoNovo")
                << QStringLiteral("where AnBase = :sAnoBase and")
                << QStringLiteral("      CoCgcCeiEstabelecimento = :sInscricao and")
                << QStringLiteral("      InInscrEstabelecimento = :tipoinscricao and")
                << QStringLiteral("      NuPrefixoEstabelecimento = :sPrefixo");
        q.ParamByName(QStringLiteral("sCeivinculadoNovo")).AsString = newCei;
        q.ParamByName(QStringLiteral("sAnoBase")).AsString = Key.year;
        q.ParamByName(QStringLiteral("sInscricao")).AsString = Key.inscription;
        q.ParamByName(QStringLiteral("tipoinscricao")).AsString = ContextInscriptionType;
        q.ParamByName(QStringLiteral("sPrefixo")).AsString = Key.prefix;
        q.ExecSQL();
    }
    // Set after the writes, so a second save compares with the value just written.
    loadedCeiVinculado_ = newCei;
}

void TfmDadosEstab::goOnAfterSave(bool vinculos) {
    // The table is positioned on the key again after the post.
    findRow();
    // A declaration with employees (anything but 1) publishes the establishment into
    // CurrentEstablishment and the Context variables and clears the employee context. It then
    // opens fmDadosEmpreg when the stored count is all zeros, fmConEmpreg otherwise.
    if (EstablishmentValue("InZuvoNegEstabelecimento") != QLatin1String("1")) {
        const std::uint8_t followingYear = FollowingYearFlag();
        CurrentEstablishment.BaseYear = EstablishmentValue("AnBase");
        CurrentEstablishment.Prefix = EstablishmentValue("NuPrefixoEstabelecimento");
        CurrentEstablishment.Name = EstablishmentValue("NoRazaoEstabelecimento");
        CurrentEstablishment.InscriptionType = EstablishmentValue("InInscrEstabelecimento");
        CurrentEstablishment.Inscription = EstablishmentValue("CoCgcCeiEstabelecimento");
        CurrentEstablishment.LinkedCei = EstablishmentValue("CoCgcVinculado");
        CurrentEstablishment.FollowingYear = followingYear;
        ContextBaseYear = CurrentEstablishment.BaseYear;
        ContextPrefix = CurrentEstablishment.Prefix;
        ContextEstablishmentName = CurrentEstablishment.Name;
        ContextInscriptionType = CurrentEstablishment.InscriptionType;
        ContextInscription = CurrentEstablishment.Inscription;
        ContextLinkedCei = CurrentEstablishment.LinkedCei;
        ContextPis.clear();
        ContextAdmission.clear();
        ContextFollowingYear = followingYear;
        ReturnToEstablishmentList = IsNewEstablishment;
        QWidget* next = IsAllZeros(EstablishmentValue("NuVinculosEstabelecimento")) ? static_cast<QWidget*>(fmDadosEmpreg)
                                                                     : static_cast<QWidget*>(fmConEmpreg);
        // The form hides while the next form runs modally, and accepts only after that form
        // returns.
        hide();
        if (next) forms::ShowModal(next);
        forms::SetModalResult(this, forms::mrOk);
        accept();
        return;
    }
    // Without employees, only the open marker is cleared and posted.
    try {
        EstablishmentTable().Edit();
        SetEstablishmentValue("InOpcaoAberta", QString());
        EstablishmentTable().Post();
    } catch (const db::DbError&) {
        // The save is done; the marker is cleared again when the form closes, which tells a refusal.
        EstablishmentTable().Cancel();
    }
    forms::SetModalResult(this, forms::mrOk);
    accept();
    // Ok (vinculos false) shows fmConEstab again; Vínculos does not.
    if (!vinculos && fmConEstab) fmConEstab->show();
}

namespace {
// The checks read the tables as the save writes them: another user's hold
// refuses either, and is told so with the form kept for another try.
template <class Save>
bool SavedOrTold(Save&& save) {
    try {
        // A SilentAbort from a refused check is not caught here and passes through unchanged.
        return save();
    } catch (const db::DbError& e) {
        ShowEngineErrorBox(e);
        return false;
    }
}
}  // namespace

void TfmDadosEstab::BtOkClick() {
    kit_->RunAction([this] {
        // goOnAfterSave runs only when ValidateAndSave returned true.
        if (SavedOrTold([this] { return ValidateAndSave(); })) goOnAfterSave(false);
    });
}

void TfmDadosEstab::BtVinculosClick() {
    kit_->RunAction([this] {
        // Same as Ok, except that goOnAfterSave is told the save came from Vínculos.
        if (SavedOrTold([this] { return ValidateAndSave(); })) goOnAfterSave(true);
    });
}

bool TfmDadosEstab::IsAnyEstablishment() {
    db::Query& q = dmEntradaDados->quBuscaEmpreg;
    q.Close();
    // Counts every row of bd8emp, of any base year.
    q.SetSQL(QStringLiteral("Select count(*) as numEstab from bd8emp"));
    q.Open();
    const bool any = q.FieldByName(QStringLiteral("numEstab")).AsInteger() > 0;
    q.Close();
    return any;
}

void TfmDadosEstab::BtCancelarClick() {
    // No keeps the form open and puts focus on the company name.
    if (!msg::AskYesNo(QStringLiteral("As informações não salvas serão perdidas. Deseja sair?"))) {
        deRazao->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (EstablishmentTable().Active()) {
        // The edits are dropped. A new establishment's row is also deleted, so cancelling its
        // first entry leaves no row behind.
        EstablishmentTable().Cancel();
        if (IsNewEstablishment && findRow()) EstablishmentTable().Delete();
    }
    // With establishments left, the list is shown again. With none left and a new declaration,
    // fmNovaDecl is closed as cancelled too.
    if (IsAnyEstablishment()) {
        if (fmConEstab) fmConEstab->show();
    } else if (IsNewEstablishment && fmNovaDecl) {
        forms::SetModalResult(fmNovaDecl, forms::mrCancel);
        fmNovaDecl->reject();
    }
    forms::SetModalResult(this, forms::mrCancel);
    reject();
}

void TfmDadosEstab::FormClose() {
    // Runs once. ShowDadosEstab calls it after the modal loop, whatever the result.
    if (closed_) return;
    closed_ = true;
    if (!EstablishmentTable().Active()) return;
    if (hold_ && !hold_->Held()) {
        // The other copy's form has it: its marker is that copy's.
        EstablishmentTable().Close();
        return;
    }
    // Pending edits are dropped before the marker is touched.
    if (EstablishmentTable().State() != db::DataSetState::Browse) EstablishmentTable().Cancel();
    try {
        // Only a marker stored writes: leaving without a save writes nothing (on a Dados this user may
        // not write, a second refusal would follow the first).
        if (findRow() && !EstablishmentValue("InOpcaoAberta").isEmpty()) {
            EstablishmentTable().Edit();
            SetEstablishmentValue("InOpcaoAberta", QString());
            EstablishmentTable().Post();
        }
    } catch (const db::DbError& e) {
        // The marker stays (the next opening tells of it); the user goes on from the list.
        ShowEngineErrorBox(e);
    }
    // The table closes whether or not the marker write failed.
    EstablishmentTable().Close();
}

void ShowDadosEstab(const EstablishmentKey& key, bool isNew, QWidget* parent) {
    // Key and IsNewEstablishment are set before ShowModal, because the first show reads both in
    // FormShow.
    auto* form = new TfmDadosEstab(parent);
    fmDadosEstab = form;
    form->Key = key;
    form->IsNewEstablishment = isNew ? 1 : 0;
    forms::ShowModal(form);
    // FormClose runs after the modal loop and before delete, so the marker is cleared and the
    // table closed while the form still exists.
    form->FormClose();
    delete form;
}
