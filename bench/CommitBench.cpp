// Transactions over the three declaration tables (one row in each, then
// commit), and small queries, through the table store against raw SQLite on
// the same files with the same durability (a main database file, a rollback
// journal, synchronous FULL). Prints the times and their ratios. Target:
// commits within 1.5 times raw SQLite. The queries show what a statement
// costs beyond SQLite's own work (attaching by name, the shared hold of its
// tables); no target.
#include "platform/db/Database.h"
#include "platform/db/Open.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <sqlite3.h>

namespace {

// Each of the 300 commits inserts one row into each of the three tables, so both sides do 900
// inserts.
constexpr int kCommits = 300;
constexpr int kQueries = 5000;

// Gives each measurement its own copy of the three template tables, so rows inserted by one side
// never grow the tables the other side writes or queries.
QString copyDados(const QTemporaryDir& dir, const char* name) {
    const QString dados = dir.filePath(QLatin1String(name));
    QDir().mkpath(dados);
    for (const char* f : {"Bd8emp.DB", "Bd8vinc.DB", "bd8resp.DB"})
        QFile::copy(QDir(LOBRIX_DADOS_TEMPLATE).filePath(QLatin1String(f)), QDir(dados).filePath(QLatin1String(f)));
    return dados;
}

// sqlite3_exec runs every statement in the string in order; the first failure prints SQLite's
// message and ends the whole bench with status 1.
void exec(sqlite3* c, const QString& sql) {
    char* err = nullptr;
    if (sqlite3_exec(c, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", err);
        std::exit(1);
    }
}

// Distinct text per commit: key(7) is "10000000000007", fourteen digits.
QString key(int i) { return QStringLiteral("%1").arg(10000000000000LL + i); }

// The main database is a file beside the tables, and the three tables are attached to it under the
// aliases e, v and r, so each transaction below spans three attached files.
double rawCommits(const QString& dados) {
    sqlite3* c = nullptr;
    db::OpenConnection(QDir(dados).filePath(QStringLiteral(".raw-main")), &c);
    exec(c, QStringLiteral("ATTACH '%1' AS e; ATTACH '%2' AS v; ATTACH '%3' AS r")
                .arg(QDir(dados).filePath("Bd8emp.DB"), QDir(dados).filePath("Bd8vinc.DB"),
                     QDir(dados).filePath("bd8resp.DB")));
    // The timer starts after opening and attaching, so only the transactions are measured.
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < kCommits; ++i) {
        // BEGIN, the three inserts and COMMIT go to SQLite in one call, the least per-transaction
        // overhead raw SQLite allows.
        exec(c, QStringLiteral("BEGIN; INSERT INTO e.Bd8emp (AnBase, CoCgcCeiEstabelecimento) VALUES ('2009', '%1');"
                               "INSERT INTO v.Bd8vinc (AnBase, CoCgcCeiEstabelecimento) VALUES ('2009', '%1');"
                               "INSERT INTO r.bd8resp (NoResponsavelArquivo) VALUES ('%1'); COMMIT")
                    .arg(key(i)));
    }
    const double ms = double(t.nsecsElapsed()) / 1e6;
    sqlite3_close(c);
    return ms;
}

// The tables are opened before the timer starts, so, as on the raw side, only the appends, posts
// and commits are measured.
double storeCommits(const QString& dados) {
    auto database = db::Database::forFolder(dados);
    db::Table emp(database, "Bd8emp"), vinc(database, "Bd8vinc"), resp(database, "bd8resp");
    emp.Open();
    vinc.Open();
    resp.Open();
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < kCommits; ++i) {
        // A new transaction for each round, committed explicitly at the end of the round.
        db::Transaction tr(*database);
        for (db::Table* table : {&emp, &vinc}) {
            table->Append();
            table->FieldByName("AnBase").SetAsString("2009");
            table->FieldByName("CoCgcCeiEstabelecimento").SetAsString(key(i));
            table->Post();
        }
        resp.Append();
        resp.FieldByName("NoResponsavelArquivo").SetAsString(key(i));
        resp.Post();
        tr.commit();
    }
    return double(t.nsecsElapsed()) / 1e6;
}

double rawQueries(const QString& dados) {
    sqlite3* c = nullptr;
    // An in-memory main database with only Bd8emp attached; the statement is prepared once and
    // reused for every query.
    db::OpenConnection(QStringLiteral(":memory:"), &c);
    exec(c, QStringLiteral("ATTACH '%1' AS e").arg(QDir(dados).filePath("Bd8emp.DB")));
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(c, "SELECT count(*) FROM e.Bd8emp WHERE AnBase = ?", -1, &st, nullptr);
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < kQueries; ++i) {
        // SQLITE_STATIC fits here because the bound literal outlives every step; 4 is its byte
        // length.
        sqlite3_bind_text(st, 1, "2009", 4, SQLITE_STATIC);
        // count(*) always yields exactly one row, so one step runs the query; the reset lets the
        // statement run again.
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    const double ms = double(t.nsecsElapsed()) / 1e6;
    sqlite3_finalize(st);
    sqlite3_close(c);
    return ms;
}

double storeQueries(const QString& dados) {
    db::Query q(db::Database::forFolder(dados));
    q.SetSQL(QStringLiteral("SELECT count(*) FROM Bd8emp WHERE AnBase = :AnBase"));
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < kQueries; ++i) {
        // Closing before the parameter is set means each Open runs the statement from scratch, so
        // the store pays its per-statement cost on every one of the 5,000 queries.
        q.Close();
        q.ParamByName("AnBase").AsString = QStringLiteral("2009");
        q.Open();
    }
    return double(t.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const double raw = rawCommits(copyDados(dir, "raw"));
    const double store = storeCommits(copyDados(dir, "store"));
    std::printf("%d commits over three tables: raw SQLite %.0f ms, store %.0f ms, ratio %.2f\n", kCommits, raw, store,
                store / raw);
    // A third copy, so the queries count only the template's rows and not the 300 rows inserted by
    // the commit runs.
    const QString q = copyDados(dir, "queries");
    const double rawQ = rawQueries(q);
    const double storeQ = storeQueries(q);
    std::printf("%d small queries: raw SQLite %.0f ms, store %.0f ms, ratio %.2f\n", kQueries, rawQ, storeQ,
                storeQ / rawQ);
    return 0;
}
