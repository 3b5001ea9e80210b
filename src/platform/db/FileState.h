#pragma once
#include <QString>
#include <QStringList>
#include <vector>

namespace db {

class Database;

// Where some table files of a folder stood, as every connection and every
// copy of the program finds them: for each file, the file itself (its inode:
// a file put in its place is another) and the change counter SQLite keeps in
// its header, which every commit to the file moves on in the rollback-journal
// mode the store keeps. Two equal states: nobody committed to any of the
// files between the two readings. A connection's data_version cannot say
// that across connections: it counts only what that connection saw.
struct FilesState {
    struct File {
        QString path;
        quint64 inode = 0;
        quint32 changes = 0;
        bool operator==(const File&) const = default;
    };
    std::vector<File> files;
    bool operator==(const FilesState&) const = default;
    bool IsEmpty() const { return files.empty(); }
    // Whether every file of `other` stands here as it stood there.
    bool Holds(const FilesState& other) const;
};

// The state of those table files of the folder now, each file's counter read
// while the file is held for reading: a commit under way is in it whole or not
// at all. Throws the store's DbError (a file missing, or held for a commit
// longer than the folder's busy wait).
FilesState StateOfFiles(Database& database, const QStringList& fileNames);

}  // namespace db
