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
//   held:   600,000 contracts (one establishment of 550,000 plus 1,000 of 50,
//           five contracts in error), another copy saving every second
//           (--every 1000 unless given): a pass takes longer than the time
//           between two saves, so the check ends only by the pass that holds
//           the declaration. Its rounds say how long the check took against
//           the check alone (first round and median), how long the longest
//           save waited, whether each save that waited was told why, and
//           whether the findings are those of one state: the five contracts'
//           findings carry the round of the save they saw, and a check alone
//           on the tables put back in that round's state finds the same.
// The screen lets events through at most every 15 ms, as the program's does.
//   taskset -c 2,3 CommitsDuringCheckBench [--scenario slow|pauses|large|held] [--checks 3] [--every 5-20]
#include "RawLimit.h"

#include "platform/db/Query.h"
#include "platform/os/WaitBehind.h"
#include "platform/ui/MessageService.h"

#include <QProcess>
#include <QSet>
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
std::pair<int, int> Every(const QString& fallback = QStringLiteral("5-20")) {
    const QStringList parts = Argument("--every", fallback).split(QLatin1Char('-'));
    const int low = std::max(1, parts.value(0).toInt());
    return {low, std::max(low, parts.value(1, parts.value(0)).toInt())};
}

// What the other copy's user is told while a save waits: only whether it was.
class ToldOrNot : public os::WaitTeller {
public:
    void Tell(const os::Awaited&) override { told = true; }
    bool GoOn() override { return true; }
    void Over() override {}
    bool told = false;
};

// The other copy: a save every `low` to `high` ms until it is ended; for
// each, a line "ok|busy START_US WAITED_US told|untold" on its output. With
// `errors` (rowids), each save also writes its round ("R12") into those
// contracts' company-use text.
int OtherCopy(const QString& dados, int low, int high, const QStringList& errors) {
    ToldOrNot teller;
    os::SetWaitTeller(&teller);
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
        teller.told = false;
        try {
            db::Transaction tx(*database);
            db::Query q(database);
            if (!errors.isEmpty()) {
                q.SetSQL(QStringLiteral("update BD8Vinc set TxUsoEmpregado = :t where rowid in (%1)").arg(errors.join(',')));
                q.ParamByName(QStringLiteral("t")).AsString = QStringLiteral("R%1").arg(round);
                q.ExecSQL();
            }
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
        std::printf("%s %lld %lld %s\n", ok ? "ok" : "busy", start, NowUs() - start, teller.told ? "told" : "untold");
        std::fflush(stdout);
        ::usleep(useconds_t(pause(pauses)) * 1000);
    }
}

struct Save {
    bool ok = false;
    qint64 start = 0, waited = 0;
    bool told = false;
};

QList<Save> SavesSaid(QProcess& other) {
    QList<Save> saves;
    while (other.canReadLine()) {
        const QList<QByteArray> words = other.readLine().trimmed().split(' ');
        if (words.size() == 4)
            saves << Save{words[0] == "ok", words[1].toLongLong(), words[2].toLongLong(), words[3] == "told"};
    }
    return saves;
}

// The other copy's saves begun between `begin` and `end`: how many went
// through, how many were refused, the longest wait, and the waits longer than
// the usual one with how many of those were told.
struct SavesDuring {
    int ok = 0, busy = 0, waitedLong = 0, waitedLongTold = 0;
    qint64 longest = 0;
};
SavesDuring Between(const QList<Save>& saves, qint64 begin, qint64 end) {
    SavesDuring d;
    for (const Save& save : saves) {
        if (save.start < begin || save.start > end) continue;
        (save.ok ? d.ok : d.busy) += 1;
        d.longest = std::max(d.longest, save.waited);
        if (save.waited > 1000000) {
            ++d.waitedLong;
            d.waitedLongTold += save.told;
        }
    }
    return d;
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
    {"held", 550000, 1000, 0, 0, 0},
};

QString ResultText(ValidationResult result) {
    if (result == kDeclarationChanged) return QStringLiteral("changed, check again");
    return QStringLiteral("result %1").arg(int(result));
}

// The findings of the last check as the bench compares them: all a finding
// says but its number, with its contract's company-use text.
QStringList FindingsNow() {
    QStringList out;
    const auto& database = dmLobrix->dbZuvo;
    if (!database->tableExists(QStringLiteral("te8errwa.db"))) return out;
    db::Table t(database, QStringLiteral("te8errwa.db"));
    t.Open();
    for (t.First(); !t.Eof(); t.Next()) {
        QStringList said;
        for (const char* field : {"errwar", "tiporegistro", "retorno", "lbl", "Conteudo", "inscricao", "copispasep",
                                  "usoempresa"})
            said << t.FieldByName(QLatin1String(field)).AsString();
        out << said.join(QLatin1Char('|'));
    }
    return out;
}

// The company-use texts of the findings of the contracts in error: one round
// ("R12") when the check saw one state.
QSet<QString> RoundsSeen(const QStringList& findings) {
    QSet<QString> rounds;
    for (const QString& f : findings)
        if (f.section(QLatin1Char('|'), 2, 2) == QLatin1String("0250")) rounds << f.section(QLatin1Char('|'), 7, 7);
    return rounds;
}

double MedianOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

