// Each large job beside its raw limit, on a generated declaration (one
// establishment of 50,000 contracts plus 200 of 50, every column filled),
// with every record alike ("uniform") and with records as varied as real
// ones ("varied"). The declaration is generated and written once per kind;
// then each job runs in a process of its own, so that its first run is the
// first after start-up, as a user's is. Baselines, as a competent engineer
// would write them without our store:
//   store append      raw SQLite insert, one prepared statement, one transaction
//   store read        raw SQLite SELECT in key order, every column as text
//   check             raw scan in key order of exactly the columns the check reads
//   writer            raw select, each record made in a fixed buffer from
//                     each column read once, written 64 KB at a time with
//                     the MD5 fed as it goes
//   analyser + load   the file copied into the data folder and read in 64 KB
//                     chunks + raw insert of the rows it loads, each table
//                     made in the transaction of its rows
// Each job and its baseline are taken in turns for several rounds; a job is
// judged by its first run's ratio and the median of the rounds' ratios.
// Run pinned: taskset -c 0,1 RawLimitBench [--contracts 50000] [--small 200] [--rounds N]
//   [--job store,check,writer,analyser] [--data uniform|varied]
#include "RawLimit.h"

#include "declfile/DeclarationWriter.h"
#include "declfile/ugAnaliseEstrutura.h"
#include "rules/ugCriticaVinculo.h"
#include "platform/db/OwnTables.h"
#include "platform/ui/MessageService.h"

#include <QApplication>
#include <QProcess>

