#pragma once
#include <QString>
#include <functional>
#include <memory>
#include <sys/types.h>

namespace db {
class Database;
}

// Another copy of the program on the same Dados, as a second process of its
// own (connections, locks), as another computer or user has it.
class OtherCopyHolding {
public:
    enum class Hold {
        Exclusive,  // the table opened for exclusive use (a restore, a wizard's job)
        Writing,    // the table's file in the middle of a write: read by others, written by none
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
    // The jobs finished so far.
    int Done() const;

private:
    struct Shared;
    Shared* shared_ = nullptr;
    pid_t pid_ = -1;
};

// Runs `work` in another copy on the data folder, through a database of its
// own, and waits for its end (another copy saving a row). False, and the test
// fails with what it threw, when the work failed.
bool InAnotherCopy(const QString& dataFolder, const std::function<void(const std::shared_ptr<db::Database>&)>& work);
