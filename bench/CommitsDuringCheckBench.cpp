// Another copy of the program saving every 5 to 20 ms into the declaration
// tables while this copy checks the declaration, as a second computer on the
// same Dados: how many of its saves got through during the checks and how
// many were refused as in use (the table held longer than its 250 ms wait),
// how long the longest waited, and what the check answered (a result, after
// how many passes; or that the declaration changed while it was checked),
// with the time it took against the same check alone in the same run. Each
// save writes a contract and its establishment's row in one transaction, as
// the program's save does, going round the contracts so that it meets the
// one being read too. The other copy is a process of its own.
//
// Each declaration checked on its screen, in a process of its own:
//   slow:   700 contracts, events that take 40 ms a contract
//   pauses: 7,000 contracts, a pass of events of 300 ms every 200 contracts
//   large:  60,000 contracts (RawLimitBench's: one establishment of 50,000
//           plus 200 of 50), a screen whose events take no time
// The screen lets events through at most every 15 ms, as the program's does.
//   taskset -c 2,3 CommitsDuringCheckBench [--scenario slow|pauses|large] [--checks 3] [--every 5-20]
#include "RawLimit.h"

#include "platform/db/Query.h"
#include "platform/ui/MessageService.h"

#include <QProcess>
#include <algorithm>
#include <csignal>
#include <random>

