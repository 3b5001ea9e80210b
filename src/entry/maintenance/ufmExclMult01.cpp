/*
 * Page 2 of the multi-delete wizard, where the user picks the establishment whose contracts will
 * be deleted. PageShown refills the combo each time the page appears and stores the returned year
 * in the wizard's Key. NextClicked fills in the rest of Key and the shown inscription and name,
 * all on the shared TfmExclMult00. It moves on to fmExclMult02 only when a recovery check passes
 * and the establishment has at least one contract.
 */
#include "entry/maintenance/ufmExclMult01.h"

#include "rules/ugRegrasIdentificacao.h"
#include "shell/ugFuncoes.h"
#include "entry/maintenance/ufmExclMult00.h"
#include "entry/maintenance/ufmExclMult02.h"

#include <QFrame>
#include <QPlainTextEdit>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfmExclMult01::TfmExclMult01(TfmExclMult00& wizard)
    : forms::WizardPage(MaintenanceFrame("fmExclMult01", kExclMultCaption, &wizard.Encerrar, {}, "meDicas")),
      wizard_(wizard) {
    SetMemoLines({QStringLiteral("Selecione o estabelecimento (inscrição/prefixo) que possui "),
                  QStringLiteral("os empregados/servidores a serem excluídos. "), QString(),
                  QStringLiteral("Caso os empregados/servidores estiverem em prefixos "),
                  QStringLiteral("diferentes você deverá repetir o procedimento para "),
                  QStringLiteral("cada identificação.")});
    cbEstabelecimentos = AddEstablishmentChoice(this, "cbEstabelecimentos", paInfo);
    NextButton()->setDefault(true);
}

// Runs on every showing, including a return through Back, so the combo is refilled and Key.year is
// set again before NextClicked completes the key.
void TfmExclMult01::PageShown() { wizard_.Key.year = RefillEstablishmentChoice(cbEstabelecimentos, paInfo); }

void TfmExclMult01::NextClicked() {
    EstablishmentKey chosen;
    QString code;
    // An invalid choice returns here, leaving the wizard's fields and the current page untouched.
    if (!TakeValidEstablishment(cbEstabelecimentos, chosen, code)) return;
    wizard_.Inscricao = ShownInscription(chosen);
    wizard_.Key.inscription = chosen.inscription;
    wizard_.Key.prefix = chosen.prefix;
    wizard_.NomeEstabelecimento = EstablishmentName(chosen);
    // Key is complete only from here on: year from PageShown, inscription and prefix from just
    // above. A false return stops on this page with the fields above already overwritten.
    if (!RecoverInterruptedOperation(wizard_.Key)) return;
    // With no contracts counted, the message of code 1302 is shown and the wizard stays on this
    // page.
    if (CountEstablishmentContracts(wizard_.Key) == 0) {
        ShowMessageByCode(QStringLiteral("1302"));
        return;
    }
    GoNext(wizard_.fmExclMult02.get());
}
