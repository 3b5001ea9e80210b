/*
 * The wizard's last page: the user picks a contract type from a list read from tb8vinc, with its
 * description shown beside it, and Concluir rewrites every contract of the chosen establishment
 * with that type. The choice is checked against the establishment's inscription type when the list
 * is activated, when it is left, and again on Concluir. ChangeContractType runs the update inside
 * a transaction, between setting and clearing the establishment's operation marker, and commits
 * only when some row changed. A finished change shows message 1305 and closes the wizard; no
 * change keeps the page open with a warning.
 */
#include "entry/maintenance/ufmAltVinculo02.h"

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/ui/EntryForm.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SilentAbort.h"
#include "rules/ugRegrasContrato.h"
#include "shell/DeclarationTables.h"
#include "shell/ProgramState.h"
#include "shell/UdmLobrix.h"
#include "shell/ugExcecao.h"
#include "shell/ugFuncoes.h"
#include "entry/maintenance/ufmAltVinculo00.h"
#include "entry/maintenance/ufmAltVinculo01.h"

#include <QFrame>
#include <QPlainTextEdit>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kTxtVinculoWidth = 100;

// On the last page, Concluir takes Avançar's place, and Cancelar's access key moves to the a so
// that it does not share the C of Concluir.
MaintenanceButtons lastButtons() {
    MaintenanceButtons b = AltVinculoButtons();
    b.next = "BtConcluir";
    b.nextText = "&Concluir";
    b.cancelText = "C&ancelar";
    return b;
}

}  // namespace

TfmAltVinculo02::TfmAltVinculo02(TfmAltVinculo00& wizard)
    : forms::WizardPage(
          AltVinculoFrame("fmAltVinculo02", &wizard.Encerrar, lastButtons())),
      kit_(new ui::EntryFormController(this)),
      rows_(kit_, nullptr) {
    auto* label = new QLabel(
        QStringLiteral("Selecione o código do vínculo que deverá constar para todos os empregados/servidores."), Panel());
    label->setWordWrap(true);
    PanelLayout()->addWidget(label);
    PanelLayout()->addWidget(SelectedEstablishmentGroup(Panel(), EdMostraCGC, "EdMostraCGC", "Inscrição CNPJ/CEI",
                                                        EdMostraPrefixo, "EdMostraPrefixo", EdMostraNome, "EdMostraNome",
                                                        "Nome/Firma/Razão Social do Estabelecimento"));
    auto* group = new QGroupBox(QStringLiteral("Código do Vínculo do Empregado/Servidor"), Panel());
    auto* row = new QHBoxLayout(group);
    // The list's items are the contract types the table holds, filled below.
    rows_.Add({
        {.name = "llVinculo",
         .exit = [this] {
             // A refusal keeps the focus in the list and takes back the click that left it (Concluir).
             if (llVinculoExit()) return;
             kit_->FocusBack(llVinculo);
             throw SilentAbort();
         },
         .combo = &llVinculo},
        {.name = "dbcdDescrVinculo", .flags = ui::kReadOnlyPlain | ui::kNoFocus, .edit = &dbcdDescrVinculo},
    });
    row->addWidget(llVinculo);
    row->addWidget(dbcdDescrVinculo, 1);
    PanelLayout()->addWidget(group);
    PanelLayout()->addStretch();

    // The contract types, as tb8vinc holds them.
    db::Query q(TdmLobrix::OpenAlias());
    q.SetSQL(QStringLiteral("select CoVinculo, NoVinculo from tb8vinc order by CoVinculo"));
    q.Open();
    // Each item shows CoVinculo and carries NoVinculo as its data, which the index handler below
    // copies into the description box.
    for (q.First(); !q.Eof(); q.Next()) llVinculo->addItem(q.Fields(0).AsString(), q.Fields(1).AsString());
    q.Close();
    connect(llVinculo, &QComboBox::currentIndexChanged, this, [this](int index) {
        dbcdDescrVinculo->setText(index < 0 ? QString() : llVinculo->itemData(index).toString());
    });
    connect(EdMostraNome, &QLineEdit::textChanged, EdMostraNome, &QWidget::setToolTip);
    connect(dbcdDescrVinculo, &QLineEdit::textChanged, dbcdDescrVinculo, &QWidget::setToolTip);
    // activated comes only from the user's own pick, so a choice is checked as soon as it is made,
    // not only when the list is left.
    connect(llVinculo, &QComboBox::activated, this, [this] { llVinculoExit(); });
    rows_.ApplyTabOrder();
    // Leaving the list for Cancelar runs no check, so a refused type does not block cancelling.
    kit_->SkipChecksFor(CancelButton());
}

// Each showing starts with no type chosen and the description cleared.
void TfmAltVinculo02::PageShown() {
    llVinculo->setCurrentIndex(-1);
    dbcdDescrVinculo->clear();
    llVinculo->setFocus();
}

