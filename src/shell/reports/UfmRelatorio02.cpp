/*
 * Second page of the print wizard, where the user picks the complete or the summary declaration
 * report. It shows the year held in AnoRelatorio, which the wizard's setup fills before the page
 * is shown. On Next it copies the mode, title and year into fmRelatorio01 and moves to
 * fmRelatorio00, so both globals must point at live pages by then.
 */
#include "shell/reports/UfmRelatorio02.h"

#include "shell/reports/UfmRelatorio03.h"
#include "shell/reports/ufmRelatorio00.h"
#include "shell/reports/ufmRelatorio01.h"

#include "platform/ui/EntryWidgets.h"
#include "shell/ProgramState.h"

#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

// Set by the wizard's setup; the destructor clears it only while it still points at this page, so
// a later page's pointer is left alone.
TfmRelatorio02* fmRelatorio02 = nullptr;

TfmRelatorio02::TfmRelatorio02(QWidget* parent)
    : forms::WizardPage(RelatorioFrame(QStringLiteral("fmRelatorio02"), QStringLiteral("Assistente para Imprimir Declaração")),
                        parent) {
    lblAno = new QLabel(Panel());
    lblAno->setObjectName(QStringLiteral("lblAno"));
    QFont bold = lblAno->font();
    bold.setBold(true);
    lblAno->setFont(bold);
    rgTipo = new ui::RadioGroup(
        QString(),
        // Two lines each, so that the whole text fits the page.
        {QStringLiteral("Completo (informação completa do estabelecimento\ne dos empregados)"),
         QStringLiteral("Resumido (informação completa do estabelecimento\ne a relação dos empregados)")},
        1, Panel());
    rgTipo->setObjectName(QStringLiteral("rgTipo"));
    PanelLayout()->addWidget(lblAno);
    PanelLayout()->addStretch();
    PanelLayout()->addWidget(rgTipo);
    PanelLayout()->addStretch();
}

TfmRelatorio02::~TfmRelatorio02() {
    if (fmRelatorio02 == this) fmRelatorio02 = nullptr;
}

void TfmRelatorio02::PageShown() {
    // Every showing starts on the complete report, whatever an earlier visit chose.
    rgTipo->SetItemIndex(0);
    lblAno->setText(QStringLiteral("Ano-Base da declaração ") + AnoRelatorio);
    rgTipo->Button(0)->setFocus();
}

void TfmRelatorio02::BtAvancarClick() {
    // Any index but 1, including no selection at all, counts as complete: index 0 gives
    // ModoCompleto 1 and the complete title, index 1 gives 0 and the summary title.
    const bool completo = rgTipo->ItemIndex() != 1;
    fmRelatorio01->ModoCompleto = completo ? 1 : 0;
    fmRelatorio01->TituloRelatorio = completo ? QStringLiteral("Relatório Completo do Estabelecimento")
                                              : QStringLiteral("Relatório Resumido do Estabelecimento");
    fmRelatorio01->AnoRelatorio = AnoRelatorio;
    GoNext(fmRelatorio00);
}

void TfmRelatorio02::BtCancelarClick() {
    Program().CreaRelatorio = QStringLiteral(" ");
    CancelWizard();
}