namespace {

using namespace rawlimit;

qint64 NowUs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

QString Argument(const char* name, const QString& fallback) {
    const QStringList args = QCoreApplication::arguments();
    const int at = args.indexOf(QLatin1String(name));
    return at >= 0 && at + 1 < args.size() ? args[at + 1] : fallback;
}

// "5-20": from 5 to 20 ms; "20": every 20 ms.
std::pair<int, int> Every() {
    const QStringList parts = Argument("--every", QStringLiteral("5-20")).split(QLatin1Char('-'));
    const int low = std::max(1, parts.value(0).toInt());
    return {low, std::max(low, parts.value(1, parts.value(0)).toInt())};
}

// The other copy: a save every `low` to `high` ms until it is ended; for
// each, a line "ok|busy START_US WAITED_US" on its output.
int OtherCopy(const QString& dados, int low, int high) {
    auto database = std::make_shared<db::Database>(dados);
    int contracts = 0;
    {
        db::Query q(database);
        q.SetSQL(QStringLiteral("select count(*) as n from BD8Vinc"));
        q.Open();
        contracts = q.FieldByName(QStringLiteral("n")).AsInteger();
    }
    std::printf("ready\n");
    std::fflush(stdout);
    std::mt19937 pauses(20090101);
    std::uniform_int_distribution<int> pause(low, high);
    for (int round = 0;; ++round) {
        const qint64 start = NowUs();
        bool ok = true;
        try {
            db::Transaction tx(*database);
            db::Query q(database);
            const QString text = round % 2 ? QStringLiteral("A") : QStringLiteral("B");
            const QString row = QString::number(1 + qint64(round) * 7919 % std::max(1, contracts));
            q.SetSQL(QStringLiteral("update BD8Vinc set TxUsoEmpregado = :t where rowid = :r"));
            q.ParamByName(QStringLiteral("t")).AsString = text;
            q.ParamByName(QStringLiteral("r")).AsString = row;
            q.ExecSQL();
            q.SetSQL(QStringLiteral("update BD8Emp set TxUsoEstabelecimento = :t where "
                                    "(AnBase, CoCgcCeiEstabelecimento, NuPrefixoEstabelecimento) in "
                                    "(select AnBase, CoCgcCeiEstabelecimento, NuPrefixoEstabelecimento from BD8Vinc "
                                    "where rowid = :r)"));
            q.ParamByName(QStringLiteral("t")).AsString = text;
            q.ParamByName(QStringLiteral("r")).AsString = row;
            q.ExecSQL();
            tx.commit();
        } catch (const db::DbError& e) {
            if (e.kind() != db::ErrorKind::Busy) {
                std::fprintf(stderr, "the other copy's save failed: %s\n", e.what());
                return 1;
            }
            ok = false;
        }
        std::printf("%s %lld %lld\n", ok ? "ok" : "busy", start, NowUs() - start);
        std::fflush(stdout);
        ::usleep(useconds_t(pause(pauses)) * 1000);
    }
}

struct Save {
    bool ok = false;
    qint64 start = 0, waited = 0;
};

QList<Save> SavesSaid(QProcess& other) {
    QList<Save> saves;
    while (other.canReadLine()) {
        const QList<QByteArray> words = other.readLine().trimmed().split(' ');
        if (words.size() == 3) saves << Save{words[0] == "ok", words[1].toLongLong(), words[2].toLongLong()};
    }
    return saves;
}

// The screen the check runs on: its events let through at most every 15 ms
// (as the program's progress host lets them), each pass of them taking
// `eventsMs`, and every `pauseEvery` records one of `pauseMs` (a repaint, a
// window moved). It counts the check's passes (each begins with the bar at 0).
class Screen : public ValidationHost {
public:
    Screen(int eventsMs, int pauseEvery, int pauseMs) : eventsMs_(eventsMs), pauseEvery_(pauseEvery), pauseMs_(pauseMs) {}
    void SetProgress(int position) override {
        if (position == 0) ++passes;
    }
    bool EventsDue() const override { return PauseNow() || last_ < 0 || NowUs() - last_ >= 15000; }
    void ProcessEvents() override {
        const bool due = EventsDue(), pauseNow = PauseNow();
        ++calls_;
        if (!due) return;
        // As the program's host: the next pass is due 15 ms after this one began.
        last_ = NowUs();
        if (const int ms = pauseNow ? pauseMs_ : eventsMs_) ::usleep(useconds_t(ms) * 1000);
    }
    bool AskInterrupt() override { return false; }
    void ShowErrorLimit(const QString&) override {}
    int passes = 0;

private:
    // The check lets events through on every record: the call that is a
    // multiple of pauseEvery pauses.
    bool PauseNow() const { return pauseEvery_ > 0 && (calls_ + 1) % pauseEvery_ == 0; }
    int eventsMs_, pauseEvery_, pauseMs_;
    qint64 calls_ = 0, last_ = -1;
};

struct Scenario {
    const char* name;
    int bigContracts, smallEstablishments;
    int eventsMs, pauseEvery, pauseMs;
};

const Scenario kScenarios[] = {
    {"slow", 700, 0, 40, 0, 0},
    {"pauses", 5000, 40, 0, 200, 300},
    {"large", 50000, 200, 0, 0, 0},
};

QString ResultText(ValidationResult result) {
    if (result == kDeclarationChanged) return QStringLiteral("changed, check again");
    return QStringLiteral("result %1").arg(int(result));
}

int Run(const Scenario& scenario) {
    QTemporaryDir dir;
    const QString dados = PrepareProgramFolder(dir);
    Options options;
    options.bigContracts = scenario.bigContracts;
    options.smallEstablishments = scenario.smallEstablishments;
    const int contracts = GenerateDeclaration(options);
    const int checks = std::max(1, Argument("--checks", QStringLiteral("3")).toInt());
    const auto [low, high] = Every();
    std::printf("== %s: %d contracts; events %d ms a pass, a pause of %d ms every %d records (0: none); another "
                "copy saves every %d-%d ms during %d checks ==\n",
                scenario.name, contracts, scenario.eventsMs, scenario.pauseMs, scenario.pauseEvery, low, high,
                checks);
    const auto check = [&](Screen& screen) {
        const qint64 begin = NowUs();
        const ValidationResult result = ValidateDeclaration(screen, {.dataFolder = dados});
        return std::make_pair(result, NowUs() - begin);
    };
    // The same check alone first: its time, and its answer on a quiet declaration.
    Screen aloneScreen(scenario.eventsMs, scenario.pauseEvery, scenario.pauseMs);
    const auto [aloneResult, aloneUs] = check(aloneScreen);
    std::printf("check alone:   %7lld ms, %s, %d pass\n", aloneUs / 1000, qPrintable(ResultText(aloneResult)),
                aloneScreen.passes);

    QProcess other;
    other.setProcessChannelMode(QProcess::SeparateChannels);
    other.setReadChannel(QProcess::StandardOutput);
    other.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--other-copy"), dados, QStringLiteral("--every"), QStringLiteral("%1-%2").arg(low).arg(high)});
    if (!other.waitForReadyRead(30000) || other.readLine().trimmed() != "ready") {
        std::fprintf(stderr, "the other copy did not start\n");
        return 1;
    }
    int through = 0, refused = 0;
    qint64 longest = 0;
    for (int n = 0; n < checks; ++n) {
        ::usleep(200000);  // the other copy saves alone a moment
        other.waitForReadyRead(0);
        SavesSaid(other);
        Screen screen(scenario.eventsMs, scenario.pauseEvery, scenario.pauseMs);
        const qint64 begin = NowUs();
        const auto [result, us] = check(screen);
        const qint64 end = NowUs();
        ::usleep(300000);  // a save begun during the check ends, or is refused
        other.waitForReadyRead(1000);
        int ok = 0, busy = 0;
        qint64 longestHere = 0;
        for (const Save& s : SavesSaid(other)) {
            if (s.start < begin || s.start > end) continue;
            (s.ok ? ok : busy) += 1;
            longestHere = std::max(longestHere, s.waited);
        }
        std::printf("check %d:       %7lld ms (%.2f of alone), %s after %d passes | the other copy's saves begun "
                    "during it: %3d through, %d refused; the longest took %lld ms\n",
                    n + 1, us / 1000, aloneUs > 0 ? double(us) / double(aloneUs) : 0.0,
                    qPrintable(ResultText(result)), screen.passes, ok, busy, longestHere / 1000);
        through += ok;
        refused += busy;
        longest = std::max(longest, longestHere);
    }
    other.kill();
    other.waitForFinished(5000);
    std::printf("during %d checks: %d saves through, %d refused as in use; the longest took %lld ms\n", checks,
                through, refused, longest / 1000);
    std::fflush(stdout);
    delete dmLobrix;
    return refused == 0 && aloneResult == 0 ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    if (const QString dados = Argument("--other-copy", QString()); !dados.isEmpty()) {
        const auto [low, high] = Every();
        return OtherCopy(dados, low, high);
    }
    bench::NoBoxes boxes;
    msg::SetMessageHost(&boxes);
    const QString only = Argument("--scenario", QString());
    int result = 0;
    if (!only.isEmpty()) {
        for (const Scenario& s : kScenarios)
            if (only == QLatin1String(s.name)) result = Run(s);
    } else {
        // Each declaration in a process of its own.
        for (const Scenario& s : kScenarios)
            if (!bench::RunChild(QCoreApplication::arguments().mid(1)
                                 << QStringLiteral("--scenario") << QLatin1String(s.name)))
                result = 1;
    }
    msg::SetMessageHost(nullptr);
    return result;
}
