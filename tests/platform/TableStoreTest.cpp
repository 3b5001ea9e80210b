#include "platform/db/Open.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "support/OtherCopy.h"

#include <QDir>
#include <QProcess>
#include <QElapsedTimer>
#include <atomic>
#include <chrono>
#include <limits>
#include <sys/mman.h>
#include <vector>
#include <QFile>
#include <QSet>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <QFileInfo>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <pwd.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace db;

namespace {

TableDef people() {
    TableDef t;
    t.fileName = QStringLiteral("People.DB");
    t.fields = {textField("Code", 4), textField("Name", 8), textField("City", 6), boolField("Active")};
    t.indexes = {primaryIndex(QStringLiteral("Code;Name")),
                 IndexDef{QStringLiteral("ICity"), {QStringLiteral("City")}, false, true}};
    return t;
}

class TableStore : public ::testing::Test {
protected:
    void SetUp() override {
        database = Database::forFolder(dir.path());
        database->createTable(people());
    }
    void add(const QString& code, const QString& name, const QString& city = QString()) {
        Table t(database, QStringLiteral("people"));
        t.Open();
        t.Append();
        t.FieldByName("Code").SetAsString(code);
        t.FieldByName("Name").SetAsString(name);
        t.FieldByName("City").SetAsString(city);
        t.Post();
    }
    QStringList names(Table& t) {
        QStringList out;
        for (t.First(); !t.Eof(); t.Next()) out << t.FieldByName("Name").AsString();
        return out;
    }
    QTemporaryDir dir;
    std::shared_ptr<Database> database;
};

TEST_F(TableStore, CutsToWidthAndDropsTrailingBlanksButKeepsLeadingOnes) {
    add("1", "ABCDEFGHIJ", " X   ");
    Table t(database, "PEOPLE.db");  // names match without regard to case
    t.Open();
    EXPECT_EQ(t.FieldByName("Name").AsString(), "ABCDEFGH");
    EXPECT_EQ(t.FieldByName("City").AsString(), " X");
    EXPECT_EQ(t.FieldByName("Name").Size(), 8);
}

// The row a dataset keeps after Post is the row the table holds: a form
// that saves and goes on showing the row must show what was stored.
TEST_F(TableStore, PostedRowReadsBackFromTheSameDatasetAsStored) {
    struct Case {
        const char* what;
        bool edit;
        bool utf8;
        QString name, city;          // as set
        QString storedName, storedCity;
    };
    const QList<Case> cases = {
        {"appended text, too long", false, false, "ABCDEFGHIJ", "CIDADE GRANDE", "ABCDEFGH", "CIDADE"},
        {"appended text, trailing blanks", false, false, "ANA   ", " X   ", "ANA", " X"},
        {"appended bytes, too long and blank", false, true, "ABCDEFGHIJ", "RIO    ", "ABCDEFGH", "RIO"},
        {"edited text, too long", true, false, "JOAOZINHO DA SILVA", "SAO PAULO", "JOAOZINH", "SAO PA"},
        {"edited bytes, trailing blanks", true, true, "ZE      ", "BH  ", "ZE", "BH"},
    };
    int code = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString key = QString::number(++code);
        Table t(database, "people");
        t.Open();
        if (c.edit) {
            add(key, "", "OLD");
            t.Close();
            t.Open();
            ASSERT_TRUE(t.FindKey({key, ""}));
            t.Edit();
        } else {
            t.Append();
            t.FieldByName("Code").SetAsString(key);
        }
        if (c.utf8) {
            t.FieldByName("Name").SetAsUtf8(c.name.toUtf8());
            t.FieldByName("City").SetAsUtf8(c.city.toUtf8());
        } else {
            t.FieldByName("Name").SetAsString(c.name);
            t.FieldByName("City").SetAsString(c.city);
        }
        t.Post();
        EXPECT_EQ(t.FieldByName("Name").AsString(), c.storedName);
        EXPECT_EQ(t.FieldByName("City").AsString(), c.storedCity);
        EXPECT_EQ(QString::fromUtf8(t.FieldByName("Name").AsUtf8().toByteArray()), c.storedName);
        Table fresh(database, "people");
        fresh.Open();
        ASSERT_TRUE(fresh.FindKey({key, c.storedName}));
        EXPECT_EQ(fresh.FieldByName("City").AsString(), c.storedCity);
    }
    // A value of another type reaches the row as it was set, uncut: only Post
    // makes it the stored text (the key of four characters takes "fals").
    Table t(database, "people");
    t.Open();
    t.Append();
    t.FieldByName("Code").SetAsBoolean(false);
    t.FieldByName("Name").SetAsString("LOGICO");
    t.Post();
    EXPECT_EQ(t.FieldByName("Code").AsString(), "fals");
    Table fresh(database, "people");
    fresh.Open();
    EXPECT_TRUE(fresh.FindKey({"fals", "LOGICO"}));
}

TEST_F(TableStore, ReadsInKeyOrderAndFindsByWholeOrLeadingKey) {
    add("2", "B");
    add("1", "Z");
    add("1", "A");
    add("10", "C");
    Table t(database, "People");
    t.Open();
    EXPECT_EQ(names(t), QStringList({"A", "Z", "C", "B"}));  // byte order: "1" < "10" < "2"
    EXPECT_EQ(t.RecordCount(), 4);
    ASSERT_TRUE(t.FindKey({"1", "Z"}));
    EXPECT_EQ(t.FieldByName("Name").AsString(), "Z");
    ASSERT_TRUE(t.FindKey({"1"}));
    EXPECT_EQ(t.FieldByName("Name").AsString(), "A");
    t.Next();
    EXPECT_EQ(t.FieldByName("Name").AsString(), "Z");
    EXPECT_FALSE(t.FindKey({"3"}));
    EXPECT_EQ(t.FieldByName("Name").AsString(), "Z");  // a failed find leaves the cursor alone
    t.SetRange({"1"}, {"1"});
    EXPECT_EQ(names(t), QStringList({"A", "Z"}));
    EXPECT_EQ(t.RecordCount(), 2);
    t.CancelRange();
    EXPECT_EQ(t.RecordCount(), 4);
}

TEST_F(TableStore, EmptyTextIsAKeyValueLikeAnyOther) {
    add("1", "");
    Table t(database, "People");
    t.Open();
    t.Append();
    t.FieldByName("Code").SetAsString("1");
    try {
        t.Post();
        FAIL() << "a second empty name under the same code must violate the key";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), ErrorKind::KeyViolation);
        EXPECT_EQ(e.code(), 9729);
    }
    t.Cancel();
    EXPECT_EQ(t.RecordCount(), 1);
    ASSERT_TRUE(t.FindKey({"1", ""}));
}

TEST_F(TableStore, ConstraintFailuresAreReportedByTheirKind) {
    add("1", "A");
    Query q(database);
    struct Case {
        const char* sql;
        ErrorKind kind;
        int code;
        const char* text;
    } cases[] = {
        {"insert into People (Code, Name) values ('1', 'A')", ErrorKind::KeyViolation, 9729, "Key violation."},
        {"insert into People (Code, Name) values ('2', NULL)", ErrorKind::Constraint, 9732, "Field value required"},
        {"update People set City = NULL", ErrorKind::Constraint, 9732, "Field value required"},
    };
    for (const Case& c : cases) {
        q.SetSQL(QString::fromLatin1(c.sql));
        try {
            q.ExecSQL();
            ADD_FAILURE() << c.sql << " was accepted";
        } catch (const DbError& e) {
            EXPECT_EQ(e.kind(), c.kind) << c.sql;
            EXPECT_EQ(e.code(), c.code) << c.sql;
            EXPECT_TRUE(e.text().startsWith(QString::fromLatin1(c.text))) << c.sql << ": " << e.text().toStdString();
        }
    }
    Table t(database, "People");
    t.Open();
    EXPECT_EQ(t.RecordCount(), 1);
}

TEST_F(TableStore, FindKeyLocateAndSetRangeTakeSearchValuesAsStored) {
    add("1", "A", "RIO");
    add("1", "AB", "SAO");
    add("2", "ABCDEFGH");
    Table t(database, "People");
    t.Open();
    // Trailing blanks are dropped and a value is cut to its width, as on write.
    for (const QString& name : {QStringLiteral("A "), QStringLiteral("A")}) {
        EXPECT_TRUE(t.FindKey({"1", name})) << name.toStdString();
        EXPECT_TRUE(t.Locate({"Name"}, {name})) << name.toStdString();
        EXPECT_EQ(t.FieldByName("Name").AsString(), "A");
        t.SetRange({"1 ", name}, {"1  ", name});
        EXPECT_EQ(names(t), QStringList({"A"})) << name.toStdString();
        t.CancelRange();
    }
    EXPECT_TRUE(t.Locate({"City"}, {"SAO   "}));
    EXPECT_EQ(t.FieldByName("Name").AsString(), "AB");
    EXPECT_TRUE(t.FindKey({"2", "ABCDEFGHIJ"}));
    EXPECT_TRUE(t.Locate({"Name"}, {"ABCDEFGHIJ"}));
    t.SetRange({"2", "ABCDEFGHIJ"}, {"2", "ABCDEFGHIJ"});
    EXPECT_EQ(names(t), QStringList({"ABCDEFGH"}));
}

TEST_F(TableStore, CuttingToWidthNeverSplitsASurrogatePair) {
    // Name holds 8 characters; the pair would straddle the eighth.
    const QString clef = QString::fromUtf8("\xF0\x9D\x84\x9E");  // one character, two UTF-16 units
    add("1", QStringLiteral("ABCDEFG") + clef);
    Table t(database, "People");
    t.Open();
    const QString stored = t.FieldByName("Name").AsString();
    EXPECT_EQ(stored, "ABCDEFG");
    for (QChar c : stored) EXPECT_FALSE(c.isSurrogate());
}

TEST_F(TableStore, TextsAreStoredAsTheirUtf8Bytes) {
    // What lands in the file is what QString::toUtf8 makes of the value,
    // half surrogate pairs included; read back, the value is unchanged.
    const QString clef = QString::fromUtf8("\xF0\x9D\x84\x9E");
    const QList<QString> values = {QStringLiteral("ABC"), QString::fromUtf8("\xC3\x89\xC3\xA7\xE2\x82\xAC"),
                                   QStringLiteral("A") + clef, QStringLiteral("B") + QChar(0xD800) + QStringLiteral("x"),
                                   QStringLiteral("C") + QChar(0xDC00), QString()};
    for (int i = 0; i < values.size(); ++i) add(QString::number(i), values[i]);
    Query raw(database);
    raw.SetSQL(QStringLiteral("SELECT Code, hex(Name) AS h FROM People ORDER BY Code"));
    raw.Open();
    int i = 0;
    for (raw.First(); !raw.Eof(); raw.Next(), ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(raw.FieldByName("h").AsString(), QString::fromLatin1(normalizeText(values[i], 8).toUtf8().toHex().toUpper()));
    }
    EXPECT_EQ(i, values.size());
    Table t(database, "People");
    t.Open();
    i = 0;
    for (t.First(); !t.Eof(); t.Next(), ++i)
        EXPECT_EQ(t.FieldByName("Name").AsString(), QString::fromUtf8(normalizeText(values[i], 8).toUtf8()));
}

