#include "shell/backup/ufmRestore00.h"

#include "platform/AppPaths.h"
#include "platform/db/Database.h"
#include "platform/db/Open.h"
#include "platform/db/OwnTables.h"
#include "platform/os/SharedFolder.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/MessageService.h"
#include "shell/DeclarationTables.h"
#include "shell/backup/RestoreSwap.h"
#include "shell/startup/TableFileCheck.h"
#include "shell/ugExcecao.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <algorithm>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kRestoreError = QStringLiteral("Ocorreu um erro durante o processo de restauração.");
const QString kTableMissing = QStringLiteral("A cópia de segurança não traz a tabela \"%1\".\n"
                                            "Os dados existentes não foram alterados.");
const QString kDamagedTable =
    QStringLiteral("A tabela \"%1\" da cópia de segurança está danificada ou não é uma tabela da declaração.\n"
                   "Os dados existentes não foram alterados.");
const QString kTablesInUse =
    QStringLiteral("As tabelas da declaração estão em uso.\n"
                   "Feche as janelas da declaração, nesta e nas outras cópias do LOBRIX que usam a pasta Dados, e "
                   "restaure a cópia novamente.\n"
                   "Os dados existentes não foram alterados.");
const QString kCopyFailed =
    QStringLiteral("Não foi possível gravar as tabelas restauradas na pasta Dados.\n"
                   "Os dados existentes não foram alterados.");

// The tables a backup saves; nothing else of an archive is restored.
QList<db::TableDef> declarationTables() {
    return {DeclarationTables::BD8Emp(), DeclarationTables::BD8Vinc(), DeclarationTables::BD8Resp()};
}

bool isDeclarationTable(const QString& fileName) {
    const QList<db::TableDef> tables = declarationTables();
    return std::any_of(tables.begin(), tables.end(), [&](const db::TableDef& t) {
        return t.fileName.compare(fileName, Qt::CaseInsensitive) == 0;
    });
}

// Holds a table file exclusively, at the engine's level, while it is
// replaced: nobody reads or writes it meanwhile, and a transaction left
// behind by a crash is rolled back before its journal could touch the new file.
class ExclusiveHold {
public:
    // False only when someone else holds the table. A file that is no table
    // any more (the damage the restore is there to mend) cannot be held by
    // anybody either: its lock file keeps the others out.
    bool hold(const QString& path) {
        sqlite3* c = nullptr;
        if (db::OpenConnection(path, &c, SQLITE_OPEN_READWRITE) != SQLITE_OK) {
            const int rc = sqlite3_errcode(c);
            sqlite3_close_v2(c);
            return !busy(rc);
        }
        // Past 2 s, another copy's commit under way (or a check that holds
        // the declaration) is waited for with a word.
        waits_.push_back(std::make_unique<db::OwnConnectionWait>(c, QFileInfo(path).absolutePath(),
                                                                 QFileInfo(path).absoluteFilePath(), 2000));
        connections_.push_back(c);
        const int rc = sqlite3_exec(c, "BEGIN EXCLUSIVE; SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr);
        return rc == SQLITE_OK || !busy(rc);
    }
    ~ExclusiveHold() {
        for (sqlite3* c : connections_) {
            sqlite3_exec(c, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close_v2(c);
        }
    }

private:
    static bool busy(int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; }
    std::vector<sqlite3*> connections_;
    std::vector<std::unique_ptr<db::OwnConnectionWait>> waits_;
};

// Copies an extracted table beside its target in Dados, into a file made
// now (never one found under that name), with the rights and group of the
// file it replaces (`old`). `groupKept` is false when the group could not
// be kept: its other users can no longer write the table.
// The extracted table is read through the run's folder held since it was
// made: only a regular file, never one waited on.
bool CopyAside(const os::SharedFolder& from, const QString& source, const os::SharedFolder& folder,
               const QString& name, const struct stat* old, bool& groupKept) {
    const int sourceFd = from.openFile(source, O_RDONLY);
    QFile in;
    if (sourceFd < 0 || !in.open(sourceFd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (sourceFd >= 0) ::close(sourceFd);
        return false;
    }
    const int fd = folder.makeTemporary(name, 0666);
    QFile out;
    if (fd < 0 || !out.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0) ::close(fd);
        return false;
    }
    groupKept = !old || os::TakeRightsOf(fd, *old);
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(1 << 20);
        if (in.error() != QFileDevice::NoError || out.write(chunk) != chunk.size()) return false;
    }
    return out.flush() && in.error() == QFileDevice::NoError;
}

QString GroupLostText(const QStringList& names) {
    return QStringLiteral("Os arquivos restaurados \"%1\" não puderam manter o grupo de usuários dos arquivos que "
                          "substituíram: os outros usuários desse grupo não podem mais gravá-los. Peça ao "
                          "administrador do computador que devolva o grupo a esses arquivos.")
        .arg(names.join(QStringLiteral("\", \"")));
}

}  // namespace

