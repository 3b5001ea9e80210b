#pragma once
#include <QString>
#include <functional>

namespace db {

// The tables a run of this copy makes for itself and reads back later (the
// working tables of an analysis, import, consultation or amendment, the
// structure findings, the import's outcome, the check's findings, the
// writing summary: the names that begin with "te8") and the analyser's copy
// of its input live in a folder of this copy's own inside the data folder.
// No other copy of the program (another computer, another user) opens,
// replaces or drops them, so a run always reads back what it wrote itself,
// and no copy waits for another's.
bool IsOwnTable(const QString& fileName);

// This copy's own folder inside that data folder: made when first asked for
// (and again if it went away), removed when the copy ends. A child process
// gets a folder of its own. The copy holds a lock inside it while it runs,
// which the system lets go of however the copy ends: whether the owner of a
// folder lives is asked of that lock, never of a marker all copies share.
// Where the folder cannot be made, a path where it would be.
QString OwnFolder(const QString& dataFolder);
// The same for a run that is about to write there: a folder that cannot be
// made throws the DbError that names it (folderNotMade()).
QString MakeOwnFolder(const QString& dataFolder);

// Removes the own folders whose copies ended without removing them (killed,
// the machine off), judged by each folder's own lock, whoever else uses the
// data folder; this copy's own folder stays, and so does one this user may
// not look into.
void RemoveOwnFoldersLeft(const QString& dataFolder);

// Where every copy's own folder lies in a data folder.
QString OwnFoldersParent(const QString& dataFolder);

// Tests: called with the folder just made, before its life lock is taken
// (empty: nothing).
void SetBeforeLifeLock(std::function<void(const QString&)> seam);

}  // namespace db
