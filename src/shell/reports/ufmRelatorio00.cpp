/*
 * Asks for the sort order of the declaration report with a three-item radio group that starts on
 * the first item. Advancing hands the chosen order's text to fmRelatorio01 before moving to it.
 * Cancelling resets Program().CreaRelatorio to a single blank and ends the wizard.
 */
#include "shell/reports/ufmRelatorio00.h"

#include "shell/reports/UfmRelatorio03.h"
#include "shell/reports/ufmRelatorio01.h"

#include "platform/ui/EntryWidgets.h"
#include "shell/ProgramState.h"

#include <QRadioButton>
#include <QVBoxLayout>

TfmRelatorio00* fmRelatorio00 = nullptr;

namespace {
// The sort orders as the report prints them and the page passes them on.
const QStringList kClassificacoes = {QStringLiteral("código PIS/PASEP"), QStringLiteral("Nome do empregado"),
                                     QStringLiteral("Para uso da empresa")};
}  // namespace

TfmRelatorio00::TfmRelatorio00(QWidget* parent)
    : forms::WizardPage(RelatorioFrame(QStringLiteral("fmRelatorio00"), QStringLiteral("Assistente para Imprimir Declaração")),
                        parent) {
    rgClassificacao = new ui::RadioGroup(QStringLiteral("Classificar relatório por "),
                                         {QStringLiteral("Código PIS/PASEP"), QStringLiteral("Nome do empregado"),
                                          QStringLiteral("Para uso da empresa")},
                                         1, Panel());
    rgClassificacao->setObjectName(QStringLiteral("rgClassificacao"));
    // Preselects the PIS/PASEP order, which matches the default ClassificacaoRelatorio of the next
    // page.
    rgClassificacao->SetItemIndex(0);
    PanelLayout()->addStretch();
    PanelLayout()->addWidget(rgClassificacao);
    PanelLayout()->addStretch();
}

TfmRelatorio00::~TfmRelatorio00() {
    if (fmRelatorio00 == this) fmRelatorio00 = nullptr;
}

void TfmRelatorio00::PageShown() { rgClassificacao->FocusChosenOrFirst(); }

void TfmRelatorio00::BtAvancarClick() {
    const int item = rgClassificacao->ItemIndex();
    // With no selection (-1), item 0 is used. fmRelatorio01 must already exist here. The text must
    // equal one that orderColumn in ufmRelatorio01 tests for, otherwise the query falls back to
    // the PIS/PASEP order. For example, item 1 gives "Nome do empregado", which orders by
    // NoEmpregado.
    fmRelatorio01->ClassificacaoRelatorio = kClassificacoes.value(item < 0 ? 0 : item);
    GoNext(fmRelatorio01);
}

void TfmRelatorio00::BtCancelarClick() {
    Program().CreaRelatorio = QStringLiteral(" ");
    CancelWizard();
}
