#include "shell/startup/LobrixStartup.h"

#include "platform/AppPaths.h"
#include "platform/db/Database.h"
#include "platform/db/OwnTables.h"
#include "platform/os/FileSet.h"
#include "platform/os/SharedFolder.h"
#include "platform/os/SingleInstance.h"
#include "platform/ui/LobrixApplication.h"
#include "platform/ui/MessageService.h"
#include "shell/EstablishmentHold.h"
#include "shell/ugExcecao.h"
#include "shell/UdmLobrix.h"
#include "shell/backup/RestoreSwap.h"
#include "shell/startup/StartupDebris.h"
#include "shell/startup/Ugvertab.h"
#include "shell/backup/ufmRestore00.h"
#include "shell/udmEntradaDados.h"
#include "shell/helpmenu/ufmInicioRegras.h"
#include "shell/ufmLOBRIX.h"
#include "shell/startup/ufmSplash.h"
#include "shell/startup/ugMultInst.h"
#include "shell/ProgramState.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <memory>
#include <optional>
#include <unistd.h>

namespace {
std::unique_ptr<os::NamedMutex>& programMutex() {
    static std::unique_ptr<os::NamedMutex> mutex;
    return mutex;
}
std::unique_ptr<db::FolderUse>& folderUse() {
    static std::unique_ptr<db::FolderUse> use;
    return use;
}

QString MainFileProblemText(const QString& path) {
    return QStringLiteral("Não foi possível abrir o arquivo \"%1\" da pasta Dados.\n"
                          "Sem ele, uma gravação interrompida (por uma queda de energia, por exemplo) pode deixar "
                          "as tabelas da declaração em desacordo entre si.\n"
                          "Apague esse arquivo ou libere o acesso a ele e inicie o LOBRIX novamente.")
        .arg(QDir::toNativeSeparators(path));
}

// The first of Dados and its declaration tables that takes no writes from
// this user (a read-only disk refuses them to every user); empty when all do.
QString UnwritableDataPath() {
    const QString dados = AppPaths::dataFolder();
    if (::access(QFile::encodeName(dados).constData(), W_OK) != 0) return dados;
    for (const char* table : {"Bd8emp.DB", "Bd8vinc.DB", "bd8resp.DB"}) {
        const QString path = AppPaths::findNoCase(dados, QString::fromLatin1(table));
        if (QFileInfo::exists(path) && ::access(QFile::encodeName(path).constData(), W_OK) != 0) return path;
    }
    return QString();
}

// The table check, and the restore of a backup when a declaration table is
// damaged: the main window, whose menu holds the restore, never opens on a
// damaged table. Started when the tables are usable.
StartOutcome CheckTablesOrRestore(QWidget& splash) {
    for (;;) {
        TableProblem problem;
        if (CheckTablesAtStartup(&problem)) return StartOutcome::Started;
        switch (problem.kind) {
        case TableProblem::Missing:
            msg::ShowWarning(QStringLiteral("Faltam arquivos para execução do sistema. Instale novamente o LOBRIX."));
            return StartOutcome::MissingFiles;
        case TableProblem::InUse:
            // Intact, and perhaps newer than any backup: never advise a restore.
            msg::ShowWarning(problem.text.isEmpty() ? TableInUseMessage(problem.path) : problem.text);
            return StartOutcome::TableInUse;
        case TableProblem::NoAccess:
            // Never read, so neither damaged nor to be replaced by a backup.
            msg::ShowWarning(NoAccessTableMessage(problem.path));
            return StartOutcome::NoAccess;
        case TableProblem::NotOwn:
            // Not the program's, never read: named, and left to whoever put it there.
            msg::ShowWarning(os::NotOwnEntryText(problem.path));
            return StartOutcome::NotOwnEntry;
        case TableProblem::Damaged:
        case TableProblem::None:
            break;
        }
        if (!IsDeclarationTableFile(problem.path)) {
            msg::ShowError(DamagedTableMessage(problem.path));
            return StartOutcome::DamagedFile;
        }
        splash.hide();
        const bool restore = msg::ShowBox(msg::BoxKind::Error, DamagedTableRestoreQuestion(problem.path),
                                          msg::BoxButtons::YesNo) == QLatin1String("mrYes");
        if (!restore || !ShowRestoreForm(Program().AnoBase)) return StartOutcome::DamagedFile;
        // The tables restored are checked again, as any others.
        splash.show();
        QApplication::processEvents();
    }
}

// A restore cut short leaves the tables half the archive's and half the old
// ones, which only a start alone on Dados completes or undoes: until then no
// copy opens, writes or backs up those tables.
void RefuseTablesOfAnUnfinishedRestore(const QString& tablePath) {
    if (ReplacedByUnfinishedRestore(tablePath))
        throw db::DbError(db::ErrorKind::Busy, db::kTableBusy,
                          QStringLiteral("Table is busy.\nTable: %1").arg(QDir::toNativeSeparators(tablePath)))
            .setToldText(UnfinishedRestoreText());
}

// A restore whose box never came up (the copy ended first) replaced the
// tables: its user is told now where the tables it replaced are kept. The
// sets told stay until the next start.
void TellKeptSetsOfInterruptedRestores(const QList<KeptSet>& sets, QWidget& splash) {
    if (sets.isEmpty()) return;
    splash.hide();
    for (const KeptSet& set : sets) {
        msg::ShowInformation(QStringLiteral("Uma restauração de cópia de segurança foi interrompida antes do fim, mas "
                                            "as tabelas da declaração já são as da cópia restaurada.\n") +
                             KeptSetText(AppPaths::dataFolder(), set));
        KeptSetTold(AppPaths::dataFolder(), set.number);
    }
    splash.show();
    QApplication::processEvents();
}

// A link or anything else in the place of the mark that tells whether other
// copies use the folder: named, and the start goes on without mending what
// an earlier run left, as beside another copy.
void TellMarkNotOwn(const db::FolderUse& use, QWidget& splash) {
    if (use.NotOwnMark().isEmpty()) return;
    splash.hide();
    msg::ShowWarning(os::NotOwnEntryText(use.NotOwnMark()));
    splash.show();
    QApplication::processEvents();
}

// Folders a removal left, too deep or too wide to walk: named once, and the
// start goes on. The splash, while there is one, makes way for the box.
void TellFoldersLeft(os::FoldersLeft& left, QWidget* splash) {
    const QStringList folders = left.take();
    if (folders.isEmpty()) return;
    if (splash) splash->hide();
    msg::ShowWarning(os::FoldersLeftText(folders));
    if (!splash) return;
    splash->show();
    QApplication::processEvents();
}

// The program writes its records (a restore's, a write's renames) as files:
// a link or anything else at such a name is none of them. It is neither read
// nor changed, and named.
void TellRecordsNotOwn(QWidget& splash) {
    const QString transmite = AppPaths::findNoCase(AppPaths::programFolder(), QStringLiteral("Transmite"));
    for (const QString& record : {RestoreIntentPath(AppPaths::dataFolder()), os::RenameRecordPath(transmite)}) {
        const os::EntryKind there = os::KindAt(record);
        if (there == os::EntryKind::Missing || there == os::EntryKind::File) continue;
        splash.hide();
        msg::ShowWarning(os::NotOwnEntryText(record));
        splash.show();
        QApplication::processEvents();
    }
}

}  // namespace

