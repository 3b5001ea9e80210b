/*
 * Runs the backup job for the declaration tables. The user picks an archive file, and the free
 * space in its folder sets the largest volume size. The backup component then copies the table
 * files of the data folder into the archive. Before copying, each database file is held under a
 * read lock so that the archive gets one committed state of it, and the locks are released when
 * RunBackup returns. The component reports progress, asks for further volumes and reports errors
 * through callbacks wired in the constructor, and each new volume has its free space checked
 * again.
 */
#include "ufmBackup00.h"

#include "platform/AppPaths.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/MessageService.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <sqlite3.h>

namespace {

// Volumes are never larger than this, whatever the drive offers.
constexpr qint64 kLargestVolume = 2'000'000'000;
// Room left free on the drive beside the volume.
constexpr qint64 kDriveReserve = 20'000;

const QString kNoRoomWarning = QStringLiteral(
    "A unidade nao oferece o espaço mínimo exigido para o Backup. \n"
    "Se utilizar disquetes, insira um novo\n"
    "com espaco disponivel.\n"
    "Pronto para continuar ou cancelar?");

// Holds a read lock on each table file while it is copied, so that the copy
// is one committed state of the table: no writer can commit meanwhile, and an
// interrupted transaction left behind by a crash is rolled back first. (Closing
// the archive's own handle on a table may drop the lock early, but only once
// that table has been read whole.)
class ReadSnapshot {
public:
    // Returns false when the file cannot be opened or the lock cannot be taken. In the second case
    // the connection is still kept, so the destructor closes it. The file is opened read-write so
    // that a left-over journal can be rolled back before reading.
    bool hold(const QString& path) {
        sqlite3* c = nullptr;
        if (sqlite3_open_v2(path.toUtf8().constData(), &c, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            sqlite3_close_v2(c);
            return false;
        }
        // If a writer holds the file, taking the lock waits up to two seconds before failing as
        // busy.
        sqlite3_busy_timeout(c, 2000);
        // BEGIN alone takes no lock; reading the schema makes this a read transaction and acquires
        // the shared lock.
        const bool ok = sqlite3_exec(c, "BEGIN; SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr)
                        == SQLITE_OK;
        connections_.push_back(c);
        return ok;
    }
    ~ReadSnapshot() {
        for (sqlite3* c : connections_) {
            // COMMIT ends the read transaction and releases its lock before the handle is closed.
            sqlite3_exec(c, "COMMIT", nullptr, nullptr, nullptr);
            sqlite3_close_v2(c);
        }
    }

private:
    std::vector<sqlite3*> connections_;
};

// For example, bd8emp.db-journal and bd8vinc.db.tmp match, while bd8emp.db does not.
bool isSideFile(const QString& name) {
    // Journals, and the copies a restore or a table creation keeps beside a
    // table while it works.
    static const QRegularExpression side(QStringLiteral("(-(journal|wal|shm)|\\.restore-(new|old)|\\.new|\\.tmp)$"),
                                         QRegularExpression::CaseInsensitiveOption);
    return side.match(name).hasMatch();
}

}  // namespace

// Returns full paths, grouped by pattern in the order listed and sorted by name within each group;
// matching ignores case.
QStringList DeclarationTableFiles(const QString& dataFolder) {
    QStringList files;
    const QDir dir(dataFolder);
    for (const char* pattern : {"bd8emp.*", "bd8vinc.*", "bd8resp.*"}) {
        const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(QLatin1String(pattern)),
                                    QRegularExpression::CaseInsensitiveOption);
        for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
            // A journal belongs to its table's transaction, never to a backup.
            if (re.match(name).hasMatch() && !isSideFile(name)) files << dir.filePath(name);
        }
    }
    return files;
}

TfmBackup00::TfmBackup00(int anoBase, QWidget* parent)
    : ArchiveJobForm({QStringLiteral("fmBackup00"),
                      QStringLiteral("Cópia de Segurança (Gravar)"),
                      {
                          QStringLiteral("Esta opção permite ao usuário gravar em outro diretório do disco rígido, ou em um "),
                          QStringLiteral("disquete, cópia da base de dados da ZUVO para uso posterior."),
                          QStringLiteral("Caso ocorra problemas com os dados do sistema o usuário deve recuperar os dados "),
                          QStringLiteral("copiados através da opção Restaurar Cópia de Segurança."),
                          QString(),
                          QStringLiteral("Importante: Faça uma cópia de segurança ao final de cada dia de trabalho."),
                          QString(),
                          QString(),
                          QStringLiteral("Clique no botão <Iniciar> para copiar os arquivos de dados da base do sistema."),
                      },
                      QStringLiteral("laProgress"),
                      QStringLiteral("Progresso da cópia de segurança"),
                      QStringLiteral("prBackup"),
                      QStringLiteral("Cancelar o processo de Backup ?")},
                     parent),
      laProgress(progressLabel_),
      prBackup(progressBar_),
      anoBase_(anoBase) {
    // Overwriting an existing archive asks for confirmation, since DontConfirmOverwrite is turned
    // off. The default suffix is added when the user types a name without one.
    s_Backup = new QFileDialog(this, QStringLiteral("Cópia de Segurança"));
    s_Backup->setObjectName(QStringLiteral("s_Backup"));
    s_Backup->setAcceptMode(QFileDialog::AcceptSave);
    s_Backup->setFileMode(QFileDialog::AnyFile);
    s_Backup->setNameFilter(QStringLiteral("Backup LOBRIX (BKP) (*.BKP *.bkp)"));
    s_Backup->setDefaultSuffix(QStringLiteral("BKP"));
    s_Backup->setOption(QFileDialog::DontConfirmOverwrite, false);

    bkBackup.OnProgress = [this](TBackupFile* s, const QString& f, int p, bool& c) { bkBackupProgress(s, f, p, c); };
    bkBackup.OnNeedDisk = [this](TBackupFile* s, quint16 d, bool& c) { bkBackupNeedDisk(s, d, c); };
    bkBackup.OnError = [this](TBackupFile* s, int e, const QString& t) { bkBackupError(s, e, t); };
}

