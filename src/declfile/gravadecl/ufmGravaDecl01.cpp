/*
 * The responsible page builds its entry controls from kPlaces and binds them to ta8Resp through a
 * ControlTable. Each time it is shown, it loads the table's first row into edit. Next first saves
 * the row with SaveResponsible and runs CopyToWork if it is set. It then swaps the data panel for
 * the checking panel and runs RunWizardCheck, keeping the result in dmDadosResp. A check without a
 * result, or a writing page that returns mrRetry, cancels ta8Resp and goes back to the choice of
 * establishments. RunWizardCheck is also used by other pages; outside the amendment it reads the
 * selection from fmGravaDecl00.
 */
#include "declfile/gravadecl/ufmGravaDecl01.h"

#include "declfile/gravadecl/ufmGravaDecl00.h"
#include "declfile/gravadecl/ufmGravaDecl03.h"

#include "entry/ResponsibleControls.h"
#include "entry/pickers/ufmTb8Munic.h"
#include "platform/ui/EntryForm.h"
#include "platform/ui/EntryWidgets.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SilentAbort.h"
#include "rules/UgDadosResp.h"
#include "rules/ugCriticaDeclaracao.h"
#include "shell/UdmLobrix.h"
#include "shell/udmDadosResp.h"
#include "shell/ugExcecao.h"
#include "shell/ugFuncoes.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Usable only while dmDadosResp exists.
db::Table& resp() { return dmDadosResp->ta8Resp; }

// Where each control of the data panel sits: its label's row (the control
// goes below it), column and span.
struct Place {
    // The member is read with this->*member after rows_.Add has received its address through
    // controls(), so by then it holds the control.
    QLineEdit* TfmGravaDecl01::*member;
    const char* label;
    int row, column, span;
};

// The label goes at (row, column) and the edit at (row + 1, column). For example, "Logradouro"
// puts its label at row 4 and its edit at row 5, both spanning columns 0–1. "Inscrição" starts at
// column 2 because dbrTipoInscr takes columns 0–1 of rows 0–1.
const Place kPlaces[] = {
    {&TfmGravaDecl01::mdInscricao, "Inscrição", 0, 2, 2},
    {&TfmGravaDecl01::deNome, "Nome/Razão Social", 2, 0, 4},
    {&TfmGravaDecl01::deLogradouro, "Logradouro", 4, 0, 2},
    {&TfmGravaDecl01::deNumero, "Número", 4, 2, 1},
    {&TfmGravaDecl01::deComplemento, "Complemento", 4, 3, 1},
    {&TfmGravaDecl01::deBairro, "Bairro/Distrito", 6, 0, 2},
    {&TfmGravaDecl01::deCep, "CEP", 6, 2, 1},
    {&TfmGravaDecl01::deCodMunicipio, "Município", 8, 0, 1},
    {&TfmGravaDecl01::deNomeMunicipio, "Nome do Município", 8, 1, 2},
    {&TfmGravaDecl01::deUF, "UF", 8, 3, 1},
    {&TfmGravaDecl01::deDDD, "DDD", 10, 0, 1},
    {&TfmGravaDecl01::deTelefone, "Telefone", 10, 1, 1},
    {&TfmGravaDecl01::deEmail, "E-mail", 10, 2, 2},
    {&TfmGravaDecl01::deCpfResponsavel, "CPF do Responsável", 12, 0, 1},
    {&TfmGravaDecl01::deNomeResp, "Nome do Responsável", 12, 1, 2},
    {&TfmGravaDecl01::deDataNasc, "Data Nasc.", 12, 3, 1},
};

}  // namespace

// rows_ starts without a table; buildControls rebinds it to ta8Resp before adding rows.
TfmGravaDecl01::TfmGravaDecl01(QWidget* parent)
    : forms::WizardPage(GravaDeclFrame(QStringLiteral("fmGravaDecl01")), parent),
      kit_(new ui::EntryFormController(this)),
      rows_(kit_, nullptr) {
    buildControls();
    const forms::WizardGeometry& g = dmDadosResp->GeometriaAssistente;
    // This is the geometry that the first page stored in pGuardaPosicao.
    ApplyGeometry(g, forms::wgPage | forms::wgPicture | forms::wgPanel | forms::wgButtons);
    BackButton()->setFocusPolicy(Qt::ClickFocus);  // no tab stop
    // The checking panel shows only while the whole-declaration check runs.
    paVerificar->hide();
    setWindowTitle(dmDadosResp->TituloAssistente);
    // With Cancel exempt from the kit's pending field checks, an unfinished field does not hold
    // Cancel back.
    kit_->SkipChecksFor(CancelButton());
    kit_->SetCancelButton(CancelButton());
}

