// The occupation and activity pickers over the full shipped tables: opening
// (building the tree and showing the window) and searching (a text that only
// the last rows hold, so the search walks every node), beside a plain SELECT
// of the same rows read as text. Target: each under 200 ms on two cores.
#include "BenchSupport.h"
#include "entry/pickers/ufmTb8CBO.h"
#include "entry/pickers/ufmTb8cnae.h"
#include "platform/AppPaths.h"
#include "shell/UdmLobrix.h"
#include "shell/udmEntradaDados.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <cstdio>
#include <functional>
#include <memory>
#include <sqlite3.h>

namespace {

// Code and title of every row as text, the least a picker must read.
int PlainSelect(db::Database& database, const QString& table, const QString& code, const QString& title) {
    const QString sql = QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %1").arg(code, title, table);
    database.attachAllNamedIn(sql);
    sqlite3_stmt* st = database.prepare(sql);
    QStringList rows;
    while (sqlite3_step(st) == SQLITE_ROW) {
        const auto* c = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        rows << QString::fromUtf8(c, sqlite3_column_bytes(st, 0)) + QString::fromUtf8(t, sqlite3_column_bytes(st, 1));
    }
    sqlite3_reset(st);
    return int(rows.size());
}

// Best of three: other work on the machine only ever adds time.
double BestOfThree(const std::function<void()>& work) {
    double best = -1;
    QElapsedTimer timer;
    for (int round = 0; round < 3; ++round) {
        timer.start();
        work();
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        if (best < 0 || ms < best) best = ms;
    }
    return best;
}

struct Result {
    double select = 0, open = 0, search = 0;
    int rows = 0, nodes = 0;
    bool found = false;
};

template <class Picker>
Result Measure(const QString& table, const QString& code, const QString& title, const QString& searchText) {
    Result r;
    r.select = BestOfThree([&] { r.rows = PlainSelect(*dmLobrix->dbZuvo, table, code, title); });
    std::unique_ptr<Picker> picker;
    r.open = BestOfThree([&] {
        picker = std::make_unique<Picker>();
        picker->show();
        QApplication::processEvents();
    });
    r.nodes = int(TreeNodesInDisplayOrder(picker->TreeView1).size());
    r.search = BestOfThree([&] {
        picker->TreeView1->setCurrentItem(nullptr);
        picker->TreeView1->clearSelection();
        picker->Edit1->setText(searchText);
        r.found = picker->FindNextNode();
        QApplication::processEvents();
    });
    return r;
}

void Print(const char* name, const Result& r) {
    std::printf("%s: %d rows, %d nodes\n", name, r.rows, r.nodes);
    std::printf("  plain SELECT: %.2f ms\n", r.select);
    std::printf("  open picker:  %.2f ms (%.1f x SELECT)\n", r.open, r.select > 0 ? r.open / r.select : 0.0);
    std::printf("  search:       %.2f ms (%.1f x SELECT, %s)\n", r.search, r.select > 0 ? r.search / r.select : 0.0,
                r.found ? "found" : "NOT FOUND");
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString dados = bench::CopyProgramFolder(dir);
    dmLobrix = new TdmLobrix;
    dmEntradaDados = new TdmEntradaDados;

    // The last occupation and the last activity by key order.
    const Result cbo = Measure<TfmTb8CBO>(QStringLiteral("tb8cbo"), QStringLiteral("CoCbo"), QStringLiteral("NoCbo"),
                                          QStringLiteral("992225"));
    const Result cnae = Measure<TfmTb8Cnae>(QStringLiteral("tb8Cnae"), QStringLiteral("CoCnae"),
                                            QStringLiteral("NoCnae"), QStringLiteral("9900800"));
    Print("occupations", cbo);
    Print("activities", cnae);
    const bool ok = cbo.found && cnae.found && cbo.open < 200 && cbo.search < 200 && cnae.open < 200 && cnae.search < 200;
    std::printf("target (each under 200 ms): %s\n", ok ? "met" : "MISSED");

    delete dmEntradaDados;
    delete dmLobrix;
    return ok ? 0 : 1;
}
