/*
 * Writes and reads a chunked, optionally multi-volume archive of files. Backup expands file
 * patterns into a list, can put a file list first, writes a header (title, total size, file count)
 * and then, for each file, its stored name, a packed date and one data section per volume it
 * spans; ArchiveWriter renames each volume into place only when it is complete. Restore reads the
 * same layout back, decides per entry whether to write it, and uses Run to decode either section
 * format. GetArchiveInfo reads the header and, when it comes first, the file list. All three share
 * the owner's errorCode_, continue_, bytesDone_ and totalSize_: setError keeps the first error and
 * stops the run, and progress callbacks can only clear continue_.
 */
#include "shell/backup/backup.h"

#include "shell/backup/LZRW1KH.h"
#include "platform/os/FaultSeam.h"
#include "platform/os/SharedFolder.h"
#include "platform/os/SingleInstance.h"
#include "platform/ui/MessageService.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryFile>
#include <QtEndian>
#include <cerrno>
#include <limits>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

// An archive name equal to this, compared case-insensitively, makes Backup, Restore and
// GetArchiveInfo use stream_ instead of a file.
const QString TBackupFile::kStreamName = QStringLiteral(":STREAM");
// The stored name under which Backup writes the file list, which GetArchiveInfo accepts only as
// the first entry.
const QString TBackupFile::kFileListName = QStringLiteral("FILE:LIST");

namespace {

// Data sections start with four signature bytes; trailing NULs are dropped before comparing, so
// "EC2\0" matches this.
const QByteArray kSectionCurrent("EC2");
const QByteArray kSectionOlder("ECS");
const QByteArray kNextDisk("NEXT:DISK");
// The nine characters of kNextDisk plus a three-digit volume number: 9 + 3 = 12, as in
// "NEXT:DISK002".
constexpr int kNextDiskLength = 12;
// Volume numbers take three digits in both the marker and the extension built by VolumeName.
constexpr int kMaxVolume = 999;
// Names and titles longer than this only come from a damaged archive.
constexpr qint32 kMaxNameLength = 4096;

const QString kCannotReadArchive = QStringLiteral("Cannot read archive");
const QString kInvalidArchiveType = QStringLiteral("Invalid archive type");

// A short read of the archive: the archive ends early or is damaged.
struct ArchiveTruncated {};

// Any level that is not one of the three named cases, clDefault included, gets zlib's default
// level.
int zlibLevel(TCompressionLevel level) {
    switch (level) {
    case clFastest: return 1;
    case clNone: return 0;
    case clMax: return 9;
    case clDefault: break;
    }
    return Z_DEFAULT_COMPRESSION;
}

// Only turns backslashes into slashes; nothing else in the path is cleaned.
QString normalised(QString path) {
    path.replace('\\', '/');
    return path;
}

// The file part of a stored name, which may carry either separator.
QString filePart(const QString& stored) {
    // Example: "C:\\a/b.txt" cuts after the later separator and gives "b.txt"; with no separator
    // cut is -1 and the whole name comes back.
    const int cut = std::max(stored.lastIndexOf('/'), stored.lastIndexOf('\\'));
    return stored.mid(cut + 1);
}

// A stored full path below another folder: without its drive and leading
// separators. Empty when it would leave that folder (a ".." in it), whoever
// asked for full paths.
QString relativePart(const QString& stored) {
    // Example: "C:\\data\\x.txt" becomes "C:/data/x.txt", then "/data/x.txt" without the drive,
    // then "data/x.txt"; "a/../b" gives an empty string.
    QString s = normalised(stored);
    if (s.size() >= 2 && s.at(1) == ':') s = s.mid(2);
    while (s.startsWith('/')) s.remove(0, 1);
    const QStringList parts = s.split('/', Qt::SkipEmptyParts);
    if (parts.isEmpty() || parts.contains(QStringLiteral(".."))) return QString();
    return s;
}

// Lets the user interface handle its events during long loops, so progress shows and a cancel can
// reach the callbacks.
void letEventsThrough() { QCoreApplication::processEvents(); }

// Writes the archive, volume after volume, and knows the position within the
// current one. A failed write is remembered and ends the run as error 4.
// Each volume is written under a temporary name beside its own and takes its
// name only once it is complete and on the disk: until then an earlier
// archive of that name stays whole, and a run that fails or is killed leaves
// no partial volume under an archive's name.
class ArchiveWriter {
public:
    // An object destroyed before close leaves no temporary file behind.
    ~ArchiveWriter() { discard(); }
    // For a stream the device is borrowed and opened if needed; for a file the bytes go to the
    // temporary name until close renames it.
    bool open(QIODevice* stream, const QString& path) {
        position_ = 0;
        failed_ = false;
        if (stream) {
            device_ = stream;
            if (!stream->isOpen() && !stream->open(QIODevice::WriteOnly)) return false;
            return stream->isWritable();
        }
        finalPath_ = path;
        // Made now in the archive's folder: a name someone left or planted
        // there (a link) is never written through.
        const QFileInfo temp(TemporaryName(path));
        const int fd = os::SharedFolder::Open(temp.absolutePath()).makeTemporary(temp.fileName());
        tempPath_ = temp.absoluteFilePath();
        file_ = std::make_unique<QFile>();
        device_ = file_.get();
        // AutoCloseHandle only takes over the descriptor once the open succeeds, so a failed open
        // must close it here.
        if (fd >= 0 && file_->open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) return true;
        if (fd >= 0) ::close(fd);
        file_.reset();
        device_ = nullptr;
        return false;
    }
    // Completes the current volume: false, with the volume dropped, when any
    // of its bytes may be missing.
    bool close() {
        // For a stream, closing only reports whether every write succeeded; the stream itself
        // stays open.
        bool ok = !failed_;
        if (file_) {
            const QString temp = tempPath_;
            // errno is cleared before each step so noteFailure reads the cause of that step alone.
            errno = 0;
            const bool flushed = file_->flush();
            noteFailure(flushed);
            ok = flushed && ok;
            file_->close();
            ok = ok && file_->error() == QFileDevice::NoError;
            file_.reset();
            errno = 0;
            // Flush, close, sync the temporary file, rename it over the final name, sync the
            // folder: the name is only taken by bytes already on the disk, and the rename itself
            // is made durable.
            const bool synced = ok && os::SyncFile(temp);
            if (ok) noteFailure(synced);
            ok = synced && os::ReplaceFile(temp, finalPath_) &&
                 os::SyncFolder(QFileInfo(finalPath_).absolutePath());
            // After any failed step the temporary file goes, and whatever had the final name
            // before stays.
            if (!ok) os::RemoveFileAt(temp);
        }
        device_ = nullptr;
        return ok;
    }
    // Drops an unfinished volume; a file that already has the name stays.
    void discard() {
        // Only a file volume has anything to drop; a stream is left as it is.
        if (file_) {
            const QString temp = tempPath_;
            file_->close();
            file_.reset();
            os::RemoveFileAt(temp);
        }
        device_ = nullptr;
    }
    // Every integer of the format is four bytes, little-endian.
    void writeInt(qint32 value) {
        const qint32 le = qToLittleEndian(value);
        write(reinterpret_cast<const char*>(&le), 4);
    }
    // Text is a 32-bit length followed by the bytes, with no terminator.
    void writeText(const QByteArray& text) {
        writeInt(qint32(text.size()));
        write(text.constData(), text.size());
    }
    // Once a write has failed every later write is dropped, so callers check failed() once after a
    // group of writes; position_ still advances by each requested size.
    void write(const char* data, qint64 size) {
        if (failed_ || !device_) { failed_ = true; return; }
        if (file_) fault::Step("file.write", tempPath_);
        errno = 0;
        const bool written = device_->write(data, size) == size;
        noteFailure(written);
        position_ += size;
    }
    qint64 position() const { return position_; }
    bool failed() const { return failed_; }
    // A write refused because the disk is full.
    bool diskFull() const { return diskFull_; }

