#include "shell/startup/StartupDebris.h"

#include "platform/db/Database.h"
#include "platform/db/OwnTables.h"
#include "platform/os/SharedFolder.h"

namespace {

// What runs of an earlier version made for themselves beside the shared
// tables; each copy's runs now keep theirs in a folder of the copy's own.
bool isRunFile(const QString& lowerName) {
    return lowerName == QLatin1String("r01txzzz.$$$") ||  // the analyser's copy of its input
           (db::IsOwnTable(lowerName) && lowerName.endsWith(QLatin1String(".db")));
}

// SQLite plays back only a journal that starts with its mark; one without it
// (a crash before its header was written), beside no database, or a link
// (SQLite opens neither through one) is never used again. Its mark is read
// through the folder: a pipe put there in the meantime is never waited on.
bool journalOfUse(const os::SharedFolder& folder, const QString& journal, const QString& database) {
    if (folder.kind(database) != os::EntryKind::File) return false;
    static const QByteArray kMark("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);
    return folder.readFile(journal, kMark.size()) == kMark;
}

}  // namespace

void RemoveUnfinishedRunDebris(const QString& dataFolder) {
    // Whatever a crash left in a journal goes back first.
    db::Database::RecoverAfterCrash(dataFolder);
    const os::SharedFolder dir = os::SharedFolder::Open(dataFolder);
    const QString journal = QStringLiteral("-journal");
    for (const QString& name : dir.names()) {
        if (dir.kind(name) == os::EntryKind::Folder) continue;
        const QString lower = name.toLower();
        const QString owner = lower.endsWith(journal) ? lower.chopped(journal.size()) : lower;
        // A table file built aside and never moved in.
        // A backup archive that never got its name: an earlier one of that name is whole.
        const bool debris = isRunFile(owner) || owner.endsWith(QLatin1String(".new")) ||
                            owner.endsWith(QLatin1String(".bkp.tmp")) ||
                            (lower.endsWith(journal) && !journalOfUse(dir, name, name.chopped(journal.size())));
        if (debris) dir.removeFile(name);
    }
    // The extraction folder of an earlier version's restores: a restore now
    // extracts into a folder of its own run, inside its copy's own folder.
    // A link of that name is taken away; what it leads to is not the program's.
    const QString work = dir.findNoCase(QStringLiteral("Work"));
    if (dir.kind(work) == os::EntryKind::Folder) dir.removeTree(work);
    else if (dir.kind(work) == os::EntryKind::Link) dir.removeFile(work);
}