StartOutcome StartProgram(const std::function<void()>& createForms) {
    ResetProgramState();
    db::TableLock::SetUseCheck(&RefuseTablesOfAnUnfinishedRestore);
    // The main window installs it too; before it exists, start-up failures are fatal all the same.
    InstallFatalErrorHandler();
    if (!MultInstInitialize()) {
        if (!MultInstCannotLock()) {
            // The running copy comes to the front; one that does not answer
            // would leave the user with nothing on the screen and no word.
            if (!os::SendWake(QString::fromLatin1(kMultInstMessageName)))
                msg::ShowWarning(QStringLiteral(
                    "O LOBRIX já está sendo executado neste computador, mas a janela dele não respondeu.\n"
                    "Procure a janela do LOBRIX aberta (na barra de tarefas ou em outra área de trabalho). Se ela "
                    "não aparecer, encerre o LOBRIX que está sendo executado e inicie-o novamente."));
            return StartOutcome::OtherInstance;
        }
        msg::ShowError(MultInstCannotLockText());
        return StartOutcome::Failed;
    }

    auto mutex = std::make_unique<os::NamedMutex>(QString::fromLatin1(kProgramMutexName));
    if (mutex->cannotLock()) {
        msg::ShowError(MultInstCannotLockText());
        MultInstFinalize();
        return StartOutcome::Failed;
    }
    if (mutex->alreadyExists()) {
        msg::ShowError(QStringLiteral("Este programa já está sendo executado."));
        MultInstFinalize();
        return StartOutcome::AlreadyRunning;
    }
    programMutex() = std::move(mutex);
    // Another user's items in every place of this user's folder for the
    // guard: said, and the start goes on without it.
    if (const QString notOwn = MultInstNotOwnText(); !notOwn.isEmpty()) msg::ShowWarning(notOwn);

    // What the removals of this start leave, too deep or too wide to walk.
    os::FoldersLeft left;
    auto splash = std::make_unique<TfmSplash>();
    splash->show();
    QApplication::processEvents();

    // What an earlier run left half done is mended only while no other copy
    // (another user's, on the same Dados) uses the folder: its restore, its
    // write or its analysis may be running now.
    auto use = std::make_unique<db::FolderUse>(AppPaths::dataFolder());
    // The tables an earlier restore replaced stay until this start succeeds;
    // those a restore of this start replaces, and those of a restore whose
    // user is told only now, stay until the next one. Another copy's user
    // may still want his.
    const bool alone = use->TakeAlone();
    QStringList keptBefore;
    QList<KeptSet> notTold;
    if (alone) {
        // A restore that a crash interrupted is finished or undone before any
        // table is looked at.
        FinishInterruptedRestore(AppPaths::dataFolder());
        notTold = KeptSetsNotTold(AppPaths::dataFolder());
        for (const QString& kept : KeptOldFiles(AppPaths::dataFolder()))
            if (std::none_of(notTold.begin(), notTold.end(),
                             [&](const KeptSet& set) { return set.names.contains(QFileInfo(kept).fileName()); }))
                keptBefore << kept;
        // Parts of a declaration written in full before a crash take their names;
        // parts of a write that never finished are only debris.
        const QString transmite = AppPaths::findNoCase(AppPaths::programFolder(), QStringLiteral("Transmite"));
        // A record that still cannot be completed keeps the files it names.
        if (os::FinishInterruptedRenames(transmite)) {
            const os::SharedFolder out = os::SharedFolder::Open(transmite);
            for (const QString& name : out.names())
                if (name.endsWith(QStringLiteral(".dec.tmp"), Qt::CaseInsensitive) &&
                    out.kind(name) != os::EntryKind::Folder)
                    out.removeFile(name);
        }
        RemoveUnfinishedRunDebris(AppPaths::dataFolder());
    }
    // Another copy that holds the folder alone lets go in a moment; whoever
    // holds it longer is waited for with a word, and may be given up.
    if (!use->Share()) {
        splash.reset();
        use.reset();
        programMutex().reset();
        MultInstFinalize();
        return StartOutcome::WaitGivenUp;
    }
    folderUse() = std::move(use);
    // The own folders of copies that ended without removing them (with their
    // runs' working tables, findings and summaries, the analyser's copy of its
    // input, their restores' extractions): each folder's owner is asked
    // through the folder's own lock, so that a running copy keeps its own
    // whatever became of the shared marker.
    db::RemoveOwnFoldersLeft(AppPaths::dataFolder());
    // Lock files an older version left open to every user keep only the
    // rights of those who may write the folder: a user who may only read it
    // holds none of the others (the tables' locks keep so as they are opened).
    db::ReadHoldMark::MayBeTaken(AppPaths::dataFolder());
    EstablishmentHold::KeepToWriters(AppPaths::dataFolder());
    TellFoldersLeft(left, splash.get());
    TellKeptSetsOfInterruptedRestores(notTold, *splash);
    TellMarkNotOwn(*folderUse(), *splash);
    TellRecordsNotOwn(*splash);
    // Another copy's restore that did not finish is for a start alone to end.
    const StartOutcome checked = RestoreUnfinished(AppPaths::dataFolder()) ? StartOutcome::RestoreUnfinished
                                                                           : CheckTablesOrRestore(*splash);
    if (checked == StartOutcome::RestoreUnfinished) {
        splash->hide();
        msg::ShowWarning(UnfinishedRestoreText());
    }
    if (checked != StartOutcome::Started) {
        splash.reset();
        folderUse().reset();
        programMutex().reset();
        MultInstFinalize();
        return checked;
    }

    // The output folder of drive C:, so that a first write finds it. When it
    // cannot be made the writer names the folder and the cause.
    if (const os::SharedFolder program = os::SharedFolder::Open(AppPaths::programFolder());
        program.kind(program.findNoCase(QStringLiteral("Transmite"))) == os::EntryKind::Missing)
        program.makeFolder(QStringLiteral("Transmite"));

    // A table that cannot be opened ends the program through the fatal-error
    // box; one that another copy took since the check is in use, as above.
    std::optional<db::DbError> inUse;
    const bool created = appguard::RunGuarded([&] {
        try {
            dmLobrix = new TdmLobrix;
            auto* window = new TfmLOBRIX;
            fmLOBRIX = window;
            MultInstSetMainForm(window);
            dmEntradaDados = new TdmEntradaDados;
            CreateStartupTips(*window);
            if (createForms) createForms();
        } catch (const db::DbError& e) {
            if (e.kind() != db::ErrorKind::Busy) throw;
            inUse = e;
        }
    });
    if (inUse) {
        splash.reset();
        EndProgram();
        msg::ShowWarning(inUse->noWriteAccess() || !inUse->toldText().isEmpty() ? ExpectedEngineErrorText(*inUse)
                                                : QStringLiteral("Nenhum usuário pode estar usando o sistema: \"%1\"")
                                                      .arg(inUse->text()));
        return StartOutcome::TableInUse;
    }
    if (!created) {
        splash.reset();
        EndProgram();
        return StartOutcome::Failed;
    }
    splash->hide();
    splash.reset();
    // A folder that stood in a table's place was kept like a file.
    const os::SharedFolder dados = os::SharedFolder::Open(AppPaths::dataFolder());
    for (const QString& kept : keptBefore) dados.removeTree(QFileInfo(kept).fileName());
    TellFoldersLeft(left, nullptr);
    // Without the main file, the tables that one step changes together are
    // written one by one: said once, so that the user can mend it.
    if (const QString problem = dmLobrix->dbZuvo->MainFileProblem(); !problem.isEmpty())
        msg::ShowWarning(MainFileProblemText(problem));
    // What nothing typed could be saved into is said now, before anything is typed.
    if (const QString unwritable = UnwritableDataPath(); !unwritable.isEmpty())
        msg::ShowWarning(unwritable == AppPaths::dataFolder() ? ReadOnlyDataFolderMessage(unwritable)
                                                              : ReadOnlyTableFileMessage(unwritable));
    return StartOutcome::Started;
}

bool ShowMainWindow() {
    if (!fmLOBRIX) return false;
    // An error in the first show reaches the fatal-error box, whose request
    // to end cannot stop a message loop that has not started yet.
    const bool shown = appguard::RunGuarded([] {
        fmLOBRIX->showMaximized();
        // Without a window manager nobody else hands the window the keyboard (its first activation
        // also brings up the start-up tips).
        fmLOBRIX->activateWindow();
    });
    return shown && !appguard::TerminateRequested();
}

void EndProgram(const std::function<void()>& freeForms) {
    if (freeForms) freeForms();
    FreeStartupTips();
    MultInstSetMainForm(nullptr);
    delete fmLOBRIX;
    // The main window's close handler may have freed them already.
    delete dmEntradaDados;
    delete dmLobrix;
    folderUse().reset();
    programMutex().reset();
    MultInstFinalize();
}
