#pragma once
#include <QString>
#include <QTemporaryDir>

// What a link planted in a shared folder could lead the program to: a folder
// of another owner's (sub-folders with files, 0755) and a file only its owner
// may read (0600), in the test's own temporary folder. Its state (every
// entry's kind, rights, owner, size and content) is compared before and after.
class VictimFolder {
public:
    VictimFolder();
    QString root() const;    // the folder
    QString secret() const;  // the 0600 file in it
    // A name in it where nothing is yet.
    QString nothingYet() const;
    // One line per entry, the folder itself first.
    QString State() const;

private:
    QTemporaryDir dir_;
};
