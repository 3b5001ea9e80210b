/*
 * Keeps one copy of the program per user. MultInstInitialize takes a named mutex and, only when it
 * wins, opens a wake-up channel whose messages bring the main window to the front. All state sits
 * in one function-local Guard that the functions below share, and MultInstFinalize releases it.
 */
#include "shell/startup/ugMultInst.h"

#include "platform/os/SingleInstance.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QWidget>
#include <memory>

namespace {

// mainForm is a QPointer, so a destroyed window reads as null and a wake-up then does nothing.
struct Guard {
    std::unique_ptr<os::NamedMutex> mutex;
    std::unique_ptr<os::WakeChannel> channel;
    QPointer<QWidget> mainForm;
    bool cannotLock = false;
    QString notOwn;
};

Guard& guard() {
    static Guard g;
    return g;
}

void bringToFront() {
    QWidget* form = guard().mainForm;
    if (!form) return;
    if (form->isMinimized()) form->showNormal();
    form->show();
    form->raise();
    form->activateWindow();
}

}  // namespace

bool MultInstInitialize() {
    Guard& g = guard();
    auto mutex = std::make_unique<os::NamedMutex>(QString::fromLatin1(kMultInstMutexName));
    // Both results are stored before the check, so the texts are available even when this returns
    // false. On false the mutex dies with this scope and nothing is held.
    g.cannotLock = mutex->cannotLock();
    g.notOwn = mutex->notOwn();
    if (mutex->alreadyExists() || mutex->cannotLock()) return false;
    g.mutex = std::move(mutex);
    // Only the holder of the name listens, so a losing copy never takes over
    // the running one's channel.
    g.channel = std::make_unique<os::WakeChannel>(QString::fromLatin1(kMultInstMessageName), bringToFront);
    return true;
}

bool MultInstCannotLock() { return guard().cannotLock; }

QString MultInstCannotLockText() {
    const QString folder = os::LockFolder();
    const QString shown = QDir::toNativeSeparators(folder);
    // Whether the path exists alone chooses between the missing-folder advice and the
    // unwritable-folder advice.
    if (!QFileInfo::exists(folder))
        return QStringLiteral("O programa não pode ser iniciado: a pasta \"%1\" não existe.\n"
                              "O programa grava nela a marca de que está em execução; "
                              "crie essa pasta (ou indique outra pasta temporária) e inicie o programa novamente.")
            .arg(shown);
    return QStringLiteral("O programa não pode ser iniciado: a pasta \"%1\" não permite gravação.\n"
                          "O programa grava nela a marca de que está em execução; "
                          "libere a gravação nessa pasta e inicie o programa novamente.")
        .arg(shown);
}

QString MultInstNotOwnText() {
    const QString& notOwn = guard().notOwn;
    return notOwn.isEmpty() ? QString() : os::NotOwnLockFolderText(notOwn);
}

void MultInstSetMainForm(QWidget* form) { guard().mainForm = form; }

void MultInstFinalize() {
    Guard& g = guard();
    // The channel goes before the mutex, so nothing listens without holding the name.
    g.channel.reset();
    g.mutex.reset();
}
