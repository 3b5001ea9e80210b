#include "shell/backup/ufmBackup00.h"

#include "platform/AppPaths.h"
#include "platform/db/Database.h"
#include "platform/db/Open.h"
#include "platform/os/Drives.h"
#include "platform/os/SharedFolder.h"
#include "platform/os/SingleInstance.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/MessageService.h"
#include "shell/DeclarationTables.h"
#include "shell/backup/RestoreSwap.h"
#include "shell/startup/TableFileCheck.h"
#include "shell/startup/Ugvertab.h"
#include "shell/ugExcecao.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>
#include <sqlite3.h>
#include <sys/stat.h>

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

// A copy of the declaration tables as they stand at one moment: each table
// file held with a read lock (no writer can commit into any of them while the
// locks are held, and a transaction a crash left behind is rolled back first),
// and its bytes read through the engine's own handle of the file. Another
// handle opened and closed on a table file in this process would drop the
// locks the engine holds on it.
class TablesSnapshot {
public:
    ~TablesSnapshot() { release(); }
    // False, with the table that could not be held, when another copy keeps it.
    bool hold(const QStringList& tables, QString& busyTable) {
        for (const QString& path : tables) {
            sqlite3* c = nullptr;
            // With the program's guards: never through a link at the table's
            // name, never waiting on a pipe at it or at its journal.
            if (db::OpenConnection(path, &c, SQLITE_OPEN_READWRITE) != SQLITE_OK) {
                sqlite3_close_v2(c);
                busyTable = path;
                return false;
            }
            // Past 2 s, another copy's commit under way (or a save of it
            // waiting for a check that holds the declaration) is waited for
            // with a word.
            held_.push_back({path, c, {}, std::make_unique<db::OwnConnectionWait>(c, QFileInfo(path).absolutePath(),
                                                                                 QFileInfo(path).absoluteFilePath(),
                                                                                 2000)});
            if (sqlite3_exec(c, "BEGIN; SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr) != SQLITE_OK) {
                busyTable = path;
                return false;
            }
        }
        return true;
    }
    enum class Copy { Done, Changed, Failed };
    // Each table's bytes into a file of the same name in `folder`, with the
    // table's date. Changed when one was written meanwhile after all (its
    // header counts every commit); Failed when a copy cannot be made.
    Copy copyInto(const QString& folder) {
        for (const Held& h : held_) {
            const QString target = QDir(folder).filePath(QFileInfo(h.path).fileName());
            QFile out(target);
            if (header(h.connection).size() != 100 || !out.open(QIODevice::WriteOnly | QIODevice::Truncate))
                return Copy::Failed;
            sqlite3_file* f = file(h.connection);
            sqlite3_int64 size = 0;
            if (!f || f->pMethods->xFileSize(f, &size) != SQLITE_OK) return Copy::Failed;
            QByteArray buffer(1 << 16, Qt::Uninitialized);
            for (sqlite3_int64 at = 0; at < size;) {
                const int n = int(std::min<sqlite3_int64>(buffer.size(), size - at));
                if (f->pMethods->xRead(f, buffer.data(), n, at) != SQLITE_OK || out.write(buffer.constData(), n) != n)
                    return Copy::Failed;
                at += n;
            }
            if (!out.flush()) return Copy::Failed;
            out.close();
            out.setFileTime(QFileInfo(h.path).lastModified(), QFileDevice::FileModificationTime);
            h.copy = target;
        }
        // Every table once more: none may have changed since the first was read.
        for (const Held& h : held_) {
            QFile copy(h.copy);
            if (!copy.open(QIODevice::ReadOnly)) return Copy::Failed;
            if (copy.read(100) != header(h.connection)) return Copy::Changed;
        }
        return Copy::Done;
    }
    void release() {
        for (const Held& h : held_) {
            sqlite3_exec(h.connection, "COMMIT", nullptr, nullptr, nullptr);
            sqlite3_close_v2(h.connection);
        }
        held_.clear();
    }

private:
    struct Held {
        QString path;
        sqlite3* connection;
        mutable QString copy;
        std::unique_ptr<db::OwnConnectionWait> wait;
    };
    static sqlite3_file* file(sqlite3* c) {
        sqlite3_file* f = nullptr;
        if (sqlite3_file_control(c, "main", SQLITE_FCNTL_FILE_POINTER, &f) != SQLITE_OK || !f || !f->pMethods)
            return nullptr;
        return f;
    }
    static QByteArray header(sqlite3* c) {
        sqlite3_file* f = file(c);
        QByteArray h(100, '\0');
        if (!f || f->pMethods->xRead(f, h.data(), 100, 0) != SQLITE_OK) return QByteArray();
        return h;
    }
    std::vector<Held> held_;
};

const QString kCopyFailed =
    QStringLiteral("Não foi possível copiar as tabelas da declaração para a pasta temporária \"%1\" "
                   "(disco cheio ou sem permissão de gravação).\n"
                   "A cópia de segurança não foi gravada.");
const QString kTableMissing =
    QStringLiteral("A tabela \"%1\" não está na pasta Dados.\n"
                   "A cópia de segurança não foi gravada: ela não poderia ser restaurada.");
const QString kDamagedInDados =
    QStringLiteral("O arquivo \"%1\" está danificado ou não é a tabela que o LOBRIX espera nesse lugar.\n"
                   "A cópia de segurança não foi gravada: ela não poderia ser restaurada.");
const QString kReadBackFailed =
    QStringLiteral("A cópia de segurança gravada em \"%1\" não pôde ser lida de volta e foi excluída.\n"
                   "Grave a cópia novamente, se possível em outro disco.");

db::TableDef declarationTableDef(const QString& fileName) {
    for (const db::TableDef& t :
         {DeclarationTables::BD8Emp(), DeclarationTables::BD8Vinc(), DeclarationTables::BD8Resp()})
        if (t.fileName.compare(fileName, Qt::CaseInsensitive) == 0) return t;
    return {};
}

bool isSideFile(const QString& name) {
    // Journals, the copies a restore or a table creation keeps beside a
    // table while it works, and the tables a restore replaced.
    static const QRegularExpression side(QStringLiteral("(-(journal|wal|shm)|\\.restore-(new|old)|\\.anterior|\\.new|\\.tmp)$"),
                                         QRegularExpression::CaseInsensitiveOption);
    return side.match(name).hasMatch();
}

}  // namespace

