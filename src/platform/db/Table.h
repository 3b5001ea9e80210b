#pragma once
#include "DataSet.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <span>
#include <vector>
#include <string>

namespace db {

// A table file opened as a dataset: a cursor in the order of its primary
// index (or of the index named), over the range set, with a one-record buffer
// for Edit and Append that Post writes and Cancel throws away.
class Table : public DataSet {
public:
    Table(std::shared_ptr<Database> database, const QString& tableName);
    ~Table() override;

    void SetDatabase(std::shared_ptr<Database> database) {
        dropStream(true);
        releaseAppend();
        DropSnapshotRows();
        if (database_) {
            database_->forgetSnapshotRowsKept(this);
            // The sequential read's own connection belongs to the folder left.
            if (streamConn_) database_->forgetOwnStream(this);
        }
        streamConn_.reset();
        ownSchema_.clear();
        fileVersion_ = 0;
        database_ = std::move(database);
        ownChanges_ = nullptr;
        write_ = WriteStatements{};
    }
    Database& database() const { return *database_; }
    // The rows kept from the finds by key of a read snapshot go.
    void DropSnapshotRows() { memo_ = {}; }
    const QString& TableName() const { return tableName_; }
    void SetTableName(const QString& name) {
        tableName_ = name;
        ownChanges_ = nullptr;
    }
    void SetIndexName(const QString& indexName);
    const QString& IndexName() const { return indexName_; }
    bool HasRange() const { return !rangeLow_.isEmpty() || !rangeHigh_.isEmpty(); }
    void SetExclusive(bool exclusive) { exclusive_ = exclusive; }
    // A read-only table (the lookups) reads through a connection of its own,
    // outside any transaction of the folder.
    void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
    bool ReadOnly() const { return readOnly_; }
    bool Exclusive() const { return exclusive_; }
    // A reader that goes through its rows from first to last (a check, a
    // file written) reads on through one statement held from row to row.
    // That statement keeps the table's file open for reading until the last
    // row is read, the cursor moves elsewhere or the table closes. Outside a
    // transaction that wrote the file, each row is read where SQLite holds
    // it, with no copy: a value's bytes (AsUtf8, ReadBytes) are valid until
    // the cursor moves, or the folder's connection must write the file (the
    // read is let go of then, the row kept as a copy). Ranges set one after
    // another in key order (each
    // establishment's contracts) are read on through the same statement, as
    // long as none of them begins before the one before ends.
    void SetSequentialRead(bool sequential);
    // Lets go of the file the sequential read keeps open for reading (while
    // it does, no other connection can commit to the file: another copy's
    // save waits, and is refused after its wait). The current row stays, as
    // a copy; the next row is searched for after it by key, in the file as
    // it then stands. Values read in place before are no longer valid.
    void ReleaseRead();
    // Whether another connection (another copy of the program, or this
    // copy's own folder connection) holds the file for writing while the
    // sequential read keeps it open: its commit waits for ReleaseRead.
    bool WriteWaiting();
    // Counts the changes to the table's file that the sequential read found
    // when it last began reading it: an equal count, no other connection
    // committed to the file between the reads. 0 before the first read.
    quint32 FileVersion() const { return fileVersion_; }
    // The same count as the sequential read's connection finds the file now
    // (as the read it keeps open sees it, while it keeps one): equal to a
    // count taken before, no other connection committed to the file between.
    quint32 FileVersionNow();
    // Holds the table's file for reading on the sequential read's own
    // connection, in one read transaction, until LetGoOfHeldRead: no other
    // copy can commit to the file meanwhile, and the read, let go of or not,
    // reads on in the state it held (see Database::HoldRead, for the reads
    // of the folder's connection). Busy when the file cannot be had now;
    // nothing is held then.
    void HoldRead();
    void LetGoOfHeldRead();
    // A reader that copes with reading on after its row in the file as
    // another copy's commit leaves it (see ReleaseRead) lets any connection
    // of the folder that must wait for a file let go of its read first:
    // another copy that holds the file waited for, while it waits to commit
    // to this table's, then commits, instead of both waiting until one of
    // them gives up.
    void SetReadLetGoWhenWaiting(bool on) { letGoWhenWaiting_ = on; }
    // The current row's identity in its file (kept when its values, its key
    // included, change); 0 when there is none.
    qint64 RowId() const { return pos_ >= 0 && pos_ < batch_.size() ? batch_.at(pos_).rowid : 0; }

    void Open() override;
    void Close() override;
    void First() override;
    void Next() override;
    void Prior();
    void Last();
    int RecordCount() override;