int RunHeld(const Scenario& scenario) {
    QTemporaryDir dir;
    const QString dados = PrepareProgramFolder(dir);
    Options options;
    options.bigContracts = scenario.bigContracts;
    options.smallEstablishments = scenario.smallEstablishments;
    const int contracts = GenerateDeclaration(options);
    QStringList errors;
    for (const int row : {1, contracts / 5, contracts / 2, 4 * contracts / 5, contracts}) errors << QString::number(row);
    {
        db::Query q(dmLobrix->dbZuvo);
        q.SetSQL(QStringLiteral("update BD8Vinc set HoSemanaisEmpregado = '99' where rowid in (%1)").arg(errors.join(',')));
        q.ExecSQL();
    }
    const int rounds = std::max(1, Argument("--checks", QStringLiteral("5")).toInt());
    const auto [low, high] = Every(QStringLiteral("1000"));
    std::printf("== %s: %d contracts, %d in error; another copy saves every %d-%d ms; %d rounds ==\n", scenario.name,
                contracts, int(errors.size()), low, high, rounds);
    const auto check = [&](Screen& screen) {
        const qint64 begin = NowUs();
        const ValidationResult result = ValidateDeclaration(screen, {.dataFolder = dados});
        return std::make_pair(result, double(NowUs() - begin) / 1000.0);
    };
    std::vector<double> alone;
    for (int n = 0; n < rounds; ++n) {
        Screen screen(0, 0, 0);
        const auto [result, ms] = check(screen);
        alone.push_back(ms);
        std::printf("check alone %d:  %8.0f ms, %s, %d pass\n", n + 1, ms, qPrintable(ResultText(result)),
                    screen.passes);
    }
    std::vector<double> beside;
    int through = 0, refused = 0, waitedLong = 0, waitedLongTold = 0, oneState = 0, sameAsAlone = 0;
    qint64 longest = 0;
    for (int n = 0; n < rounds; ++n) {
        QProcess other;
        other.setProcessChannelMode(QProcess::SeparateChannels);
        other.setReadChannel(QProcess::StandardOutput);
        other.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--other-copy"), dados, QStringLiteral("--every"),
                     QStringLiteral("%1-%2").arg(low).arg(high), QStringLiteral("--errors"), errors.join(',')});
        if (!other.waitForReadyRead(30000) || other.readLine().trimmed() != "ready") {
            std::fprintf(stderr, "the other copy did not start\n");
            return 1;
        }
        // Once it has saved, the check begins.
        while (!other.canReadLine() && other.waitForReadyRead(5000)) {
        }
        SavesSaid(other);
        Screen screen(0, 0, 0);
        const qint64 begin = NowUs();
        const auto [result, ms] = check(screen);
        const qint64 end = NowUs();
        beside.push_back(ms);
        // The saves that waited for the check's end are done a moment after it.
        ::usleep(1500000);
        other.waitForReadyRead(1000);
        // Waits longer than the usual one are told.
        const SavesDuring during = Between(SavesSaid(other), begin, end);
        const int ok = during.ok, busy = during.busy;
        const qint64 longestHere = during.longest;
        waitedLong += during.waitedLong;
        waitedLongTold += during.waitedLongTold;
        other.kill();
        other.waitForFinished(5000);
        through += ok;
        refused += busy;
        longest = std::max(longest, longestHere);
        const QStringList found = FindingsNow();
        const QSet<QString> seen = RoundsSeen(found);
        bool equal = false;
        if (seen.size() == 1) {
            ++oneState;
            // The tables put back as that round left the contracts in error.
            db::Query q(dmLobrix->dbZuvo);
            q.SetSQL(QStringLiteral("update BD8Vinc set TxUsoEmpregado = :t where rowid in (%1)").arg(errors.join(',')));
            q.ParamByName(QStringLiteral("t")).AsString = *seen.begin();
            q.ExecSQL();
            Screen again(0, 0, 0);
            check(again);
            equal = FindingsNow() == found;
            sameAsAlone += equal;
        }
        std::printf("check %d beside: %8.0f ms (%.2f of alone's median), %s after %d passes, findings of %s%s | "
                    "saves begun during it: %d through, %d refused, the longest waited %lld ms\n",
                    n + 1, ms, ms / MedianOf(alone), qPrintable(ResultText(result)), screen.passes,
                    seen.size() == 1 ? qPrintable(*seen.begin()) : "several states",
                    equal ? ", as a check alone finds on it" : ", NOT as a check alone finds", ok, busy,
                    longestHere / 1000);
    }
    std::printf("check alone: first %.0f ms, median %.0f ms | beside the other copy: first %.0f ms, median %.0f ms "
                "(%.2f of alone's) | saves: %d through, %d refused, the longest waited %lld ms, %d of %d that "
                "waited over a second were told why | findings of one state %d of %d, as a check alone finds %d "
                "of %d\n",
                alone.front(), MedianOf(alone), beside.front(), MedianOf(beside), MedianOf(beside) / MedianOf(alone),
                through, refused, longest / 1000, waitedLongTold, waitedLong, oneState, rounds, sameAsAlone, rounds);
    std::fflush(stdout);
    delete dmLobrix;
    return refused == 0 && oneState == rounds && sameAsAlone == rounds ? 0 : 2;
}

int Run(const Scenario& scenario) {
    if (QLatin1String(scenario.name) == QLatin1String("held")) return RunHeld(scenario);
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
        const SavesDuring during = Between(SavesSaid(other), begin, end);
        const int ok = during.ok, busy = during.busy;
        const qint64 longestHere = during.longest;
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
        const QString errors = Argument("--errors", QString());
        return OtherCopy(dados, low, high, errors.isEmpty() ? QStringList() : errors.split(QLatin1Char(',')));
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
