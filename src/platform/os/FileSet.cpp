#include "FileSet.h"

#include "FaultSeam.h"
#include "SharedFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace os {

namespace {

QString recordPath(const QString& folder) { return RenameRecordPath(folder); }

// Records are a few lines; anything longer is no record of the program's.
constexpr qint64 kMostRecordBytes = 1 << 20;

// The record's text, read through the folder without waiting on a pipe or
// following a link: nothing when no regular file stands there (`*there`
// says what does) or it cannot be read.
std::optional<QByteArray> readRecordText(const QString& folder, EntryKind* there) {
    return SharedFolder::Open(folder).readFile(QFileInfo(recordPath(folder)).fileName(), kMostRecordBytes, there);
}

// One line per rename, "from<TAB>to"; one per removal, "<TAB>name".
bool writeRecord(const QString& folder, const QList<QPair<QString, QString>>& names, const QStringList& removals) {
    QByteArray text;
    for (const auto& [from, to] : names)
        text += QFileInfo(from).fileName().toUtf8() + '\t' + QFileInfo(to).fileName().toUtf8() + '\n';
    for (const QString& gone : removals) text += '\t' + QFileInfo(gone).fileName().toUtf8() + '\n';
    const QString path = recordPath(folder);
    const QString temp = path + QStringLiteral(".tmp");
    fault::Step("file.write", temp);
    // Made now: a name someone left there is never written through.
    const SharedFolder dir = SharedFolder::Open(folder);
    const QString tempName = QFileInfo(temp).fileName();
    const int fd = dir.makeTemporary(tempName);
    QFile out;
    const bool written = fd >= 0 && out.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle) &&
                         out.write(text) == text.size() && out.flush();
    out.close();
    if (!written || !SyncFile(temp) || !ReplaceFile(temp, path)) {
        dir.removeFile(tempName);
        return false;
    }
    return SyncFolder(folder);
}

// The lines of a record as writeRecord makes them. A record that is empty,
// does not end its last line, or holds a line of anything else was damaged
// or cut short: `whole` is false, and the lines kept are those that read.
struct RecordLines {
    bool whole = true;
    QList<QPair<QString, QString>> renames;
    QStringList removals;
};

RecordLines parseRecord(const QByteArray& text) {
    RecordLines record;
    record.whole = text.endsWith('\n');
    for (const QByteArray& line : (record.whole ? text.chopped(1) : text).split('\n')) {
        const QList<QByteArray> parts = line.split('\t');
        const QString from = parts.size() == 2 ? QString::fromUtf8(parts[0]) : QString();
        const QString to = parts.size() == 2 ? QString::fromUtf8(parts[1]) : QString();
        if (to.isEmpty() || from.contains(QLatin1Char('/')) || to.contains(QLatin1Char('/')) ||
            to == QLatin1String("..") || to == QLatin1String(".")) {
            record.whole = false;
            continue;
        }
        if (from.isEmpty())
            record.removals << to;
        else
            record.renames << qMakePair(from, to);
    }
    return record;
}

void removeFile(const QString& path) {
    const QFileInfo file(path);
    const SharedFolder dir = SharedFolder::Open(file.absolutePath());
    if (dir.kind(file.fileName()) == EntryKind::Missing) return;
    fault::Step("file.delete", path);
    dir.removeFile(file.fileName());
}

void dropRecord(const QString& folder) {
    SyncFolder(folder);
    fault::Step("file.delete", recordPath(folder));
    const SharedFolder dir = SharedFolder::Open(folder);
    dir.removeFile(QFileInfo(recordPath(folder)).fileName());
    dir.removeFile(QFileInfo(recordPath(folder)).fileName() + QStringLiteral(".tmp"));
}

}  // namespace

bool RenameTogether(const QString& folder, const QList<QPair<QString, QString>>& names,
                    const QStringList& removals) {
    if (names.isEmpty() && removals.isEmpty()) return true;
    for (const auto& [from, to] : names)
        if (!SyncFile(from)) return false;
    if (!writeRecord(folder, names, removals)) return false;
    bool ok = true;
    for (const auto& [from, to] : names) ok = ReplaceFile(from, to) && ok;
    // The obsolete files go only once every new one has its name.
    if (!ok) return false;
    for (const QString& gone : removals) removeFile(gone);
    dropRecord(folder);
    return true;
}

bool FinishInterruptedRenames(const QString& folder) {
    EntryKind there = EntryKind::Missing;
    const std::optional<QByteArray> text = readRecordText(folder, &there);
    if (!text) {
        SharedFolder::Open(folder).removeFile(QFileInfo(recordPath(folder)).fileName() + QStringLiteral(".tmp"));
        // A file this user may not read, or anything else in the record's
        // place, keeps the files it may name for a later start.
        return there == EntryKind::Missing;
    }
    const RecordLines record = parseRecord(*text);
    QStringList removals;
    for (const QString& gone : record.removals) removals << QDir(folder).filePath(gone);
    bool named = true;
    for (const auto& [from, to] : record.renames) {
        const QString source = QDir(folder).filePath(from);
        if (QFileInfo::exists(source) && !ReplaceFile(source, QDir(folder).filePath(to))) named = false;
    }
    // A new file that still has no name keeps the old ones, and the record,
    // for the next start.
    if (!named) return false;
    for (const QString& gone : removals) removeFile(gone);
    dropRecord(folder);
    return true;
}

QString RenameRecordPath(const QString& folder) { return QDir(folder).filePath(QStringLiteral(".rename-intent")); }

PendingRenames ReadPendingRenames(const QString& folder) {
    PendingRenames record;
    EntryKind there = EntryKind::Missing;
    const std::optional<QByteArray> text = readRecordText(folder, &there);
    if (there == EntryKind::Missing) return record;
    record.pending = true;
    // A record damaged or cut short names nothing that could be trusted.
    const RecordLines lines = text ? parseRecord(*text) : RecordLines{false, {}, {}};
    if (!lines.whole) {
        record.readable = false;
        return record;
    }
    record.renames = lines.renames;
    record.removals = lines.removals;
    return record;
}

}  // namespace os
