/*
 * Records whether TMPDIR and XDG_RUNTIME_DIR were set, and their values, then points the lock
 * folder and TMPDIR at a fresh temporary folder and unsets XDG_RUNTIME_DIR. The destructor
 * restores both variables as they were and clears the lock folder.
 */
#include "GuardFolder.h"

#include "platform/os/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

OwnGuardFolder::OwnGuardFolder()
    : dir_(QDir::temp().filePath(QStringLiteral("guard-XXXXXX"))),
      hadTmpDir_(qEnvironmentVariableIsSet("TMPDIR")),
      tmpDir_(qgetenv("TMPDIR")),
      hadRuntimeDir_(qEnvironmentVariableIsSet("XDG_RUNTIME_DIR")),
      runtimeDir_(qgetenv("XDG_RUNTIME_DIR")) {
    EXPECT_TRUE(dir_.isValid()) << dir_.errorString().toStdString();
    os::SetLockFolder(dir_.path());
    // A copy of the program started now makes its folder here too.
    qputenv("TMPDIR", QFile::encodeName(dir_.path()));
    qunsetenv("XDG_RUNTIME_DIR");
}

OwnGuardFolder::~OwnGuardFolder() {
    if (hadTmpDir_)
        qputenv("TMPDIR", tmpDir_);
    else
        qunsetenv("TMPDIR");
    if (hadRuntimeDir_) qputenv("XDG_RUNTIME_DIR", runtimeDir_);
    os::SetLockFolder(QString());
}
