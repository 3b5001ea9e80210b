#pragma once
#include <QString>
#include <memory>

namespace db {
class TableLock;
}

namespace declfile {

// The working tables of a data folder are one set with fixed names: Te8Emp,
// Te8Vinc and Te8Resp, the structure findings Te8stru, the import's TE8Imp
// and the analyser's copy of its input. A run of the analyser (and the window
// that reads what it loaded: a wizard's later pages, an import, a
// consultation) or of the amendment fills them and reads them back. A copy of
// the program holds them for that run, so that no other copy's run (another
// computer's, another user's) replaces them in between and its data is
// never taken for this copy's.
class WorkingTablesHold {
public:
    // Held for this copy, shared by its runs that hold them already. Null,
    // after telling the user in the program's words, when another copy holds them.
    static std::shared_ptr<WorkingTablesHold> Take(const QString& dataFolder);
    ~WorkingTablesHold();
    WorkingTablesHold(const WorkingTablesHold&) = delete;
    WorkingTablesHold& operator=(const WorkingTablesHold&) = delete;

private:
    WorkingTablesHold(const QString& folder, std::unique_ptr<db::TableLock> lock);
    QString folder_;
    std::unique_ptr<db::TableLock> lock_;
};

// What a copy whose working tables another copy holds tells its user.
QString WorkingTablesInUseText();

}  // namespace declfile