    // Index operations on the leading fields of the current index.
    bool FindKey(const QStringList& values);
    void FindNearest(const QStringList& values);
    void SetRange(const QStringList& low, const QStringList& high);
    void CancelRange();
    bool Locate(const QStringList& fields, const QStringList& values, bool caseInsensitive = false,
                bool partialKey = false);

    void Edit();
    void Append();
    void Insert() { Append(); }
    void Post();
    // Many rows loaded at once: a row given as the UTF-8 bytes of each field,
    // in field order (empty: the field's blank), stored as Append, setting
    // each field and Post would store it, but with no record made or kept.
    // The cursor stays where it was; reading on shows the new rows.
    void AppendRow(std::span<const QByteArrayView> values);
    // The current row's values of the text fields given (by index), as the
    // bytes read, each as Field::AsUtf8 gives it and valid as long: one call
    // for a reader that takes many columns of every row. False, with nothing
    // given, when the row is not as read (posted or being edited) or a field
    // is not text: then each field is asked on its own.
    bool ReadBytes(std::span<const int> fields, QByteArrayView* out);
    // Copies of the rows of another table's range (`low`, `high` as SetRange
    // takes them; the source's own range and cursor are left alone)
    // appended without being read into the process, a block at a time, in
    // the source's order: each
    // field named gets its SQL expression over the source row (its columns
    // as s."Name", ?1, ?2... bound to `parameters`, a null one as NULL),
    // every other field its blank. The expressions must give values as the
    // store keeps them (cut to the field, without trailing blanks): nothing
    // is cut here. `keep`, when set, is asked for each row of the range in
    // order, with the row's values of the source's text fields `keepFields`
    // as Field::AsUtf8 gives them, and says whether it is copied; it must
    // not use the folder. Each call copies up to `limit` rows and returns
    // how many; `done` says the range has been gone through. The fields, the
    // kept fields, the limit and the number of bounds stay as the first call
    // found them.
    struct CopiedField {
        int field;
        QString expression;
    };
    struct RangeCopy {
        QStringList low, high;
        std::vector<CopiedField> fields;
        std::vector<QByteArray> parameters;
        std::vector<int> keepFields;
        std::function<bool(std::span<const QByteArrayView>)> keep;
        int limit = 2048;
        bool done = false;
        // Where the next block reads on from: the last row asked about.
        bool started = false;
        std::vector<std::string> lastKey;
        qint64 lastRowid = 0;
        // The statements made for the tables the copy went between.
        struct Made {
            QString target, from;
            QString sql[2];  // the first block's, the next ones'
            QString lastKeySql;
            int keys = 0;
        } made;
        // Starts the range again, keeping the statements made.
        void Restart() {
            done = started = false;
            lastKey.clear();
            lastRowid = 0;
        }
    };
    int AppendRangeCopies(Table& source, RangeCopy& copy);
    void Cancel();
    void Delete();
    void EmptyTable();

    const TableDef& Definition() const { return def_; }

private:
    // A row as read holds its columns (the key's, then the fields') as the
    // bytes SQLite gave, decoded when asked for; the rows of one read share
    // one block of bytes. A row just posted holds its values decoded.
    // The bytes of a block: values of a few bytes each, most of a row, are
    // copied in place rather than by a call.
    class Bytes {
    public:
        const char* data() const { return p_.get(); }
        std::size_t size() const { return n_; }
        void reserve(std::size_t room) {
            if (room > cap_) grow(room);
        }
        void shrink_to_fit() {
            if (cap_ > n_) resizeRoom(n_);
        }
        void append(const char* s, std::size_t k) {
            if (n_ + k > cap_) grow(n_ + k);
            char* d = p_.get() + n_;
            if (k >= 8 && k <= 16) {
                std::uint64_t a, b;
                std::memcpy(&a, s, 8);
                std::memcpy(&b, s + k - 8, 8);
                std::memcpy(d, &a, 8);
                std::memcpy(d + k - 8, &b, 8);
            } else if (k < 8) {
                for (std::size_t i = 0; i < k; ++i) d[i] = s[i];
            } else {
                std::memcpy(d, s, k);
            }
            n_ += k;
        }

