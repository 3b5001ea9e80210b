#include "shell/backup/RestoreSwap.h"

#include "platform/os/FaultSeam.h"
#include "platform/os/SharedFolder.h"

#include <algorithm>
#include <optional>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kFreshSuffix = QStringLiteral(".restore-new");
// Where the old files waited in a swap recorded by an earlier version of the
// program, whose record names no kept set: such a swap is undone at start.
const QString kOldSuffix = QStringLiteral(".restore-old");
const QString kKeptSuffix = QStringLiteral(".anterior");
const QString kNotToldPrefix = QStringLiteral(".restore-kept.");
const QByteArray kSetKey = "kept";

// A swap's record: its tables and the set their old files are kept under
// (-1 in a record of an earlier version).
struct Record {
    QList<SwapFile> files;
    int set = -1;
};

bool exists(const QString& path) { return QFileInfo::exists(path); }

// A file of the folder, or a link in its place (never what it leads to).
void removeFile(const QString& path) {
    const QFileInfo file(path);
    const os::SharedFolder folder = os::SharedFolder::Open(file.absolutePath());
    if (folder.kind(file.fileName()) == os::EntryKind::Missing) return;
    fault::Step("file.delete", path);
    folder.removeFile(file.fileName());
}

QString notToldPath(const QString& folder, int set) {
    return QDir(folder).filePath(kNotToldPrefix + QString::number(set));
}

// Where a table's old file waits while its swap is not done: its kept name.
QString oldPlace(const QString& target, int set) { return set > 0 ? KeptOldFile(target, set) : target + kOldSuffix; }

// A line with the kept set, then one line per table: "1" or "0" (a file was
// there) and the file name.
bool writeIntent(const QString& folder, const Record& record) {
    const QString path = RestoreIntentPath(folder);
    const QString temp = path + QStringLiteral(".tmp");
    QByteArray text = kSetKey + '\t' + QByteArray::number(record.set) + '\n';
    for (const SwapFile& f : record.files)
        text += (f.hadOld ? "1\t" : "0\t") + QFileInfo(f.target).fileName().toUtf8() + '\n';
    fault::Step("file.write", temp);
    // Made now: a name someone left in the shared folder is never written through.
    const os::SharedFolder dir = os::SharedFolder::Open(folder);
    const QString tempName = QFileInfo(temp).fileName();
    const int fd = dir.makeTemporary(tempName);
    QFile out;
    if (fd < 0 || !out.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle) || out.write(text) != text.size() ||
        !out.flush()) {
        out.close();
        dir.removeFile(tempName);
        return false;
    }
    out.close();
    if (!os::SyncFile(temp) || !os::ReplaceFile(temp, path)) {
        dir.removeFile(tempName);
        return false;
    }
    return os::SyncFolder(folder);
}

// Records are a few lines; anything longer is no record of the program's.
constexpr qint64 kMostRecordBytes = 1 << 20;

// False when the file cannot be read as a record. Read through the folder,
// never through a link nor from a pipe: only a regular file is a record.
bool readRecord(const QString& folder, const QString& path, Record& record) {
    const std::optional<QByteArray> text =
        os::SharedFolder::Open(folder).readFile(QFileInfo(path).fileName(), kMostRecordBytes);
    if (!text) return false;
    for (const QByteArray& line : text->split('\n')) {
        if (line.isEmpty()) continue;
        const QList<QByteArray> parts = line.split('\t');
        if (parts.size() != 2) return false;
        if (parts[0] == kSetKey) {
            bool number = false;
            record.set = parts[1].toInt(&number);
            if (!number || record.set < 0) return false;
            continue;
        }
        const QString name = QString::fromUtf8(parts[1]);
        if ((parts[0] != "0" && parts[0] != "1") || name.isEmpty() || name.contains('/')) return false;
        record.files << SwapFile{QDir(folder).filePath(name), parts[0] == "1"};
    }
    return true;
}

// The record's tables; a record that cannot be read gives the tables whose
// side files are there, and `readable` false.
Record readIntent(const QString& folder, bool& readable) {
    Record record;
    readable = readRecord(folder, RestoreIntentPath(folder), record);
    if (readable) return record;
    record = Record();
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
        for (const QString& suffix : {kFreshSuffix, kOldSuffix}) {
            if (!name.endsWith(suffix)) continue;
            const QString target = QDir(folder).filePath(name.chopped(suffix.size()));
            const bool known = std::any_of(record.files.begin(), record.files.end(),
                                           [&](const SwapFile& f) { return f.target == target; });
            if (!known) record.files << SwapFile{target, true};
        }
    }
    return record;
}