// Values given and taken as UTF-8 bytes are stored and read exactly as the
// same values given and taken as texts.
TEST_F(TableStore, BytesInAndOutMatchTextsInAndOut) {
    const std::vector<QByteArray> names = {"Ana", "Caio   ", "Bruno Albuquerque", "  lead", "", "Jo\xC3\xA3o  ",
                                           "Jo\xC3\xA3o Bel\xC3\xA9m", "tab\tend", QByteArray(), "          ",
                                           "S\xC3\xA3o Jos\xC3\xA9", "\xF0\x9D\x84\x9E" "abcdef", "abcde\xF0\x9D\x84\x9E",
                                           "abcdefg\xC3\xA9"};
    const std::vector<QByteArray> flags = {"1", "True", "0", "false", "x", "", "true", "FALSE", QByteArray(), "1",
                                           "0", "1", "true", "0"};
    ASSERT_EQ(names.size(), flags.size());
    Table bytes(database, "People");
    bytes.Open();
    {
        Transaction tx(*database);
        for (std::size_t i = 0; i < names.size(); ++i) {
            // Codes "b0".. by bytes, "r0".. by whole rows, "t0".. by texts, in one long append.
            for (const char* way : {"b", "r", "t"}) {
                const QByteArray code = way + QByteArray::number(qulonglong(i));
                if (*way == 'r') {
                    const QByteArrayView row[] = {code, names[i], names[i], flags[i]};
                    bytes.AppendRow(row);
                    // No record is made of it: the one posted before stays current.
                    EXPECT_EQ(bytes.FieldByName("Code").AsString(), QStringLiteral("b%1").arg(i));
                    continue;
                }
                bytes.Append();
                if (*way == 'b') {
                    bytes.FieldByName("Code").SetAsUtf8(code);
                    bytes.FieldByName("Name").SetAsUtf8(names[i]);
                    bytes.FieldByName("City").SetAsUtf8(names[i]);
                    bytes.FieldByName("Active").SetAsUtf8(flags[i]);
                } else {
                    bytes.FieldByName("Code").SetAsString(QString::fromUtf8(code));
                    bytes.FieldByName("Name").SetAsString(names[i].isNull() ? QString() : QString::fromUtf8(names[i]));
                    bytes.FieldByName("City").SetAsString(names[i].isNull() ? QString() : QString::fromUtf8(names[i]));
                    bytes.FieldByName("Active").SetAsString(flags[i].isNull() ? QString() : QString::fromUtf8(flags[i]));
                }
                bytes.Post();
            }
        }
        const QByteArrayView tooShort[] = {"x1", "Ana"};
        EXPECT_THROW(bytes.AppendRow(tooShort), DbError);
        tx.commit();
    }
    Query raw(database);
    raw.SetSQL(QStringLiteral("SELECT substr(Code, 2) AS n, quote(Name) AS name, "
                              "quote(City) AS city, quote(Active) AS active FROM People ORDER BY n, Code"));
    raw.Open();
    int rows = 0;
    for (raw.First(); !raw.Eof();) {
        const QString n = raw.FieldByName("n").AsString();
        SCOPED_TRACE(n.toStdString());
        const QStringList stored = {raw.FieldByName("name").AsString(), raw.FieldByName("city").AsString(),
                                    raw.FieldByName("active").AsString()};
        for (int way = 0; way < 3; ++way, ++rows, raw.Next()) {
            ASSERT_FALSE(raw.Eof());
            EXPECT_EQ(raw.FieldByName("n").AsString(), n);
            EXPECT_EQ(stored, QStringList({raw.FieldByName("name").AsString(), raw.FieldByName("city").AsString(),
                                           raw.FieldByName("active").AsString()}));
        }
    }
    EXPECT_EQ(rows, int(3 * names.size()));
    // Read back, the bytes of a value are the UTF-8 of its text, whether the
    // value was read, just set, or set as a text.
    // The row's text values all at once are those same bytes; a boolean
    // field is not given that way.
    Table t(database, "People");
    t.Open();
    const int text[] = {t.FieldByName("Code").Index(), t.FieldByName("Name").Index(), t.FieldByName("City").Index()};
    for (t.First(); !t.Eof(); t.Next()) {
        QByteArrayView row[3];
        ASSERT_TRUE(t.ReadBytes(text, row));
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(row[i], t.Fields(text[i]).AsUtf8());
            EXPECT_EQ(row[i].isNull(), t.Fields(text[i]).AsString().isNull());
        }
        const int withBoolean[] = {text[0], t.FieldByName("Active").Index()};
        EXPECT_FALSE(t.ReadBytes(withBoolean, row));
        for (const char* f : {"Code", "Name", "City", "Active"}) {
            const Field& field = t.FieldByName(f);
            const QByteArray asBytes = field.AsUtf8().toByteArray();
            EXPECT_EQ(asBytes, field.AsString().toUtf8()) << qPrintable(t.FieldByName("Code").AsString()) << f;
            EXPECT_EQ(field.AsUtf8().isNull(), field.AsString().isNull());
        }
    }
    ASSERT_TRUE(t.FindKey({"b6"}));
    t.Edit();
    {
        // A row being edited has values of its own: not given as read.
        QByteArrayView row[3];
        EXPECT_FALSE(t.ReadBytes(text, row));
    }
    t.FieldByName("Name").SetAsUtf8("Rio ");
    EXPECT_EQ(t.FieldByName("Name").AsUtf8(), "Rio");
    EXPECT_EQ(t.FieldByName("Name").AsString(), "Rio");
    t.FieldByName("Name").SetAsString(QStringLiteral("Bel\u00e9m"));
    EXPECT_EQ(t.FieldByName("Name").AsUtf8(), "Bel\xC3\xA9m");
    t.Post();
    EXPECT_EQ(t.FieldByName("City").AsUtf8(), "Jo\xC3\xA3o B");
    EXPECT_EQ(t.FieldByName("Name").AsUtf8(), "Bel\xC3\xA9m");
}

// A long append keeps the bindings of values that did not change from the row
// before: each row must still be stored as given, whether its caller reuses
// one buffer (same place, new bytes), two datasets append to the file in
// turns, Post writes between the rows, or a rollback throws the statements
// away; and a field of no width, whatever the lengths of its values.
TEST_F(TableStore, RowsAppendedInAStreamAreStoredAsGivenWhateverTheirBuffers) {
    Table first(database, "People");
    Table second(database, "People");
    first.Open();
    second.Open();
    QStringList expected;
    char code[4], name[8];
    auto row = [&](Table& t, int i, const char* n, const char* flag) {
        std::snprintf(code, sizeof code, "%03d", i);
        std::memset(name, ' ', sizeof name);
        std::memcpy(name, n, std::strlen(n));
        const QByteArrayView values[] = {QByteArrayView(code, 3), QByteArrayView(name, 8), "Rio", flag};
        t.AppendRow(values);
        const bool on = std::strcmp(flag, "1") == 0;
        expected << QStringLiteral("%1 %2 Rio %3").arg(QLatin1String(code, 3), QString::fromLatin1(n).trimmed()).arg(on);
    };
    {
        Transaction tx(*database);
        // One buffer, new bytes of the same length and of other lengths.
        const char* names[] = {"Ana", "Bia", "Bia", "Caio", "", "Bruno Al", "Eva", "Eva"};
        for (int i = 0; i < 8; ++i) row(first, i, names[i], i % 3 ? "1" : "0");
        // Two datasets in turns, each with values the other bound last.
        for (int i = 8; i < 14; ++i) row(i % 2 ? second : first, i, i % 2 ? "Odd" : "Even", i % 4 < 2 ? "1" : "0");
        // A row posted between appended ones.
        first.Append();
        first.FieldByName("Code").SetAsString("014");
        first.FieldByName("Name").SetAsString("Posted");
        first.FieldByName("City").SetAsString("Rio");
        first.Post();
        expected << "014 Posted Rio 0";
        row(first, 15, "Even", "0");
        tx.commit();
    }
    {
        // Rolled back: its rows go, and the appends after it are stored in full.
        Transaction tx(*database);
        row(first, 16, "Gone", "1");
        expected.removeLast();
    }
    {
        Transaction tx(*database);
        row(first, 17, "Even", "0");
        row(first, 18, "Even", "1");
        tx.commit();
    }
    Query raw(database);
    raw.SetSQL(QStringLiteral("SELECT Code || ' ' || Name || ' ' || City || ' ' || Active AS r FROM People ORDER BY Code"));
    raw.Open();
    QStringList stored;
    for (raw.First(); !raw.Eof(); raw.Next()) stored << raw.FieldByName("r").AsString();
    EXPECT_EQ(stored, expected);

    // A field of no width takes values of any length, long and short in turns.
    TableDef notes;
    notes.fileName = QStringLiteral("Notes.DB");
    notes.fields = {textField("Code", 4), textField("Text", 0)};
    database->createTable(notes);
    Table t(database, "Notes");
    t.Open();
    const std::vector<int> lengths = {10, 0, 70, 64, 65, 300, 12, 300, 1000, 3};
    {
        Transaction tx(*database);
        for (std::size_t i = 0; i < lengths.size(); ++i) {
            const QByteArray code = QByteArray::number(qulonglong(i));
            const QByteArray text(lengths[i], char('a' + i));
            const QByteArrayView values[] = {code, text};
            t.AppendRow(values);
        }
        tx.commit();
    }
    raw.SetSQL(QStringLiteral("SELECT Text FROM Notes ORDER BY CAST(Code AS INTEGER)"));
    raw.Open();
    std::size_t i = 0;
    for (raw.First(); !raw.Eof(); raw.Next(), ++i)
        EXPECT_EQ(raw.FieldByName("Text").AsString(), QString(lengths[i], QChar('a' + int(i)))) << i;
    EXPECT_EQ(i, lengths.size());
}


// Rows copied from another table's range by SQLite a block at a time: each
// row of the range asked about once and in key order, whatever falls at a
// block's edge; the rows kept stored in that order with their expressions'
// values; the source's cursor and range left alone; a failure of the
// question thrown to the caller as it was.
TEST_F(TableStore, RangeCopiesAskEachRowOnceInKeyOrderAndStoreTheKeptOnes) {
    for (const char* name : {"Hugo", "Ana", "Caio", "Bia", "Eva", "Dora", "Gil", "Fabio", "Ivo"}) add("1", name, "Rio");
    add("0", "Before", "Rio");
    add("2", "After", "Rio");
    TableDef copies;
    copies.fileName = QStringLiteral("Copies.DB");
    copies.fields = {textField("Code", 4), textField("Name", 8), textField("City", 6), boolField("Active"),
                     textField("Note", 6)};
    database->createTable(copies);
    Table source(database, "People");
    Table target(database, "Copies");
    source.Open();
    target.Open();

    const auto stored = [&] {
        Query raw(database);
        raw.SetSQL(QStringLiteral("SELECT Code || ' ' || Name || ' ' || City || ' ' || Active || ' ' || Note AS r "
                                  "FROM Copies ORDER BY rowid"));
        raw.Open();
        QStringList out;
        for (raw.First(); !raw.Eof(); raw.Next()) out << raw.FieldByName("r").AsString();
        return out;
    };
    const QSet<QString> left{"Bia", "Caio", "Gil"};  // "Caio" and "Gil" end no block of two
    for (const QByteArray city : {QByteArray(), QByteArray("Lima")}) {
        source.FindKey({"0"});
        Table::RangeCopy copy;
        copy.low = copy.high = QStringList{"1"};
        copy.fields = {{0, QStringLiteral("s.\"Code\"")},
                       {1, QStringLiteral("s.\"Name\"")},
                       {2, QStringLiteral("coalesce(?2, s.\"City\")")},
                       {4, QStringLiteral("?1")}};
        copy.parameters = {"Note", city};
        copy.keepFields = {source.FieldByName("Name").Index()};
        copy.limit = 2;
        QStringList asked;
        copy.keep = [&](std::span<const QByteArrayView> values) {
            asked << QString::fromUtf8(values[0]);
            return !left.contains(asked.last());
        };
        Transaction tx(*database);
        int copied = 0, calls = 0;
        while (!copy.done) {
            copied += target.AppendRangeCopies(source, copy);
            ++calls;
        }
        tx.commit();
        EXPECT_EQ(asked, QStringList({"Ana", "Bia", "Caio", "Dora", "Eva", "Fabio", "Gil", "Hugo", "Ivo"}));
        EXPECT_EQ(copied, 6);
        EXPECT_EQ(calls, 4);
        const QString c = city.isNull() ? QStringLiteral("Rio") : QStringLiteral("Lima");
        QStringList expected;
        for (const char* name : {"Ana", "Dora", "Eva", "Fabio", "Hugo", "Ivo"})
            expected << QStringLiteral("1 %1 %2 0 Note").arg(QLatin1String(name), c);
        EXPECT_EQ(stored().mid(city.isNull() ? 0 : 6), expected);
        EXPECT_EQ(source.FieldByName("Name").AsString(), "Before");
        EXPECT_EQ(names(source).size(), 11);
    }

    Table::RangeCopy failing;
    failing.low = failing.high = QStringList{"1"};
    failing.fields = {{0, QStringLiteral("s.\"Code\"")}};
    failing.keepFields = {source.FieldByName("Name").Index()};
    failing.keep = [](std::span<const QByteArrayView> values) -> bool {
        if (values[0] == "Eva") throw std::runtime_error("no Eva");
        return true;
    };
    {
        Transaction tx(*database);
        EXPECT_THROW(
            while (!failing.done) target.AppendRangeCopies(source, failing), std::runtime_error);
    }
    EXPECT_EQ(stored().size(), 12);  // rolled back with its transaction
}

