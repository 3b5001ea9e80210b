/*
 * Dialog for the one row of the declaration's responsible party, kept in dmDadosResp->ta8Resp. The
 * constructor creates the data module, opens the table and builds the controls through the shared
 * responsible-party code, which binds them to table fields. On the first show the row is put into
 * edit or appended and loaded onto the form. Ok hands the controls to SaveResponsible, and Cancel
 * just rejects. ShowDadosResp owns the lifetime: it creates the form, runs it modally, deletes it
 * and then frees the data module, so both globals are set only while the form is up.
 */
#include "entry/ufmDadosResp.h"

#include "entry/pickers/PickerIcons.h"
#include "entry/ResponsibleControls.h"
#include "platform/ui/EntryForm.h"
#include "platform/ui/EntryWidgets.h"
#include "platform/ui/Forms.h"
#include "rules/UgDadosResp.h"
#include "shell/udmDadosResp.h"
#include "shell/ugExcecao.h"
#include "shell/ugFuncoes.h"
#include "entry/pickers/ufmTb8Munic.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

// Set by ShowDadosResp for the modal run only; null before and after.
TfmDadosResp* fmDadosResp = nullptr;

namespace {

db::Table& resp() { return dmDadosResp->ta8Resp; }

// The buddy lets the label's mnemonic move focus to its field.
QLabel* label(const char* text, QWidget* buddy) {
    auto* l = new QLabel(QString::fromUtf8(text));
    l->setBuddy(buddy);
    return l;
}

// This form was designed for a 640 x 480 screen.
QSize scaledSize(QSize screen) {
    // Screens wider than 1024 get a fixed 850 x 550, and a width of exactly 640 or an invalid size
    // keeps the design size. Any other size scales each side by integer division: 800 x 600 gives
    // 655*800/640 = 818 by 380*600/480 = 475, and 1024 x 768 gives 1048 by 608.
    const QSize design(655, 380);
    if (screen.width() > 1024) return QSize(850, 550);
    if (screen.width() == 640 || screen.width() <= 0 || screen.height() <= 0) return design;
    return QSize(design.width() * screen.width() / 640, design.height() * screen.height() / 480);
}

}  // namespace

TfmDadosResp::TfmDadosResp(QWidget* parent)
    : QDialog(parent), kit_(new ui::EntryFormController(this)), rows_(kit_, nullptr) {
    setObjectName(QStringLiteral("fmDadosResp"));
    setWindowTitle(QStringLiteral("Informações do Responsável pela Declaração da Zuvo"));
    // No border icons: the form closes through its buttons only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // The controls are bound as they are built: the table is open first.
    dmDadosResp = new TdmDadosResp();
    resp().Open();
    buildControls();

    // With no screen the 800 x 600 fallback gives 818 x 475.
    QSize screen(800, 600);
    if (QScreen* s = this->screen()) screen = s->size();
    resize(scaledSize(screen));
    forms::CenterOnActivate(this);
}

