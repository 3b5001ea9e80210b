#pragma once
#include "platform/db/FileState.h"
#include "platform/db/TableDef.h"
#include "platform/ui/ProgressHost.h"
#include "shell/EstablishmentKey.h"

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

struct stat;

namespace declfile {

// The application state that the writer reads and sets (public fields of
// the main window); the caller copies them in and out.
struct WriterState {
    // Read.
    int AnoBase = 2009;
    QString Versao = QStringLiteral("2009.01.00");
    QString OsCode = QStringLiteral("0");
    QString CreaDeclaracao;          // receipt number an amendment replaces
    quint8 ModoParticionamento = 0;  // 1: parts of a split file, " P" and no digest
    // Written.
    QString ArquivoGerado;           // full path of the part being written
    QString NomeArquivoGerado;       // its name without folder and extension
    quint16 QtArquivosGerados = 0;   // parts opened by the last run
    quint8 GerouVariosArquivos = 0;  // set to 1 when a run opens its second part
};

// The writer's host is the one progress-and-cancel host of every long job;
// the wizards give it a ProgressBarHost over their progress bar.
using WriterHost = forms::ProgressHost;
using ProgressBarHost = forms::ProgressBarHost;

struct EstablishmentChoice;

// The user's answers to a run's questions, kept for the run done again after
// another copy's change (checked again first): what was answered once is not
// asked again.
struct WriteAnswers {
    bool overwrite = false;             // "Autoriza gravar sobre?" answered Yes
    QStringList besideTransmitted;      // parts answered Yes to "já foi transmitida"
};

// What to write.
struct WriteRequest {
    // The chosen establishments, written in this order. Null: every row of
    // the establishment table in key order.
    const QList<EstablishmentKey>* establishments = nullptr;
    QChar drive = QLatin1Char('C');  // "A" or "B" a diskette; other: the folder "Transmite"
    QString dataFolder;
    bool amendment = false;
    bool fromWorkingTables = false;
    QString generationDate;          // ddmmyyyy or empty
    QString generationTime;          // hhmmss or empty
    // The folder "Transmite": the parts of the same declaration numbered above
    // the run's last part (left by an earlier, longer run, not transmitted)
    // go in the same step in which the new parts take their names.
    bool replaceLaterParts = false;
    // A part written again keeps its own name: "Zuvo" + year + "_" +
    // inscription + prefix (as the part was named) and its part number. Its
    // own file may be replaced; a number another file holds is skipped
    // without asking. Empty: the run's first establishment, from part 1.
    QString keptBaseName;
    int keptPart = 0;
    // The state of the establishments' and contracts' files that a check
    // vouched for (ValidationRequest::checkedState): the run writes only
    // from that state. Null: from the tables as they stand.
    const db::FilesState* checkedState = nullptr;
    // The establishments the user chose from, as listed then: a run that
    // finds those of the base year otherwise writes nothing. Null: no such test.
    const EstablishmentChoice* choice = nullptr;
    // Where the user's answers are kept across runs; null: none kept.
    WriteAnswers* answers = nullptr;
};

enum WriteResult { kWritten = 0, kWriteError = 1, kWriteCancelled = 2, kWriteChanged = 3, kWriteChoiceChanged = 4 };

// Writes the declaration files of the request: 0 written, 1 error, 2
// cancelled, 3 nothing written because another copy committed to the
// establishments or contracts since the state the request names, while the
// run read them, or while a box of the run waited for its user (no part
// takes its name: every file written is of one state), 4 nothing written
// because the establishments are no longer those the user chose from. No box
// of the run is asked while the run holds anything other copies wait for
// (msg::LetGoAtEveryBox). Database errors other than I/O and a table in use
// pass on to the caller (the application's fatal-error handler).
int WriteDeclarationFile(const WriteRequest& request, WriterState& state, WriterHost& host);

// The parts of the same declaration as the part `lastName` (base + part
// number + letter) numbered above it, in `folder`: the paths of those without
// a receipt, and the file names of those kept because they were transmitted.
struct LaterParts {
    QStringList removable;
    QStringList kept;
};
LaterParts FindLaterParts(const QString& folder, const QString& lastName);

// After a successful run: removes the parts of the same declaration numbered
// above the run's last part (left by an earlier, longer run) that have no
// receipt; returns the file names of those kept because they were
// transmitted. (A run on the folder "Transmite" with `replaceLaterParts` has
// removed them already.)
QStringList RemoveLaterParts(QChar drive, const WriterState& state);

// Asks the running write to stop; honoured at its next poll, which asks
// "Deseja interromper?".
void CancelWriting();

// Capacity of a part written to the folder "Transmite": 50,004 records.
constexpr qint64 kFolderCapacity = 27602208;

// ---------------------------------------------------------------------------
// The file of a part. The default writes through a buffer to a file; tests
// replace the factory to simulate a full or failing disk.
class PartFile {
public:
    virtual ~PartFile() = default;
    virtual bool Create(const QString& path) = 0;  // empty, for writing
    virtual bool Write(const QByteArray& bytes) = 0;
    virtual bool Close() = 0;                      // flushes; false on a write error
    virtual bool DiskFull() const = 0;             // the last failure was a full disk
    // The file Create made, as it was made: the digest is stamped into that
    // file alone, whatever stands at its name by then.
    virtual bool Made(struct stat* st) const = 0;
};

std::unique_ptr<PartFile> MakeDiskPartFile();
using PartFileFactory = std::function<std::unique_ptr<PartFile>()>;
// Installs a factory (an empty one restores the default).
void SetPartFileFactory(PartFileFactory factory);

// The receipt tables that a run creates in the data folder: one row per part
// ("te8ProID.db") and one per establishment record written ("te8ProES.db").
db::TableDef ReceiptFileTableDef();
db::TableDef ReceiptEstablishmentTableDef();

}  // namespace declfile
