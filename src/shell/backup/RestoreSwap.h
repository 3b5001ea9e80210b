#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// Replaces table files of a folder by new ones as one step that survives a
// crash. Each new file waits beside its table as "<table>.restore-new"; an
// intent record in the folder lists the tables before the first rename; the
// old files wait as "<table>.restore-old" until the record is removed, which
// is the moment the swap is done. A start after a crash finishes what the
// record describes: every new file in place when all of them are present,
// else every old file back.

struct SwapFile {
    QString target;       // the table file's path in the folder
    bool hadOld = false;  // a file was there before the swap
};

QString RestoreIntentPath(const QString& folder);
QString FreshSideFile(const QString& target);  // "<table>.restore-new"
QString OldSideFile(const QString& target);    // "<table>.restore-old"
// Where a table file that a restore replaced stays, beside its table, until
// a later start of the program finds it: "<table>.anterior" for the first
// set of kept tables, "<table>.2.anterior", "<table>.3.anterior" for the
// restores after it that no start has released. A restore never takes the
// names of the tables an earlier one kept: each user can still undo his own.
QString KeptOldFile(const QString& target, int set = 1);
// The replaced table files kept in a folder.
QStringList KeptOldFiles(const QString& folder);

// Swaps in the new files that wait beside their targets. False, with every
// old file back in place, when a step fails. `kept` gets the names the
// replaced files are kept under.
bool SwapInNewFiles(const QString& folder, const QList<SwapFile>& files, QStringList* kept = nullptr);

// At start-up: completes or undoes a swap that a crash interrupted and
// removes the record and every side file. True when a swap was found.
bool FinishInterruptedRestore(const QString& folder);

// A swap's record is in the folder: a restore there has not finished, cut
// short (in this copy or another) or running now in another copy. Until a
// start finishes it, the tables are half the archive's and half the old ones.
bool RestoreUnfinished(const QString& folder);
// True when the table file is one that such a swap replaces (every table,
// when its record cannot be read).
bool ReplacedByUnfinishedRestore(const QString& tablePath);
// What a copy that meets such a record tells its user.
QString UnfinishedRestoreText();
