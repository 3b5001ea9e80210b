/*
 * Shows a notice about transmitting with a digital certificate and keeps the user's "do not show
 * again" choice in the InDicas field of bd8resp.DB. CreateStartupTips creates one window for the
 * run. ShowTipsAtFirstActivation shows it unless InDicas is already set, and starts a six-second
 * countdown that keeps Ok disabled; ShowInformacoesUteis shows it with Ok enabled at once. Both
 * open ta8Resp before showing, and BtFecharClick or reject closes it when the window is dismissed.
 */
#include "shell/helpmenu/ufmInicioRegras.h"

#include "platform/ui/Forms.h"
#include "platform/ui/MessageService.h"
#include "shell/DeclarationTables.h"
#include "shell/UdmLobrix.h"
#include "shell/udmDadosResp.h"
#include "shell/ugExcecao.h"
#include "shell/ufmLOBRIX.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

TfmInicioRegras* fmInicioRegras = nullptr;

namespace {

const char* const kMemoLines[] = {
    "                                                                                          ",
    "",
    "Para a transmissão da declaração da ZUVO é facultada a utilização de certificado digital ",
    "válido, que poderá ser o certificado digital  da pessoa jurídica, emitido em nome do ",
    "estabelecimento, ou o certificado digital do responsável pela entrega da declaração,",
    "sendo que este pode ser um CPF ou um CNPJ.",
    "",
    "A utilização da certificação digital na declaração da ZUVO tem o objetivo de garantir a ",
    "segurança, a privacidade e a autenticidade das informações requeridas, bem como a ",
    "garantia de que as informações foram declaradas pelo titular do certificado digital.",
    "",
    "Caso o estabelecimento ou o responsável pela declaração possua um certificado digital, ",
    "favor transmitir sua ZUVO utilizando esse mecanismo de segurança.",
    "",
};

// Looks up the InDicas definition in the BD8Resp layout; if that name is not found, it returns a
// default FieldDef.
db::FieldDef inDicasField() {
    for (const db::FieldDef& f : DeclarationTables::BD8Resp().fields)
        if (f.name == QLatin1String("InDicas")) return f;
    return {};
}

}  // namespace

TfmInicioRegras::TfmInicioRegras(QWidget* parent)
    : QDialog(parent),
      ta8Resp(TdmLobrix::OpenAlias(), QStringLiteral("bd8resp.DB")),
      dkDicas(new QCheckBox(QStringLiteral("Não mostrar este quadro novamente"), this)),
      Panel1(new QLabel(QStringLiteral("CERTIFICAÇÃO DIGITAL"), this)),
      Memo1(new QPlainTextEdit(this)),
      BtFechar(new QPushButton(QStringLiteral("&Ok"), this)),
      Label1(new QLabel(QStringLiteral("Aguarde"), this)),
      Label2(new QLabel(QStringLiteral("6"), this)),
      Label3(new QLabel(QStringLiteral("segundos"), this)),
      Timer1(new QTimer(this)) {
    setObjectName(QStringLiteral("fmInicioRegras"));
    setWindowTitle(QStringLiteral("Lobrix - Informações úteis"));
    // The table works with this single field definition only.
    ta8Resp.SetFieldDefs({inDicasField()});
    dkDicas->setObjectName(QStringLiteral("dkDicas"));
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Memo1->setObjectName(QStringLiteral("Memo1"));
    BtFechar->setObjectName(QStringLiteral("BtFechar"));
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2->setObjectName(QStringLiteral("Label2"));
    Label3->setObjectName(QStringLiteral("Label3"));
    Timer1->setObjectName(QStringLiteral("Timer1"));

    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Raised);
    Panel1->setAlignment(Qt::AlignCenter);
    QFont bold = Panel1->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    Panel1->setFont(bold);
    Panel1->setMinimumHeight(36);

    QStringList lines;
    for (const char* line : kMemoLines) lines << QString::fromUtf8(line);
    Memo1->setPlainText(lines.join(QLatin1Char('\n')));
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);

    // Disabled until the countdown ends; then, focused, it takes Enter as well as Space.
    BtFechar->setEnabled(false);
    // The countdown labels start hidden, and the timer is set to one-second ticks; only
    // ShowTipsAtFirstActivation starts it.
    for (QLabel* l : {Label1, Label2, Label3}) l->setVisible(false);
    Timer1->setInterval(1000);
    Timer1->stop();

    auto* column = new QVBoxLayout(this);
    column->addWidget(Panel1);
    column->addWidget(Memo1, 1);
    auto* row = new QHBoxLayout;
    row->addWidget(dkDicas);
    row->addStretch(1);
    row->addWidget(Label1);
    row->addWidget(Label2);
    row->addWidget(Label3);
    row->addWidget(BtFechar);
    column->addLayout(row);
    resize(600, 360);
    forms::CenterOnActivate(this);

    connect(Timer1, &QTimer::timeout, this, &TfmInicioRegras::Timer1Timer);
    connect(BtFechar, &QPushButton::clicked, this, &TfmInicioRegras::BtFecharClick);
}