// A value's bytes reuse their room: every length after every other, copies,
// moves, and a value set again from a part of itself.
TEST(ValueBytesTest, KeepExactlyTheBytesGivenWhateverWasThereBefore) {
    const std::vector<int> lengths = {0, 1, 7, 8, 9, 15, 16, 17, 40, 3, 33, 16, 0, 64};
    ValueBytes v;
    for (int before : lengths)
        for (int now : lengths) {
            const QByteArray first(before, 'a'), second = QByteArray("0123456789abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRST").left(now);
            v.assign(first.constData(), std::size_t(first.size()));
            v.assign(second.constData(), std::size_t(second.size()));
            ASSERT_EQ(QByteArray(v.data(), qsizetype(v.size())), second) << before << " then " << now;
            const ValueBytes copy = v;
            ValueBytes moved = ValueBytes(copy);
            EXPECT_EQ(QByteArray(moved.data(), qsizetype(moved.size())), second);
            // Set from its own tail, as a field set from a view of itself.
            const std::size_t cut = v.size() / 2;
            v.assign(v.data() + cut, v.size() - cut);
            EXPECT_EQ(QByteArray(v.data(), qsizetype(v.size())), second.mid(qsizetype(cut))) << before << " then " << now;
        }
}

TEST_F(TableStore, KeyViolationOnEditLeavesTheTableUnchanged) {
    add("1", "A", "X");
    add("1", "B", "Y");
    Table t(database, "People");
    t.Open();
    ASSERT_TRUE(t.FindKey({"1", "B"}));
    t.Edit();
    t.FieldByName("Name").SetAsString("A");
    t.FieldByName("City").SetAsString("CHANGED");
    EXPECT_THROW(t.Post(), DbError);
    t.Cancel();
    EXPECT_EQ(t.FieldByName("Name").AsString(), "B");
    Table check(database, "People");
    check.Open();
    EXPECT_EQ(names(check), QStringList({"A", "B"}));
    ASSERT_TRUE(check.FindKey({"1", "B"}));
    EXPECT_EQ(check.FieldByName("City").AsString(), "Y");
}

TEST_F(TableStore, CancelDiscardsTheBufferAndEditingNeedsEditMode) {
    add("1", "A", "X");
    Table t(database, "People");
    t.Open();
    EXPECT_THROW(t.FieldByName("City").SetAsString("Q"), DbError);
    t.Edit();
    t.FieldByName("City").SetAsString("Q");
    t.Cancel();
    EXPECT_EQ(t.FieldByName("City").AsString(), "X");
    t.Append();
    t.FieldByName("Code").SetAsString("9");
    t.Cancel();
    EXPECT_EQ(t.RecordCount(), 1);
    EXPECT_EQ(t.FieldByName("Code").AsString(), "1");
}

// One dataset appending many rows reuses its record from row to row: each
// posted row, the row a Cancel goes back to and the rows read back must keep
// their own values.
TEST_F(TableStore, ALongAppendKeepsEveryRowItsOwnValues) {
    struct Case {
        QString code, name, city;
        bool active;
        QString storedName, storedCity;
    };
    const std::vector<Case> cases = {
        {"1", "Ana", "Rio", true, "Ana", "Rio"},
        {"2", "Bruno Albuquerque", "Sao Paulo", false, "Bruno Al", "Sao Pa"},
        {"3", "Caio   ", "  ", true, "Caio", ""},
        {"4", QStringLiteral("Jo\u00e3o"), QStringLiteral("Bel\u00e9m "), false, QStringLiteral("Jo\u00e3o"), QStringLiteral("Bel\u00e9m")},
    };
    Table t(database, "People");
    t.Open();
    {
        Transaction tx(*database);
        for (const Case& c : cases) {
            t.Append();
            t.FieldByName("Code").SetAsString(c.code);
            t.FieldByName("Name").SetAsString(c.name);
            t.FieldByName("City").SetAsString(c.city);
            t.FieldByName("Active").SetAsBoolean(c.active);
            t.Post();
            EXPECT_EQ(t.FieldByName("Name").AsString(), c.storedName);
            // A row begun and thrown away goes back to the row just posted.
            t.Append();
            t.FieldByName("Name").SetAsString("Nobody");
            t.Cancel();
            EXPECT_EQ(t.FieldByName("Code").AsString(), c.code);
            EXPECT_EQ(t.FieldByName("City").AsString(), c.storedCity);
            EXPECT_EQ(t.FieldByName("Active").AsBoolean(), c.active);
        }
        tx.commit();
    }
    // Posting a row read back unchanged writes the same values.
    ASSERT_TRUE(t.FindKey({"2"}));
    t.Edit();
    t.Post();
    t.Next();
    EXPECT_EQ(t.FieldByName("Code").AsString(), "3");
    Table check(database, "People");
    check.Open();
    int i = 0;
    for (check.First(); !check.Eof(); check.Next(), ++i) {
        ASSERT_LT(i, int(cases.size()));
        const Case& c = cases[std::size_t(i)];
        EXPECT_EQ(check.FieldByName("Code").AsString(), c.code);
        EXPECT_EQ(check.FieldByName("Name").AsString(), c.storedName);
        EXPECT_EQ(check.FieldByName("City").AsString(), c.storedCity);
        EXPECT_EQ(check.FieldByName("Active").AsBoolean(), c.active);
        EXPECT_EQ(check.FieldByName("Active").AsString(), c.active ? "True" : "False");
    }
    EXPECT_EQ(i, int(cases.size()));
}

// The pages the engine cached for a table read whole go when let go of
// (a closed window does so), and the table reads the same afterwards, in
// the middle of a read too.
TEST_F(TableStore, CachedPagesLetGoOfAndTheTableReadsTheSame) {
    const auto cached = [&] {
        int used = 0, highest = 0;
        sqlite3_db_status(database->handle(), SQLITE_DBSTATUS_CACHE_USED, &used, &highest, 0);
        return used;
    };
    const auto codes = [&] {
        Query q(database);
        q.SetSQL("select Code, Name from People order by Code");
        q.Open();
        QStringList seen;
        for (q.First(); !q.Eof(); q.Next()) seen << q.FieldByName("Code").AsString() + q.FieldByName("Name").AsString();
        return seen;
    };
    {
        Table t(database, "People");
        t.Open();
        Transaction tx(*database);
        for (int i = 0; i < 3000; ++i) {
            t.Append();
            t.FieldByName("Code").SetAsString(QString::number(1000 + i));
            t.FieldByName("Name").SetAsString(QStringLiteral("N%1").arg(i % 97));
            t.Post();
        }
        tx.commit();
    }
    const QStringList before = codes();
    ASSERT_EQ(before.size(), 3000);
    const int full = cached();
    ASSERT_GT(full, 50 * 1024);
    Database::ReleaseCachedPages();
    EXPECT_LT(cached(), full / 4);
    EXPECT_EQ(codes(), before);
    // Let go of while a table's rows are being read: the read goes on unharmed.
    Table t(database, "People");
    t.Open();
    QStringList read;
    for (t.First(); !t.Eof(); t.Next()) {
        read << t.FieldByName("Code").AsString() + t.FieldByName("Name").AsString();
        if (read.size() % 500 == 0) Database::ReleaseCachedPages();
    }
    EXPECT_EQ(read, before);
}

TEST_F(TableStore, DeleteMovesToTheNextRecordOrTheNewLast) {
    add("1", "A");
    add("2", "B");
    add("3", "C");
    Table t(database, "People");
    t.Open();
    ASSERT_TRUE(t.FindKey({"2"}));
    t.Delete();
    EXPECT_EQ(t.FieldByName("Name").AsString(), "C");
    t.Delete();
    EXPECT_EQ(t.FieldByName("Name").AsString(), "A");
    t.Delete();
    EXPECT_TRUE(t.IsEmpty());
    EXPECT_TRUE(t.Eof());
}

TEST_F(TableStore, SecondaryIndexIgnoresCaseAndLocateFindsByAnyField) {
    add("1", "A", "b");
    add("2", "B", "A");
    add("3", "C", "c");
    Table t(database, "People");
    t.SetIndexName("ICity");
    t.Open();
    EXPECT_EQ(names(t), QStringList({"B", "A", "C"}));
    ASSERT_TRUE(t.FindKey({"B"}));
    EXPECT_EQ(t.FieldByName("Name").AsString(), "A");
    Table u(database, "People");
    u.Open();
    ASSERT_TRUE(u.Locate({"City"}, {"C"}, true));
    EXPECT_EQ(u.FieldByName("Code").AsString(), "3");
    EXPECT_FALSE(u.Locate({"City"}, {"C"}));
}

TEST_F(TableStore, ExclusiveUseMakesTheTableBusyForEveryoneElse) {
    Table a(database, "People");
    a.SetExclusive(true);
    a.Open();
    Table b(database, "People");
    try {
        b.Open();
        FAIL() << "expected a busy table";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), ErrorKind::Busy);
        EXPECT_TRUE(e.text().contains("Table is busy"));
    }
    a.Close();
    EXPECT_NO_THROW(b.Open());
    Table c(database, "People");
    c.SetExclusive(true);
    EXPECT_THROW(c.Open(), DbError);
}

TEST_F(TableStore, SqlOnATableAnotherProcessHoldsExclusivelyIsBusy) {
    add("1", "A");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        // Another copy of the program, holding the table for exclusive use.
        TableLock lock(database->resolve("People.DB"), true);
        (void)!::write(ready[1], "x", 1);
        ::pause();
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    Query insert(database);
    insert.SetSQL("INSERT INTO People (Code, Name, City, Active) VALUES (:c, 'B', '', 0)");
    insert.ParamByName("c").AsString = "2";
    Query select(database);
    select.SetSQL("SELECT count(*) FROM People");
    for (Query* q : {&insert, &select}) {
        try {
            q == &insert ? q->ExecSQL() : q->Open();
            ADD_FAILURE() << "expected a busy table";
        } catch (const DbError& e) {
            EXPECT_EQ(e.kind(), ErrorKind::Busy);
            EXPECT_EQ(e.code(), kTableBusy);
            EXPECT_TRUE(e.text().startsWith("Table is busy")) << e.text().toStdString();
        }
    }
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    insert.ExecSQL();
    EXPECT_EQ(insert.RowsAffected(), 1);
    // Within this process an exclusive hold does not stop its own SQL.
    Table own(database, "People");
    own.SetExclusive(true);
    own.Open();
    select.Open();
    EXPECT_EQ(select.Fields(0).AsString(), "2");
}

