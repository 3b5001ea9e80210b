#pragma once
#include "shell/backup/ArchiveJobForm.h"
#include "shell/backup/RestoreSwap.h"

#include <memory>

class QFileDialog;
namespace os {
class RunFolder;
}

// Brings the declaration tables back from a backup archive.
class TfmRestore00 : public ArchiveJobForm {
    Q_OBJECT
public:
    explicit TfmRestore00(int anoBase, QWidget* parent = nullptr);  // FormCreate
    ~TfmRestore00() override;

    QLabel* laRestore;
    QProgressBar* prRestore;
    QFileDialog* odRestore;
    TBackupFile& bkRestore = job_;

    void bbActionClick() override;
    void bkRestoreProgress(TBackupFile* Sender, const QString& Filename, int Percent, bool& Continue);
    void bkRestoreNeedDisk(TBackupFile* Sender, quint16 DiskID, bool& Continue);
    void bkRestoreError(TBackupFile* Sender, int Error, const QString& ErrString);
    void bkRestoreRestoreFile(TBackupFile* Sender, QString& Filename, int FA, bool& DoRestore);

    // True when the archive's title names this base year.
    bool IsValidArchive(const QString& archiveName);
    // Extracts the archive and replaces the declaration tables in Dados with
    // it: all of them or, on any failure, none. True when they were replaced.
    bool RunRestore(const QString& archiveName);
    // Every file of the extraction folder into Dados, all or none.
    bool CopyFiles();
    // Removes the run's extraction folder with what it holds.
    void DeleteFiles();

    // The run's own extraction folder, inside this copy's own folder in
    // Dados (empty outside a run).
    QString WorkFolder() const;
    QString NoUpdateName() const;

    // True when the last run replaced the tables (the main window then
    // updates its commands).
    bool Restored() const { return Completed(); }

private:
    void makeOpenDialog();
    KeptSet keptSet_;  // the replaced tables kept beside theirs by the last run
    QStringList groupLost_;  // tables of the last run whose group could not be kept
    std::unique_ptr<os::RunFolder> work_;
    bool extractedTablesUsable();
    int anoBase_;
    QString archiveName_;
};

// Adds the description columns of the current layout to tables of an older
// one (none when BD8Emp has TxtCnae). Database errors pass on.
void UpgradeDeclarationTables(const QString& folder);

// The main window's command "Cópia de Segurança" > "Restaurar": creates the
// form, shows it modally and frees it; true when the tables were replaced.
bool ShowRestoreForm(int anoBase, QWidget* parent = nullptr);
