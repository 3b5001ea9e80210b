/*
 * Page 4 lists the employees of the establishment in clVinculos, which page 3 filled before this
 * page appeared. Next copies the ticked lines into the wizard's Linhas for the last page, and
 * refuses to go on when none is ticked.
 */
#include "entry/maintenance/ufmExclMult03.h"

#include "platform/ui/TickList.h"
#include "shell/ugFuncoes.h"
#include "entry/maintenance/ufmExclMult00.h"
#include "entry/maintenance/ufmExclMult04.h"

#include <QFrame>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfmExclMult03::TfmExclMult03(TfmExclMult00& wizard)
    : forms::WizardPage(MaintenanceFrame("fmExclMult03", kExclMultCaption, &wizard.Encerrar, {}, "meDicas")),
      wizard_(wizard) {
    SetMemoLines({QStringLiteral("Selecione os empregados/servidores que deseja "),
                  QStringLiteral("excluir e clique no botão Avançar.")});
    Memo()->setMaximumHeight(50);
    clVinculos = new forms::TickList(Panel());
    clVinculos->setObjectName(QStringLiteral("clVinculos"));
    // A fixed-width font keeps the characters of every line in the same columns.
    clVinculos->setFont(QFont(QStringLiteral("Monospace")));
    clVinculos->setUniformItemSizes(true);
    PanelLayout()->addWidget(clVinculos, 3);
    NextButton()->setDefault(true);
}

void TfmExclMult03::NextClicked() {
    // CollectCheckedLines writes into wizard_.Linhas and returns the count. With zero ticked, the
    // message of code 1310 is shown and the page stays.
    if (CollectCheckedLines(clVinculos, wizard_.Linhas) == 0) {
        ShowMessageByCode(QStringLiteral("1310"));
        return;
    }
    GoNext(wizard_.fmExclMult04.get());
}
