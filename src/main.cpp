/*
 * Starts the program in a fixed order. The application object, translations, file dialogs and the
 * wait window are set up first. Startup then gets a callback that builds the long-lived forms and
 * wires the main window's commands to them. The event loop runs only while the main window is
 * shown, and shutdown gets the matching callback that deletes those forms, so the forms exist only
 * between StartProgram and EndProgram.
 */
#include "declfile/analis/ufmAnalis00.h"
#include "declfile/consulta/ufmConsultaDisquete.h"
#include "declfile/gravadecl/ufmGravaDecl00.h"
#include "declfile/import/ufmImport00.h"
#include "declfile/retif/ufmRetifDecl01.h"
#include "declfile/transmite/ufmTransmite.h"
#include "entry/EntryCommands.h"
#include "entry/pickers/StartupPickers.h"
#include "entry/ufmConEmpreg.h"
#include "entry/ufmConEstab.h"
#include "entry/ufmDadosEmpreg.h"
#include "entry/ufmSemEmpregados.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/LobrixApplication.h"
#include "platform/ui/QtTranslations.h"
#include "platform/ui/WaitWindow.h"
#include "rules/ufmVerInco00.h"
#include "shell/ProgramState.h"
#include "shell/startup/LobrixStartup.h"
#include "shell/reports/UfmRelatorio03.h"
#include "shell/reports/udmRaveRelatorios.h"
#include "shell/backup/ufmBackup00.h"
#include "shell/ufmLOBRIX.h"
#include "shell/backup/ufmRestore00.h"

// Hands the main window's commands the forms of the subsystems built on top
// of the shell; a command left without a handler stays disabled.
static void RegisterCommandHandlers(TfmLOBRIX& window) {
    using C = LobrixCommand;
    // Each handler calls Program() when its command fires, so it sees the year and version current
    // then, not those at registration.
    window.SetCommandHandler(C::BackupGravar, [] { ShowBackupForm(Program().AnoBase, fmLOBRIX); });
    window.SetCommandHandler(C::BackupRestaurar, [] { ShowRestoreForm(Program().AnoBase, fmLOBRIX); });
    window.SetCommandHandler(C::VisualizarCartela, [] { VisualizarCartela(Program().Versao, Program().AnoBase); });
    window.SetCommandHandler(C::EmitirCartela, [] { EmitirCartela(Program().Versao, Program().AnoBase); });
    // The entry forms' commands are wired by their own module, on the same window.
    RegisterEntryCommands(window);
    window.SetCommandHandler(C::VerInco, [] { ShowVerInco(); });
    window.SetCommandHandler(C::Relatorio, [] { ShowPrintWizard(); });
    window.SetCommandHandler(C::ImprimirDeclaracao, [] { ShowPrintWizardDeclaration(); });
    window.SetCommandHandler(C::Gravar, [] { ShowGravaDecl(fmLOBRIX); });
    window.SetCommandHandler(C::Analisador, [] { ShowAnalisador(fmLOBRIX); });
    window.SetCommandHandler(C::Particionar, [] { ShowParticionar(fmLOBRIX); });
    window.SetCommandHandler(C::ImpAnoAnterior, [] { ShowImportWizard(fmLOBRIX, QStringLiteral("Anterior - Ano 2008")); });
    window.SetCommandHandler(C::ImpAnoAtual, [] { ShowImportWizard(fmLOBRIX, QStringLiteral("Atual - Ano 2009")); });
    window.SetCommandHandler(C::Retif, [] { ShowRetifDecl(fmLOBRIX); });
    window.SetCommandHandler(C::ConsDisq, [] { ShowConsultaDisquete(fmLOBRIX); });
    window.SetCommandHandler(C::Transmite, [] { ShowTransmite(fmLOBRIX); });
    window.SetCommandHandler(C::ImprimirProtocolo, [] { ShowProtocoloTransmissao(fmLOBRIX); });
}

// The windows and modules that live for the whole run, created after the
// data modules, in their order of creation.
static void CreateStartupForms() {
    CreateStartupPickers();
    fmConEmpreg = new TfmConEmpreg(fmLOBRIX);
    fmConEstab = new TfmConEstab(fmLOBRIX);
    fmSemEmpregados = new TfmSemEmpregados;
    dmRaveRelatorios = new TdmRaveRelatorios;
    fmConsultaDisquete = new TfmConsultaDisquete;
    fmTransmite = new TfmTransmite;
    // One employee form serves every contract opened in the run.
    fmDadosEmpreg = new TfmDadosEmpreg;
    // The forms are still made when there is no main window; only the wiring of commands is
    // skipped.
    if (fmLOBRIX) RegisterCommandHandlers(*fmLOBRIX);
}

// Runs through EndProgram, undoing CreateStartupForms: the pickers, created first, are freed last,
// once the forms created after them are gone.
static void FreeStartupForms() {
    delete fmTransmite;
    fmTransmite = nullptr;
    delete fmConsultaDisquete;
    fmConsultaDisquete = nullptr;
    delete fmDadosEmpreg;
    fmDadosEmpreg = nullptr;
    delete dmRaveRelatorios;
    dmRaveRelatorios = nullptr;
    delete fmSemEmpregados;
    delete fmConEstab;
    fmConEstab = nullptr;
    delete fmConEmpreg;
    fmConEmpreg = nullptr;
    FreeStartupPickers();
}

int main(int argc, char** argv) {
    LobrixApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("LOBRIX"));
    ui::InstallQtTranslations();
    forms::PrepareEveryFileDialog();
    // Every wait behind another copy that no job's own bar tells is told in
    // this window, from the start on.
    forms::WaitWindow waitWindow;
    os::SetWaitTeller(&waitWindow);
    int rc = 0;
    // rc stays 0 when startup does not complete or the main window is not shown, and EndProgram
    // runs only after a completed start.
    if (StartProgram(CreateStartupForms) == StartOutcome::Started) {
        if (ShowMainWindow()) rc = app.exec();
        EndProgram(FreeStartupForms);
    }
    // The teller holds a pointer to the local waitWindow, so it is cleared before that window is
    // destroyed at the end of main.
    os::SetWaitTeller(nullptr);
    return rc;
}
