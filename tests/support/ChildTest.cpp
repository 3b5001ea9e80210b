/*
 * Reruns this same test program as a child process limited to one test by --gtest_filter.
 * StartChildTest builds the child's environment and launches it. RunChildTest starts the child
 * that way, waits up to the time bound, kills a child still running, and turns its exit and output
 * into a ChildRun.
 */
#include "ChildTest.h"

#include <QCoreApplication>
#include <QProcess>

void StartChildTest(QProcess& child, const QString& childTest, const QString& workingFolder,
                    const QProcessEnvironment& extra) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(extra);
    // Without these, the child would keep only its shard of the filtered tests and could run none.
    env.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
    env.remove(QStringLiteral("GTEST_SHARD_INDEX"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The parent's current folder may be a temporary one gone by now.
    child.setWorkingDirectory(workingFolder);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=") + childTest, QStringLiteral("--gtest_also_run_disabled_tests")});
}

ChildRun RunChildTest(const QString& childTest, int timeoutMs, const QString& workingFolder,
                      const QProcessEnvironment& extra) {
    QProcess child;
    StartChildTest(child, childTest, workingFolder, extra);
    ChildRun run;
    if (!child.waitForFinished(timeoutMs)) {
        // waitForFinished also returns false when the start failed, so timedOut is set only if the
        // child is really still running.
        run.timedOut = child.state() != QProcess::NotRunning;
        child.kill();
        child.waitForFinished();
    }
    run.output = QString::fromLocal8Bit(child.readAll());
    run.crashed = !run.timedOut && child.exitStatus() == QProcess::CrashExit;
    // Needs gtest's summary for exactly one passed test, so a filter matching no test, which still
    // exits with 0, is not counted as finished.
    run.finished = !run.timedOut && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 &&
                   run.output.contains(QLatin1String("[  PASSED  ] 1 test"));
    return run;
}
