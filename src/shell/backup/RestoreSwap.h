#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// Replaces table files of a folder by new ones as one step that survives a
// crash. Each new file waits beside its table as "<table>.restore-new"; an
// intent record in the folder lists the tables and the set of names the
// replaced files are kept under, before the first rename; each old file
// takes its kept name as the new one takes its place. The swap is done when
// the record becomes the note of a kept set not yet named to the user, in
// one rename: from then on no copy is held, and until a user has been told
// where the set is (by the restore's own box or, after a crash, by a start
// alone) no start releases it. A start after a crash finishes what the
// record describes: every new file in place when all of them are present,
// else every old file back.

struct SwapFile {
    QString target;       // the table file's path in the folder
    bool hadOld = false;  // a file was there before the swap
};

// The table files a swap replaced, kept beside their tables under the names
// of one set (number 0 and no names when the swap replaced no file).
struct KeptSet {
    int number = 0;
    QStringList names;  // file names in the folder
};

QString RestoreIntentPath(const QString& folder);
QString FreshSideFile(const QString& target);  // "<table>.restore-new"
// Where a table file that a restore replaced stays, beside its table, until
// a later start of the program finds it: "<table>.anterior" for the first
// set of kept tables, "<table>.2.anterior", "<table>.3.anterior" for the
// restores after it that no start has released. A restore never takes the
// names of the tables an earlier one kept: each user can still undo his own.
QString KeptOldFile(const QString& target, int set = 1);
// The replaced table files kept in a folder.
QStringList KeptOldFiles(const QString& folder);

// Swaps in the new files that wait beside their targets. False, with every
// old file back in place, when a step fails. `kept` gets the set the
// replaced files are kept under, which stays noted as not yet named to the
// user until KeptSetTold.
bool SwapInNewFiles(const QString& folder, const QList<SwapFile>& files, KeptSet* kept = nullptr);
// The user has been told where the set is: a start alone may release it.
void KeptSetTold(const QString& folder, int set);
// The kept sets of swaps whose user was never told where they are (a crash
// came before the box): only for a start alone, for which the copy that
// swapped has ended.
QList<KeptSet> KeptSetsNotTold(const QString& folder);
// The words that tell where a kept set is.
QString KeptSetText(const QString& folder, const KeptSet& set);

// At start-up: completes or undoes a swap that a crash interrupted and
// removes the record and every side file; a completed swap's kept set stays
// noted as not told. True when a swap was found.
bool FinishInterruptedRestore(const QString& folder);

// A swap's record is in the folder: a restore there has not finished, cut
// short (in this copy or another) or running now in another copy. Until a
// start finishes it, the tables are half the archive's and half the old ones.
// Only a regular file is a record: a link or anything else at its name is
// none of the program's, never read (the start names it).
bool RestoreUnfinished(const QString& folder);
// True when the table file is one that such a swap replaces (every table,
// when its record cannot be read).
bool ReplacedByUnfinishedRestore(const QString& tablePath);
// What a copy that meets such a record tells its user.
QString UnfinishedRestoreText();