    private:
        void grow(std::size_t need) { resizeRoom(std::max(need, cap_ * 2)); }
        void resizeRoom(std::size_t room) {
            auto q = std::make_unique_for_overwrite<char[]>(room ? room : 1);
            if (n_) std::memcpy(q.get(), p_.get(), n_);
            p_ = std::move(q);
            cap_ = room;
        }
        std::unique_ptr<char[]> p_;
        std::size_t n_ = 0, cap_ = 0;
    };
    struct Block {
        Bytes raw;
        std::vector<quint32> ends;  // per column of every row: its end in raw, its kind in the top bits
    };
    struct Row {
        qint64 rowid = 0;
        QVector<Value> values;
        std::shared_ptr<const Block> block;
        int first = 0;  // the row's first column in the block
        int keys = 0;   // key columns in the block
        // Neither values nor a block: the stream's current row, read where
        // SQLite holds it; or a row the stream has read past, read again by
        // its rowid when asked for.
        bool inPlace = false;
        bool byRowid = false;
        bool isRaw() const { return bool(block); }
    };
    static void decodeColumn(const Row& row, int column, FieldType type, Value& out);
    QString keyText(const Row& row, int i) const;
    int keyCount(const Row& row) const;
    void decodePending(int index, Value& out) override;
    bool rawBytes(int index, QByteArrayView& out) override;
    QString selectList() const;
    mutable QString selectList_;
    mutable std::size_t selectListFields_ = 0;
    mutable QStringList selectListOrder_;
    struct FindKeyStatement {
        QString where;        // the key conditions
        QVector<int> widths;  // of the key columns
        QString schema, range, sql;
    };
    mutable QHash<int, FindKeyStatement> findKeyWhere_;  // by number of key values
    QHash<QString, QVector<Row>> memo_;  // rows found by key during a read snapshot
    quint64 memoSnapshot_ = 0;
    QString orderKey(bool withCollate) const;
    QString afterWhere(bool descending) const;
    QStringList storedBounds(const QStringList& values) const;  // rows after (before) a row given by its key and rowid
    QString rangeWhere(bool withHigh = true) const;
    void bindRange(struct sqlite3_stmt* st, int& pos) const;
    QVector<Row> fetchSql(const QString& sql, const std::function<void(struct sqlite3_stmt*, int&)>& bindExtra);
    void bindLow(struct sqlite3_stmt* st, int& pos) const;
    QVector<Row> readRows(struct sqlite3_stmt* st, int most, int& rc);
    // What a row read holds: which columns are typed, the key columns before
    // the fields, all the columns.
    struct RowShape {
        QVector<bool> typed;
        int keys = 0;
        int columns = 0;
    };
    RowShape rowShape() const;
    static QVector<Row> readRows(struct sqlite3_stmt* st, int most, int& rc, qsizetype& hint, const RowShape& shape);
    bool readOnFromStream();
    void keepStreamAt(const QVector<Row>& rows, bool ended);
    struct Stream {
        Connection* conn = nullptr;
        quint64 epoch = 0;
        struct sqlite3_stmt* st = nullptr;
        QString sql;
        bool reading = false;  // stepped, with rows still to come
        bool ended = false;    // stepped to its end: the batch it read last holds the last rows
        quint64 stamp = 0;     // the folder's change count when it began
        std::shared_ptr<const void> batch;  // the rows it read last (held: no other batch takes their place)
        // On the table's own connection, its rows read in place. Its upper
        // bound is checked here, so that it reads on into the next range:
        // it stands on the row after the range it served last (`parked`),
        // and serves any range that begins after that one's end (`served`).
        bool own = false;
        bool parked = false;
        bool servesRanges = false;
        QStringList served;
    } stream_;
    bool sequential_ = false;
    bool letGoWhenWaiting_ = false;
    quint32 fileVersion_ = 0;  // of the stream's file, when it last began reading
    void dropStream(bool finalize = false);
    // A sequential read of a table the program writes, begun outside a
    // transaction, steps through a connection of the table's own, so that
    // the folder's connection stays free for what is asked meanwhile.
    std::unique_ptr<Connection> streamConn_;
    QString ownSchema_;  // the file's schema there, once its cache is made small
    Connection& streamConnection();
    bool ownStreamLive() const {
        return stream_.own && stream_.st && stream_.conn && stream_.epoch == stream_.conn->statementEpoch();
    }
    bool inPlaceCurrent() const { return pos_ >= 0 && pos_ < batch_.size() && batch_.at(pos_).inPlace; }
    // The rows of the stream on the table's own connection.
    QVector<Row> startOwnStream(const QString& extraWhere, const std::function<void(sqlite3_stmt*, int&)>& bindExtra);
    bool stepInPlace();
    bool readOnIntoRange();
    // Whether the statement's current row lies beyond the range's upper bound.
    bool pastHighBound() const;
    // A row read in place, or to be read again, copied into a block of its own.
    void settleCurrent();
    Row rowByRowid(qint64 rowid);
    void columnOfCurrent(int column, FieldType type, Value& out) const;
    std::vector<QByteArray> highBytes_;  // the range's upper bound as stored, for pastHighBound
    std::vector<int> keyColumns_;        // the key fields' columns in a row read, in key order
    std::vector<int> keyColumns() const;
    friend class Database;  // lets go of the stream when the folder's connection must write the file
    // Whether the sequential read's statement, on the table's own connection,
    // keeps the file open for reading now.
    bool keepsOwnRead() const { return stream_.reading && ownStreamLive(); }
    QVector<Row> fetch(const QString& extraWhere, const std::function<void(sqlite3_stmt*, int&)>& bindExtra,
                       bool descending, int limit);
    void setCurrent(const QVector<Row>& rows, int pos);
    void loadCurrent();
    void clearCurrent();
    void afterRow(bool descending);
    void checkBrowse();
    static void readRow(sqlite3_stmt* st, Block& block, Row& row, const RowShape& shape);
    const QVector<int>& keyFieldIndexes() const;
    QString schemaTable();
    Connection& conn() const { return database_->connection(readOnly_, tableName_); }
    void checkWritable() const;
    struct sqlite3_stmt* writeStatement(Connection& c, bool insert);

