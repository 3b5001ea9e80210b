/*
 * Gives each test a throwaway program folder. TempProgramFolder makes Dados (copied from a
 * template or left empty) and Transmite in a temporary directory, points AppPaths at it and resets
 * the program state. Its destructor may first keep what Transmite holds, then clears the program
 * folder path. TempProgramWithModules creates the two data modules in the globals dmLobrix and
 * dmEntradaDados and deletes them in reverse order. CopyShippedHelp copies the source's help files
 * into a program folder.
 */
#include "DataFolder.h"

#include "platform/AppPaths.h"
#include "shell/ProgramState.h"
#include "shell/UdmLobrix.h"
#include "shell/udmEntradaDados.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {
void copyFolder(const QString& from, const QString& to) {
    QDir().mkpath(to);
    for (const QString& f : QDir(from).entryList(QDir::Files)) {
        // QFile::copy fails when the target already exists, and any failed copy throws.
        if (!QFile::copy(QDir(from).filePath(f), QDir(to).filePath(f)))
            throw std::runtime_error("cannot copy the data folder template");
    }
}

// With LOBRIX_KEEP_WRITTEN_FILES naming a folder, what a test left in its
// program's Transmite is copied there before the temporary folder goes, as
// <folder>/<suite>.<test>/<n>/<file> (n counts the test's program folders),
// so that the files two builds write can be compared byte for byte
// (tools/compare-written-files.sh).
void keepWrittenFiles(const QString& programFolder) {
    const QString keep = qEnvironmentVariable("LOBRIX_KEEP_WRITTEN_FILES");
    if (keep.isEmpty()) return;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    QString name = test ? QStringLiteral("%1.%2").arg(QLatin1String(test->test_suite_name()), QLatin1String(test->name()))
                        : QStringLiteral("outside-a-test");
    // A '/' in a parameterised test's name would otherwise add folder levels.
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    // Lives for the whole process and counts per test name, so a second program folder in the same
    // test is kept under .../2.
    static QHash<QString, int> folders;
    // For example <keep>/Suite.Test/1 for the first program folder of Suite.Test.
    const QString target = QStringLiteral("%1/%2/%3").arg(keep, name).arg(++folders[name]);
    const QDir transmit(programFolder + QStringLiteral("/Transmite"));
    QDirIterator it(transmit.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString copy = target + QLatin1Char('/') + transmit.relativeFilePath(file);
        QDir().mkpath(QFileInfo(copy).absolutePath());
        if (!QFile::copy(file, copy)) ADD_FAILURE() << "cannot keep " << file.toStdString();
    }
}
}  // namespace

void CopyShippedHelp(const QString& programFolder) {
    const QDir from(QStringLiteral(LOBRIX_SOURCE_DIR "/help"));
    // programFolder is joined without a separator, so it must end in '/', as
    // TempProgramFolder::path() does.
    QDir().mkpath(programFolder + QStringLiteral("help"));
    // A failed copy is not reported here.
    for (const QString& f : from.entryList(QDir::Files))
        QFile::copy(from.filePath(f), programFolder + QStringLiteral("help/") + f);
}

TempProgramFolder::TempProgramFolder(bool copyDados) {
    if (copyDados) copyFolder(QStringLiteral(LOBRIX_DADOS_TEMPLATE), dir_.filePath(QStringLiteral("Dados")));
    else QDir().mkpath(dir_.filePath(QStringLiteral("Dados")));
    QDir().mkpath(dir_.filePath(QStringLiteral("Transmite")));
    AppPaths::setProgramFolder(dir_.path());
    // A program folder stands for a run: its state starts afresh.
    ResetProgramState();
}

TempProgramFolder::~TempProgramFolder() {
    keepWrittenFiles(dir_.path());
    // The path is cleared in the body, before the dir_ member and its folder are removed after the
    // body ends.
    AppPaths::setProgramFolder(QString());
}

// Ends in '/', unlike dataFolder(), so callers can append a file name directly.
QString TempProgramFolder::path() const { return dir_.path() + '/'; }

QString TempProgramFolder::dataFolder() const { return dir_.filePath(QStringLiteral("Dados")); }

TempProgramWithModules::TempProgramWithModules() {
    dmLobrix = new TdmLobrix;
    dmEntradaDados = new TdmEntradaDados;
}

TempProgramWithModules::~TempProgramWithModules() {
    // Deleted in the reverse order of creation.
    delete dmEntradaDados;
    delete dmLobrix;
}