// Two copies edit one row: the later save does not write over what the
// other stored since it read the row; it is refused, with nothing written,
// and the row read again saves.
TEST_F(TableStore, AnEditIsRefusedWhenAnotherCopyChangedTheRowSinceItWasRead) {
    const struct {
        const char* what;
        std::function<void(Table&)> other;  // on the row "1", in the other copy
        bool refused;
    } cases[] = {
        {"another field changed", [](Table& t) { t.Edit(); t.FieldByName("City").SetAsString("RIO"); t.Post(); }, true},
        {"the same field changed", [](Table& t) { t.Edit(); t.FieldByName("Name").SetAsString("OUTRO"); t.Post(); }, true},
        {"a boolean changed", [](Table& t) { t.Edit(); t.FieldByName("Active").SetAsBoolean(true); t.Post(); }, true},
        {"the row deleted", [](Table& t) { t.Delete(); }, true},
        {"written again as it was", [](Table& t) { t.Edit(); t.FieldByName("City").SetAsString("SP"); t.Post(); }, false},
        {"another row changed", [](Table& t) { t.Next(); t.Edit(); t.FieldByName("City").SetAsString("BH"); t.Post(); }, false},
    };
    for (const auto& c : cases) {
        for (const bool inTransaction : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (inTransaction ? ", saved inside a transaction" : ""));
            {
                Table t(database, "People");
                t.Open();
                t.EmptyTable();
            }
            add("1", "ANA", "SP");
            add("2", "BIA", "SP");
            Table mine(database, "People");
            mine.Open();
            ASSERT_TRUE(mine.FindKey({"1"}));
            mine.Edit();
            mine.FieldByName("Name").SetAsString("MINHA");
            ASSERT_TRUE(InAnotherCopy(dir.path(), [&](const std::shared_ptr<Database>& own) {
                Table t(own, "People");
                t.Open();
                if (!t.FindKey({"1"})) throw std::runtime_error("row 1 not found");
                c.other(t);
            }));
            std::optional<Transaction> transaction;
            if (inTransaction) transaction.emplace(*database);
            Table check(database, "People");
            if (!c.refused) {
                mine.Post();
                if (transaction) transaction->commit();
                check.Open();
                ASSERT_TRUE(check.FindKey({"1"}));
                EXPECT_EQ(check.FieldByName("Name").AsString(), "MINHA");
                EXPECT_EQ(check.FieldByName("City").AsString(), "SP");
                continue;
            }
            try {
                mine.Post();
                ADD_FAILURE() << "written over the other copy's row";
            } catch (const DbError& e) {
                EXPECT_EQ(e.kind(), ErrorKind::RowChanged);
                EXPECT_EQ(e.code(), kRecordChanged);
                EXPECT_TRUE(e.text().contains("People.DB")) << e.text().toStdString();
            }
            // Nothing written; what was typed is still there to be seen.
            EXPECT_EQ(mine.State(), DataSetState::Edit);
            EXPECT_EQ(mine.FieldByName("Name").AsString(), "MINHA");
            transaction.reset();
            check.Open();
            EXPECT_FALSE(names(check).contains("MINHA"));
            // Read again, the row saves over the other copy's change, which it now shows.
            mine.Cancel();
            if (mine.FindKey({"1"})) {
                mine.Edit();
                mine.FieldByName("Name").SetAsString("MINHA");
                mine.Post();
                EXPECT_TRUE(names(check).contains("MINHA"));
            }
        }
    }
}

// A row posted inside a transaction that is then rolled back shows what was
// typed, no longer what is stored: edited and posted again, it is compared
// with the row as it was read, not refused as changed by another copy.
TEST_F(TableStore, ARowPostedInATransactionRolledBackSavesAgain) {
    add("1", "ANA", "SP");
    Table t(database, "People");
    t.Open();
    ASSERT_TRUE(t.FindKey({"1"}));
    for (int round = 0; round < 2; ++round) {
        Transaction transaction(*database);
        t.Edit();
        t.FieldByName("City").SetAsString("RIO");
        t.Post();
        EXPECT_EQ(t.FieldByName("City").AsString(), "RIO");
    }  // rolled back, twice
    t.Edit();
    t.FieldByName("City").SetAsString("BH");
    EXPECT_NO_THROW(t.Post());
    Table check(database, "People");
    check.Open();
    ASSERT_TRUE(check.FindKey({"1"}));
    EXPECT_EQ(check.FieldByName("City").AsString(), "BH");
    // A committed post is the row as read from then on.
    {
        Transaction transaction(*database);
        t.Edit();
        t.FieldByName("City").SetAsString("POA");
        t.Post();
        transaction.commit();
    }
    t.Edit();
    t.FieldByName("Name").SetAsString("ANITA");
    EXPECT_NO_THROW(t.Post());
}

TEST_F(TableStore, AnotherSystemUserCannotWriteATableHeldExclusively) {
    // Two users of the machine on one shared data folder, whose tables both
    // may write; the first holds the table for exclusive use.
    if (::geteuid() != 0) GTEST_SKIP() << "switching to another user needs root";
    const passwd* other = ::getpwnam("nobody");
    if (!other) GTEST_SKIP() << "no user \"nobody\" to switch to";
    add("1", "A");
    const QString table = database->resolve("People.DB");
    const QString lock = QFileInfo(table).dir().filePath(".people.db.lock");
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(table).constData(), 0666), 0);
    const mode_t oldMask = ::umask(022);
    // The lock file as this program makes it, as an earlier run left it
    // (readable by all), and as a third user closed it to everyone else.
    const struct {
        const char* what;
        int mode;  // of a lock file there before the hold; 0: none
        uid_t owner;
        const char* refusal;
    } cases[] = {
        {"made by the holder", 0, 0, "Table is busy"},
        {"left readable by an earlier run", 0644, 0, "Table is busy"},
        {"closed to other users", 0600, 1, "Table cannot be locked"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(lock);
        if (c.mode) {
            QFile f(lock);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.close();
            ASSERT_EQ(::chmod(QFile::encodeName(lock).constData(), mode_t(c.mode)), 0);
            ASSERT_EQ(::chown(QFile::encodeName(lock).constData(), c.owner, 0), 0);
        }
        Table held(database, "People");
        held.SetExclusive(true);
        held.Open();
        int result[2];
        ASSERT_EQ(::pipe(result), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The other user's copy of the program, with connections of its own.
            char outcome = 'x';
            if (::setgid(other->pw_gid) == 0 && ::setuid(other->pw_uid) == 0) {
                try {
                    auto own = std::make_shared<Database>(dir.path());
                    Table t(own, "People");
                    t.Open();
                    t.Append();
                    t.FieldByName("Code").SetAsString("2");
                    t.FieldByName("Name").SetAsString("B");
                    t.Post();
                    outcome = 'w';  // written past the hold
                } catch (const DbError& e) {
                    outcome = e.kind() == ErrorKind::Busy && e.text().startsWith(c.refusal) ? 'b' : 'e';
                }
            }
            (void)!::write(result[1], &outcome, 1);
            ::_exit(0);
        }
        char outcome = 0;
        EXPECT_EQ(::read(result[0], &outcome, 1), 1);
        ::waitpid(child, nullptr, 0);
        ::close(result[0]);
        ::close(result[1]);
        EXPECT_EQ(outcome, 'b') << "w: written, e: another error, x: could not switch user";
        EXPECT_EQ(names(held), QStringList{"A"});
    }
    ::umask(oldMask);
}

// A table made anew in a shared folder stays its users': the file that
// replaces it takes its rights, group and (made by root) owner, whatever the
// maker's umask.
TEST_F(TableStore, ATableMadeAnewKeepsTheRightsOwnerAndGroupOfTheOneItReplaces) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the table another owner";
    const passwd* other = ::getpwnam("nobody");
    if (!other) GTEST_SKIP() << "no user \"nobody\" to own the table";
    const QByteArray table = QFile::encodeName(database->resolve("People.DB"));
    ASSERT_EQ(::chown(table.constData(), other->pw_uid, other->pw_gid), 0);
    ASSERT_EQ(::chmod(table.constData(), 0664), 0);
    const mode_t mask = ::umask(022);
    database->createTable(people());
    ::umask(mask);
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(database->resolve("People.DB")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode_t(0664)) << std::oct << (st.st_mode & 07777);
    EXPECT_EQ(st.st_uid, other->pw_uid);
    EXPECT_EQ(st.st_gid, other->pw_gid);
}

// A pipe another user put at a table file or its journal never holds an open
// of the table: SQLite's opens are made without waiting and refuse what is
// no file (the open that would wait runs in a child, so that a wait is told).
TEST_F(TableStore, APipeAtATableOrItsJournalNeverHoldsAnOpen) {
    add("1", "A");
    const struct Case {
        const char* what;
        const char* pipe;  // in the folder
        std::function<void(const QString& folder)> open;
    } cases[] = {
        {"a pipe at the journal of a table opened", "people.db-journal",
         [](const QString& folder) {
             try {
                 auto own = std::make_shared<Database>(folder);
                 Table t(own, "People");
                 t.Open();
                 t.First();
             } catch (const DbError&) {
             }
         }},
        {"a pipe at a table read on a connection of its own", "people.db",
         [](const QString& folder) {
             sqlite3* c = nullptr;
             if (OpenConnection(QDir(folder).filePath("people.db"), &c, SQLITE_OPEN_READONLY) == SQLITE_OK)
                 sqlite3_exec(c, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
             sqlite3_close_v2(c);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        ASSERT_TRUE(QFile::copy(database->resolve("People.DB"), folder.filePath("people.db")));
        const QByteArray pipe = QFile::encodeName(folder.filePath(c.pipe));
        ::unlink(pipe.constData());
        ASSERT_EQ(::mkfifo(pipe.constData(), 0666), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::alarm(20);
            c.open(folder.path());
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status)) << "the open waited on the pipe";
    }
}

// A hard link another user put at a table's journal (to a file elsewhere on
// the same file system) never has the journal written into what it leads
// to: a save refuses the file instead. The file starts with a zero byte, so
// that SQLite takes it for a journal left empty, not for one to play back.
TEST_F(TableStore, AHardLinkAtAJournalLeavesWhatItLeadsToAsItWas) {
    add("1", "A");
    QTemporaryDir elsewhere;
    const QString victim = elsewhere.filePath("victim");
    const QByteArray content = QByteArray(1, '\0') + QByteArray("what another file holds").repeated(200);
    {
        QFile f(victim);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(content), content.size());
    }
    ASSERT_EQ(::chmod(QFile::encodeName(victim).constData(), 0600), 0);
    const QString journal = database->resolve("People.DB") + "-journal";
    ASSERT_EQ(::link(QFile::encodeName(victim).constData(), QFile::encodeName(journal).constData()), 0);
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(victim).constData(), &before), 0);
    for (const char* name : {"B", "C"}) {
        try {
            add("2", name);
        } catch (const DbError&) {
        }
    }
    QFile f(victim);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), content);
    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(victim).constData(), &after), 0);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
}

// A journal another user put beside a table names a file elsewhere as its
// super-journal (the list of journals of a commit over several files, which
// SQLite removes once the journal is played back): reading the table neither
// removes that file nor reads it.
TEST_F(TableStore, AJournalNamingAFileElsewhereNeverHasItRemoved) {
    add("1", "A");
    QTemporaryDir elsewhere;
    const QString victim = elsewhere.filePath("victim");
    {
        QFile f(victim);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("a file of another program\n");
    }
    const QString table = database->resolve("People.DB");
    auto be32 = [](quint32 v) {
        const char bytes[] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
        return QByteArray(bytes, 4);
    };
    const QByteArray magic("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);
    constexpr quint32 kPage = 4096;
    const quint32 pages = quint32(QFileInfo(table).size() / kPage);
    QByteArray journal = magic + be32(0) + be32(0x12345678) + be32(pages) + be32(kPage) + be32(kPage);
    journal.append(QByteArray(int(kPage) - journal.size(), '\0'));
    const QByteArray named = QFile::encodeName(victim);
    quint32 sum = 0;
    for (char c : named) sum += quint32(static_cast<unsigned char>(c));
    journal += be32(0x40000000 / kPage + 1) + named + be32(quint32(named.size())) + be32(sum) + magic;
    {
        QFile f(table + "-journal");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(journal), journal.size());
    }
    try {
        auto own = std::make_shared<Database>(dir.path());
        Table t(own, "People");
        t.Open();
        t.First();
    } catch (const DbError&) {
    }
    EXPECT_TRUE(QFileInfo::exists(victim));
}

