#pragma once
#include <QString>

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
// gets a folder of its own.
QString OwnFolder(const QString& dataFolder);

// Removes what copies that ended without removing their own folders left in
// the data folder. Only for a copy alone on the folder; this copy's own
// folder stays.
void RemoveOwnFoldersLeft(const QString& dataFolder);

// Where every copy's own folder lies in a data folder.
QString OwnFoldersParent(const QString& dataFolder);

}  // namespace db
