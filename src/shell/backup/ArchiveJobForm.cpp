/*
 * Lays out the dialog that the backup and restore forms share and wires its two buttons; a
 * subclass supplies bbActionClick and drives job_. Free space is read through a replaceable
 * provider, or through QStorageInfo when none is set. Cancelar, Esc and the close box all go
 * through bbCancelClick, which asks only while the job is busy. It then calls finish, which marks
 * the form as closing, returns the current folder to the program's and ends the dialog.
 * ShowArchiveJobForm owns the form for its modal run and reports Completed().
 */
#include "shell/backup/ArchiveJobForm.h"

#include "platform/ui/Forms.h"
#include "platform/ui/MessageService.h"
#include "shell/ugFuncoes.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStorageInfo>
#include <QVBoxLayout>

namespace {

// A function-local static, built on first use; it stays empty until SetFreeSpaceProvider installs
// one.
FreeSpaceProvider& freeSpaceProvider() {
    static FreeSpaceProvider provider;
    return provider;
}

}  // namespace

void SetFreeSpaceProvider(FreeSpaceProvider provider) { freeSpaceProvider() = std::move(provider); }

// An installed provider answers alone. Otherwise an invalid or not-ready volume gives -1, which
// WaitForDrive treats as unreadable.
qint64 FreeSpaceOf(const QString& folder) {
    if (freeSpaceProvider()) return freeSpaceProvider()(folder);
    const QStorageInfo info(folder);
    if (!info.isValid() || !info.isReady()) return -1;
    return info.bytesAvailable();
}

ArchiveJobForm::ArchiveJobForm(const Design& design, QWidget* parent)
    : QDialog(parent), cancelQuestion_(design.cancelQuestion) {
    setObjectName(design.objectName);
    setWindowTitle(design.caption);

    meDicas = new QPlainTextEdit(this);
    meDicas->setObjectName(QStringLiteral("meDicas"));
    meDicas->setReadOnly(true);
    meDicas->setPlainText(design.hints.join('\n'));

    progressLabel_ = new QLabel(design.progressText, this);
    progressLabel_->setObjectName(design.progressName);
    progressLabel_->hide();
    progressBar_ = new QProgressBar(this);
    progressBar_->setObjectName(design.barName);
    // The bar takes the percent that ShowProgress passes, from 0 to 100.
    progressBar_->setRange(0, 100);
    progressBar_->hide();

    bbAction = new QPushButton(QStringLiteral("&Iniciar"), this);
    bbAction->setObjectName(QStringLiteral("bbAction"));
    bbCancel = new QPushButton(QStringLiteral("&Cancelar"), this);
    bbCancel->setObjectName(QStringLiteral("bbCancel"));
    // Neither button is auto-default, so Enter does not press Iniciar or Cancelar by itself.
    bbAction->setAutoDefault(false);
    bbCancel->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bbAction);
    buttons->addWidget(bbCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(meDicas);
    layout->addWidget(progressLabel_);
    layout->addWidget(progressBar_);
    layout->addLayout(buttons);

    job_.SetBackupMode(bmAll);
    job_.CompressionLevel = clFastest;
    job_.RestoreMode = rmAll;
    job_.MaxSize = 0;
    job_.SetArchiveFlag = false;
    job_.RestoreFullPath = false;
    job_.SaveFileID = false;

    connect(bbAction, &QPushButton::clicked, this, &ArchiveJobForm::bbActionClick);
    connect(bbCancel, &QPushButton::clicked, this, &ArchiveJobForm::bbCancelClick);

    forms::ScaleForm(this, QSize(650, 350), QSize(650, 350));
    forms::CenterOnActivate(this);
}

ArchiveJobForm::~ArchiveJobForm() = default;

void ArchiveJobForm::ShowProgress(int percent) {
    // Pending events are handled first, so the window repaints and a Cancelar click can be handled
    // while the job is reporting progress.
    QCoreApplication::processEvents();
    progressBar_->setValue(percent);
}

void ArchiveJobForm::EnterArchiveFolder(const QString& archiveName) {
    // Changes the process's current folder. finish and closeEvent set it back to ProgramDirectory.
    archiveFolder_ = QFileInfo(archiveName).absolutePath();
    QDir::setCurrent(archiveFolder_);
}

// The warning repeats until the drive can be read; this loop has no other way out.
void ArchiveJobForm::WaitForDrive() {
    while (FreeSpaceOf(archiveFolder_) < 0) msg::ShowWarning(QStringLiteral("Unidade nao esta preparada."));
}

void ArchiveJobForm::StopAfterError() {
    job_.Stop();
    finish();
}

void ArchiveJobForm::bbCancelClick() {
    // The question comes only while the job is busy. "No" leaves both the job and the form
    // running.
    if (job_.IsBusy()) {
        if (!msg::AskYesNo(cancelQuestion_)) return;
        job_.Stop();
    }
    finish();
}

// Esc goes through the same question as Cancelar.
void ArchiveJobForm::reject() { bbCancelClick(); }

void ArchiveJobForm::closeEvent(QCloseEvent* event) {
    // Once finish has run, or when no job is busy, the close goes through and the program folder
    // becomes current again.
    if (closing_ || !job_.IsBusy()) {
        QDir::setCurrent(ProgramDirectory());
        QDialog::closeEvent(event);
        return;
    }
    // Otherwise the close is refused and handed to Cancelar's question; agreeing ends the dialog
    // through finish.
    event->ignore();
    bbCancelClick();
}

void ArchiveJobForm::finish() {
    closing_ = true;
    QDir::setCurrent(ProgramDirectory());
    // The dialog always ends as rejected; callers learn whether the job succeeded from
    // Completed().
    done(QDialog::Rejected);
}

bool ShowArchiveJobForm(std::unique_ptr<ArchiveJobForm> form) {
    // The unique_ptr frees the form on return, after Completed() has been read.
    forms::ShowModal(form.get());
    return form->Completed();
}
