#pragma once
// What the benchmarks against the raw limit share: a program folder holding
// one generated declaration (one establishment of many contracts plus 200 of
// 50, every column of every row filled with values the check accepts, every
// record alike or varied as real ones are), the raw baselines measured in the
// same run (SQLite without our store, plain file reads and writes, MD5) and
// one line of figures per job: its first run and its best, the baseline's,
// their ratios and the job's peak memory.
#include "BenchSupport.h"
#include "platform/AppPaths.h"
#include "platform/db/Database.h"
#include "platform/db/Open.h"
#include "platform/db/Table.h"
#include "rules/ugCriticaDeclaracao.h"
#include "shell/UdmLobrix.h"

// The generator of valid records, built into the benchmark as it stands.
#include "support/Builders.h"
#include "support/ValidDeclaration.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <sqlite3.h>
#include <vector>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

// Under callgrind each run of InTurns leaves its own dump ("job" or
// "baseline"), so that instructions compare where the wall clock is too noisy:
//   valgrind --tool=callgrind --instr-atstart=no RawLimitBench --data varied --job writer --rounds 1
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define LOBRIX_COUNT_START() CALLGRIND_START_INSTRUMENTATION
#define LOBRIX_COUNT_DUMP(what) \
    do {                        \
        CALLGRIND_DUMP_STATS_AT(what); \
        CALLGRIND_STOP_INSTRUMENTATION; \
    } while (0)
#else
#define LOBRIX_COUNT_START() \
    do {                     \
    } while (0)
#define LOBRIX_COUNT_DUMP(what) \
    do {                        \
    } while (0)
#endif

namespace rawlimit {

// The check's host in a benchmark: no screen, nobody to ask.
class QuietCheck : public ValidationHost {
public:
    void SetProgress(int) override {}
    void ProcessEvents() override {}
    bool AskInterrupt() override { return false; }
    void ShowErrorLimit(const QString&) override {}
};

struct Options {
    int bigContracts = 50000;  // "--contracts N": the large establishment's contracts
    int smallEstablishments = 200;  // "--small N": the establishments of 50 contracts beside it
    int contractsEach = 50;
    QString only;              // "--job NAME": that job alone
    QString data;              // "--data uniform" or "--data varied": that declaration alone
    QString folder;            // "--folder DIR": the program folder a job runs on
    bool prepare = false;      // "--prepare": make that folder (a template path) and stop
};

inline Options ParseOptions(int argc, char** argv) {
    Options o;
    for (int i = 1; i + 1 < argc; ++i) {
        const QByteArray a = argv[i];
        if (a == "--contracts") o.bigContracts = QByteArray(argv[++i]).toInt();
        else if (a == "--small") o.smallEstablishments = QByteArray(argv[++i]).toInt();
        else if (a == "--job") o.only = QString::fromLocal8Bit(argv[++i]);
        else if (a == "--data") o.data = QString::fromLocal8Bit(argv[++i]);
        else if (a == "--folder") o.folder = QString::fromLocal8Bit(argv[++i]);
    }
    for (int i = 1; i < argc; ++i)
        if (QByteArray(argv[i]) == "--prepare") o.prepare = true;
    return o;
}

// The program folder's Dados, copied from the built one; dmLobrix on it.
inline QString PrepareProgramFolder(const QTemporaryDir& dir) {
    const QString dados = bench::CopyProgramFolder(dir);
    dmLobrix = new TdmLobrix;
    return dados;
}

// The program folder another process prepared; dmLobrix on its Dados.
inline QString UseProgramFolder(const QString& folder) {
    AppPaths::setProgramFolder(folder);
    dmLobrix = new TdmLobrix;
    return QDir(folder).filePath(QStringLiteral("Dados"));
}

// The declaration, generated once into BD8Resp, BD8Emp and BD8Vinc.
inline int GenerateDeclaration(const Options& o) {
    return valid::WriteLargeDeclaration(o.bigContracts, o.smallEstablishments, o.contractsEach,
                                        o.data == QLatin1String("varied") ? valid::Data::Varied
                                                                          : valid::Data::Uniform);
}

// Peak resident memory since the last reset, in kB.
inline long PeakKb() { return bench::PeakMemoryKb(); }
inline long HeldKb() { return bench::StatusKb("VmRSS"); }

// Starts a job's peak from the memory the process holds now.
inline void ResetPeak() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

// CPU time of the process (user and system): steadier than wall time on a
// machine others share, blind to waits on the disk.
inline double CpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1000.0 + double(ts.tv_nsec) / 1e6;
}

// A time: wall and CPU. Times add up over several runs.
struct Time {
    double wall = 0, cpu = 0;
    Time& operator+=(const Time& o) {
        wall += o.wall;
        cpu += o.cpu;
        return *this;
    }
};