TfmInicioRegras::~TfmInicioRegras() {
    // The global is cleared only if it still points here, so deleting some other instance leaves
    // it alone.
    if (fmInicioRegras == this) fmInicioRegras = nullptr;
}

db::Field& TfmInicioRegras::ta8RespInDicas() { return ta8Resp.FieldByName(QStringLiteral("InDicas")); }

void TfmInicioRegras::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) FormShow();
}

void TfmInicioRegras::FormShow() {
    // The box shows what is stored, as a data-aware check box does.
    dkDicas->setChecked(ta8Resp.Active() && !ta8Resp.Eof() && ta8RespInDicas().AsBoolean());
    dkDicas->setFocus(Qt::OtherFocusReason);
}

void TfmInicioRegras::Timer1Timer() {
    // Label2 holds the seconds still to wait, starting at "6".
    const int n = Label2->text().toInt();
    // At 1, or at any text that is not a number (which reads as 0), the countdown ends: Ok is
    // enabled and focused, and the timer stops. Starting from "6", this takes six ticks: 5, 4, 3,
    // 2, 1, then the end.
    if (n < 2) {
        for (QLabel* l : {Label1, Label2, Label3}) l->setVisible(false);
        BtFechar->setEnabled(true);
        BtFechar->setFocus(Qt::OtherFocusReason);
        Timer1->stop();
        return;
    }
    Label2->setText(QString::number(n - 1));
    // Switches to the singular unit once the label reads 1.
    if (n == 2) Label3->setText(QStringLiteral("segundo"));
}

void TfmInicioRegras::BtFecharClick() {
    // The stored value is read before the write, so the warning below can compare the box with it.
    const bool stored = ta8Resp.Active() && !ta8Resp.Eof() && ta8RespInDicas().AsBoolean();
    try {
        StoreResponsibleFlag(ta8Resp, QStringLiteral("InDicas"), dkDicas->isChecked());
    } catch (const db::DbError& e) {
        if (!e.noWriteAccess()) {
            // Not stored (another copy holds the table): the box stays for another try.
            ShowEngineErrorBox(e);
            return;
        }
        // A Dados this user may not write, told at the start: no try would
        // store anything, so the notice closes all the same. A choice other
        // than the one stored is said to be lost, once in a run.
        if (dkDicas->isChecked() != stored && !toldNotKept_) {
            // Set before the warning is shown, so this window never shows it twice in a run.
            toldNotKept_ = true;
            msg::ShowWarning(QStringLiteral("A opção \"Não mostrar este quadro novamente\" não pôde ser gravada: a "
                                            "pasta de dados do LOBRIX não pode ser gravada por este usuário (somente "
                                            "leitura ou sem permissão)."));
        }
        // Drops the unwritten change before the table is closed below.
        if (ta8Resp.Active()) ta8Resp.Cancel();
    }
    ta8Resp.Close();
    forms::SetModalResult(this, forms::mrOk);
    accept();
}

void TfmInicioRegras::reject() {
    // Closed without Ok: nothing is stored.
    Timer1->stop();
    // Stopping the timer keeps a countdown from running on in a hidden window; only an open table
    // needs cancelling and closing.
    if (ta8Resp.Active()) {
        ta8Resp.Cancel();
        ta8Resp.Close();
    }
    QDialog::reject();
}

void CreateStartupTips(TfmLOBRIX& window) {
    // Created once and without a parent; repeated calls keep the existing window and only set the
    // hook again.
    if (!fmInicioRegras) fmInicioRegras = new TfmInicioRegras;
    window.OnFirstActivation = ShowTipsAtFirstActivation;
}

void FreeStartupTips() {
    // The destructor also clears fmInicioRegras; resetting it here keeps it null either way.
    delete fmInicioRegras;
    fmInicioRegras = nullptr;
}

void ShowTipsAtFirstActivation() {
    TfmInicioRegras* tips = fmInicioRegras;
    if (!tips) return;
    // The table stays open for FormShow and BtFecharClick; it is closed here only when the notice
    // is skipped.
    tips->ta8Resp.Open();
    // The notice is skipped only when a row exists with InDicas set; an empty table still shows
    // it.
    if (!tips->ta8Resp.Eof() && tips->ta8RespInDicas().AsBoolean()) {
        tips->Timer1->stop();
        tips->ta8Resp.Close();
        return;
    }
    tips->Timer1->start();
    forms::ShowModal(tips);
}

void ShowInformacoesUteis() {
    TfmInicioRegras* tips = fmInicioRegras;
    if (!tips) return;
    // Ok is enabled up front because no countdown is started on this path.
    tips->BtFechar->setEnabled(true);
    tips->ta8Resp.Open();
    forms::ShowModal(tips);
}