// Any program that may read a table can hold SQLite's read lock on it for as
// long as it likes, and no commit gets in meanwhile: a save refused for it
// names that program as the system names it, never another copy.
TEST_F(TableStore, ASaveKeptOutByAnotherProgramsReadNamesThatProgram) {
    add("1", "A");
    QProcess reader;
    // The bytes SQLite's readers lock, held for reading by another program.
    reader.start("perl", {"-MFcntl", "-e",
                          "open(my $f, '<', $ARGV[0]) or die; "
                          "my $l = pack('s s x4 q q i x4', F_RDLCK, 0, 0x40000002, 510, 0); "
                          "fcntl($f, F_SETLK, $l) or die; "
                          "$| = 1; print \"held\\n\"; sleep 60;",
                          database->resolve("People.DB")});
    if (!reader.waitForStarted(10000)) GTEST_SKIP() << "no perl to stand for another program";
    ASSERT_TRUE(reader.waitForReadyRead(10000));
    ASSERT_EQ(reader.readLine().trimmed(), "held");
    const qint64 pid = reader.processId();
    QString told;
    try {
        add("2", "B");
    } catch (const DbError& e) {
        told = e.toldText();
    }
    reader.kill();
    reader.waitForFinished();
    EXPECT_TRUE(told.contains(QStringLiteral("\"perl\" (processo %1").arg(pid))) << told.toStdString();
    EXPECT_TRUE(told.contains("não é o LOBRIX")) << told.toStdString();
}

TEST_F(TableStore, QueriesJoinTableFilesWithBoundParameters) {
    TableDef cities;
    cities.fileName = "Cities.db";
    cities.fields = {textField("City", 6), textField("State", 2)};
    cities.indexes = {primaryIndex("City")};
    database->createTable(cities);
    add("1", "A", "RIO");
    add("2", "B", "SP");
    add("3", "C'; --", "RIO");
    Table c(database, "cities");
    c.Open();
    for (auto [city, st] : {std::pair{"RIO", "RJ"}, {"SP", "SP"}}) {
        c.Append();
        c.FieldByName("City").SetAsString(city);
        c.FieldByName("State").SetAsString(st);
        c.Post();
    }
    Query q(database);
    q.SetSQL("select p.Name, c.State from People p join Cities c on c.City = p.City\nwhere c.State = :st order by p.Name");
    q.ParamByName("st").AsString = "RJ";
    q.Open();
    QStringList got;
    for (; !q.Eof(); q.Next()) got << q.FieldByName("Name").AsString();
    EXPECT_EQ(got, QStringList({"A", "C'; --"}));
    Query count(database);
    count.SetSQL("select count(*) from People where Name = :n");
    count.ParamByName("n").AsString = "C'; --";
    count.Open();
    EXPECT_EQ(count.FieldByName("COUNT(*)").AsInteger(), 1);
}

// A query attaches the table files it names as the folder holds them now:
// one that another copy of the program made after the query before, however
// soon after, is found.
TEST_F(TableStore, QueriesSeeTheTableFilesTheFolderHoldsNow) {
    add("1", "A", "RIO");
    const auto rows = [&](const QString& table) {
        Query q(database);
        q.SetSQL(QStringLiteral("select count(*) as n from %1").arg(table));
        q.Open();
        return q.FieldByName("n").AsInteger();
    };
    const auto makeElsewhere = [&](const QString& table) {
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(dir.filePath(table + QStringLiteral(".db")).toUtf8().constData(), &other), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other,
                               QStringLiteral("CREATE TABLE %1 (Code TEXT); INSERT INTO %1 VALUES ('x'), ('y')")
                                   .arg(table)
                                   .toUtf8()
                                   .constData(),
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(other);
    };
    // A folder unchanged for a minute, listed by the first query.
    const timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 60, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(dir.path()).constData(), times, 0), 0);
    EXPECT_EQ(rows(QStringLiteral("People")), 1);
    makeElsewhere(QStringLiteral("Others"));
    EXPECT_EQ(rows(QStringLiteral("Others")), 2);
    // And at once again, the folder changed a moment before.
    makeElsewhere(QStringLiteral("Third"));
    EXPECT_EQ(rows(QStringLiteral("Third")), 2);
    // A table made in the same tick of the folder's clock as the listing
    // leaves the folder's time as the listing saw it: where times carry
    // fractions of a second, and where they are whole seconds (ticking
    // every two). The tick is read just before the listing, early in a
    // second for whole seconds, so that a slow disk's commits before it do
    // not carry the listing into a later tick.
    const struct {
        const char* table;
        bool wholeSeconds;
    } ticks[] = {{"Fourth", false}, {"Fifth", true}};
    for (const auto& [table, wholeSeconds] : ticks) {
        SCOPED_TRACE(table);
        timespec now {};
        clock_gettime(CLOCK_REALTIME, &now);
        if (wholeSeconds && now.tv_nsec > 200000000) {
            ::usleep(useconds_t((1000000000 - now.tv_nsec) / 1000 + 1000));
            clock_gettime(CLOCK_REALTIME, &now);
        }
        const timespec tick = wholeSeconds ? timespec{now.tv_sec - 1, 0} : now;
        const timespec folderTime[2] = {{0, UTIME_OMIT}, tick};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(dir.path()).constData(), folderTime, 0), 0);
        EXPECT_EQ(rows(QStringLiteral("People")), 1);
        makeElsewhere(QString::fromLatin1(table));
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(dir.path()).constData(), folderTime, 0), 0);
        EXPECT_EQ(rows(QString::fromLatin1(table)), 2);
    }
}

// A query's cursor goes both ways and reports its ends as a table's does; a
// grid reads any row without moving it; NULL and '' stay apart.
TEST_F(TableStore, QueryCursorMovesBothWaysAndReadsAnyRow) {
    add("1", "ANA", "RIO");
    add("2", "BIA", "");
    add("3", "CAIO", "SP");
    Query q(database);
    q.SetSQL("select Name, City, length(Name) as Len, null as Vazio from People order by Name");
    q.Open();
    EXPECT_EQ(q.RecordCount(), 3);
    EXPECT_EQ(q.RecNo(), 0);
    q.Prior();
    EXPECT_TRUE(q.Bof());
    EXPECT_EQ(q.FieldByName("Name").AsString(), "ANA");  // stays on the first row
    q.Next();
    q.Next();
    q.Next();
    EXPECT_TRUE(q.Eof());
    EXPECT_EQ(q.FieldByName("Name").AsString(), "CAIO");  // stays on the last row
    q.Prior();
    EXPECT_FALSE(q.Eof());
    EXPECT_FALSE(q.Bof());
    EXPECT_EQ(q.FieldByName("Name").AsString(), "BIA");
    EXPECT_EQ(q.FieldByName("City").AsString(), "");
    EXPECT_FALSE(q.FieldByName("City").AsString().isNull());
    EXPECT_TRUE(q.FieldByName("Vazio").AsString().isNull());
    EXPECT_EQ(q.FieldByName("Len").AsString(), "3");

    EXPECT_EQ(q.ValueAt(2, 0), "CAIO");
    EXPECT_EQ(q.ValueAt(0, 1), "RIO");
    EXPECT_EQ(q.ValueAt(0, 2), "3");
    EXPECT_TRUE(q.ValueAt(1, 3).isNull());
    EXPECT_TRUE(q.ValueAt(3, 0).isNull());
    EXPECT_EQ(q.FieldByName("Name").AsString(), "BIA");  // reading moved nothing

    q.MoveTo(2);
    EXPECT_EQ(q.RecNo(), 2);
    EXPECT_EQ(q.FieldByName("City").AsString(), "SP");
    q.Last();
    EXPECT_EQ(q.FieldByName("Name").AsString(), "CAIO");
    q.First();
    EXPECT_EQ(q.FieldByName("Name").AsString(), "ANA");

    // A value longer than the short length mark, between two others.
    Query wide(database);
    wide.SetSQL("select Code, replace(hex(zeroblob(150)), '00', 'ab') as Long, Name from People order by Code");
    wide.Open();
    EXPECT_EQ(wide.ValueAt(1, 1).size(), 300);
    EXPECT_EQ(wide.ValueAt(1, 2), "BIA");
    wide.MoveTo(2);
    EXPECT_EQ(wide.FieldByName("Long").AsString().size(), 300);
    EXPECT_EQ(wide.FieldByName("Name").AsString(), "CAIO");

    Query none(database);
    none.SetSQL("select Name from People where Code = 'x'");
    none.Open();
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_EQ(none.RecNo(), -1);
    none.Prior();
    none.Next();
    EXPECT_TRUE(none.Bof());
    EXPECT_TRUE(none.Eof());
}

// A list read in key order and put in name order by the query itself comes
// as the engine's ORDER BY gives it, rows of equal names in key order: over
// more rows than one step sorts, with names alike, a null, letters beyond
// ASCII and a name that is another's start, by one column and by two.
TEST_F(TableStore, QueryRowsSortedAsTheEnginesOrderBy) {
    TableDef t;
    t.fileName = QStringLiteral("Staff.DB");
    t.fields = {textField("Year", 4), textField("Pis", 11), textField("Name", 20), textField("Born", 8)};
    t.indexes = {primaryIndex(QStringLiteral("Year;Pis"))};
    database->createTable(t);
    const Connection::Attached& file = database->attach(QStringLiteral("Staff.DB"));
    const char* const names[] = {"MARIA", "JOSE", "ANA", "ANA MARIA", "ÉRICA", "ERICA", "ZÉ", "MARIA"};
    {
        Transaction tx(*database);
        // Inserted out of key order, so that the file's own order is neither.
        for (int i = 0; i < 10000; ++i) {
            const int pis = (i * 7919) % 10000;
            database->exec(QStringLiteral("INSERT INTO %1.%2 VALUES ('2009', '%3', '%4', '%5')")
                               .arg(file.schema, quoted(file.table))
                               .arg(pis, 11, 10, QLatin1Char('0'))
                               .arg(QString::fromUtf8(names[pis % 8]))
                               .arg(19500101 + (pis % 13)));
        }
        tx.commit();
    }
    database->noteChange();
    const auto rowids = [](Query& q) {
        QStringList out;
        for (q.First(); !q.Eof(); q.Next()) out << q.FieldByName("Id").AsString();
        return out;
    };
    // Some names null, as an expression may give them.
    const QString select = QStringLiteral("select rowid as Id, Pis, case when rowid % 97 = 0 then null else Name end "
                                          "as Name, Born from Staff where Year = '2009' order by ");
    for (const auto& [order, columns] : {std::pair{QStringLiteral("Name"), QList<int>{2}},
                                         std::pair{QStringLiteral("Name, Born"), QList<int>{2, 3}}}) {
        SCOPED_TRACE(order.toStdString());
        Query engine(database);
        engine.SetSQL(select + order);
        engine.Open();
        Query sorted(database);
        sorted.SetSQL(select + QStringLiteral("Pis"));
        sorted.Open();
        int steps = 0;
        sorted.SortRows(columns, [&] { ++steps; });
        EXPECT_GT(steps, 1);
        EXPECT_EQ(sorted.RecNo(), 0);
        EXPECT_EQ(sorted.FieldByName("Id").AsString(), engine.ValueAt(0, 0));
        EXPECT_EQ(rowids(sorted), rowids(engine));
    }
}

