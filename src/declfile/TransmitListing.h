#pragma once
#include "declfile/DeclarationFolder.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The declaration files of a folder as the transmission window lists them:
// what each row shows and the state of its file.
namespace declfile {

// The states of a listed declaration file; each is also the index of its
// picture in the window's image list.
enum TransmitImage { kImgGravada = 0, kImgTransmitida = 1, kImgRetificadora = 2, kImgNaoAnalisada = 3 };

// One listed file: its state, the nine columns' texts, its path and its
// receipt as read for the listing.
struct TransmitRow {
    int state = kImgNaoAnalisada;
    bool amendment = false;  // the amendment picture in column 7
    QStringList columns;     // nine texts, column 0 "p" for a part of a split file
    QString path;
    ReceiptReading receipt;
};

struct TransmitListing {
    bool anyFound = false;  // a name matched, listed or not
    QList<TransmitRow> rows;
    bool writeInterrupted = false;  // an unfinished write holds back its files
};

// Lists the declaration files "Zuvo" + year + "*.dec" of a folder as
// ListDeclarationFiles offers them. A file marked as written after the check
// whose digest does not verify gets the structure-error box and is not
// listed; a file that cannot be read gets a message and is not listed. A file
// is "Transmitida" only when its receipt is its own (IsTransmitted); any other
// receipt leaves it "Gravada", with the reason in its receipt's check.
TransmitListing ListTransmitFiles(const QString& folder, int anoBase);

// The first line of a file without its line end; empty when unreadable.
QByteArray ReadFirstLine(const QString& path);

}  // namespace declfile
