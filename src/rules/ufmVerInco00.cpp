/*
 * First page of a three-page wizard that checks declarations for inconsistencies, plus the entry
 * point that builds and shows the chain. ShowVerInco creates all three pages before the modal
 * loop, because this page's PageShown fills the establishment list of the second page. g_endWizard
 * is handed by pointer to every page's frame, so any page can end the chain.
 */
#include "ufmVerInco00.h"

#include "shell/ProgramState.h"
#include "ufmVerInco01.h"
#include "ufmVerInco02.h"

#include "platform/ui/Forms.h"
#include "platform/ui/TickList.h"
#include "shell/udmDadosResp.h"
#include "shell/ugFuncoes.h"
#include "shell/ugListasAssistente.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfmVerInco00* fmVerInco00 = nullptr;

namespace {
// Set by a Cancel or Close past the first page: every page of the chain closes.
std::uint8_t g_endWizard = 0;

int anoBase() { return Program().AnoBase; }
}  // namespace

forms::WizardFrame VerIncoFrame(const QString& objectName, const QString& memoName) {
    // The first page loads the picture; the others take the same.
    static QImage picture;
    if (picture.isNull()) picture = WizardPicture();
    forms::WizardFrame f = PlainWizardFrame(
        objectName, QStringLiteral("Assistente para Verificar Inconsistências das Declarações"), picture, &g_endWizard);
    f.memoName = memoName;
    return f;
}

TfmVerInco00::TfmVerInco00(QWidget* parent)
    : forms::WizardPage(VerIncoFrame(QStringLiteral("fmVerInco00"), QStringLiteral("Memo2")), parent) {
    SetMemoLines({QString(), QString(),
                  QStringLiteral("Este assistente possibilita a você avaliar as informações digitadas relativas ao "),
                  QStringLiteral("estabelecimento e seus empregados/servidores.")});
    dgExercicio = new QGroupBox(Panel());
    dgExercicio->setObjectName(QStringLiteral("dgExercicio"));
    auto* box = new QVBoxLayout(dgExercicio);
    lblAno = new QLabel(dgExercicio);
    lblAno->setObjectName(QStringLiteral("lblAno"));
    QFont bold = lblAno->font();
    bold.setBold(true);
    lblAno->setFont(bold);
    box->addWidget(lblAno);
    PanelLayout()->addWidget(dgExercicio);
    BackButton()->setEnabled(false);
}

TfmVerInco00::~TfmVerInco00() {
    // The global is cleared only if it still points here, so a newer page registered in its place
    // is kept.
    if (fmVerInco00 == this) fmVerInco00 = nullptr;
}

void TfmVerInco00::PageShown() {
    lblAno->setText(QStringLiteral("Declaração Ano-Base ") + QString::number(anoBase()));
    FillEstablishmentCheckList(fmVerInco01->LEmpresas, QString::number(anoBase()), QLatin1Char('S'), QLatin1Char('0'));
    // With an empty list there is nothing to check, so Next is disabled and the focus goes to
    // Cancel.
    if (fmVerInco01->LEmpresas->count() == 0) {
        ShowMessageByCode(QStringLiteral("1700"));
        NextButton()->setEnabled(false);
        CancelButton()->setFocus();
        return;
    }
    NextButton()->setEnabled(true);
    NextButton()->setFocus();
}

void TfmVerInco00::BtAvancarClick() { GoNext(fmVerInco01); }

void ShowVerInco() {
    // Reset so that an end flag left by an earlier run does not close the new chain at once.
    g_endWizard = 0;
    auto intro = std::make_unique<TfmVerInco00>();
    auto selection = std::make_unique<TfmVerInco01>();
    auto result = std::make_unique<TfmVerInco02>();
    // The pages live only until ShowModal returns, when the unique_ptrs destroy them.
    fmVerInco00 = intro.get();
    fmVerInco01 = selection.get();
    fmVerInco02 = result.get();
    forms::ShowModal(intro.get());
}