    // Example: "arc.bak" is written as "arc.bak.tmp" until close.
    static QString TemporaryName(const QString& path) { return path + QStringLiteral(".tmp"); }

private:
    // Counts a full disk or quota, or a QFile resource error, as disk full; diskFull_ is not reset
    // by open.
    void noteFailure(bool ok) {
        if (ok) return;
        failed_ = true;
        const int err = errno;
        if (err == ENOSPC || err == EDQUOT || (file_ && file_->error() == QFileDevice::ResourceError)) diskFull_ = true;
    }
    std::unique_ptr<QFile> file_;
    QString tempPath_;  // a file opened by its descriptor keeps no name
    QString finalPath_;
    QIODevice* device_ = nullptr;
    qint64 position_ = 0;
    bool failed_ = false;
    bool diskFull_ = false;
};

// Reads the archive format from a borrowed stream or an owned file; every short read throws
// ArchiveTruncated for the caller to map to its own error.
class ArchiveReader {
public:
    bool open(QIODevice* stream, const QString& path) {
        if (stream) {
            device_ = stream;
            if (!stream->isOpen() && !stream->open(QIODevice::ReadOnly)) return false;
            return stream->isReadable();
        }
        file_ = std::make_unique<QFile>(path);
        device_ = file_.get();
        return file_->open(QIODevice::ReadOnly);
    }
    void close() {
        if (file_) file_->close();
        file_.reset();
        device_ = nullptr;
    }
    qint32 readInt() {
        qint32 le = 0;
        read(reinterpret_cast<char*>(&le), 4);
        return qFromLittleEndian(le);
    }
    // The buffer of `size` bytes is allocated before reading, so callers bound `size` first
    // (kMaxNameLength, kChunkSize, LZRW1KH::kBufferSize).
    QByteArray readBytes(qint64 size) {
        QByteArray data(size, Qt::Uninitialized);
        read(data.data(), size);
        return data;
    }
    // A random-access device seeks, refusing a target past its end; a sequential one has to read
    // the bytes and drop them.
    void skip(qint64 size) {
        if (size <= 0) return;
        if (!device_->isSequential()) {
            const qint64 target = device_->pos() + size;
            if (target > device_->size() || !device_->seek(target)) throw ArchiveTruncated{};
            return;
        }
        readBytes(size);
    }

private:
    void read(char* data, qint64 size) {
        if (!device_ || device_->read(data, size) != size) throw ArchiveTruncated{};
    }
    std::unique_ptr<QFile> file_;
    QIODevice* device_ = nullptr;
};

// Where a data section's bytes go: into a file being restored, into memory
// (the file list) or nowhere (a skipped file).
struct SectionSink {
    QIODevice* device = nullptr;
    // False for the in-memory file list, so reading it does not move the restore's progress.
    bool counts = false;   // progress counts the bytes written
};

// A damaged chunk or block of a file being restored.
struct DamagedData {
    // One of the err codes, later passed to setError.
    int code;
};

}  // namespace

