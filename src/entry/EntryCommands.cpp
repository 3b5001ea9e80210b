#include "entry/EntryCommands.h"

#include "entry/ufmConEstab.h"
#include "entry/ufmDadosResp.h"
#include "entry/ufmExcluir.h"
#include "entry/ufmNovaDecl.h"
#include "platform/ui/Forms.h"
#include "shell/udmEntradaDados.h"
#include "shell/ufmLOBRIX.h"

namespace {

// "&Nova...": the new-declaration form leads to the establishment form (the
// employee form is made at start-up).
void ComandoNova() {
    fmNovaDecl = new TfmNovaDecl(fmLOBRIX);
    forms::ShowModal(fmNovaDecl);
    // A row appended but never posted goes with the table.
    dmEntradaDados->ta8Empresa.Close();
    delete fmNovaDecl;
    fmLOBRIX->activateWindow();
}

// "&Abrir...": the establishment list in open mode.
void ComandoAbrir() {
    fmConEstab->ModoExclusao = 0;
    forms::ShowModal(fmConEstab);
}

// "&Excluir...": the establishment list in delete mode, leading to the delete form.
void ComandoExcluir() {
    fmExcluir = new TfmExcluir(fmLOBRIX);
    fmConEstab->ModoExclusao = 1;
    forms::ShowModal(fmConEstab);
    fmConEstab->ModoExclusao = 0;
    delete fmExcluir;
    fmExcluir = nullptr;
}

}  // namespace

void RegisterEntryCommands(TfmLOBRIX& window) {
    using C = LobrixCommand;
    window.SetCommandHandler(C::Resp, [] { ShowDadosResp(fmLOBRIX); });
    window.SetCommandHandler(C::Nova, ComandoNova);
    window.SetCommandHandler(C::Abrir, ComandoAbrir);
    window.SetCommandHandler(C::Excluir, ComandoExcluir);
}
