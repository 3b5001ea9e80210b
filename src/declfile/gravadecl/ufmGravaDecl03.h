#pragma once
#include "declfile/DeclarationWriter.h"
#include "platform/ui/ControlTable.h"
#include "platform/ui/WizardPage.h"

#include <QStringList>
#include <memory>

class DeclarationKeptHeld;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace ui {
class EntryFormController;
}

// The writing wizard's fourth page: the outcome of the check (errors stop
// the road) and, without errors, the generation date and the output drive,
// then the writing of the declaration files.
class TfmGravaDecl03 : public forms::WizardPage {
    Q_OBJECT
public:
    explicit TfmGravaDecl03(QWidget* parent = nullptr);  // FormCreate

    QFrame* paErros;
    QPlainTextEdit* meErros;
    QPushButton* bbRelatErros;
    QPushButton* bbVisualErros;
    QLabel* paMsgAviso;

    QFrame* paAvisos;
    QPlainTextEdit* meAvisos;
    QPushButton* bbVisualAvisos;
    QFrame* paDriveAvisos;
    QLineEdit* mdDataAvisos;
    QComboBox* cbDriveAvisos;
    QLineEdit* edCreaAvisos;
    QLabel* laCreaAvisos;

    QFrame* paConcluir;
    QPlainTextEdit* meConcluir;
    QFrame* paDriveConcluir;
    QLineEdit* mdDataConcluir;
    QComboBox* cbDriveConcluir;
    QLineEdit* edCREA;
    QLabel* laCREA;

    QFrame* paGravando;
    QLabel* laGravando;  // what the bar shows: the writing, or a check before it
    QProgressBar* prGravando;

    // The output drives behind both combos (item i is letter i).
    QStringList Drives;

    void bbAvancarClick();
    void mdDataAvisosExit(QLineEdit* date);  // both date edits
    void cbDriveConcluirExit();
    void pCrea(QLineEdit* crea);
    bool fGravouArquivoZUVO();

protected:
    void PageShown() override;  // FormShow
    void NextClicked() override { bbAvancarClick(); }
    void BackClicked() override {}  // disabled, no action

private:
    // The panel of a date, a drive and a CREA built from their rows.
    QFrame* buildDrivePanel(QFrame* owner, const char* name, QLineEdit* date, QComboBox* drive, QLineEdit* crea,
                            QLabel*& creaLabel);
    void showFindings(QPushButton* button, const QString& errwar);
    void setCreaEdit(QLineEdit* crea, QLabel* label);
    bool warningsPanelUsed() const { return usedPanel_ == paAvisos; }
    // The panel of the check's outcome (ResultadoCritica), as on showing.
    void showOutcome();
    // After a writing that did not end in a file: the panel of the date and
    // drive again, Next enabled.
    void backToUsedPanel();
    // The declaration checked again after another copy changed it since its
    // check: true when the check found nothing the page had not shown, and
    // the writing goes on from the state it vouched for; otherwise told, and
    // the page shows what the user can do now.
    bool checkAgain(std::shared_ptr<DeclarationKeptHeld>& held);
    // Whether the establishments stand as the user chose from them.
    bool choiceStands();

    ui::EntryFormController* kit_;
    ui::ControlTable rows_;
    QFrame* usedPanel_ = nullptr;
    QChar drive_;
    QString date_;
    QString time_;
    QStringList keptParts_;  // later parts kept because they were transmitted
};

// The generation time as the writer takes it: six digits hhmmss from the
// system's time text "hh:mm:ss" or "h:mm:ss".
QString GenerationTime(const QString& timeText);