void TfmDadosResp::buildControls() {
    auto* outer = new QHBoxLayout(this);

    // The left panel with the buttons.
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("pnlBotoes"));
    panel->setFrameShape(QFrame::StyledPanel);
    auto* panelLayout = new QVBoxLayout(panel);
    bbOk = new QPushButton(QStringLiteral("&Ok"), panel);
    bbOk->setObjectName(QStringLiteral("bbOk"));
    bbOk->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    bbCancelar = new QPushButton(QStringLiteral("&Cancelar"), panel);
    bbCancelar->setObjectName(QStringLiteral("bbCancelar"));
    bbCancelar->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    // Not auto-default, so a focused button does not become the dialog's default.
    for (QPushButton* b : {bbOk, bbCancelar}) {
        b->setAutoDefault(false);
        b->setMinimumHeight(32);
        panelLayout->addWidget(b);
    }
    panelLayout->addStretch();
    outer->addWidget(panel);

    // The table built in the initializer had no dataset. It is replaced here, once the table is
    // open, and the rows must be added before the layout below, because ResponsibleRows is what
    // creates the widgets it places.
    rows_ = ui::ControlTable(kit_, &resp());
    rows_.Add(ResponsibleRows(ResponsibleScreen::Form, controls()));
    // The type word is created here but not placed in this layout.
    edTipodeInscricao = ResponsibleTypeWord(this);

    auto* group = new QGroupBox(QStringLiteral("Dados do Responsável"), this);
    group->setObjectName(QStringLiteral("gbDadosResponsavel"));
    outer->addWidget(group, 1);
    auto* grid = new QGridLayout(group);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);

    // Inscription: the type and the number.
    auto* inscricao = new QGroupBox(QStringLiteral("Inscrição"), group);
    auto* inscricaoLayout = new QGridLayout(inscricao);
    inscricaoLayout->addWidget(dbrTipoInscr, 0, 0, 2, 1);
    inscricaoLayout->addWidget(label("Número", mdInscricao), 0, 1);
    inscricaoLayout->addWidget(mdInscricao, 1, 1);
    inscricaoLayout->setColumnStretch(2, 1);
    grid->addWidget(inscricao, 0, 0, 1, 4);

    grid->addWidget(label("Nome/Razão Social", deNome), 1, 0, 1, 4);
    grid->addWidget(deNome, 2, 0, 1, 4);

    grid->addWidget(label("Logradouro (rua, avenida, praça,...)", deLogradouro), 3, 0, 1, 2);
    grid->addWidget(label("Número", deNumero), 3, 2);
    grid->addWidget(label("Complemento", deComplemento), 3, 3);
    grid->addWidget(deLogradouro, 4, 0, 1, 2);
    grid->addWidget(deNumero, 4, 2);
    grid->addWidget(deComplemento, 4, 3);

    grid->addWidget(label("Bairro/Distrito", deBairro), 5, 0, 1, 2);
    grid->addWidget(label("CEP", deCep), 5, 2);
    grid->addWidget(deBairro, 6, 0, 1, 2);
    grid->addWidget(deCep, 6, 2);

    // Municipality: code with its picker button, name and state.
    auto* municipio = new QGroupBox(QStringLiteral("Dados do Município"), group);
    ui::SetHelpContext(municipio, 41);
    auto* municipioLayout = new QGridLayout(municipio);
    bbCodMunicipio = new QToolButton(municipio);
    bbCodMunicipio->setObjectName(QStringLiteral("bbCodMunicipio"));
    bbCodMunicipio->setIcon(PickerIcons::OpenFolder());
    bbCodMunicipio->setFocusPolicy(Qt::ClickFocus);  // no tab stop
    municipioLayout->addWidget(label("Cód. Munic.", deCodMunicipio), 0, 0, 1, 2);
    municipioLayout->addWidget(label("Nome do Município", deNomeMunicipio), 0, 2);
    municipioLayout->addWidget(label("UF", deUF), 0, 3);
    municipioLayout->addWidget(deCodMunicipio, 1, 0);
    municipioLayout->addWidget(bbCodMunicipio, 1, 1);
    municipioLayout->addWidget(deNomeMunicipio, 1, 2);
    municipioLayout->addWidget(deUF, 1, 3);
    municipioLayout->setColumnStretch(2, 1);
    grid->addWidget(municipio, 7, 0, 1, 3);

    auto* telefone = new QGroupBox(QStringLiteral("Telefone"), group);
    auto* telefoneLayout = new QGridLayout(telefone);
    telefoneLayout->addWidget(label("DDD", deDDD), 0, 0);
    telefoneLayout->addWidget(label("Número", deTelefone), 0, 1);
    telefoneLayout->addWidget(deDDD, 1, 0);
    telefoneLayout->addWidget(deTelefone, 1, 1);
    telefoneLayout->setColumnStretch(1, 1);
    grid->addWidget(telefone, 7, 3);

    grid->addWidget(label("CPF do Responsável", deCpfResponsavel), 8, 0);
    grid->addWidget(label("Nome do Responsável", deNomeResp), 8, 1, 1, 3);
    grid->addWidget(deCpfResponsavel, 9, 0);
    grid->addWidget(deNomeResp, 9, 1, 1, 3);
    grid->addWidget(label("Data de Nascimento", deDataNascResp), 10, 0);
    grid->addWidget(label("E-mail", deEmail), 10, 1, 1, 3);
    grid->addWidget(deDataNascResp, 11, 0);
    grid->addWidget(deEmail, 11, 1, 1, 3);
    grid->setColumnStretch(1, 3);
    grid->setColumnStretch(0, 2);
    grid->setRowStretch(12, 1);

    // Short fields keep a width that fits what they hold.
    const std::pair<QLineEdit*, int> widths[] = {{mdInscricao, 220}, {deNumero, 110}, {deCep, 110},
                                                 {deCodMunicipio, 90}, {deUF, 40}, {deDDD, 50},
                                                 {deTelefone, 120}, {deCpfResponsavel, 160}, {deDataNascResp, 110}};
    // Only the maximum width is capped; the fields can still shrink.
    for (const auto& [edit, width] : widths) edit->setMaximumWidth(width);

    // Placing a control in a group box moves it in the focus chain: the order is set once all are placed.
    rows_.ApplyTabOrder({bbOk, bbCancelar});

    // Cancel is exempted from the pending field checks and registered as the form's cancel button.
    kit_->SkipChecksFor(bbCancelar);
    kit_->SetCancelButton(bbCancelar);

    connect(bbOk, &QPushButton::clicked, this, &TfmDadosResp::bbOkClick);
    connect(bbCancelar, &QPushButton::clicked, this, &TfmDadosResp::bbCancelarClick);
    connect(bbCodMunicipio, &QToolButton::clicked, this, &TfmDadosResp::bbCodMunicipioClick);
}