TfmBackup00::~TfmBackup00() = default;

// For base year 2009, this is a file in the data folder whose name ends in 2009_backup.bkp.
QString TfmBackup00::DefaultArchiveName() const {
    return AppPaths::dataFolder() + QStringLiteral("/Zuvo%1_backup.bkp").arg(anoBase_);
}

void TfmBackup00::bbActionClick() {
    // Ignores a click while the component is still writing.
    if (bkBackup.IsBusy()) return;
    bkBackup.BackupTitle = QStringLiteral("Zuvo%1").arg(anoBase_);
    s_Backup->setDirectory(QFileInfo(DefaultArchiveName()).absolutePath());
    s_Backup->selectFile(DefaultArchiveName());
    const QString chosen = forms::RunFileDialog(*s_Backup);
    // An empty result is taken as a cancelled dialog, so the job ends without copying anything.
    if (chosen.isEmpty()) {
        finish();
        return;
    }
    // The chosen folder is entered before the space check, because CheckFreeSpace and later volume
    // requests measure ArchiveFolder().
    EnterArchiveFolder(chosen);
    if (!CheckFreeSpace(ArchiveFolder())) {
        finish();
        return;
    }
    archiveName_ = chosen;
    laProgress->show();
    prBackup->show();
    // A second run must not start on the archive being written.
    bbAction->setEnabled(false);
    // completed_ is true only when every lock was taken and the component reported success.
    completed_ = RunBackup();
    if (completed_) msg::ShowInformation(QStringLiteral("Gravação da cópia bem sucedida."));
    bbAction->setEnabled(true);
    finish();
}

bool TfmBackup00::RunBackup() {
    prBackup->setValue(0);
    const QString dados = AppPaths::dataFolder();
    const QStringList files = DeclarationTableFiles(dados);
    // Declared before the loop and kept until return, so the locks taken below cover the whole
    // copy made by Backup.
    ReadSnapshot snapshot;
    for (const QString& f : files) {
        // Only files ending in .db are locked; other matching files are copied without a lock. If
        // one lock fails, the job stops before anything is copied, and the snapshot releases the
        // locks already held.
        if (f.endsWith(QStringLiteral(".db"), Qt::CaseInsensitive) && !snapshot.hold(f)) {
            msg::ShowPlain(QStringLiteral("Ocorreu um erro durante o processo de backup: [As tabelas da declaração "
                                          "estão em uso: %1].")
                               .arg(QDir::toNativeSeparators(f)));
            return false;
        }
    }
    return bkBackup.Backup(files, archiveName_);
}

bool TfmBackup00::CheckFreeSpace(const QString& folder) {
    for (;;) {
        const qint64 free = FreeSpaceOf(folder);
        // With 1,000,000 bytes free, volumes are 980,000 bytes; with 3,000,000,000 free, they are
        // capped at 2,000,000,000. With less than 20,000 bytes free the result is negative and
        // fails the check below.
        bkBackup.MaxSize = free <= kLargestVolume ? free - kDriveReserve : kLargestVolume;
        // A volume that cannot hold one chunk would make every further volume
        // fail the same way.
        if (bkBackup.MaxSize >= TBackupFile::kMinVolumeSize) return true;
        // OK measures the space again, for instance after a new disk has been inserted; any other
        // answer ends the check with false.
        if (msg::ShowBox(msg::BoxKind::Warning, kNoRoomWarning, msg::BoxButtons::OkCancel) != QLatin1String("mrOk"))
            return false;
    }
}

void TfmBackup00::bkBackupProgress(TBackupFile*, const QString&, int Percent, bool&) { ShowProgress(Percent); }

// Setting Continue to false stops the component. After OK, the code waits for the drive, and the
// new volume must pass the same space check, which also sets its size.
void TfmBackup00::bkBackupNeedDisk(TBackupFile*, quint16 DiskID, bool& Continue) {
    const QString answer = msg::ShowBox(msg::BoxKind::Information,
                                        QStringLiteral("Insira o volume n° %1").arg(DiskID),
                                        msg::BoxButtons::OkCancel);
    if (answer != QLatin1String("mrOk")) {
        Continue = false;
        return;
    }
    WaitForDrive();
    Continue = CheckFreeSpace(ArchiveFolder());
}

// The error text is shown inside the same message frame as the lock failure, and then the job is
// stopped.
void TfmBackup00::bkBackupError(TBackupFile*, int, const QString& ErrString) {
    msg::ShowPlain(QStringLiteral("Ocorreu um erro durante o processo de backup: [") + ErrString +
                   QStringLiteral("]."));
    StopAfterError();
}

// The form is built with the given base year, and ownership of it passes to ShowArchiveJobForm.
void ShowBackupForm(int anoBase, QWidget* parent) {
    ShowArchiveJobForm(std::make_unique<TfmBackup00>(anoBase, parent));
}
