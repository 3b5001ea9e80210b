#pragma once
#include <QString>
#include <functional>
#include <optional>

// Starting the outside programs the program hands work to, and the Windows
// paths by which it names them.
namespace os {

// The local path of a Windows path: a drive letter ("C:\", "A:\") is the
// drive's folder from the drive table and backslashes become slashes. A path
// without a drive letter is returned with its separators turned.
QString LocalPath(const QString& windowsPath);

// The program a Windows command line names, as it lies here: the local path,
// or the same without ".exe" when only that exists. Empty when neither exists.
QString FindProgram(const QString& windowsPath);

// What another user of this computer could change on the way to a program
// this user (root, perhaps) is about to start, from the program's folder
// `from` down to `program` (found inside it): a folder or the program that
// belongs to another user; a folder others may write without the sticky bit
// (which keeps them from renaming what root or this user put in it), or the
// program when others may write it; a link (it leads where nothing was
// looked at); or an entry that could not be looked at.
struct Changeable {
    enum class Why { OtherOwner, OtherWriters, Link, Unseen };
    Why why = Why::Unseen;
    QString path;
    bool folder = false;
};
// The first such entry on the way, the program's folder first; none when
// only root and this user may change any of them.
std::optional<Changeable> OthersMayChange(const QString& from, const QString& program);
// What the user is told of it, up to what to ask of whoever administers the
// computer: "a pasta "…" pode ser alterada por outros usuários deste
// computador, …\nPeça a quem administra o computador que somente ele possa
// alterar a pasta <its name>".
QString OthersMayChangeText(const Changeable& changeable);

// Starts the program (no arguments, this process's environment and current
// folder) and waits for it to end, without a time limit and without handling
// window events meanwhile. False when it could not be started. The exit code
// is not looked at.
bool ExecAndWait(const QString& commandLine);

// The same, telling how the program ended.
struct ExecOutcome {
    bool started = false;
    bool crashed = false;  // ended by a signal (killed) rather than by exiting
    int exitCode = 0;
};
// `found`, when given, is the program as FindProgram found it and the caller
// looked at it: that file is run, never a name that came beside it since.
ExecOutcome ExecAndWaitOutcome(const QString& commandLine, const QString& found = QString());

// Test seam: while set, ExecAndWait calls it instead of starting anything.
using ExecSeam = std::function<bool(const QString& commandLine)>;
void SetExecSeam(ExecSeam seam);

}  // namespace os
