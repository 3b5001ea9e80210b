/*
 * Edits one employment contract of the current establishment in a dialog of seven pages whose
 * edits are bound to ta8Empreg. The list forms fill the Context* globals before they show it.
 * FormShow opens the tables and positions the establishment, and LoadContract either finds the
 * contract for editing (mode "A") or appends a new one (mode "I"), then fills edits, description
 * boxes and lock states. Every field exit runs a check; a refusal goes through fail, which records
 * LastMessageCode, shows the message, puts the caret back and throws SilentAbort. Ok runs all
 * checks again, in a fixed order, inside SaveContract, which turns the money edits into cents and
 * posts with counts. closeForm then hides the form and brings a list to the front.
 */
#include "entry/ufmDadosEmpreg.h"

#include "entry/EmployeeFormParts.h"
#include "entry/EntryShared.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/ui/ControlTable.h"
#include "platform/ui/EntryForm.h"
#include "platform/ui/EntryWidgets.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MaskAdapter.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/SilentAbort.h"
#include "rules/ugRegrasContrato.h"
#include "rules/ugRegrasEmpregado.h"
#include "rules/ugRegrasIdentificacao.h"
#include "rules/ugRegrasRemuneracao.h"
#include "shell/ProgramState.h"
#include "shell/UdmLobrix.h"
#include "shell/udmEntradaDados.h"
#include "shell/ugExcecao.h"
#include "shell/ugFuncoes.h"
#include "entry/ufmConEmpreg.h"
#include "entry/ufmConEstab.h"
#include "entry/ufmDadosEstab.h"
#include "entry/pickers/ufmMesesAno.h"
#include "entry/pickers/ufmTb8CBO.h"
#include "entry/pickers/ufmTb8Nacio.h"
#include "entry/pickers/ufmTb8Raca.h"
#include "entry/pickers/ufmTb8TpAdm.h"
#include "entry/pickers/ufmTb8TpSal.h"
#include "entry/pickers/ufmtb8Deficiente.h"
#include "entry/pickers/ufmtb8Instr.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QStyle>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValidator>

// The contract to open and its establishment. An empty ContextPis asks LoadContract for a new
// contract; otherwise these values, together with ContextAdmission, ContextEmployeeName,
// ContextDismissal and ContextCbo, form the search key.
QString ContextBaseYear;
QString ContextInscription;
QString ContextPrefix;
QString ContextInscriptionType;
QString ContextEstablishmentName;
QString ContextLinkedCei;
std::uint8_t ContextFollowingYear = 0;
// ContextPis, ContextAdmission, ContextDismissal and ContextCbo are rewritten by the checks while
// the user edits. ReportSaveError restores them from LoadedKey before loading the stored row
// again.
QString ContextPis;
QString ContextAdmission;
QString ContextEmployeeName;
QString ContextDismissal;
QString ContextCbo;

// The code of the last rule result or message, written by rule(), by fail() and by the message
// paths of both list forms.
QString LastMessageCode;

// Called with the typed PIS/PASEP when the user declines to copy another contract's person data.
// It is skipped while unset.
std::function<void(const QString&)> EmployeeListSearchPis;

TfmDadosEmpreg* fmDadosEmpreg = nullptr;

using namespace employee_form;

