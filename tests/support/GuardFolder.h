#pragma once
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// The program's single-instance guard keeps its locks in the lock folder and
// listens for a second start on a socket in TMPDIR, both shared by every
// process of the user. While this lives, this process has both of its own:
// a test that starts the guard then never meets a copy of the program or a
// test running beside it, nor takes away their socket, which the guard
// removes and makes again under the same name.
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
};