void UpgradeDeclarationTables(const QString& folder) {
    // A connection of its own, closed on return, so the folder can be removed.
    db::Database database(folder);
    const db::TableDef emp = database.tableDef(QStringLiteral("Bd8emp.DB"));
    if (emp.fieldIndex(QStringLiteral("TxtCnae")) >= 0) return;
    db::Transaction transaction(database);
    for (const QString& table : {QStringLiteral("Bd8emp.DB"), QStringLiteral("Bd8vinc.DB")}) {
        const db::Database::Attached a = database.attach(table);
        for (const db::FieldDef& c : OlderLayoutMissingColumns(table))
            database.exec(QStringLiteral("ALTER TABLE %1.%2 ADD COLUMN %3 TEXT(%4) NOT NULL DEFAULT ''")
                              .arg(a.schema, db::quoted(a.table), db::quoted(c.name))
                              .arg(c.width));
    }
    transaction.commit();
}

TfmRestore00::TfmRestore00(int anoBase, QWidget* parent)
    : ArchiveJobForm({QStringLiteral("fmRestore00"),
                      QStringLiteral("Restaurar Cópia de Segurança "),
                      {
                          QStringLiteral("Esta opção permite ao usuário restaurar a cópia de segurança."),
                          QStringLiteral("Todas  as  informações  contidas  na  base  de  dados  do  sistema serão "),
                          QStringLiteral("substituídas pelas existentes nos arquivos."),
                          QString(),
                          QStringLiteral("Clique no botão <Iniciar> para restaurar os dados da cópia de segurança."),
                      },
                      QStringLiteral("laRestore"),
                      QStringLiteral("Progresso restauração da cópia de segurança"),
                      QStringLiteral("prRestore"),
                      QStringLiteral("Cancelar o processo de Restore ?")},
                     parent),
      laRestore(progressLabel_),
      prRestore(progressBar_),
      anoBase_(anoBase) {
    makeOpenDialog();

    bkRestore.OnProgress = [this](TBackupFile* s, const QString& f, int p, bool& c) { bkRestoreProgress(s, f, p, c); };
    bkRestore.OnNeedDisk = [this](TBackupFile* s, quint16 d, bool& c) { bkRestoreNeedDisk(s, d, c); };
    bkRestore.OnError = [this](TBackupFile* s, int e, const QString& t) { bkRestoreError(s, e, t); };
    bkRestore.OnRestoreFile = [this](TBackupFile* s, QString& f, int fa, bool& r) { bkRestoreRestoreFile(s, f, fa, r); };
}

void TfmRestore00::makeOpenDialog() {
    odRestore = new QFileDialog(this, QStringLiteral("Restaurar arquivo de Backup ..."));
    odRestore->setObjectName(QStringLiteral("odRestore"));
    odRestore->setAcceptMode(QFileDialog::AcceptOpen);
    odRestore->setFileMode(QFileDialog::AnyFile);
    odRestore->setNameFilter(QStringLiteral("Backup LOBRIX (BKP) (*.BKP *.bkp)"));
    odRestore->setDefaultSuffix(QStringLiteral("BKP"));
}

TfmRestore00::~TfmRestore00() = default;

QString TfmRestore00::WorkFolder() const { return work_ ? work_->path() : QString(); }

QString TfmRestore00::NoUpdateName() const { return QStringLiteral("Zuvo%1_noupdate.bkp").arg(anoBase_); }

