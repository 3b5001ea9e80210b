#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <sys/types.h>

class QProcess;
namespace db {
class Database;
}

// Another copy of the program on the same Dados, as a second process of its
// own (connections, locks), as another computer or user has it.
class OtherCopyHolding {
public:
    enum class Hold {
        Exclusive,  // the table opened for exclusive use (a restore, a wizard's job)
        Open,       // the table open in a form or a list: read and written by others, held alone by none
        Writing,    // the table's file in the middle of a write: read by others, written by none
        Committing, // the table's file in the middle of a long commit: read and written by none
        Running,    // the data folder used by a running copy (the path is the folder's)
        // A lock file (the path) held with flock, as any user who may read it
        // can, alone or shared: for 20 s at most, so that a test whose
        // program waits for it without end fails instead of hanging.
        LockedAlone,
        LockedShared,
    };
    // Returns once the other copy holds the table file (a path in Dados).
    OtherCopyHolding(const QString& tablePath, Hold hold);
    ~OtherCopyHolding();
    OtherCopyHolding(const OtherCopyHolding&) = delete;
    OtherCopyHolding& operator=(const OtherCopyHolding&) = delete;
    // The other copy lets go (it ends).
    void Release();

private:
    pid_t pid_ = -1;
};

// Another copy that does one job over and over, in a second process of its
// own, from its making until Stop: each job a step its user takes (a save, a
// commit). A job that meets a table in use is taken up again after a pause,
// as its user would once told; any other failure ends the copy and is told
// by Stop.
class OtherCopyWorking {
public:
    using Job = std::function<void(const std::shared_ptr<db::Database>&, int round)>;
    // Make it before the test starts threads of its own (a table's read
    // ahead): the second process is a fork of this one.
    OtherCopyWorking(const QString& dataFolder, Job job);
    ~OtherCopyWorking();
    OtherCopyWorking(const OtherCopyWorking&) = delete;
    OtherCopyWorking& operator=(const OtherCopyWorking&) = delete;
    // Ends the copy; the jobs it finished, or -1 (and the test fails) when
    // a job failed otherwise than on a table in use.
    int Stop();
    // The jobs finished so far, and those refused because a table was in use.
    int Done() const;
    int Refused() const;

private:
    struct Shared;
    Shared* shared_ = nullptr;
    pid_t pid_ = -1;
};

// Runs `sql` on the table file at `path` as a copy of the program on another
// computer whose locks the folder does not pass on (a network folder that
// keeps none): past SQLite's locks, and without a journal, which a copy that
// locks would take for a crashed one's. Call it in a process of its own
// (OtherCopyWorking, InAnotherCopy): closing the file lets go of every lock
// the process holds on it. False when it could not write.
bool WriteWithoutLocks(const QString& path, const QString& sql);

// Runs `work` in another copy on the data folder, through a database of its
// own, and waits for its end (another copy saving a row). False, and the test
// fails with what it threw, when the work failed.
bool InAnotherCopy(const QString& dataFolder, const std::function<void(const std::shared_ptr<db::Database>&)>& work);

// Another copy of the program, as a process of its own on the program folder
// `programFolder`: this test program again, running `childTest`
// ("Suite.DISABLED_Name") to its end. What it printed, and whether it passed.
struct OtherCopyRun {
    bool passed = false;
    QString output;
};
OtherCopyRun RunOtherCopy(const QString& childTest, const QString& programFolder);
// In the child: true when this process runs as that other copy, with the
// program folder pointed at the parent's.
bool InOtherCopy();

// The same, followed while it runs, as another computer runs the program on
// the same Dados beside this copy's work: the child begins with
// OtherProgramCopy::Begin() (InOtherCopy, and the data modules made on the
// folder as the program makes them at its start) and works through the
// program's own code; what it says with Say() the parent reads line by line.
class OtherProgramCopy {
public:
    OtherProgramCopy(const QString& childTest, const QString& programFolder, const QStringList& words = {});
    ~OtherProgramCopy();  // ends it if it still runs
    OtherProgramCopy(const OtherProgramCopy&) = delete;
    OtherProgramCopy& operator=(const OtherProgramCopy&) = delete;
    // Waits until it has said `line`: false when it ended or the time ran out first.
    bool WaitFor(const QString& line, int timeoutMs = 60000);
    // Waits until it has said a line that starts with `prefix`, and gives
    // the first such line: empty when it ended or the time ran out first.
    QString WaitForLineStarting(const QString& prefix, int timeoutMs = 60000);
    // Waits for its end: true when its test passed.
    bool Finished(int timeoutMs = 120000);
    QStringList Said();
    // All it printed, for a failure's message.
    QString Output();

    // In the child: false when this process is no such copy (the test skips);
    // the words it was started with; a line for the parent; the end of its work.
    static bool Begin();
    static QStringList Words();
    static void Say(const QString& line);
    static void End();

private:
    void read();
    std::unique_ptr<QProcess> process_;
    QByteArray output_;
};
