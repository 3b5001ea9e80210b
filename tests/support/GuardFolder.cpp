#include "GuardFolder.h"

#include "platform/os/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

OwnGuardFolder::OwnGuardFolder()
    : dir_(QDir::temp().filePath(QStringLiteral("guard-XXXXXX"))),
      hadTmpDir_(qEnvironmentVariableIsSet("TMPDIR")),
      tmpDir_(qgetenv("TMPDIR")) {
    EXPECT_TRUE(dir_.isValid()) << dir_.errorString().toStdString();
    os::SetLockFolder(dir_.path());
    // Qt puts a socket of a plain name in QDir::tempPath(), which reads TMPDIR.
    qputenv("TMPDIR", QFile::encodeName(dir_.path()));
}

OwnGuardFolder::~OwnGuardFolder() {
    if (hadTmpDir_)
        qputenv("TMPDIR", tmpDir_);
    else
        qunsetenv("TMPDIR");
    os::SetLockFolder(QString());
}
