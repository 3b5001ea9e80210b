/*
 * The last page of the inconsistency-check wizard, which reports a finished check. The constructor
 * builds three hidden panels: no findings, errors (with an optional warnings part), and warnings
 * only. On each showing, PageShown reads the result code in ResultadoVerificacao, passes it
 * through PanelForResult and shows only the matching panel. ResultadoFromValidation turns the
 * check's result bits into that code. The report buttons send their kind, "err" or "war", to
 * previewFindings, which opens the findings report.
 */
#include "ufmVerInco02.h"

#include "shell/ProgramState.h"
#include "ufmVerInco00.h"

#include "platform/report/ReportEngine.h"
#include "platform/ui/MessageService.h"
#include "shell/reports/udmRaveRelatorios.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfmVerInco02* fmVerInco02 = nullptr;

namespace {

// The wizard's cancel button becomes a "Fechar" button named BtFechar, which is the name
// PanelForResult gives as focus when the check found nothing.
forms::WizardFrame lastFrame() {
    forms::WizardFrame f = VerIncoFrame(QStringLiteral("fmVerInco02"), QString());
    f.cancelName = QStringLiteral("BtFechar");
    f.cancelText = QStringLiteral("&Fechar");
    return f;
}

QPlainTextEdit* memo(QWidget* parent, const char* name, const QStringList& lines) {
    return forms::PageMemo(parent, QString::fromLatin1(name), lines);
}

QFrame* panel(QWidget* parent, const char* name) {
    auto* p = new QFrame(parent);
    p->setObjectName(QString::fromLatin1(name));
    auto* layout = new QVBoxLayout(p);
    layout->setContentsMargins(0, 0, 0, 0);
    return p;
}

QPushButton* button(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

}  // namespace

// Bit 2 marks errors written and bit 1 warnings written. So 0 gives "3" (nothing found), 3 gives
// "2" (errors and warnings), 2 gives "1" (errors only) and 1 gives "0" (warnings only).
QString ResultadoFromValidation(unsigned result) {
    if (result == 0) return QStringLiteral("3");
    if (result == 3) return QStringLiteral("2");
    if (result & 2) return QStringLiteral("1");
    return QStringLiteral("0");
}

// Returns the panel's object name, the warnings button (empty when there are no warnings to show)
// and the widget to focus. Any code other than "0", "1" or "2" falls to POk.
VerIncoPanel PanelForResult(const QString& r) {
    if (r == QLatin1String("0")) return {QStringLiteral("PDist"), QStringLiteral("BtVisualizar"), QStringLiteral("BtVisualizar")};
    if (r == QLatin1String("1")) return {QStringLiteral("PInco"), QString(), QStringLiteral("bbPrintErros")};
    if (r == QLatin1String("2")) return {QStringLiteral("PInco"), QStringLiteral("bbVisualErros"), QStringLiteral("bbPrintErros")};
    return {QStringLiteral("POk"), QString(), QStringLiteral("BtFechar")};
}

TfmVerInco02::TfmVerInco02(QWidget* parent) : forms::WizardPage(lastFrame(), parent) {
    POk = panel(Panel(), "POk");
    Memo3 = memo(POk, "Memo3", {QStringLiteral("As declarações selecionadas não apresentaram erros ou avisos.")});
    POk->layout()->addWidget(Memo3);

    PInco = panel(Panel(), "PInco");
    Memo1 = memo(PInco, "Memo1",
                 {QStringLiteral("Houveram erros nas declarações selecionadas."), QString(),
                  QStringLiteral("   - Para visualizar e imprimir os erros encontrados, clique no botão <Relatório Erros>. "),
                  QString(), QString(), QString(),
                  QStringLiteral("Corrija as informações erradas através da opção Declaração ... Abrir")});
    paMsgAviso = panel(PInco, "paMsgAviso");
    paMsgAviso->layout()->addWidget(memo(paMsgAviso, "meMsgAviso",
        {QStringLiteral("- Para visualizar e imprimir os avisos encontrados, clique no botão <Relatório Avisos>.")}));
    // Caps the warnings note at three text lines so the error text and the buttons keep most of
    // the panel.
    paMsgAviso->setMaximumHeight(3 * fontMetrics().lineSpacing());
    auto* buttons = new QHBoxLayout;
    bbPrintErros = button(PInco, "bbPrintErros", QStringLiteral("Relatório &Erros"));
    bbVisualErros = button(PInco, "bbVisualErros", QStringLiteral("Relatório &Avisos"));
    buttons->addWidget(bbPrintErros);
    buttons->addWidget(bbVisualErros);
    buttons->addStretch();
    PInco->layout()->addWidget(Memo1);
    PInco->layout()->addWidget(paMsgAviso);
    static_cast<QVBoxLayout*>(PInco->layout())->addLayout(buttons);

    PDist = panel(Panel(), "PDist");
    Memo2 = memo(PDist, "Memo2",
                 {QStringLiteral("Não foram encontrados erros nas declarações selecionadas, foram gerados apenas "),
                  QStringLiteral("AVISOS."), QString(),
                  QStringLiteral("Os avisos não impedem a gravação da declaração, são alertas para que o empregador "),
                  QStringLiteral("fique atento as informações que extrapolam limites como valores muito altos."),
                  QStringLiteral("As ocorrências que geram avisos estão descritas na Ajuda do Sistema."), QString(),
                  QStringLiteral("- Para visualizar e imprimir os avisos encontrados, clique no botão <Relatório Avisos>.")});
    BtVisualizar = button(PDist, "BtVisualizar", QStringLiteral("Relatório &Avisos"));
    PDist->layout()->addWidget(Memo2);
    PDist->layout()->addWidget(BtVisualizar);

    // Each panel gets stretch 1 and starts hidden, because only PageShown knows which one fits the
    // result.
    for (QFrame* p : {POk, PInco, PDist}) {
        PanelLayout()->addWidget(p, 1);
        p->hide();
    }
    // As the last page it offers neither Back nor Next, only the close button.
    BackButton()->setEnabled(false);
    NextButton()->setEnabled(false);

    connect(bbPrintErros, &QPushButton::clicked, this, [this] { bbPrintErrosClick(); });
    connect(bbVisualErros, &QPushButton::clicked, this, [this] { bbVisualErrosClick(); });
    connect(BtVisualizar, &QPushButton::clicked, this, [this] { BtVisualizarClick(); });
}

void TfmVerInco02::PageShown() {
    // The page can be shown again after another check, so the panel from the earlier result is
    // hidden first.
    for (QFrame* p : {POk, PInco, PDist}) p->hide();
    const VerIncoPanel shown = PanelForResult(ResultadoVerificacao);
    // Finds the panel by the object name that panel() set, so the names in PanelForResult must
    // match those given in the constructor.
    findChild<QFrame*>(shown.panel)->show();
    if (shown.panel == QLatin1String("PInco")) {
        // Code "1" has no warnings button, so the warnings report button is disabled and its note
        // hidden. Code "2" enables and shows both.
        const bool warnings = !shown.warningsButton.isEmpty();
        bbVisualErros->setEnabled(warnings);
        paMsgAviso->setVisible(warnings);
    }
    if (auto* focus = findChild<QWidget*>(shown.focus)) focus->setFocus();
}

void TfmVerInco02::bbPrintErrosClick() { previewFindings(bbPrintErros, QStringLiteral("err")); }
void TfmVerInco02::bbVisualErrosClick() { previewFindings(bbVisualErros, QStringLiteral("war")); }
void TfmVerInco02::BtVisualizarClick() { previewFindings(BtVisualizar, QStringLiteral("war")); }

// Returns early if there is no report module, or if the button is already disabled because its
// report is still running.
void TfmVerInco02::previewFindings(QPushButton* pressed, const QString& kind) {
    TdmRaveRelatorios* dm = dmRaveRelatorios;
    if (!dm || !pressed->isEnabled()) return;
    // Without a printer the report still opens for preview, but printing from the preview is
    // turned off.
    if (!report::IsPrinterInstalled()) {
        dm->RvSystem1.allowPrintFromPreview = false;
        msg::ShowWarning(QStringLiteral("Não é possível imprimir: não há impressoras instaladas."));
    }
    // Pressed twice quickly, the report still runs once.
    pressed->setEnabled(false);
    // The destructor enables the button again however ShowFindingsReport ends, even if it throws.
    struct Reenable {
        QPushButton* b;
        ~Reenable() { b->setEnabled(true); }
    } reenable{pressed};
    ShowFindingsReport(kind, Program().AnoBase, Program().Versao);
    // The next check replaces the findings table.
    dm->quErros.Close();
}
