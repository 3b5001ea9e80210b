#pragma once
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// The program's single-instance guard keeps its locks and the socket on
// which it listens for a second start in a folder of the user's own: the
// runtime folder, or one it makes in the lock folder (TMPDIR), shared by
// every process of the user. While this lives, this process has one of its
// own (a copy of the program it starts too: TMPDIR is this folder, and no
// runtime folder is named): a test that starts the guard then never meets a
// copy of the program or a test running beside it, nor takes away their
// socket, which the guard removes and makes again under the same name.
class OwnGuardFolder {
public:
    OwnGuardFolder();
    ~OwnGuardFolder();
    OwnGuardFolder(const OwnGuardFolder&) = delete;
    OwnGuardFolder& operator=(const OwnGuardFolder&) = delete;
    QString path() const { return dir_.path(); }
    QString filePath(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
    bool hadTmpDir_;
    QByteArray tmpDir_;
    bool hadRuntimeDir_;
    QByteArray runtimeDir_;
};
