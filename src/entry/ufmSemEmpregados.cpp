/*
 * Shows a modal notice that points the user to a web address for declaring an establishment with
 * no employees, with a "do not show again" check box kept in the first row of bd8resp.DB.
 * ShowNoEmployeesNotice builds the dialog on the stack and asks ShouldShow, which opens the table
 * and reads the flag. The dialog is shown only when that flag is not set. Ok writes the box's
 * state back through StoreResponsibleFlag, and the destructor closes the table again.
 */
#include "entry/ufmSemEmpregados.h"

#include "entry/EntryShared.h"
#include "platform/ui/Forms.h"
#include "shell/DeclarationTables.h"
#include "shell/ProgramState.h"
#include "shell/UdmLobrix.h"
#include "shell/udmDadosResp.h"
#include "shell/ugExcecao.h"
#include "shell/ufmLOBRIX.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The destructor resets this pointer only when it refers to the instance being destroyed.
TfmSemEmpregados* fmSemEmpregados = nullptr;

namespace {
// Column of bd8resp that holds the "do not show again" choice.
const QString kFlag = QStringLiteral("InDicasSemEmpregados");
}  // namespace

TfmSemEmpregados::TfmSemEmpregados(QWidget* parent)
    : QDialog(parent), ta8Resp(TdmLobrix::OpenAlias(), QStringLiteral("bd8resp.DB")) {
    setObjectName(QStringLiteral("fmSemEmpregados"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* layout = new QVBoxLayout(this);
    auto* text = new QPlainTextEdit(this);
    text->setReadOnly(true);
    text->setFrameShape(QFrame::NoFrame);
    text->setPlainText(QStringLiteral("Existe uma forma mais rápida de você declarar seu estabelecimento \n"
                                      "sem empregados,  através da Internet usando  a opção ZUVO Negativa.\n"));
    text->setMaximumHeight(70);
    layout->addWidget(text);
    URLLabel = new QLabel(TfmLOBRIX::WebAddress(), this);
    URLLabel->setObjectName(QStringLiteral("URLLabel"));
    QFont underlined = URLLabel->font();
    underlined.setUnderline(true);
    URLLabel->setFont(underlined);
    URLLabel->setCursor(Qt::PointingHandCursor);
    URLLabel->setAlignment(Qt::AlignCenter);
    layout->addWidget(URLLabel);
    dkDicas = new QCheckBox(QStringLiteral("Não mostrar este quadro novamente"), this);
    dkDicas->setObjectName(QStringLiteral("dkDicas"));
    layout->addWidget(dkDicas);
    BtFechar = new QPushButton(QStringLiteral("&Ok"), this);
    BtFechar->setObjectName(QStringLiteral("BtFechar"));
    layout->addWidget(BtFechar, 0, Qt::AlignHCenter);
    connect(BtFechar, &QPushButton::clicked, this, &TfmSemEmpregados::BtFecharClick);
    connect(URLLabel, &QLabel::linkActivated, this, [] { TfmLOBRIX::ShellOpen(TfmLOBRIX::WebAddress()); });
    // Both %1 markers take the same address, so the link text and its target match; clicking it
    // reaches the ShellOpen connection above.
    URLLabel->setText(QStringLiteral("<a href=\"%1\">%1</a>").arg(TfmLOBRIX::WebAddress()));
    resize(480, 200);
    forms::CenterOnActivate(this);

    // The field definitions let FieldByName(kFlag) resolve once ShouldShow opens the table.
    ta8Resp.SetFieldDefs(DeclarationTables::BD8Resp().fields);
}

TfmSemEmpregados::~TfmSemEmpregados() {
    if (ta8Resp.Active()) ta8Resp.Close();
    if (fmSemEmpregados == this) fmSemEmpregados = nullptr;
}

bool TfmSemEmpregados::ShouldShow() {
    setWindowTitle(QStringLiteral("Lobrix%1 - Declaração Sem Empregados").arg(Program().AnoBase));
    // Opened when used: the copy made at start-up must not hold the table for the whole run.
    if (!ta8Resp.Active()) ta8Resp.Open();
    ta8Resp.First();
    // Eof is tested first, so an empty table leaves the box unchecked without reading a field.
    dkDicas->setChecked(!ta8Resp.Eof() && ta8Resp.FieldByName(kFlag).AsBoolean());
    // With no row stored, the notice is always shown.
    if (ta8Resp.Eof()) return true;
    const db::Field& flag = ta8Resp.FieldByName(kFlag);
    // A null flag counts as unset, so only a stored true hides the notice.
    return flag.IsNull() || !flag.AsBoolean();
}

void TfmSemEmpregados::BtFecharClick() {
    // A first run has no person responsible yet: the box's state starts the single row.
    try {
        StoreResponsibleFlag(ta8Resp, kFlag, dkDicas->isChecked());
    } catch (const db::DbError& e) {
        // Not stored (another copy holds the table): the notice stays for another try.
        ShowEngineErrorBox(e);
        // Returning before accept keeps the dialog open after a failed write.
        return;
    }
    // The modal result is set before accept so that ShowModal reports mrOk.
    forms::SetModalResult(this, forms::mrOk);
    accept();
}

void ShowNoEmployeesNotice(QWidget* parent) {
    TfmSemEmpregados notice(parent);
    // The notice lives only for this call, so its destructor closes the table on return.
    if (notice.ShouldShow()) forms::ShowModal(&notice);
}
