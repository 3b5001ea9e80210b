/*
 * Builds the contract-type wizard's introduction page and the button and frame settings that its
 * three pages share. The constructor creates pages two and three with a reference to this page, so
 * all three use its Encerrar flag. Avançar moves to page two while this page stays visible.
 */
#include "entry/maintenance/ufmAltVinculo00.h"

#include "entry/maintenance/ufmAltVinculo01.h"
#include "entry/maintenance/ufmAltVinculo02.h"

#include <QFrame>
#include <QPlainTextEdit>
#include <QPushButton>

// The captions are the other maintenance wizards' own; only the button names start with a capital
// B.
MaintenanceButtons AltVinculoButtons() {
    MaintenanceButtons b;
    b.back = "BtVoltar";
    b.next = "BtAvancar";
    b.cancel = "BtCancelar";
    return b;
}

forms::WizardFrame AltVinculoFrame(const char* objectName, std::uint8_t* endFlag, const MaintenanceButtons& buttons,
                                   const char* memoName) {
    forms::WizardFrame f = MaintenanceFrame(objectName, kAltVinculoCaption, endFlag, buttons, memoName);
    // Where MaintenanceFrame leaves the size fixed on wide screens, these pages rescale at every
    // width.
    f.scaleOnEveryWidth = true;
    return f;
}

TfmAltVinculo00::TfmAltVinculo00(QWidget* parent)
    : forms::WizardPage(
          AltVinculoFrame("fmAltVinculo00", &Encerrar, AltVinculoButtons(), "meDicas"),
          parent) {
    SetMemoLines({QStringLiteral("Este assistente permite que você altere o código de vínculo "),
                  QStringLiteral("de TODOS os empregados/servidor de um estabelecimento "),
                  QStringLiteral("(inscrição/prefixo). "), QString(),
                  QStringLiteral("Caso os empregados/servidores a alterar estejam em prefixos "),
                  QStringLiteral("diferentes, o procedimento deverá ser executado novamente "),
                  QStringLiteral("para o "), QStringLiteral("outro prefixo.")});
    // There is no earlier page to go back to.
    BackButton()->setEnabled(false);
    fmAltVinculo01 = std::make_unique<TfmAltVinculo01>(*this);
    fmAltVinculo02 = std::make_unique<TfmAltVinculo02>(*this);
}

TfmAltVinculo00::~TfmAltVinculo00() = default;

void TfmAltVinculo00::PageShown() { NextButton()->setFocus(); }

void TfmAltVinculo00::NextClicked() { GoNext(fmAltVinculo01.get(), Hand::StayVisible); }
