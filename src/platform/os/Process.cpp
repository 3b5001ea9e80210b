/*
 * Maps the Windows paths the program is given onto local ones through the drive table, and finds
 * the program file a command line names. Before a program is started, OthersMayChange walks from
 * its folder down to it through SharedFolder handles, checking each entry's owner, rights and
 * kind. OthersMayChangeText turns the first finding into Portuguese text for the user.
 * ExecAndWaitOutcome runs the program with QProcess and blocks until it ends, unless a test has
 * set the seam, which then stands for every start.
 */
#include "platform/os/Process.h"

#include "platform/os/Drives.h"
#include "platform/os/SharedFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <sys/stat.h>
#include <unistd.h>

namespace os {

namespace {
// Function-local static, empty until SetExecSeam sets it; ExecAndWaitOutcome tests it on every
// call.
ExecSeam& seam() {
    static ExecSeam s;
    return s;
}
}  // namespace

QString LocalPath(const QString& windowsPath) {
    QString path = windowsPath;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Only the form letter-colon counts as a drive: "c:\prog\x.exe" becomes "c:/prog/x.exe" and
    // drive 'C' is looked up; an unknown drive leaves the slashed path as it is.
    if (path.size() >= 2 && path.at(1) == QLatin1Char(':') && path.at(0).isLetter()) {
        const QString root = drives::RootFolder(path.at(0).toUpper());
        if (!root.isEmpty()) {
            // Leading slashes after the colon are dropped and no separator is added, so
            // "C:/prog/x.exe" becomes the drive's root followed directly by "prog/x.exe".
            QString rest = path.mid(2);
            while (rest.startsWith(QLatin1Char('/'))) rest.remove(0, 1);
            return root + rest;
        }
    }
    return path;
}

QString FindProgram(const QString& windowsPath) {
    const QString local = LocalPath(windowsPath);
    if (QFileInfo(local).isFile()) return local;
    // Case-insensitive, so "X.EXE" also falls back to "X"; the last four characters are cut.
    if (local.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive)) {
        const QString bare = local.left(local.size() - 4);
        if (QFileInfo(bare).isFile()) return bare;
    }
    return QString();
}

namespace {

bool ownOrRoots(const struct stat& st) { return st.st_uid == 0 || st.st_uid == ::geteuid(); }

// Why others could change the entry `st` describes, if they could. Past a
// folder that passes, they can neither rename nor replace what lies in it:
// the next entry stays what it is when looked at.
std::optional<Changeable::Why> exposure(const struct stat& st, bool last) {
    if (S_ISLNK(st.st_mode)) return Changeable::Why::Link;
    // A middle step must be a folder and the last a regular file; a pipe, device or the like is
    // reported as Unseen.
    if (last ? !S_ISREG(st.st_mode) : !S_ISDIR(st.st_mode)) return Changeable::Why::Unseen;
    if (!ownOrRoots(st)) return Changeable::Why::OtherOwner;
    // Group rights count as others': the group may hold any user, and an
    // access list shows its widest right there.
    const bool othersWrite = st.st_mode & (S_IWGRP | S_IWOTH);
    // The sticky bit protects entries only inside a folder; for the program itself, a write right
    // alone lets others change it.
    if (othersWrite && (last || !(st.st_mode & S_ISVTX))) return Changeable::Why::OtherWriters;
    return std::nullopt;
}

}  // namespace

std::optional<Changeable> OthersMayChange(const QString& from, const QString& program) {
    SharedFolder folder = SharedFolder::Open(from);
    struct stat st {};
    // The start folder is reported as a folder even when it could not be looked at.
    if (!folder.status(&st)) return Changeable{Changeable::Why::Unseen, QDir(from).absolutePath(), true};
    if (const auto why = exposure(st, false)) return Changeable{*why, folder.path(), true};
    // Each step is looked at relative to the folder handle already opened, not by a full path
    // looked up anew.
    const QString within = QDir(folder.path()).relativeFilePath(program);
    const QStringList steps = within.split(QLatin1Char('/'));
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const bool last = i == steps.size() - 1;
        const QString path = folder.filePath(steps[i]);
        // A step out of the folder ("..") has no status here: it is not looked at.
        if (!folder.status(steps[i], &st)) return Changeable{Changeable::Why::Unseen, path, !last};
        if (const auto why = exposure(st, last)) return Changeable{*why, path, !last};
        if (last) break;
        folder = folder.folder(steps[i]);
        struct stat opened {};
        // The folder opened must be the entry whose status was just checked; a different one means
        // the name was swapped in between.
        if (!folder.status(&opened) || !SameFile(opened, st)) return Changeable{Changeable::Why::Unseen, path, true};
    }
    return std::nullopt;
}

QString OthersMayChangeText(const Changeable& changeable) {
    const QString shown = QDir::toNativeSeparators(changeable.path);
    const QString name = QFileInfo(changeable.path).fileName();
    // A link gets its own text; every other reason shares the closing request below.
    if (changeable.why == Changeable::Why::Link)
        return QStringLiteral("\"%1\" é um atalho (link) para outro lugar, que o LOBRIX não verifica.\nPeça a quem "
                              "administra o computador que ponha no lugar do atalho %2 a própria pasta ou o próprio "
                              "programa")
            .arg(shown, name);
    const QString what = changeable.folder ? QStringLiteral("a pasta") : QStringLiteral("o arquivo");
    QString phrase;
    switch (changeable.why) {
    case Changeable::Why::OtherOwner:
        phrase = QStringLiteral("%1 \"%2\" pertence a outro usuário deste computador.");
        break;
    case Changeable::Why::OtherWriters:
        phrase = changeable.folder ? QStringLiteral("%1 \"%2\" pode ser alterada por outros usuários deste computador.")
                                   : QStringLiteral("%1 \"%2\" pode ser alterado por outros usuários deste computador.");
        break;
    // Reached by Unseen, since a link has already returned.
    default:
        phrase = QStringLiteral("não foi possível verificar quem pode alterar %1 \"%2\".");
        break;
    }
    return phrase.arg(what, shown) +
           QStringLiteral("\nPeça a quem administra o computador que somente ele possa alterar %1 %2").arg(what, name);
}

bool ExecAndWait(const QString& commandLine) { return ExecAndWaitOutcome(commandLine).started; }

ExecOutcome ExecAndWaitOutcome(const QString& commandLine, const QString& found) {
    ExecOutcome outcome;
    // With a seam set, nothing runs: crashed stays false and exitCode stays 0.
    if (seam()) {
        outcome.started = seam()(commandLine);
        return outcome;
    }
    QString program = found.isEmpty() ? FindProgram(commandLine) : found;
    // When nothing was found, the local path is still tried, so a failed start shows as started
    // being false.
    if (program.isEmpty()) program = LocalPath(commandLine);
    QProcess process;
    process.setProgram(program);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start();
    if (!process.waitForStarted(-1)) return outcome;
    outcome.started = true;
    process.waitForFinished(-1);
    outcome.crashed = process.exitStatus() == QProcess::CrashExit;
    // A crash leaves no meaningful exit code, so 0 is kept.
    outcome.exitCode = outcome.crashed ? 0 : process.exitCode();
    return outcome;
}

// An empty function removes the seam.
void SetExecSeam(ExecSeam s) { seam() = std::move(s); }

}  // namespace os
