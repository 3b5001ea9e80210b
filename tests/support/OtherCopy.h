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
        Running,    // the data folder used by a running copy (the path is the folder's)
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
