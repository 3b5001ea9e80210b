#pragma once
#include "shell/backup/backup.h"

#include <QDialog>
#include <QStringList>
#include <functional>
#include <memory>

class QCloseEvent;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

// Free bytes on the drive of a folder, or -1 when the drive cannot be read
// (not ready). Tests install their own.
using FreeSpaceProvider = std::function<qint64(const QString& folder)>;
void SetFreeSpaceProvider(FreeSpaceProvider provider);  // empty: the real drive
qint64 FreeSpaceOf(const QString& folder);

// The frame the backup and the restore forms share: a form over one archive
// job, with its hints, a progress line shown while the job runs, Iniciar and
// Cancelar. Cancelar, Esc and the close box ask before they stop a running
// job; the form closes itself when its job has ended.
class ArchiveJobForm : public QDialog {
    Q_OBJECT
public:
    ~ArchiveJobForm() override;

    QPlainTextEdit* meDicas;
    QPushButton* bbAction;
    QPushButton* bbCancel;

    virtual void bbActionClick() = 0;
    void bbCancelClick();

    // True when the last run's job completed.
    bool Completed() const { return completed_; }

protected:
    // What sets one form apart in the frame: its design names and texts.
    struct Design {
        QString objectName;
        QString caption;
        QStringList hints;
        QString progressName;  // the label over the bar
        QString progressText;
        QString barName;
        QString cancelQuestion;
    };
    ArchiveJobForm(const Design& design, QWidget* parent);

    void closeEvent(QCloseEvent* event) override;  // FormClose
    void reject() override;

    // The job's own options and its progress on the bar; the form sets its
    // other events.
    TBackupFile job_;
    QLabel* progressLabel_;
    QProgressBar* progressBar_;
    bool completed_ = false;

    void ShowProgress(int percent);
    // The run works in the chosen archive's folder, which it remembers.
    void EnterArchiveFolder(const QString& archiveName);
    const QString& ArchiveFolder() const { return archiveFolder_; }
    // Asks again until the archive's drive can be read.
    void WaitForDrive();
    // Stops the job after the form told its error, and closes.
    void StopAfterError();
    void finish();

private:
    QString cancelQuestion_;
    QString archiveFolder_;
    bool closing_ = false;
};

// The main window's commands: shows the form modally, frees it and tells
// whether its job completed.
bool ShowArchiveJobForm(std::unique_ptr<ArchiveJobForm> form);