void TfmRestore00::bbActionClick() {
    if (bkRestore.IsBusy()) return;
    // Another restore that has not finished holds the tables until a start
    // alone: nothing is asked of a user whose restore could not run.
    if (RestoreUnfinished(AppPaths::dataFolder())) {
        msg::ShowError(UnfinishedRestoreText());
        finish();
        return;
    }
    if (!msg::AskYesNo(QStringLiteral("Ao restaurar a Base de Dados do LOBRIX, os dados existentes nela serão "
                                      "perdidos.\nVocê confirma a operação?")))
        return;
    if (!odRestore) makeOpenDialog();
    const QString chosen = forms::RunFileDialog(*odRestore);
    // The dialog keeps looking at the files of the folder it showed, opening
    // and closing them: that would drop the locks held on the tables while
    // they are replaced.
    delete odRestore;
    odRestore = nullptr;
    if (chosen.isEmpty()) {
        finish();
        return;
    }
    EnterArchiveFolder(chosen);
    if (QStringLiteral(".") + QFileInfo(chosen).suffix().toUpper() != QLatin1String(".BKP")) {
        msg::ShowPlain(QStringLiteral("Extensao inválida de arquivo de backup."));
    } else if (!QFileInfo(chosen).isFile()) {
        msg::ShowPlain(QStringLiteral("Arquivo inexistente."));
    } else if (!IsValidArchive(chosen)) {
        msg::ShowPlain(QStringLiteral("Esse não é um arquivo de backup ZUVO válido"));
    } else {
        RunRestore(chosen);
    }
    finish();
}

bool TfmRestore00::IsValidArchive(const QString& archiveName) {
    // An unreadable header is one more way of not being a valid archive: the
    // caller's one box says so, without the component's own error first.
    auto onError = std::move(bkRestore.OnError);
    bkRestore.OnError = [](TBackupFile*, int, const QString&) {};
    QString title;
    bkRestore.GetArchiveInfo(archiveName, nullptr, title);
    bkRestore.OnError = std::move(onError);
    return title == QStringLiteral("Zuvo%1").arg(anoBase_);
}

bool TfmRestore00::RunRestore(const QString& archiveName) {
    archiveName_ = archiveName;
    completed_ = false;
    bbAction->setEnabled(false);
    // Each run extracts into a folder of its own, inside this copy's own
    // folder in Dados, made now and removed however the run ends: a restore
    // running at the same moment (here or in another copy) never meets it.
    work_ = std::make_unique<os::RunFolder>(db::OwnFolder(AppPaths::dataFolder()), QStringLiteral("restauracao-"));
    const auto endRun = qScopeGuard([this] {
        DeleteFiles();
        bbAction->setEnabled(true);
    });
    if (!work_->isValid()) {
        msg::ShowPlain(kRestoreError);
        return false;
    }
    const QString work = WorkFolder();
    prRestore->setValue(0);
    laRestore->show();
    prRestore->show();

    bool extracted = false;
    try {
        extracted = bkRestore.Restore(archiveName, work);
    } catch (const EBackupError&) {
        msg::ShowPlain(kRestoreError);
    }
    bool done = false;
    if (extracted) {
        if (extractedTablesUsable()) {
            bool upgraded = true;
            if (QFileInfo(archiveName).fileName() != NoUpdateName()) {
                // Upgraded before the copy, so a failure leaves Dados as it was.
                try {
                    UpgradeDeclarationTables(work);
                } catch (const db::DbError& e) {
                    upgraded = false;
                    msg::ShowError(kRestoreError + QLatin1Char('\n') + EngineErrorDetail(e));
                }
            }
            done = upgraded && CopyFiles();
        }
    }
    DeleteFiles();
    if (done) {
        completed_ = true;
        QString text = QStringLiteral("Restauração da cópia bem sucedida.");
        if (!keptSet_.names.isEmpty()) text += QLatin1Char('\n') + KeptSetText(AppPaths::dataFolder(), keptSet_);
        if (!groupLost_.isEmpty()) text += QLatin1Char('\n') + GroupLostText(groupLost_);
        msg::ShowInformation(text);
        // Told: the next start alone may release them.
        KeptSetTold(AppPaths::dataFolder(), keptSet_.number);
    }
    return done;
}

bool TfmRestore00::extractedTablesUsable() {
    const QString work = WorkFolder();
    for (const db::TableDef& table : declarationTables()) {
        const QString path = AppPaths::findNoCase(work, table.fileName);
        if (!QFileInfo(path).isFile()) {
            msg::ShowError(kTableMissing.arg(table.fileName));
            return false;
        }
        if (!TableFileMatches(path, table, true, OlderLayoutMissingColumns(table.fileName))) {
            msg::ShowError(kDamagedTable.arg(table.fileName));
            return false;
        }
    }
    return true;
}

