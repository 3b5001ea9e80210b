#pragma once
#include <QString>

class QFile;
struct stat;

namespace declfile {

enum class StampResult { Stamped, IoError };

// Writes the digest of a closed declaration file over the 32 blanks of its
// trailer's columns 519-550 (file size - 34). An unreadable or unwritable file
// is an I/O error, and so is anything but a regular file of one link at
// `path` (the folder is one others may write: the digest never lands
// through a link in a file elsewhere).
StampResult StampFileDigest(const QString& path);

// Writes a digest made while the file was written (digest::StreamDigest) over
// those 32 blanks, without reading the file again. A file whose size is not
// the `size` bytes the digest was made of is an I/O error: it is not the
// file that was hashed, and so is one that is not the file `made` describes
// (the part as the writer made it), where one is given.
StampResult StampFileDigest(const QString& path, const QString& digestText, qint64 size,
                            const struct stat* made = nullptr);

// True when the digest in the file's last 34 bytes is the file's digest. A
// file shorter than 34 bytes, unreadable or changed anywhere does not verify,
// nor does anything but a regular file at `path` (a link is never followed,
// a pipe never waited on).
bool VerifyFileDigest(const QString& path);
// The same for a file open for reading.
bool VerifyFileDigest(QFile& file);

}  // namespace declfile