// A query read with pauses between its rows, into its own rows or row by row
// into the caller's, reads them all even when the connection's statements
// are finalized in a pause, as attaching an eleventh file does.
TEST_F(TableStore, QueryReadWithPausesOutlivesTheConnectionsStatements) {
    {
        Transaction tx(*database);
        for (int i = 0; i < 1000; ++i) add(QString::number(i), QStringLiteral("N%1").arg(i));
        tx.commit();
    }
    Query all(database);
    all.SetSQL("select Code, Name from People order by Code");
    all.Open();
    Query paused(database);
    paused.SetSQL("select Code, Name from People order by Code");
    int pauses = 0;
    paused.Open([&] {
        ++pauses;
        database->connection().finalizeStatements();
    });
    EXPECT_GT(pauses, 1);
    ASSERT_EQ(paused.RecordCount(), all.RecordCount());
    for (int r = 0; r < all.RecordCount(); ++r) EXPECT_EQ(paused.ValueAt(r, 1), all.ValueAt(r, 1));

    // Read row by row, kept nowhere: each value as its bytes, a null as null
    // data, a number as the engine writes it.
    Query each(database);
    each.SetSQL("select Code, Name, null as Vazio, 7 as Sete from People order by Code");
    QStringList names;
    pauses = 0;
    const int rows = each.ReadEach(
        [&](std::span<const QByteArrayView> row) {
            ASSERT_EQ(row.size(), 4u);
            names << QString::fromUtf8(row[1]);
            EXPECT_EQ(row[2].data(), nullptr);
            EXPECT_EQ(row[3], "7");
        },
        [&] {
            ++pauses;
            database->connection().finalizeStatements();
        });
    EXPECT_EQ(rows, all.RecordCount());
    EXPECT_GT(pauses, 1);
    EXPECT_FALSE(each.Active());
    ASSERT_EQ(names.size(), all.RecordCount());
    for (int r = 0; r < all.RecordCount(); ++r) EXPECT_EQ(names[r], all.ValueAt(r, 1));
}

TEST_F(TableStore, TransactionRollsBackEveryTable) {
    add("1", "A");
    {
        Transaction tx(*database);
        add("2", "B");
        Query q(database);
        q.SetSQL("delete from People where Code = '1'");
        q.ExecSQL();
    }
    Table t(database, "People");
    t.Open();
    EXPECT_EQ(names(t), QStringList({"A"}));
}

TEST_F(TableStore, MissingOrDamagedFilesGiveEngineErrors) {
    Table missing(database, "Nothing.db");
    try {
        missing.Open();
        FAIL();
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), ErrorKind::NotFound);
    }
    QFile bad(dir.filePath("Broken.db"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write(QByteArray(4096, 'x'));
    bad.close();
    Table broken(database, "Broken");
    try {
        broken.Open();
        FAIL();
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), ErrorKind::Corrupt);
    }
}

TEST_F(TableStore, IndexesCanBeDroppedCheckedAndAddedAgain) {
    add("1", "A", "X");
    EXPECT_TRUE(database->indexExists("People.DB", "ICity"));
    database->dropIndex("People.DB", "ICity");
    EXPECT_FALSE(database->indexExists("People.DB", "ICity"));
    database->addIndex("People.DB", IndexDef{"ICity", {"City"}, false, true});
    const TableDef def = database->tableDef("People.DB");
    ASSERT_EQ(def.indexes.size(), 2);
    EXPECT_EQ(def.indexes[0].name, "Main");
    EXPECT_TRUE(def.indexes[0].primary);
    EXPECT_EQ(def.indexes[0].fields, QStringList({"Code", "Name"}));
    EXPECT_TRUE(def.indexes[1].caseInsensitive);
    EXPECT_EQ(def.fields[1].width, 8);
    EXPECT_EQ(def.fields[3].type, FieldType::Boolean);
}

// An index over some rows keeps its condition as the file is read back and
// copied (the amendment copies the contract table with its indexes): a copy
// without it would index every row.
TEST_F(TableStore, AnIndexOverSomeRowsKeepsItsConditionReadBackAndCopied) {
    const IndexDef away{"IAway", {"City"}, false, false, "City <> 'RIO' AND City <> ''"};
    database->addIndex("People.DB", away);
    add("1", "A", "RIO");
    add("2", "B", "SAO");
    TableDef def = database->tableDef("People.DB");
    ASSERT_EQ(def.indexes.size(), 3);
    EXPECT_EQ(def.indexes[1].where, "");
    EXPECT_EQ(def.indexes[2].name, "IAway");
    EXPECT_EQ(def.indexes[2].where, away.where);
    def.fileName = "Copy.DB";
    database->createTable(def);
    const QList<IndexDef> copied = database->indexes("Copy.DB");
    ASSERT_EQ(copied.size(), 3);
    EXPECT_EQ(copied[2].fields, QStringList{"City"});
    EXPECT_EQ(copied[2].where, away.where);
}

TEST_F(TableStore, ManyTablesInTurnStayReachable) {
    // More tables than one connection attaches at once.
    for (int i = 0; i < 14; ++i) {
        TableDef t = people();
        t.fileName = QStringLiteral("T%1.db").arg(i);
        database->createTable(t);
        Table tab(database, t.fileName);
        tab.Open();
        tab.Append();
        tab.FieldByName("Code").SetAsString(QString::number(i));
        tab.Post();
    }
    for (int i = 0; i < 14; ++i) {
        Table tab(database, QStringLiteral("T%1.db").arg(i));
        tab.Open();
        EXPECT_EQ(tab.FieldByName("Code").AsString(), QString::number(i));
    }
}

TEST_F(TableStore, ALongTransactionReadsAnyNumberOfReadOnlyTables) {
    for (int i = 0; i < 14; ++i) {
        TableDef t = people();
        t.fileName = QStringLiteral("L%1.db").arg(i);
        database->createTable(t);
    }
    std::vector<std::unique_ptr<Table>> lookups;
    for (int i = 0; i < 14; ++i) {
        lookups.push_back(std::make_unique<Table>(database, QStringLiteral("L%1.db").arg(i)));
        lookups.back()->SetReadOnly(true);
        lookups.back()->Open();
    }
    Transaction tx(*database);
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 14; ++i) {
            EXPECT_FALSE(lookups[i]->FindKey({"1"}));
            add(QString::number(round * 100 + i), "N");
        }
    tx.commit();
    Table t(database, "People");
    t.Open();
    EXPECT_EQ(t.RecordCount(), 28);
    lookups[0]->Append();
    lookups[0]->FieldByName("Code").SetAsString("1");
    EXPECT_THROW(lookups[0]->Post(), DbError);
}

}  // namespace

namespace {
// Another dataset of the folder sets a row's city (naming the table as given).
void changeCity(const std::shared_ptr<Database>& d, const QStringList& key, const QString& city,
                const QString& table = QStringLiteral("People")) {
    Table other(d, table);
    other.Open();
    ASSERT_TRUE(other.FindKey(key));
    other.Edit();
    other.FieldByName("City").SetAsString(city);
    other.Post();
}

// Another dataset of the folder appends a row ahead of the reader.
void appendAhead(const std::shared_ptr<Database>& d) {
    Table other(d, "People");
    other.Open();
    other.Append();
    other.FieldByName("Code").SetAsString("C");
    other.FieldByName("Name").SetAsString("n0600a");
    other.Post();
}
}  // namespace

// A reader that goes through its rows in order reads on through one
// statement between batches; whatever moves the cursor or changes the rows in
// between, it must see what a reader that searches for each batch sees. The
// rows span several batches, and one range ends exactly on a batch.
TEST_F(TableStore, ASequentialReadSeesWhatASearchingReadSees) {
    {
        Table t(database, "People");
        t.Open();
        Transaction tx(*database);
        for (int i = 0; i < 700; ++i) {
            t.Append();
            // Codes "A" (256 rows, one batch exactly), "B" and "C".
            t.FieldByName("Code").SetAsString(i < 256 ? "A" : i < 500 ? "B" : "C");
            t.FieldByName("Name").SetAsString(QStringLiteral("n%1").arg(i, 4, 10, QChar('0')));
            t.FieldByName("City").SetAsString(QString::number(i % 7));
            t.FieldByName("Active").SetAsBoolean(i % 2);
            t.Post();
        }
        tx.commit();
        TableDef towns;
        towns.fileName = QStringLiteral("Towns.DB");
        towns.fields = {textField("Town", 6)};
        towns.indexes = {primaryIndex(QStringLiteral("Town"))};
        database->createTable(towns);
    }
    // What happens after the given number of rows read.
    struct Case {
        const char* what;
        QStringList low, high;  // the range (none: the whole table)
        int at;
        std::function<void(Table&, const std::shared_ptr<Database>&)> step;
        const char* seenAfter = nullptr;  // a row as every read must see it after the step
        const char* goneAfter = nullptr;  // a row no read may see after the step
    };
    // A row further on changed by the reader itself, which then goes back
    // to the row it was on.
    const auto edit = [](Table& t, const std::shared_ptr<Database>&) {
        const QString name = t.FieldByName("Name").AsString();
        ASSERT_TRUE(t.FindKey({"B", "n0400"}));
        t.Edit();
        t.FieldByName("City").SetAsString("edited");
        t.Post();
        ASSERT_TRUE(t.FindKey({"A", name}));
    };
    const std::vector<Case> cases = {
        {"nothing", {}, {}, -1, nullptr},
        {"a range of exactly one batch", {"A"}, {"A"}, -1, nullptr},
        {"a range after a full batch", {"B"}, {"B"}, -1, nullptr},
        {"an empty range", {"0"}, {"0"}, -1, nullptr},
        {"a row further on edited by the reader", {}, {}, 255, edit},
        // Early: the reader's statement is still open on the rows after
        // the next batch, and must not keep the other dataset from writing.
        {"a row ahead appended by another dataset early in the read", {}, {}, 10,
         [](Table&, const std::shared_ptr<Database>& d) {
             appendAhead(d);
             changeCity(d, {"C", "n0650"}, "early");
         }},
        {"a row ahead appended by another dataset",
         {},
         {},
         300,
         [](Table&, const std::shared_ptr<Database>& d) { appendAhead(d); }},
        {"a row ahead deleted by another dataset",
         {},
         {},
         300,
         [](Table&, const std::shared_ptr<Database>& d) {
             Table other(d, "People");
             other.Open();
             ASSERT_TRUE(other.FindKey({"B", "n0310"}));
             other.Delete();
         },
         nullptr,
         "n0310"},
        {"a row ahead of the batch read changed by a dataset naming the file otherwise",
         {},
         {},
         300,
         [](Table&, const std::shared_ptr<Database>& d) { changeCity(d, {"B", "n0400"}, "other", "PEOPLE.db"); },
         "n0400/other/False"},
        {"a row ahead changed by a query",
         {},
         {},
         300,
         [](Table&, const std::shared_ptr<Database>& d) {
             Query q(d);
             q.SetSQL("UPDATE People SET City = 'sql' WHERE Name = 'n0400'");
             q.ExecSQL();
         },
         "n0400/sql/False"},
        // Rows stored in another file leave the rows read as they were.
        {"rows stored in another table", {}, {}, 100,
         [](Table&, const std::shared_ptr<Database>& d) {
             Table other(d, "Towns");
             other.Open();
             for (int i = 0; i < 3; ++i) {
                 other.Append();
                 other.FieldByName("Town").SetAsString(QString::number(i));
                 other.Post();
             }
         }},
        // A transaction left open: only the folder's connection sees what it
        // wrote, whether the read was begun before it or goes on inside it.
        {"a row ahead changed in a transaction begun during the read", {}, {}, 300,
         [](Table&, const std::shared_ptr<Database>& d) {
             d->startTransaction();
             changeCity(d, {"C", "n0600"}, "intx");
         }},
        {"rows changed in a transaction, then read again from the first", {}, {}, 20,
         [](Table& t, const std::shared_ptr<Database>& d) {
             d->startTransaction();
             changeCity(d, {"A", "n0005"}, "before");
             changeCity(d, {"B", "n0300"}, "after");
             t.First();
         }},
        {"another file written in a transaction, then read on after a find", {}, {}, 300,
         [](Table& t, const std::shared_ptr<Database>& d) {
             const QString name = t.FieldByName("Name").AsString();
             TableDef other = people();
             other.fileName = QStringLiteral("Other.DB");
             d->createTable(other);
             d->startTransaction();
             Table o(d, "Other");
             o.Open();
             o.Append();
             o.FieldByName("Code").SetAsString("X");
             o.FieldByName("Name").SetAsString("x");
             o.Post();
             ASSERT_TRUE(t.FindKey({"B", name}));
             changeCity(d, {"C", "n0650"}, "later");
         }},
        {"closed while the next batch is read, then opened again", {}, {}, 10,
         [](Table& t, const std::shared_ptr<Database>&) {
             t.Close();
             t.Open();
             t.First();
         }},
        {"a find elsewhere", {}, {}, 10,
         [](Table& t, const std::shared_ptr<Database>&) { ASSERT_TRUE(t.FindKey({"C", "n0650"})); }},
        {"a step back", {}, {}, 256, [](Table& t, const std::shared_ptr<Database>&) { t.Prior(); }},
    };
    // Every row read, with the fields as the reader sees them; the reader
    // may open a part of the fields, without the first key field.
    const auto readAll = [&](const Case& c, bool sequential, bool someFields) {
        QTemporaryDir copy;
        for (const QString& f : QDir(dir.path()).entryList(QDir::Files))
            QFile::copy(dir.filePath(f), copy.filePath(f));
        auto d = Database::forFolder(copy.path());
        Table t(d, "People");
        if (someFields) t.SetFieldDefs({textField("Name", 8), textField("City", 6), boolField("Active")});
        t.SetSequentialRead(sequential);
        t.Open();
        if (!c.low.isEmpty()) t.SetRange(c.low, c.high);
        else t.First();
        QStringList seen;
        for (int n = 0; !t.Eof() && n < 2000; ++n) {
            seen << t.FieldByName("Name").AsString() + '/' + t.FieldByName("City").AsString() + '/' +
                        t.FieldByName("Active").AsString();
            if (n == c.at) c.step(t, d);
            t.Next();
        }
        seen << QStringLiteral("last: ") + t.FieldByName("Name").AsString();
        return seen;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList searched = readAll(c, false, false);
        EXPECT_GE(searched.size(), c.low == QStringList{"0"} ? 1 : 50);
        if (c.seenAfter) EXPECT_TRUE(searched.contains(QString::fromLatin1(c.seenAfter))) << qPrintable(searched.join(' '));
        if (c.goneAfter)
            for (const QString& row : searched) EXPECT_FALSE(row.startsWith(QString::fromLatin1(c.goneAfter) + '/'));
        EXPECT_EQ(readAll(c, true, false), searched);
        EXPECT_EQ(readAll(c, true, true), searched);
        EXPECT_EQ(readAll(c, false, true), searched);
    }
}