QStringList DeclarationTableFiles(const QString& dataFolder, QStringList* leftOut) {
    QStringList files;
    const os::SharedFolder dados = os::SharedFolder::Open(dataFolder);
    QStringList names = dados.names();
    names.sort();
    for (const char* pattern : {"bd8emp.*", "bd8vinc.*", "bd8resp.*"}) {
        const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(QLatin1String(pattern)),
                                    QRegularExpression::CaseInsensitiveOption);
        for (const QString& name : names) {
            // A journal belongs to its table's transaction, never to a backup.
            if (!re.match(name).hasMatch() || isSideFile(name)) continue;
            // Others may write Dados, and the archive goes where others may
            // read it: a link there (a hard one too) or a pipe is never taken
            // for a file of the declaration, nor what it leads to archived.
            struct stat st {};
            if (!dados.status(name, &st) || S_ISDIR(st.st_mode)) continue;
            if (S_ISREG(st.st_mode) && st.st_nlink == 1)
                files << dados.filePath(name);
            else if (leftOut)
                *leftOut << dados.filePath(name);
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
    makeSaveDialog();

    bkBackup.OnProgress = [this](TBackupFile* s, const QString& f, int p, bool& c) { bkBackupProgress(s, f, p, c); };
    bkBackup.OnNeedDisk = [this](TBackupFile* s, quint16 d, bool& c) { bkBackupNeedDisk(s, d, c); };
    bkBackup.OnError = [this](TBackupFile* s, int e, const QString& t) { bkBackupError(s, e, t); };
}

void TfmBackup00::makeSaveDialog() {
    s_Backup = new QFileDialog(this, QStringLiteral("Cópia de Segurança"));
    s_Backup->setObjectName(QStringLiteral("s_Backup"));
    s_Backup->setAcceptMode(QFileDialog::AcceptSave);
    s_Backup->setFileMode(QFileDialog::AnyFile);
    s_Backup->setNameFilter(QStringLiteral("Backup LOBRIX (BKP) (*.BKP *.bkp)"));
    s_Backup->setDefaultSuffix(QStringLiteral("BKP"));
    s_Backup->setOption(QFileDialog::DontConfirmOverwrite, false);
}

TfmBackup00::~TfmBackup00() = default;

QString TfmBackup00::ProposedArchiveName() const {
    QString folder = drives::RootFolder(QLatin1Char('A'));
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QDir::homePath();
    }
    return QDir(folder).filePath(QStringLiteral("Zuvo%1_backup.bkp").arg(anoBase_));
}

