#pragma once
#include <QString>

// What runs that never finished (killed, or the machine off) leave in Dados
// beside the shared tables: tables half made, a backup archive not yet named,
// the extraction folder of an earlier version's restores, and journals
// nothing will ever play back. The start-up removes it when no other copy of
// the program uses the folder; the declaration and lookup tables are kept.
// (The own folders of copies that ended are judged each by its own lock, at
// every start: db::RemoveOwnFoldersLeft.)
void RemoveUnfinishedRunDebris(const QString& dataFolder);