namespace {

// Every rule used here returns this code when it passes; anything else is either a warning the
// caller shows or a refusal passed to fail.
const QString kOk = QStringLiteral("0000");

// The months as the field and control names write them, and as the page shows them.
const char* const kMonthKeys[12] = {"Janeiro", "Fevereiro", "Marco",    "Abril",   "Maio",     "Junho",
                                    "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};
const char* const kMonthCaptions[12] = {"Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho",
                                        "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};

// Field names built from the month index: monthField(2) gives "VaMarcoEmpregado", hoursField(0)
// gives "HoTrabalhadasJaneiro", and monthNumber(0) gives "01" while monthNumber(11) gives "12".
QString monthField(int m) { return QStringLiteral("Va%1Empregado").arg(QLatin1String(kMonthKeys[m])); }
QString hoursField(int m) { return QStringLiteral("HoTrabalhadas%1").arg(QLatin1String(kMonthKeys[m])); }
QString monthNumber(int m) { return QStringLiteral("%1").arg(m + 1, 2, 10, QLatin1Char('0')); }

}  // namespace

// ---- Creation ---------------------------------------------------------------

TfmDadosEmpreg::TfmDadosEmpreg(QWidget* parent) : QDialog(parent), kit_(new ui::EntryFormController(this)) {
    setObjectName(QStringLiteral("fmDadosEmpreg"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);  // no border icons
    setToolTipDuration(6000);
    // The controls come first because connectHandlers connects the picker buttons that the page
    // builders create.
    buildControls();
    connectHandlers();
    forms::ScaleForm(this, QSize(790, 540), QSize(1024, 550));
    forms::CenterOnActivate(this);
}

// Clears the global when this instance is destroyed, so ShowDadosEmpreg builds a new form instead
// of using a dangling pointer.
TfmDadosEmpreg::~TfmDadosEmpreg() {
    if (fmDadosEmpreg == this) fmDadosEmpreg = nullptr;
}

// Both tables belong to dmEntradaDados and are shared with the list forms; this form opens them
// when they are closed and moves their cursors.
db::Table& TfmDadosEmpreg::contract() const { return dmEntradaDados->ta8Empreg; }
db::Table& TfmDadosEmpreg::establishment() const { return dmEntradaDados->ta8Empresa; }

// F and SetF read and write a field of the current contract record as text; every check works on
// the record, not on the edits.
QString TfmDadosEmpreg::F(const char* name) const {
    return contract().FieldByName(QLatin1String(name)).AsString();
}

void TfmDadosEmpreg::SetF(const char* name, const QString& value) {
    contract().FieldByName(QLatin1String(name)).SetAsString(value);
}

EstablishmentKey TfmDadosEmpreg::establishmentKey() const {
    return {ContextBaseYear, ContextInscription, ContextPrefix};
}

// Tells whether the establishment's row still exists. The table is opened only if it was closed,
// and is returned to that state.
bool TfmDadosEmpreg::establishmentStored() const {
    db::Table& t = establishment();
    const bool wasOpen = t.Active();
    if (!wasOpen) t.Open();
    const bool found = t.FindKey(establishmentKey().Fields());
    if (!wasOpen) t.Close();
    return found;
}

// Never returns normally. The throw ends the calling check and, on Ok, the remaining steps of
// SaveContract, so no later check or write runs after a refusal.
void TfmDadosEmpreg::fail(const QString& code, QWidget* focus) {
    LastMessageCode = code;
    ShowMessageByCode(code, focus);
    ui::FocusBack(focus);
    throw SilentAbort();
}

// Stores the code and returns LastMessageCode itself. A test such as "rule(...) != kOk" therefore
// both records the result and lets fail(LastMessageCode, ...) reuse it.
const QString& TfmDadosEmpreg::rule(const QString& code) {
    LastMessageCode = code;
    return LastMessageCode;
}

void TfmDadosEmpreg::buildControls() {
    auto* outer = new QHBoxLayout(this);

    auto* paBotoes = new QFrame(this);
    paBotoes->setObjectName(QStringLiteral("paBotoes"));
    paBotoes->setFrameShape(QFrame::StyledPanel);
    auto* buttons = new QVBoxLayout(paBotoes);
    // Every side button gets the same minimum height and is stacked in the left panel in the order
    // created.
    auto button = [&](const char* name, const char* text, QStyle::StandardPixmap icon) {
        QPushButton* b = MakeFormButton(paBotoes, name, text, icon);
        b->setMinimumHeight(32);
        buttons->addWidget(b);
        return b;
    };
    BtOk = button("BtOk", "&Ok", QStyle::SP_DialogOkButton);
    BtExcluir = button("BtExcluir", "&Excluir", QStyle::SP_TrashIcon);
    BtCancelar = button("BtCancelar", "&Cancelar", QStyle::SP_DialogCancelButton);
    BtAjuda = button("BtAjuda", "&Ajuda", QStyle::SP_DialogHelpButton);
    BtAjuda->setToolTip(QStringLiteral("Selecione o campo e clique aqui para obter o Ajuda"));
    // Help refers to the field entered last: the button must not take the focus.
    BtAjuda->setFocusPolicy(Qt::NoFocus);
    buttons->addStretch();
    outer->addWidget(paBotoes);

    pcEmpregados = new ui::PageControl(this);
    pcEmpregados->setObjectName(QStringLiteral("pcEmpregados"));
    // Seven long captions share the width: each stays whole, the tab bar scrolls when they do not fit.
    pcEmpregados->setUsesScrollButtons(true);
    pcEmpregados->setElideMode(Qt::ElideNone);
    outer->addWidget(pcEmpregados, 1);
    // Pages are added in the order of the page constants the code uses (kPersonal, kAdmission and
    // so on); SetCurrentPage relies on those indexes.
    auto page = [&](QWidget*& sheet, const char* name, const char* text) {
        sheet = new QWidget;
        sheet->setObjectName(QLatin1String(name));
        pcEmpregados->addTab(sheet, QString::fromUtf8(text));
    };
    page(tDadosPessoais, "tDadosPessoais", "Dados Pessoais do Empregado/Servidor");
    page(tAdmissao, "tAdmissao", "Informações Admissão");
    page(tVinculo, "tVinculo", "Vínculo Empregatício");
    page(tAfastamento, "tAfastamento", "Afastamento");
    page(tSindicais, "tSindicais", "Informações Sindicais");
    page(tRemuneracoes, "tRemuneracoes", "Remunerações Mensais");
    page(tVerbas, "tVerbas", "Verbas Pagas na Rescisão");
    // The page control has no tab stop: its tab bar takes the focus only when a tab is clicked, so
    // that the field being left runs its check.
    pcEmpregados->tabBar()->setFocusPolicy(Qt::NoFocus);
    // The controller has to know the page control so that focus moves and failed checks can switch
    // pages.
    kit_->AttachPageControl(pcEmpregados);

    // The control table binds each entry with a .field to that column of ta8Empreg. The amount
    // edits have no .field: they are filled from cents and written back only in SaveContract.
    controls_ = new ui::ControlTable(kit_, &dmEntradaDados->ta8Empreg, pcEmpregados);
    // Leaving a field for these checks nothing (kSkipOnButton); some exits still run towards them.
    controls_->SkipButtons({BtCancelar, BtExcluir, BtAjuda});
    buildPersonalPage();
    buildAdmissionPage();
    buildContractPages();
    buildPayPage();

    kit_->SetCancelButton(BtCancelar);
}

QWidget* TfmDadosEmpreg::buildPersonalPage() {
    using namespace ui;
    // Every entry below is placed on the personal data page.
    const int p = kPersonal;
    // The list's choice reaches the record when it is left and when it is chosen.
    auto storeSex = [this] { SetF("InSexo", cbSexo->currentIndex() < 0 ? QString() : cbSexo->currentText().left(1)); };
    controls_->Add({
        {.name = "dePisPasep", .page = p, .help = 63, .field = "CoPisPasepEmpregado",
         .exit = [this] { dePisPasepExit(); }, .enter = [this] { dePisPasepEnter(); },
         .hint = "Informe o código PIS/PASEP do empregado.", .edit = &dePisPasep},
        {.name = "deNomeEmpregado", .page = p, .help = 64, .field = "NoEmpregado",
         .exit = [this] { deNomeEmpregadoCheck(); }, .flags = kUpper | kIfFilled | kSkipOnButton,
         .hint = "Informe o Nome do Empregado.", .edit = &deNomeEmpregado},
        {.name = "deNascimento", .page = p, .help = 65, .field = "DaNascimentoEmpregado",
         .exit = [this] { deNascimentoCheck(1); }, .flags = kIfFilled | kSkipOnButton,
         .hint = "Informe a Data de Nascimento do Empregado no formato dia/mês/ano.", .edit = &deNascimento},
        {.name = "deRaca", .page = p, .help = 66, .field = "CoTipoRaca",
         .exit = [this] {
             // An empty race only clears its description. A typed one is checked and then hands
             // the caret to the disability group, unless the user is switching pages.
             if (EditValue(deRaca).trimmed().isEmpty()) {
                 edTxRaca->clear();
                 return;
             }
             deRacaCheck(1);
             if (CheckFocusNotOnOtherPage()) dgDeficienciaEnter();
         },
         .flags = kSkipOnButton,
         .hint = "Informe a Raça/Cor do Empregado ou selecione-o clicando no botão ao lado", .edit = &deRaca},
        {.name = "edTxRaca", .page = p, .flags = kReadOnly | kNoTabStop, .edit = &edTxRaca},
        {.name = "dgDeficiencia", .page = p, .help = 176, .field = "InDeficienteFisico",
         .exit = [this] { dgDeficienciaExit(); }, .enter = [this] { dgDeficienciaEnter(); }, .flags = kSkipOnButton,
         .hint = "Informe se o empregado é portador de deficiência.", .title = "Portador de Deficiência",
         .items = {"Sim ", "Não"}, .values = {"1", "2"}, .columns = 2, .group = &dgDeficiencia},
        // "0" stands for no disability: the type box shows it empty.
        {.name = "deDeficiente", .page = p, .help = 194, .field = "CoDeficienteFisico",
         .exit = [this] { dgDeficienciaCheck(1); },
         .enter = [this] {
             // Entering the type turns a stored all-zero value into an empty one, so the user
             // types over a blank box.
             if (IsAllZeros(F("CoDeficienteFisico"))) SetF("CoDeficienteFisico", QString());
         },
         .flags = kZerosEmpty | kSkipOnButton,
         .hint = "Informe o Tipo de Deficiência do Empregado ou selecione-o clicando no botão ao lado",
         .edit = &deDeficiente},
        {.name = "edTxDeficiente", .page = p, .flags = kReadOnly | kNoTabStop, .edit = &edTxDeficiente},
        {.name = "deNacionalidade", .page = p, .help = 69, .field = "CoNacionalidade",
         .exit = [this] { deNacionalidadeExit(); }, .flags = kSkipOnButton,
         .hint = "Informe o código da Nacionalidade do Empregado ou selecione-o clicando no botão ao lado",
         .edit = &deNacionalidade},
        {.name = "edTxNacionalidade", .page = p, .flags = kReadOnly | kNoTabStop, .edit = &edTxNacionalidade},
        {.name = "deAnoChegada", .page = p, .help = 70, .field = "AnChegadaEmpregado",
         .exit = [this] { deAnoChegadaCheck(); }, .flags = kReadOnly | kSkipOnButton,
         .hint = "Informe o Ano de Chegada ao país, para empregado estrangeiro ou naturalizado.", .edit = &deAnoChegada},
        {.name = "deInstrucao", .page = p, .help = 71, .field = "CoInstrucao",
         .exit = [this] {
             // Same pattern as race: an empty schooling clears the description, a typed one is
             // checked.
             if (EditValue(deInstrucao).trimmed().isEmpty()) {
                 edTxInstrucao->clear();
                 return;
             }
             deInstrucaoCheck();
         },
         .flags = kSkipOnButton,
         .hint = "Informe o Grau de Instrução do Empregado ou selecione-o clicando no botão ao lado", .edit = &deInstrucao},
        {.name = "edTxInstrucao", .page = p, .flags = kReadOnly | kNoTabStop, .edit = &edTxInstrucao},
        {.name = "deCarteiraTrab", .page = p, .help = 72, .field = "NuCartTrabEmpregado",
         .exit = [this] { deCarteiraTrabCheck(); }, .flags = kUpper | kSkipOnButton,
         .hint = "Informe o Número da Carteira de Trabalho do Empregado", .edit = &deCarteiraTrab},
        {.name = "deCarteiraTrabSerie", .page = p, .help = 72, .field = "SeCartTrabEmpregado",
         .exit = [this] { deCarteiraTrabSerieCheck(); }, .flags = kUpper | kSkipOnButton,
         .hint = "Informe a Série da Carteira de Trabalho do Empregado", .edit = &deCarteiraTrabSerie},
        {.name = "deCPF", .page = p, .help = 73, .field = "CoCpfEmpregado", .exit = [this] { deCPFCheck(); },
         .flags = kIfFilled | kSkipOnButton, .hint = "Informe o CPF do Empregado.", .edit = &deCPF},
        {.name = "deUsoEmpregado", .page = p, .help = 74, .field = "TxUsoEmpregado",
         .exit = [this] {
             // Free text is checked only when something was typed. The caret then goes on to the
             // admission date on the next page, again unless a page tab was clicked.
             if (!EditValue(deUsoEmpregado).trimmed().isEmpty()) deUsoEmpregadoCheck();
             if (CheckFocusNotOnOtherPage()) moveFocus(deAdmissao);
         },
         .flags = kUpper | kSkipOnButton, .hint = "Informação de uso exclusivo da empresa.", .edit = &deUsoEmpregado},
        {.name = "cbSexo", .page = p, .help = 68,
         .exit = [=, this] {
             // The choice is stored on every exit. The sex rule runs only when the user is moving
             // to another field on the same page.
             storeSex();
             if (CheckFocusNotOnButton() && CheckFocusNotOnOtherPage()) cbSexoCheck(1);
         },
         .hint = "Informe o sexo do Empregado", .items = {"1-Masculino", "2-Feminino"}, .combo = &cbSexo},
    });
    // The disability group's buttons are reached by clicks and Tab; its type is read-only until "Sim ".
    SetLocked(deDeficiente, true);
    // The move below leaves the list without its exit: the choice is stored here.
    connect(cbSexo, &QComboBox::activated, this, [=, this] {
        // The choice runs through RunAction like the other actions, stores the sex and jumps to
        // nationality.
        kit_->RunAction([=, this] {
            storeSex();
            moveFocus(deNacionalidade);
        });
    });

    sbRaca = PickerButton(tDadosPessoais, "sbRaca");
    sbDeficiente = PickerButton(tDadosPessoais, "sbDeficiente");
    // The disability type picker stays disabled until "Sim " is chosen, in step with the locked
    // type box.
    sbDeficiente->setEnabled(false);
    sbNacionalidade = PickerButton(tDadosPessoais, "sbNacionalidade");
    sbInstrucao = PickerButton(tDadosPessoais, "sbInstrucao");

    auto* grid = new QGridLayout(tDadosPessoais);
    Compact(grid);
    auto* ident = Group("Identificação do empregado / servidor", tDadosPessoais);
    auto* identRow = RowIn(ident);
    identRow->addWidget(Caption("PIS/PASEP", dePisPasep));
    // The PIS/PASEP box is sized to fit its masked form.
    FitWidthToText(dePisPasep, QStringLiteral("999.99999.99.9"));
    identRow->addWidget(dePisPasep);
    identRow->addWidget(Caption("Nome", deNomeEmpregado));
    identRow->addWidget(deNomeEmpregado, 1);
    identRow->addWidget(Caption("Data de Nascimento (dd/mm/aaaa)", deNascimento));
    deNascimento->setMaximumWidth(110);
    identRow->addWidget(deNascimento);
    grid->addWidget(ident, 0, 0, 1, 2);

    RowIn(Group("Raça/Cor", tDadosPessoais), grid, 1, 0)->addWidget(CodeRow(deRaca, sbRaca, edTxRaca, 40));
    grid->addWidget(dgDeficiencia, 1, 1);
    RowIn(Group("Tipo de Deficiência", tDadosPessoais), grid, 2, 0)
        ->addWidget(CodeRow(deDeficiente, sbDeficiente, edTxDeficiente, 40));
    RowIn(Group("Sexo", tDadosPessoais), grid, 2, 1)->addWidget(cbSexo);
    auto* natRow = RowIn(Group("Nacionalidade", tDadosPessoais), grid, 3, 0);
    natRow->addWidget(CodeRow(deNacionalidade, sbNacionalidade, edTxNacionalidade, 40), 1);
    natRow->addWidget(Caption("Ano de chegada", deAnoChegada));
    deAnoChegada->setMaximumWidth(60);
    natRow->addWidget(deAnoChegada);
    RowIn(Group("Grau de instrução ", tDadosPessoais), grid, 3, 1)
        ->addWidget(CodeRow(deInstrucao, sbInstrucao, edTxInstrucao, 40));
    auto* cardRow = RowIn(Group("Carteira de Trabalho ", tDadosPessoais), grid, 4, 0);
    cardRow->addWidget(Caption("Número", deCarteiraTrab));
    cardRow->addWidget(deCarteiraTrab, 2);
    cardRow->addWidget(Caption("Série", deCarteiraTrabSerie));
    cardRow->addWidget(deCarteiraTrabSerie, 1);
    RowIn(Group("CPF ", tDadosPessoais), grid, 4, 1)->addWidget(deCPF);
    RowIn(Group("Para uso da Empresa", tDadosPessoais), grid, 5, 0)->addWidget(deUsoEmpregado);
    auto* note = new QLabel(QStringLiteral(
        "Devem ser informadas para cada empregado/servidor,  exclusivamente, as remunerações referentes ao "
        "ano-base devidas em cada mês, pagas ou não, computados  os valores considerados rendimentos dotrabalho. "
        "Informar em REAIS (com centavos).Informar a quantidadede horas efetivamente trabalhadas  a cada mês "
        "( horas normais + horas extras)."));
    note->setWordWrap(true);
    grid->addWidget(note, 6, 0, 1, 2);
    grid->setRowStretch(7, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);

    // Both buttons of the disability group are in the Tab chain, and the sex combo comes right
    // after the disability type.
    QWidget* order[] = {dePisPasep, deNomeEmpregado, deNascimento, deRaca, dgDeficiencia->Button(0),
                        dgDeficiencia->Button(1), deDeficiente, cbSexo, deNacionalidade, deAnoChegada, deInstrucao,
                        deCarteiraTrab, deCarteiraTrabSerie, deCPF, deUsoEmpregado};
    for (size_t i = 1; i < std::size(order); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
    return tDadosPessoais;
}

// Every entry below has kSamePage, and all of them sit on the admission page.
QWidget* TfmDadosEmpreg::buildAdmissionPage() {
    using namespace ui;
    const int p = kAdmission;
    controls_->Add({
        {.name = "deAdmissao", .page = p, .help = 75, .field = "DaAdmissaoEmpregado",
         .exit = [this] { deAdmissaoCheck(1); }, .flags = kIfFilled | kSamePage,
         .hint = "Informe a Data de Admissão/Transferência do Empregado no formato dia/mês/ano.", .edit = &deAdmissao},
        {.name = "deTipoAdmissao", .page = p, .help = 76, .field = "CoTipoAdmissao",
         .exit = [this] {
             // An empty admission type clears its description without running the check.
             if (EditValue(deTipoAdmissao).trimmed().isEmpty()) {
                 edTxAdmissao->clear();
                 return;
             }
             deTipoAdmissaoCheck();
         },
         .flags = kSamePage,
         .hint = "Informe o tipo de Admissão/Transferência do Empregado ou selecione-o clicando no botão ao lado",
         .edit = &deTipoAdmissao},
        {.name = "edTxAdmissao", .page = p, .flags = kReadOnly | kNoTabStop, .edit = &edTxAdmissao},
        {.name = "edSalario", .page = p, .help = 124, .exit = [this] { edSalarioExit(); },
         .enter = [this] { moneyEnter(edSalario); }, .flags = kSamePage,
         .hint = "Informe o valor do Salário Contratual do Empregado, em reais (com centavos).", .edit = &edSalario},
        {.name = "deHoras", .page = p, .help = 78, .field = "HoSemanaisEmpregado", .exit = [this] { deHorasCheck(); },
         .flags = kIfFilled | kSamePage, .hint = "Informe o número de horas normais de trabalho por semana.",
         .edit = &deHoras},
        {.name = "deTipoSalContratual", .page = p, .help = 79, .field = "CoTipoSalarioContratual",
         .exit = [this] {
             // An empty salary type clears its description. A typed one is checked with onExit
             // set, so the salary/type rule can warn or send the caret back.
             if (EditValue(deTipoSalContratual).trimmed().isEmpty()) {
                 edTxSalContratual->clear();
                 return;
             }
             deTipoSalContratualCheck(1);
         },
         .flags = kSamePage,
         .hint = "Informe o Tipo de Salário de acordo com o contrato de trabalho ou selecione-o clicando no botão ao "
                 "lado",
         .edit = &deTipoSalContratual},
        {.name = "edTxSalContratual", .page = p, .flags = kReadOnly | kNoTabStop, .edit = &edTxSalContratual},
        {.name = "deCBO", .page = p, .help = 80, .field = "CoCbo", .exit = [this] { deCBOCheck(1); },
         .flags = kSamePage, .hint = "Informe o código de ocupação ou selecione-o clicando no botão ao lado",
         .edit = &deCBO},
        {.name = "edTxCBO", .page = p, .flags = kReadOnly | kNoTabStop, .edit = &edTxCBO},
        {.name = "tabInnerAd", .page = p, .enter = [this] { moveFocus(tVinculoFirstField()); }, .edit = &tabInnerAd},
    });
    // Fixes edSalario's text format; its value is written to the record only in SaveContract.
    MakeMoneyEdit(edSalario);
    // The pass-through edit only hands the focus on to the next page.
    tabInnerAd->setFixedSize(1, 1);
    sbAdmissao = PickerButton(tAdmissao, "sbAdmissao");
    sbSalarioContratual = PickerButton(tAdmissao, "sbSalarioContratual");
    sbCBO = PickerButton(tAdmissao, "sbCBO");

    auto* grid = new QGridLayout(tAdmissao);
    Compact(grid);
    auto* admission = Group("Admissão/Transferência/Movimentação", tAdmissao);
    auto* admGrid = new QGridLayout(admission);
    Compact(admGrid);
    admGrid->addWidget(Caption("Data (dd/mm/aaaa)", deAdmissao), 0, 0);
    admGrid->addWidget(Caption("Tipo", deTipoAdmissao), 0, 1);
    admGrid->addWidget(deAdmissao, 1, 0);
    admGrid->addWidget(CodeRow(deTipoAdmissao, sbAdmissao, edTxAdmissao, 40), 1, 1);
    admGrid->setColumnStretch(1, 1);
    auto* admNote = new QLabel(QStringLiteral(
        "Informe a data de admissão do empregado/servidor na empresa/entidade ou a data da "
        "transferência/movimentação  para o novo local de trabalho. "));
    admNote->setWordWrap(true);
    admGrid->addWidget(admNote, 2, 0, 1, 2);
    grid->addWidget(admission, 0, 0);

    auto* salary = Group("Salário Contratual / Vencimento Básico", tAdmissao);
    auto* salGrid = new QGridLayout(salary);
    Compact(salGrid);
    salGrid->addWidget(Caption("Valor (R$)", edSalario), 0, 0);
    salGrid->addWidget(Caption("Horas", deHoras), 0, 1);
    salGrid->addWidget(Caption("Tipo", deTipoSalContratual), 0, 2);
    edSalario->setMaximumWidth(140);
    deHoras->setMaximumWidth(50);
    salGrid->addWidget(edSalario, 1, 0);
    salGrid->addWidget(deHoras, 1, 1);
    salGrid->addWidget(CodeRow(deTipoSalContratual, sbSalarioContratual, edTxSalContratual, 40), 1, 2);
    salGrid->setColumnStretch(2, 1);
    auto* salNote = new QLabel(QStringLiteral(
        "Informe o valor  do último mês trabalhado no ano-base e deve corresponder ao tipo de salário. Informar em "
        "REAIS (com centavos)."));
    salNote->setWordWrap(true);
    salGrid->addWidget(salNote, 2, 0, 1, 3);
    grid->addWidget(salary, 1, 0);

    auto* cbo = Group("Código Brasileiro de Ocupações (CBO) ", tAdmissao);
    auto* cboLayout = RowIn(cbo);
    cboLayout->addWidget(CodeRow(deCBO, sbCBO, edTxCBO, 80));
    cboLayout->addWidget(tabInnerAd);
    grid->addWidget(cbo, 2, 0);
    grid->setRowStretch(3, 1);

    QWidget* order[] = {deAdmissao, deTipoAdmissao, edSalario, deHoras, deTipoSalContratual, deCBO, tabInnerAd};
    for (size_t i = 1; i < std::size(order); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
    return tAdmissao;
}

QWidget* TfmDadosEmpreg::buildPayPage() {
    using namespace ui;
    const int p = kPay;
    // Each month gets an amount edit and an hours edit. Only the hours edit is bound to a field;
    // the amounts are stored as cents in SaveContract.
    for (int m = 0; m < 12; ++m) {
        controls_->Add({
            {.name = QStringLiteral("ed") + QLatin1String(kMonthKeys[m]), .page = p, .help = 91,
             .exit = [this, m] {
                 // Leaving December also runs DecemberExtras, which performs December's month
                 // check and then the checks on the whole year.
                 if (m == 11) DecemberExtras();
                 else MonthCheck(m);
             },
             .enter = [this, m] { moneyEnter(edMonths[m]); }, .flags = kSamePage,
             .hint = m == 5 ? "Informe a remuneração no mês, em reais , em reais (com centavos)."
                            : "Informe a remuneração no mês, em reais (com centavos).",
             .edit = &edMonths[m]},
            {.name = QStringLiteral("deHoras") + QLatin1String(kMonthKeys[m]), .page = p, .help = 178, .field = hoursField(m),
             .exit = [this, m] { HoursCheck(m); }, .flags = kSamePage,
             .hint = "Informe o total de horas extras efetivamente trabalhadas no mês.", .edit = &deHours[m]},
        });
        MakeMoneyEdit(edMonths[m]);
    }
    controls_->Add({
        {.name = "deMesAdiantamento", .page = p, .help = 95, .field = "Me13AdiantamentoEmpregado",
         .exit = [this] { deMesExit(true); }, .flags = kSamePage,
         .hint = "Informe o mês do pagamento do adiantamento do 13 salário ou selecione-o clicando no botão ao lado",
         .edit = &deMesAdiantamento},
        {.name = "edTxAdiantamento", .page = p, .flags = kReadOnly | kNoTabStop, .edit = &edTxAdiantamento},
        {.name = "edAdiantamento", .page = p, .help = 95, .exit = [this] { edAdiantamentoExit(); },
         .enter = [this] { moneyEnter(edAdiantamento); }, .flags = kSamePage,
         .hint = "Informe o valor da parcela do 13º salário, em reais ( com centavos).", .edit = &edAdiantamento},
        {.name = "deMesParcelaFinal", .page = p, .help = 96, .field = "Me13ParcelaFinalEmpregado",
         .exit = [this] { deMesExit(false); }, .flags = kSamePage,
         .hint = "Informe o mês do pagamento da parcela final ou única (99) do 13 salário ou selecione-o clicando no "
                 "botão ao lado",
         .edit = &deMesParcelaFinal},
        {.name = "edTxParcelaFinal", .page = p, .flags = kReadOnly | kNoTabStop, .edit = &edTxParcelaFinal},
        {.name = "edParcelaFinal", .page = p, .help = 96, .exit = [this] { edParcelaFinalExit(); },
         .enter = [this] { moneyEnter(edParcelaFinal); }, .flags = kSamePage,
         .hint = "Informe o valor da parcela do 13º salário, em reais (com centavos).", .edit = &edParcelaFinal},
    });
    // The two 13th-salary amounts are money edits that no field is bound to, like the months.
    MakeMoneyEdit(edAdiantamento);
    MakeMoneyEdit(edParcelaFinal);
    sbMesAdiantamento = PickerButton(tRemuneracoes, "sbMesAdiantamento");
    sbMesParcelaFinal = PickerButton(tRemuneracoes, "sbMesParcelaFinal");

    auto* outer = new QVBoxLayout(tRemuneracoes);
    Compact(outer);
    auto* heading = new QLabel(QStringLiteral(
        "<b>Remunerações Mensais - </b>Informar para cada empregado/servidor, exclusivamente, as remunerações "
        "referentes ao ano-base, devidas em cada mês.<br><b>Hora Extras - </b>Informar o total de horas extras "
        "trabalhadas se houver."));
    heading->setWordWrap(true);
    outer->addWidget(heading);
    auto* body = new QHBoxLayout;
    outer->addLayout(body, 1);
    auto* grpRemuneracoes = Group("Remunerações Mensais e Horas Extras Mensais", tRemuneracoes);
    grpRemuneracoes->setObjectName(QStringLiteral("grpRemuneracoes"));
    SetHelpContext(grpRemuneracoes, 82);
    auto* grid = new QGridLayout(grpRemuneracoes);
    Compact(grid);
    // Column headings for the two halves of the grid: values in columns 1 and 4, hours in columns
    // 2 and 5.
    for (int half = 0; half < 2; ++half) {
        grid->addWidget(Caption("Valor (R$)"), 0, half * 3 + 1);
        grid->addWidget(Caption("Hora Extra"), 0, half * 3 + 2);
    }
    for (int m = 0; m < 12; ++m) {
        // Months 0 to 5 fill rows 1 to 6 of the left half and months 6 to 11 the right half. March
        // (index 2) lands in row 3, column 0; September (index 8) lands in row 3, column 3.
        const int row = 1 + m % 6;
        const int col = (m / 6) * 3;
        grid->addWidget(Caption(kMonthCaptions[m], edMonths[m]), row, col);
        edMonths[m]->setMaximumWidth(130);
        deHours[m]->setMaximumWidth(50);
        grid->addWidget(edMonths[m], row, col + 1);
        grid->addWidget(deHours[m], row, col + 2);
    }
    grid->setRowStretch(7, 1);
    body->addWidget(grpRemuneracoes, 2);

    auto* grp13salario = Group("13 salário ", tRemuneracoes);
    grp13salario->setObjectName(QStringLiteral("grp13salario"));
    auto* thirteenth = new QVBoxLayout(grp13salario);
    Compact(thirteenth);
    // Builds one group for a 13th-salary parcel: month code, picker and description box, then the
    // value.
    auto part = [&](const char* name, const char* title, QLineEdit* month, QToolButton* button, QLineEdit* text,
                    QLineEdit* value) {
        auto* g = Group(title, grp13salario);
        g->setObjectName(QLatin1String(name));
        auto* l = new QGridLayout(g);
        Compact(l);
        l->addWidget(Caption("Mês", month), 0, 0);
        l->addWidget(CodeRow(month, button, text, 40), 1, 0);
        l->addWidget(Caption("Valor (R$)", value), 2, 0);
        value->setMaximumWidth(130);
        l->addWidget(value, 3, 0);
        thirteenth->addWidget(g);
    };
    part("grpAdiantamento", "Adiantamento ", deMesAdiantamento, sbMesAdiantamento, edTxAdiantamento, edAdiantamento);
    part("grpParcelaFinal", "Parcela Final ", deMesParcelaFinal, sbMesParcelaFinal, edTxParcelaFinal, edParcelaFinal);
    thirteenth->addStretch();
    body->addWidget(grp13salario, 1);

    // Tab runs through each month's value and then its hours, January to December, and then
    // through the four 13th-salary fields.
    std::vector<QWidget*> order;
    for (int m = 0; m < 12; ++m) {
        order.push_back(edMonths[m]);
        order.push_back(deHours[m]);
    }
    for (QWidget* w : {static_cast<QWidget*>(deMesAdiantamento), static_cast<QWidget*>(edAdiantamento),
                       static_cast<QWidget*>(deMesParcelaFinal), static_cast<QWidget*>(edParcelaFinal)})
        order.push_back(w);
    for (size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
    return tRemuneracoes;
}

// ---- Handlers -----------------------------------------------------------------

void TfmDadosEmpreg::connectHandlers() {
    // Every picker waits for the pending exit check and then runs its action inside RunAction,
    // like any other move.
    auto picker = [this](QToolButton* button, std::function<void()> action) {
        connect(button, &QToolButton::clicked, this, [this, action] {
            // The check of the field being left comes first, as for any other move.
            if (!kit_->RunPendingChecks()) return;
            kit_->RunAction(action);
        });
    };
    picker(sbRaca, [this] { sbRacaClick(); });
    picker(sbDeficiente, [this] { sbDeficienteClick(); });
    picker(sbNacionalidade, [this] { sbNacionalidadeClick(); });
    picker(sbInstrucao, [this] { sbInstrucaoClick(); });
    picker(sbAdmissao, [this] { sbAdmissaoClick(); });
    picker(sbSalarioContratual, [this] { sbSalarioContratualClick(); });
    picker(sbCBO, [this] { sbCBOClick(); });
    picker(sbMesAdiantamento, [this] { sbMesClick(true); });
    picker(sbMesParcelaFinal, [this] { sbMesClick(false); });
    picker(sbVinculo, [this] { sbVinculoClick(); });
    picker(sbDesligamento, [this] { sbDesligamentoClick(); });
    picker(bbCodMunicipio, [this] { bbCodMunicipioClick(); });
    // The three absence pickers share one handler that receives the absence index.
    for (int s = 0; s < 3; ++s) picker(sbAfast[s], [this, s] { sbAfastClick(s); });

    // Only Cancelar, Excluir and Ajuda leave a field unchecked: a field left for Ok (a click quicker than the
    // form) runs its exit check first, and a refusal there keeps the save from running.
    connect(BtOk, &QPushButton::clicked, this, [this] {
        if (!kit_->RunPendingChecks()) return;
        kit_->RunAction([this] { BtOkClick(); });
    });
    // Excluir and Cancelar run their action without waiting for the pending field check.
    connect(BtExcluir, &QPushButton::clicked, this, [this] { kit_->RunAction([this] { BtExcluirClick(); }); });
    connect(BtCancelar, &QPushButton::clicked, this, [this] { kit_->RunAction([this] { BtCancelarClick(); }); });
    connect(BtAjuda, &QPushButton::clicked, this, [this] { BtAjudaClick(); });
}

// Ok is not in this set: a field left towards Ok counts as a normal move and is checked.
bool TfmDadosEmpreg::CheckFocusNotOnButton() const {
    const QWidget* target = kit_->ExitTarget();
    return target != BtCancelar && target != BtExcluir && target != BtAjuda;
}

bool TfmDadosEmpreg::CheckFocusNotOnOtherPage() const {
    // A page's tab takes the focus only when it is clicked to change the page.
    return !qobject_cast<const QTabBar*>(kit_->ExitTarget());
}

void TfmDadosEmpreg::moveFocus(QWidget* control) {
    // A move of the form's own, not a failed check: page changes stay allowed.
    kit_->MoveFocus(control);
    kit_->AllowPageChange = 1;
}

// Shows the amount in the form used for editing and selects all of it, so typing replaces the
// whole value.
void TfmDadosEmpreg::moneyEnter(QLineEdit* edit) {
    edit->setText(MoneyForEditing(edit->text()));
    edit->selectAll();
}

// Help follows the control entered last, which BtAjuda cannot become because it takes no focus. A
// control with context 0 gets a hint instead, and nothing happens while ShowHelp is unset.
void TfmDadosEmpreg::BtAjudaClick() {
    const int context = ui::HelpContextOf(kit_->LastEnteredControl());
    if (context == 0) {
        msg::ShowInformation(QStringLiteral("Para exibir a Ajuda do Campo, posicione o cursor\r\nno campo desejado e "
                                            "clique no botão Ajuda, ou aperte a tecla F1."));
        return;
    }
    if (kit_->ShowHelp) kit_->ShowHelp(context);
}

// ---- Personal data ----------------------------------------------------------

void TfmDadosEmpreg::dePisPasepEnter() { LoadedPis = F("CoPisPasepEmpregado"); }

// In edit mode the PIS/PASEP is fixed: a changed value is put back from LoadedPis after the error.
// In insert mode the check and the copy offer run only when leaving towards a field, not a button.
void TfmDadosEmpreg::dePisPasepExit() {
    if (EntryMode == QLatin1String("A")) {
        if (F("CoPisPasepEmpregado") != LoadedPis) {
            msg::ShowError(QStringLiteral("Você não pode alterar o código PIS/PASEP.\rSe o código está errado exclua "
                                          "esse empregado e inclua-o novamente."));
            SetF("CoPisPasepEmpregado", LoadedPis);
        }
        return;
    }
    if (!CheckFocusNotOnButton()) return;
    dePisPasepCheck();
    // The copy offer comes once per new PIS/PASEP, since LastAcceptedPis remembers the last one
    // handled. "2" means the person data was copied, so the caret jumps to CPF. "1" means the user
    // declined, so the employee list searches for the number and the new record is dropped. "3"
    // means no earlier contract was found, and entry continues.
    if (!IsAllZeros(ContextPis) && ContextPis != LastAcceptedPis) {
        const QString result = CopyPersonFromOtherContract();
        LastMessageCode = result;
        if (result == QLatin1String("2")) {
            LastAcceptedPis = ContextPis;
            kit_->RefreshAll();
            moveFocus(deCPF);
        } else if (result == QLatin1String("1")) {
            if (EmployeeListSearchPis) EmployeeListSearchPis(ui::EditValue(dePisPasep));
            contract().Cancel();
            // -1 leaves the establishment form's return flag as it is.
            closeForm(forms::mrCancel, -1);
            return;
        }
    }
    LastAcceptedPis = ContextPis;
}

void TfmDadosEmpreg::dePisPasepCheck() {
    ContextPis = ui::EditValue(dePisPasep).trimmed();
    // Only the PIS/PASEP rule can refuse. The inscription-type rule's code is recorded and never
    // stops the exit.
    if (rule(CheckPisPasep(ContextPis)) != kOk) fail(LastMessageCode, dePisPasep);
    rule(CheckPisForInscriptionType(ContextPis, ContextInscriptionType));
}

void TfmDadosEmpreg::deNomeEmpregadoCheck() {
    // The name is not checked until a PIS/PASEP has been accepted in this session.
    if (ContextPis.isEmpty()) return;
    QString name = F("NoEmpregado");
    if (rule(CheckEmployeeName(name, ContextPis)) != kOk) fail(LastMessageCode, deNomeEmpregado);
    SetF("NoEmpregado", name);
}

void TfmDadosEmpreg::deNascimentoCheck(int onExit) {
    const QString birth = F("DaNascimentoEmpregado");
    if (rule(CheckBirthDate(birth)) != kOk) fail(LastMessageCode, deNascimento);
    const QString code = rule(CheckEmployeeAge(birth, QString::number(ReferenceYear)));
    // 0171 and 0176 are warnings, shown only when the field is left and never from Ok; any other
    // code refuses.
    if (code == QLatin1String("0171") || code == QLatin1String("0176")) {
        if (onExit) ShowMessageByCode(code);
    } else if (code != kOk) {
        fail(code, deNascimento);
    }
}

void TfmDadosEmpreg::deRacaCheck(int) {
    const QString race = F("CoTipoRaca");
    if (rule(CheckRace(race)) != kOk) fail(LastMessageCode, deRaca);
    const QString name = LookupName(dmLobrix->taRaca, race, "NoRaca");
    // An unknown code leaves the previous description in place. The stored text is cut to 100
    // characters.
    if (name.isEmpty()) return;
    edTxRaca->setText(name);
    SetF("TxtRaca", name.left(100));
}

void TfmDadosEmpreg::dgDeficienciaEnter() {
    for (int i = 0; i < dgDeficiencia->Count(); ++i) {
        ui::SetHelpContext(dgDeficiencia->Button(i), 176);
        dgDeficiencia->Button(i)->setToolTip(
            QStringLiteral("Informe se o empregado é portador de deficiência habilitado"));
    }
    // The caret lands on the chosen button, or on the first one while neither is chosen.
    const int chosen = dgDeficiencia->ItemIndex();
    moveFocus(dgDeficiencia->Button(chosen >= 0 ? chosen : 0));
}

void TfmDadosEmpreg::dgDeficienciaExit() {
    // The page is made current first, so the focus moves below land on a visible control.
    pcEmpregados->SetCurrentPage(kPersonal);
    // "Sim " (index 0) unlocks the type and its picker. Any other state locks them, stores type
    // "0", and clears the indicator when no button is chosen at all.
    if (dgDeficiencia->ItemIndex() == 0) {
        ui::SetLocked(deDeficiente, false);
        sbDeficiente->setEnabled(true);
        edTxDeficiente->clear();
        if (CheckFocusNotOnOtherPage()) moveFocus(deDeficiente);
        return;
    }
    ui::SetLocked(deDeficiente, true);
    sbDeficiente->setEnabled(false);
    SetF("CoDeficienteFisico", QStringLiteral("0"));
    edTxDeficiente->clear();
    if (dgDeficiencia->ItemIndex() != 1) SetF("InDeficienteFisico", QString());
    if (CheckFocusNotOnOtherPage()) moveFocus(cbSexo);
}

void TfmDadosEmpreg::dgDeficienciaCheck(int) {
    const QString type = F("CoDeficienteFisico");
    // On refusal the caret goes to the chosen group button, or to the first button when none is
    // chosen.
    if (rule(CheckDisability(type, F("InDeficienteFisico"), 0)) != kOk) {
        const int chosen = dgDeficiencia->ItemIndex();
        fail(LastMessageCode, dgDeficiencia->Button(chosen >= 0 ? chosen : 0));
    }
    const QString name = LookupName(dmLobrix->taDeficiente, type, "NoTipoDeficiencia");
    if (!name.isEmpty()) edTxDeficiente->setText(name);
}

void TfmDadosEmpreg::cbSexoCheck(int onExit) {
    const QString code = rule(CheckSex(F("InSexo")));
    // From Ok the sex never stops the save: it is enforced on leaving the combo only.
    if (onExit && code != kOk) fail(code, cbSexo);
}

void TfmDadosEmpreg::deNacionalidadeExit() {
    if (ui::EditValue(deNacionalidade).trimmed().isEmpty()) {
        edTxNacionalidade->clear();
        return;
    }
    deNacionalidadeCheck(1);
}

void TfmDadosEmpreg::deNacionalidadeCheck(int onExit) {
    const QString nationality = F("CoNacionalidade");
    if (rule(CheckNationality(nationality)) != kOk) fail(LastMessageCode, deNacionalidade);
    const QString name = LookupName(dmLobrix->taNacionalidade, nationality, "NoNacionalidade");
    // The description and TxtNacionalidade are written even when the lookup finds nothing, so a
    // stale name is replaced by an empty one.
    edTxNacionalidade->setText(name);
    SetF("TxtNacionalidade", name);
    if (!onExit) return;
    pcEmpregados->SetCurrentPage(kPersonal);
    const bool moveOn = CheckFocusNotOnOtherPage();
    // Code 10 locks the arrival year and clears it. Any other code unlocks it and recounts the
    // establishment's contracts: with 9 contracts and 4 foreigners, 4 > 9 / 3.0 = 3.0 and message
    // 0393 is shown, while with 3 foreigners it is not. Five contracts or fewer never warn.
    if (nationality.trimmed() != QLatin1String("10")) {
        deAnoChegada->setFocusPolicy(Qt::StrongFocus);
        ui::SetLocked(deAnoChegada, false);
        if (moveOn) moveFocus(deAnoChegada);
        CountEmployees();
        if (EmployeeCount > 5 && ForeignerCount > EmployeeCount / 3.0) ShowMessageByCode(QStringLiteral("0393"));
    } else {
        deAnoChegada->setFocusPolicy(Qt::ClickFocus);
        ui::SetLocked(deAnoChegada, true);
        SetF("AnChegadaEmpregado", QString());
        if (moveOn) moveFocus(deInstrucao);
    }
}

void TfmDadosEmpreg::deAnoChegadaCheck() {
    QString year = F("AnChegadaEmpregado").trimmed();
    // An empty arrival year reaches the rules as "0000". The four rules then run in order, and the
    // first refusal stops the rest.
    if (year.isEmpty()) year = QStringLiteral("0000");
    const QString nationality = F("CoNacionalidade");
    if (rule(CheckArrivalYear(year)) != kOk) fail(LastMessageCode, deAnoChegada);
    if (rule(CheckArrivalYearVsNationality(year, nationality)) != kOk) fail(LastMessageCode, deAnoChegada);
    if (rule(CheckArrivalNotAfterBaseYear(year, QString::number(ReferenceYear), nationality)) != kOk)
        fail(LastMessageCode, deAnoChegada);
    if (rule(CheckArrivalAfterBirth(year, F("DaNascimentoEmpregado"), nationality)) != kOk)
        fail(LastMessageCode, deAnoChegada);
}

void TfmDadosEmpreg::deInstrucaoCheck() {
    QString schooling = F("CoInstrucao").trimmed();
    // A one-digit schooling code is padded and stored before the check: "5" becomes "05".
    if (schooling.size() == 1) {
        schooling = QLatin1Char('0') + schooling;
        SetF("CoInstrucao", schooling);
    }
    if (rule(CheckSchooling(schooling)) != kOk) fail(LastMessageCode, deInstrucao);
    const QString name = LookupName(dmLobrix->taInstrucao, schooling, "NoInstrucao");
    edTxInstrucao->setText(name);
    SetF("TxtInstrucao", name.left(100));
}

void TfmDadosEmpreg::deCarteiraTrabCheck() {
    // The card number is padded to 8 digits for the rule, so "1234" is checked as "00001234"; the
    // record keeps what was typed.
    if (rule(CheckWorkCardNumber(PadLeftZeros(F("NuCartTrabEmpregado").trimmed(), 8), F("CoVinculo"))) != kOk)
        fail(LastMessageCode, deCarteiraTrab);
}

void TfmDadosEmpreg::deCarteiraTrabSerieCheck() {
    const QString series = F("SeCartTrabEmpregado").trimmed();
    const QString number = F("NuCartTrabEmpregado").trimmed();
    if (rule(CheckWorkCardSeries(series)) != kOk) fail(LastMessageCode, deCarteiraTrabSerie);
    const QString code = rule(CheckWorkCardNumberAndSeries(number, series));
    // 3723 concerns the number, so the caret goes to the number box; any other code stays on the
    // series. The format rule runs only when both number and series are filled.
    if (code != kOk) fail(code, code == QLatin1String("3723") ? deCarteiraTrab : deCarteiraTrabSerie);
    if (!number.isEmpty() && !series.isEmpty() &&
        rule(CheckWorkCardSeriesFormat(series, F("CoNacionalidade").trimmed(), number)) != kOk)
        fail(LastMessageCode, deCarteiraTrabSerie);
}

void TfmDadosEmpreg::deCPFCheck() {
    const QString cpf = F("CoCpfEmpregado").trimmed();
    const QString card = F("NuCartTrabEmpregado");
    const QString type = F("CoVinculo");
    const QString dismissal = F("DaDesligamentoEmpregado");
    // The combined card/CPF rule runs first; the CPF's own rule and the rule on when a CPF is
    // required follow only if it passes.
    const QString code = rule(CheckWorkCardOrCpf(card, cpf, type, dismissal));
    if (code == QLatin1String("3759")) {
        ShowMessageByCode(code);  // a work card without CPF on a dismissed contract: told, not stopped
        return;
    }
    if (code != kOk) fail(code, deCPF);
    if (rule(CheckCpf(cpf)) != kOk) fail(LastMessageCode, deCPF);
    if (rule(CheckCpfRequired(cpf, type, dismissal, F("InAlvaraEmpregado"))) != kOk) fail(LastMessageCode, deCPF);
}

void TfmDadosEmpreg::deUsoEmpregadoCheck() {
    if (rule(CheckFreeText(F("TxUsoEmpregado"))) != kOk) fail(LastMessageCode, deUsoEmpregado);
}

// ---- Admission ----------------------------------------------------------------

void TfmDadosEmpreg::deAdmissaoCheck(int onExit) {
    // Refreshes ContextAdmission, which the month and 13th-salary checks read later.
    ContextAdmission = F("DaAdmissaoEmpregado");
    const QString birth = F("DaNascimentoEmpregado");
    if (rule(CheckAdmissionDate(ContextAdmission)) != kOk) fail(LastMessageCode, deAdmissao);
    if (rule(CheckAdmissionNotAfterBaseYear(ContextAdmission, QString::number(ReferenceYear))) != kOk)
        fail(LastMessageCode, deAdmissao);
    // The closing date is read only while the establishment table is open and has that field;
    // otherwise the rule receives an empty date.
    const QString closing = establishment().Active() && establishment().FindField(QStringLiteral("DaEncerramentoAtividade"))
                                ? establishment().FieldByName(QStringLiteral("DaEncerramentoAtividade")).AsString()
                                : QString();
    if (rule(CheckAdmissionBeforeClosing(closing, ContextAdmission)) != kOk) fail(LastMessageCode, deAdmissao);
    // Any age code other than 0171 refuses and puts the caret on the birth date. 0171 is shown
    // afterwards, only on exit, and only if the arrival-year rule also passes.
    const QString age = rule(CheckAgeAtAdmission(birth, ContextAdmission));
    const bool youngWarning = age == QLatin1String("0171");
    if (!youngWarning && age != kOk) fail(age, deNascimento);
    if (rule(CheckAdmissionAfterArrival(F("AnChegadaEmpregado"), ContextAdmission, F("CoNacionalidade"))) != kOk)
        fail(LastMessageCode, deAnoChegada);
    if (youngWarning && onExit) {
        LastMessageCode = age;
        ShowMessageByCode(age);
    }
}

void TfmDadosEmpreg::deTipoAdmissaoCheck() {
    const QString type = F("CoTipoAdmissao");
    if (rule(CheckAdmissionType(type)) != kOk) fail(LastMessageCode, deTipoAdmissao);
    const QString name = LookupName(dmLobrix->taAdmissao, type, "NoTipoAdmissao");
    edTxAdmissao->setText(name);
    SetF("TxtAdmisao", name.left(100));
}

void TfmDadosEmpreg::edSalarioExit() {
    const QString t = edSalario->text().trimmed();
    // An empty or zero salary is accepted without the check; the required-salary rule runs only
    // from Ok.
    if (t.isEmpty() || t == QLatin1String("0,00")) return;
    edSalarioCheck();
}

void TfmDadosEmpreg::edSalarioCheck() {
    const MoneyText money = ReadMoneyText(edSalario->text(), 9);
    // After a rule refusal the box shows the amount without its grouping dots, ready to be
    // corrected.
    if (money.code != kOk) fail(rule(money.code), edSalario);
    if (rule(CheckContractSalary(money.cents)) != kOk) {
        edSalario->setText(RemoveDots(money.formatted));
        fail(LastMessageCode, edSalario);
    }
    edSalario->setText(money.formatted);
}

void TfmDadosEmpreg::deHorasCheck() {
    // Hours are padded to two digits for the rule: "8" becomes "08".
    if (rule(CheckWeeklyHours(PadLeftZeros(F("HoSemanaisEmpregado").trimmed(), 2))) != kOk)
        fail(LastMessageCode, deHoras);
}

// The contract salary in cents as the rules take it: an amount typed but not
// yet formatted is read as the user meant it.
static QString salaryCents(const QLineEdit* edit) {
    const MoneyText money = ReadMoneyText(edit->text(), 9);
    // When ReadMoneyText rejects the text, DisplayToCents9 converts it instead.
    return money.code == QLatin1String("0000") ? money.cents : DisplayToCents9(edit->text());
}

void TfmDadosEmpreg::deTipoSalContratualCheck(int onExit) {
    const QString type = F("CoTipoSalarioContratual");
    if (rule(CheckSalaryType(type)) != kOk) fail(LastMessageCode, deTipoSalContratual);
    // The salary-against-type rule runs only with onExit set. Any warning sets
    // SalaryTypeWarningShown, so Ok passes 0 and does not warn again. 0232 clears the flag, sends
    // the caret to the salary and aborts.
    if (onExit) {
        const QString code = rule(CheckContractSalaryVsType(salaryCents(edSalario), type, F("CoVinculo")));
        if (code != kOk) {
            // 0232 sends the caret back to the salary; the other codes warn.
            ShowMessageByCode(code, code == QLatin1String("0232") ? edSalario : nullptr);
            SalaryTypeWarningShown = 1;
            if (code == QLatin1String("0232")) {
                SalaryTypeWarningShown = 0;
                ui::FocusBack(edSalario);
                throw SilentAbort();
            }
        }
    }
    const QString name = LookupName(dmLobrix->taSalario, type, "NoTipoSalarioContratual");
    edTxSalContratual->setText(name);
    SetF("TxtSalario", name);
}

void TfmDadosEmpreg::deCBOCheck(int onExit) {
    const QString cbo = F("CoCbo");
    // A known CBO is then checked against schooling, which refuses only on exit, and gets its
    // description. 3645 refuses only on exit, at the contract page's first field, and is ignored
    // from Ok. Any other code refuses at the CBO box.
    const QString code = rule(CheckCbo(cbo));
    if (code == kOk) {
        const QString schooling = rule(CheckCboForSchooling(F("CoInstrucao"), cbo));
        if (onExit && schooling != kOk) fail(schooling, deInstrucao);
        const QString name = LookupName(dmLobrix->taCBO, cbo, "NoCbo");
        edTxCBO->setText(name);
        SetF("TxtCBO", name.left(100));
        return;
    }
    if (code == QLatin1String("3645")) {
        if (onExit) fail(code, tVinculoFirstField());
        return;
    }
    fail(code, deCBO);
}

void TfmDadosEmpreg::edSalarioRequiredCheck() {
    // Whatever code this rule returns, the refusal is reported as 0232 at the salary box.
    const QString code = rule(CheckContractSalaryRequired(F("CoVinculo").trimmed(), DisplayToCents9(edSalario->text()),
                                                          F("DaInicioprimeiroAfas"), F("DaFinalPrimeiroAfas")));
    if (code != kOk) fail(QStringLiteral("0232"), edSalario);
}

// ---- Monthly pay, hours, 13th salary --------------------------------------------

QString TfmDadosEmpreg::monthCents(int month) const { return DisplayToCents9(edMonths[month]->text()); }

// The twelve month amounts as cent strings, January first.
MonthCents TfmDadosEmpreg::allMonthCents() const {
    MonthCents cents;
    for (int m = 0; m < 12; ++m) cents[m] = monthCents(m);
    return cents;
}

void TfmDadosEmpreg::MonthCheck(int month) {
    QLineEdit* edit = edMonths[month];
    const QString mm = monthNumber(month);
    ContextAdmission = F("DaAdmissaoEmpregado");
    ContextDismissal = F("DaDesligamentoEmpregado");
    const QString salaryType = F("CoTipoSalarioContratual");
    const QString contractType = F("CoVinculo");
    const QString schooling = F("CoInstrucao");
    const QString birth = F("DaNascimentoEmpregado");
    const QString disability = F("CoDeficienteFisico");
    const QString salary = DisplayToCents9(edSalario->text());
    const QString legalNature = establishment().Active()
                                    ? establishment().FieldByName(QStringLiteral("CoNaturezaJuridica")).AsString()
                                    : QString();
    const QString reference = QString::number(ReferenceYear);

    // January has no previous month and is compared with itself. Empty texts count as nine zeros.
    QString value = edit->text();
    QString previous = month == 0 ? value : edMonths[month - 1]->text();
    if (value.trimmed().isEmpty()) value = QStringLiteral("000000000");
    if (previous.trimmed().isEmpty()) previous = QStringLiteral("000000000");
    // A refusal first puts back the typed text without grouping dots, then calls fail.
    auto failMonth = [&](const QString& code) {
        edit->setText(RemoveDots(value));  // what was typed, without the grouping dots
        fail(code, edit);
    };
    // A warning is shown without stopping the exit, and sets AllowPageChange to 0, the opposite of
    // what moveFocus sets.
    auto warn = [&](const QString& code) {
        ShowMessageByCode(code);
        kit_->AllowPageChange = 0;
    };

    const MoneyText typed = ReadMoneyText(value, 9);
    // Parse results are checked in order: a value that is not an amount, then a previous month
    // that cannot be formatted, then any other parse code.
    if (typed.code == kNotAnAmount) failMonth(rule(typed.code));
    const QString formattedPrevious = FormatMoneyText(previous);
    if (formattedPrevious == QLatin1String("Erro")) failMonth(rule(kNotAnAmount));
    if (typed.code != kOk) failMonth(rule(typed.code));
    const QString formatted = typed.formatted;
    const QString cents = typed.cents;

    QString code = rule(CheckMonthlyPayVsMinimumWage(cents, mm, salaryType, reference, ContextAdmission,
                                                     ContextDismissal, legalNature, contractType));
    // 0312 and 0313 from the minimum-wage rule only warn; every other code refuses. The tenfold
    // comparison with the previous month only warns.
    if (code == QLatin1String("0312") || code == QLatin1String("0313")) warn(code);
    else if (code != kOk) failMonth(code);
    code = rule(CheckMonthlyPayTenfold(cents, mm, DisplayToCents9(formattedPrevious)));
    if (code != kOk) warn(code);
    // Months with pay must not fall before the admission month, and must respect the apprentice
    // age rule; both refuse. Pay after the dismissal month only warns.
    if (!IsAllZeros(cents)) {
        code = rule(CheckPayBeforeAdmissionMonth(mm, ContextAdmission, reference));
        if (code != kOk) failMonth(code);
        code = rule(CheckPayAfterDismissalMonth(mm, ContextDismissal));
        if (code != kOk) warn(code);
        code = rule(CheckApprenticeAgeInMonth(mm, contractType, birth, reference, disability));
        if (code != kOk) failMonth(code);
    }
    // The formatted amount is shown before the last two rules, which read the edit again.
    edit->setText(formatted);

    code = rule(CheckMonthlyPayForSchooling(DisplayToCents9(edit->text()), schooling, legalNature, mm));
    if (code != kOk) {
        pcEmpregados->SetCurrentPage(kPay);
        ShowMessageByCode(code);
    }
    code = rule(CheckMonthlyPayVsContractSalary(cents, mm, salaryType, ContextAdmission, ContextDismissal, contractType,
                                                F("DaInicioprimeiroAfas"), F("DaFinalPrimeiroAfas"),
                                                F("DaInicioSegundoAfas"), F("DaFinalSegundoAfas"),
                                                F("DaInicioTerceiroAfas"), F("DaFinalTerceiroAfas"), salary));
    // 3728 asks for confirmation. No restores the typed text, returns the caret to the month and
    // aborts; Yes keeps the formatted amount.
    if (code == QLatin1String("3728")) {
        pcEmpregados->SetCurrentPage(kPay);
        // The month is named: a question raised by a click on Ok would not say which one it is about.
        if (!msg::AskYesNo(QStringLiteral("Atenção: O valor da remuneração declarada em %1 é menor do que o valor do "
                                          "salário contratual informado. Confirma?")
                               .arg(MonthName(mm)))) {
            edit->setText(RemoveDots(value));
            ui::FocusBack(edit);
            throw SilentAbort();
        }
    }
}

void TfmDadosEmpreg::DecemberExtras() {
    // The three absence reasons are joined, so the result is empty only when none is filled.
    const QString reasons = F("CoMotivoPrimAfas").trimmed() + F("CoMotivoSeguAfas").trimmed() +
                            F("CoMotivoTercAfas").trimmed();
    const QString cause = F("CoCausaDesligamento").trimmed();
    // Characters 3 and 4 of the admission date, the month in the dd/mm/aaaa order the date hint
    // asks for.
    const QString admissionMonth = F("DaAdmissaoEmpregado").mid(2, 2);
    MonthCheck(11);
    // A month without pay that is the admission month refuses with 3679, focusing December's
    // hours, when there is no dismissal cause and no absence reason. A year with no pay at all
    // only warns with 1060.
    for (int m = 0; m < 12; ++m) {
        if (monthCents(m) == QLatin1String("000000000") && cause.isEmpty() && admissionMonth == monthNumber(m) &&
            reasons.isEmpty()) {
            LastMessageCode = QStringLiteral("3679");
            ShowMessageByCode(LastMessageCode);
            ui::FocusBack(deHours[11]);
            throw SilentAbort();
        }
    }
    if (YearTotal(allMonthCents(), QString(), QString()) == 0) ShowMessageByCode(QStringLiteral("1060"));
}

void TfmDadosEmpreg::HoursCheck(int month) {
    QLineEdit* edit = deHours[month];
    // An empty hours box becomes "000" in both the edit and the record before the checks.
    if (edit->text().trimmed().isEmpty()) {
        edit->setText(QStringLiteral("000"));
        SetF(hoursField(month).toLatin1().constData(), QStringLiteral("000"));
    }
    const QString text = edit->text();
    if (rule(CheckWorkedHoursFormat(text)) != kOk) fail(LastMessageCode, edit);
    const qint64 hours = text.trimmed().toLongLong();
    // The month's pay in cents, read from that month's amount edit with grouping dots removed.
    const QString payCents = DisplayToCents9(RemoveDots(edMonths[month]->text()));
    const qint64 pay = CentsOrZero(payCents);
    const QString dismissal = F("DaDesligamentoEmpregado").trimmed();
    // The dismissal month is characters 3 and 4 of the dismissal date when it is all digits,
    // otherwise 0. The admission goes to the rule from its third character on, and the closing
    // year as characters 5 to 8 of the establishment's closing date.
    const int dismissalMonth = IsAllDigits(dismissal) ? dismissal.mid(2, 2).toInt() : 0;
    const QString admission = F("DaAdmissaoEmpregado").mid(2, 6);
    const QString closingYear = establishment().Active()
                                    ? establishment().FieldByName(QStringLiteral("DaEncerramentoAtividade"))
                                          .AsString().mid(4, 4).trimmed()
                                    : QString();
    if (rule(CheckWorkedHoursVsPay(text, PadLeftZeros(QString::number(pay), 9))) != kOk) fail(LastMessageCode, edit);
    if (rule(CheckWorkedHoursPeriod(pay, hours, month + 1, dismissalMonth, admission, closingYear)) != kOk)
        fail(LastMessageCode, edit);
    const QString code = rule(CheckWorkedHoursLimit(text));
    // 3698 asks 3699. Only the answer "mrNo" returns to the hours box; any other answer moves to
    // the next month's amount, or after December to the advance month. Any other failing code
    // refuses.
    if (code == QLatin1String("3698")) {
        pcEmpregados->SetCurrentPage(kPay);
        const QString answer = ShowMessageByCode(QStringLiteral("3699"));
        LastMessageCode = answer;
        if (answer == QLatin1String("mrNo")) {
            ui::FocusBack(edit);
            throw SilentAbort();
        }
        moveFocus(month < 11 ? static_cast<QWidget*>(edMonths[month + 1]) : deMesAdiantamento);
        return;
    }
    if (code != kOk) fail(code, edit);
}

void TfmDadosEmpreg::deMesExit(bool advance) {
    QLineEdit* month = advance ? deMesAdiantamento : deMesParcelaFinal;
    QLineEdit* box = advance ? edTxAdiantamento : edTxParcelaFinal;
    // An empty month shows MonthName("00") in its description and skips the checks.
    if (ui::EditValue(month).trimmed().isEmpty()) {
        box->setText(MonthName(QStringLiteral("00")));
        return;
    }
    if (advance) deMesAdiantamentoCheck(1);
    else deMesParcelaFinalCheck(1);
}

void TfmDadosEmpreg::deMesAdiantamentoCheck(int onExit) {
    // The stored month is padded to two digits, so "7" is checked and stored as "07".
    const QString month = PadLeftZeros(F("Me13AdiantamentoEmpregado").trimmed(), 2);
    if (rule(CheckThirteenthAdvanceMonth(month)) != kOk) fail(LastMessageCode, deMesAdiantamento);
    if (rule(CheckThirteenthAdvanceAfterAdmission(month, ContextAdmission, QString::number(ReferenceYear))) != kOk)
        fail(LastMessageCode, deMesAdiantamento);
    if (!onExit) return;
    // Checked only on exit. The message is shown and the exit aborts without moving the caret.
    if (rule(CheckThirteenthAdvanceBeforeDismissal(month, F("DaDesligamentoEmpregado"))) != kOk) {
        ShowMessageByCode(LastMessageCode);
        throw SilentAbort();
    }
    edTxAdiantamento->setText(MonthName(month));
    SetF("Me13AdiantamentoEmpregado", month);
}

void TfmDadosEmpreg::deMesParcelaFinalCheck(int onExit) {
    const QString finalMonth = PadLeftZeros(F("Me13ParcelaFinalEmpregado").trimmed(), 2);
    const QString advance = PadLeftZeros(F("Me13AdiantamentoEmpregado").trimmed(), 2);
    if (rule(CheckThirteenthFinalMonth(finalMonth)) != kOk) fail(LastMessageCode, deMesParcelaFinal);
    // A wrong order of advance and final month puts the caret on the advance month.
    if (rule(CheckThirteenthMonthsOrder(advance, finalMonth)) != kOk) fail(LastMessageCode, deMesAdiantamento);
    if (rule(CheckThirteenthFinalAfterAdmission(finalMonth, ContextAdmission, QString::number(ReferenceYear))) != kOk)
        fail(LastMessageCode, deMesParcelaFinal);
    if (!onExit) return;
    if (rule(CheckThirteenthFinalBeforeDismissal(finalMonth,
                                                 PadLeftZeros(F("DaDesligamentoEmpregado").trimmed(), 4))) != kOk) {
        ShowMessageByCode(LastMessageCode);
        throw SilentAbort();
    }
    edTxParcelaFinal->setText(MonthName(finalMonth));
    SetF("Me13ParcelaFinalEmpregado", finalMonth);
}

namespace {
// The 13th-salary value checks: the advance and the final parcel take the same steps.
struct ThirteenthValue {
    QLineEdit* edit;
    const char* monthField;
    QString (*valueRule)(const QString&);
    QString (*monthRule)(const QString&, const QString&);
};
}  // namespace

// fail arrives as a callback that forwards to the form's own fail, so every refusal still throws
// SilentAbort from inside this function.
static void checkThirteenthValue(TfmDadosEmpreg* form, const ThirteenthValue& v, int onExit,
                                 const std::function<void(const QString&, QWidget*)>& fail) {
    const QString month =
        PadLeftZeros(dmEntradaDados->ta8Empreg.FieldByName(QLatin1String(v.monthField)).AsString().trimmed(), 2);
    const MoneyText money = ReadMoneyText(v.edit->text(), 9);
    if (money.code != QLatin1String("0000")) fail(money.code, v.edit);
    LastMessageCode = v.valueRule(money.cents);
    if (LastMessageCode != QLatin1String("0000")) {
        v.edit->setText(RemoveDots(money.formatted));
        fail(LastMessageCode, v.edit);
    }
    LastMessageCode = v.monthRule(month, money.cents);
    if (LastMessageCode == QLatin1String("0332")) {
        if (onExit) ShowMessageByCode(LastMessageCode);  // 150 minimum wages or more: a warning
    } else if (LastMessageCode != QLatin1String("0000")) {
        v.edit->setText(RemoveDots(money.formatted));
        fail(LastMessageCode, v.edit);
    }
    // The formatted amount is shown only after every rule has passed or warned.
    v.edit->setText(money.formatted);
    Q_UNUSED(form);
}

void TfmDadosEmpreg::edAdiantamentoCheck(int onExit) {
    checkThirteenthValue(this, {edAdiantamento, "Me13AdiantamentoEmpregado", CheckThirteenthAdvanceValue,
                                CheckThirteenthAdvance},
                         onExit, [this](const QString& code, QWidget* focus) { fail(code, focus); });
}

void TfmDadosEmpreg::edParcelaFinalCheck(int onExit) {
    checkThirteenthValue(this, {edParcelaFinal, "Me13ParcelaFinalEmpregado", CheckThirteenthFinalValue,
                                CheckThirteenthFinal},
                         onExit, [this](const QString& code, QWidget* focus) { fail(code, focus); });
}

void TfmDadosEmpreg::edAdiantamentoExit() {
    const QString t = edAdiantamento->text().trimmed();
    // An empty or zero advance is shown as a formatted zero and skips the checks.
    if (!t.isEmpty() && t != QLatin1String("0,00")) {
        edAdiantamentoCheck(1);
        return;
    }
    edAdiantamento->setText(FormatMoneyText(QStringLiteral("000000000")));
}

void TfmDadosEmpreg::edParcelaFinalExit() {
    const QString t = edParcelaFinal->text().trimmed();
    if (!t.isEmpty() && t != QLatin1String("0,00")) edParcelaFinalCheck(1);
    else edParcelaFinal->setText(FormatMoneyText(QStringLiteral("000000000")));
    qint64 total = 0;
    // Both parcels are read as cents. An edit whose cents are not all digits is reset to nine
    // zeros and counts as 0, and a total of 0 warns with 1061.
    for (QLineEdit* e : {edAdiantamento, edParcelaFinal}) {
        const QString cents = DisplayToCents9(e->text());
        if (!IsAllDigits(cents)) e->setText(QStringLiteral("000000000"));
        total += CentsOrZero(cents);
    }
    if (total == 0) ShowMessageByCode(QStringLiteral("1061"));
    // When the termination page is enabled, the caret goes on to it after the final parcel.
    if (pcEmpregados->isTabEnabled(kTermination)) {
        pcEmpregados->SetCurrentPage(kTermination);
        moveFocus(terminationFirstField());
    }
}

void TfmDadosEmpreg::PayAgainstAdmissionCheck() {
    ContextAdmission = F("DaAdmissaoEmpregado");
    ContextDismissal = F("DaDesligamentoEmpregado");
    const QString reference = QString::number(ReferenceYear);
    const QString baseYear = QString::number(Program().AnoBase);
    // Runs from Ok only. Each month with pay goes through the same admission and apprentice rules
    // as MonthCheck, with the caret sent to the month. A filled 13th-salary parcel is then checked
    // against the admission, with the caret sent to the admission date.
    for (int m = 0; m < 12; ++m) {
        if (IsAllZeros(monthCents(m))) continue;
        if (rule(CheckPayBeforeAdmissionMonth(monthNumber(m), ContextAdmission, reference)) != kOk)
            fail(LastMessageCode, edMonths[m]);
        if (rule(CheckApprenticeAgeInMonth(monthNumber(m), F("CoVinculo"), F("DaNascimentoEmpregado"), baseYear,
                                           F("CoDeficienteFisico"))) != kOk)
            fail(LastMessageCode, edMonths[m]);
    }
    if (!IsAllZeros(DisplayToCents9(edAdiantamento->text())) &&
        rule(CheckThirteenthAdvanceAfterAdmission(F("Me13AdiantamentoEmpregado"), ContextAdmission, reference)) != kOk)
        fail(LastMessageCode, deAdmissao);
    if (!IsAllZeros(DisplayToCents9(edParcelaFinal->text())) &&
        rule(CheckThirteenthFinalAfterAdmission(F("Me13ParcelaFinalEmpregado"), ContextAdmission, reference)) != kOk)
        fail(LastMessageCode, deAdmissao);
}

// ---- Showing and loading ----------------------------------------------------------

void TfmDadosEmpreg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous()) return;  // the window coming back, not a new contract
    // FormShow runs inside RunAction, like the button handlers, so its checks and aborts go the
    // same way.
    kit_->RunAction([this] { FormShow(); });
}

void TfmDadosEmpreg::FormShow() {
    // The edits are cleared before loading, so nothing from the previous contract stays on screen.
    ClearEdits(this);
    if (!contract().Active()) contract().Open();
    if (!establishment().Active()) establishment().Open();
    // ReferenceYear is computed from the context's base year and following-year flag; the age,
    // arrival, admission and hours rules take it as the year.
    ReferenceYear = ReferenceYearFor(ContextBaseYear, ContextFollowingYear != 0, Program().AnoBase);
    // The establishment row is searched only while that table is in browse state, so a pending
    // edit is not disturbed.
    if (establishment().State() == db::DataSetState::Browse)
        establishment().FindKey({ContextBaseYear, ContextInscription, ContextPrefix});
    LoadContract();
}

void TfmDadosEmpreg::rememberLoadedZeros() {
    loadedZeros_.clear();
    db::Table& c = contract();
    for (int i = 0; i < c.FieldCount(); ++i) {
        const QString value = c.Fields(i).AsString();
        // Records, by field name, every filled field whose value is all zeros, such as a CNPJ of
        // fourteen zeros, so restoreLoadedZeros can put it back.
        if (!value.isEmpty() && IsAllZeros(value)) loadedZeros_.insert(c.Fields(i).FieldName(), value);
    }
}

void TfmDadosEmpreg::restoreLoadedZeros() {
    // The form shows a stored value of zeros empty (a disability type "0" of "Não", a CNPJ of zeros):
    // a field still empty means the same value, which stays as it was stored.
    for (auto it = loadedZeros_.cbegin(); it != loadedZeros_.cend(); ++it) {
        db::Field& f = contract().FieldByName(it.key());
        if (f.AsString().isEmpty()) f.SetAsString(it.value());
    }
}

void TfmDadosEmpreg::LoadContract() {
    SalaryTypeWarningShown = 0;
    setWindowTitle(EmployeeFormCaption(ContextEstablishmentName, ContextInscription, ContextInscriptionType,
                                       ContextPrefix));
    LastAcceptedPis = ContextPis;
    db::Table& c = contract();
    // An edit or append left pending is discarded before any row is searched.
    if (c.State() != db::DataSetState::Browse) c.Cancel();
    if (!ContextPis.isEmpty()) {
        // The key search uses eleven values, with an empty seventh one; the Locate below matches
        // the same fields by name, without that one.
        bool found = c.FindKey({ContextBaseYear, ContextInscription, ContextPrefix, ContextPis, ContextAdmission,
                                ContextEmployeeName, QString(), ContextLinkedCei, ContextInscriptionType,
                                ContextDismissal, ContextCbo});
        // A contract that came from a declaration file carries its record number.
        if (!found)
            found = c.Locate(QStringLiteral("AnBase;CoCgcCeiEstabelecimento;NuPrefixoEstabelecimento;"
                                            "CoPisPasepEmpregado;DaAdmissaoEmpregado;NoEmpregado;CoCgcVinculado;"
                                            "InInscrEstabelecimento;DaDesligamentoEmpregado;CoCbo")
                                 .split(QLatin1Char(';')),
                             {ContextBaseYear, ContextInscription, ContextPrefix, ContextPis, ContextAdmission,
                              ContextEmployeeName, ContextLinkedCei, ContextInscriptionType, ContextDismissal,
                              ContextCbo});
        if (!found) {
            // Never edit another row in its place.
            msg::ShowError(QStringLiteral("O vínculo não foi encontrado: ele pode ter sido excluído ou alterado em "
                                          "outra janela."));
            // The close is queued, so the show in progress finishes before the form hides.
            QMetaObject::invokeMethod(this, [this] { closeForm(forms::mrCancel, -1); }, Qt::QueuedConnection);
            return;
        }
        // The key as stored. CheckSameContract compares with it to see whether the contract key
        // changed, and a failed save reloads from it.
        LoadedKey = {F("CoPisPasepEmpregado"), F("DaAdmissaoEmpregado"), F("DaDesligamentoEmpregado"), F("CoCbo")};
        rememberLoadedZeros();
        c.Edit();
        EntryMode = QStringLiteral("A");
        BtExcluir->setEnabled(true);
    } else {
        loadedZeros_.clear();
        c.Append();
        EntryMode = QStringLiteral("I");
        BtExcluir->setEnabled(false);
        // A new contract gets an all-zero key, in the same widths CheckSameContract gives empty
        // values.
        LoadedKey = {QStringLiteral("000000000"), QStringLiteral("00000000"), QStringLiteral("0000"),
                     QStringLiteral("000000")};
    }

    // Zero-only values are shown blank; restoreLoadedZeros writes the stored zeros back at save.
    auto emptyZeros = [this](const char* name) {
        if (IsAllZeros(F(name))) SetF(name, QString());
    };
    emptyZeros("AnChegadaEmpregado");
    emptyZeros("NuCartTrabEmpregado");
    emptyZeros("CoCpfEmpregado");
    const QString series = F("SeCartTrabEmpregado").trimmed();
    // A card series of zeros becomes empty, and any other series is padded to five characters:
    // "12" becomes "00012".
    if (!series.isEmpty()) SetF("SeCartTrabEmpregado", IsAllZeros(series) ? QString() : PadLeftZeros(series, 5));

    // Amount edits are filled from the cents in the record; they are written back only in
    // SaveContract.
    edSalario->setText(CentsToDisplay(F("VaSalContratualEmpregado")));
    edAvisoPrevio->setText(CentsToDisplay(F("VaAvisoPrevioEmpregado")));
    LoadTerminationState();
    for (int m = 0; m < 12; ++m) edMonths[m]->setText(CentsToDisplay(F(monthField(m).toLatin1().constData())));
    edAdiantamento->setText(CentsToDisplay(F("Va13AdiantamentoEmpregado")));
    edParcelaFinal->setText(CentsToDisplay(F("Va13ParcelaFinalEmpregado")));

    // Nationality and arrival year.
    if (!F("CoNacionalidade").isEmpty()) {
        emptyZeros("CoNacionalidade");
        const QString nationality = F("CoNacionalidade");
        edTxNacionalidade->setText(LookupName(dmLobrix->taNacionalidade, nationality, "NoNacionalidade"));
        // The arrival year stays locked only when it is empty and the nationality is code 10.
        const bool locked = F("AnChegadaEmpregado").isEmpty() && nationality == QLatin1String("10");
        ui::SetLocked(deAnoChegada, locked);
        deAnoChegada->setFocusPolicy(locked ? Qt::ClickFocus : Qt::StrongFocus);
    }
    if (!F("CoTipoRaca").isEmpty()) edTxRaca->setText(LookupName(dmLobrix->taRaca, F("CoTipoRaca"), "NoRaca"));
    emptyZeros("CoDeficienteFisico");
    // The disability type can be edited only when the indicator is "1".
    if (F("InDeficienteFisico") != QLatin1String("1")) {
        ui::SetLocked(deDeficiente, true);
        sbDeficiente->setEnabled(false);
        edTxDeficiente->clear();
    } else {
        edTxDeficiente->setText(LookupName(dmLobrix->taDeficiente, F("CoDeficienteFisico"), "NoTipoDeficiencia"));
        ui::SetLocked(deDeficiente, false);
        sbDeficiente->setEnabled(true);
    }
    const std::tuple<const char*, QLineEdit*, db::Table*, const char*> described[] = {
        {"CoInstrucao", edTxInstrucao, &dmLobrix->taInstrucao, "NoInstrucao"},
        {"CoTipoAdmissao", edTxAdmissao, &dmLobrix->taAdmissao, "NoTipoAdmissao"},
        {"CoTipoSalarioContratual", edTxSalContratual, &dmLobrix->taSalario, "NoTipoSalarioContratual"},
        {"CoCbo", edTxCBO, &dmLobrix->taCBO, "NoCbo"},
    };
    // Each filled code among these four gets its description. An all-zero code is emptied first
    // and described as empty.
    for (const auto& [fieldName, box, table, nameField] : described) {
        if (F(fieldName).isEmpty()) continue;
        emptyZeros(fieldName);
        box->setText(LookupName(*table, F(fieldName), nameField));
    }
    LoadContractPage();
    const QString sex = F("InSexo");
    // "1" selects the first item, "2" the second; anything else leaves the combo without a choice.
    cbSexo->setCurrentIndex(sex == QLatin1String("1") ? 0 : sex == QLatin1String("2") ? 1 : -1);
    LoadDismissalAndAbsences();
    for (const auto& [fieldName, box] : {std::pair{"Me13AdiantamentoEmpregado", edTxAdiantamento},
                                         std::pair{"Me13ParcelaFinalEmpregado", edTxParcelaFinal}}) {
        const QString month = F(fieldName).trimmed();
        // An empty or zero 13th-salary month is stored empty and shows MonthName("00").
        if (month.isEmpty() || IsAllZeros(month)) {
            SetF(fieldName, QString());
            box->setText(MonthName(QStringLiteral("00")));
        } else {
            box->setText(MonthName(month));
        }
    }
    LoadUnionAndTermination();

    // The edits are loaded from the record after all the field adjustments above, so they show the
    // adjusted values.
    kit_->LoadAll();
    pcEmpregados->SetCurrentPage(kPersonal);
    // Editing starts at the name because the PIS/PASEP cannot change; a new contract starts at the
    // PIS/PASEP.
    if (EntryMode == QLatin1String("A")) {
        LoadedPis = ContextPis;
        moveFocus(deNomeEmpregado);
    } else {
        moveFocus(dePisPasep);
    }
}

// ---- Ok, Excluir, Cancelar --------------------------------------------------------

void TfmDadosEmpreg::BtOkClick() { SaveContract(); }

// Puts every amount back from cents after a failed save, so the edits show what was meant to be
// stored.
void TfmDadosEmpreg::showMoneyAgain(const SavedAmounts& amounts) {
    for (int m = 0; m < 12; ++m) edMonths[m]->setText(CentsToDisplay(amounts.months[m]));
    edAdiantamento->setText(CentsToDisplay(amounts.advance));
    edParcelaFinal->setText(CentsToDisplay(amounts.finalPart));
    edAvisoPrevio->setText(CentsToDisplay(amounts.notice));
    edSalario->setText(CentsToDisplay(amounts.salary));
    ShowTerminationMoneyAgain(amounts);
}

void TfmDadosEmpreg::SaveContract() {
    // 1. The checks, in their order.
    dePisPasepCheck();
    deNomeEmpregadoCheck();
    deNascimentoCheck(0);
    deRacaCheck(0);
    dgDeficienciaCheck(1);
    cbSexoCheck(0);
    deNacionalidadeCheck(0);
    deAnoChegadaCheck();
    deInstrucaoCheck();
    deCarteiraTrabCheck();
    deCarteiraTrabSerieCheck();
    deCPFCheck();
    deUsoEmpregadoCheck();
    deAdmissaoCheck(0);
    deTipoAdmissaoCheck();
    edSalarioCheck();
    deHorasCheck();
    // A salary-type warning already shown on exit is not repeated.
    deTipoSalContratualCheck(SalaryTypeWarningShown ? 0 : 1);
    deCBOCheck(0);
    ContractChecks();                 // checks 20 to 23
    CheckSamePisOtherPerson();        // 24
    CheckSameContract();              // 25
    NoticeAndAbsenceChecks();         // 26 to 30
    edSalarioRequiredCheck();         // 31
    UnionChecks();                    // 32 to 43
    deMesAdiantamentoCheck(0);        // 44
    edAdiantamentoCheck(0);           // 45
    deMesParcelaFinalCheck(0);        // 46
    edParcelaFinalCheck(0);           // 47
    // A month left towards a button or a page's tab was never formatted: read
    // it as the user meant it before it becomes cents.
    for (QLineEdit* month : edMonths) {
        if (month->text().trimmed().isEmpty()) month->setText(QStringLiteral("0"));
        const MoneyText money = ReadMoneyText(month->text(), 9);
        if (money.code != kOk) fail(rule(money.code), month);
        month->setText(money.formatted);
    }
    PayAgainstAdmissionCheck();       // 48
    TerminationChecks();              // 49 to 53

    // 2. The notice pay. Each amount is read once from its edit, as cents;
    // the edits keep what the user sees.
    SavedAmounts saved;
    // The notice pay goes into the record here; the other amounts are collected and written only
    // after the presence check.
    saved.notice = DisplayToCents9(edAvisoPrevio->text());
    SetF("VaAvisoPrevioEmpregado", saved.notice);
    for (int m = 0; m < 12; ++m) saved.months[m] = DisplayToCents9(edMonths[m]->text());
    saved.advance = DisplayToCents9(edAdiantamento->text());
    saved.finalPart = DisplayToCents9(edParcelaFinal->text());
    // 3. The 13th salary against the average month.
    if (!ThirteenthIsPlausible(saved.months, saved.advance, saved.finalPart)) {
        pcEmpregados->SetCurrentPage(kPay);
        LastMessageCode = QStringLiteral("3508");
        ShowMessageByCode(LastMessageCode);
    }
    // 4. The pay as cents: a month or an advance that is no amount counts as none.
    for (QString& month : saved.months)
        if (!IsAllDigits(month)) month = QStringLiteral("0");
    if (!IsAllDigits(saved.advance)) saved.advance = QStringLiteral("0");
    // 5, 6. Some pay in the year, or an absence or dismissal that explains none.
    std::array<long long, 12> amounts{};
    for (int m = 0; m < 12; ++m) amounts[m] = CentsOrZero(saved.months[m]);
    // The year total covers the twelve months and both 13th-salary parcels.
    const qint64 total = YearTotal(saved.months, saved.advance, saved.finalPart);
    const QString presence = rule(CheckRemunerationPresence(
        F("CoMotivoPrimAfas"), F("DaInicioprimeiroAfas"), F("DaFinalPrimeiroAfas"), total,
        F("DaDesligamentoEmpregado"), F("CoCausaDesligamento"), F("DaAdmissaoEmpregado"), amounts, F("QtDiasAfas")));
    // 7. None: the amounts shown again as the record would keep them, for a second Ok.
    if (presence != kOk) {
        // Every amount is shown again from its cents, so a second Ok reads the same values.
        for (int m = 0; m < 12; ++m) edMonths[m]->setText(CentsToDisplay(saved.months[m]));
        edAdiantamento->setText(CentsToDisplay(saved.advance));
        edParcelaFinal->setText(CentsToDisplay(saved.finalPart));
        edAvisoPrevio->setText(CentsToDisplay(saved.notice));
        pcEmpregados->SetCurrentPage(kPay);
        LastMessageCode = QStringLiteral("1674");
        ShowMessageByCode(LastMessageCode);
        QStringList texts;
        for (QLineEdit* e : edMonths) texts << e->text();
        // The caret goes to the first unpaid month when FirstUnpaidMonth finds one.
        const int unpaid = FirstUnpaidMonth(texts);
        if (unpaid >= 0) ui::FocusBack(edMonths[unpaid]);
        throw SilentAbort();
    }

    // 8. The record in stored form.
    QStringList shownFields;
    for (int i = 0; i < contract().FieldCount(); ++i) shownFields << contract().Fields(i).AsString();
    saved.salary = DisplayToCents9(edSalario->text());
    StoreUnionAndTerminationAmounts(saved);
    // The establishment key columns come from the context, not from the edits.
    SetF("CoCgcCeiEstabelecimento", ContextInscription);
    SetF("AnBase", ContextBaseYear);
    SetF("NuPrefixoEstabelecimento", ContextPrefix);
    SetF("CoCgcVinculado", ContextLinkedCei);
    SetF("InInscrEstabelecimento", ContextInscriptionType);
    PadContractFields(contract());
    // Zeros are restored after padding, and only into fields that are still empty.
    restoreLoadedZeros();
    SetF("VaSalContratualEmpregado", saved.salary);
    for (int m = 0; m < 12; ++m) SetF(monthField(m).toLatin1().constData(), saved.months[m]);
    SetF("Va13AdiantamentoEmpregado", saved.advance);
    SetF("Va13ParcelaFinalEmpregado", saved.finalPart);
    pcEmpregados->SetCurrentPage(kPersonal);
    try {
        // Posting returns the establishment's new counts; any exception goes to ReportSaveError
        // and the form stays open or closes as that function decides.
        const ContractCounts counts = PostContractWithCounts(contract(), establishment(), establishmentKey());
        EmployeeCount = counts.employees;
        ForeignerCount = counts.foreigners;
    } catch (const std::exception& e) {
        ReportSaveError(e, saved, shownFields);
        return;
    }
    // With no contracts left, 1 sends the user back to the establishment list; otherwise 0 returns
    // to the employee list.
    closeForm(forms::mrOk, EmployeeCount < 1 ? 1 : 0);
}

void TfmDadosEmpreg::ReportSaveError(const std::exception& e, const SavedAmounts& amounts,
                                     const QStringList& shownFields) {
    // Only engine errors are handled here; anything else is rethrown by the bare throw at the end,
    // which is valid because this runs inside SaveContract's catch block.
    const auto* engine = dynamic_cast<const db::DbError*>(&e);
    if (engine && engine->kind() == db::ErrorKind::KeyViolation) {
        // What was typed is lost: the stored contract and the counts stay as they were.
        LastMessageCode = QStringLiteral("1059");
        ShowMessageByCode(LastMessageCode);
        if (contract().State() != db::DataSetState::Browse) contract().Cancel();
        closeForm(forms::mrCancel, -1);
        return;
    }
    if (engine && engine->kind() == db::ErrorKind::RowChanged && !establishmentStored()) {
        // Another user or copy deleted the establishment, and its contracts with it: nothing was
        // written, and the user goes back to the establishments, where it is no longer listed.
        ShowEngineErrorBox(*engine);
        if (contract().State() != db::DataSetState::Browse) contract().Cancel();
        closeForm(forms::mrCancel, 1);
        return;
    }
    if (engine && engine->kind() == db::ErrorKind::RowChanged && EntryMode == QLatin1String("A")) {
        // Another copy saved this contract since the form read it: nothing was written, and the
        // form shows the contract as stored (gone: the form closes).
        ShowEngineErrorBox(*engine);
        if (contract().State() != db::DataSetState::Browse) contract().Cancel();
        // The context key is restored from the loaded values, so FormShow finds the row as it is
        // now stored.
        ContextPis = LoadedKey[0];
        ContextAdmission = LoadedKey[1];
        ContextDismissal = LoadedKey[2];
        ContextCbo = LoadedKey[3];
        FormShow();
        return;
    }
    if (engine) {
        // Nothing was written: the form stays open with what was typed, amounts shown again, and the
        // fields left empty empty again (not the zeros they are stored as).
        ShowEngineErrorBox(*engine);
        // With the record still in edit, the snapshot is copied back field by field, up to the
        // smaller of the two counts.
        if (contract().State() != db::DataSetState::Browse)
            for (int i = 0; i < contract().FieldCount() && i < shownFields.size(); ++i)
                contract().Fields(i).SetAsString(shownFields.at(i));
        showMoneyAgain(amounts);
        kit_->RefreshAll();
        return;
    }
    throw;
}

void TfmDadosEmpreg::BtExcluirClick() { DeleteContract(); }

void TfmDadosEmpreg::DeleteContract() {
    // A declined deletion returns to the name on the personal page.
    if (!msg::AskYesNo(QStringLiteral("Deseja excluir o vínculo?"))) {
        pcEmpregados->SetCurrentPage(kPersonal);
        moveFocus(deNomeEmpregado);
        return;
    }
    DeleteContractWithoutAsking();
}

void TfmDadosEmpreg::DeleteContractWithoutAsking() {
    try {
        // Both outcomes end in SilentAbort. An error closes with -1, keeping the return flag as it
        // is; a successful deletion returns to the establishment list when no contracts are left,
        // otherwise it also passes -1.
        const ContractCounts counts = DeleteContractWithCounts(contract(), establishment(), establishmentKey());
        EmployeeCount = counts.employees;
        ForeignerCount = counts.foreigners;
    } catch (const db::DbError& e) {
        ShowEngineErrorBox(e);
        if (contract().State() != db::DataSetState::Browse) contract().Cancel();
        closeForm(forms::mrCancel, -1);
        throw SilentAbort();
    }
    closeForm(forms::mrOk, EmployeeCount == 0 ? 1 : -1);
    throw SilentAbort();  // whatever asked for the deletion stops here
}

void TfmDadosEmpreg::BtCancelarClick() { CancelContract(); }

void TfmDadosEmpreg::CancelContract() {
    // The question is asked only when a PIS/PASEP has been typed; an empty new record is dropped
    // without asking.
    if (!F("CoPisPasepEmpregado").isEmpty() &&
        !msg::AskYesNo(QStringLiteral("As informações não salvas serão perdidas. Deseja sair ?"))) {
        pcEmpregados->SetCurrentPage(kPersonal);
        moveFocus(deNomeEmpregado);
        return;
    }
    contract().Cancel();
    // The recount decides where the user goes: no contracts left means back to the establishment
    // list.
    CountEmployees();
    closeForm(forms::mrCancel, EmployeeCount <= 0 ? 1 : 0);
}

void TfmDadosEmpreg::closeForm(int result, int returnToList) {
    // returnToList is -1 to keep fmDadosEstab's ReturnToEstablishmentList, or 0 or 1 to set it.
    // The contract table is closed on every path, after any pending change is discarded.
    forms::SetModalResult(this, result);
    hide();
    if (contract().Active()) {
        if (contract().State() != db::DataSetState::Browse) contract().Cancel();
        contract().Close();
    }
    // Back to where the user came from: the establishment list, or the employee list. The list
    // shown in front takes the keyboard too, which the window manager may have given elsewhere.
    auto toFront = [](QWidget* list) {
        list->setVisible(true);
        list->raise();
        list->activateWindow();
    };
    if (fmDadosEstab && returnToList >= 0) fmDadosEstab->ReturnToEstablishmentList = std::uint8_t(returnToList);
    if (fmDadosEstab && fmDadosEstab->ReturnToEstablishmentList) {
        if (fmConEmpreg) fmConEmpreg->close();  // the establishment form, waiting on it, closes after it
        if (fmConEstab) toFront(fmConEstab);
    } else if (fmConEmpreg) {
        toFront(fmConEmpreg);
    }
}

// ---- Counts and duplicates ----------------------------------------------------------

void TfmDadosEmpreg::CountEmployees() {
    // Calls the global CountEmployees, which this member's name hides, and keeps both counts.
    const ContractCounts counts = ::CountEmployees(establishmentKey());
    EmployeeCount = counts.employees;
    ForeignerCount = counts.foreigners;
}

void TfmDadosEmpreg::CheckSamePisOtherPerson() {
    const PersonData person{F("NoEmpregado"), F("DaNascimentoEmpregado").trimmed(), F("CoCpfEmpregado").trimmed()};
    // The contracts found for this PIS/PASEP are cached together with the number, so that
    // CheckSameContract can reuse them; a match with another person only warns with 3761.
    pisContracts_ = FindContractsWithPis(dmEntradaDados->quBuscaEmpreg, ContextPis);
    pisContractsOf_ = ContextPis;
    if (!SamePisOtherPerson(pisContracts_, ContextBaseYear, EntryMode == QLatin1String("A"), person)) return;
    LastMessageCode = QStringLiteral("3761");
    pcEmpregados->SetCurrentPage(kPersonal);
    ShowMessageByCode(LastMessageCode);
}

void TfmDadosEmpreg::CheckSameContract() {
    // Empty key parts get the all-zero values LoadedKey uses for a new contract, so the comparison
    // with LoadedKey is meaningful.
    ContextCbo = F("CoCbo").trimmed();
    ContextDismissal = F("DaDesligamentoEmpregado").trimmed();
    if (ContextCbo.isEmpty()) ContextCbo = QStringLiteral("000000");
    if (ContextDismissal.isEmpty()) ContextDismissal = QStringLiteral("0000");
    if (ContextAdmission.isEmpty()) ContextAdmission = QStringLiteral("00000000");
    // Tells SameContractExists whether the key is still the one loaded for editing.
    const bool unchanged = EntryMode == QLatin1String("A") && ContextPis == LoadedKey[0] &&
                           ContextAdmission == LoadedKey[1] && ContextDismissal == LoadedKey[2] &&
                           ContextCbo == LoadedKey[3];
    // Check 24 has just read the contracts of this PIS/PASEP.
    if (pisContractsOf_ != ContextPis) {
        pisContracts_ = FindContractsWithPis(dmEntradaDados->quBuscaEmpreg, ContextPis);
        pisContractsOf_ = ContextPis;
    }
    if (!SameContractExists(pisContracts_, ContextPis, ContextAdmission, ContextDismissal, ContextCbo,
                            ui::EditValue(deNomeEmpregado), unchanged ? 1 : 0))
        return;
    // A duplicate contract refuses with 1671 and puts the caret on the admission date.
    fail(rule(QStringLiteral("1671")), deAdmissao);
}

QString TfmDadosEmpreg::CopyPersonFromOtherContract() {
    CopiedPerson person;
    // Returns "3" when no earlier contract has this PIS/PASEP, "1" when the user answers No, and
    // "2" after copying.
    if (!FindPersonWithPis(dmEntradaDados->quBuscaEmpreg, ContextBaseYear, ContextPis, &person))
        return QStringLiteral("3");
    LastMessageCode = ShowMessageByCode(QStringLiteral("1050"));
    if (LastMessageCode == QLatin1String("mrNo")) return QStringLiteral("1");
    // Arrival year, card number and CPF stored as zeros are copied as empty values, as
    // LoadContract shows them.
    auto zerosEmpty = [](const QString& v) { return IsAllZeros(v) ? QString() : v; };
    SetF("NoEmpregado", person.name);
    SetF("DaNascimentoEmpregado", person.birthDate);
    SetF("CoNacionalidade", person.nationality);
    edTxNacionalidade->setText(LookupName(dmLobrix->taNacionalidade, person.nationality, "NoNacionalidade"));
    SetF("AnChegadaEmpregado", zerosEmpty(person.arrivalYear));
    SetF("CoTipoRaca", person.race);
    edTxRaca->setText(LookupName(dmLobrix->taRaca, person.race, "NoRaca"));
    SetF("InDeficienteFisico", person.disabilityIndicator);
    SetF("CoDeficienteFisico", person.disabilityType);
    edTxDeficiente->setText(LookupName(dmLobrix->taDeficiente, person.disabilityType, "NoTipoDeficiencia"));
    SetF("CoInstrucao", person.schooling);
    edTxInstrucao->setText(LookupName(dmLobrix->taInstrucao, person.schooling, "NoInstrucao"));
    SetF("NuCartTrabEmpregado", zerosEmpty(person.workCard));
    SetF("SeCartTrabEmpregado", person.workCardSeries);
    SetF("CoCpfEmpregado", zerosEmpty(person.cpf));
    SetF("InSexo", person.sex);
    cbSexo->setCurrentIndex(person.sex == QLatin1String("1") ? 0 : person.sex == QLatin1String("2") ? 1 : -1);
    return QStringLiteral("2");
}

// ---- Pickers ----------------------------------------------------------------------

void TfmDadosEmpreg::sbRacaClick() {
    TfmTb8Raca picker(this);
    forms::ShowModal(&picker);
    // The edits are reloaded from the record after the picker closes; the race is then checked and
    // the caret moves to the disability group.
    kit_->RefreshAll();
    pcEmpregados->SetCurrentPage(kPersonal);
    if (!F("CoTipoRaca").isEmpty()) {
        deRacaCheck(1);
        dgDeficienciaEnter();
    }
}

void TfmDadosEmpreg::sbDeficienteClick() {
    TfmTb8Deficiente picker(this);
    forms::ShowModal(&picker);
    kit_->RefreshAll();
    pcEmpregados->SetCurrentPage(kPersonal);
    moveFocus(cbSexo);
}

void TfmDadosEmpreg::sbNacionalidadeClick() {
    TfmTb8Nacio picker(this);
    forms::ShowModal(&picker);
    kit_->RefreshAll();
    // An empty nationality after the picker skips the check and leaves the caret where it is.
    if (F("CoNacionalidade").trimmed().isEmpty()) return;
    deNacionalidadeCheck(1);
}

void TfmDadosEmpreg::sbInstrucaoClick() {
    TfmTb8Instr picker(this);
    forms::ShowModal(&picker);
    kit_->RefreshAll();
    if (!F("CoInstrucao").trimmed().isEmpty()) deInstrucaoCheck();
    pcEmpregados->SetCurrentPage(kPersonal);
    moveFocus(deCarteiraTrab);
}

void TfmDadosEmpreg::sbAdmissaoClick() {
    TfmTp8adm picker(this);
    forms::ShowModal(&picker);
    kit_->RefreshAll();
    if (!F("CoTipoAdmissao").trimmed().isEmpty()) deTipoAdmissaoCheck();
    pcEmpregados->SetCurrentPage(kAdmission);
    moveFocus(edSalario);
}

void TfmDadosEmpreg::sbSalarioContratualClick() {
    TfmTb8TpSal picker(this);
    forms::ShowModal(&picker);
    kit_->RefreshAll();
    if (!F("CoTipoSalarioContratual").trimmed().isEmpty()) deTipoSalContratualCheck(1);
    pcEmpregados->SetCurrentPage(kAdmission);
    moveFocus(deCBO);
}

void TfmDadosEmpreg::sbCBOClick() {
    TfmTb8CBO picker(this);
    forms::ShowModal(&picker);
    kit_->RefreshAll();
    moveFocus(deCBO);
    // The caret is placed in the CBO box before the check, so a refusal there stays in that box.
    deCBOCheck(1);
}

void TfmDadosEmpreg::sbMesClick(bool advance) {
    // Set before the picker opens, naming the 13th-salary parcel it is opened for.
    PickAdvanceMonth = advance;
    TfmMesesAno picker(this);
    forms::ShowModal(&picker);
    kit_->RefreshAll();
    deMesExit(advance);
    pcEmpregados->SetCurrentPage(kPay);
    moveFocus(advance ? edAdiantamento : edParcelaFinal);
}

void ShowDadosEmpreg(QWidget* parent) {
    // Created on first use and reused afterwards; the destructor clears the pointer so a new form
    // is built.
    if (!fmDadosEmpreg) fmDadosEmpreg = new TfmDadosEmpreg(parent);
    forms::ShowModal(fmDadosEmpreg);
}