void TfmBackup00::bbActionClick() {
    if (bkBackup.IsBusy()) return;
    if (!s_Backup) makeSaveDialog();
    bkBackup.BackupTitle = QStringLiteral("Zuvo%1").arg(anoBase_);
    const QString proposed = ProposedArchiveName();
    s_Backup->setDirectory(QFileInfo(proposed).absolutePath());
    s_Backup->selectFile(proposed);
    const QString chosen = forms::RunFileDialog(*s_Backup);
    // The dialog keeps looking at the files of the folder it showed (Dados,
    // most often), opening and closing them: that would drop the locks the
    // copy of the tables holds.
    delete s_Backup;
    s_Backup = nullptr;
    if (chosen.isEmpty()) {
        finish();
        return;
    }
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
    completed_ = RunBackup();
    if (completed_) {
        // What was found among the declaration's files but is none of them is named.
        QString text = QStringLiteral("Gravação da cópia bem sucedida.");
        for (const QString& other : std::as_const(leftOut_))
            text += QLatin1Char('\n') + os::NotOwnEntryPhrase(other) +
                    QStringLiteral(" Esse item não foi incluído na cópia de segurança.");
        msg::ShowInformation(text);
    }
    bbAction->setEnabled(true);
    finish();
}

bool TfmBackup00::RunBackup() {
    prBackup->setValue(0);
    const QString dados = AppPaths::dataFolder();
    leftOut_.clear();
    const QStringList files = DeclarationTableFiles(dados, &leftOut_);
    QStringList tables;
    for (const QString& f : files)
        if (IsDeclarationTableFile(f)) tables << f;

    // The tables are copied as one state, after another copy's job and never
    // inside it, and the archive is made of that copy.
    for (const char* table : {"Bd8emp.DB", "Bd8vinc.DB", "bd8resp.DB"}) {
        const QString name = QString::fromLatin1(table);
        const auto named = [&](const QString& f) { return QFileInfo(f).fileName().compare(name, Qt::CaseInsensitive) == 0; };
        if (std::none_of(tables.begin(), tables.end(), named)) {
            const auto other = std::find_if(leftOut_.begin(), leftOut_.end(), named);
            msg::ShowError(other == leftOut_.end()
                               ? kTableMissing.arg(name)
                               : os::NotOwnEntryPhrase(*other) + QStringLiteral("\nA cópia de segurança não foi gravada."));
            return false;
        }
    }
    const os::RunFolder copies(os::TemporaryFolder(), QStringLiteral("lobrix-backup-"));
    if (!copies.isValid()) {
        msg::ShowError(kCopyFailed.arg(QDir::toNativeSeparators(os::TemporaryFolder())));
        return false;
    }
    TablesSnapshot::Copy copied = TablesSnapshot::Copy::Changed;
    QString busyTable;
    for (int attempt = 0; attempt < 3 && copied == TablesSnapshot::Copy::Changed; ++attempt) {
        TablesSnapshot snapshot;
        busyTable.clear();
        if (!snapshot.hold(tables, busyTable)) continue;
        // Asked while the tables are held: a restore running now holds them
        // itself, so a record found here belongs to one that was cut short,
        // and the tables are half the archive's.
        if (RestoreUnfinished(dados)) {
            msg::ShowError(UnfinishedRestoreText() + QStringLiteral("\nA cópia de segurança não foi gravada."));
            return false;
        }
        copied = snapshot.copyInto(copies.path());
    }
    if (copied == TablesSnapshot::Copy::Failed) {
        msg::ShowError(kCopyFailed.arg(QDir::toNativeSeparators(os::TemporaryFolder())));
        return false;
    }
    if (copied != TablesSnapshot::Copy::Done) {
        // Another copy kept the tables, or wrote them whenever they were copied.
        msg::ShowPlain(QStringLiteral("Ocorreu um erro durante o processo de backup: [As tabelas da declaração "
                                      "estão em uso: %1].")
                           .arg(QDir::toNativeSeparators(busyTable.isEmpty() ? dados : busyTable)));
        return false;
    }
    QStringList sources;
    for (const QString& f : files) {
        if (!IsDeclarationTableFile(f)) {
            sources << f;
            continue;
        }
        const QString copy = QDir(copies.path()).filePath(QFileInfo(f).fileName());
        const QString name = QFileInfo(f).fileName();
        const db::TableDef def = declarationTableDef(name);
        if (!TableFileMatches(copy, def, true, OlderLayoutMissingColumns(name))) {
            msg::ShowError(kDamagedInDados.arg(QDir::toNativeSeparators(f)));
            return false;
        }
        sources << copy;
    }
    bkBackup.StoredNameOf = [dados](const QString& path) { return QDir(dados).filePath(QFileInfo(path).fileName()); };
    volumesAsked_ = 0;
    if (!bkBackup.Backup(sources, archiveName_)) return false;
    // A single volume is read back before the run is called good; the
    // volumes of a split archive are on disks taken out already, and were
    // made of the tables just checked.
    if (volumesAsked_ == 0 && !ArchiveReadsBack(sources)) {
        os::RemoveFileAt(archiveName_);
        msg::ShowError(kReadBackFailed.arg(QDir::toNativeSeparators(archiveName_)));
        return false;
    }
    return true;
}

