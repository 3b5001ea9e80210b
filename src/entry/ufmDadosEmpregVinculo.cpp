// The employee form's pages of the contract and its termination, the
// absences, the union contributions and the termination payments.
#include "entry/EmployeeFormParts.h"
#include "platform/db/Table.h"
#include "platform/ui/ControlTable.h"
#include "platform/ui/EntryForm.h"
#include "platform/ui/EntryWidgets.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MaskAdapter.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/SilentAbort.h"
#include "rules/ugConstantes.h"
#include "rules/ugRegrasAfastContrib.h"
#include "rules/ugRegrasContrato.h"
#include "rules/ugRegrasEndereco.h"
#include "shell/ProgramState.h"
#include "shell/UdmLobrix.h"
#include "shell/udmEntradaDados.h"
#include "shell/ugFuncoes.h"
#include "entry/EntryShared.h"
#include "entry/ufmDadosEmpreg.h"
#include "entry/pickers/ufmTb8Afast.h"
#include "entry/pickers/ufmTb8Munic.h"
#include "entry/pickers/ufmTb8Vinc.h"
#include "entry/pickers/ufmTb8desl.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QRadioButton>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace employee_form;

namespace {

// The code every rule() returns when a check passes; each check compares its result with this
// value, and any other code stops the event through fail() or is shown as a warning.
const QString kOk = QStringLiteral("0000");

// Contract fields of the absence reasons, indexed 0 to 2 by slot like deAfastCod, deAfastInicio
// and deAfastFinal; the load step, the checks and the pickers all pick the field for a slot by
// this index, so the three tables must stay in the same slot order.
const char* const kReasonFields[3] = {"CoMotivoPrimAfas", "CoMotivoSeguAfas", "CoMotivoTercAfas"};
const char* const kStartFields[3] = {"DaInicioprimeiroAfas", "DaInicioSegundoAfas", "DaInicioTerceiroAfas"};
const char* const kEndFields[3] = {"DaFinalPrimeiroAfas", "DaFinalSegundoAfas", "DaFinalTerceiroAfas"};

// One line of the union page: the names of its two edits as registered with the control table, the
// contract fields they stand for, the kind handed to the contribution rules, and the two hints.
struct UnionRow {
    const char* cnpjEdit;
    const char* valueEdit;
    const char* cnpjField;
    const char* valueField;
    const char* kind;
    const char* cnpjHint;
    const char* valueHint;
};
// Row index matches deUnionCnpj, deUnionValue and the row numbers of UnionChecks: 0 the union tax,
// 1 and 2 the two associations (both of kind "associativa"), 3 assistance, 4 confederative.
const UnionRow kUnionRows[5] = {
    {"deCNPJSindical", "deValorSindical", "CoCNPJSindical", "VaGlobalSindical", "sindical",
     "Informe o CNPJ da entidade sindical de empregados beneficiada com a contribuição sindical.",
     "Informe o valor total repassado a título de contribuição sindical deste trabalhador."},
    {"deCNPJPrimeiroAssociativa", "devalorPrimeiroAssociativa", "CoCNPJPrimAssociativa", "VaGlobalPrimAssociativa",
     "associativa", "Informe o CNPJ da entidade sindical de empregados beneficiada com a contribuição associativa.",
     "Informe o valor total repassado a título de contribuição associativa deste trabalhador."},
    {"deCNPJSegundoAssociativa", "deValorSegundoAssociativa", "CoCNPJSegAssociativa", "VaGlobalSegAssociativa",
     "associativa", "Informe o CNPJ da entidade sindical de empregados beneficiada com a contribuição associativa.",
     "Informe o valor total repassado a título de contribuição associativa deste trabalhador."},
    {"deCNPJAssistencial", "deValorAssistencial", "CoCNPJAssistencial", "VaGlobalAssistencial", "assistencial",
     "Informe o CNPJ da entidade sindical de empregados beneficiada com a contribuição assistencial.",
     "Informe o valor total repassado a título de contribuição assistencial deste trabalhador."},
    {"deCNPJConfederativa", "deValorConfederativa", "CoCNPJConfederativa", "VaGlobalConfederativa", "confederativa",
     "Informe o CNPJ da entidade sindical de empregados beneficiada com a contribuição confederativa.",
     "Informe o valor total repassado a título de contribuição confederativa deste trabalhador."},
};

// One line of the termination page; monthsEdit and monthsField are null for the rows with no month
// count, and the builder relies on that null to skip the months edit.
struct TerminationRow {
    const char* valueEdit;
    const char* valueField;
    const char* caption;
    const char* hint;
    const char* monthsEdit;
    const char* monthsField;
};
// Only rows 2, 3 and 4 carry a month count, so deTerminationMonths[row - 2] and the months field
// of kTerminationRows[row] always describe the same line (row 2 is months slot 0).
const TerminationRow kTerminationRows[5] = {
    {"deValorGlobalFerias", "VaGlobalFerias", "Férias Indenizadas",
     "Informe o valor total das férias pagas na rescisão, incluindo o adicional constitucional.", nullptr, nullptr},
    {"deValorGlobalMultas", "VaGlobalMultas", "Multas Rescisórias do FGTS",
     "Informe a multa de 40% sobre o saldo do fgts depositado pela empresa.", nullptr, nullptr},
    {"deValorGlobalBcoHoras", "VaGlobalBcoHoras", "Banco de Horas",
     "Informe o valor total das horas-extras pagas na rescisão contratual.", "deCompetenciaHoras", "QtCompBcoHoras"},
    {"deValorGlobalDissidio", "VaGlobalDissidio", "Reajuste Coletivo",
     "Informe o valor total do acréscimo salarial pago na rescisão contratual, em reais com centavos.",
     "deCompetenciaDissidio", "QtCompDissidio"},
    {"deValorGlobalGratificacoes", "VaGlobalGratificacoes", "Gratificações",
     "Informe o valor total das gratificações pagas na rescisão contratual.", "deCompetenciaGratificacoes",
     "QtCompGratificacoes"},
};

// ClickFocus, not NoFocus, for a field without a tab stop: Tab passes over it but a mouse click
// can still put the focus in it.
void setTabStop(QWidget* w, bool tabStop) { w->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus); }

// Read-only in the button-face colour (the menu colour is SetLocked's). The colour goes into the
// palette: a style sheet would hold the edit's font where it stood, out of the form's scaling.
void setGreyed(QLineEdit* edit) {
    // Read-only rather than disabled, so the text stays readable and the edit can still take the
    // focus; only the Base role of its own palette changes, leaving every other colour as the edit
    // had it.
    edit->setReadOnly(true);
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, QApplication::palette().color(QPalette::Button));
    edit->setPalette(palette);
}

// The three looks a field of these pages can take: editable and menu-locked both go through
// ui::SetLocked, greyed through setGreyed; setEditable undoes either locked look.
void setEditable(QLineEdit* edit) { ui::SetLocked(edit, false); }

void setMenuLocked(QLineEdit* edit) { ui::SetLocked(edit, true); }

// The constant is taken by its pointer and explicit size, so no terminating zero is needed; the
// union tax row compares its trimmed CNPJ with this text to skip the worker-union question.
QString exemptUnionTaxCnpj() {
    return QString::fromLatin1(ugConstantes::kCnpjIsentoSindical.data(), int(ugConstantes::kCnpjIsentoSindical.size()));
}

}  // namespace

// ---- Building -------------------------------------------------------------------

void TfmDadosEmpreg::buildContractPages() {
    // Each builder registers its rows with controls_ first, which creates the widgets and sets the
    // member pointers, and only then lays those widgets out and chains their tab order.
    buildContractPage();
    buildAbsencePage();
    buildUnionPage();
    buildTerminationPage();
}

