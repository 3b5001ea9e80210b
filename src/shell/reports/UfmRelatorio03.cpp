/*
 * First page of the print wizard, plus the entry points that build one run of the wizard and open
 * it at its first or second page. PrintWizardForms creates the five pages together, points the fm*
 * globals at them and fills in the table names and year; the pages live only until the Show
 * function that made them returns. The frames that RelatorioFrame builds share one picture and
 * carry the address of g_endWizard. From this page the declaration goes on to fmRelatorio02, while
 * the receipt hands over to the transmission window's print command and marks the forms for reuse
 * by ShowDeclarationReport.
 */
#include "shell/reports/UfmRelatorio03.h"

#include "shell/reports/UfmRelatorio02.h"
#include "shell/reports/ufmPrintOpc.h"
#include "shell/reports/ufmRelatorio00.h"
#include "shell/reports/ufmRelatorio01.h"
#include "shell/udmDadosResp.h"
#include "shell/ugFuncoes.h"

#include "platform/ui/Forms.h"
#include "shell/LobrixCommand.h"
#include "shell/ProgramState.h"

#include <QDir>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TfmRelatorio03* fmRelatorio03 = nullptr;

namespace {
// Set by a Cancel past the first page: every page of the chain closes.
std::uint8_t g_endWizard = 0;

// The five forms of one run of the wizard, freed together.
struct PrintWizardForms {
    // Members are built in this order and destroyed in reverse, so page3, whose destructor
    // restores the working directory, is the last to go.
    std::unique_ptr<TfmRelatorio03> page3 = std::make_unique<TfmRelatorio03>();
    std::unique_ptr<TfmRelatorio02> page2 = std::make_unique<TfmRelatorio02>();
    std::unique_ptr<TfmRelatorio00> page0 = std::make_unique<TfmRelatorio00>();
    std::unique_ptr<TfmRelatorio01> page1 = std::make_unique<TfmRelatorio01>();
    std::unique_ptr<TfmPrintOpc> options = std::make_unique<TfmPrintOpc>();

    // The body runs only after all five members exist, so every global points at a finished page
    // before any of them is shown.
    PrintWizardForms(const QString& emp, const QString& vinc, const QString& resp, const QString& ano) {
        // Reset at the start of each run so the new pages do not begin with the value an earlier
        // run left behind.
        g_endWizard = 0;
        fmRelatorio03 = page3.get();
        fmRelatorio02 = page2.get();
        fmRelatorio00 = page0.get();
        fmRelatorio01 = page1.get();
        fmPrintOpc = options.get();
        page1->TabelaEmp = emp;
        page1->TabelaVinc = vinc;
        page1->TabelaResp = resp;
        // Only the second page gets the year; it passes it on to fmRelatorio01 when Next is
        // pressed.
        page2->AnoRelatorio = ano;
    }
};

// The year this version's commands give the wizard.
const QString kAnoDeclaracao = QStringLiteral("2009");
}  // namespace

forms::WizardFrame RelatorioFrame(const QString& objectName, const QString& caption) {
    // Loaded on the first call that finds it null and then shared by every frame built afterwards.
    static QImage picture;
    if (picture.isNull()) picture = WizardPicture(QStringLiteral("IMP"));
    return PlainWizardFrame(objectName, caption, picture, &g_endWizard);
}

TfmRelatorio03::TfmRelatorio03(QWidget* parent)
    : forms::WizardPage(RelatorioFrame(QStringLiteral("fmRelatorio03"), QStringLiteral("Assistente de Impressão")),
                        parent) {
    rgTipoRelatorio = new QGroupBox(QStringLiteral("Tipo de relatório "), Panel());
    rgTipoRelatorio->setObjectName(QStringLiteral("rgTipoRelatorio"));
    auto* box = new QVBoxLayout(rgTipoRelatorio);
    rbDeclaracao = new QRadioButton(QStringLiteral("Imprimir a Declaração"), rgTipoRelatorio);
    rbDeclaracao->setObjectName(QStringLiteral("rbDeclaracao"));
    rbProtocolo = new QRadioButton(QStringLiteral("Imprimir o Protocolo de Transmissão"), rgTipoRelatorio);
    rbProtocolo->setObjectName(QStringLiteral("rbProtocolo"));
    box->addWidget(rbDeclaracao);
    box->addWidget(rbProtocolo);
    PanelLayout()->addStretch();
    PanelLayout()->addWidget(rgTipoRelatorio);
    PanelLayout()->addStretch();
    // This is the chain's first page, so there is nothing to go back to.
    BackButton()->setEnabled(false);
    // Printing a receipt goes through the transmission window, the main
    // window's "Protocolo de Transmissão".
    rbProtocolo->setEnabled(HasLobrixCommand(LobrixCommand::ImprimirProtocolo));
    // Both buttons are watched because a switch in the group emits toggled for the one turned off
    // as well as the one turned on; each signal re-evaluates Next.
    for (QRadioButton* choice : {rbDeclaracao, rbProtocolo})
        connect(choice, &QRadioButton::toggled, this, [this] { updateNext(); });
}

