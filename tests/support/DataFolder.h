#pragma once
#include <QString>
#include <QTemporaryDir>

// A fresh copy of the built data folder in a temporary program folder; the
// program's folder points there while the object lives. With the environment
// variable LOBRIX_KEEP_WRITTEN_FILES set to a folder, the files left in its
// Transmite are copied there when it goes (tools/compare-written-files.sh).
class TempProgramFolder {
public:
    explicit TempProgramFolder(bool copyDados = true);
    ~TempProgramFolder();
    QString path() const;        // the program folder, with a trailing '/'
    QString dataFolder() const;  // its Dados

private:
    QTemporaryDir dir_;
};

// The same, with the data modules dmLobrix and dmEntradaDados created on it.
class TempProgramWithModules : public TempProgramFolder {
public:
    TempProgramWithModules();
    ~TempProgramWithModules();
};

// Copies the help pages the program ships into a program folder's "help".
void CopyShippedHelp(const QString& programFolder);
