/*
 * Declares the print wizard's report-type page and the global pointer to its live instance; the
 * frame's Next and Cancel buttons reach the public click handlers through the two overrides.
 */
#pragma once
#include "platform/ui/WizardPage.h"

class QLabel;
namespace ui {
class RadioGroup;
}

// The print wizard's second page: complete or summary report.
class TfmRelatorio02 : public forms::WizardPage {
    Q_OBJECT
public:
    explicit TfmRelatorio02(QWidget* parent = nullptr);  // FormCreate
    ~TfmRelatorio02() override;

    QString AnoRelatorio;
    ui::RadioGroup* rgTipo;
    QLabel* lblAno;

    void BtAvancarClick();
    void BtCancelarClick();

protected:
    void PageShown() override;  // FormShow
    void NextClicked() override { BtAvancarClick(); }
    void CancelClicked() override { BtCancelarClick(); }
};

extern TfmRelatorio02* fmRelatorio02;
