#pragma once
#include "declfile/EstablishmentChoice.h"
#include "platform/ui/WizardPage.h"
#include "shell/EstablishmentKey.h"

class QCheckBox;
class QLabel;
namespace db {
class DataSet;
}
namespace forms {
class TickList;
}

// The writing wizard's second page: the user ticks the establishments to
// write; Next makes the ticked ones the first page's ChosenEstablishments.
class TfmGravaDecl02 : public forms::WizardPage {
    Q_OBJECT
public:
    explicit TfmGravaDecl02(QWidget* parent = nullptr);  // FormCreate

    QLabel* meDecl02;
    forms::TickList* clEmpresas;
    QCheckBox* ckSelecionarTudo;

    void bbAvancarClick();
    void ckSelecionarTudoClick();

protected:
    void PageShown() override;  // FormShow
    void NextClicked() override { bbAvancarClick(); }

private:
    // The lines of the establishments query, those ticked before ticked again;
    // with "todas" ticked, the establishments new to the list ticked too.
    void fillList();
    declfile::EstablishmentChoice listed_;  // as the list shows them
};

// Adds to a wizard's check list the tick line of the establishment row the
// dataset stands on (EstablishmentTickLine), carrying the row's key; returns
// the key.
EstablishmentKey AddEstablishmentTickLine(forms::TickList* list, db::DataSet& row);
