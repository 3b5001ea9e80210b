/*
 * Tests db::ReadSnapshot, a scope on a Database during which read-only Tables are read. The
 * fixture makes a temporary-folder database; add() posts one row through a writable Table, and
 * lookup() opens a read-only Table. The tests check several behaviours: lookups over 25 tables,
 * repeated and missing keys, and inReadSnapshot() turning false when the scope ends. They also
 * cover tables destroyed or moved to another Database during the scope, a writer failing Busy, and
 * a file replaced under another letter case.
 */
#include "platform/db/Table.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace db;

namespace {

TableDef codes(const QString& file) {
    TableDef t;
    t.fileName = file;
    t.fields = {textField("Code", 4), textField("Name", 8)};
    t.indexes = {primaryIndex(QStringLiteral("Code"))};
    return t;
}

class ReadSnapshot : public ::testing::Test {
protected:
    void add(const QString& file, const QString& code, const QString& name) {
        Table t(database, file);
        t.Open();
        t.Append();
        t.FieldByName("Code").SetAsString(code);
        t.FieldByName("Name").SetAsString(name);
        t.Post();
    }
    std::unique_ptr<Table> lookup(const QString& file) {
        auto t = std::make_unique<Table>(database, file);
        // Set before Open, so the table opens read-only, the only kind these snapshot tests use.
        t->SetReadOnly(true);
        t->Open();
        return t;
    }
    // Declared before the database, so the folder exists when forFolder runs and is removed only
    // after the database is destroyed.
    QTemporaryDir dir;
    std::shared_ptr<Database> database = Database::forFolder(dir.path());
};

TEST_F(ReadSnapshot, ReadsMoreReadOnlyTablesThanOneConnectionAttaches) {
    std::vector<std::unique_ptr<Table>> tables;
    // Each of the 25 files gets one row with code "1" and the name "N0" through "N24".
    for (int i = 0; i < 25; ++i) {
        const QString file = QStringLiteral("Look%1.db").arg(i);
        database->createTable(codes(file));
        add(file, "1", QStringLiteral("N%1").arg(i));
        tables.push_back(lookup(file));
    }
    {
        db::ReadSnapshot snapshot(database);
        // Three rounds, so every table answers the same keys again after its first lookup.
        for (int round = 0; round < 3; ++round)
            for (int i = 0; i < 25; ++i) {
                ASSERT_TRUE(tables[i]->FindKey({"1"}));
                EXPECT_EQ(tables[i]->FieldByName("Name").AsString(), QStringLiteral("N%1").arg(i));
                EXPECT_FALSE(tables[i]->FindKey({"2"}));
            }
    }
    // The snapshot's scope has ended, so the database no longer reports one.
    EXPECT_FALSE(database->inReadSnapshot());
}

TEST_F(ReadSnapshot, RepeatedKeysComeFromMemoryOnlyWhileTheSnapshotLasts) {
    database->createTable(codes("Lk.db"));
    add("Lk.db", "1", "ONE");
    auto t = lookup("Lk.db");
    {
        db::ReadSnapshot snapshot(database);
        ASSERT_TRUE(t->FindKey({"1"}));
        EXPECT_FALSE(t->FindKey({"2"}));
        // After the miss on "2", finding "1" again repositions on that row; Next then reaches Eof,
        // since it is the only row.
        ASSERT_TRUE(t->FindKey({"1"}));  // answered again, positioned on the row
        EXPECT_EQ(t->FieldByName("Name").AsString(), "ONE");
        t->Next();
        EXPECT_TRUE(t->Eof());
    }
    // Written after the snapshot: a new snapshot sees it.
    add("Lk.db", "2", "TWO");
    // The row "2" was written after the first snapshot ended, and this new snapshot sees it.
    db::ReadSnapshot again(database);
    ASSERT_TRUE(t->FindKey({"2"}));
    EXPECT_EQ(t->FieldByName("Name").AsString(), "TWO");
}

TEST_F(ReadSnapshot, TablesGoneOrMovedBeforeTheSnapshotEndsAreNotToldItEnded) {
    database->createTable(codes("Gone.db"));
    add("Gone.db", "1", "ONE");
    auto kept = lookup("Gone.db");
    auto moved = lookup("Gone.db");
    // A second Database on the same folder, made through the constructor rather than forFolder.
    auto other = std::make_shared<Database>(dir.path());
    {
        db::ReadSnapshot snapshot(database);
        {
            // Destroyed inside the snapshot, so the snapshot's end must not reach it.
            auto gone = lookup("Gone.db");
            ASSERT_TRUE(gone->FindKey({"1"}));
        }
        ASSERT_TRUE(moved->FindKey({"1"}));
        moved->SetDatabase(other);
        ASSERT_TRUE(kept->FindKey({"1"}));
    }
    // The rows kept went with the snapshot; the table still finds its keys.
    ASSERT_TRUE(kept->FindKey({"1"}));
    EXPECT_EQ(kept->FieldByName("Name").AsString(), "ONE");
    // After SetDatabase the table is opened again before use.
    moved->Open();
    ASSERT_TRUE(moved->FindKey({"1"}));
    EXPECT_EQ(moved->FieldByName("Name").AsString(), "ONE");
}

TEST_F(ReadSnapshot, AWriterOfTheReadOnlyFilesWaitsForTheSnapshotAndFailsBusy) {
    database->createTable(codes("Held.db"));
    add("Held.db", "1", "ONE");
    auto t = lookup("Held.db");
    // Lives to the end of the test, so the add below runs while the snapshot holds the file.
    db::ReadSnapshot snapshot(database);
    ASSERT_TRUE(t->FindKey({"1"}));
    try {
        add("Held.db", "2", "TWO");
        FAIL() << "written under a read snapshot";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), ErrorKind::Busy);
    }
}

TEST_F(ReadSnapshot, ATableReplacedUnderAnotherLetterCaseIsFoundAgain) {
    database->createTable(codes("Mixed.db"));
    // Opened under an upper-case spelling, although the table was created as "Mixed.db".
    add("MIXED.DB", "1", "OLD");
    EXPECT_TRUE(database->tableExists("mixed.db"));
    // Another program replaces the file under another spelling.
    QFile::remove(QDir(dir.path()).filePath("Mixed.db"));
    auto other = std::make_shared<Database>(dir.path());
    // A second connection recreates the file under a third spelling after the first file is
    // removed.
    other->createTable(codes("mIxEd.db"));
    Table w(other, "mIxEd.db");
    w.Open();
    w.Append();
    w.FieldByName("Code").SetAsString("2");
    w.FieldByName("Name").SetAsString("NEW");
    w.Post();
    w.Close();
    ASSERT_TRUE(database->tableExists("MIXED.DB"));
    Table t(database, "MIXED.DB");
    t.Open();
    // The only row is now the one written through the other connection, so "NEW" shows the new
    // file was found.
    EXPECT_EQ(t.FieldByName("Name").AsString(), "NEW");
}

}  // namespace