namespace {

using namespace rawlimit;

void StoreJobs(const QString& dados, const QString& scratch) {
    const QString model = QDir(dados).filePath(QStringLiteral("Bd8vinc.DB"));
    const Rows rows = ReadRows(model);
    const QString rawPath = QDir(scratch).filePath(QStringLiteral("raw/Bd8vinc.DB"));
    const QString storeFolder = QDir(scratch).filePath(QStringLiteral("store"));
    QDir().mkpath(QFileInfo(rawPath).path());
    QDir().mkpath(storeFolder);
    const QString storePath = QDir(storeFolder).filePath(QStringLiteral("Bd8vinc.DB"));

    // Each way of handing values to the store: as the UTF-8 bytes held, and
    // as a QString made per value by the caller.
    const auto appendAll = [&](bool asText) {
        CreateEmptyLike(model, storePath);
        auto database = db::Database::forFolder(storeFolder);
        db::Table t(database, QStringLiteral("Bd8vinc.DB"));
        t.Open();
        db::Transaction tx(*database);
        for (int r = 0; r < rows.count(); ++r) {
            t.Append();
            if (asText)
                for (int c = 0; c < rows.columns; ++c) t.Fields(c).SetAsString(QString::fromUtf8(rows.value(r, c)));
            else
                for (int c = 0; c < rows.columns; ++c) t.Fields(c).SetAsUtf8(rows.value(r, c));
            t.Post();
        }
        tx.commit();
    };
    // The rows held for both sides are the benchmark's, not the store's: the
    // store's own memory is what the process rises to above them.
    const long held = HeldKb();
    Timing rawInsert, append, rawInsertToo, appendText;
    long appendTextPeak = 0, appendPeak = 0;
    InTurns(
        append,
        [&] {
            ResetPeak();
            appendAll(false);
            appendPeak = std::max(appendPeak, PeakKb());
        },
        rawInsert, [&] { RawInsert(model, rawPath, rows); });
    InTurns(
        appendText,
        [&] {
            ResetPeak();
            appendAll(true);
            appendTextPeak = std::max(appendTextPeak, PeakKb());
        },
        rawInsertToo, [&] { RawInsert(model, rawPath, rows); }, 3);
    std::printf("(%d contracts of %d columns; the benchmark holds them in %.1f MB)\n", rows.count(), rows.columns,
                double(rows.heldKb()) / 1024.0);
    Report("store append", append, "raw insert", rawInsert, 1.3, appendPeak);
    Report("  ...a QString per value", appendText, "raw insert", rawInsertToo, 0, appendTextPeak);

    qint64 rawBytes = 0, storeBytes = 0, storeChars = 0;
    const auto readAll = [&](bool asText) {
        auto database = db::Database::forFolder(storeFolder);
        db::Table t(database, QStringLiteral("Bd8vinc.DB"));
        t.Open();
        (asText ? storeChars : storeBytes) = 0;
        for (t.First(); !t.Eof(); t.Next())
            if (asText)
                for (int c = 0; c < t.FieldCount(); ++c) storeChars += t.Fields(c).AsString().size();
            else
                for (int c = 0; c < t.FieldCount(); ++c) storeBytes += t.Fields(c).AsUtf8().size();
    };
    Timing read, rawSelect, readText, rawSelectToo;
    long readPeak = 0, readTextPeak = 0;
    InTurns(
        read,
        [&] {
            ResetPeak();
            readAll(false);
            readPeak = std::max(readPeak, PeakKb());
        },
        rawSelect, [&] { rawBytes = RawSelect(storePath); });
    InTurns(
        readText,
        [&] {
            ResetPeak();
            readAll(true);
            readTextPeak = std::max(readTextPeak, PeakKb());
        },
        rawSelectToo, [&] { RawSelect(storePath); }, 3);
    Report("store read in key order", read, "raw select in key order", rawSelect, 1.5, readPeak);
    Report("  ...a QString per value", readText, "raw select in key order", rawSelectToo, 0, readTextPeak);
    std::printf("  (the store's own: its peak rises %.1f MB above the %.1f MB held before it)\n",
                double(std::max({appendPeak, appendTextPeak, readPeak, readTextPeak}) - held) / 1024.0,
                double(held) / 1024.0);
    if (storeBytes != rawBytes || storeChars != rawBytes)
        std::printf("  read %lld bytes (%lld characters), raw %lld bytes\n", storeBytes, storeChars, rawBytes);
}

bool CheckJob(const QString& dados) {
    // The contract columns named from the check's own list; the other two
    // tables it reads whole.
    QStringList contractColumns;
    for (const db::FieldDef& f : critica::ContractFieldsRead()) contractColumns << f.name;
    QuietCheck host;
    ValidationResult result = 0;
    long peak = 0;
    Timing check, scan;
    // As the verification and writing wizards call it: the responsible's
    // file-only fields (generation date, receipt) are checked on a file's
    // analysis, never on Dados, where they stay empty.
    InTurns(
        check,
        [&] {
            ResetPeak();
            result = ValidateDeclaration(host, {.dataFolder = dados});
            peak = std::max(peak, PeakKb());
        },
        scan, [&] {
            RawSelect(QDir(dados).filePath(QStringLiteral("bd8resp.DB")));
            RawSelect(QDir(dados).filePath(QStringLiteral("Bd8emp.DB")));
            RawSelect(QDir(dados).filePath(QStringLiteral("Bd8vinc.DB")), nullptr, contractColumns);
        });
    const bool ok = Report("check", check, "raw scan of its columns", scan, 3, peak);
    if (result != 0) std::printf("  the check found something in a valid declaration: %d\n", int(result));
    return ok && result == 0;
}

QStringList WrittenParts(const QString& transmite) {
    QStringList out;
    for (const QString& p : QDir(transmite).entryList({QStringLiteral("*.dec")}, QDir::Files, QDir::Name))
        out << QDir(transmite).filePath(p);
    return out;
}

// The declaration written as the writing wizard writes it; the result.
int WriteDeclaration(const QString& dados, const QString& transmite) {
    for (const QString& p : WrittenParts(transmite)) QFile::remove(p);
    declfile::WriterState state;
    declfile::WriterHost host;
    declfile::WriteRequest request;
    request.drive = QLatin1Char('C');
    request.dataFolder = dados;
    request.generationDate = QStringLiteral("15012010");
    request.generationTime = QStringLiteral("101500");
    return declfile::WriteDeclarationFile(request, state, host);
}

bool WriterJob(const QString& dados, const QString& transmite, const QString& scratch) {
    // The baseline, as a plain C program writes it: each table in key
    // order, every row made a record of the writer's length in a fixed
    // buffer from each column read once, 64 KB at a time fed to the MD5 and
    // written.
    const auto baseline = [&] {
        auto out = std::make_unique<LeanRecordWrite>(QDir(scratch).filePath(QStringLiteral("raw.dec")));
        for (const char* t : {"bd8resp.DB", "Bd8emp.DB", "Bd8vinc.DB"}) {
            RawSelect(QDir(dados).filePath(QString::fromLatin1(t)), [&](sqlite3_stmt* st, int columns) {
                out->Begin();
                for (int c = 0; c < columns; ++c)
                    out->Put(reinterpret_cast<const char*>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c));
                out->End();
            });
        }
        out->Close();
    };
    int result = -1;
    long peak = 0;
    Timing write, base;
    InTurns(
        write,
        [&] {
            ResetPeak();
            result = WriteDeclaration(dados, transmite);
            peak = std::max(peak, PeakKb());
        },
        base, baseline);
    const bool ok = Report("writer", write, "raw select + fixed records, MD5", base, 1.3, peak);
    qint64 bytes = 0;
    for (const QString& p : WrittenParts(transmite)) bytes += QFileInfo(p).size();
    std::printf("  (result %d, %lld parts, %lld bytes)\n", result, qint64(WrittenParts(transmite).size()), bytes);
    return ok && result == declfile::kWritten;
}