bool TfmRestore00::CopyFiles() {
    const QString work = WorkFolder();
    const QString dados = AppPaths::dataFolder();
    QList<SwapFile> files;
    QStringList sources;
    for (const db::TableDef& table : declarationTables()) {
        const QString target = AppPaths::findNoCase(dados, table.fileName);
        files << SwapFile{target, QFileInfo::exists(target)};
        sources << QFileInfo(AppPaths::findNoCase(work, table.fileName)).fileName();
    }
    // 1. Nobody may have the tables open while they are replaced, nor
    // another restore write beside them: every table is held, even one
    // missing, before anything is written in Dados.
    std::vector<std::unique_ptr<db::TableLock>> locks;
    ExclusiveHold holds;
    for (const SwapFile& f : std::as_const(files)) {
        bool held = false;
        QString refusal = kTablesInUse;
        try {
            locks.push_back(std::make_unique<db::TableLock>(f.target, true));
            held = !f.hadOld || holds.hold(f.target);
        } catch (const db::DbError& e) {
            if (!e.toldText().isEmpty()) refusal = e.toldText();
        }
        if (!held) {
            msg::ShowError(refusal);
            return false;
        }
    }
    // Another restore's record would be replaced by this one's.
    if (RestoreUnfinished(dados)) {
        msg::ShowError(UnfinishedRestoreText());
        return false;
    }

    // 2. Every file copied beside its target: a full disk shows here. Each
    // takes the rights and group of the table it replaces, so that the
    // other users of a shared Dados can go on writing it.
    const os::SharedFolder folder = os::SharedFolder::Open(dados);
    QStringList groupLost;
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString freshName = QFileInfo(FreshSideFile(files[i].target)).fileName();
        struct stat old {};
        const bool hadOld = files[i].hadOld && folder.status(QFileInfo(files[i].target).fileName(), &old) &&
                            S_ISREG(old.st_mode);
        bool kept = true;
        if (!CopyAside(work_->folder(), sources[i], folder, freshName, hadOld ? &old : nullptr, kept)) {
            for (const SwapFile& f : std::as_const(files)) folder.removeFile(QFileInfo(FreshSideFile(f.target)).fileName());
            msg::ShowError(kCopyFailed);
            return false;
        }
        if (!kept) groupLost << QFileInfo(files[i].target).fileName();
    }

    // 3. The swap: all tables new, or, when a step fails, all old.
    keptSet_ = KeptSet();
    if (!SwapInNewFiles(dados, files, &keptSet_)) {
        msg::ShowError(kCopyFailed);
        return false;
    }
    groupLost_ = groupLost;
    return true;
}

void TfmRestore00::DeleteFiles() { work_.reset(); }

void TfmRestore00::bkRestoreProgress(TBackupFile*, const QString&, int Percent, bool&) { ShowProgress(Percent); }

void TfmRestore00::bkRestoreNeedDisk(TBackupFile*, quint16 DiskID, bool& Continue) {
    // The volume is asked for until its file is found: say which file, and where.
    const QString volume = TBackupFile::VolumeName(archiveName_, DiskID);
    const QString answer =
        msg::ShowBox(msg::BoxKind::Information,
                     QStringLiteral("Insira o volume n° %1: o arquivo \"%2\" na pasta \"%3\".")
                         .arg(DiskID)
                         .arg(QFileInfo(volume).fileName(), QDir::toNativeSeparators(QFileInfo(volume).absolutePath())),
                     msg::BoxButtons::OkCancel);
    if (answer != QLatin1String("mrOk")) {
        Continue = false;
        return;
    }
    WaitForDrive();
}

void TfmRestore00::bkRestoreError(TBackupFile*, int, const QString&) {
    msg::ShowPlain(kRestoreError);
    StopAfterError();
}

void TfmRestore00::bkRestoreRestoreFile(TBackupFile*, QString& Filename, int, bool& DoRestore) {
    // Only the files a backup makes: anything else an archive carries stays in it.
    DoRestore = QFileInfo(archiveName_).suffix().compare(QStringLiteral("bkp"), Qt::CaseInsensitive) == 0 &&
                isDeclarationTable(QFileInfo(Filename).fileName());
}

bool ShowRestoreForm(int anoBase, QWidget* parent) {
    return ShowArchiveJobForm(std::make_unique<TfmRestore00>(anoBase, parent));
}