// Decodes data sections for its owner and updates the owner's progress and continue_.
struct TBackupFile::Run {
    TBackupFile& owner;

    // Reads one data section into the sink. A failure while writing a file
    // gives error 1 (6 for data that do not decompress); while skipping, a
    // damaged archive raises the archive exceptions.
    void readSection(ArchiveReader& in, const SectionSink& sink) {
        // With a sink, damage becomes DamagedData, which the caller turns into an error code;
        // without one (skipping), it stays an archive exception that aborts the whole read.
        const bool writing = sink.device != nullptr;
        QByteArray signature;
        try {
            signature = in.readBytes(4);
        } catch (const ArchiveTruncated&) {
            if (writing) throw DamagedData{errReadFile};
            throw;
        }
        // "EC2\0" becomes "EC2"; four bytes with no NUL are compared whole and match neither
        // signature.
        const int zero = signature.indexOf('\0');
        if (zero >= 0) signature.truncate(zero);
        if (signature == kSectionCurrent) {
            readCurrentSection(in, sink);
        } else if (signature == kSectionOlder) {
            readOlderSection(in, sink);
        } else {
            if (writing) throw DamagedData{errReadFile};
            throw EBackupError(kInvalidArchiveType);
        }
    }

    void readCurrentSection(ArchiveReader& in, const SectionSink& sink) {
        const bool writing = sink.device != nullptr;
        // A current section is a run of (length, bytes) pairs ended by length 0: a positive length
        // is a zlib stream, a negative one that many stored bytes (-100 means 100 raw bytes), both
        // at most kChunkSize.
        for (;;) {
            const qint32 length = readOrFail(in, writing);
            if (length == 0) return;
            if (length > kChunkSize || length < -kChunkSize) {
                if (writing) throw DamagedData{errReadFile};
                throw EBackupError(kCannotReadArchive);
            }
            const qint32 bytes = length > 0 ? length : -length;
            // Skipped data is never decompressed, so a damaged chunk inside a skipped file goes
            // unnoticed.
            if (!writing) {
                skipOrFail(in, bytes);
                letEventsThrough();
                continue;
            }
            QByteArray data = readBytesOrFail(in, bytes);
            if (length > 0) {
                std::optional<QByteArray> out = inflateChunk(data);
                if (!out) throw DamagedData{errCompression};
                data = std::move(*out);
            }
            deliver(sink, data);
            // A cancel from a progress callback leaves the rest of the section unread; the
            // caller's loop then stops on continue_.
            if (!owner.continue_) return;
        }
    }

    // An older section gives its total byte count, the four-byte length fields included, then
    // blocks of LZRW1KH data. Example: total 16 with one 12-byte block gives used 4, then 16, and
    // the loop ends.
    void readOlderSection(ArchiveReader& in, const SectionSink& sink) {
        const bool writing = sink.device != nullptr;
        const qint32 total = readOrFail(in, writing);
        if (total < 0) {
            if (writing) throw DamagedData{errReadFile};
            throw EBackupError(kCannotReadArchive);
        }
        qint64 used = 0;
        while (used < total) {
            const qint32 length = readOrFail(in, writing);
            used += 4;
            // Blocks must be positive, within the decompressor's buffer and inside the declared
            // total.
            if (length <= 0 || length > LZRW1KH::kBufferSize || used + length > total) {
                if (writing) throw DamagedData{errReadFile};
                throw EBackupError(kCannotReadArchive);
            }
            used += length;
            if (!writing) {
                skipOrFail(in, length);
                letEventsThrough();
                continue;
            }
            const std::optional<QByteArray> out = LZRW1KH::Decompress(readBytesOrFail(in, length));
            if (!out) throw DamagedData{errCompression};
            deliver(sink, *out);
            if (!owner.continue_) return;
        }
    }

    // A short write to the target counts as errReadFile; progress counts bytes after
    // decompression.
    void deliver(const SectionSink& sink, const QByteArray& data) {
        if (sink.device->write(data) != data.size()) throw DamagedData{errReadFile};
        letEventsThrough();
        if (sink.counts) {
            owner.bytesDone_ += data.size();
            owner.progress(Percent(owner.bytesDone_, owner.totalSize_));
        }
    }