bool AnalyserJob(const QString& dados, const QString& transmite, const QString& scratch) {
    // The parts written when the declaration was made, in a process before
    // this one: nothing the analyser reads is in this process's memory yet.
    Timing analyse, baseline;
    long peak = 0;
    int establishments = 0, contracts = 0;
    bool ok = true;
    const QStringList parts = WrittenParts(transmite);
    const QStringList loaded{QStringLiteral("Te8resp.db"), QStringLiteral("Te8emp.db"), QStringLiteral("Te8vinc.db")};
    const QString kept = QDir(scratch).filePath(QStringLiteral("loaded"));
    QDir().mkpath(kept);
    // Round by round, every part: the analyser first in the first round.
    for (int round = 0; round < Rounds(); ++round) {
        Timing roundAnalyse, roundBaseline;
        for (int p = 0; p < parts.size(); ++p) {
            const QString& part = parts[p];
            const QString keptPart = QDir(kept).filePath(QString::number(p));
            const auto analyseOnce = [&] {
                declfile::WriterHost quiet;
                declfile::TAnaliseEstrutura analyser;
                int e = 0, c = 0;
                ResetPeak();
                const Time t = TimeOf([&] {
                    const int result = analyser.AnalyseFile(part, 2009, quiet, dados, false, e, c, false);
                    if (result != declfile::kAnaliseSemErro) {
                        std::printf("  %s: result %d\n", qPrintable(part), result);
                        ok = false;
                    }
                });
                peak = std::max(peak, PeakKb());
                if (round == 0) {
                    establishments += e;
                    contracts += c;
                    // The rows it loaded, for the baseline to insert.
                    QDir().mkpath(keptPart);
                    for (const QString& table : loaded) {
                        QFile::remove(QDir(keptPart).filePath(table));
                        QFile::copy(QDir(db::OwnFolder(dados)).filePath(table), QDir(keptPart).filePath(table));
                    }
                }
                roundAnalyse.Keep(t);
            };
            // The baseline: the file copied into the data folder and read
            // plainly, the rows loaded inserted raw.
            const auto baselineOnce = [&] {
                std::vector<std::pair<QString, Rows>> tables;
                for (const QString& t : loaded) {
                    const QString model = QDir(keptPart).filePath(t);
                    tables.emplace_back(model, ReadRows(model));
                }
                roundBaseline.Keep(TimeOf([&] {
                    const QString copy = QDir(scratch).filePath(QStringLiteral("copy.dec"));
                    QFile::remove(copy);
                    QFile::copy(part, copy);
                    ReadInChunks(copy);
                    for (const auto& [model, rows] : tables)
                        RawInsert(model, QDir(scratch).filePath(QFileInfo(model).fileName()), rows, true);
                }));
            };
            if (round % 2 == 0) {
                analyseOnce();
                baselineOnce();
            } else {
                baselineOnce();
                analyseOnce();
            }
        }
        // A round's time is that of all its parts.
        Time a, b;
        for (const Time& t : roundAnalyse.runs) a += t;
        for (const Time& t : roundBaseline.runs) b += t;
        analyse.Keep(a);
        baseline.Keep(b);
    }
    ok = Report("analyser with loading", analyse, "copy, chunked read + raw insert", baseline, 1.2, peak) && ok;
    std::printf("  (%lld parts: %d establishments, %d contracts loaded)\n", qint64(parts.size()), establishments,
                contracts);
    return ok;
}

