#pragma once
#include "platform/ui/ControlTable.h"
#include "platform/ui/WizardPage.h"
#include "shell/EstablishmentKey.h"

class QComboBox;
class QLineEdit;
class TfmAltVinculo00;
namespace ui {
class EntryFormController;
}

// Contract type, page 3: the new contract type, given to every contract of
// the establishment by Concluir.
class TfmAltVinculo02 : public forms::WizardPage {
    Q_OBJECT
public:
    explicit TfmAltVinculo02(TfmAltVinculo00& wizard);

    QLineEdit* EdMostraCGC;
    QLineEdit* EdMostraPrefixo;
    QLineEdit* EdMostraNome;
    QComboBox* llVinculo;           // CoVinculo of tb8vinc
    QLineEdit* dbcdDescrVinculo;    // its NoVinculo

    void BtConcluirClick();

protected:
    void PageShown() override;
    void NextClicked() override;

private:
    bool llVinculoExit();
    QString inscriptionType() const;

    ui::EntryFormController* kit_;
    ui::ControlTable rows_;
};

// Gives every contract of the establishment the contract type and its
// description, in one transaction under the marker "5"; returns the number of
// contracts changed, as the transaction finds them (none: nothing changes). A
// table error rolls it back and passes on.
int ChangeContractType(const EstablishmentKey& establishment, const QString& coVinculo, const QString& noVinculo);
