/*
 * Runs a child test that is to be killed at a chosen fault step, once for each step in turn. The
 * parent hands over the program folder, step and prefix through three environment variables. In
 * the child, InCrashChild reads them, points AppPaths at the folder, installs the fault file layer
 * and arms the fault. KillAtEveryStep prepares a fresh folder for each step, runs the child there
 * and checks the folder after each kill, until the child runs to its end.
 */
#include "CrashChild.h"
#include "ChildTest.h"

#include "platform/AppPaths.h"
#include "platform/db/FaultVfs.h"
#include "platform/os/FaultSeam.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {
const char* const kFolderVar = "LOBRIX_CRASH_FOLDER";
const char* const kStepVar = "LOBRIX_CRASH_STEP";
const char* const kPrefixVar = "LOBRIX_CRASH_PREFIX";
}  // namespace

ChildOutcome RunCrashChild(const QString& childTest, const QString& programFolder, int step, const QString& prefix) {
    QProcessEnvironment env;
    env.insert(QString::fromLatin1(kFolderVar), programFolder);
    env.insert(QString::fromLatin1(kStepVar), QString::number(step));
    env.insert(QString::fromLatin1(kPrefixVar), prefix);
    const ChildRun run = RunChildTest(childTest, 120000, programFolder, env);
    ChildOutcome out;
    out.output = run.timedOut ? QStringLiteral("timed out\n") + run.output : run.output;
    // A crash counts as the planned kill only if the output carries "fault: killed", so a crash of
    // any other kind is reported as a failure.
    out.killed = run.crashed && out.output.contains(QLatin1String("fault: killed"));
    out.finished = run.finished;
    return out;
}

int KillAtEveryStep(const QString& childTest, const QString& prefix, const std::function<QString()>& prepare,
                    const std::function<void(int, const QString&)>& check, int maxSteps, int stride) {
    int killed = 0;
    // A stride below 1 is taken as 1.
    for (int step = 1; step <= maxSteps; step += std::max(stride, 1)) {
        const QString folder = prepare();
        const ChildOutcome out = RunCrashChild(childTest, folder, step, prefix);
        // With stride 1, step - 1 is the number of kills. With stride 3, steps 1, 4 and 7 run;
        // finishing at 7 gives 2 kills, not 6, so killed is returned instead.
        if (out.finished) return stride > 1 ? killed : step - 1;
        if (!out.killed) {
            ADD_FAILURE() << "child failed at step " << step << ":\n" << out.output.toStdString();
            return step - 1;
        }
        SCOPED_TRACE(QStringLiteral("killed at step %1: %2").arg(step).arg(out.output.section(QLatin1String("fault: "), 1, 1).trimmed()).toStdString());
        ++killed;
        check(step, folder);
        // Stops at the first fatal failure that check records.
        if (::testing::Test::HasFatalFailure()) return stride > 1 ? killed : step;
    }
    ADD_FAILURE() << "the child was still killed after " << maxSteps << " steps";
    return maxSteps;
}

bool InCrashChild() {
    const QByteArray folder = qgetenv(kFolderVar);
    // An unset or empty folder variable means an ordinary run, not a crash child.
    if (folder.isEmpty()) return false;
    AppPaths::setProgramFolder(QString::fromLocal8Bit(folder));
    db::InstallFaultVfs();
    fault::Arm(qgetenv(kStepVar).toInt(), QString::fromLocal8Bit(qgetenv(kPrefixVar)));
    return true;
}