TfmGravaDecl01::~TfmGravaDecl01() {
    // FreeWizardModule may already have set dmDadosResp to null.
    if (dmDadosResp) resp().Close();
}

ResponsibleControls TfmGravaDecl01::controls() {
    // Designated initializers must follow the declaration order of ResponsibleControls, or the
    // code does not compile.
    return {.type = &dbrTipoInscr, .inscription = &mdInscricao, .typeWord = &edTipodeInscricao, .name = &deNome,
            .street = &deLogradouro, .number = &deNumero, .complement = &deComplemento, .district = &deBairro,
            .cep = &deCep, .municipality = &deCodMunicipio, .municipalityName = &deNomeMunicipio, .state = &deUF,
            .ddd = &deDDD, .phone = &deTelefone, .cpf = &deCpfResponsavel, .declarantName = &deNomeResp,
            .birthDate = &deDataNasc, .email = &deEmail};
}

void TfmGravaDecl01::buildControls() {
    laResponsavel = new QLabel(QStringLiteral("Dados do Responsável"), Panel());
    laResponsavel->setObjectName(QStringLiteral("laResponsavel"));
    QFont bold = laResponsavel->font();
    bold.setBold(true);
    laResponsavel->setFont(bold);
    PanelLayout()->addWidget(laResponsavel);

    paDadosResp = new QFrame(Panel());
    paDadosResp->setObjectName(QStringLiteral("paDadosResp"));
    auto* grid = new QGridLayout(paDadosResp);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(1);
    PanelLayout()->addWidget(paDadosResp, 1);

    rows_ = ui::ControlTable(kit_, &resp());
    // This receives the members' addresses; the placing loop below reads those members, so it must
    // run first.
    rows_.Add(ResponsibleRows(ResponsibleScreen::WizardPage, controls()));
    edTipodeInscricao = ResponsibleTypeWord(paDadosResp);

    grid->addWidget(dbrTipoInscr, 0, 0, 2, 2);
    for (const Place& p : kPlaces) {
        QLineEdit* edit = this->*p.member;
        auto* label = new QLabel(QString::fromUtf8(p.label), paDadosResp);
        label->setBuddy(edit);
        grid->addWidget(label, p.row, p.column, 1, p.span);
        // The municipality code shares one row layout with the "..." picker; continue skips the
        // plain placement of the edit.
        if (p.member == &TfmGravaDecl01::deCodMunicipio) {
            bbMunicipios = new QToolButton(paDadosResp);
            bbMunicipios->setObjectName(QStringLiteral("bbMunicipios"));
            bbMunicipios->setText(QStringLiteral("..."));
            auto* box = new QHBoxLayout;
            box->setSpacing(2);
            box->addWidget(edit, 1);
            box->addWidget(bbMunicipios);
            grid->addLayout(box, p.row + 1, p.column, 1, p.span);
            continue;
        }
        grid->addWidget(edit, p.row + 1, p.column, 1, p.span);
    }

    paVerificar = new QFrame(Panel());
    paVerificar->setObjectName(QStringLiteral("paVerificar"));
    auto* checking = new QVBoxLayout(paVerificar);
    auto* caption = new QLabel(QStringLiteral("Verificando Informações . . ."), paVerificar);
    prDecl01 = new QProgressBar(paVerificar);
    prDecl01->setObjectName(QStringLiteral("prDecl01"));
    Animate1 = new forms::BusyIndicator(paVerificar);
    checking->addStretch();
    checking->addWidget(Animate1, 0, Qt::AlignHCenter);
    checking->addWidget(caption, 0, Qt::AlignHCenter);
    checking->addWidget(prDecl01);
    checking->addStretch();
    PanelLayout()->addWidget(paVerificar, 1);

    // Placing a control in the panel moves it in the focus chain: the order is set once all are placed.
    rows_.ApplyTabOrder({NextButton(), CancelButton()});
    QWidget::setTabOrder(deCodMunicipio, bbMunicipios);  // the picker button is a tab stop of its own here
    connect(bbMunicipios, &QToolButton::clicked, this, [this] { bbMunicipiosClick(); });
}

void TfmGravaDecl01::PageShown() {
    showDataPanel(true);
    NextButton()->setFocus();
    // A failure while loading ends inside RunAction instead of escaping from PageShown.
    kit_->RunAction([this] { loadResponsible(); });
}