bool TfmBackup00::ArchiveReadsBack(const QStringList& sources) {
    const os::RunFolder back(os::TemporaryFolder(), QStringLiteral("lobrix-verify-"));
    if (!back.isValid()) return false;
    TBackupFile reader;
    bool failed = false;
    reader.OnError = [&](TBackupFile*, int, const QString&) { failed = true; };
    reader.OnNeedDisk = [](TBackupFile*, quint16, bool& Continue) { Continue = false; };
    try {
        if (!reader.Restore(archiveName_, back.path()) || failed) return false;
    } catch (const EBackupError&) {
        return false;
    }
    for (const QString& source : sources) {
        // A file of Dados is read through its folder, as the archive read it.
        QFile original, restored(AppPaths::findNoCase(back.path(), QFileInfo(source).fileName()));
        if (!os::OpenForReadingAt(source, original) || !restored.open(QIODevice::ReadOnly)) return false;
        if (IsDeclarationTableFile(source)) {
            if (original.readAll() != restored.readAll()) return false;
            restored.close();
            const QString name = QFileInfo(source).fileName();
            if (!TableFileMatches(restored.fileName(), declarationTableDef(name), true, OlderLayoutMissingColumns(name)))
                return false;
        } else if (original.size() != restored.size()) {
            return false;
        }
    }
    return true;
}

bool TfmBackup00::CheckFreeSpace(const QString& folder) {
    for (;;) {
        const qint64 free = FreeSpaceOf(folder);
        bkBackup.MaxSize = free <= kLargestVolume ? free - kDriveReserve : kLargestVolume;
        // A volume that cannot hold one chunk would make every further volume
        // fail the same way.
        if (bkBackup.MaxSize >= TBackupFile::kMinVolumeSize) return true;
        if (msg::ShowBox(msg::BoxKind::Warning, kNoRoomWarning, msg::BoxButtons::OkCancel) != QLatin1String("mrOk"))
            return false;
    }
}

void TfmBackup00::bkBackupProgress(TBackupFile*, const QString&, int Percent, bool&) { ShowProgress(Percent); }

void TfmBackup00::bkBackupNeedDisk(TBackupFile*, quint16 DiskID, bool& Continue) {
    ++volumesAsked_;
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

void TfmBackup00::bkBackupError(TBackupFile*, int, const QString& ErrString) {
    if (bkBackup.DiskFull()) {
        msg::ShowPlain(QStringLiteral("Não há espaço suficiente no disco para gravar a cópia de segurança \"%1\": "
                                      "a cópia não foi concluída.\nLibere espaço no disco, ou escolha outro disco, e "
                                      "grave a cópia novamente.")
                           .arg(QDir::toNativeSeparators(archiveName_)));
        StopAfterError();
        return;
    }
    // A folder this user may not write: named, with what to ask for.
    if (FolderRefusesThisUser(ArchiveFolder())) {
        msg::ShowPlain(QStringLiteral("Não é possível gravar a cópia de segurança \"%1\": ")
                           .arg(QDir::toNativeSeparators(archiveName_)) +
                       FolderRefusedText(ArchiveFolder()) +
                       QStringLiteral(", ou escolha outra pasta, e grave a cópia novamente."));
        StopAfterError();
        return;
    }
    msg::ShowPlain(QStringLiteral("Ocorreu um erro durante o processo de backup: [") + ErrString +
                   QStringLiteral("]."));
    StopAfterError();
}

void ShowBackupForm(int anoBase, QWidget* parent) {
    ShowArchiveJobForm(std::make_unique<TfmBackup00>(anoBase, parent));
}
