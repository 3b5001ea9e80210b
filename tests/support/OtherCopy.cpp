/*
 * Runs a second copy of the program as a child test process on a shared program folder, and
 * exchanges data with it through environment variables and stdout. On the parent side,
 * RunOtherCopy runs a copy to its end, while OtherProgramCopy starts one, collects its "other copy
 * says: " lines, waits for given ones and judges its result. On the child side, InOtherCopy and
 * Begin take the folder and create the data modules, Words reads the parent's words, Say prints
 * lines, and End deletes the modules.
 */
#include "OtherCopy.h"
#include "ChildTest.h"

#include "platform/AppPaths.h"
#include "shell/ProgramState.h"
#include "shell/UdmLobrix.h"
#include "shell/udmEntradaDados.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <cstdio>
#include <gtest/gtest.h>

namespace {
const char* const kOtherCopyFolderVar = "LOBRIX_OTHER_COPY_PROGRAM";
const char* const kCopyWordsVar = "LOBRIX_OTHER_COPY_WORDS";
const QByteArray kSaid = "other copy says: ";
}  // namespace

// Gives the child 120 seconds; on timeout its output is prefixed with "timed out".
OtherCopyRun RunOtherCopy(const QString& childTest, const QString& programFolder) {
    QProcessEnvironment env;
    env.insert(QString::fromLatin1(kOtherCopyFolderVar), programFolder);
    const ChildRun run = RunChildTest(childTest, 120000, programFolder, env);
    return {run.finished, run.timedOut ? QStringLiteral("timed out\n") + run.output : run.output};
}

// Besides telling a child copy apart, it switches the program folder to the parent's.
bool InOtherCopy() {
    const QByteArray folder = qgetenv(kOtherCopyFolderVar);
    if (folder.isEmpty()) return false;
    AppPaths::setProgramFolder(QString::fromLocal8Bit(folder));
    return true;
}

OtherProgramCopy::OtherProgramCopy(const QString& childTest, const QString& programFolder, const QStringList& words)
    : process_(std::make_unique<QProcess>()) {
    QProcessEnvironment env;
    env.insert(QString::fromLatin1(kOtherCopyFolderVar), programFolder);
    // The words are joined with character 0x1f, so a word may hold spaces or line breaks; Words
    // splits them on the same character.
    env.insert(QString::fromLatin1(kCopyWordsVar), words.join(QChar(0x1f)));
    StartChildTest(*process_, childTest, programFolder, env);
    if (!process_->waitForStarted()) ADD_FAILURE() << "the other copy did not start";
}

// A copy still running is killed and waited for.
OtherProgramCopy::~OtherProgramCopy() {
    if (process_->state() == QProcess::NotRunning) return;
    process_->kill();
    process_->waitForFinished();
}

// Output builds up across calls, so Said scans all of it each time.
void OtherProgramCopy::read() { output_ += process_->readAll(); }

QStringList OtherProgramCopy::Said() {
    read();
    QStringList lines;
    for (const QByteArray& line : output_.split('\n'))
        if (line.startsWith(kSaid)) lines << QString::fromUtf8(line.mid(kSaid.size()));
    return lines;
}

QString OtherProgramCopy::Output() {
    read();
    return QString::fromLocal8Bit(output_);
}

// Polls every 50 ms. Once the copy has ended or time is up, it checks one last time, so a line
// printed just before exit still counts.
bool OtherProgramCopy::WaitFor(const QString& line, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!Said().contains(line)) {
        if (process_->state() == QProcess::NotRunning || deadline.hasExpired()) return Said().contains(line);
        process_->waitForReadyRead(50);
    }
    return true;
}

// Returns the first matching line in output order, or an empty string when the copy ends or time
// runs out.
QString OtherProgramCopy::WaitForLineStarting(const QString& prefix, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        for (const QString& line : Said())
            if (line.startsWith(prefix)) return line;
        if (process_->state() == QProcess::NotRunning || deadline.hasExpired()) return QString();
        process_->waitForReadyRead(50);
    }
}

// Gives true only for a normal exit with code 0 whose output reports exactly "1 test" passed; a
// copy still running at the timeout is killed and gives false.
bool OtherProgramCopy::Finished(int timeoutMs) {
    // A copy that ended before it is asked for has nothing to wait for.
    if (process_->state() != QProcess::NotRunning && !process_->waitForFinished(timeoutMs)) {
        process_->kill();
        process_->waitForFinished();
        return false;
    }
    read();
    return process_->exitStatus() == QProcess::NormalExit && process_->exitCode() == 0 &&
           output_.contains("[  PASSED  ] 1 test");
}

// Returns false outside a child copy. The program state is reset before the modules are created.
bool OtherProgramCopy::Begin() {
    if (!InOtherCopy()) return false;
    ResetProgramState();
    dmLobrix = new TdmLobrix;
    dmEntradaDados = new TdmEntradaDados;
    return true;
}

QStringList OtherProgramCopy::Words() {
    const QString words = qEnvironmentVariable(kCopyWordsVar);
    return words.isEmpty() ? QStringList() : words.split(QChar(0x1f));
}

void OtherProgramCopy::Say(const QString& line) {
    // The flush lets the parent read the line while this copy is still running.
    std::printf("%s%s\n", kSaid.constData(), line.toUtf8().constData());
    std::fflush(stdout);
}

// Deletes the modules in the reverse of Begin's order and sets the pointers back to null.
void OtherProgramCopy::End() {
    delete dmEntradaDados;
    dmEntradaDados = nullptr;
    delete dmLobrix;
    dmLobrix = nullptr;
}