// A job's times: its first run after start-up, which pays for whatever the
// program reads or builds once, and every run after it, wall and CPU each.
// On a machine others share one run moves by half its time: what judges is
// the first run and the median of the runs.
struct Timing {
    Time first, best;
    std::vector<Time> runs;
    void Keep(Time t) {
        if (runs.empty()) first = best = t;
        best.wall = std::min(best.wall, t.wall);
        best.cpu = std::min(best.cpu, t.cpu);
        runs.push_back(t);
    }
    // The median of the runs, wall and CPU each.
    Time median() const {
        std::vector<double> wall, cpu;
        for (const Time& t : runs) {
            wall.push_back(t.wall);
            cpu.push_back(t.cpu);
        }
        return Time{Median(wall), Median(cpu)};
    }
    // Run by run, as the jobs of several parts add up.
    Timing& operator+=(const Timing& o) {
        if (runs.empty()) return *this = o;
        first += o.first;
        best.wall = best.cpu = 1e300;
        for (std::size_t i = 0; i < runs.size() && i < o.runs.size(); ++i) {
            runs[i] += o.runs[i];
            best.wall = std::min(best.wall, runs[i].wall);
            best.cpu = std::min(best.cpu, runs[i].cpu);
        }
        runs.resize(std::min(runs.size(), o.runs.size()));
        return *this;
    }
    static double Median(std::vector<double> v) {
        if (v.empty()) return 0;
        std::sort(v.begin(), v.end());
        const std::size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }
};

inline Time TimeOf(const std::function<void()>& run) {
    QElapsedTimer t;
    t.start();
    const double cpu = CpuMs();
    run();
    return Time{double(t.nsecsElapsed()) / 1e6, CpuMs() - cpu};
}

inline Timing Measure(const std::function<void()>& run, int rounds = 3) {
    Timing timing;
    for (int i = 0; i < rounds; ++i) timing.Keep(TimeOf(run));
    return timing;
}

// Rounds of a job and its baseline, taken in turns so that both meet the
// same load and neither always follows the other's disk work: the job
// first in the first round (its first run is the first after start-up),
// then the baseline first, and so on. `before` runs, untimed, ahead of each
// run of either (to clear what the one before left).
inline int Rounds(int fallback = 5) {
    static const int rounds = [&] {
        const QStringList args = QCoreApplication::arguments();
        const int at = args.indexOf(QStringLiteral("--rounds"));
        return at >= 0 && at + 1 < args.size() ? std::max(1, args[at + 1].toInt()) : fallback;
    }();
    return rounds;
}

inline void InTurns(Timing& job, const std::function<void()>& runJob, Timing& base,
                    const std::function<void()>& runBase, int rounds = Rounds(),
                    const std::function<void()>& before = nullptr) {
    for (int round = 0; round < rounds; ++round) {
        for (int k = 0; k < 2; ++k) {
            const bool jobNow = (k == 0) == (round % 2 == 0);
            if (before) before();
            LOBRIX_COUNT_START();
            if (jobNow) job.Keep(TimeOf(runJob));
            else base.Keep(TimeOf(runBase));
            LOBRIX_COUNT_DUMP(jobNow ? "job" : "baseline");
        }
    }
}

// The ratio of the job to its baseline: on the first runs, and the median,
// lowest and highest of the rounds' ratios (each round's runs were taken in
// the same minute).
struct Ratio {
    double first = 0, median = 0, low = 0, high = 0;
};

inline Ratio RatioOf(const Timing& t, const Timing& base, bool cpu = false) {
    const auto of = [cpu](const Time& x) { return cpu ? x.cpu : x.wall; };
    Ratio r;
    if (t.runs.empty() || base.runs.empty()) return r;
    r.first = of(base.first) > 0 ? of(t.first) / of(base.first) : 0;
    std::vector<double> each;
    for (std::size_t i = 0; i < t.runs.size() && i < base.runs.size(); ++i)
        if (of(base.runs[i]) > 0) each.push_back(of(t.runs[i]) / of(base.runs[i]));
    if (each.empty()) return r;
    r.median = Timing::Median(each);
    r.low = *std::min_element(each.begin(), each.end());
    r.high = *std::max_element(each.begin(), each.end());
    return r;
}

inline void PrintHeader() {
    std::printf("%-24s  first median   | %-38s  first median   | ratio first median (range)     CPU first median\n",
                "job", "baseline");
    std::fflush(stdout);
}