// A file written by another program may hold in a text column what the
// store never writes: NULL, numbers, a blob. Each reads as before the bytes
// were taken where SQLite holds them: NULL as a null text, a number as its
// digits, a blob as its bytes, an empty text as an empty one, read in one
// batch and through a sequential read alike.
TEST_F(TableStore, ValuesOfOtherTypesInATextColumnReadAsTheirText) {
    const QString path = dir.filePath(QStringLiteral("Loose.DB"));
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &raw), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(raw,
                           "CREATE TABLE Loose (k TEXT(2) NOT NULL, v); CREATE UNIQUE INDEX \"~Main\" ON Loose (k);"
                           "INSERT INTO Loose VALUES ('1', NULL), ('2', ''), ('3', 12), ('4', 1.5), ('5', X'4142'),"
                           "('6', 'd\xc3\xa9'), ('7', X'');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(raw);
    struct Read {
        QString text;
        bool null;
        QByteArray bytes;
        bool operator==(const Read&) const = default;
    };
    const std::vector<Read> expected = {{QString(), true, {}},     {"", false, ""},  {"12", false, "12"},
                                        {"1.5", false, "1.5"},    {"AB", false, "AB"},
                                        {QStringLiteral("d\u00e9"), false, "d\xc3\xa9"}, {"", false, ""}};
    for (const bool sequential : {false, true}) {
        SCOPED_TRACE(sequential);
        Table t(database, "Loose");
        t.SetSequentialRead(sequential);
        t.Open();
        std::vector<Read> seen;
        for (t.First(); !t.Eof(); t.Next()) {
            const Field& v = t.FieldByName("v");
            // The bytes first: asked for before the text, they come from the row as read.
            const QByteArray bytes = v.AsUtf8().toByteArray();
            seen.push_back({v.AsString(), v.AsString().isNull(), bytes});
        }
        ASSERT_EQ(seen.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(seen[i].text, expected[i].text) << i;
            EXPECT_EQ(seen[i].null, expected[i].null) << i;
            EXPECT_EQ(seen[i].bytes, expected[i].bytes) << i;
        }
    }
}

namespace {
// People of one code, "n0000" to "n0999"; a town "b"; an empty table of marks.
void fillThousand(const std::shared_ptr<Database>& d) {
    Table t(d, "People");
    t.Open();
    Transaction tx(*d);
    for (int i = 0; i < 1000; ++i) {
        t.Append();
        t.FieldByName("Code").SetAsString("A");
        t.FieldByName("Name").SetAsString(QStringLiteral("n%1").arg(i, 4, 10, QChar('0')));
        t.Post();
    }
    tx.commit();
    for (const char* name : {"Towns.DB", "Marks.DB"}) {
        TableDef def;
        def.fileName = QString::fromLatin1(name);
        def.fields = {textField("Town", 6)};
        def.indexes = {primaryIndex(QStringLiteral("Town"))};
        d->createTable(def);
    }
    Table towns(d, "Towns");
    towns.Open();
    towns.Append();
    towns.FieldByName("Town").SetAsString("b");
    towns.Post();
}

// The rows "n0000".."n0999" as a read saw them ("z0005" stands for the fifth):
// empty when each was seen once, else what went wrong.
QString seenOnce(const QStringList& names) {
    QVector<int> times(1000);
    for (const QString& n : names) {
        const int i = n.mid(1).toInt();
        if (i >= 0 && i < 1000) ++times[i];
    }
    QStringList wrong;
    for (int i = 0; i < 1000; ++i)
        if (times[i] != 1) wrong << QStringLiteral("row %1 seen %2 times").arg(i).arg(times[i]);
    if (names.size() != 1000) wrong << QStringLiteral("%1 rows").arg(names.size());
    return wrong.join(", ");
}
}  // namespace

// Another copy moves a row from the first place of the key order to the last
// and back, and in the same transaction turns a town from "b" to "a" and
// back, committing as fast as it can. A read of the rows from first to last
// sees one state of their file: that row once, where that state has it; and
// a query of the town on the folder's connection in the middle of the read
// sees the same commit. Whether the read goes on through a connection of its
// own (the query waiting for the town while the other copy waits for the
// read), or through the folder's, inside a transaction that wrote a file.
TEST_F(TableStore, AReadSeesOneStateOfItsFileWhileAnotherCopyCommits) {
    fillThousand(database);
    OtherCopyWorking other(dir.path(), [](const std::shared_ptr<Database>& d, int) {
        Transaction tx(*d);
        Query q(d);
        q.SetSQL("UPDATE Towns SET Town = CASE Town WHEN 'a' THEN 'b' ELSE 'a' END");
        q.ExecSQL();
        q.SetSQL("UPDATE People SET Name = CASE Name WHEN 'n0005' THEN 'z0005' ELSE 'n0005' END "
                 "WHERE Name IN ('n0005', 'z0005')");
        q.ExecSQL();
        tx.commit();
        ::usleep(5000);  // the next save a moment later
    });
    Table t(database, "People");
    t.SetSequentialRead(true);
    t.Open();
    constexpr int kRounds = 12;
    int read[2] = {0, 0};  // outside a transaction, inside one
    for (int round = 0; round < 2 * kRounds; ++round) {
        const bool transaction = round % 2;
        SCOPED_TRACE(QStringLiteral("round %1%2").arg(round).arg(transaction ? ", inside a transaction" : "").toStdString());
        // A moment between the reads, as between a user's: the other copy commits then.
        ::usleep(50000);
        std::optional<Transaction> tx;
        if (transaction) {
            tx.emplace(*database);
            Query w(database);
            w.SetSQL("INSERT INTO Marks (Town) VALUES (:t)");
            w.ParamByName("t").AsString = QString::number(round);
            w.ExecSQL();
        }
        QStringList seen;
        QString town;
        try {
            t.SetRange({"A"}, {"A"});
            for (int n = 0; !t.Eof() && n < 2000; ++n, t.Next()) {
                seen << t.FieldByName("Name").AsString();
                if (n != 300) continue;
                // The work on the rows read so far gives the other copy time
                // to wait for the file.
                ::usleep(30000);
                Query q(database);
                q.SetSQL("SELECT Town FROM Towns");
                q.Open();
                town = q.FieldByName("Town").AsString();
            }
        } catch (const DbError& e) {
            // Refused, in so many words, when the other copy keeps a file
            // too long; the next round reads it again.
            EXPECT_EQ(e.kind(), ErrorKind::Busy) << e.text().toStdString();
            continue;
        }
        ++read[transaction];
        EXPECT_EQ(seenOnce(seen).toStdString(), "");
        EXPECT_EQ(seen.contains("z0005"), town == "a") << "the town of another commit than the rows: " << town.toStdString();
    }
    EXPECT_GT(read[0], kRounds / 2);
    EXPECT_GT(read[1], kRounds / 2);
    EXPECT_GT(other.Done(), kRounds / 2) << "the other copy hardly committed";
    EXPECT_GE(other.Stop(), 0);
}

