// Another copy of the program saving every 20 ms into the declaration tables
// while this copy checks the declaration, as a second computer on the same
// Dados: how many of its saves got through during the checks and how many
// were refused as in use (the table held longer than its 250 ms wait), and
// how long the longest waited. Each save writes a contract and its
// establishment's row in one transaction, as the program's save does,
// going round the contracts so that it meets the one being read too.
// The declaration is RawLimitBench's: one establishment of 50,000 contracts
// plus 200 of 50 ("--small 1160 --contracts 2000": 1,160 of 50 beside one of
// 2,000). The other copy is a process of its own.
//   taskset -c 0,1 CommitsDuringCheckBench [--data varied] [--contracts N] [--small N] [--checks 3] [--every 20]
#include "RawLimit.h"

#include "platform/db/Query.h"
#include "platform/ui/MessageService.h"

#include <QProcess>
#include <algorithm>
#include <csignal>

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

// The other copy: a save every `every` ms until it is ended; for each, a line
// "ok|busy START_US WAITED_US" on its output.
int OtherCopy(const QString& dados, int every) {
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
        ::usleep(useconds_t(every) * 1000);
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

int Run(const Options& options) {
    QTemporaryDir dir;
    const QString dados = PrepareProgramFolder(dir);
    const int contracts = GenerateDeclaration(options);
    const int checks = std::max(1, Argument("--checks", QStringLiteral("3")).toInt());
    const int every = std::max(1, Argument("--every", QStringLiteral("20")).toInt());
    std::printf("declaration (%s): %d contracts; another copy saves every %d ms during %d checks\n",
                qPrintable(options.data.isEmpty() ? QStringLiteral("uniform") : options.data), contracts, every,
                checks);

    QProcess other;
    other.setProcessChannelMode(QProcess::SeparateChannels);
    other.setReadChannel(QProcess::StandardOutput);
    other.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--other-copy"), dados, QStringLiteral("--every"), QString::number(every)});
    if (!other.waitForReadyRead(30000) || other.readLine().trimmed() != "ready") {
        std::fprintf(stderr, "the other copy did not start\n");
        return 1;
    }
    QuietCheck host;
    int through = 0, refused = 0, failed = 0;
    qint64 longest = 0;
    for (int check = 0; check < checks; ++check) {
        ::usleep(200000);  // the other copy saves alone a moment
        other.waitForReadyRead(0);
        SavesSaid(other);
        const qint64 begin = NowUs();
        const ValidationResult result = ValidateDeclaration(host, {.dataFolder = dados});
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
        std::printf("check %d: %5lld ms, result %d | the other copy's saves begun during it: %3d through, %d refused; "
                    "the longest took %lld ms\n",
                    check + 1, (end - begin) / 1000, int(result), ok, busy, longestHere / 1000);
        through += ok;
        refused += busy;
        longest = std::max(longest, longestHere);
        if (result != 0) ++failed;
    }
    other.kill();
    other.waitForFinished(5000);
    std::printf("during %d checks: %d saves through, %d refused as in use; the longest took %lld ms\n", checks,
                through, refused, longest / 1000);
    std::fflush(stdout);
    delete dmLobrix;
    return failed == 0 && refused == 0 ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    if (const QString dados = Argument("--other-copy", QString()); !dados.isEmpty())
        return OtherCopy(dados, std::max(1, Argument("--every", QStringLiteral("20")).toInt()));
    bench::NoBoxes boxes;
    msg::SetMessageHost(&boxes);
    const int result = Run(ParseOptions(argc, argv));
    msg::SetMessageHost(nullptr);
    return result;
}