// A limit of 0: the figure is shown for comparison, with no limit of its
// own. The limit holds for both the first runs' ratio and the median one.
// Whether the job kept to it.
inline bool Report(const char* job, const Timing& t, const char* baseline, const Timing& base, double limit,
                   long peakKb) {
    const Ratio wall = RatioOf(t, base), cpu = RatioOf(t, base, true);
    const bool within = wall.first <= limit && wall.median <= limit;
    char verdict[32] = "               ";
    if (limit > 0) std::snprintf(verdict, sizeof verdict, "limit %.1f %s", limit, within ? "ok  " : "OVER");
    std::printf("%-24s %6.0f %6.0f ms | %-38s %6.0f %6.0f ms | ratio %5.2f %5.2f (%4.2f-%4.2f) "
                "CPU %5.2f %5.2f %s | peak %6.1f MB | %d rounds\n",
                job, t.first.wall, t.median().wall, baseline, base.first.wall, base.median().wall, wall.first,
                wall.median, wall.low, wall.high, cpu.first, cpu.median, verdict, double(peakKb) / 1024.0,
                int(std::min(t.runs.size(), base.runs.size())));
    std::fflush(stdout);
    return limit <= 0 || within;
}

// A raw connection to one table file, opened as the program opens its own
// (no lock around each call) and otherwise as SQLite comes: rollback
// journal, synchronous FULL, like the store's.
class RawFile {
public:
    explicit RawFile(const QString& path) {
        if (db::OpenConnection(path, &db_) != SQLITE_OK)
            std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
    }
    ~RawFile() { sqlite3_close_v2(db_); }
    sqlite3* handle() const { return db_; }
    void exec(const char* sql) const {
        char* err = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) std::fprintf(stderr, "%s: %s\n", sql, err);
        sqlite3_free(err);
    }

private:
    sqlite3* db_ = nullptr;
};

// The one table of a table file and its key order (the unique index "Main",
// or the first index; rowid when none).
struct TableShape {
    QString table;
    QString keyOrder;
    QByteArrayList schema;  // CREATE statements
    int columns = 0;
};

inline TableShape ShapeOf(const RawFile& f) {
    TableShape s;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(f.handle(), "SELECT type, name, sql FROM sqlite_master WHERE sql IS NOT NULL ORDER BY type DESC",
                       -1, &st, nullptr);
    QString firstIndex;
    while (sqlite3_step(st) == SQLITE_ROW) {
        const QByteArray type = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
        s.schema << QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, 2)));
        if (type == "table") s.table = name;
        else if (type == "index" && (firstIndex.isEmpty() || name.endsWith(QLatin1String("Main")))) firstIndex = name;
    }
    sqlite3_finalize(st);
    QStringList cols;
    if (!firstIndex.isEmpty()) {
        sqlite3_prepare_v2(f.handle(), QStringLiteral("PRAGMA index_info(\"%1\")").arg(firstIndex).toUtf8(), -1, &st,
                           nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            cols << QLatin1Char('"') + QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 2))) +
                        QLatin1Char('"');
        sqlite3_finalize(st);
    }
    cols << QStringLiteral("rowid");
    s.keyOrder = cols.join(QLatin1Char(','));
    sqlite3_prepare_v2(f.handle(), QStringLiteral("SELECT * FROM \"%1\" LIMIT 0").arg(s.table).toUtf8(), -1, &st,
                       nullptr);
    s.columns = sqlite3_column_count(st);
    sqlite3_finalize(st);
    return s;
}

// Rows held packed, every column as its stored text.
struct Rows {
    int columns = 0;
    QByteArray blob;
    std::vector<quint32> ends;  // end of each value in blob
    int count() const { return columns ? int(ends.size() / columns) : 0; }
    QByteArrayView value(int row, int col) const {
        const std::size_t i = std::size_t(row) * columns + col;
        const quint32 begin = i ? ends[i - 1] : 0;
        return QByteArrayView(blob.constData() + begin, ends[i] - begin);
    }
    long heldKb() const { return long((blob.capacity() + ends.capacity() * 4) / 1024); }
};

// Raw SELECT in key order of the columns named (all when none is). Each row
// is handed on, and the handler reads what it uses, each value once, as a
// program that does not go through a store would; without one every column
// is read as text. Returns the bytes read when no handler is given.
inline qint64 RawSelect(const QString& path, const std::function<void(sqlite3_stmt*, int)>& onRow = nullptr,
                        const QStringList& columns = {}) {
    RawFile f(path);
    const TableShape s = ShapeOf(f);
    QStringList quoted;
    for (const QString& c : columns) quoted << QLatin1Char('"') + c + QLatin1Char('"');
    const QString list = quoted.isEmpty() ? QStringLiteral("*") : quoted.join(QLatin1Char(','));
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(f.handle(),
                           QStringLiteral("SELECT %1 FROM \"%2\" ORDER BY %3").arg(list, s.table, s.keyOrder).toUtf8(),
                           -1, &st, nullptr) != SQLITE_OK)
        std::fprintf(stderr, "%s: %s\n", qPrintable(path), sqlite3_errmsg(f.handle()));
    const int n = sqlite3_column_count(st);
    qint64 bytes = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        if (onRow) {
            onRow(st, n);
            continue;
        }
        for (int c = 0; c < n; ++c) {
            sqlite3_column_text(st, c);
            bytes += sqlite3_column_bytes(st, c);
        }
    }
    sqlite3_finalize(st);
    return bytes;
}