void TfmDadosResp::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The load runs on the first show only; later show events leave the edited values alone.
    if (shown_) return;
    shown_ = true;
    kit_->RunAction([this] { FormShow(); });
}

void TfmDadosResp::FormShow() {
    // The table holds a single row. An empty table gets one appended, and otherwise its first row
    // goes into edit.
    ClearEdits(this);
    db::Table& t = resp();
    t.First();
    if (t.IsEmpty())
        t.Append();
    else
        t.Edit();
    ShowResponsibleStreetNumberPlain();  // Ok pads it again
    kit_->LoadAll();
    // Inscription and CPF are displayed by their own routines after the general load, so the
    // values LoadAll put in those fields are overwritten.
    ShowResponsibleInscription(mdInscricao, edTipodeInscricao);
    ShowResponsibleCpf(deCpfResponsavel);
    // The type group's enter handling runs against the values just loaded.
    dbrTipoInscrEnter();
}

void TfmDadosResp::dbrTipoInscrEnter() { EnterResponsibleType(ResponsibleScreen::Form, dbrTipoInscr); }

void TfmDadosResp::pTipoInscricaoPreenchido() { RequireResponsibleType(dbrTipoInscr); }

void TfmDadosResp::bbCodMunicipioClick() {
    // The check of the field being left comes first, as for any other move.
    if (!kit_->RunPendingChecks()) return;
    kit_->RunAction([this] {
        // The picker writes the chosen code straight into the row's field. RefreshAll then
        // redisplays it, and the CEP and area code are checked against the new municipality.
        TfrmT8Munic::SelectMunicipality(resp().FieldByName(QStringLiteral("CoMunicipioRespArquivo")));
        kit_->RefreshAll();
        CheckResponsibleMunicipalityCep(deCep, deDDD, deCodMunicipio);
    });
}

// Passes the addresses of the member pointers, not their values. ResponsibleRows can therefore
// assign the widgets it creates into these members, and later calls see the current ones.
ResponsibleControls TfmDadosResp::controls() {
    return {.type = &dbrTipoInscr, .inscription = &mdInscricao, .typeWord = &edTipodeInscricao, .name = &deNome,
            .street = &deLogradouro, .number = &deNumero, .complement = &deComplemento, .district = &deBairro,
            .cep = &deCep, .municipality = &deCodMunicipio, .municipalityName = &deNomeMunicipio, .state = &deUF,
            .ddd = &deDDD, .phone = &deTelefone, .cpf = &deCpfResponsavel, .declarantName = &deNomeResp,
            .birthDate = &deDataNascResp, .email = &deEmail};
}

void TfmDadosResp::bbOkClick() {
    kit_->RunAction([this] {
        // When the save stops on a check or question, the form stays open. The callback gives
        // SaveResponsible a way to reload the form through FormShow.
        if (!SaveResponsible(ResponsibleScreen::Form, controls(), [this] { FormShow(); })) return;
        forms::SetModalResult(this, forms::mrOk);
        accept();
    });
}

void TfmDadosResp::bbCancelarClick() {
    // Nothing is checked or written; the row's pending edit is left to whoever closes the table.
    forms::SetModalResult(this, forms::mrCancel);
    reject();
}

namespace {
void freeResponsibleModule() {
    // Guarded, so it does nothing when the module was never created or was already freed.
    if (!dmDadosResp) return;
    dmDadosResp->ta8Resp.Close();
    delete dmDadosResp;
    dmDadosResp = nullptr;
}
}  // namespace

void ShowDadosResp(QWidget* parent) {
    try {
        // The constructor opens the table, so a failure there surfaces here.
        fmDadosResp = new TfmDadosResp(parent);
    } catch (...) {
        // The table could not be opened (another copy holds it): the error
        // handler tells why; nothing of the form stays.
        freeResponsibleModule();
        throw;
    }
    forms::ShowModal(fmDadosResp);
    // The form is deleted before the module, because its controls are bound to the module's table.
    delete fmDadosResp;
    fmDadosResp = nullptr;
    freeResponsibleModule();
}