void TfmDadosEmpreg::buildContractPage() {
    using namespace ui;
    // Every row carries this page so the controller can bring the field's page to the front when
    // one of its checks stops.
    const int p = kContract;
    // Add creates each named control and writes its address through .edit or .group; until this
    // call returns edAvisoPrevio, deDataDeslig and the others are still null, which is why the
    // styling below comes after it. edAvisoPrevio has no .field: its amount reaches the record
    // only through SetF calls such as ClearNoticePay's.
    controls_->Add({
        {.name = "deVinculo", .page = p, .help = 81, .field = "CoVinculo", .exit = [this] { deVinculoExit(); },
         .flags = kSamePage,
         .hint = "Informe o tipo de vínculo empregatício ou relação de emprego ou selecione-o clicando no botão ao lado",
         .edit = &deVinculo},
        {.name = "edTxVinculo", .page = p, .flags = kReadOnly | kNoTabStop, .edit = &edTxVinculo},
        {.name = "dgAlvara", .page = p, .help = 82, .field = "InAlvaraEmpregado", .exit = [this] { dgAlvaraExit(); },
         .enter = [this] { dgAlvaraEnter(); },
         .hint = "Informe se existe alvará autorizando o trabalho do menor de 16 anos de idade", .title = "Alvará",
         .items = {"Sim", "Não"}, .values = {"1", "2"}, .columns = 2, .group = &dgAlvara},
        {.name = "deCodDeslig", .page = p, .help = 90, .field = "CoCausaDesligamento",
         .exit = [this] { deCodDesligExit(); }, .flags = kSamePage,
         .hint = "Informe a causa do desligamento de emprego ou selecione-o clicando no botão ao lado.",
         .edit = &deCodDeslig},
        {.name = "edTxDesligamento", .page = p, .flags = kReadOnly | kNoTabStop, .edit = &edTxDesligamento},
        {.name = "deDataDeslig", .page = p, .help = 89, .field = "DaDesligamentoEmpregado",
         .exit = [this] { deDataDesligExit(); }, .enter = [this] { deDataDesligEnter(); },
         .hint = "Informe o dia e mês do desligamento.", .edit = &deDataDeslig},
        // The year is shown, not typed: the focus goes on to the notice pay or the workplace.
        {.name = "deAnoDeslig", .page = p, .help = 89,
         .enter = [this] { moveFocus(edAvisoPrevio->isReadOnly() ? deMunicipioTrabalho : edAvisoPrevio); },
         .edit = &deAnoDeslig},
        {.name = "edAvisoPrevio", .page = p, .help = 94, .exit = [this] { edAvisoPrevioExit(); },
         .enter = [this] { moneyEnter(edAvisoPrevio); }, .flags = kNoTabStop | kSamePage,
         .hint = "Informe o valor do aviso prévio recebido pelo empregado, em reais (com centavos).",
         .edit = &edAvisoPrevio},
        {.name = "deMunicipioTrabalho", .page = p, .help = 166, .field = "CoMunicipioTrabalho",
         .exit = [this] { deMunicipioTrabalhoCheck(); }, .flags = kIfFilled | kSkipOnButton,
         .hint = "Informe o código do município onde o empregado esteja trabalhando ou prestando serviço ou "
                 "selecione-o clicando no botão ao lado",
         .edit = &deMunicipioTrabalho},
        {.name = "deNomeMunicipioTrabalho", .page = p, .flags = kReadOnly | kNoTabStop, .edit = &deNomeMunicipioTrabalho},
        {.name = "deSiglaUFTrabalho", .page = p, .flags = kReadOnly | kNoTabStop, .edit = &deSiglaUFTrabalho},
        {.name = "tabInnerVinc", .page = p, .enter = [this] { moveFocus(deAfastCod[0]); }, .edit = &tabInnerVinc},
    });
    // The notice pay and both date parts start greyed; ApplyDismissalCause, LoadTerminationState
    // and the dismissal exit open them again when the cause allows a date or a notice pay.
    MakeMoneyEdit(edAvisoPrevio);
    setGreyed(edAvisoPrevio);
    setGreyed(deDataDeslig);
    setGreyed(deAnoDeslig);
    // A 1×1 edit placed last in the page's tab order: tabbing past the workplace lands in it, and
    // its enter handler sends the focus on to the first absence reason on the next page.
    tabInnerVinc->setFixedSize(1, 1);
    // The picker buttons are made here, outside the control table, so their click handlers are
    // wired elsewhere; CodeRow then places each beside its code edit and description.
    sbVinculo = PickerButton(tVinculo, "sbVinculo");
    sbDesligamento = PickerButton(tVinculo, "sbDesligamento");
    bbCodMunicipio = PickerButton(tVinculo, "bbCodMunicipio", "Selecione o Código do Município.");

    auto* grid = new QGridLayout(tVinculo);
    Compact(grid);
    auto* contractGroup = Group("Vínculo ", tVinculo);
    auto* cg = new QVBoxLayout(contractGroup);
    Compact(cg);
    cg->addWidget(CodeRow(deVinculo, sbVinculo, edTxVinculo, 40));
    auto* note = new QLabel(QStringLiteral(
        "Informe o tipo de vínculo empregatício ou relação de emprego. No caso do empregado/servidor possuir dois "
        "vínculos com o mesmo empregador, as informações devem ser prestadas separadamente."));
    note->setWordWrap(true);
    cg->addWidget(note);
    cg->addWidget(dgAlvara);
    grid->addWidget(contractGroup, 0, 0);

    auto* dismissal = Group("Desligamento/Movimentação/Aposentadoria", tVinculo);
    auto* dg = new QGridLayout(dismissal);
    Compact(dg);
    dg->addWidget(CodeRow(deCodDeslig, sbDesligamento, edTxDesligamento, 40), 0, 0, 1, 4);
    dg->addWidget(Caption("Dia/Mês/Ano", deDataDeslig), 1, 0);
    deDataDeslig->setMaximumWidth(70);
    deAnoDeslig->setMaximumWidth(60);
    dg->addWidget(deDataDeslig, 1, 1);
    dg->addWidget(deAnoDeslig, 1, 2);
    auto* notice = new QHBoxLayout;
    notice->addWidget(Caption("Aviso Prévio Indenizado (R$)", edAvisoPrevio));
    edAvisoPrevio->setMaximumWidth(130);
    notice->addWidget(edAvisoPrevio);
    dg->addLayout(notice, 1, 3);
    auto* dnote = new QLabel(QStringLiteral(
        "Desligamento, extinção de emprego, transferência  e redistribuição só devem ser informados se ocorreram "
        "durante o ano-base."));
    dnote->setWordWrap(true);
    dg->addWidget(dnote, 2, 0, 1, 4);
    dg->setColumnStretch(3, 1);
    grid->addWidget(dismissal, 1, 0);

    auto* work = RowIn(Group("Local de Trabalho", tVinculo), grid, 2, 0);
    work->addWidget(CodeRow(deMunicipioTrabalho, bbCodMunicipio, deNomeMunicipioTrabalho, 80), 1);
    deSiglaUFTrabalho->setMaximumWidth(40);
    work->addWidget(deSiglaUFTrabalho);
    work->addWidget(tabInnerVinc);
    grid->setRowStretch(3, 1);

    // Both alvará radio buttons are in the chain so Tab can reach a choice; the year edit stays in
    // it although its enter handler passes the focus straight on.
    QWidget* order[] = {deVinculo, dgAlvara->Button(0), dgAlvara->Button(1), deCodDeslig, deDataDeslig,
                        deAnoDeslig, edAvisoPrevio, deMunicipioTrabalho, tabInnerVinc};
    // setTabOrder is applied pairwise, each widget pointing to the next, so the array's order is
    // the Tab order of the page.
    for (size_t i = 1; i < std::size(order); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

void TfmDadosEmpreg::buildAbsencePage() {
    using namespace ui;
    const int p = kAbsence;
    // Columns per slot: reason code, picker button, description, start date, end date; column 1 is
    // not a control-table row, it only names the picker button made below.
    static const char* const names[3][5] = {
        {"dePrimCod", "sbPrimAfastamento", "edTxPrimAfast", "dePrimInicio", "dePrimFinal"},
        {"deSegCod", "sbSegAfastamento", "edTxSegAfas", "deSegInicio", "deSegFinal"},
        {"deTerCod", "sbTerAfastamento", "EdTxTerAfas", "deTerInicio", "deTerFinal"},
    };
    // No page test on this page: a tab click runs the checks too.
    for (int s = 0; s < 3; ++s) {
        // The lambdas capture the slot s by value, so each slot's exit handler keeps its own index
        // after the loop ends.
        controls_->Add({
            {.name = names[s][0], .page = p, .help = 85, .field = kReasonFields[s],
             .exit = [this, s] { AbsenceReasonExit(s); }, .flags = kSkipOnButton,
             .hint = s == 1 ? " Informe o código de Afastamento ou selecione-o clicando no botão ao lado"
                            : "Informe o código de Afastamento ou selecione-o clicando no botão ao lado",
             .edit = &deAfastCod[s]},
            {.name = names[s][2], .page = p, .flags = kNoTabStop, .edit = &edTxAfast[s]},
            {.name = names[s][3], .page = p, .help = 86, .field = kStartFields[s],
             .exit = [this, s] { AbsenceStartCheck(s); }, .flags = kSkipOnButton,
             .hint = s == 0 ? "Informe a Data Inicio do Afastamento no formato dia/mês. "
                            : "Informe a Data Inicio do Afastamento no formato dia/mês.",
             .edit = &deAfastInicio[s]},
            {.name = names[s][4], .page = p, .help = 86, .field = kEndFields[s],
             .exit = [this, s] { AbsenceEndCheck(s); }, .flags = kSkipOnButton,
             .hint = "Informe a Data Final de Afastamento no formato dia/mês.", .edit = &deAfastFinal[s]},
        });
        // The description row was registered without kReadOnly; setGreyed here is what makes it
        // read-only.
        setGreyed(edTxAfast[s]);
        ui::ShowFromStart(edTxAfast[s]);  // a long reason is read from its start
        sbAfast[s] = PickerButton(tAfastamento, names[s][1]);
    }
    // Leaving the day total runs the required/consistency rules first, then a length check on the
    // value padded to three digits (for example 45 becomes 045), and then moves on to the union
    // tax CNPJ unless the user headed for another page.
    controls_->Add(ControlRow{
        .name = "deAfastQtDias", .page = p, .help = 87, .field = "QtDiasAfas",
        .exit = [this] {
            AbsenceDaysCheck();
            // rule() records the code it returns in LastMessageCode, which is why fail() is handed
            // LastMessageCode after a rule's result is compared with kOk.
            if (rule(CheckDigitsLength(PadLeftZeros(F("QtDiasAfas").trimmed(), 3), QStringLiteral("3"))) != kOk)
                fail(LastMessageCode, deAfastQtDias);
            if (CheckFocusNotOnOtherPage()) moveFocus(deUnionCnpj[0]);
        },
        .flags = kSkipOnButton, .hint = "Informe a Quantidade de Dias Afastados no Ano-Base", .edit = &deAfastQtDias});

    auto* outer = new QVBoxLayout(tAfastamento);
    Compact(outer);
    auto* note = new QLabel(QStringLiteral(
        "Selecione o motivo do afastamento do empregado/servidor.No caso do empregado/servidor afastado por mais "
        "de um motivo no ano-base, informar o motivo correspondente a cada afastamento. "));
    note->setWordWrap(true);
    outer->addWidget(note);
    auto* box = Group("Afastamento", tAfastamento);
    auto* grid = new QGridLayout(box);
    Compact(grid);
    grid->addWidget(Caption("Cód."), 0, 1);
    grid->addWidget(Caption("Data Inicio (dd/mm)"), 0, 2);
    grid->addWidget(Caption("Data Final (dd/mm)"), 0, 3);
    static const char* const slotNames[3] = {"Primeiro Afastamento", "Segundo Afastamento", "Terceiro Afastamento"};
    for (int s = 0; s < 3; ++s) {
        grid->addWidget(Caption(slotNames[s], deAfastCod[s]), s + 1, 0);
        grid->addWidget(CodeRow(deAfastCod[s], sbAfast[s], edTxAfast[s], 40), s + 1, 1);
        deAfastInicio[s]->setMaximumWidth(70);
        deAfastFinal[s]->setMaximumWidth(70);
        grid->addWidget(deAfastInicio[s], s + 1, 2);
        grid->addWidget(deAfastFinal[s], s + 1, 3);
    }
    grid->addWidget(Caption("Total de Dias", deAfastQtDias), 4, 0);
    deAfastQtDias->setMaximumWidth(60);
    grid->addWidget(deAfastQtDias, 4, 1);
    grid->setColumnStretch(1, 1);
    outer->addWidget(box);
    outer->addStretch();

    std::vector<QWidget*> order;
    for (int s = 0; s < 3; ++s) {
        order.push_back(deAfastCod[s]);
        order.push_back(deAfastInicio[s]);
        order.push_back(deAfastFinal[s]);
    }
    order.push_back(deAfastQtDias);
    for (size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

void TfmDadosEmpreg::buildUnionPage() {
    using namespace ui;
    const int p = kUnion;
    // An association amount left empty or at 0,00 counts as not given, and then its checks are
    // skipped when the field is left.
    auto amountGiven = [this](int r) {
        const QString t = deUnionValue[r]->text().trimmed();
        return !t.isEmpty() && t != QLatin1String("0,00");
    };
    // Leaving the union tax's amount moves on to the membership even when the focus goes to a
    // button (the move is queued, so a press on Cancelar completes); the other amounts are checked
    // only when not left for a button, the association amounts only when given.
    const std::function<void()> valueExits[5] = {
        [this] {
            if (CheckFocusNotOnButton()) UnionValueCheck(0, 1);
            // dbrSindicalizadoEnter puts the focus on the membership button already chosen, or on
            // the first one, so leaving the union tax amount always continues into the membership
            // question.
            dbrSindicalizadoEnter();
        },
        [=, this] {
            if (amountGiven(1)) UnionValueCheck(1, 0);
        },
        [=, this] {
            if (amountGiven(2)) UnionValueCheck(2, 0);
        },
        [this] { UnionValueCheck(3, 0); },
        [=, this] {
            if (amountGiven(4)) UnionValueCheck(4, 0);
            // After the last union amount the focus goes to January's pay on the pay page, unless
            // the user moved to another page.
            if (CheckFocusNotOnOtherPage()) moveFocus(edMonths[0]);
        },
    };
    for (int r = 0; r < 5; ++r) {
        const UnionRow& u = kUnionRows[r];
        controls_->Add({
            {.name = u.cnpjEdit, .page = p, .help = 167, .field = u.cnpjField, .exit = [this, r] { UnionCnpjExit(r); },
             .flags = kIfFilled | kSkipOnButton, .hint = u.cnpjHint, .edit = &deUnionCnpj[r]},
            {.name = u.valueEdit, .page = p, .help = 167, .exit = valueExits[r],
             .enter = [this, r] { moneyEnter(deUnionValue[r]); }, .flags = r == 0 ? 0u : unsigned(kSkipOnButton),
             .hint = u.valueHint, .edit = &deUnionValue[r]},
        });
        MakeMoneyEdit(deUnionValue[r]);
        // The membership group is registered right after the union tax row, so it sits between
        // that row and the first association in the control table as on the page.
        if (r == 0)
            controls_->Add(ControlRow{.name = "dbrSindicalizado", .page = p, .help = 199, .field = "InSindicalizadoVinculo",
                                      .exit = [this] { dbrSindicalizadoExit(); },
                                      .enter = [this] { dbrSindicalizadoEnter(); }, .flags = kSamePage,
                                      .hint = "Informar se o empregado é filiado a sindicato.",
                                      .items = {"Sim", "Não"}, .values = {"1", "2"}, .columns = 2,
                                      .group = &dbrSindicalizado});
    }
    // The association rows look as the answer chosen leaves them as soon as it is chosen; leaving
    // the group still empties them for a "Não" and moves on.
    connect(dbrSindicalizado, &ui::RadioGroup::itemIndexChanged, this, [this](int index) {
        // Reacts only while the focus is inside the group, so index changes made while the focus
        // is elsewhere, such as a refresh from the record, leave the association edits as the load
        // step set them; index -1, no choice, is ignored too.
        const QWidget* focus = QApplication::focusWidget();
        if (index < 0 || !focus || !dbrSindicalizado->isAncestorOf(focus)) return;
        // Index 0 is "Sim": the association edits open with tab stops; any other choice greys them
        // and takes them out of the Tab order.
        if (index == 0) SetAssociationEdits(true, false, true);
        else SetAssociationEdits(false, false, false);
    });
    auto* outer = new QVBoxLayout(tSindicais);
    Compact(outer);
    auto* box = Group("Informações Sindicais Laborais", tSindicais);
    auto* grid = new QGridLayout(box);
    Compact(grid);
    grid->addWidget(Caption("CNPJ da entidade sindical beneficiária"), 0, 1);
    grid->addWidget(Caption("Valor Total Recolhido (R$)"), 0, 2);
    // One label covers both association rows: it spans two grid rows below, and labels[2] is null
    // so the second association line gets no label of its own.
    auto* label70 = new QLabel(QStringLiteral("             Contribuição Associativa\r\n(Mensalidade Sindical do Filiado)"));
    label70->setObjectName(QStringLiteral("Label70"));
    Label70 = label70;
    const QWidget* labels[5] = {Caption("Contribuição (Tributo) Sindical"), label70, nullptr,
                                Caption("Contribuição Assistencial"), Caption("Contribuição Confederativa")};
    int line = 1;
    for (int r = 0; r < 5; ++r) {
        if (labels[r]) grid->addWidget(const_cast<QWidget*>(labels[r]), line, 0, r == 1 ? 2 : 1, 1);
        deUnionCnpj[r]->setMaximumWidth(170);
        deUnionValue[r]->setMaximumWidth(130);
        grid->addWidget(deUnionCnpj[r], line, 1);
        grid->addWidget(deUnionValue[r], line, 2);
        ++line;
        if (r == 0) {
            auto* member = new QHBoxLayout;
            member->addWidget(Caption("Empregado é filiado a sindicato?", dbrSindicalizado));
            member->addWidget(dbrSindicalizado);
            grid->addLayout(member, line++, 0, 1, 3);
        }
    }
    // The two association rows share one label: a message about one of them says which.
    for (int r : {1, 2}) {
        const QString which = r == 1 ? QStringLiteral("Primeira") : QStringLiteral("Segunda");
        SetFieldCaption(deUnionCnpj[r],
                        which + QStringLiteral(" Contribuição Associativa - CNPJ da entidade sindical beneficiária"));
        SetFieldCaption(deUnionValue[r], which + QStringLiteral(" Contribuição Associativa - Valor Total Recolhido (R$)"));
    }
    grid->setColumnStretch(3, 1);
    outer->addWidget(box);
    outer->addStretch();

    // The membership buttons follow the union tax amount in the Tab order, matching the way its
    // exit handler moves on to them.
    std::vector<QWidget*> order{deUnionCnpj[0], deUnionValue[0], dbrSindicalizado->Button(0),
                                dbrSindicalizado->Button(1)};
    for (int r = 1; r < 5; ++r) {
        order.push_back(deUnionCnpj[r]);
        order.push_back(deUnionValue[r]);
    }
    for (size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

void TfmDadosEmpreg::buildTerminationPage() {
    using namespace ui;
    const int p = kTermination;
    // Counts only rows that have a months edit, so rows 2, 3 and 4 get month slots 0, 1 and 2, the
    // indices TerminationMonthsCheck and deTerminationMonths expect.
    int months = 0;
    for (int r = 0; r < 5; ++r) {
        const TerminationRow& t = kTerminationRows[r];
        controls_->Add(ControlRow{.name = t.valueEdit, .page = p, .help = 168,
                                  .exit = [this, r] { TerminationAmountCheck(r); },
                                  .enter = [this, r] { moneyEnter(deTerminationValue[r]); }, .flags = kSkipOnButton,
                                  .hint = t.hint, .edit = &deTerminationValue[r]});
        MakeMoneyEdit(deTerminationValue[r]);
        if (t.monthsEdit) {
            const int m = months++;
            controls_->Add(ControlRow{.name = t.monthsEdit, .page = p, .help = 168, .field = t.monthsField,
                                      .exit = [this, m] { TerminationMonthsCheck(m); }, .flags = kSkipOnButton,
                                      .hint = "Informe a quantidade de meses que ocorreu o fato gerador.",
                                      .edit = &deTerminationMonths[m]});
        }
    }
    auto* outer = new QVBoxLayout(tVerbas);
    Compact(outer);
    auto* box = Group("Verbas Pagas na Rescisão", tVerbas);
    auto* grid = new QGridLayout(box);
    Compact(grid);
    grid->addWidget(Caption("VALOR TOTAL ( R$)"), 0, 1);
    grid->addWidget(Caption("QTDE DE MESES"), 0, 2);
    std::vector<QWidget*> order;
    for (int r = 0; r < 5; ++r) {
        grid->addWidget(Caption(kTerminationRows[r].caption, deTerminationValue[r]), r + 1, 0);
        deTerminationValue[r]->setMaximumWidth(130);
        grid->addWidget(deTerminationValue[r], r + 1, 1);
        order.push_back(deTerminationValue[r]);
        // Same row-to-slot mapping as the registration loop: row r's month count is
        // deTerminationMonths[r - 2].
        if (r >= 2) {
            deTerminationMonths[r - 2]->setMaximumWidth(50);
            grid->addWidget(deTerminationMonths[r - 2], r + 1, 2);
            order.push_back(deTerminationMonths[r - 2]);
        }
    }
    grid->setColumnStretch(3, 1);
    outer->addWidget(box);
    outer->addStretch();
    for (size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

QWidget* TfmDadosEmpreg::tVinculoFirstField() const { return deVinculo; }
QWidget* TfmDadosEmpreg::terminationFirstField() const { return deTerminationValue[0]; }

// ---- Contract type and alvará -------------------------------------------------------

void TfmDadosEmpreg::deVinculoExit() {
    // An empty contract type skips every check and only clears the shown description.
    if (ui::EditValue(deVinculo).trimmed().isEmpty()) {
        edTxVinculo->clear();
        return;
    }
    // onExit 1 lets the CNAE and legal-nature warnings show; the alvará check follows because it
    // reads the contract type just accepted.
    deVinculoCheck(1);
    dgAlvaraCheck();
}

void TfmDadosEmpreg::deVinculoCheck(int onExit) {
    // Four rules run in order, each stopping with the focus on the contract type; the
    // apprentice-age rule also reads the birth and admission dates and the disability answer from
    // the personal pages.
    const QString type = F("CoVinculo");
    const QString birth = F("DaNascimentoEmpregado");
    const QString admission = F("DaAdmissaoEmpregado");
    if (rule(CheckContractType(type)) != kOk) fail(LastMessageCode, deVinculo);
    if (rule(CheckContractTypeForPis(type, ContextPis)) != kOk) fail(LastMessageCode, deVinculo);
    if (rule(CheckContractTypeForInscriptionType(type, ContextInscriptionType)) != kOk)
        fail(LastMessageCode, deVinculo);
    if (rule(CheckApprenticeAge(type, birth, admission, F("InDeficienteFisico"))) != kOk)
        fail(LastMessageCode, deVinculo);
    // The description is shown whole but stored cut to 100 characters in TxtVinculo.
    const QString name = LookupName(dmLobrix->taTpVinc, type, "NoVinculo");
    edTxVinculo->setText(name);
    SetF("TxtVinculo", name.left(100));
    // From the Ok sequence (onExit 0) the two warnings below are not shown.
    if (!onExit) return;
    // Each of these warnings is shown at most three times in a run.
    auto warn = [](const QString& code, int& counter) {
        if (code == QLatin1String("0000") || counter == 0) return;
        ShowMessageByCode(code);
        if (++counter > 3) counter = 0;
    };
    // With the establishment table closed, empty CNAE and legal-nature values are handed to the
    // rules.
    const QString cnae = establishment().Active()
                             ? establishment().FieldByName(QStringLiteral("CoCnae2")).AsString() : QString();
    const QString nature = establishment().Active()
                               ? establishment().FieldByName(QStringLiteral("CoNaturezaJuridica")).AsString()
                               : QString();
    warn(rule(CheckContractTypeForCnae(type, cnae)), dmEntradaDados->QtAvisoVinculoCnae);
    warn(rule(CheckContractTypeForLegalNature(type, nature)), dmEntradaDados->QtAvisoVinculoNatJur);
}

// Focus is placed on a button, the chosen one or the first, since the group as a whole is not
// where the user types an answer.
void TfmDadosEmpreg::dgAlvaraEnter() {
    for (int i = 0; i < dgAlvara->Count(); ++i) ui::SetHelpContext(dgAlvara->Button(i), 82);
    const int chosen = dgAlvara->ItemIndex();
    moveFocus(dgAlvara->Button(chosen >= 0 ? chosen : 0));
}

// Stores the birth date and contract type in alvaraBirth_ and alvaraType_ for dgAlvaraExit, then
// acts only on rule codes 3133 and 3531; any other code returns with the answer left as it is.
void TfmDadosEmpreg::dgAlvaraCheck() {
    const QString permit = F("InAlvaraEmpregado").trimmed();
    alvaraBirth_ = F("DaNascimentoEmpregado").trimmed();
    alvaraType_ = F("CoVinculo").trimmed();
    const QString code = rule(CheckMinorAdmission(permit, alvaraBirth_, alvaraType_, F("DaAdmissaoEmpregado").trimmed()));
    // Every refusal ends the same way: the answer becomes "2", the controls are refreshed from the
    // record, the focus optionally goes back to the employee's name, and SilentAbort ends the
    // event without another message.
    auto refuse = [this](bool toPersonalPage) {
        SetF("InAlvaraEmpregado", QStringLiteral("2"));
        kit_->RefreshAll();
        if (toPersonalPage) ui::FocusBack(deNomeEmpregado);
        throw SilentAbort();
    };
    // "Sim" to the question: an apprentice's alvará is questioned once more.
    auto permitGiven = [&](bool firstAnswer) {
        if (alvaraType_ != QLatin1String("55")) {
            dgAlvara->setEnabled(true);
            SetF("InAlvaraEmpregado", QStringLiteral("1"));
            return;
        }
        ShowMessageByCode(QStringLiteral("3531"));
        LastMessageCode = ShowMessageByCode(QStringLiteral("3532"));
        if (LastMessageCode == QLatin1String("mrNo")) refuse(firstAnswer);
    };
    const QString question = QStringLiteral("Existe alvará autorizando menor de 16 anos de idade ?");
    // Code 3133: the question is asked up to twice, with message 3533 shown between the two; a
    // "Sim" either time goes through permitGiven, two "Não" answers reach the 3532 question below.
    if (code == QLatin1String("3133")) {
        pcEmpregados->SetCurrentPage(kContract);
        if (msg::AskYesNo(question)) {
            permitGiven(true);
            return;
        }
        ShowMessageByCode(QStringLiteral("3533"));
        if (msg::AskYesNo(question)) {
            permitGiven(false);
            return;
        }
        LastMessageCode = ShowMessageByCode(QStringLiteral("3532"));
        // Only a clear Yes deletes the contract; any other answer keeps it without alvará.
        if (LastMessageCode == QLatin1String("mrYes")) DeleteContractWithoutAsking();
        // Reached after the deletion too, so the abort ends the event whichever answer was given.
        refuse(false);
    }
    // Code 3531 asks only the 3532 question; any answer other than mrNo keeps the answer and the
    // check returns.
    if (code == QLatin1String("3531")) {
        ShowMessageByCode(code);
        LastMessageCode = ShowMessageByCode(QStringLiteral("3532"));
        if (LastMessageCode == QLatin1String("mrNo")) refuse(true);
    }
}

// Uses the birth date and contract type stored by the last dgAlvaraCheck, so it depends on that
// check having run first; before that both are empty.
void TfmDadosEmpreg::dgAlvaraExit() {
    // Runs wherever the focus went, buttons included.
    if (dgAlvara->ItemIndex() != 1) return;
    // Only code 3133 matters here; with the answer "Não" the same 3533 message and 3532 question
    // as in dgAlvaraCheck decide whether the contract is deleted, and either way the answer is
    // stored as "2" and the event aborted.
    const QString code = rule(CheckMinorAdmission(F("InAlvaraEmpregado").trimmed(), alvaraBirth_, alvaraType_,
                                                  F("DaAdmissaoEmpregado").trimmed()));
    if (code != QLatin1String("3133")) return;
    pcEmpregados->SetCurrentPage(kContract);
    ShowMessageByCode(QStringLiteral("3533"));
    LastMessageCode = ShowMessageByCode(QStringLiteral("3532"));
    if (LastMessageCode == QLatin1String("mrYes")) DeleteContractWithoutAsking();
    SetF("InAlvaraEmpregado", QStringLiteral("2"));
    kit_->RefreshAll();
    ui::FocusBack(deNomeEmpregado);
    throw SilentAbort();
}

// ---- Dismissal ----------------------------------------------------------------------

void TfmDadosEmpreg::deCodDesligCheck() {
    // No cause is checked and looked up as "00".
    QString cause = F("CoCausaDesligamento").trimmed();
    if (cause.isEmpty()) cause = QStringLiteral("00");
    if (rule(CheckDismissalCause(cause)) != kOk) fail(LastMessageCode, deCodDeslig);
    const QString closing = establishment().Active()
                                ? establishment().FieldByName(QStringLiteral("InEncerramentoAtividade")).AsString()
                                : QString();
    // The closing check gets the establishment's closing indicator (empty when the table is
    // closed), the context's base year and the program's base year.
    if (rule(CheckDismissalCauseForClosing(closing, ContextBaseYear, cause, QString::number(Program().AnoBase))) != kOk)
        fail(LastMessageCode, deCodDeslig);
    // As with the contract type, the description is stored cut to 100 characters.
    const QString name = LookupName(dmLobrix->taDesl, cause, "NoCausaDesligamento");
    edTxDesligamento->setText(name);
    SetF("TxtDesligamento", name.left(100));
}

void TfmDadosEmpreg::deCodDesligExit() {
    // typed is the edit's text, while the checks below read the record field; ApplyDismissalCause
    // is driven by the typed value.
    const QString typed = ui::EditValue(deCodDeslig).trimmed();
    // Causes 78 and 80 never keep a dismissal date: the year and the stored day/month are emptied
    // before anything else runs.
    if (typed == QLatin1String("78") || typed == QLatin1String("80")) {
        deAnoDeslig->clear();
        setGreyed(deAnoDeslig);
        SetF("DaDesligamentoEmpregado", QString());
    }
    // No cause: the date, the year and the notice pay are emptied and greyed, the notice pay shows
    // zero, and the focus jumps to the workplace.
    if (F("CoCausaDesligamento").trimmed().isEmpty()) {
        edTxDesligamento->clear();
        deAnoDeslig->clear();
        setGreyed(deAnoDeslig);
        SetF("DaDesligamentoEmpregado", QString());
        setGreyed(deDataDeslig);
        ClearNoticePay();
        edAvisoPrevio->setText(FormatMoneyText(QStringLiteral("0")));
        setGreyed(edAvisoPrevio);
        moveFocus(deMunicipioTrabalho);
        return;
    }
    deCodDesligCheck();
    // The contract page is brought to the front before the cause's effects can ask questions or
    // move the focus.
    pcEmpregados->SetCurrentPage(kContract);
    ApplyDismissalCause(typed);
}

// The effect of the cause opens or greys the date and the notice pay, switches the termination
// payments, and chooses where the focus goes next: the date when it is to be typed, the workplace
// otherwise.
void TfmDadosEmpreg::ApplyDismissalCause(const QString& cause) {
    const DismissalCauseEffect effect = EffectOfDismissalCause(cause);
    if (effect.dateOpen) {
        setEditable(deDataDeslig);
        setEditable(deAnoDeslig);
    } else {
        deAnoDeslig->clear();
        setGreyed(deAnoDeslig);
        setGreyed(deDataDeslig);
    }
    if (effect.noticePayOpen) {
        // NoticePayAnswered 1 makes edAvisoPrevioExit insist on an amount before the field can be
        // left empty.
        NoticePayAnswered = 1;
        setEditable(edAvisoPrevio);
    } else {
        NoticePayAnswered = 0;
        setGreyed(edAvisoPrevio);
        // ClearNoticePay does nothing while termination payments are open, so the zero text is set
        // again here in either case.
        ClearNoticePay();
        edAvisoPrevio->setText(FormatMoneyText(QStringLiteral("0")));
    }
    // Runs before the focus moves, so the termination fields already have their new state when the
    // date or the workplace is entered.
    SwitchTerminationPayments(cause);
    if (effect.clearDate) SetF("DaDesligamentoEmpregado", QString());
    moveFocus(effect.focusDate ? deDataDeslig : deMunicipioTrabalho);
}

void TfmDadosEmpreg::SwitchTerminationPayments(const QString& cause) {
    const DismissalCauseEffect effect = EffectOfDismissalCause(cause);
    // DisableTerminationPayments sets TerminationPaymentsOpen to 0 first; ClearTerminationPayments
    // acts only at 0, so swapping these two calls would leave the amounts in place.
    if (effect.clearTermination) {
        DisableTerminationPayments();
        ClearTerminationPayments();
    }
    // terminationOpen is tested against 0 and 1 separately: 0 also empties the date and the notice
    // pay, 1 opens the payments, and any other value leaves TerminationPaymentsOpen as it was.
    if (effect.terminationOpen == 0) {
        SetF("DaDesligamentoEmpregado", QString());
        ClearNoticePay();
        setGreyed(deDataDeslig);
    }
    if (effect.terminationOpen == 1) TerminationPaymentsOpen = 1;
    // Once open the switch stays at 1 for later causes until a cause with clearTermination turns
    // it off.
    if (TerminationPaymentsOpen == 1) SetTerminationFields(true, true);
}

void TfmDadosEmpreg::DisableTerminationPayments() {
    TerminationPaymentsOpen = 0;
    SetTerminationFields(false, false);
}

void TfmDadosEmpreg::ClearTerminationPayments() {
    // Only clears while the payments switch is off, so it must follow DisableTerminationPayments.
    if (TerminationPaymentsOpen != 0) return;
    SetF("VaGlobalFerias", QStringLiteral("00000000"));
    for (QLineEdit* e : deTerminationValue) e->setText(FormatMoneyText(QStringLiteral("0")));
    // The three month counts are emptied both in their edits and in the record fields of rows 2 to
    // 4.
    for (int r = 0; r < 3; ++r) {
        deTerminationMonths[r]->clear();
        SetF(kTerminationRows[r + 2].monthsField, QString());
    }
}

void TfmDadosEmpreg::ClearNoticePay() {
    if (TerminationPaymentsOpen != 0) return;
    // Nine zeros, the same width edAvisoPrevioCheck reads the notice pay with; like
    // ClearTerminationPayments, nothing is cleared while the payments switch is on.
    SetF("VaAvisoPrevioEmpregado", QStringLiteral("000000000"));
    edAvisoPrevio->setText(FormatMoneyText(QStringLiteral("0,00")));
    setGreyed(edAvisoPrevio);
}

// enabled and editable are applied to all five amounts and all three month counts alike; a
// non-editable field gets the menu-locked look rather than the greyed one.
void TfmDadosEmpreg::SetTerminationFields(bool enabled, bool editable) {
    for (QLineEdit* e : deTerminationValue) {
        e->setEnabled(enabled);
        if (editable) setEditable(e);
        else setMenuLocked(e);
    }
    for (QLineEdit* e : deTerminationMonths) {
        e->setEnabled(enabled);
        if (editable) setEditable(e);
        else setMenuLocked(e);
    }
}

// True as soon as one amount has a non-blank text whose cents form is not all zeros, or one of the
// three record month counts is non-blank and not all zeros; the callers use it to keep the
// termination page open while something is filled.
bool TfmDadosEmpreg::AnyTerminationValue() const {
    for (QLineEdit* e : deTerminationValue)
        if (!IsAllZeros(DisplayToCents8(e->text())) && !e->text().trimmed().isEmpty()) return true;
    for (int r = 0; r < 3; ++r)
        if (!F(kTerminationRows[r + 2].monthsField).trimmed().isEmpty() &&
            !IsAllZeros(F(kTerminationRows[r + 2].monthsField).trimmed()))
            return true;
    return false;
}

// Shows a dismissal year from the establishment's closing date: with base year N, a closing year
// that is empty, all zeros or N shows N, a closing year of N+1 shows N+1, and any other year
// leaves the year empty.
void TfmDadosEmpreg::FillDismissalYear() {
    const int base = Program().AnoBase;
    const QString closing = establishment().Active()
                                ? establishment().FieldByName(QStringLiteral("DaEncerramentoAtividade")).AsString()
                                : QString();
    // Characters 5 to 8 of the closing date are taken as its year.
    const QString year = closing.mid(4, 4).trimmed();
    if (year.isEmpty() || IsAllZeros(year) || year == QString::number(base)) deAnoDeslig->setText(QString::number(base));
    else if (year == QString::number(base + 1)) deAnoDeslig->setText(QString::number(base + 1));
    else deAnoDeslig->clear();
}

void TfmDadosEmpreg::deDataDesligEnter() {
    const QString cause = ui::EditValue(deCodDeslig).trimmed();
    // The year is filled on entering the day/month, except with no cause or cause 78 or 80, where
    // it is cleared.
    if (!cause.isEmpty() && cause != QLatin1String("78") && cause != QLatin1String("80")) FillDismissalYear();
    else deAnoDeslig->clear();
}

void TfmDadosEmpreg::deDataDesligCheck() {
    QString date = F("DaDesligamentoEmpregado").trimmed();
    // An empty date is checked as "0000"; the after-admission rule gets it padded to four digits,
    // so a three-digit day/month such as 305 becomes 0305.
    if (date.isEmpty()) date = QStringLiteral("0000");
    const QString reference = QString::number(ReferenceYear);
    const QString closing = establishment().Active()
                                ? establishment().FieldByName(QStringLiteral("DaEncerramentoAtividade")).AsString()
                                : QString();
    if (rule(CheckDismissalDate(date, QString::number(Program().AnoBase))) != kOk) fail(LastMessageCode, deDataDeslig);
    if (rule(CheckDismissalDateVsCause(date, ui::EditValue(deCodDeslig))) != kOk) fail(LastMessageCode, deDataDeslig);
    if (rule(CheckDismissalAfterAdmission(PadLeftZeros(date, 4), ContextAdmission, reference)) != kOk)
        fail(LastMessageCode, deDataDeslig);
    if (rule(CheckDismissalBeforeClosing(date, closing, reference)) != kOk) fail(LastMessageCode, deDataDeslig);
}

void TfmDadosEmpreg::deDataDesligExit() {
    // The rules run only when the user is not going back to the cause, not to a button and not to
    // another page; the opening or closing of the termination page below happens in every case.
    if (kit_->ExitTarget() != deCodDeslig && CheckFocusNotOnButton() && CheckFocusNotOnOtherPage()) {
        pcEmpregados->SetCurrentPage(kContract);
        deDataDesligCheck();
    }
    // Whatever the focus target, buttons included.
    const QString cause = ui::EditValue(deCodDeslig).trimmed();
    // A date opens the termination page; for the base year and a cause other than 71, 78 or 80 a
    // missing-values rule is shown as a message only, not a stop.
    if (!F("DaDesligamentoEmpregado").trimmed().isEmpty()) {
        SetTerminationFields(true, true);
        pcEmpregados->setTabEnabled(kTermination, true);
        if (deAnoDeslig->text() == QString::number(Program().AnoBase) && cause != QLatin1String("71") &&
            cause != QLatin1String("78") && cause != QLatin1String("80")) {
            QStringList cents;
            // Each amount goes through FormatMoneyText before it is turned into cents, so the rule
            // sees all five in the same form.
            for (QLineEdit* e : deTerminationValue) cents << DisplayToCents8(FormatMoneyText(e->text()));
            const QString code =
                rule(CheckRescissionValuesPresent(cents[0], cents[1], cents[2], cents[3], cents[4]));
            if (code != kOk) ShowMessageByCode(code);
        }
    } else if (!AnyTerminationValue()) {
        SetTerminationFields(false, false);
        pcEmpregados->setTabEnabled(kTermination, false);
    }
    // Causes 11 and 21 ask about the notice pay each time the date is left.
    if (cause == QLatin1String("11") || cause == QLatin1String("21")) AskNoticePay();
}

void TfmDadosEmpreg::AskNoticePay() {
    pcEmpregados->SetCurrentPage(kContract);
    // A "Sim" opens the notice pay, requires an amount through NoticePayAnswered and selects its
    // text for typing; a "Não" stores zero, greys the field and goes on to the workplace.
    if (msg::AskYesNo(QStringLiteral("O Aviso Prévio foi indenizado?"))) {
        setEditable(edAvisoPrevio);
        NoticePayAnswered = 1;
        moveFocus(edAvisoPrevio);
        edAvisoPrevio->selectAll();
        return;
    }
    NoticePayAnswered = 0;
    ClearNoticePay();
    edAvisoPrevio->setText(FormatMoneyText(QStringLiteral("0")));
    setGreyed(edAvisoPrevio);
    moveFocus(deMunicipioTrabalho);
}

void TfmDadosEmpreg::edAvisoPrevioCheck() {
    // Read with up to 9 digits of cents; a reading failure is passed through rule() so its code is
    // recorded before the stop.
    const MoneyText money = ReadMoneyText(edAvisoPrevio->text(), 9);
    if (money.code != kOk) fail(rule(money.code), edAvisoPrevio);
    if (rule(CheckNoticePayValue(money.cents)) != kOk) {
        // On a refused amount the text is put back through RemoveDots before the focus returns, so
        // the user corrects the amount without its grouping.
        edAvisoPrevio->setText(RemoveDots(money.formatted));
        fail(LastMessageCode, edAvisoPrevio);
    }
    edAvisoPrevio->setText(money.formatted);
}

void TfmDadosEmpreg::edAvisoPrevioExit() {
    const QString t = edAvisoPrevio->text().trimmed();
    // A real amount is checked and the focus moves on; an empty or 0,00 amount becomes zero and is
    // accepted only when no notice pay was promised.
    if (!t.isEmpty() && t != QLatin1String("0,00")) {
        pcEmpregados->SetCurrentPage(kContract);
        edAvisoPrevioCheck();
        moveFocus(deMunicipioTrabalho);
        return;
    }
    edAvisoPrevio->setText(FormatMoneyText(QStringLiteral("0")));
    // After a "Sim" to the notice-pay question an empty amount is refused and the question asked
    // again, which can switch the field off instead.
    if (NoticePayAnswered == 1) {
        msg::ShowError(QStringLiteral("Informe o Aviso Prévio Indenizado."));
        AskNoticePay();
        return;
    }
    edAvisoPrevioCheck();
    moveFocus(deMunicipioTrabalho);
}

void TfmDadosEmpreg::deMunicipioTrabalhoCheck() {
    const QString code = F("CoMunicipioTrabalho");
    const QString result = rule(CheckWorkMunicipality(code));
    // Returns before the lookup, so the shown name and UF stay as they were when this code comes
    // back.
    if (result == QLatin1String("0040")) return;  // the municipality of work is optional; a partial code passes
    if (result != kOk) fail(result, deMunicipioTrabalho);
    const QString name = LookupName(dmLobrix->taMunicipio, code, "NoMunicipio");
    deNomeMunicipioTrabalho->setText(name);
    SetF("NoMunicipioTrabalho", name);
    // The UF is looked up from the first two characters of the trimmed municipality code and shown
    // and stored in upper case.
    const QString uf = LookupName(dmLobrix->taUF, code.trimmed().left(2), "SgUf").toUpper();
    deSiglaUFTrabalho->setText(uf);
    SetF("SgUfTrabalho", uf);
}

// ---- Absences -----------------------------------------------------------------------

void TfmDadosEmpreg::AbsenceReasonExit(int slot) {
    // The raw field is tested, not trimmed: a reason of blanks goes on to the checks below.
    if (F(kReasonFields[slot]).isEmpty()) {
        edTxAfast[slot]->clear();
        return;
    }
    AbsenceReasonCheck(slot, true);
    // Slots 2 and 3 also run the order rule across all three reasons, which stops on the first
    // slot's field.
    if (slot > 0) AbsenceReasonOrderCheck();
    if (slot == 2 && CheckFocusNotOnOtherPage()) moveFocus(deAfastInicio[2]);
}

void TfmDadosEmpreg::AbsenceReasonCheck(int slot, bool informationBox) {
    QString reason = F(kReasonFields[slot]);
    // The first slot hands blanks to the rule as they are; the others count them as no reason.
    if (slot == 0 ? reason.isEmpty() : reason.trimmed().isEmpty()) reason = QStringLiteral("00");
    if (rule(CheckLeaveReason(reason)) != kOk) fail(LastMessageCode, deAfastCod[slot]);
    const QString name = LookupName(dmLobrix->TaAfastamento, reason, "NoAfastamento");
    // The description is replaced only when the lookup finds a name; an unknown code keeps the
    // previous text.
    if (!name.isEmpty()) edTxAfast[slot]->setText(name);
    // The note on the base year shows only for the first slot when its field is left; from the Ok
    // sequence (informationBox false) nothing is shown.
    if (slot == 0 && informationBox)
        msg::ShowInformation(QStringLiteral("As informações referem-se ao ano-base %1.\rSe o início do afastamento "
                                            "ocorreu em anos anteriores,\ra data de início a ser declarada será 01/01.")
                                 .arg(Program().AnoBase));
}

void TfmDadosEmpreg::AbsenceReasonOrderCheck() {
    if (rule(CheckLeaveReasonOrder(F(kReasonFields[0]).trimmed(), F(kReasonFields[1]).trimmed(),
                                   F(kReasonFields[2]).trimmed())) != kOk)
        fail(LastMessageCode, deAfastCod[0]);
}

void TfmDadosEmpreg::AbsenceStartCheck(int slot) {
    const QString field = F(kStartFields[slot]).trimmed();
    // Only slots 2 and 3 pad the start to four digits; the first slot's value reaches the date
    // rules as typed, and any empty value is checked as "0000".
    QString date = slot == 0 ? field : PadLeftZeros(field, 4);
    if (date.isEmpty()) date = QStringLiteral("0000");
    const QString reference = QString::number(ReferenceYear);
    QLineEdit* edit = deAfastInicio[slot];
    if (rule(CheckLeaveDate(date, QString::number(Program().AnoBase))) != kOk) fail(LastMessageCode, edit);
    // The last argument 1 marks a start date (the end check passes 0); code 3638 keeps the focus
    // on the date, any other failing code sends it to the slot's reason.
    const QString code = rule(CheckLeaveDateVsReason(date, ui::EditValue(deAfastCod[slot]), 1));
    if (code != kOk) fail(code, code == QLatin1String("3638") ? edit : deAfastCod[slot]);
    if (rule(CheckLeaveNotBeforeAdmission(PadLeftZeros(field, 4), F("DaAdmissaoEmpregado"), reference)) != kOk)
        fail(LastMessageCode, edit);
    if (rule(CheckLeaveNotAfterDismissal(date, F("DaDesligamentoEmpregado"), reference)) != kOk)
        fail(LastMessageCode, edit);
}

void TfmDadosEmpreg::AbsenceEndCheck(int slot) {
    // Start and end both default to "0000", so an empty slot passes the order rule with equal
    // dates.
    QString start = F(kStartFields[slot]).trimmed();
    QString end = F(kEndFields[slot]).trimmed();
    if (start.isEmpty()) start = QStringLiteral("0000");
    if (end.isEmpty()) end = QStringLiteral("0000");
    const QString reference = QString::number(ReferenceYear);
    QLineEdit* edit = deAfastFinal[slot];
    if (rule(CheckLeaveDate(end, QString::number(Program().AnoBase))) != kOk) fail(LastMessageCode, edit);
    if (rule(CheckLeaveDateOrder(start, end)) != kOk) fail(LastMessageCode, edit);
    const QString code = rule(CheckLeaveDateVsReason(end, ui::EditValue(deAfastCod[slot]), 0));
    // Code 3643 is the only one that keeps the focus on the end date; other failures point at the
    // reason.
    if (code != kOk) fail(code, code == QLatin1String("3643") ? edit : deAfastCod[slot]);
    if (rule(CheckLeaveNotBeforeAdmission(start, F("DaAdmissaoEmpregado"), reference)) != kOk)
        fail(LastMessageCode, edit);
    if (rule(CheckLeaveNotAfterDismissal(end, F("DaDesligamentoEmpregado"), reference)) != kOk)
        fail(LastMessageCode, edit);
}

void TfmDadosEmpreg::AbsenceDaysCheck() {
    // The total is padded to three digits (for example 45 becomes 045); the required-days rule
    // weighs it against all three reasons.
    const QString days = PadLeftZeros(F("QtDiasAfas").trimmed(), 3);
    const QString first = F(kReasonFields[0]).trimmed();
    if (rule(CheckLeaveDaysRequired(first, F(kReasonFields[1]).trimmed(), F(kReasonFields[2]).trimmed(), days)) !=
        kOk)
        fail(LastMessageCode, deAfastQtDias);
    const QString code = rule(CheckLeaveDays(days, first));
    // Code 3753 is blamed on the first reason, not on the total.
    if (code == QLatin1String("3753")) fail(code, deAfastCod[0]);
    if (code != kOk) fail(code, deAfastQtDias);
}

// ---- Union contributions ------------------------------------------------------------

void TfmDadosEmpreg::UnionCnpjExit(int row) {
    // The membership checks run before the CNPJ rules, so a CNPJ that contradicts the membership
    // answer stops before it is validated.
    if (row == 1) FirstMembershipCheck();
    if (row == 2) SecondMembershipCheck();
    UnionCnpjCheck(row);
    UnionTableQuestion(row);
}

void TfmDadosEmpreg::UnionTableQuestion(int row) {
    const QString cnpj = F(kUnionRows[row].cnpjField);
    // A CNPJ that passes the worker-union rule, or the union tax row holding the exempt constant,
    // needs no confirmation; otherwise a "Sim" keeps it and a "Não" returns the focus to the CNPJ
    // and aborts.
    if (rule(CheckWorkerUnionCnpj(cnpj)) == kOk) return;
    if (row == 0 && cnpj.trimmed() == exemptUnionTaxCnpj()) return;
    if (msg::AskYesNo(QStringLiteral("Este campo deve ser preenchido obrigatoriamente com o CNPJ da entidade sindical "
                                     "laboral. Confirma?")))
        return;
    ui::FocusBack(deUnionCnpj[row]);
    throw SilentAbort();
}

void TfmDadosEmpreg::UnionCnpjCheck(int row) {
    const UnionRow& u = kUnionRows[row];
    // Only the first association row trims its CNPJ; an empty value skips every rule, leaving the
    // emptiness to the membership checks.
    const QString cnpj = row == 1 ? F(u.cnpjField).trimmed() : F(u.cnpjField);
    if (cnpj.isEmpty()) return;
    // The establishment's own inscription comes from its table when open, otherwise from the
    // context.
    const QString inscription = establishment().Active()
                                    ? establishment().FieldByName(QStringLiteral("CoCgcCeiEstabelecimento")).AsString()
                                    : ContextInscription;
    if (rule(CheckContributionCnpjNotOwnOrBank(cnpj, inscription, 1)) != kOk) fail(LastMessageCode, deUnionCnpj[row]);
    const QString code = rule(CheckContributionCnpj(cnpj, QLatin1String(u.kind), 1, 0));
    // Codes 0050 and 0051 from the contribution CNPJ rule are let through.
    if (code != kOk && code != QLatin1String("0050") && code != QLatin1String("0051"))
        fail(code, deUnionCnpj[row]);
    // The second association must differ from the first; both CNPJs are compared as stored.
    if (row == 2 && rule(CheckAssociationCnpjsDiffer(F(kUnionRows[1].cnpjField), cnpj)) != kOk)
        fail(LastMessageCode, deUnionCnpj[row]);
}

void TfmDadosEmpreg::UnionValueCheck(int row, int onExit) {
    const UnionRow& u = kUnionRows[row];
    QLineEdit* edit = deUnionValue[row];
    // The association amounts are unlocked first, so a failure returns the focus to an edit the
    // user can type in.
    if (row == 1 || row == 2) setEditable(edit);
    // Empty counts as 0,00 and is written back, so a left-empty amount shows zero afterwards.
    if (edit->text().trimmed().isEmpty()) edit->setText(QStringLiteral("0,00"));
    const MoneyText money = ReadMoneyText(edit->text(), 8);
    if (money.code != kOk) fail(rule(money.code), edit);
    if (rule(CheckContractContributionAmount(money.cents)) != kOk) {
        edit->setText(RemoveDots(money.formatted));
        fail(LastMessageCode, edit);
    }
    // Only the union tax row hands the contract type to the amount-versus-CNPJ rule.
    const QString code = rule(CheckContributionValueVsCnpj(F(u.cnpjField), money.formatted, QLatin1String(u.kind),
                                                           row == 0 ? F("CoVinculo") : QString(), 0, 1));
    // For the union tax, code 3687 is a warning: shown only when the field is left, and the check
    // returns before the text is reformatted.
    if (row == 0 && code == QLatin1String("3687")) {
        if (onExit) ShowMessageByCode(code);  // a warning; the text stays as typed
        return;
    }
    if (code != kOk) {
        edit->setText(RemoveDots(money.formatted));
        // A mismatch between amount and CNPJ puts the focus on the CNPJ, not on the amount.
        fail(code, deUnionCnpj[row]);
    }
    edit->setText(money.formatted);
}

void TfmDadosEmpreg::dbrSindicalizadoEnter() {
    for (int i = 0; i < dbrSindicalizado->Count(); ++i) ui::SetHelpContext(dbrSindicalizado->Button(i), 199);
    const int chosen = dbrSindicalizado->ItemIndex();
    moveFocus(dbrSindicalizado->Button(chosen >= 0 ? chosen : 0));
}

// Acts on rows 1 and 2, both CNPJ and amount; open wins over menuColour, and tabStop is applied
// whatever the look.
void TfmDadosEmpreg::SetAssociationEdits(bool open, bool menuColour, bool tabStop) {
    for (int r : {1, 2}) {
        for (QLineEdit* e : {deUnionCnpj[r], deUnionValue[r]}) {
            if (open) setEditable(e);
            else if (menuColour) setMenuLocked(e);
            else setGreyed(e);
            setTabStop(e, tabStop);
        }
    }
}

void TfmDadosEmpreg::dbrSindicalizadoExit() {
    const int chosen = dbrSindicalizado->ItemIndex();
    // No choice stores an empty answer and leaves the association edits as they are.
    if (chosen < 0) {
        SetF("InSindicalizadoVinculo", QString());
        return;
    }
    // "Não" empties both association CNPJs and amounts in the record, shows zero amounts, greys
    // the edits and jumps to the assistance CNPJ; "Sim" opens them and goes to the first
    // association.
    if (chosen == 1) {
        for (const char* f : {"CoCNPJPrimAssociativa", "VaGlobalPrimAssociativa", "CoCNPJSegAssociativa",
                              "VaGlobalSegAssociativa"})
            SetF(f, QString());
        deUnionValue[1]->setText(QStringLiteral("0,00"));
        deUnionValue[2]->setText(QStringLiteral("0,00"));
        SetAssociationEdits(false, false, false);
        moveFocus(deUnionCnpj[3]);
        return;
    }
    SetAssociationEdits(true, false, true);
    moveFocus(deUnionCnpj[1]);
}

void TfmDadosEmpreg::FirstMembershipCheck() {
    // Answer "1" requires the first association CNPJ (3702); "2" forbids it (3757) and reopens the
    // CNPJ so it can be emptied; no answer stops with 3724 on the first button; any other value
    // passes.
    const QString member = F("InSindicalizadoVinculo").trimmed();
    const QString cnpj = F("CoCNPJPrimAssociativa").trimmed();
    if (member == QLatin1String("1")) {
        pcEmpregados->SetCurrentPage(kUnion);
        setEditable(deUnionCnpj[1]);
        setEditable(deUnionValue[1]);
        if (cnpj.isEmpty()) fail(rule(QStringLiteral("3702")), deUnionCnpj[1]);
    } else if (member == QLatin1String("2")) {
        pcEmpregados->SetCurrentPage(kUnion);
        SetAssociationEdits(false, true, false);
        if (!cnpj.isEmpty()) {
            setEditable(deUnionCnpj[1]);
            fail(rule(QStringLiteral("3757")), deUnionCnpj[1]);
        }
    } else if (member.isEmpty()) {
        pcEmpregados->SetCurrentPage(kUnion);
        LastMessageCode = QStringLiteral("3724");
        ShowMessageByCode(LastMessageCode);
        ui::FocusBack(dbrSindicalizado->Button(0));
        throw SilentAbort();
    }
}

void TfmDadosEmpreg::SecondMembershipCheck() {
    // Only a "Não" is tested: it locks the second association and refuses a CNPJ left in it.
    if (F("InSindicalizadoVinculo").trimmed() != QLatin1String("2")) return;
    pcEmpregados->SetCurrentPage(kUnion);
    for (QLineEdit* e : {deUnionCnpj[2], deUnionValue[2]}) setMenuLocked(e);
    if (!F("CoCNPJSegAssociativa").trimmed().isEmpty()) {
        setEditable(deUnionCnpj[2]);
        fail(rule(QStringLiteral("3757")), deUnionCnpj[2]);
    }
}

// ---- Termination payments -----------------------------------------------------------

void TfmDadosEmpreg::TerminationAmountCheck(int row) {
    QLineEdit* edit = deTerminationValue[row];
    // The text without dots is checked first against the dismissal cause; on failure the message
    // is shown and the text reformatted unless FormatMoneyText gives "Erro".
    const QString plain = RemoveDots(edit->text());
    if (rule(CheckRescissionValueNeedsCause(F("CoCausaDesligamento"), plain)) != kOk) {
        pcEmpregados->SetCurrentPage(kTermination);
        ShowMessageByCode(LastMessageCode);
        const QString formatted = FormatMoneyText(plain);
        if (formatted != QLatin1String("Erro")) edit->setText(formatted);
        // A page change the user asked for still takes place: the field is told, not held.
        if (!CheckFocusNotOnOtherPage()) return;
        ui::FocusBack(edit);
        // No exit target means the check runs from Ok, which must stop; on a field exit the focus
        // is only sent back.
        if (!kit_->ExitTarget()) throw SilentAbort();  // Ok stops here
        kit_->AllowPageChange = 1;  // leaving the field: the focus returns, page changes stay allowed
        return;
    }
    // With a cause present the amount is read with up to 8 digits of cents and its digit count
    // checked; the accepted formatted text replaces what was typed.
    const MoneyText money = ReadMoneyText(edit->text(), 8);
    if (money.code != kOk) fail(rule(money.code), edit);
    if (rule(CheckAmountDigits(money.cents)) != kOk) {
        edit->setText(RemoveDots(money.formatted));
        fail(LastMessageCode, edit);
    }
    edit->setText(money.formatted);
}

void TfmDadosEmpreg::TerminationMonthsCheck(int row) {
    QLineEdit* value = deTerminationValue[row + 2];
    QLineEdit* months = deTerminationMonths[row];
    const QString count = F(kTerminationRows[row + 2].monthsField);
    // Row 0 is the hours bank, 1 the wage adjustment, 2 the bonuses; each rule weighs the amount's
    // text against the month count.
    QString (*pairRule)(const QString&, const QString&) =
        row == 0 ? CheckHourBankValueMonths : row == 1 ? CheckWageAgreementValueMonths : CheckBonusValueMonths;
    const QString code = rule(pairRule(value->text(), count));
    // Codes 3681 to 3683 are blamed on the amount and 3680 on the month count; the count must then
    // fit two digits once padded (3 becomes 03).
    if (code == QLatin1String("3681") || code == QLatin1String("3682") || code == QLatin1String("3683"))
        fail(code, value);
    if (code == QLatin1String("3680")) fail(code, months);
    if (rule(CheckDigitsLength(PadLeftZeros(count.trimmed(), 2), QStringLiteral("2"))) != kOk)
        fail(LastMessageCode, months);
}

// ---- Load steps of these pages ----------------------------------------------------------

void TfmDadosEmpreg::LoadTerminationState() {
    // Every contract starts with both switches off: a switch left by the contract
    // shown before would keep a notice pay that this contract's cause forbids.
    TerminationPaymentsOpen = 0;
    NoticePayAnswered = 0;
    const QString cause = F("CoCausaDesligamento").trimmed();
    const bool dismissed = !cause.isEmpty() && cause != QLatin1String("00") && cause != QLatin1String("71") &&
                           cause != QLatin1String("78") && cause != QLatin1String("80");
    // A dismissal is any cause other than empty, 00, 71, 78 or 80: the date opens, and the notice
    // pay opens only for causes 11 and 21.
    if (dismissed) {
        setEditable(deDataDeslig);
        if (cause == QLatin1String("11") || cause == QLatin1String("21")) {
            setEditable(edAvisoPrevio);
        } else {
            // ClearNoticePay works here because the payments switch was just set to 0.
            ClearNoticePay();
            setGreyed(edAvisoPrevio);
        }
        return;
    }
    // The stored day/month is emptied only when the date edit was still open; then date, year and
    // notice pay are greyed and the notice pay cleared.
    if (!deDataDeslig->isReadOnly()) SetF("DaDesligamentoEmpregado", QString());
    setGreyed(deDataDeslig);
    setGreyed(deAnoDeslig);
    setGreyed(edAvisoPrevio);
    ClearNoticePay();
}

void TfmDadosEmpreg::LoadContractPage() {
    // Municipality of work.
    if (!F("CoMunicipioTrabalho").isEmpty()) {
        // An all-zero code is stored as empty so the edit shows nothing; the name and UF are
        // looked up even for a code just emptied.
        if (IsAllZeros(F("CoMunicipioTrabalho"))) SetF("CoMunicipioTrabalho", QString());
        const QString code = F("CoMunicipioTrabalho");
        deNomeMunicipioTrabalho->setText(LookupName(dmLobrix->taMunicipio, code, "NoMunicipio"));
        deSiglaUFTrabalho->setText(LookupName(dmLobrix->taUF, code.left(2), "SgUf"));
    }
    // Contract type.
    if (IsAllZeros(F("CoVinculo"))) SetF("CoVinculo", QString());
    edTxVinculo->setText(LookupName(dmLobrix->taTpVinc, F("CoVinculo"), "NoVinculo"));
    // Alvará: only a minor of the main window's base year may have one.
    const QString birth = F("DaNascimentoEmpregado").trimmed();
    const QString type = F("CoVinculo").trimmed();
    // Characters 5 to 8 of the birth date are the year; a non-numeric year becomes 0000, which
    // leaves base year minus birth year above 16 and so stores "2" and disables the group.
    QString birthYear = birth.mid(4, 4);
    if (!IsAllDigits(birthYear)) birthYear = QStringLiteral("0000");
    if (!birth.isEmpty() && !type.isEmpty()) {
        // Older than 16 by base year: "2" and disabled. Type 55: disabled with the stored answer
        // kept. Otherwise enabled, and anything but "1" becomes "2"; missing birth or type also
        // stores "2" and disables.
        if (Program().AnoBase - birthYear.toInt() > 16) {
            SetF("InAlvaraEmpregado", QStringLiteral("2"));
            dgAlvara->setEnabled(false);
        } else if (type == QLatin1String("55")) {
            dgAlvara->setEnabled(false);
        } else {
            dgAlvara->setEnabled(true);
            if (F("InAlvaraEmpregado") != QLatin1String("1")) SetF("InAlvaraEmpregado", QStringLiteral("2"));
        }
    } else {
        SetF("InAlvaraEmpregado", QStringLiteral("2"));
        dgAlvara->setEnabled(false);
    }
}

void TfmDadosEmpreg::LoadDismissalAndAbsences() {
    // All-zero causes, dates and reasons are emptied so their edits start blank; the year is shown
    // only when a date remains.
    if (IsAllZeros(F("CoCausaDesligamento"))) SetF("CoCausaDesligamento", QString());
    edTxDesligamento->setText(LookupName(dmLobrix->taDesl, F("CoCausaDesligamento"), "NoCausaDesligamento"));
    if (IsAllZeros(F("DaDesligamentoEmpregado"))) SetF("DaDesligamentoEmpregado", QString());
    if (!F("DaDesligamentoEmpregado").trimmed().isEmpty()) FillDismissalYear();
    else deAnoDeslig->clear();
    for (int s = 0; s < 3; ++s) {
        if (IsAllZeros(F(kReasonFields[s]))) SetF(kReasonFields[s], QString());
        edTxAfast[s]->setText(LookupName(dmLobrix->TaAfastamento, F(kReasonFields[s]), "NoAfastamento"));
        for (const char* f : {kStartFields[s], kEndFields[s]})
            if (IsAllZeros(F(f))) SetF(f, QString());
    }
    // An all-zero day total is rewritten as exactly three zeros.
    if (IsAllZeros(F("QtDiasAfas"))) SetF("QtDiasAfas", QStringLiteral("000"));
}

void TfmDadosEmpreg::LoadUnionAndTermination() {
    for (int r = 0; r < 5; ++r) {
        // Amounts are shown from their stored cents; all-zero CNPJs are emptied.
        deUnionValue[r]->setText(CentsToDisplay(F(kUnionRows[r].valueField)));
        if (IsAllZeros(F(kUnionRows[r].cnpjField))) SetF(kUnionRows[r].cnpjField, QString());
    }
    auto paid = [](const QLineEdit* e) {
        const QString t = e->text().trimmed();
        return !t.isEmpty() && t != QLatin1String("0,00");
    };
    // The association edits open when an amount is paid, lock with the menu colour when the
    // employee is not a member ("1") and both CNPJs are empty, and open in every other case.
    if (paid(deUnionValue[1]) || paid(deUnionValue[2])) {
        SetAssociationEdits(true, false, true);
    } else if (F("InSindicalizadoVinculo") != QLatin1String("1") && F("CoCNPJPrimAssociativa").trimmed().isEmpty() &&
               F("CoCNPJSegAssociativa").trimmed().isEmpty()) {
        SetAssociationEdits(false, true, false);
    } else {
        SetAssociationEdits(true, false, true);
    }

    for (int r = 0; r < 5; ++r) deTerminationValue[r]->setText(CentsToDisplay(F(kTerminationRows[r].valueField)));
    for (int r = 2; r < 5; ++r)
        if (IsAllZeros(F(kTerminationRows[r].monthsField))) SetF(kTerminationRows[r].monthsField, QStringLiteral("00"));
    // Any amount or count opens the page; with nothing filled and no date it is greyed and its tab
    // disabled; with a date but nothing filled the page keeps its current state.
    if (AnyTerminationValue()) {
        SetTerminationFields(true, true);
        pcEmpregados->setTabEnabled(kTermination, true);
    } else if (F("DaDesligamentoEmpregado").trimmed().isEmpty()) {
        for (QLineEdit* e : deTerminationValue) setGreyed(e);
        for (QLineEdit* e : deTerminationMonths) setGreyed(e);
        pcEmpregados->setTabEnabled(kTermination, false);
    }
}

// ---- Ok checks of these pages --------------------------------------------------------------

void TfmDadosEmpreg::ContractChecks() {
    // The numbers are positions in the Ok sequence; the contract type runs before the alvará,
    // which reads it, and the cause before the date, whose rules compare the two.
    deVinculoCheck(0);     // 20
    dgAlvaraCheck();       // 21
    deCodDesligCheck();    // 22
    deDataDesligCheck();   // 23
}

void TfmDadosEmpreg::NoticeAndAbsenceChecks() {
    edAvisoPrevioCheck();             // 26
    deMunicipioTrabalhoCheck();       // 27
    // From Ok the first reason is checked without its information box.
    AbsenceReasonCheck(0, false);     // 28
    AbsenceReasonOrderCheck();        // 29
    AbsenceDaysCheck();               // 30
}

void TfmDadosEmpreg::UnionChecks() {
    UnionCnpjCheck(0);        // 32
    UnionValueCheck(0, 0);    // 33
    // Each membership check sits between its association's CNPJ and amount, matching the order in
    // which a user fills the page.
    UnionCnpjCheck(1);        // 34
    FirstMembershipCheck();   // 35
    UnionValueCheck(1, 0);    // 36
    SecondMembershipCheck();  // 37
    UnionCnpjCheck(2);        // 38
    UnionValueCheck(2, 0);    // 39
    UnionCnpjCheck(3);        // 40
    UnionValueCheck(3, 0);    // 41
    UnionCnpjCheck(4);        // 42
    UnionValueCheck(4, 0);    // 43
}

void TfmDadosEmpreg::TerminationChecks() {
    for (int r = 0; r < 5; ++r) TerminationAmountCheck(r);  // 49 to 53
}

void TfmDadosEmpreg::StoreUnionAndTerminationAmounts(SavedAmounts& amounts) {
    for (int r = 0; r < 5; ++r) {
        // Each amount is read once into amounts and written to the record in that cents form, so a
        // refused save can show the same values again through ShowTerminationMoneyAgain.
        amounts.unionValues[r] = DisplayToCents8(deUnionValue[r]->text());
        SetF(kUnionRows[r].valueField, amounts.unionValues[r]);
        amounts.terminationValues[r] = DisplayToCents8(deTerminationValue[r]->text());
        SetF(kTerminationRows[r].valueField, amounts.terminationValues[r]);
    }
}

void TfmDadosEmpreg::ShowTerminationMoneyAgain(const SavedAmounts& amounts) {
    for (int r = 0; r < 5; ++r) {
        deUnionValue[r]->setText(CentsToDisplay(amounts.unionValues[r]));
        deTerminationValue[r]->setText(CentsToDisplay(amounts.terminationValues[r]));
    }
}

// ---- Pickers ----------------------------------------------------------------------------------

void TfmDadosEmpreg::sbVinculoClick() {
    TfmTb8Vinc picker(this);
    // The picker is modal; RefreshAll then reloads the edits from the record before the checks
    // read it.
    forms::ShowModal(&picker);
    kit_->RefreshAll();
    // The checks run only when a type was chosen; either way the focus goes on to the dismissal
    // cause.
    if (!F("CoVinculo").trimmed().isEmpty()) {
        deVinculoCheck(1);
        dgAlvaraCheck();
    }
    pcEmpregados->SetCurrentPage(kContract);
    moveFocus(deCodDeslig);
}

void TfmDadosEmpreg::sbDesligamentoClick() {
    TfmTb8Desl picker(this);
    forms::ShowModal(&picker);
    kit_->RefreshAll();
    // A chosen cause goes through the same path as leaving the cause field.
    deCodDesligExit();
}

void TfmDadosEmpreg::bbCodMunicipioClick() {
    TfrmT8Munic::SelectMunicipality(contract().FieldByName(QStringLiteral("CoMunicipioTrabalho")));
    kit_->RefreshAll();
    // The municipality check runs only for a non-empty code, and the focus returns to the code
    // edit.
    if (!F("CoMunicipioTrabalho").trimmed().isEmpty()) deMunicipioTrabalhoCheck();
    moveFocus(deMunicipioTrabalho);
}

void TfmDadosEmpreg::sbAfastClick(int slot) {
    // AbsenceSlot holds the 1-based slot before the picker is shown.
    AbsenceSlot = slot + 1;
    TfmTb8Afast picker(this);
    forms::ShowModal(&picker);
    kit_->RefreshAll();
    AbsenceReasonExit(slot);
    pcEmpregados->SetCurrentPage(kAbsence);
    // The reason has been left just now (and its notice told): the move checks it no second time.
    kit_->MoveFocusAfterItsExit(deAfastCod[slot], deAfastInicio[slot]);
    // The focus move of the form's own leaves tab clicks free to change page.
    kit_->AllowPageChange = 1;
}