// The new file of a table is present: still waiting beside it, or in its
// place while the old one waits (a table without an old file: in place).
bool newFilePresent(const SwapFile& f, int set) {
    if (exists(FreshSideFile(f.target))) return true;
    return exists(f.target) && (!f.hadOld || exists(oldPlace(f.target, set)));
}

void removeSideFiles(const QString& folder) {
    const QString intentName = QFileInfo(RestoreIntentPath(folder)).fileName();
    for (const QFileInfo& entry : QDir(folder).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot |
                                                             QDir::Hidden | QDir::System)) {
        const QString name = entry.fileName();
        if (!name.endsWith(kFreshSuffix) && !name.endsWith(kOldSuffix) && name != intentName + QStringLiteral(".tmp"))
            continue;
        // A folder that stood in a table's place moved aside like a file:
        // it goes with the swap, or it would stay in Dados for good. A link
        // goes by itself.
        fault::Step("file.delete", entry.filePath());
        os::SharedFolder::Open(folder).removeTree(name);
    }
}

// A name is taken by a file, a folder, or a link that leads nowhere.
bool taken(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// The first set of names that no earlier restore's kept tables hold (0 when
// nothing is replaced). No other swap runs meanwhile: this one holds the
// tables, and a record refuses them to every other restore.
int freeKeptSet(const QString& folder, const QList<SwapFile>& files) {
    if (std::none_of(files.begin(), files.end(), [](const SwapFile& f) { return f.hadOld; })) return 0;
    int set = 1;
    while (taken(notToldPath(folder, set)) || std::any_of(files.begin(), files.end(), [&](const SwapFile& f) {
               return f.hadOld && taken(KeptOldFile(f.target, set));
           }))
        ++set;
    return set;
}

KeptSet keptSetOf(const Record& record) {
    KeptSet kept{record.set, {}};
    for (const SwapFile& f : record.files)
        if (f.hadOld && record.set > 0 && taken(KeptOldFile(f.target, record.set)))
            kept.names << QFileInfo(KeptOldFile(f.target, record.set)).fileName();
    return kept;
}

// The one step that ends a swap: its record goes, becoming the note of its
// kept set, so that no start releases that set before its user was told.
bool endSwap(const QString& folder, int set) {
    bool ended = true;
    if (set > 0) {
        ended = os::ReplaceFile(RestoreIntentPath(folder), notToldPath(folder, set));
    } else {
        removeFile(RestoreIntentPath(folder));
        ended = !exists(RestoreIntentPath(folder));
    }
    os::SyncFolder(folder);
    return ended;
}

// Every new file into its place; then the swap ends.
bool complete(const QString& folder, const Record& record) {
    for (const SwapFile& f : record.files) {
        if (!exists(FreshSideFile(f.target))) continue;
        // The old file moves aside first, so that undoing stays possible.
        const QString old = oldPlace(f.target, record.set);
        if (f.hadOld && exists(f.target) && !exists(old) && !os::ReplaceFile(f.target, old)) return false;
        if (!os::ReplaceFile(FreshSideFile(f.target), f.target)) return false;
    }
    return os::SyncFolder(folder) && endSwap(folder, record.set);
}

// Every old file back; a table that had none loses the new one.
void rollBack(const QString& folder, const Record& record) {
    for (auto it = record.files.crbegin(); it != record.files.crend(); ++it) {
        const SwapFile& f = *it;
        // Only a table that had an old file: a kept name of another set may
        // stand where a table without one would have kept it.
        if (f.hadOld && exists(oldPlace(f.target, record.set))) {
            os::ReplaceFile(oldPlace(f.target, record.set), f.target);
        } else if (!f.hadOld && !exists(FreshSideFile(f.target))) {
            removeFile(f.target);
        }
        removeFile(FreshSideFile(f.target));
    }
    os::SyncFolder(folder);
    removeFile(RestoreIntentPath(folder));
    os::SyncFolder(folder);
}

}  // namespace

QString RestoreIntentPath(const QString& folder) { return QDir(folder).filePath(QStringLiteral(".restore-intent")); }
QString FreshSideFile(const QString& target) { return target + kFreshSuffix; }
QString KeptOldFile(const QString& target, int set) {
    return set <= 1 ? target + kKeptSuffix : QStringLiteral("%1.%2%3").arg(target).arg(set).arg(kKeptSuffix);
}