    // Truncation while writing becomes a file error; while skipping it propagates as
    // ArchiveTruncated.
    static qint32 readOrFail(ArchiveReader& in, bool writing) {
        try {
            return in.readInt();
        } catch (const ArchiveTruncated&) {
            if (writing) throw DamagedData{errReadFile};
            throw;
        }
    }
    static QByteArray readBytesOrFail(ArchiveReader& in, qint64 size) {
        try {
            return in.readBytes(size);
        } catch (const ArchiveTruncated&) {
            throw DamagedData{errReadFile};
        }
    }
    static void skipOrFail(ArchiveReader& in, qint64 size) { in.skip(size); }

    // One complete zlib stream that inflates to at most one chunk.
    static std::optional<QByteArray> inflateChunk(const QByteArray& data) {
        QByteArray out(kChunkSize, Qt::Uninitialized);
        z_stream z{};
        if (inflateInit(&z) != Z_OK) return std::nullopt;
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
        z.avail_in = uInt(data.size());
        z.next_out = reinterpret_cast<Bytef*>(out.data());
        z.avail_out = uInt(out.size());
        const int rc = inflate(&z, Z_FINISH);
        const bool complete = rc == Z_STREAM_END && z.avail_in == 0;
        const qsizetype produced = qsizetype(z.total_out);
        inflateEnd(&z);
        if (!complete) return std::nullopt;
        out.truncate(produced);
        return out;
    }
};

namespace {

// A chunk in its archive form: positive length and a zlib stream, or negative
// length and the bytes as read when the stream would not fit in one chunk.
std::optional<std::pair<qint32, QByteArray>> compressChunk(const QByteArray& data, int level) {
    // The output buffer holds one chunk; when the compressed form does not fit, deflate reports
    // Z_OK or Z_BUF_ERROR and the chunk is stored raw under a negative length. A positive length
    // therefore never exceeds kChunkSize, the bound the reader checks.
    QByteArray out(TBackupFile::kChunkSize, Qt::Uninitialized);
    z_stream z{};
    if (deflateInit(&z, level) != Z_OK) return std::nullopt;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    const int rc = deflate(&z, Z_FINISH);
    const qsizetype produced = qsizetype(z.total_out);
    deflateEnd(&z);
    if (rc == Z_STREAM_END) {
        out.truncate(produced);
        return std::make_pair(qint32(produced), out);
    }
    if (rc == Z_OK || rc == Z_BUF_ERROR) return std::make_pair(-qint32(data.size()), data);
    return std::nullopt;
}

// The file at `path` opened for archiving, through its folder: a regular
// file of one link alone, never followed through a link nor waited on.
// False otherwise; `*found` then says what stands there (File: a regular
// file that cannot be read).
bool openToArchive(const QString& path, QFile& file, os::EntryKind* found = nullptr) {
    os::EntryKind there = os::EntryKind::Missing;
    const bool opened = os::OpenForReadingAt(path, file, &there);
    struct stat st {};
    // A file with more than one hard link is closed and reported as a link, so callers leave it
    // out.
    if (opened && (::fstat(file.handle(), &st) != 0 || st.st_nlink != 1)) {
        file.close();
        there = os::EntryKind::Link;
    }
    if (found) *found = there;
    return file.isOpen();
}

// A regular file with exactly one link, looked up through its folder.
bool archivable(const QString& path) {
    const QFileInfo info(path);
    struct stat st {};
    return os::SharedFolder::Open(info.absolutePath()).status(info.fileName(), &st) && S_ISREG(st.st_mode) &&
           st.st_nlink == 1;
}

struct ListedFile {
    QString path;     // as found on disk
    QString stored;   // the name written into the entry
};

// wildcardToRegularExpression anchors the pattern, so it has to match the whole name, ignoring
// case.
QRegularExpression wildcard(const QString& pattern) {
    return QRegularExpression(
        QRegularExpression::wildcardToRegularExpression(pattern),
        QRegularExpression::CaseInsensitiveOption);
}

void expandPattern(const QString& folder, const QString& pattern, bool subfolders, const QString& archiveLower,
                QList<ListedFile>& files, QSet<QString>& seen) {
    const QRegularExpression re = wildcard(pattern);
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                   QDir::Name);
    for (const QFileInfo& e : entries) {
        // Folder names are matched against the same pattern before they are descended into.
        if (!re.match(e.fileName()).hasMatch()) continue;
        if (e.isDir()) {
            if (subfolders && !e.isSymLink())
                expandPattern(e.absoluteFilePath(), pattern, true, archiveLower, files, seen);
            continue;
        }
        // A link (a hard one too), a pipe or a device is no file to archive:
        // what it leads to may be another user's, and a pipe never ends.
        if (!archivable(e.absoluteFilePath())) continue;
        // The lower-cased full path keeps the archive itself out, lists a file that several specs
        // match only once, and is the stored name unless StoredNameOf changes it.
        const QString lower = e.absoluteFilePath().toLower();
        if (lower == archiveLower || seen.contains(lower)) continue;
        seen.insert(lower);
        files << ListedFile{e.absoluteFilePath(), lower};
    }
}