// The folder of one declaration: the program folder with the declaration
// generated into Dados and written to Transmite.
int Prepare(const Options& options) {
    QTemporaryDir dir(options.folder);
    dir.setAutoRemove(false);
    PrepareProgramFolder(dir);
    QElapsedTimer timer;
    timer.start();
    const int contracts = GenerateDeclaration(options);
    const int written = WriteDeclaration(QDir(dir.path()).filePath(QStringLiteral("Dados")),
                                         QDir(dir.path()).filePath(QStringLiteral("Transmite")));
    std::printf("declaration (%s): %d contracts generated and written in %lld ms\n", qPrintable(options.data),
                contracts, timer.elapsed());
    delete dmLobrix;
    return written == declfile::kWritten ? 0 : 1;
}

// One job in this process, on the folder prepared.
int RunJob(const Options& options) {
    const QString dados = UseProgramFolder(options.folder);
    const QString transmite = QDir(options.folder).filePath(QStringLiteral("Transmite"));
    const QString scratch = QDir(options.folder).filePath(QStringLiteral("scratch"));
    QDir().mkpath(scratch);
    bool ok = true;
    if (options.only == QLatin1String("store")) StoreJobs(dados, scratch);
    else if (options.only == QLatin1String("check")) ok = CheckJob(dados);
    else if (options.only == QLatin1String("writer")) ok = WriterJob(dados, transmite, scratch);
    else if (options.only == QLatin1String("analyser")) ok = AnalyserJob(dados, transmite, scratch);
    delete dmLobrix;
    return ok ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const Options options = ParseOptions(argc, argv);
    bench::NoBoxes boxes;
    msg::SetMessageHost(&boxes);
    int result = 0;
    if (options.data.isEmpty()) {
        result = bench::RunEachDeclaration();
    } else if (options.prepare) {
        result = Prepare(options);
    } else if (!options.folder.isEmpty()) {
        result = RunJob(options);
    } else {
        // The declaration made in a process of its own, then each job in one.
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("programXXXXXX"));
        QStringList common{QStringLiteral("--data"), options.data, QStringLiteral("--contracts"),
                           QString::number(options.bigContracts), QStringLiteral("--small"),
                           QString::number(options.smallEstablishments), QStringLiteral("--rounds"),
                           QString::number(Rounds())};
        if (!bench::RunChild(QStringList(common) << QStringLiteral("--prepare") << QStringLiteral("--folder")
                                                 << folder))
            return 1;
        const QStringList made = QDir(dir.path()).entryList({QStringLiteral("program*")}, QDir::Dirs);
        if (made.isEmpty()) return 1;
        PrintHeader();
        const QStringList only = options.only.split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (const char* job : {"store", "check", "writer", "analyser"}) {
            if (!only.isEmpty() && !only.contains(QLatin1String(job))) continue;
            if (!bench::RunChild(QStringList(common) << QStringLiteral("--job") << QLatin1String(job)
                                                     << QStringLiteral("--folder") << dir.filePath(made.first())))
                result = 1;
        }
    }
    msg::SetMessageHost(nullptr);
    return result;
}
