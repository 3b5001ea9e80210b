/*
 * Writes and checks the digest in a declaration file's trailer. Both stamping overloads go through
 * one writer that opens the file by name inside its folder and overwrites kDigestLength bytes
 * starting kDigestTailBytes before the end. Verification hashes an open file, reads those bytes
 * back through the same handle and compares them with the computed digest as Latin-1.
 */
#include "declfile/ugHashCompara.h"

#include "platform/Digest.h"
#include "platform/os/SharedFolder.h"

#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace declfile {

namespace {

// Writes the digest text at its place; `expectedSize` < 0 takes any size.
StampResult writeDigest(const QString& path, const QString& text, qint64 expectedSize, const struct stat* made) {
    // Only a text of exactly kDigestLength characters is written, so the stamp fills the span the
    // verifier reads.
    if (text.size() != digest::kDigestLength) return StampResult::IoError;
    const QFileInfo info(path);
    const int fd = os::SharedFolder::Open(info.absolutePath()).openFile(info.fileName(), O_RDWR);
    struct stat st {};
    // With `made` null only the open and fstat must succeed; otherwise the open file must also be
    // the one `made` describes.
    const bool same = fd >= 0 && ::fstat(fd, &st) == 0 && (!made || os::SameFile(st, *made));
    QFile file;
    if (!same || !file.open(fd, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0) ::close(fd);
        return StampResult::IoError;
    }
    const qint64 size = file.size();
    // The one-argument overload passes -1, which skips this size check.
    if (expectedSize >= 0 && size != expectedSize) return StampResult::IoError;
    if (size < digest::kDigestTailBytes || !file.seek(size - digest::kDigestTailBytes))
        return StampResult::IoError;
    const QByteArray bytes = text.toLatin1();
    if (file.write(bytes) != bytes.size() || !file.flush()) return StampResult::IoError;
    file.close();
    // Closing flushes, so a write error that only shows at close still gives IoError.
    return file.error() == QFileDevice::NoError ? StampResult::Stamped : StampResult::IoError;
}

}  // namespace

StampResult StampFileDigest(const QString& path) {
    return writeDigest(path, digest::hashFileGenerate(path), -1, nullptr);
}

StampResult StampFileDigest(const QString& path, const QString& digestText, qint64 size, const struct stat* made) {
    return writeDigest(path, digestText, size, made);
}

bool VerifyFileDigest(const QString& path) {
    QFile file;
    return os::OpenForReadingAt(path, file) && VerifyFileDigest(file);
}

bool VerifyFileDigest(QFile& file) {
    // The digest made and the one stamped are read through one descriptor:
    // of one file, whatever is put at its name meanwhile.
    const QString computed = digest::hashFileGenerate(file);
    const qint64 size = file.size();
    if (size < digest::kDigestTailBytes || !file.seek(size - digest::kDigestTailBytes)) return false;
    QByteArray stored = file.read(digest::kDigestLength);
    if (stored.size() < digest::kDigestLength) return false;
    const int nul = stored.indexOf('\0');
    // A stored field cut short by a NUL then differs in length from a full computed digest and
    // fails.
    if (nul >= 0) stored.truncate(nul);
    if (computed.size() != digest::kDigestLength) return false;
    return computed.toLatin1() == stored;
}

}  // namespace declfile