QList<ListedFile> expandFileSpecs(const QStringList& fileSpecs, const QString& archiveLower) {
    QList<ListedFile> files;
    QSet<QString> seen;
    for (QString fileSpec : fileSpecs) {
        fileSpec = normalised(fileSpec.trimmed());
        bool subfolders = false;
        if (fileSpec.endsWith(QStringLiteral(" /s"), Qt::CaseInsensitive)) {
            subfolders = true;
            fileSpec = fileSpec.left(fileSpec.size() - 3).trimmed();
        }
        if (fileSpec.isEmpty()) continue;
        const QFileInfo info(fileSpec);
        // QFileInfo splits the spec into folder and name pattern; a relative spec resolves against
        // the current folder.
        expandPattern(info.absolutePath(), info.fileName(), subfolders, archiveLower, files, seen);
    }
    return files;
}

}  // namespace

// Unknown codes, errNone among them, give an empty text.
QString TBackupFile::ErrorText(int code) {
    switch (code) {
    case errReadFile: return QStringLiteral("Cannot read file");
    case errOverwrite: return QStringLiteral("Overwriting file failed");
    case errReadArchive: return kCannotReadArchive;
    case errWriteArchive: return QStringLiteral("Cannot write to archive");
    case errArchiveType: return kInvalidArchiveType;
    case errCompression: return QStringLiteral("Compression error");
    case errTempFile: return QStringLiteral("Cannot create temporary file to save the file IDs");
    default: return QString();
    }
}

// Replaces the extension with a three-digit number: "/b/arc.bak" and 2 give "/b/arc.002", "arc"
// gives "arc.002", and ".bak", whose only dot is first, gives ".bak.002".
QString TBackupFile::VolumeName(const QString& archiveName, int number) {
    const QFileInfo info(archiveName);
    const QString ext = QStringLiteral(".%1").arg(number, 3, 10, QLatin1Char('0'));
    const QString name = info.fileName();
    const int dot = name.lastIndexOf('.');
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString folder = archiveName.left(archiveName.size() - name.size());
    return folder + stem + ext;
}

qint32 TBackupFile::ToDosDateTime(const QDateTime& moment) {
    const QDateTime local = moment.toLocalTime();
    const QDate d = local.date();
    const QTime t = local.time();
    // Seven bits of year offset hold 1980 to 2107; years outside are clamped to those ends.
    const int year = std::clamp(d.year(), 1980, 2107) - 1980;
    const quint32 date = quint32(year << 9 | d.month() << 5 | d.day());
    // Seconds are halved to fit five bits: 10:20:31 packs as 10<<11 | 20<<5 | 15 = 21135 and reads
    // back as 10:20:30.
    const quint32 time = quint32(t.hour() << 11 | t.minute() << 5 | t.second() / 2);
    return qint32(date << 16 | time);
}

QDateTime TBackupFile::FromDosDateTime(qint32 packed) {
    const quint32 v = quint32(packed);
    const quint32 date = v >> 16, time = v & 0xffff;
    const QDate d(int(date >> 9) + 1980, int(date >> 5 & 0x0f), int(date & 0x1f));
    const QTime t(int(time >> 11), int(time >> 5 & 0x3f), int(time & 0x1f) * 2);
    // A packed 0 has month 0 and gives a null QDateTime, which Restore then does not apply as the
    // file time.
    if (!d.isValid() || !t.isValid()) return QDateTime();
    return QDateTime(d, t);
}

int TBackupFile::Percent(qint64 done, qint64 total) {
    // A total of zero or less counts as done, 100; otherwise 50 of 200 gives 25, clamped to
    // 0..100.
    if (total <= 0) return 100;
    return int(std::clamp<qint64>(done * 100 / total, 0, 100));
}

void TBackupFile::setError(int code) {
    // Only the first error is kept; every call stops the run.
    if (errorCode_ == errNone) errorCode_ = code;
    continue_ = false;
}

void TBackupFile::reportError() {
    if (errorCode_ == errNone) return;
    // An OnError handler replaces the message box.
    if (OnError) {
        OnError(this, errorCode_, ErrorText(errorCode_));
        return;
    }
    msg::ShowError(ErrorText(errorCode_));
}

void TBackupFile::progress(int percent) {
    bool cont = continue_;
    // The handler can stop the run but never restart one that was already stopped.
    if (OnProgress) OnProgress(this, currentFile_, percent, cont);
    if (!cont) continue_ = false;
}

bool TBackupFile::askForDisk(int number) {
    bool cont = continue_;
    if (OnNeedDisk) {
        OnNeedDisk(this, quint16(number), cont);
    } else {
        const QString text = QStringLiteral("Please insert disk %1 and click OK to continue.").arg(number);
        // Without a handler only the OK button of the box lets the run go on.
        cont = msg::ShowBox(msg::BoxKind::Information, text, msg::BoxButtons::OkCancel) == QStringLiteral("mrOk");
    }
    if (!cont) continue_ = false;
    return cont;
}

namespace {
// Clears the busy flag however the run ends.
struct BusyScope {
    bool& flag;
    explicit BusyScope(bool& f) : flag(f) { flag = true; }
    ~BusyScope() { flag = false; }
};
}  // namespace

