/*
 * The last page of the multi-delete wizard shows the establishment and how many lines were ticked;
 * its Concluir button deletes those contracts through DeleteSelectedEmployees. The deletion runs
 * in one transaction that sets an operation marker first and clears it only after something was
 * deleted and the establishment recounted. The page then reports full, partial or no success by
 * comparing the number deleted with the number chosen. Finish, Back and Cancel each empty the
 * wizard's Linhas.
 */
#include "entry/maintenance/ufmExclMult04.h"

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/ui/MessageService.h"
#include "shell/DeclarationTables.h"
#include "shell/UdmLobrix.h"
#include "shell/ugExcecao.h"
#include "entry/ufmConEmpreg.h"
#include "entry/maintenance/ufmExclMult00.h"

#include <QFrame>
#include <QPlainTextEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Turns the Next button into Concluir. Its click reaches NextClicked, which the header sends on to
// btConcluirClick.
MaintenanceButtons lastPageButtons() {
    MaintenanceButtons b;
    b.next = "btConcluir";
    b.nextText = "&Concluir";
    b.cancelText = "C&ancelar";
    return b;
}

}  // namespace

TfmExclMult04::TfmExclMult04(TfmExclMult00& wizard)
    : forms::WizardPage(MaintenanceFrame("fmExclMult04", kExclMultCaption, &wizard.Encerrar, lastPageButtons())),
      wizard_(wizard) {
    PanelLayout()->addWidget(SelectedEstablishmentGroup(Panel(), edInscricao, "edInscricao", "Inscrição", edPrefixo,
                                                        "edPrefixo", edNomeEstabelecimento, "edNomeEstabelecimento",
                                                        "Nome/Firma/Razão Social"));
    auto* total = new QFormLayout;
    edTotalEmpregados = new QLineEdit(Panel());
    edTotalEmpregados->setObjectName(QStringLiteral("edTotalEmpregados"));
    edTotalEmpregados->setReadOnly(true);
    edTotalEmpregados->setFocusPolicy(Qt::NoFocus);
    total->addRow(QStringLiteral("Total de empregados/servidores para exclusão:"), edTotalEmpregados);
    PanelLayout()->addLayout(total);
    PanelLayout()->addStretch();
    NextButton()->setDefault(true);
}

void TfmExclMult04::PageShown() {
    edInscricao->setText(wizard_.Inscricao);
    edPrefixo->setText(wizard_.Key.prefix);
    edNomeEstabelecimento->setText(wizard_.NomeEstabelecimento);
    // The total is the number of lines collected on page 4, not a count read from the table.
    edTotalEmpregados->setText(QString::number(wizard_.Linhas.size()));
    NextButton()->setFocus();
}

void TfmExclMult04::btConcluirClick() {
    int deleted = 0;
    try {
        deleted = DeleteSelectedEmployees(wizard_.Linhas, wizard_.Key);
    } catch (const db::DbError& e) {
        // Nothing was deleted: the user may try again or leave.
        ShowEngineErrorBox(e);
        // After a table error Linhas is kept and the page stays open, so Concluir can be pressed
        // again.
        return;
    }
    const int chosen = int(wizard_.Linhas.size());
    const QString done = QString::number(deleted) + QStringLiteral(" Empregado(s) excluído(s) com sucesso.");
    // Example: with 5 chosen, 5 deleted gives the information box. 3 deleted gives the third
    // message with "Os outros 2". 0 deleted gives the warning that carries no count.
    if (deleted == chosen)
        msg::ShowInformation(done);
    else if (deleted == 0)
        msg::ShowWarning(QStringLiteral("Nenhum empregado foi excluído: os empregados escolhidos não estão mais no "
                                        "estabelecimento; ") +
                         ChangedSinceChosenText() + QLatin1Char('.'));
    else
        msg::ShowWarning(done + QStringLiteral("\nOs outros %1 empregados escolhidos não estão mais no estabelecimento: ")
                                    .arg(chosen - deleted) +
                         ChangedSinceChosenText() + QStringLiteral(", e não foram excluídos."));
    // Emptied before closing, so the wizard holds no lines once it is gone.
    wizard_.Linhas.clear();
    CancelWizard();
}

void TfmExclMult04::BackClicked() {
    // Emptied so the lines are collected again from the ticks when page 4's Next is pressed once
    // more.
    wizard_.Linhas.clear();
    GoBack();
}

void TfmExclMult04::CancelClicked() {
    wizard_.Linhas.clear();
    CancelWizard();
}

int DeleteSelectedEmployees(const CheckedLines& lines, const EstablishmentKey& establishment) {
    // Marker, delete and recount all belong to one transaction. Leaving without reaching commit,
    // whether by the early return or by an exception, commits none of them.
    auto database = TdmLobrix::OpenAlias();
    db::Transaction transaction(*database);
    // The marker is set before the delete and reset to None only after the recount, inside the
    // same transaction, so a committed state never holds it set by this function.
    SetOperationMarker(establishment, OperationMarker::MultiDelete);
    db::Query remove(database);
    remove.SetSQL(QStringLiteral("delete from BD8Vinc where ") + ContractKeysCondition());
    // The contracts are found as the transaction sees them: those another
    // user or copy moved or deleted since they were chosen are not, and with
    // none found nothing changes, not even the marker.
    const int deleted = ExecForContractKeys(remove, establishment, lines);
    // With none deleted, the function returns before commit, so the marker set above is not kept
    // either.
    if (deleted == 0) return 0;
    RecountEstablishment(establishment);
    SetOperationMarker(establishment, OperationMarker::None);
    transaction.commit();
    return deleted;
}
