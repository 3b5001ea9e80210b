/*
 * Runs the transfer wizard's second page, where the source establishment is picked from a combo
 * that is refilled, with the base year, each time the page shows. Avançar accepts the choice only
 * after checks in a fixed order: something is chosen, RecoverInterruptedOperation returns true,
 * the inscription's check code is in the accepted set, the linked CEI passes its check, and there
 * is at least one contract. Each refusal shows a coded message and stays on the page.
 */
#include "entry/maintenance/ufmCopEstab01.h"

#include "platform/db/Query.h"
#include "rules/ugRegrasIdentificacao.h"
#include "shell/UdmLobrix.h"
#include "shell/ugFuncoes.h"
#include "entry/maintenance/ufmCopEstab00.h"
#include "entry/maintenance/ufmCopEstab02.h"

#include <QFrame>
#include <QPlainTextEdit>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

MaintenanceButtons CopEstabButtons() {
    MaintenanceButtons b;
    b.back = "BtVoltar";
    b.next = "BtAvancar";
    b.cancel = "BtCancelar";
    return b;
}

TfmCopEstab01::TfmCopEstab01(TfmCopEstab00& wizard)
    : forms::WizardPage(MaintenanceFrame("fmCopEstab01", kCopEstabCaption, &wizard.Encerrar, CopEstabButtons())),
      wizard_(wizard) {
    cbEstabelecimento = AddEstablishmentChoice(
        this, "cbEstabelecimento", paInfo,
        QStringLiteral("Selecione o estabelecimento (inscrição/prefixo) que possui os empregados que deseja "
                       "transferir."));
    NextButton()->setDefault(true);
}

// The year the refill returns goes into Key, which NextClicked's query and the later pages use.
void TfmCopEstab01::PageShown() { wizard_.Key.year = RefillEstablishmentChoice(cbEstabelecimento, paInfo); }

void TfmCopEstab01::NextClicked() {
    EstablishmentKey chosen;
    if (!ChosenEntry(cbEstabelecimento, chosen)) {
        ShowMessageByCode(QStringLiteral("1301"));
        cbEstabelecimento->setFocus();
        return;
    }
    const QString shown = StripMaskChars(ShownInscription(chosen));
    // Brings the shown digits to 14 before checking: 11 characters get three zeros and go to
    // CheckInscriptionOrCpf, 12 get two zeros, and other lengths go as they are.
    const QString code = shown.size() == 11 ? CheckInscriptionOrCpf(QStringLiteral("000") + shown, 11)
                                            : CheckInscription(shown.size() == 12 ? QStringLiteral("00") + shown : shown);
    // The key is set before RecoverInterruptedOperation, which is given it; the check code
    // computed above is shown only afterwards.
    wizard_.Key.inscription = chosen.inscription;
    wizard_.Key.prefix = chosen.prefix;
    if (!RecoverInterruptedOperation(wizard_.Key)) return;
    const int n = code.toInt();
    // Codes are four digits, so "0051" reads as 51; only 50, 51, 52 and 56 pass.
    if ((n < 50 || n > 52) && n != 56) {
        ShowMessageByCode(code);
        return;
    }
    db::Query q(TdmLobrix::OpenAlias());
    q.SetSQL(QStringLiteral("Select coCgcVinculado from BD8Emp where \n"
                            "AnBase = :anBase and CoCgcCeiEstabelecimento = :coCgcCeiEstabelecimento and\n"
                            "nuPrefixoEstabelecimento = :nuPrefixoEstabelecimento"));
    q.ParamByName(QStringLiteral("anBase")).AsString = wizard_.Key.year;
    q.ParamByName(QStringLiteral("coCgcCeiEstabelecimento")).AsString = wizard_.Key.inscription;
    q.ParamByName(QStringLiteral("nuPrefixoEstabelecimento")).AsString = wizard_.Key.prefix;
    q.Open();
    // With no row the linked number is empty; it is the check on that number, not whether a row
    // exists, that decides.
    const QString linked = q.Eof() ? QString() : q.Fields(0).AsString();
    q.Close();
    if (CheckCeiNumber(linked) != QLatin1String("0000")) {
        ShowMessageByCode(QStringLiteral("1311"));
        return;
    }
    if (CountEstablishmentContracts(wizard_.Key) == 0) {
        ShowMessageByCode(QStringLiteral("1302"));
        cbEstabelecimento->setFocus();
        return;
    }
    GoNext(wizard_.fmCopEstab02.get(), Hand::StayVisible);
}