bool TBackupFile::Backup(const QStringList& fileSpecs, const QString& archiveName) {
    errorCode_ = errNone;
    bytesDone_ = 0;
    totalSize_ = 0;
    fileCount_ = 0;
    currentFile_.clear();
    BusyScope busy(busy_);
    // Paths are absolute and normalised so they compare with the listed files, which are absolute
    // and lower-cased too.
    const bool toStream = archiveName.compare(kStreamName, Qt::CaseInsensitive) == 0;
    const QString archivePath = toStream ? QString() : QFileInfo(normalised(archiveName)).absoluteFilePath();
    QList<ListedFile> files = expandFileSpecs(fileSpecs, archivePath.toLower());
    if (StoredNameOf)
        for (ListedFile& f : files) f.stored = StoredNameOf(f.path).toLower();
    diskFull_ = false;

    continue_ = true;
    progress(0);
    // Sizes are taken while listing; a file that grows or shrinks later only skews the percent.
    for (const ListedFile& f : files) totalSize_ += QFileInfo(f.path).size();

    std::unique_ptr<QTemporaryFile> fileList;
    // The file list holds one "name<TAB>packed date=size" line per file and goes first in the
    // archive, where GetArchiveInfo looks for it.
    if (SaveFileID) {
        fileList = std::make_unique<QTemporaryFile>(QDir(os::TemporaryFolder()).filePath(QStringLiteral("FIDXXXXXX")));
        bool ok = fileList->open();
        for (const ListedFile& f : std::as_const(files)) {
            const QFileInfo info(f.path);
            const QByteArray line = f.stored.toLatin1() + '\t' +
                                    QByteArray::number(ToDosDateTime(info.lastModified())) + '=' +
                                    QByteArray::number(info.size()) + "\r\n";
            ok = ok && fileList->write(line) == line.size();
        }
        ok = ok && fileList->flush();
        if (!ok) {
            setError(errTempFile);
            progress(100);
            reportError();
            return false;
        }
        totalSize_ += fileList->size();
        files.prepend(ListedFile{fileList->fileName(), kFileListName});
    }

    ArchiveWriter out;
    bool completed = false;
    int volume = 1;
    const bool limited = !toStream && MaxSize != 0;
    // The error skips all writing, but the run still reports progress 100 and the error.
    if (limited && MaxSize < kMinVolumeSize) {
        // Such a volume cannot hold one chunk: every volume would be asked for in vain.
        setError(errWriteArchive);
    } else if (!out.open(toStream ? stream_ : nullptr, archivePath) || (toStream && !stream_)) {
        setError(errWriteArchive);
    } else {
        // The file count in the header leaves out the file list entry.
        fileCount_ = int(files.size()) - (SaveFileID ? 1 : 0);
        out.writeText(BackupTitle.toLatin1());
        // The header holds 32 bits; a larger total only makes the percent coarse.
        out.writeInt(qint32(std::min<qint64>(totalSize_, std::numeric_limits<qint32>::max())));
        out.writeInt(qint32(fileCount_));
        if (out.failed()) setError(errWriteArchive);

        for (const ListedFile& f : std::as_const(files)) {
            if (!continue_) break;
            QFile in;
            os::EntryKind there = os::EntryKind::Missing;
            // Only a regular file that cannot be opened stops the run; anything else at its name
            // is left out.
            if (!openToArchive(f.path, in, &there)) {
                // Gone, or something else put at its name since it was listed: left out.
                if (there != os::EntryKind::File) continue;
                setError(errReadFile);
                break;
            }
            // Progress shows the file list by its stored name, not by its temporary path.
            currentFile_ = f.stored == kFileListName ? f.stored : f.path;
            out.writeText(f.stored.toLatin1());
            out.writeInt(ToDosDateTime(QFileInfo(f.path).lastModified()));
            bool freshVolume = false;
            for (;;) {
                // One data section: chunks until the file ends or the volume fills.
                out.write("EC2\0", 4);
                int chunks = 0;
                while (continue_) {
                    // Checked before each chunk, so a volume ends at the first chunk boundary at
                    // or beyond MaxSize - kVolumeReserve.
                    if (limited && out.position() >= MaxSize - kVolumeReserve) break;
                    QByteArray data = in.read(kChunkSize);
                    if (data.isEmpty()) {
                        if (in.error() != QFileDevice::NoError) setError(errReadFile);
                        break;
                    }
                    fault::Alter("archive.write", f.path, data);
                    const auto chunk = compressChunk(data, zlibLevel(CompressionLevel));
                    if (!chunk) {
                        setError(errCompression);
                        break;
                    }
                    out.writeInt(chunk->first);
                    out.write(chunk->second.constData(), chunk->second.size());
                    ++chunks;
                    letEventsThrough();
                    bytesDone_ += data.size();
                    progress(Percent(bytesDone_, totalSize_));
                    if (out.failed()) setError(errWriteArchive);
                }
                // The zero length ends the section even after a failure, cancel or volume change.
                out.writeInt(0);
                if (out.failed()) setError(errWriteArchive);
                if (!continue_ || in.atEnd()) break;
                if (freshVolume && chunks == 0) {
                    // A volume that takes no chunk would be followed by endless requests.
                    setError(errWriteArchive);
                    break;
                }
                // Volume change: the rest of this file goes on in the next volume.
                if (++volume > kMaxVolume) {
                    setError(errWriteArchive);
                    break;
                }
                // The marker is written as an entry name, e.g. "NEXT:DISK002", twelve bytes as
                // Restore expects.
                out.writeText(kNextDisk + QByteArray::number(volume).rightJustified(3, '0'));
                // The full volume gets its final name before the user is asked for the next disk.
                if (!out.close()) {
                    setError(errWriteArchive);
                    break;
                }
                // A cancel here ends the run with no error code; the volumes already closed keep
                // their names.
                if (!askForDisk(volume)) break;
                // MaxSize is read again after the prompt; a value below kMinVolumeSize at that
                // point stops the run.
                if (MaxSize != 0 && MaxSize < kMinVolumeSize) {
                    setError(errWriteArchive);
                    break;
                }
                if (!out.open(nullptr, VolumeName(archivePath, volume))) {
                    setError(errWriteArchive);
                    break;
                }
                freshVolume = true;
            }
            in.close();
        }
        if (continue_ && errorCode_ == errNone) {
            // A zero name length after the last entry ends the archive for Restore.
            out.writeInt(0);
            completed = !out.failed();
        }
        // An unfinished run drops only the current volume; earlier volumes of a multi-volume run
        // stay in place.
        if (!completed) {
            out.discard();
        } else if (!out.close()) {
            setError(errWriteArchive);
            completed = false;
        }
        if (!completed && errorCode_ == errNone && continue_) setError(errWriteArchive);
        // Disk full is reported only for an archive write error.
        diskFull_ = errorCode_ == errWriteArchive && out.diskFull();
    }
    // Deletes the temporary file list.
    fileList.reset();
    progress(100);
    busy_ = false;
    reportError();
    return completed && errorCode_ == errNone;
}

