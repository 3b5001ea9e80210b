#pragma once
#include "entry/EntryShared.h"
#include "platform/ui/WizardPage.h"
#include "shell/ugListasAssistente.h"

#include <QList>
#include <QString>
#include <cstdint>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class TfmConEstab;
namespace db {
class Query;
}

// What the three maintenance wizards (multi-delete, transfer, contract type)
// share: the page frame with the picture "DEF", the reading of the chosen
// establishment, the changes of a set of contracts in one transaction, and
// their start from the establishment list.

// Names and captions of a page's buttons; an empty back name leaves it out.
struct MaintenanceButtons {
    const char* back = "btVoltar";
    const char* next = "btAvancar";
    const char* cancel = "btCancelar";
    const char* backText = "< &Voltar";
    const char* nextText = "&Avançar >";
    const char* cancelText = "&Cancelar";
};

forms::WizardFrame MaintenanceFrame(const char* objectName, const QString& caption, std::uint8_t* endFlag,
                                    const MaintenanceButtons& buttons, const char* memoName = nullptr);

// The key of the combo's current entry; false when none is chosen.
bool ChosenEntry(QComboBox* combo, EstablishmentKey& chosen);
// Of the chosen establishment's row itself: NoRazaoEstabelecimento, and the
// inscription formatted by its type as the combo's line shows it.
QString EstablishmentName(const EstablishmentKey& establishment);
QString ShownInscription(const EstablishmentKey& establishment);

// The establishment pages: the drop-down list and the year panel added to the
// page's panel (under `text` as a label when given); on showing, the panel
// and the list refilled with no entry chosen (returns the base year); on
// Avançar, the chosen entry when its inscription is a valid CNPJ or CEI
// ("0050" to "0052" in `code`), else false after message 1301 or the code.
QComboBox* AddEstablishmentChoice(forms::WizardPage* page, const char* comboName, QLabel*& paInfo,
                                  const QString& text = QString());
QString RefillEstablishmentChoice(QComboBox* combo, QLabel* paInfo);
bool TakeValidEstablishment(QComboBox* combo, EstablishmentKey& chosen, QString& code);

// The read-only "Estabelecimento selecionado " group of inscription, prefix
// and name.
QGroupBox* SelectedEstablishmentGroup(QWidget* parent, QLineEdit*& inscricao, const char* inscricaoName,
                                      const char* inscricaoLabel, QLineEdit*& prefixo, const char* prefixoName,
                                      QLineEdit*& nome, const char* nomeName, const char* nomeLabel);

// The number of contracts of an establishment.
int CountEstablishmentContracts(const EstablishmentKey& establishment);

// Sets or clears (empty marker) the operation marker of an establishment.
void SetOperationMarker(const EstablishmentKey& establishment, const QString& marker);

// The contracts of one establishment whose keys (kept beside the list lines)
// are among `lines`, matched on all eleven key columns: the condition, with
// the establishment bound by name and each line's own columns taken from the
// JSON array :Chaves; and the running of a statement that ends in it over
// the lines a batch at a time, so that any number of lines costs a few
// statements of bounded size. Returns the rows the statements changed; lines
// without a whole contract key change nothing.
QString ContractKeysCondition();
int ExecForContractKeys(db::Query& query, const EstablishmentKey& establishment, const CheckedLines& lines);

// Why contracts the user chose are no longer found by the job that changes
// them: the words each wizard's notice puts after its own.
QString ChangedSinceChosenText();

// Starts a wizard from the establishment list: the list hides, the wizard
// runs, the list closes.
void StartMultiDeleteWizard(TfmConEstab* list = nullptr);   // Alt+F4
void StartTransferWizard(TfmConEstab* list = nullptr);      // Alt+F3
void StartContractTypeWizard(TfmConEstab* list = nullptr);  // Alt+F5

// Gives the list its Alt+F3, Alt+F4 and Alt+F5 and a context menu on its
// grid that offers the same three wizards (the desktop may take Alt+F4).
void InstallMaintenanceWizards(TfmConEstab* list);
