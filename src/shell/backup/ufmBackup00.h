#pragma once
#include "shell/backup/ArchiveJobForm.h"

class QFileDialog;

// The three declaration tables of the data folder, as the archive takes them:
// regular files of one link alone. What else stands at such a name (a link,
// a hard link, a pipe) goes to `leftOut`, and is never archived.
QStringList DeclarationTableFiles(const QString& dataFolder, QStringList* leftOut = nullptr);

// Saves the declaration tables into a backup archive.
class TfmBackup00 : public ArchiveJobForm {
    Q_OBJECT
public:
    explicit TfmBackup00(int anoBase, QWidget* parent = nullptr);  // FormCreate
    ~TfmBackup00() override;

    QLabel* laProgress;
    QProgressBar* prBackup;
    QFileDialog* s_Backup;
    TBackupFile& bkBackup = job_;

    void bbActionClick() override;
    void bkBackupProgress(TBackupFile* Sender, const QString& Filename, int Percent, bool& Continue);
    void bkBackupNeedDisk(TBackupFile* Sender, quint16 DiskID, bool& Continue);
    void bkBackupError(TBackupFile* Sender, int Error, const QString& ErrString);

    // Sets MaxSize from the free space of the folder's drive; with too little
    // room for one chunk, warns until there is room (true) or the user cancels.
    bool CheckFreeSpace(const QString& folder);
    bool RunBackup();

    // Where the save dialog proposes the archive: on the diskette drive (A:)
    // when there is one, else in the user's documents; never in the data
    // folder, where a copy would be lost with the tables it keeps.
    QString ProposedArchiveName() const;

private:
    void makeSaveDialog();
    // The archive just written, extracted again, gives the files it was made of.
    bool ArchiveReadsBack(const QStringList& sources);
    int anoBase_;
    int volumesAsked_ = 0;
    QString archiveName_;
    QStringList leftOut_;  // named like the declaration's files, but none of them
};

// The main window's command "Cópia de Segurança" > "Gravar": creates the
// form, shows it modally and frees it.
void ShowBackupForm(int anoBase, QWidget* parent = nullptr);