bool TBackupFile::Restore(const QString& archiveName, const QString& destinationFolder) {
    const bool fromStream = archiveName.compare(kStreamName, Qt::CaseInsensitive) == 0;
    const QString archivePath = fromStream ? QString() : normalised(archiveName);
    // A missing archive or stream returns false with no error set or reported.
    if (fromStream ? stream_ == nullptr : !QFileInfo(archivePath).isFile()) return false;

    errorCode_ = errNone;
    bytesDone_ = 0;
    fileCount_ = 0;
    currentFile_.clear();
    BusyScope busy(busy_);
    QString folder = normalised(destinationFolder);
    // The trailing slash lets names be appended to the folder directly.
    if (!folder.isEmpty() && !folder.endsWith('/')) folder += '/';

    ArchiveReader in;
    if (!in.open(fromStream ? stream_ : nullptr, archivePath)) throw EBackupError(kCannotReadArchive);
    try {
        const qint32 titleLength = in.readInt();
        if (titleLength < 0 || titleLength > kMaxNameLength) throw ArchiveTruncated{};
        in.readBytes(titleLength);
        totalSize_ = in.readInt();
        // The file count is read and ignored; fileCount_ counts the files actually restored.
        in.readInt();
    } catch (const ArchiveTruncated&) {
        throw EBackupError(kCannotReadArchive);
    }

    continue_ = true;
    Run run{*this};
    std::unique_ptr<QFile> target;   // the file being restored, kept open across volumes
    QDateTime targetDate;
    // Flushes, gives the file its archived date when valid, and closes it; any failure counts as
    // errReadFile.
    auto finishTarget = [&] {
        if (!target) return;
        bool ok = target->flush();
        if (targetDate.isValid()) target->setFileTime(targetDate, QFileDevice::FileModificationTime);
        target->close();
        ok = ok && target->error() == QFileDevice::NoError;
        target.reset();
        if (!ok) setError(errReadFile);
    };

    try {
        while (continue_) {
            const qint32 length = in.readInt();
            if (length == 0) break;
            // A negative length stands alone and is skipped with nothing more read.
            if (length < 0) continue;
            if (length > kMaxNameLength) throw EBackupError(kCannotReadArchive);
            const QByteArray name = in.readBytes(length);
            SectionSink sink;
            // A volume marker: the current target stays open and the section that follows
            // continues it.
            if (length == kNextDiskLength && name.startsWith(kNextDisk)) {
                const int number = name.mid(kNextDisk.size()).toInt();
                in.close();
                // A stream has no next volume, and numbers outside 2..999 cannot be volumes.
                if (fromStream || number < 2 || number > kMaxVolume) throw EBackupError(kCannotReadArchive);
                const QString next = VolumeName(archivePath, number);
                bool found = false;
                // The prompt repeats until the next volume's file exists or the user cancels.
                while (askForDisk(number)) {
                    if (QFileInfo(next).isFile()) {
                        found = true;
                        break;
                    }
                }
                if (!found) break;
                if (!in.open(nullptr, next)) throw EBackupError(kCannotReadArchive);
                if (target) sink = SectionSink{target.get(), true};
            } else {
                // A new entry first finishes the previous file.
                finishTarget();
                if (!continue_) break;
                const qint32 date = in.readInt();
                const QString stored = QString::fromLatin1(name);
                // The file list entry is never restored; its empty sink makes readSection skip it.
                if (stored != kFileListName) {
                    if (!folder.isEmpty() && RestoreFullPath && relativePart(stored).isEmpty()) {
                        // A name that would leave the destination: the archive is not one to trust.
                        setError(errReadArchive);
                        break;
                    }
                    // Example with folder "/r/" and stored "c:/data/x.txt": full paths give
                    // "/r/data/x.txt", file names alone "/r/x.txt"; with no folder the stored name
                    // is used as is.
                    QString targetName = folder.isEmpty() ? stored
                                         : RestoreFullPath ? folder + relativePart(stored)
                                                           : folder + filePart(stored);
                    const QFileInfo existing(targetName);
                    const bool exists = existing.exists();
                    const qint32 existingDate = exists ? ToDosDateTime(existing.lastModified()) : 0;
                    bool doRestore = true;
                    // Packed DOS values compare by time as unsigned numbers, year in the top bits;
                    // rmNewer restores unless the existing file is as new or newer.
                    switch (RestoreMode) {
                    case rmAll: doRestore = true; break;
                    case rmNoOverwrite: doRestore = !exists; break;
                    case rmNewer: doRestore = !(exists && quint32(existingDate) >= quint32(date)); break;
                    case rmExisting: doRestore = exists; break;
                    case rmExistingNewer: doRestore = exists && quint32(existingDate) < quint32(date); break;
                    }
                    // The handler sees the decision and can change it.
                    if (OnRestoreFile) OnRestoreFile(this, targetName, date, doRestore);
                    if (doRestore) {
                        const QString targetFolder = QFileInfo(targetName).absolutePath();
                        QDir().mkpath(targetFolder);
                        // When the folder cannot be made the entry is skipped without an error.
                        if (QFileInfo(targetFolder).isDir()) {
                            // Never written through a link at the file's name.
                            const int fd = os::SharedFolder::Open(targetFolder)
                                               .openForWriting(QFileInfo(targetName).fileName());
                            target = std::make_unique<QFile>(targetName);
                            if (fd < 0 || !target->open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
                                if (fd >= 0) ::close(fd);
                                target.reset();
                                setError(errReadFile);
                                break;
                            }
                            targetDate = FromDosDateTime(date);
                            currentFile_ = targetName;
                            ++fileCount_;
                            sink = SectionSink{target.get(), true};
                        }
                    }
                }
            }
            // With an empty sink the section is skipped; damage while writing ends the run with
            // that error code.
            try {
                run.readSection(in, sink);
            } catch (const DamagedData& damaged) {
                setError(damaged.code);
                break;
            }
        }
        // After an error the open target is only closed below, without its archived date.
        if (errorCode_ == errNone) finishTarget();
    } catch (const ArchiveTruncated&) {
        target.reset();
        throw EBackupError(kCannotReadArchive);
    }
    target.reset();
    in.close();
    progress(100);
    busy_ = false;
    reportError();
    return errorCode_ == errNone && continue_;
}

