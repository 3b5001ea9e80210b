/*
 * Runs the transfer wizard's third page: a monospace check list of the source's contracts,
 * refilled each time the page shows, with two radio buttons that tick or untick every line.
 * Avançar gathers the ticked lines into the wizard's Linhas, refuses an empty selection, and opens
 * the last page.
 */
#include "entry/maintenance/ufmCopEstab02.h"

#include "platform/ui/TickList.h"
#include "shell/ugFuncoes.h"
#include "entry/maintenance/ufmCopEstab00.h"
#include "entry/maintenance/ufmCopEstab01.h"
#include "entry/maintenance/ufmCopEstab03.h"

#include <QFrame>
#include <QPlainTextEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The same buttons as the other pages, but under lower-case object names.
MaintenanceButtons listButtons() {
    MaintenanceButtons b = CopEstabButtons();
    b.back = "btVoltar";
    b.next = "btAvancar";
    b.cancel = "btCancelar";
    return b;
}

}  // namespace

TfmCopEstab02::TfmCopEstab02(TfmCopEstab00& wizard)
    : forms::WizardPage(MaintenanceFrame("fmCopEstab02", kCopEstabCaption, &wizard.Encerrar, listButtons(), "meDicas")),
      wizard_(wizard) {
    SetMemoLines({QStringLiteral("Selecione os empregados que serão transferidos e clique no "),
                  QStringLiteral("botão Avançar.")});
    // Keeps the two-line memo short so the list, given stretch 3, takes most of the room.
    Memo()->setMaximumHeight(40);
    clVinculos = new forms::TickList(Panel());
    clVinculos->setObjectName(QStringLiteral("clVinculos"));
    clVinculos->setFont(QFont(QStringLiteral("Monospace")));
    clVinculos->setUniformItemSizes(true);
    auto* group = new QGroupBox(QStringLiteral("Seleção  "), Panel());
    auto* row = new QHBoxLayout(group);
    rbSelecaoLimpar = new QRadioButton(QStringLiteral("Limpar"), group);
    rbSelecaoLimpar->setObjectName(QStringLiteral("rbSelecaoLimpar"));
    rbSelecaoTodos = new QRadioButton(QStringLiteral("Todos empregados"), group);
    rbSelecaoTodos->setObjectName(QStringLiteral("rbSelecaoTodos"));
    row->addWidget(rbSelecaoLimpar);
    row->addWidget(rbSelecaoTodos);
    PanelLayout()->addWidget(clVinculos, 3);
    PanelLayout()->addWidget(group);
    NextButton()->setDefault(true);
    connect(rbSelecaoTodos, &QRadioButton::clicked, this, [this] { clVinculos->SetAllTicked(true); });
    connect(rbSelecaoLimpar, &QRadioButton::clicked, this, [this] { clVinculos->SetAllTicked(false); });
}

void TfmCopEstab02::PageShown() {
    // Shown again after the last page, the list starts afresh.
    FillEmployeeCheckList(clVinculos, wizard_.Key, QLatin1Char('0'));
    // A checked auto-exclusive radio button cannot be unchecked directly, so exclusivity is lifted
    // while both are cleared, leaving neither shown as selected.
    for (QRadioButton* b : {rbSelecaoLimpar, rbSelecaoTodos}) {
        b->setAutoExclusive(false);
        b->setChecked(false);
        b->setAutoExclusive(true);
    }
    clVinculos->setFocus();
}

void TfmCopEstab02::NextClicked() {
    if (CollectCheckedLines(clVinculos, wizard_.Linhas) == 0) {
        ShowMessageByCode(QStringLiteral("1310"));
        return;
    }
    GoNext(wizard_.fmCopEstab03.get());
    // Page 4 reads Linhas for its count and its transfer, so it is emptied only once GoNext has
    // returned.
    wizard_.Linhas.clear();
}