inline Rows ReadRows(const QString& path) {
    Rows rows;
    RawSelect(path, [&](sqlite3_stmt* st, int columns) {
        rows.columns = columns;
        for (int c = 0; c < columns; ++c) {
            rows.blob.append(reinterpret_cast<const char*>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c));
            rows.ends.push_back(quint32(rows.blob.size()));
        }
    });
    return rows;
}

// An empty table file of the same shape as the one given.
inline void CreateEmptyLike(const QString& model, const QString& path) {
    QFile::remove(path);
    RawFile from(model);
    const TableShape s = ShapeOf(from);
    RawFile to(path);
    for (const QByteArray& sql : s.schema) to.exec(sql.constData());
}

// Raw insert of the rows into a fresh copy of the table file: one prepared
// statement in one transaction. The table is made first as a plain caller
// would (each CREATE committed on its own), or, `createInTransaction`, in the
// transaction of the rows, as the file is only of use once they are in.
inline void RawInsert(const QString& model, const QString& path, const Rows& rows, bool createInTransaction = false) {
    TableShape s;
    {
        RawFile from(model);
        s = ShapeOf(from);
    }
    QFile::remove(path);
    RawFile f(path);
    if (!createInTransaction)
        for (const QByteArray& sql : s.schema) f.exec(sql.constData());
    f.exec("BEGIN");
    if (createInTransaction)
        for (const QByteArray& sql : s.schema) f.exec(sql.constData());
    QStringList marks;
    for (int c = 0; c < s.columns; ++c) marks << QStringLiteral("?");
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(f.handle(),
                       QStringLiteral("INSERT INTO \"%1\" VALUES (%2)").arg(s.table, marks.join(',')).toUtf8(), -1,
                       &st, nullptr);
    for (int r = 0; r < rows.count(); ++r) {
        for (int c = 0; c < rows.columns; ++c) {
            const QByteArrayView v = rows.value(r, c);
            sqlite3_bind_text(st, c + 1, v.data(), int(v.size()), SQLITE_STATIC);
        }
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    f.exec("COMMIT");
}

// A file read as a plain program reads it: a fixed buffer filled again and
// again. Returns the bytes read.
inline qint64 ReadInChunks(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) return -1;
    static char buffer[64 * 1024];
    qint64 total = 0;
    for (qint64 n; (n = f.read(buffer, sizeof buffer)) > 0;) total += n;
    return total;
}

// A file of fixed-length records written as a plain C program writes it:
// each record made in place in one fixed buffer (blanks, then each value
// copied once), 64 KB at a time fed to the MD5 and written; the digest's hex
// closes the file. No container grows or moves.
class LeanRecordWrite {
public:
    static constexpr int kRecordLength = 550;  // and CR LF
    explicit LeanRecordWrite(const QString& path) : md5_(QCryptographicHash::Md5) {
        fd_ = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd_ < 0) std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    }
    ~LeanRecordWrite() { Close(); }
    // The next record, blank: the caller copies its values in with Put.
    void Begin() {
        record_ = buffer_ + used_;
        std::memset(record_, ' ', kRecordLength);
        at_ = 0;
    }
    void Put(const char* bytes, int n) {
        if (n > kRecordLength - at_) n = kRecordLength - at_;
        if (n > 0) std::memcpy(record_ + at_, bytes, std::size_t(n));
        at_ += n;
    }
    void End() {
        record_[kRecordLength] = '\r';
        record_[kRecordLength + 1] = '\n';
        used_ += kRecordLength + 2;
        if (used_ >= kChunk) flush();
    }
    void Close() {
        if (fd_ < 0) return;
        flush();
        const QByteArray hex = md5_.result().toHex();
        (void)!::write(fd_, hex.constData(), std::size_t(hex.size()));
        ::close(fd_);
        fd_ = -1;
    }

private:
    static constexpr int kChunk = 64 * 1024;
    void flush() {
        md5_.addData(QByteArrayView(buffer_, used_));
        (void)!::write(fd_, buffer_, std::size_t(used_));
        used_ = 0;
    }
    int fd_ = -1;
    QCryptographicHash md5_;
    char buffer_[kChunk + kRecordLength + 2];
    char* record_ = buffer_;
    int used_ = 0;
    int at_ = 0;
};

}  // namespace rawlimit