    std::shared_ptr<Database> database_;
    QString tableName_;
    QString indexName_;
    bool exclusive_ = false;
    bool readOnly_ = false;
    std::unique_ptr<TableLock> lock_;
    TableDef def_;
    QStringList orderFields_;
    bool orderNoCase_ = false;
    QStringList rangeLow_, rangeHigh_;
    bool lowBoundAsFilter_ = false;  // while reading on after a row
    QVector<Row> batch_;
    int pos_ = -1;
    quint64 stamp_ = 0;
    // The changes made to this table's file, counted by the database.
    quint64* ownChanges_ = nullptr;
    quint64 changeStamp() const {
        return ownChanges_ ? database_->changeStamp(ownChanges_) : database_->changeCount();
    }
    void noteOwnChange() { database_->noteChange(tableName_, ownChanges_); }
    Row saved_;
    QString insertSql_, updateSql_, storedRowSql_;  // built once per opening
    // The insert and update statements of the attachment they were made for,
    // kept while the connection keeps its statements: a long append then
    // neither rebuilds nor looks up their text per row.
    struct WriteStatements {
        Connection* conn = nullptr;
        quint64 epoch = 0;
        QString target;
        sqlite3_stmt* insert = nullptr;
        sqlite3_stmt* update = nullptr;
        quint64 transaction = 0;  // the transaction in which the file was last checked
    } write_;
    // AppendRow's insert, of this table alone: the values of a row are kept
    // here and bound where they lie, so a value that keeps its length from
    // the row before needs no new binding (most fields of a long load).
    struct AppendStatement {
        Connection* conn = nullptr;
        quint64 epoch = 0;
        QString target;
        sqlite3_stmt* insert = nullptr;
        std::unique_ptr<char[]> room;      // the bytes bound: field i's at at[i], up to at[i + 1]
        std::vector<std::size_t> at;
        std::vector<int> width;            // per field: its width
        std::vector<std::string> longer;   // per field: a value longer than its room
        std::vector<const char*> boundAt;  // per field: where its binding points (null: none yet)
        std::vector<std::size_t> boundBytes;
        std::vector<int> boundFlag;        // per boolean field: the value bound (-1: none yet)
    } append_;
    void releaseAppend();
    mutable qsizetype rawHint_ = 64;  // the bytes of the largest row read so far (on average over a read)
    QVector<Value> blank_;  // a new record's values
    QVector<Value> spare_;  // the values of a row posted before, held by nothing else
    QByteArray utf8_;  // the encoded values of the row being posted
    mutable QVector<int> keyFieldIndexes_;  // of the order fields among the fields; -1 when absent
    mutable QStringList keyFieldOrder_;     // the order fields they were found for
    mutable QVector<bool> typed_;  // per column read: its storage type matters (a boolean's)
    mutable QVector<int> keyColumn_;  // per key: its own column among those read, -1 when read as its field
    mutable int extraKeys_ = 0;       // the key columns read before the fields
    std::vector<int> textFieldsRead_;  // the fields ReadBytes last found all text
    bool textFieldsInOrder_ = false;   // and each the one after the field before
    // An edited row is written only over the row as this dataset read it:
    // another user's change since is refused, not overwritten unseen.
    const Row& rowAsRead() const;
    void checkStoredAsRead(Connection& c, const Row& asRead);
    quint64 reads_ = 0;  // counts the rows made current by a read
    // The row as read before a post inside a transaction: should that
    // transaction be rolled back, the row shown (the one posted) is no longer
    // what is stored, and an edit of it again compares with this one.
    struct PostedInTransaction {
        bool set = false;
        quint64 transaction = 0;
        quint64 reads = 0;  // the reads made when it was posted: a later one shows the row as stored
        Row before;
    } posted_;
};

// Makes the SQL function the copies of rows ask through known to a
// connection of the store.
void RegisterCopyFunction(::sqlite3* connection);

}  // namespace db