void TfmGravaDecl01::loadResponsible() {
    // Clearing first leaves no values from an earlier showing. The page always edits the first
    // row: an empty table gets a new one.
    ClearEdits(this);
    db::Table& t = resp();
    if (!t.Active()) t.Open();
    t.First();
    if (t.IsEmpty())
        t.Append();
    else if (t.State() != db::DataSetState::Edit)
        t.Edit();
    ShowResponsibleStreetNumberPlain();  // Next pads it again
    kit_->LoadAll();
    ShowResponsibleInscription(mdInscricao, edTipodeInscricao);
    ShowResponsibleCpf(deCpfResponsavel);
    // Focus goes to the inscription type once the row is shown.
    dbrTipoInscrEnter();
}

void TfmGravaDecl01::dbrTipoInscrEnter() { EnterResponsibleType(ResponsibleScreen::WizardPage, dbrTipoInscr); }

void TfmGravaDecl01::bbMunicipiosClick() {
    // The pending checks of the field being left must pass before the picker opens.
    if (!kit_->RunPendingChecks()) return;
    kit_->RunAction([this] {
        TfrmT8Munic::SelectMunicipality(resp().FieldByName(QStringLiteral("CoMunicipioRespArquivo")));
        // After the first pick the button can only be reached by click, not by Tab.
        bbMunicipios->setFocusPolicy(Qt::ClickFocus);
        kit_->RefreshAll();
        // RefreshAll shows the picked code first; the CEP and DDD are then checked against it.
        CheckResponsibleMunicipalityCep(deCep, deDDD, deCodMunicipio);
    });
}

void TfmGravaDecl01::bbVoltarClick() {
    // Cancel drops the row's unposted edits before the page is left; what Next saved stays.
    resp().Cancel();
    GoBack();
}

// true shows the entry panel and enables Back and Next; false shows only the checking panel and
// disables both buttons for the check. repaint paints at once instead of waiting for the event
// loop.
void TfmGravaDecl01::showDataPanel(bool data) {
    laResponsavel->setVisible(data);
    BackButton()->setEnabled(data);
    NextButton()->setEnabled(data);
    paDadosResp->setVisible(data);
    paVerificar->setVisible(!data);
    repaint();
}

void TfmGravaDecl01::bbAvancarClick() {
    const bool saved = kit_->RunAction([this] {
        // SilentAbort makes RunAction return false when the save is refused, so Next stops there.
        if (!SaveResponsible(ResponsibleScreen::WizardPage, controls(), [this] { loadResponsible(); }))
            throw SilentAbort();
    });
    if (!saved) return;
    // CopyToWork is set only by the amendment wizard; a failed copy cancels the whole wizard.
    if (CopyToWork && !CopyToWork()) {
        CancelWizard();
        return;
    }

    showDataPanel(false);
    prDecl01->setValue(0);
    const ValidationResult result = RunWizardCheck(*this, prDecl01);
    // The result is stored even when the check did not finish.
    dmDadosResp->ResultadoCritica = result;

    if (TellValidationUnfinished(result)) {
        backToTheChoice();
        return;
    }
    if (BeforeWritingPage) BeforeWritingPage();
    // The writing page sends the user back to the choice when the
    // establishments are no longer those he chose from.
    if (GoNext(std::make_unique<TfmGravaDecl03>()) == forms::mrRetry) backToTheChoice();
}

void TfmGravaDecl01::backToTheChoice() {
    // What was typed here is saved. Other copies may have made, emptied or
    // moved establishments meanwhile: the choice page reads its list again,
    // and the next check and writing are of what the user chooses there.
    showDataPanel(true);
    bbVoltarClick();
}

ValidationResult RunWizardCheck(forms::WizardPage& page, QProgressBar* bar,
                                std::shared_ptr<DeclarationKeptHeld>* keepHeld) {
    // Any nonzero ModoRetificacao selects the amendment's check of the working tables.
    const bool amendment = dmDadosResp->ModoRetificacao != 0;
    // The amendment checks the working tables, which hold only the chosen
    // establishments. The person responsible was checked field by field on
    // the page of its data.
    const ValidationRequest request{.dataFolder = TdmLobrix::OpenAlias()->folder(),
                                    .workingTables = amendment,
                                    .establishments = amendment ? nullptr : &fmGravaDecl00->ChosenEstablishments,
                                    .baseYear = dmDadosResp->AnoBaseAssistente,
                                    .checkedState = &dmDadosResp->CheckedState,
                                    .keepHeld = keepHeld};
    // The result stays 0 unless the work lambda assigns it.
    ValidationResult result = 0;
    // The first lambda is how the busy page stops the check; the second is the work itself.
    page.RunBusy([] { RequestValidationStop(); }, [&] {
        // The progress pump and the host are local to the work, so they live only while
        // ValidateDeclaration runs.
        forms::ProgressBarHost pump(bar);
        WidgetValidationHost host(pump);
        result = ValidateDeclaration(host, request);
    });
    return result;
}
