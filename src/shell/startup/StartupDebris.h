#pragma once
#include <QString>

// What runs that never finished (killed, or the machine off) leave in Dados:
// the own folders of copies that ended without removing them (with their
// runs' working tables, findings and summaries, and the analyser's copy of
// its input, and their restores' extractions), tables half made, a backup
// archive not yet named, the extraction folder of an earlier version's
// restores, and journals nothing will ever play back.
// The start-up removes it when no other copy of the program uses the folder;
// the declaration and lookup tables are kept.
void RemoveUnfinishedRunDebris(const QString& dataFolder);