QStringList KeptOldFiles(const QString& folder) {
    QStringList kept;
    const QDir dir(folder);
    for (const QString& name : dir.entryList({QStringLiteral("*") + kKeptSuffix},
                                                QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
        kept << dir.filePath(name);
    return kept;
}

bool SwapInNewFiles(const QString& folder, const QList<SwapFile>& files, KeptSet* kept) {
    const Record record{files, freeKeptSet(folder, files)};
    // Before the record nothing has moved: the new files just go.
    const bool recorded = std::all_of(files.begin(), files.end(),
                                      [](const SwapFile& f) { return os::SyncFile(FreshSideFile(f.target)); }) &&
                          writeIntent(folder, record);
    if (!recorded) {
        for (const SwapFile& f : files) removeFile(FreshSideFile(f.target));
        return false;
    }
    bool ok = true;
    for (const SwapFile& f : files) {
        if (f.hadOld && !os::ReplaceFile(f.target, oldPlace(f.target, record.set))) {
            ok = false;
            break;
        }
        if (!os::ReplaceFile(FreshSideFile(f.target), f.target)) {
            ok = false;
            break;
        }
    }
    if (ok && os::SyncFolder(folder) && endSwap(folder, record.set)) {
        if (kept) *kept = keptSetOf(record);
        return true;
    }
    rollBack(folder, record);
    return false;
}

void KeptSetTold(const QString& folder, int set) {
    if (set <= 0) return;
    removeFile(notToldPath(folder, set));
    os::SyncFolder(folder);
}

QList<KeptSet> KeptSetsNotTold(const QString& folder) {
    QList<KeptSet> sets;
    const os::SharedFolder dir = os::SharedFolder::Open(folder);
    for (const QString& name : QDir(folder).entryList({kNotToldPrefix + QStringLiteral("*")}, QDir::Files | QDir::Hidden)) {
        // A link is no note of the program's: it names no set.
        if (dir.kind(name) != os::EntryKind::File) continue;
        bool number = false;
        Record record;
        record.set = name.mid(kNotToldPrefix.size()).toInt(&number);
        if (!number || record.set <= 0) continue;
        // A note that cannot be read names no file: nothing is kept from a release.
        const int set = record.set;
        if (!readRecord(folder, QDir(folder).filePath(name), record)) record.files.clear();
        record.set = set;
        sets << keptSetOf(record);
    }
    std::sort(sets.begin(), sets.end(), [](const KeptSet& a, const KeptSet& b) { return a.number < b.number; });
    return sets;
}

QString KeptSetText(const QString& folder, const KeptSet& set) {
    return QStringLiteral("As tabelas substituídas ficam guardadas na pasta \"%1\", como %2, até o próximo início do "
                          "LOBRIX.")
        .arg(QDir::toNativeSeparators(folder),
             QStringLiteral("\"") + set.names.join(QStringLiteral("\", \"")) + QStringLiteral("\""));
}

bool FinishInterruptedRestore(const QString& folder) {
    const bool found = RestoreUnfinished(folder);
    if (found) {
        bool readable = false;
        const Record record = readIntent(folder, readable);
        // Without a record that says which files were new and where the old
        // ones are kept, the old ones are put back.
        const bool allNew = readable && record.set >= 0 && !record.files.isEmpty() &&
                            std::all_of(record.files.begin(), record.files.end(),
                                        [&](const SwapFile& f) { return newFilePresent(f, record.set); });
        if (!allNew || !complete(folder, record)) rollBack(folder, record);
    }
    // Side files without a record: copies of a restore that never began.
    removeSideFiles(folder);
    return found;
}

bool RestoreUnfinished(const QString& folder) { return os::KindAt(RestoreIntentPath(folder)) == os::EntryKind::File; }

bool ReplacedByUnfinishedRestore(const QString& tablePath) {
    const QString folder = QFileInfo(tablePath).absolutePath();
    if (!RestoreUnfinished(folder)) return false;
    bool readable = false;
    const QList<SwapFile> files = readIntent(folder, readable).files;
    if (!readable) return true;
    const QString name = QFileInfo(tablePath).fileName();
    return std::any_of(files.begin(), files.end(), [&](const SwapFile& f) {
        return QFileInfo(f.target).fileName().compare(name, Qt::CaseInsensitive) == 0;
    });
}

QString UnfinishedRestoreText() {
    return QStringLiteral("Uma restauração de cópia de segurança na pasta Dados não foi concluída: foi interrompida, "
                          "ou está em andamento em outra cópia do LOBRIX.\n"
                          "Até que ela seja concluída, as tabelas da declaração não podem ser usadas. Feche o LOBRIX "
                          "em todos os computadores que usam esta pasta e inicie-o novamente.");
}
