/*
 * Builds the transfer wizard's first page: an introduction memo, a Back button kept disabled
 * because no page comes before it, and a Regras button that opens the rules window modally when
 * that window exists. The constructor also creates the three later pages. Each is handed this
 * page, and through it they share Key, Linhas and the Encerrar flag, whose address every page's
 * frame receives. Avançar moves to the source page, and the destructor frees the pages.
 */
#include "entry/maintenance/ufmCopEstab00.h"

#include "entry/maintenance/ufmCopEstab01.h"
#include "entry/maintenance/ufmCopEstab02.h"
#include "entry/maintenance/ufmCopEstab03.h"
#include "entry/maintenance/ufmCopEstabRegras.h"

#include <QFrame>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Unlike CopEstabButtons, this also sets the captions of Back and Next for this page.
MaintenanceButtons firstButtons() {
    MaintenanceButtons b;
    b.back = "BtVoltar";
    b.next = "BtAvancar";
    b.cancel = "BtCancelar";
    b.backText = "<&Voltar";
    b.nextText = "&Avançar>";
    return b;
}

}  // namespace

TfmCopEstab00::TfmCopEstab00(QWidget* parent)
    : forms::WizardPage(MaintenanceFrame("fmCopEstab00", kCopEstabCaption, &Encerrar, firstButtons(), "meDicas"),
                        parent) {
    SetMemoLines({QStringLiteral("Este   assistente  permite  que  você  transfira  TODOS os "),
                  QStringLiteral("empregados   de  um   estabelecimento   (inscrição/prefixo)"),
                  QStringLiteral("para outro estabelecimento (inscrição/prefixo)."), QString(),
                  QStringLiteral("O  estabelecimento de  origem  permanece  na base, ficando "),
                  QStringLiteral("a critério do usuário a sua exclusão. Todos  os empregados "),
                  QStringLiteral("serão transferidos para o estabelecimento de destino. "), QString(),
                  QStringLiteral("A transferência de informações possui regras bem definidas "),
                  QStringLiteral("que você deve conhecer.")});
    BackButton()->setEnabled(false);
    bbRegras = new QPushButton(QStringLiteral("&Regras >>"), Panel());
    bbRegras->setObjectName(QStringLiteral("bbRegras"));
    bbRegras->setAutoDefault(false);
    PanelLayout()->addWidget(bbRegras, 0, Qt::AlignLeft);
    // The global window pointer may be null, in which case the click does nothing.
    connect(bbRegras, &QPushButton::clicked, this, [] {
        if (fmCopEstabRegras) forms::ShowModal(fmCopEstabRegras);
    });
    fmCopEstab01 = std::make_unique<TfmCopEstab01>(*this);
    fmCopEstab02 = std::make_unique<TfmCopEstab02>(*this);
    fmCopEstab03 = std::make_unique<TfmCopEstab03>(*this);
}

// Defined here, where the three page classes are complete, because the unique_ptr members must see
// them to delete them.
TfmCopEstab00::~TfmCopEstab00() = default;

void TfmCopEstab00::PageShown() { NextButton()->setFocus(); }

void TfmCopEstab00::NextClicked() { GoNext(fmCopEstab01.get(), Hand::StayVisible); }
