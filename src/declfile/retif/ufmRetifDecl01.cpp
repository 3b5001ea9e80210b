/*
 * Opens the amendment wizard at its introduction page. Building the page first makes sure the
 * shared data module exists, switches it to amendment mode and sets the wizard title. The page
 * then saves its geometry and title into that module and copies the structure of three tables into
 * working tables. ShowRetifDecl shows the rules notice modally first. It shows this page only when
 * every table copy succeeded, and deletes the page either way.
 */
#include "declfile/retif/ufmRetifDecl01.h"

#include "declfile/gravadecl/ufmGravaDecl00.h"
#include "declfile/retif/ufmRetifDecl02.h"
#include "declfile/retif/ufmRetifRegras.h"

#include "platform/ui/MessageService.h"
#include "shell/DeclarationTables.h"
#include "shell/UdmLobrix.h"
#include "shell/udmDadosResp.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

forms::WizardFrame firstFrame() {
    // The data module is made only once and reused by later runs of the wizard.
    if (!dmDadosResp) dmDadosResp = new TdmDadosResp();
    dmDadosResp->ModoRetificacao = 1;
    dmDadosResp->TituloAssistente = QStringLiteral("Assistente para Retificação de Declaração");
    // Runs as the base class argument, so mode and title are set before WizardPage is constructed.
    return GravaDeclFrame(QStringLiteral("fmretifdecl01"), QStringLiteral("meRetif01_"));
}

}  // namespace

TfmRetifDecl01::TfmRetifDecl01(QWidget* parent) : forms::WizardPage(firstFrame(), parent) {
    SetMemoLines({QStringLiteral("Clique em <Avançar> para selecionar os estabelecimentos e os empregados/servidores "
                                 "que devem ser retificados"),
                  QString(),
                  QStringLiteral("A correção dos dados do próprio estabelecimento é feita por meio da central de "
                                 "atendimento da declaração, cujo telefone é informado nos sítios oficiais da "
                                 "declaração.")});
    lblAno = AddYearLabel(this);
    // The first page has nothing to go back to.
    BackButton()->setEnabled(false);
    pGuardaPosicao();

    db::Database& database = *TdmLobrix::OpenAlias();
    // The && chain stops at the first table that fails, so later tables are not attempted.
    tablesReady_ = TryCopyTableStructure(QStringLiteral("BD8resp"), QStringLiteral("Te8resp"), database, true) &&
                   TryCopyTableStructure(QStringLiteral("BD8emp"), QStringLiteral("Te8emp"), database, true) &&
                   TryCopyTableStructure(QStringLiteral("BD8vinc"), QStringLiteral("Te8vinc"), database, true);
    if (!tablesReady_)
        msg::ShowError(QStringLiteral("Erro na inicialização dos arquivos para gravação de declaração.\r"
                                      "Processo será interrompido"));
}

TfmRetifDecl01::~TfmRetifDecl01() { FreeWizardModule(); }

void TfmRetifDecl01::pGuardaPosicao() {
    StoreGeometry(dmDadosResp->GeometriaAssistente);
    dmDadosResp->TituloAssistente = windowTitle();
}

void TfmRetifDecl01::PageShown() {
    setWindowTitle(dmDadosResp->TituloAssistente);
    NextButton()->setFocus();
}

void TfmRetifDecl01::bbAvancarClick() {
    if (!OpenWizardEstablishments(CancelButton())) return;
    GoNext(std::make_unique<TfmRetifDecl02>());
}

void ShowRetifDecl(QWidget* parent) {
    {
        TfmRetifRegras notice(parent);
        forms::ShowModal(&notice);
    }
    auto* page = new TfmRetifDecl01(parent);
    if (page->WorkingTablesReady()) forms::ShowModal(page);
    // Deleting the page runs its destructor, which frees the wizard module even when the page was
    // never shown.
    delete page;
}
