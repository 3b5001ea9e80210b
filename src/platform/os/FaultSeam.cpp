#include "FaultSeam.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fault {

namespace {
int target = 0;
int seen = 0;
QByteArray prefix;
bool keeping = false;
QStringList trail;
Alteration alteration;
}  // namespace

void Step(const char* what, const QString& path) {
    if (keeping)
        trail << QString::fromLatin1(what) + QLatin1Char(' ') +
                     (path.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    if (target <= 0) return;
    if (!prefix.isEmpty() && qstrncmp(what, prefix.constData(), prefix.size()) != 0) return;
    if (++seen < target) return;
    std::fprintf(stderr, "fault: killed at step %d (%s)\n", seen, what);
    std::fflush(stderr);
    ::raise(SIGKILL);
}

void Arm(int n, const QString& stepPrefix) {
    target = n;
    seen = 0;
    prefix = stepPrefix.toUtf8();
}

bool Armed() { return target > 0; }

int StepsSeen() { return seen; }

void KeepTrail(bool on) {
    keeping = on;
    if (on) trail.clear();
}

QStringList Trail() { return trail; }

void SetAlteration(Alteration a) { alteration = std::move(a); }

void Alter(const char* what, const QString& path, QByteArray& bytes) {
    if (alteration) alteration(what, path, bytes);
}

}  // namespace fault

namespace os {

namespace {
// Opened without waiting, and a file never through a link at its name: what
// is synced lies in folders others may write, where a pipe or a link may
// have taken the name since the file was written.
bool syncPath(const QString& path, int flags) {
    const bool folder = flags & O_DIRECTORY;
    const int fd = ::open(QFile::encodeName(path).constData(),
                          flags | O_NONBLOCK | O_CLOEXEC | (folder ? 0 : O_NOFOLLOW));
    if (fd < 0) return false;
    struct stat st {};
    const bool ok = ::fstat(fd, &st) == 0 && (folder ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode)) &&
                    ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}
}  // namespace

// The sync steps are not "file." steps: a kill there looks the same as a
// kill at the step before, so the kill sweeps need not stop at them.
bool SyncFile(const QString& path) {
    fault::Step("sync.file", path);
    return syncPath(path, O_RDONLY);
}

bool SyncFolder(const QString& folder) {
    fault::Step("sync.folder", folder);
    return syncPath(folder, O_RDONLY | O_DIRECTORY);
}

bool ReplaceFile(const QString& from, const QString& to) {
    fault::Step("file.rename", from);
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

}  // namespace os
