#pragma once
#include <QProcessEnvironment>
#include <QString>

class QProcess;

// This test program run again for one of its disabled tests, in a process
// of its own: for work that is killed on purpose, or that a fault could make
// loop for ever, which the time bound then ends with a message instead of
// holding the whole test program until the test command gives up on it.
struct ChildRun {
    bool finished = false;  // ran to its end and passed
    bool crashed = false;   // ended by a signal
    bool timedOut = false;  // still running after the time given: ended
    QString output;         // what it printed, both channels
};

// Runs `childTest` ("Suite.DISABLED_Name") in the folder `workingFolder`
// with `extra` added to this process's environment, whichever shard of the
// tests this process runs. The child runs offscreen, unless `extra` names
// its platform (an offscreen screen of a set size, for instance).
ChildRun RunChildTest(const QString& childTest, int timeoutMs, const QString& workingFolder,
                      const QProcessEnvironment& extra = QProcessEnvironment());

// Starts `childTest` in `child` as RunChildTest does, for a run that the
// caller follows while it goes and ends itself.
void StartChildTest(QProcess& child, const QString& childTest, const QString& workingFolder,
                    const QProcessEnvironment& extra = QProcessEnvironment());
