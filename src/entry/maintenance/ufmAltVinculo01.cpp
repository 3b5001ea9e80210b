/*
 * Lets the user pick the establishment whose contracts all get a new contract type, and records it
 * in the file-level globals that page three and ChangeContractType read. Avançar checks the
 * choice, recovers any interrupted operation on the establishment, requires at least one contract,
 * fills page three's read-only group and moves on.
 */
#include "entry/maintenance/ufmAltVinculo01.h"

#include "rules/ugRegrasIdentificacao.h"
#include "shell/ProgramState.h"
#include "shell/ugFuncoes.h"
#include "entry/maintenance/ufmAltVinculo00.h"
#include "entry/maintenance/ufmAltVinculo02.h"

#include <QFrame>
#include <QPlainTextEdit>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

QString AltVinculoCodigo;
QString AltVinculoInscricao;
QString AltVinculoAnoBase;
QString AltVinculoPrefixo;

EstablishmentKey AltVinculoEstablishment() { return {AltVinculoAnoBase, AltVinculoInscricao, AltVinculoPrefixo}; }

TfmAltVinculo01::TfmAltVinculo01(TfmAltVinculo00& wizard)
    : forms::WizardPage(AltVinculoFrame("fmAltVinculo01", &wizard.Encerrar, AltVinculoButtons())),
      wizard_(wizard) {
    cbSelecaoEstab = AddEstablishmentChoice(
        this, "cbSelecaoEstab", paInfo,
        QStringLiteral("Selecione o estabelecimento (inscrição/prefixo) que você deseja alterar o código de vínculo "
                       "para todos os empregados."));
}

// The year is stored on every showing, since the combo is refilled for the current base year.
void TfmAltVinculo01::PageShown() { AltVinculoAnoBase = RefillEstablishmentChoice(cbSelecaoEstab, paInfo); }

void TfmAltVinculo01::NextClicked() {
    EstablishmentKey chosen;
    QString code;
    if (!TakeValidEstablishment(cbSelecaoEstab, chosen, code)) return;
    AltVinculoCodigo = code;
    // The year is set again from the program, not from the chosen key.
    AltVinculoAnoBase = QString::number(Program().AnoBase);
    AltVinculoInscricao = chosen.inscription;
    AltVinculoPrefixo = chosen.prefix;
    // A false result from the recovery keeps the wizard on this page, with the globals already
    // holding the new choice.
    if (!RecoverInterruptedOperation(AltVinculoEstablishment())) return;
    if (CountEstablishmentContracts(AltVinculoEstablishment()) == 0) {
        ShowMessageByCode(QStringLiteral("1302"));
        return;
    }
    TfmAltVinculo02* next = wizard_.fmAltVinculo02.get();
    next->EdMostraPrefixo->setText(AltVinculoPrefixo);
    // The chosen establishment's own name.
    next->EdMostraNome->setText(EstablishmentName(chosen));
    next->EdMostraCGC->setText(ShownInscription(chosen));
    GoNext(next, Hand::StayVisible);
}
