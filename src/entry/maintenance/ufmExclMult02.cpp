/*
 * Page 3 shows the establishment chosen on page 2 in read-only edits and asks for the order of the
 * employee list. On Next it fills page 4's check list (fmExclMult03->clVinculos) from the wizard's
 * Key in that order, and tells page 5 the order as a word. The edits are refilled from the wizard
 * each time the page appears, so going Back and choosing another establishment changes them.
 */
#include "entry/maintenance/ufmExclMult02.h"

#include "platform/ui/EntryWidgets.h"
#include "platform/ui/TickList.h"
#include "entry/maintenance/ufmExclMult00.h"
#include "entry/maintenance/ufmExclMult03.h"
#include "entry/maintenance/ufmExclMult04.h"

#include <QFrame>
#include <QPlainTextEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfmExclMult02::TfmExclMult02(TfmExclMult00& wizard)
    : forms::WizardPage(MaintenanceFrame("fmExclMult02", kExclMultCaption, &wizard.Encerrar, {})), wizard_(wizard) {
    PanelLayout()->addWidget(SelectedEstablishmentGroup(Panel(), edInscricao, "edInscricao", "Inscrição", edPrefixo,
                                                        "edPrefixo", edNomeEstabelecimento, "edNomeEstabelecimento",
                                                        "Nome/Firma/Razão Social"));
    rgOrdem = new ui::RadioGroup(QStringLiteral("Ordenar Empregados/Servidores por"),
                                 {QStringLiteral("Código Pis/Pasep"), QStringLiteral("Nome Empregado/Servidor")}, 1,
                                 Panel());
    rgOrdem->setObjectName(QStringLiteral("rgOrdem"));
    // Index 0, the Pis/Pasep order, is the default. Index 1 means by name, which is what
    // NextClicked tests.
    rgOrdem->SetItemIndex(0);
    PanelLayout()->addWidget(rgOrdem);
    PanelLayout()->addStretch();
    NextButton()->setDefault(true);
}

// Reads the wizard's fields on every showing rather than once, because page 2 can rewrite them
// after a Back.
void TfmExclMult02::PageShown() {
    edInscricao->setText(wizard_.Inscricao);
    edPrefixo->setText(wizard_.Key.prefix);
    edNomeEstabelecimento->setText(wizard_.NomeEstabelecimento);
    NextButton()->setFocus();
}

void TfmExclMult02::NextClicked() {
    // Only index 1 counts as by name. Any other index gives the Pis/Pasep order, passed on as '0'
    // and "pispasep".
    const bool byName = rgOrdem->ItemIndex() == 1;
    // The check list is filled here, before page 4 appears, so each Next from this page fills it
    // again from the current key and order.
    FillEmployeeCheckList(wizard_.fmExclMult03->clVinculos, wizard_.Key,
                          byName ? QLatin1Char('1') : QLatin1Char('0'));
    wizard_.fmExclMult04->Ordem = byName ? QStringLiteral("nome") : QStringLiteral("pispasep");
    GoNext(wizard_.fmExclMult03.get());
}