// Maps the check code to an inscription type: 0051 gives "1" and 0052 gives "3". For 0050, the
// type comes from the establishment's bd8Emp row, and is empty when that row is gone.
QString TfmAltVinculo02::inscriptionType() const {
    if (AltVinculoCodigo == QLatin1String("0051")) return QStringLiteral("1");
    if (AltVinculoCodigo == QLatin1String("0052")) return QStringLiteral("3");
    // Valid as both: the type the establishment was stored with.
    db::Query q(TdmLobrix::OpenAlias());
    q.SetSQL(QStringLiteral("Select InInscrEstabelecimento from bd8Emp where anbase = :anBase and\n"
                            "coCGCCeiEstabelecimento = :coCGCCeiEstabelecimento and\n"
                            "NuprefixoEstabelecimento = :Nuprefixo"));
    q.ParamByName(QStringLiteral("anBase")).AsString = AltVinculoAnoBase;
    q.ParamByName(QStringLiteral("coCGCCeiEstabelecimento")).AsString = AltVinculoInscricao;
    q.ParamByName(QStringLiteral("Nuprefixo")).AsString = AltVinculoPrefixo;
    q.Open();
    return q.Eof() ? QString() : q.Fields(0).AsString();
}

bool TfmAltVinculo02::llVinculoExit() {
    // Having no choice passes here; Concluir reports the missing choice with message 1306.
    if (llVinculo->currentIndex() < 0) return true;
    if (CheckContractTypeForInscriptionType(llVinculo->currentText(), inscriptionType()) == QLatin1String("0000"))
        return true;
    ShowMessageByCode(QStringLiteral("1307"));
    llVinculo->setFocus();
    return false;
}

void TfmAltVinculo02::NextClicked() {
    // As the form's action: a check of the list still queued when the click came is its own.
    kit_->RunAction([this] { BtConcluirClick(); });
}

void TfmAltVinculo02::BtConcluirClick() {
    if (llVinculo->currentIndex() < 0 || llVinculo->currentText().isEmpty()) {
        ShowMessageByCode(QStringLiteral("1306"));
        return;
    }
    // Concluir may come by its access key, with the combo never left.
    if (!llVinculoExit()) return;
    // The year is refreshed from the program before the establishment's key is built.
    AltVinculoAnoBase = QString::number(Program().AnoBase);
    int changed = 0;
    try {
        changed = ChangeContractType(AltVinculoEstablishment(), llVinculo->currentText(), dbcdDescrVinculo->text());
    } catch (const db::DbError& e) {
        ShowEngineErrorBox(e);
        return;
    }
    if (changed == 0) {
        // The establishment had contracts when it was chosen.
        msg::ShowWarning(QStringLiteral("O estabelecimento não tem mais empregados: eles ") + ChangedSinceChosenText() +
                         QStringLiteral(".\nNenhum código de vínculo foi alterado."));
        return;
    }
    ShowMessageByCode(QStringLiteral("1305"));
    // Only a change that touched rows ends the wizard.
    CancelWizard();
}

// The marker is set first, inside the same transaction as the update, and is cleared only after
// the update changed rows; the commit follows the clearing. When no row changed, the function
// returns before the commit.
int ChangeContractType(const EstablishmentKey& establishment, const QString& coVinculo, const QString& noVinculo) {
    auto database = TdmLobrix::OpenAlias();
    db::Transaction transaction(*database);
    SetOperationMarker(establishment, OperationMarker::ContractTypeChange);
    db::Query q(database);
    // The description goes along, so the printed reports name the new type.
    q.SetSQL(QStringLiteral("update bd8VINC set coVinculo = :coVinculo, TxtVinculo = :TxtVinculo\n"
                            "Where CoCGCCeiEstabelecimento= :strCGC and NuPrefixoEstabelecimento= :strPrefixo\n"
                            "and anBase= :strAnoBase"));
    q.ParamByName(QStringLiteral("coVinculo")).AsString = coVinculo;
    // The description is cut to kTxtVinculoWidth characters, so a 120-character description is
    // stored as its first 100.
    q.ParamByName(QStringLiteral("TxtVinculo")).AsString = noVinculo.left(kTxtVinculoWidth);
    q.ParamByName(QStringLiteral("strCGC")).AsString = establishment.inscription;
    q.ParamByName(QStringLiteral("strPrefixo")).AsString = establishment.prefix;
    q.ParamByName(QStringLiteral("strAnoBase")).AsString = establishment.year;
    q.ExecSQL();
    const int changed = q.RowsAffected();
    // Another user or copy moved or deleted them all since they were counted.
    if (changed == 0) return 0;
    SetOperationMarker(establishment, OperationMarker::None);
    transaction.commit();
    return changed;
}