// A wait past its usual length that finds nothing holding the files: what
// held them may have ended just before the look, so they are tried once more;
// commits to them meanwhile (another copy saving) draw the wait on, the usual
// length again; a hold found again with no commit is busy.
TEST(BusyWaitTest, NothingFoundHoldingTheFilesIsTriedOnceMoreAndCommitsDrawTheWaitOn) {
    constexpr int kUsualMs = 30;
    struct Step {
        int afterMs;      // since the step before
        quint64 commits;  // the files' commits then
        int answer;       // 1 try again, 0 busy
    };
    const struct {
        const char* what;
        std::vector<Step> steps;
    } cases[] = {
        {"held, then nothing found twice", {{0, 5, 1}, {5, 5, 1}, {kUsualMs + 10, 5, 1}, {0, 5, 0}}},
        {"commits meanwhile, then none",
         {{0, 5, 1}, {kUsualMs + 10, 6, 1}, {5, 6, 1}, {kUsualMs + 10, 9, 1}, {kUsualMs + 10, 9, 1}, {0, 9, 0}}},
        {"tried once more, then a commit", {{0, 5, 1}, {kUsualMs + 10, 5, 1}, {0, 6, 1}, {5, 6, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BusyWait wait;
        quint64 commits = 0;
        int count = 0;
        for (const Step& step : c.steps) {
            ::usleep(useconds_t(step.afterMs) * 1000);
            commits = step.commits;
            EXPECT_EQ(wait.Step(count, kUsualMs, [] { return std::optional<os::Awaited>(); }, [&] { return commits; }),
                      step.answer)
                << "step " << count;
            ++count;
        }
    }
}

// Another copy holds the file as a long commit does, for a moment longer or
// shorter than a table's usual wait. A table opened meanwhile (its file
// attached before) waits for the commit, which ends by itself, and opens
// with every field and index it has; never opened without them (and were it
// refused as busy, the error would name its table).
TEST_F(TableStore, ATableOpenedWhileAnotherCopyCommitsWaitsForItAndHasItsFields) {
    add("1", "A");
    OtherCopyWorking other(dir.path(), [](const std::shared_ptr<Database>& d, int round) {
        d->attach("People");
        d->exec("BEGIN EXCLUSIVE");
        ::usleep(useconds_t((round * 7919) % 500) * 1000);
        d->exec("UPDATE People SET City = 'X' WHERE Code = '1'");
        d->exec("COMMIT");
        ::usleep(20000);
    });
    int opened = 0, refused = 0, waitedPastTheUsual = 0;
    for (int round = 0; round < 36; ++round) {
        SCOPED_TRACE(round);
        const int way = round % 3;
        QElapsedTimer took;
        took.start();
        try {
            if (way == 2) {
                // As the store reads it for a dataset.
                const TableDef def = database->tableDef("People");
                EXPECT_EQ(def.fields.size(), 4);
                ASSERT_EQ(def.indexes.size(), 2);
                EXPECT_EQ(def.indexes[0].fields, QStringList({"Code", "Name"}));
                EXPECT_TRUE(def.indexes[1].caseInsensitive);
            } else {
                // Every field, or the fields the dataset names.
                Table t(database, "People");
                if (way == 1) t.SetFieldDefs({textField("City", 6), textField("Name", 8)});
                t.Open();
                EXPECT_EQ(t.FieldCount(), way == 1 ? 2 : 4);
                ASSERT_NE(t.Definition().primaryIndex(), nullptr);
                EXPECT_EQ(t.Definition().primaryIndex()->fields, QStringList({"Code", "Name"}));
                t.SetRange({"1"}, {"1"});
                EXPECT_EQ(t.FieldByName("Name").AsString(), "A");
            }
            ++opened;
        } catch (const DbError& e) {
            ++refused;
            EXPECT_EQ(e.kind(), ErrorKind::Busy) << e.text().toStdString();
            EXPECT_TRUE(e.text().startsWith("Table is busy")) << e.text().toStdString();
            EXPECT_TRUE(e.text().contains("People")) << e.text().toStdString();
        }
        if (took.elapsed() > database->BusyWait()) ++waitedPastTheUsual;
        ::usleep(useconds_t(round % 5) * 30000);
    }
    EXPECT_EQ(opened, 36);
    EXPECT_EQ(refused, 0) << "a commit under way is waited for";
    EXPECT_GT(waitedPastTheUsual, 0) << "the other copy never held the file long enough";
    EXPECT_GE(other.Stop(), 0);
}

// Another copy commits one save after another on a slow disk: each commit
// holds the file for 30 ms, and the next save follows 8 ms later. A read
// waiting for the file (a list, a form opening) gets in between two
// commits, within its 250 ms, every time the copy leaves it free for a
// moment meanwhile: it tries the file again often enough never to miss the
// moments it is free. A commit that holds the file for the whole wait (a disk
// busy with other work took 150-290 ms to sync each one) refuses it rightly,
// and so may a single moment missed while the read's own try waited on such a
// disk.
TEST_F(TableStore, AReadGetsInBetweenTheCommitsOfACopySavingOneRowAfterAnother) {
    add("1", "A");
    // When the other copy held the file, on the clock both processes share: from asking for it to its commit.
    struct Holds {
        std::atomic<int> count{0};
        struct {
            std::int64_t from = 0, to = 0;
        } held[4096];
    };
    void* room = ::mmap(nullptr, sizeof(Holds), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(room, MAP_FAILED);
    auto* holds = new (room) Holds;
    const auto now = [] { return std::chrono::steady_clock::now().time_since_epoch() / std::chrono::microseconds(1); };
    OtherCopyWorking other(dir.path(), [holds, now](const std::shared_ptr<Database>& d, int round) {
        d->attach("People");
        const int n = holds->count;
        if (n >= int(std::size(holds->held))) return;
        holds->held[n].from = now();
        d->exec("BEGIN EXCLUSIVE");
        ::usleep(30000);
        d->exec(round % 2 ? "UPDATE People SET City = 'X' WHERE Code = '1'" : "UPDATE People SET City = 'Y' WHERE Code = '1'");
        d->exec("COMMIT");
        holds->held[n].to = now();
        holds->count = n + 1;
        ::usleep(8000);
    });
    ASSERT_GT(database->BusyWait(), 0);
    // The reads begin once the copy saves, and go on until it has saved a dozen times: a busy machine may be
    // slow to start it, or to let it commit.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (other.Done() < 1 && std::chrono::steady_clock::now() < deadline) ::usleep(5000);
    std::vector<std::pair<std::int64_t, std::int64_t>> refused;  // each refused read's wait
    for (int round = 0; round < 30 || (other.Done() <= 12 && std::chrono::steady_clock::now() < deadline); ++round) {
        // A moment apart, as a user's reads are.
        ::usleep(useconds_t(round % 7) * 5000);
        const std::int64_t from = now();
        try {
            Query q(database);
            q.SetSQL("SELECT City FROM People");
            q.Open();
            EXPECT_FALSE(q.Eof());
        } catch (const DbError& e) {
            EXPECT_EQ(e.kind(), ErrorKind::Busy) << e.text().toStdString();
            refused.push_back({from, now()});
        }
    }
    EXPECT_GT(other.Stop(), 10) << "the other copy hardly committed";
    // Free from one commit to the copy's asking again (a round cut short by Stop holds it to the end, one
    // not yet begun leaves it free).
    constexpr std::int64_t kFreeMomentUs = 4000;  // half the copy's pause between its saves
    const int n = holds->count;
    int refusedWhileFree = 0;
    std::string waits;
    for (const auto& [from, to] : refused) {
        int freeMoments = 0;
        for (int i = 0; i < n; ++i) {
            const std::int64_t next = i + 1 < int(std::size(holds->held)) ? holds->held[i + 1].from : 0;
            const std::int64_t freeTo = next ? next : std::numeric_limits<std::int64_t>::max();
            freeMoments += std::min(to, freeTo) - std::max(from, holds->held[i].to) >= kFreeMomentUs;
        }
        waits += " " + std::to_string((to - from) / 1000) + " ms (the file free " + std::to_string(freeMoments) +
                 " times meanwhile);";
        // One moment missed may be the machine's (the read's own try held up by a disk busy with other work); a
        // second is the way it tries.
        refusedWhileFree += freeMoments >= 2;
    }
    EXPECT_EQ(refusedWhileFree, 0) << "reads refused as busy though the other copy left the file free more than once "
                                      "during their wait; the refused reads waited" << waits;
    ::munmap(room, sizeof(Holds));
}

namespace {
// Contracts of establishments: the key (Year, Cgc, Prefix, Pis), and a text
// of any length.
TableDef contracts() {
    TableDef t;
    t.fileName = QStringLiteral("Contracts.DB");
    t.fields = {textField("Year", 4), textField("Cgc", 14), textField("Prefix", 2), textField("Pis", 11),
                textField("Note", 0), boolField("Flag")};
    t.indexes = {primaryIndex(QStringLiteral("Year;Cgc;Prefix;Pis"))};
    return t;
}

// A note of a length that changes from row to row by much, so that the
// place SQLite reads each value into is made anew now and then.
QByteArray noteOf(int row) {
    static const int lengths[] = {0, 3, 300, 1, 2000, 17, 64, 5000, 9};
    const int n = lengths[row % int(std::size(lengths))];
    QByteArray note(n, char('a' + row % 26));
    if (n) note[0] = char('A' + row % 26);
    return note;
}
}  // namespace

// A sequential read hands each row where SQLite holds it: every value read of
// a row, however it is asked for (bytes, all at once, text), is that row's
// own, and the next row's replace it whole; a row the reader keeps (edited,
// gone back to after an append, the last one once the read has passed it)
// stays whole. Under the address sanitizer a value read where SQLite held it
// after SQLite let go of it stops the program.
TEST_F(TableStore, ARowReadInPlaceIsItsOwnUntilTheNextReplacesIt) {
    database->createTable(contracts());
    const auto pis = [](int row) { return QStringLiteral("%1").arg(row, 11, 10, QChar('0')); };
    const auto cgc = [](int row) { return QString::number(10 + row / 50); };
    {
        Table t(database, "Contracts");
        t.Open();
        Transaction tx(*database);
        for (int row = 0; row < 600; ++row) {
            const QByteArray p = pis(row).toUtf8(), c = cgc(row).toUtf8(), note = noteOf(row);
            const QByteArrayView values[] = {"2009", c, "00", p, note, row % 3 ? "1" : "0"};
            t.AppendRow(values);
        }
        tx.commit();
    }
    Table t(database, "Contracts");
    t.SetSequentialRead(true);
    t.Open();
    const int fields[] = {t.FieldByName("Pis").Index(), t.FieldByName("Note").Index()};
    // Each establishment's rows as a range, in key order, read on from one into the next.
    int row = 0;
    for (int establishment = 0; establishment < 12; ++establishment) {
        SCOPED_TRACE(establishment);
        const QStringList key{"2009", cgc(establishment * 50), "00"};
        t.SetRange(key, key);
        for (; !t.Eof(); t.Next(), ++row) {
            ASSERT_LT(row, 600);
            const QByteArray note = noteOf(row);
            // Asked as bytes, then as the row's bytes at once, then as text.
            ASSERT_EQ(t.FieldByName("Note").AsUtf8(), note) << row;
            QByteArrayView read[2];
            ASSERT_TRUE(t.ReadBytes(fields, read));
            EXPECT_EQ(read[0], pis(row).toUtf8()) << row;
            EXPECT_EQ(read[1], note) << row;
            EXPECT_EQ(t.FieldByName("Note").AsString(), QString::fromLatin1(note)) << row;
            EXPECT_EQ(t.FieldByName("Flag").AsBoolean(), row % 3 != 0) << row;
            EXPECT_EQ(t.FieldByName("Pis").AsUtf8(), pis(row).toUtf8()) << row;
            if (row % 97 == 5) {
                // Kept: an edit given up, an append given up; the row reads as it was, and the read goes on.
                t.Edit();
                t.FieldByName("Note").SetAsString("changed");
                t.Cancel();
                t.Append();
                t.FieldByName("Note").SetAsString("new");
                t.Cancel();
                EXPECT_EQ(t.FieldByName("Note").AsUtf8(), note) << row;
                EXPECT_EQ(t.FieldByName("Pis").AsString(), pis(row)) << row;
            }
        }
        // Past its last row the range stays on it.
        EXPECT_EQ(t.FieldByName("Pis").AsString(), pis(row - 1));
        EXPECT_EQ(t.FieldByName("Note").AsUtf8(), noteOf(row - 1));
    }
    EXPECT_EQ(row, 600);
}

// One sequential read of the contracts of establishments asked for one after
// another (one statement read on from range to range) gives each one's rows
// in the order and number a search of its own range gives: establishments
// without a contract between and at both ends, one asked twice, one whose
// number begins another's, establishments passed over, and one asked after
// the read went past it.
TEST_F(TableStore, RangesReadOnInKeyOrderGiveWhatEachRangeSearchedGives) {
    database->createTable(contracts());
    {
        Table t(database, "Contracts");
        t.Open();
        Transaction tx(*database);
        // Establishments "1", "10", "11" ... "19", "2": some with no contract.
        const std::map<QString, int> counts{{"1", 3}, {"10", 0}, {"11", 300}, {"12", 1}, {"13", 0},
                                            {"14", 260}, {"15", 0}, {"16", 2}, {"2", 5}};
        int serial = 0;
        for (const auto& [cgc, n] : counts)
            for (int k = 0; k < n; ++k) {
                const QByteArray p = QByteArray::number(90000 - serial++).rightJustified(11, '0'), c = cgc.toUtf8();
                const QByteArray note = noteOf(serial);
                const QByteArrayView values[] = {"2009", c, "00", p, note, "0"};
                t.AppendRow(values);
            }
        tx.commit();
    }
    const auto rowsOf = [](Table& t) {
        QStringList out;
        for (; !t.Eof(); t.Next())
            out << t.FieldByName("Cgc").AsString() + '/' + t.FieldByName("Pis").AsString() + '/' +
                       QString::number(t.FieldByName("Note").AsUtf8().size());
        return out;
    };
    const QStringList asked = {"0", "1", "10", "11", "11", "13", "14", "16", "2", "3", "12", "2"};
    Table one(database, "Contracts");
    one.SetSequentialRead(true);
    one.Open();
    for (const QString& cgc : asked) {
        SCOPED_TRACE(cgc.toStdString());
        const QStringList key{"2009", cgc, "00"};
        Table searched(database, "Contracts");
        searched.Open();
        searched.SetRange(key, key);
        const QStringList expected = rowsOf(searched);
        one.SetRange(key, key);
        EXPECT_EQ(rowsOf(one), expected);
        EXPECT_EQ(one.IsEmpty(), expected.isEmpty());
    }
}