// title is only set once the whole header has been read; a failed read reports errReadArchive and
// leaves title empty.
void TBackupFile::GetArchiveInfo(const QString& archiveName, QStringList* fileList, QString& title) {
    title.clear();
    totalSize_ = 0;
    fileCount_ = 0;
    const bool fromStream = archiveName.compare(kStreamName, Qt::CaseInsensitive) == 0;
    ArchiveReader in;
    try {
        if (!in.open(fromStream ? stream_ : nullptr, normalised(archiveName))) throw ArchiveTruncated{};
        const qint32 titleLength = in.readInt();
        if (titleLength < 0 || titleLength > kMaxNameLength) throw ArchiveTruncated{};
        const QString readTitle = QString::fromLatin1(in.readBytes(titleLength));
        totalSize_ = in.readInt();
        fileCount_ = in.readInt();
        title = readTitle;
    } catch (const ArchiveTruncated&) {
        errorCode_ = errReadArchive;
        reportError();
        return;
    }
    if (!fileList) return;
    try {
        const qint32 length = in.readInt();
        // Only a first entry named exactly FILE:LIST fills the list; otherwise the list is left as
        // it was.
        if (length != kFileListName.size() || in.readBytes(length) != kFileListName.toLatin1()) return;
        // The file list entry's date is read and dropped.
        in.readInt();
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        Run run{*this};
        const bool saved = continue_;
        // continue_ is forced on so delivering the list is not cut short by an earlier cancel,
        // then put back.
        continue_ = true;
        run.readSection(in, SectionSink{&buffer, false});
        continue_ = saved;
        const QString text = QString::fromLatin1(buffer.data());
        // Lines end in "\r\n" as written by Backup, or "\n"; empty lines are dropped.
        for (const QString& line : text.split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts))
            fileList->append(line);
    } catch (...) {
        // The header was read; a damaged file list only leaves the list short.
    }
}
