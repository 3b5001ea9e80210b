/*
 * Explains how the analysed file's establishments will be imported into the system tables so they
 * can be corrected there. On Confirma it hands over to the import selection for the program's base
 * year. The page hides while the import selection runs, then finishes if it still exists.
 */
#include "declfile/analis/ufmAnalisRegras.h"

#include "declfile/analis/ufmAnalis00.h"
#include "declfile/import/ufmImport02.h"

#include "shell/ProgramState.h"
#include "shell/udmDadosResp.h"

#include <QLabel>
#include <QPointer>
#include <QPlainTextEdit>

namespace {

forms::WizardFrame frame() {
    forms::WizardFrame f;
    f.objectName = QStringLiteral("fmAnalisRegras");
    f.caption = QStringLiteral("Acertando o arquivo através do LOBRIX");
    f.picture = fmAnalis00 ? fmAnalis00->Picture()->pixmap().toImage() : WizardPicture();
    f.pictureName = QStringLiteral("imAnalisRegras");
    f.memoName = QStringLiteral("Memo1");
    f.backName.clear();
    f.nextName = QStringLiteral("BtFechar");
    f.nextText = QStringLiteral("C&onfirma");
    f.cancelName = QStringLiteral("BtCancelar");
    f.design = {615, 352};
    f.wide = {820, 470};
    return f;
}

}  // namespace

TfmAnalisRegras::TfmAnalisRegras(QWidget* parent) : forms::WizardPage(frame(), parent) {
    // The text names the program's base year, read once when the page is built.
    const QString y = QString::number(Program().AnoBase);
    Memo1 = Memo();
    SetMemoLines({QStringLiteral("Para corrigir o arquivo através do LOBRIX") + y +
                      QStringLiteral(", todos os seus estabelecimentos serão importados para as tabelas do sistema, "
                                     "conforme as regras da importação:"),
                  QString(),
                  QStringLiteral("  - o estabelecimento que já existe no sistema mantém os seus dados de empregador "
                                 "e recebe apenas os empregados que ainda não possui;"),
                  QStringLiteral("  - o estabelecimento novo é importado com todos os seus empregados."), QString(),
                  QStringLiteral("Depois da importação, corrija as informações através da opção Declaração - "
                                 "Abrir..., examine-as com a Verificação de Inconsistências e grave o arquivo "
                                 "novamente."),
                  QString(), QStringLiteral("Clique no botão <Confirma> para importar os estabelecimentos.")});
}

void TfmAnalisRegras::BtFecharClick() {
    const int year = Program().AnoBase;
    // Keeps Finish from running on a page destroyed while the import selection was shown.
    QPointer<TfmAnalisRegras> self(this);
    hide();
    // The analysed file's rows are of the base year: every one of them is offered.
    ShowImportSelection(parentWidget(), ImportWizardCaption(QString::number(year)), year, false, true);
    if (self) Finish(forms::mrCancel);
}