// Next goes on only with a choice that can be followed.
void TfmRelatorio03::updateNext() {
    // A checked but disabled choice does not count: with no establishments and no print-receipt
    // command, both buttons are disabled and Next stays off.
    NextButton()->setEnabled((rbDeclaracao->isEnabled() && rbDeclaracao->isChecked()) ||
                             (rbProtocolo->isEnabled() && rbProtocolo->isChecked()));
}

TfmRelatorio03::~TfmRelatorio03() {
    if (fmRelatorio03 == this) fmRelatorio03 = nullptr;
    // Runs when the first page is destroyed, which happens when PrintWizardForms goes out of
    // scope, so the working directory is restored at the end of each run.
    QDir::setCurrent(ProgramDirectory());
}

void TfmRelatorio03::PageShown() {
    const bool none = Program().NoEstablishments == 1;
    rbDeclaracao->setEnabled(!none);
    rbDeclaracao->setChecked(!none);
    if (none) {
        // Without an establishment only the receipt can be printed: it is chosen.
        rbDeclaracao->setAutoExclusive(false);
        rbDeclaracao->setChecked(false);
        rbDeclaracao->setAutoExclusive(true);
        // The receipt is checked only when its command exists; otherwise nothing is checked and
        // updateNext leaves Next disabled.
        rbProtocolo->setChecked(rbProtocolo->isEnabled());
    }
    updateNext();
    if (none) NextButton()->setFocus();
    else rbDeclaracao->setFocus();
}

void TfmRelatorio03::BtAvancarClick() {
    // With neither choice checked, or with the receipt chosen but no main window, Next does
    // nothing and the page stays as it is.
    if (rbDeclaracao->isChecked()) {
        GoNext(fmRelatorio02);
    } else if (rbProtocolo->isChecked() && LobrixMainWindow()) {
        // The transmission window in print mode takes over; the wizard's
        // forms stay for its consultation's report.
        Program().AssistenteImpressaoAberto = 1;
        // The page is hidden before the command runs, and the wizard is finished with mrCancel
        // only after RunLobrixCommand returns.
        hide();
        RunLobrixCommand(LobrixCommand::ImprimirProtocolo);
        Finish(forms::mrCancel);
    }
}

void ShowPrintWizard() {
    // Fixed declaration table names and the constant year; the forms exist only for the duration
    // of the modal call.
    PrintWizardForms wizard(QStringLiteral("BD8Emp"), QStringLiteral("BD8Vinc"), QStringLiteral("BD8Resp"), kAnoDeclaracao);
    forms::ShowModal(wizard.page3.get());
}

void ShowPrintWizardDeclaration() {
    PrintWizardForms wizard(QStringLiteral("BD8Emp"), QStringLiteral("BD8Vinc"), QStringLiteral("BD8Resp"), kAnoDeclaracao);
    // This entry skips the first page, so Back is hidden to keep the user from reaching it.
    wizard.page2->BackButton()->hide();
    forms::ShowModal(wizard.page2.get());
}

void ShowDeclarationReport(const QString& tabelaEmp, const QString& tabelaVinc, const QString& tabelaResp,
                           const QString& anoRelatorio) {
    // Reuse needs the flag and both page globals; the given tables and year then overwrite those
    // of the running wizard's forms.
    if (Program().AssistenteImpressaoAberto == 1 && fmRelatorio02 && fmRelatorio01) {
        fmRelatorio01->TabelaEmp = tabelaEmp;
        fmRelatorio01->TabelaVinc = tabelaVinc;
        fmRelatorio01->TabelaResp = tabelaResp;
        fmRelatorio02->AnoRelatorio = anoRelatorio;
        // Zeroed before and after the nested showing so that a value set during it is not left for
        // the outer wizard's pages when control returns.
        g_endWizard = 0;
        forms::ShowModal(fmRelatorio02);
        g_endWizard = 0;
        return;
    }
    // Otherwise a fresh set of forms is built and opened at the second page, this time with Back
    // still shown.
    PrintWizardForms wizard(tabelaEmp, tabelaVinc, tabelaResp, anoRelatorio);
    forms::ShowModal(wizard.page2.get());
}
