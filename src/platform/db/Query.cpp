/*
 * Runs SQL text against a Database: the table files the text names are attached and held for
 * shared use by TableLocks, and every named parameter is bound as text. A scrollable Open steps
 * the whole result once, packing each row into blocks_ with rowStart_ giving its place, and the
 * cursor methods unpack one row at a time into buffer_ through loadRow. A unidirectional Open
 * keeps a statement of its own in stream_ and steps it as Next moves, so it never holds more than
 * the current row. ReadEach hands rows to a callback without keeping them, and ExecSQL runs a
 * statement only for its effect. Changing the text or the direction closes the query first.
 */
#include "Query.h"
#include "RowOrder.h"

#include <QSet>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace db {

Query::Query(std::shared_ptr<Database> database) : database_(std::move(database)) { name_ = QStringLiteral("query"); }

Query::~Query() {
    if (stream_) sqlite3_finalize(stream_);
}

void Query::SetUniDirectional(bool on) {
    // The same direction keeps an open result; a change closes it, since rows and stream belong to
    // one direction each.
    if (on == uniDirectional_) return;
    Close();
    uniDirectional_ = on;
}

void Query::SetSQL(const QString& text) {
    Close();
    // Kept as lines; Text() joins them with '\n' again, so the text run is the text given.
    sql_ = text.split('\n');
}

Param& Query::ParamByName(const QString& name) {
    // Names match without case, so ":Code" and ":code" reach one Param; a name not found is added
    // with an empty text, so an unset parameter binds as '' and not as NULL.
    for (auto it = params_.begin(); it != params_.end(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0) return it.value();
    return params_[name];
}

sqlite3_stmt* Query::prepareBound(std::vector<std::unique_ptr<TableLock>>& locks) {
    const QString text = Text();
    // The text on one line; the usage errors of checkScrollable and SortRows quote it.
    name_ = text.simplified();
    // Locks go into the caller's vector and last as long as it does: one call for Open, ReadEach
    // and ExecSQL, the stream's life for openStream. A file this process holds already is skipped.
    for (const QString& path : database_->attachAllNamedIn(text))
        if (!TableLock::HeldHere(path)) locks.push_back(std::make_unique<TableLock>(path, false));
    sqlite3_stmt* st = database_->prepare(text);
    bindParams(st);
    return st;
}

sqlite3_stmt* Query::prepareOwnBound(std::vector<std::unique_ptr<TableLock>>& locks) {
    const QString text = Text();
    name_ = text.simplified();
    for (const QString& path : database_->attachAllNamedIn(text))
        if (!TableLock::HeldHere(path)) locks.push_back(std::make_unique<TableLock>(path, false));
    sqlite3_stmt* st = nullptr;
    // Prepared on the handle itself, so the statement is the caller's to finalize; a failed one is
    // finalized before the error is reported.
    const int rc = sqlite3_prepare_v2(database_->handle(), text.toUtf8().constData(), -1, &st, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(st);
        database_->fail(rc, text);
    }
    bindParams(st);
    return st;
}

int Query::ReadEach(const std::function<void(std::span<const QByteArrayView>)>& row,
                    const std::function<void()>& between) {
    Close();
    std::vector<std::unique_ptr<TableLock>> locks;
    sqlite3_stmt* st = prepareOwnBound(locks);
    // One view per column, reused for each row: the views point into SQLite's memory and last only
    // until the next step, so `row` must copy what it keeps.
    std::vector<QByteArrayView> values(std::size_t(sqlite3_column_count(st)));
    int rows = 0;
    int rc;
    try {
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            for (std::size_t c = 0; c < values.size(); ++c) {
                if (sqlite3_column_type(st, int(c)) == SQLITE_NULL) {
                    values[c] = QByteArrayView();
                    continue;
                }
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, int(c)));
                values[c] = QByteArrayView(text, sqlite3_column_bytes(st, int(c)));
            }
            row(values);
            // Called after every 256th row: for 1000 rows, after rows 256, 512 and 768.
            if (++rows % 256 == 0 && between) between();
        }
    } catch (...) {
        // A throw from `row` or `between` finalizes the statement before passing on; the locks go
        // with the vector.
        sqlite3_finalize(st);
        throw;
    }
    sqlite3_finalize(st);
    // Any other end of stepping (a busy file, for one) is reported once the statement is
    // finalized.
    if (rc != SQLITE_DONE) database_->fail(rc, Text());
    return rows;
}

void Query::bindParams(sqlite3_stmt* st) {
    const int n = sqlite3_bind_parameter_count(st);
    for (int i = 1; i <= n; ++i) {
        const char* raw = sqlite3_bind_parameter_name(st, i);
        // A positional "?" has no name and stays unbound; a named one's first character is its
        // prefix, dropped below.
        if (!raw) continue;
        const QString pname = QString::fromUtf8(raw + 1);
        const QByteArray v = ParamByName(pname).AsString.toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, as `v` ends with the iteration.
        sqlite3_bind_text(st, i, v.constData(), v.size(), SQLITE_TRANSIENT);
    }
}

void Query::buildFieldsOf(sqlite3_stmt* st) {
    QList<FieldDef> defs;
    const int cols = sqlite3_column_count(st);
    QSet<QString> seen;
    for (int c = 0; c < cols; ++c) {
        // A join's repeated column takes "_1", "_2", ... as the original
        // engine named it (cut so that the name stays within 25 characters).
        const QString name = QString::fromUtf8(sqlite3_column_name(st, c));
        QString unique = name;
        // Three columns "CODE" become "CODE", "CODE_1" and "CODE_2": the third tries "_1", finds
        // it taken, then "_2". A 24-character name plus "_1" would be 26, so it is cut to 22
        // characters first.
        for (int n = 1; seen.contains(unique.toLower()); ++n) {
            const QString suffix = QLatin1Char('_') + QString::number(n);
            unique = (name.size() + suffix.size() > 25 ? name.left(22) : name) + suffix;
        }
        seen.insert(unique.toLower());
        // Every column is a text field; the values are kept as text whatever their storage type.
        defs << textField(unique, 0);
    }
    buildFields(defs);
}

namespace {

// A column's length: one byte below 254, else 254 and four bytes; 255 is NULL.
constexpr unsigned char kLongLength = 254;
constexpr unsigned char kNull = 255;
// Each block reserves at least 1 MiB; a row larger than that gets a block of exactly its size.
constexpr qsizetype kBlockSize = 1 << 20;

void appendColumn(std::string& row, const char* bytes, int size, bool isNull) {
    if (isNull) {
        row.push_back(char(kNull));
        return;
    }
    // A 10-byte value is written as one byte 10 and its bytes; one of 300 bytes as 254, four
    // length bytes in host order and its bytes, 305 in all. A 254-byte value takes the long form
    // too.
    if (size < kLongLength) {
        row.push_back(char(size));
    } else {
        row.push_back(char(kLongLength));
        const quint32 length = quint32(size);
        row.append(reinterpret_cast<const char*>(&length), sizeof length);
    }
    row.append(bytes, std::size_t(size));
}

// The column at `at`: where its bytes start and how many (-1 for NULL);
// `at` moves past it.
qsizetype columnAt(const char* data, qsizetype& at, qsizetype& start) {
    // Nothing is checked: `at` must stand on a column appendColumn wrote.
    const auto mark = static_cast<unsigned char>(data[at++]);
    if (mark == kNull) {
        start = at;
        return -1;
    }
    qsizetype length = mark;
    if (mark == kLongLength) {
        quint32 l;
        // Copied, as the length may lie at any alignment.
        memcpy(&l, data + at, sizeof l);
        at += sizeof l;
        length = l;
    }
    start = at;
    at += length;
    return length;
}

QString takeColumn(const char* data, qsizetype& at) {
    qsizetype start;
    const qsizetype length = columnAt(data, at, start);
    return length < 0 ? QString() : QString::fromUtf8(data + start, length);
}

}  // namespace

void Query::Open() { Open(nullptr); }

void Query::Open(const std::function<void()>& whileReading) {
    // An open query is left as it is, cursor included.
    if (Active()) return;
    if (uniDirectional_) {
        openStream();
        return;
    }
    std::vector<std::unique_ptr<TableLock>> locks;
    // Whatever runs between the rows may attach a file, which finalizes the
    // connection's statements: the statement is then none of them.
    sqlite3_stmt* st = whileReading ? prepareOwnBound(locks) : prepareBound(locks);
    buildFieldsOf(st);
    blocks_.clear();
    rowStart_.clear();
    int rc;
    try {
        rc = readRows(st, whileReading);
    } catch (...) {
        // A statement of the query's own is finalized, a connection's only reset; either way
        // fields and rows are dropped, so a failed Open leaves nothing read.
        if (whileReading) sqlite3_finalize(st);
        else sqlite3_reset(st);
        fields_.clear();
        blocks_.clear();
        rowStart_.clear();
        throw;
    }
    if (whileReading) sqlite3_finalize(st);
    else sqlite3_reset(st);
    if (rc != SQLITE_DONE) {
        fields_.clear();
        blocks_.clear();
        rowStart_.clear();
        database_->fail(rc, Text());
    }
    state_ = DataSetState::Browse;
    // The cursor starts on the first row.
    First();
}

int Query::readRows(sqlite3_stmt* st, const std::function<void()>& whileReading) {
    const int cols = sqlite3_column_count(st);
    std::string row;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        row.clear();
        for (int c = 0; c < cols; ++c) {
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_NULL: appendColumn(row, nullptr, 0, true); break;
            case SQLITE_INTEGER: {
                // An integer is kept as its decimal digits, a float as QString::number writes it
                // by default (six significant digits).
                const QByteArray n = QByteArray::number(sqlite3_column_int64(st, c));
                appendColumn(row, n.constData(), int(n.size()), false);
                break;
            }
            case SQLITE_FLOAT: {
                const QByteArray n = QString::number(sqlite3_column_double(st, c)).toUtf8();
                appendColumn(row, n.constData(), int(n.size()), false);
                break;
            }
            default: {
                const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
                appendColumn(row, t, sqlite3_column_bytes(st, c), false);
            }
            }
        }
        const qsizetype size = qsizetype(row.size());
        // A row that does not fit the last block's reserved room starts a new block, so no block
        // grows past its reservation and earlier rows never move.
        if (blocks_.empty() || blocks_.back().size() + size > blocks_.back().capacity()) {
            blocks_.emplace_back();
            blocks_.back().reserve(std::max(kBlockSize, size));
        }
        QByteArray& block = blocks_.back();
        // Block number above, offset below: the third block at offset 4096 gives
        // 0x0000000200001000.
        rowStart_.push_back((quint64(blocks_.size() - 1) << 32) | quint64(block.size()));
        block.append(row.data(), size);
        if (whileReading && rowStart_.size() % 256 == 0) whileReading();
    }
    return rc;
}

void Query::SortRows(const QList<int>& columns, const std::function<void()>& between) {
    checkActive();
    checkScrollable();
    // Columns are unpacked only up to the highest one asked for; an empty list sorts on nothing
    // and the stable sort leaves the read order.
    const int last = columns.isEmpty() ? -1 : *std::max_element(columns.cbegin(), columns.cend());
    if (last >= int(fields_.size()) || (!columns.isEmpty() && *std::min_element(columns.cbegin(), columns.cend()) < 0))
        throw DbError(ErrorKind::Usage, kGeneralError, QStringLiteral("No such column to sort by.\n%1").arg(name_));
    // Each row's values of the columns, where its block holds them; a null
    // one as null data.
    const std::size_t rows = rowStart_.size();
    const std::size_t width = std::size_t(columns.size());
    // Views into blocks_, which sorting never touches: only the order of rowStart_ changes.
    std::vector<QByteArrayView> values(rows * width);
    for (std::size_t r = 0; r < rows; ++r) {
        const quint64 place = rowStart_[r];
        const char* data = blocks_[std::size_t(place >> 32)].constData();
        qsizetype at = qsizetype(place & 0xFFFFFFFFu);
        for (int c = 0; c <= last; ++c) {
            qsizetype start;
            const qsizetype length = columnAt(data, at, start);
            // A column listed twice fills each of its slots.
            for (std::size_t k = 0; k < width; ++k)
                if (columns[qsizetype(k)] == c)
                    values[r * width + k] = length < 0 ? QByteArrayView() : QByteArrayView(data + start, length);
        }
    }
    std::vector<quint32> order(rows);
    for (std::size_t r = 0; r < rows; ++r) order[r] = quint32(r);
    SortInSteps(
        order,
        [&](quint32 a, quint32 b) {
            for (std::size_t k = 0; k < width; ++k)
                if (const int c = CompareAsStored(values[a * width + k], values[b * width + k])) return c < 0;
            return false;
        },
        between);
    std::vector<quint64> starts(rows);
    // The places are rearranged, the blocks stay as they are.
    for (std::size_t r = 0; r < rows; ++r) starts[r] = rowStart_[order[r]];
    rowStart_.swap(starts);
    First();
}

void Query::loadRow(int row) {
    pos_ = row;
    const quint64 place = rowStart_[std::size_t(row)];
    const char* data = blocks_[std::size_t(place >> 32)].constData();
    qsizetype at = qsizetype(place & 0xFFFFFFFFu);
    // Every column of the row is unpacked into buffer_ as text, a NULL as a null text.
    for (int c = 0; c < buffer_.size(); ++c) buffer_[c] = Value::ofText(takeColumn(data, at));
}

QString Query::ValueAt(int row, int column) const {
    // A unidirectional query keeps no rows, so it always gets the empty text here.
    if (row < 0 || std::size_t(row) >= rowStart_.size() || column < 0 || column >= int(fields_.size()))
        return QString();
    const quint64 place = rowStart_[std::size_t(row)];
    const char* data = blocks_[std::size_t(place >> 32)].constData();
    qsizetype at = qsizetype(place & 0xFFFFFFFFu);
    qsizetype start;
    // Earlier columns are skipped by their lengths, so a later column costs more to reach.
    for (int c = 0; c < column; ++c) columnAt(data, at, start);
    return takeColumn(data, at);
}

void Query::Close() {
    DataSet::Close();
    blocks_.clear();
    rowStart_.clear();
    pos_ = -1;
    if (stream_) {
        sqlite3_finalize(stream_);
        stream_ = nullptr;
    }
    // Cleared after the statement is finalized: the tables stay held while it could still read
    // them.
    streamLocks_.clear();
}

void Query::openStream() {
    try {
        stream_ = prepareOwnBound(streamLocks_);
    } catch (...) {
        // stream_ was never set, so the locks taken so far are let go here.
        streamLocks_.clear();
        throw;
    }
    buildFieldsOf(stream_);
    state_ = DataSetState::Browse;
    First();
}

void Query::stepStream() {
    const int rc = sqlite3_step(stream_);
    if (rc == SQLITE_ROW) {
        // The same text forms readRows keeps, made into QStrings at once.
        for (int c = 0; c < buffer_.size(); ++c) {
            switch (sqlite3_column_type(stream_, c)) {
            case SQLITE_NULL: buffer_[c] = Value::ofText(QString()); break;
            case SQLITE_INTEGER: buffer_[c] = Value::ofText(QString::number(sqlite3_column_int64(stream_, c))); break;
            case SQLITE_FLOAT: buffer_[c] = Value::ofText(QString::number(sqlite3_column_double(stream_, c))); break;
            default:
                buffer_[c] = Value::ofText(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stream_, c)),
                                                             sqlite3_column_bytes(stream_, c)));
            }
        }
        return;
    }
    eof_ = true;
    // On an error the text is taken, the query closed (statement and locks gone) and the error
    // reported.
    if (rc != SQLITE_DONE) {
        const QString text = Text();
        Close();
        database_->fail(rc, text);
    }
}

void Query::checkScrollable() const {
    if (uniDirectional_)
        throw DbError(ErrorKind::Usage, kGeneralError,
                      QStringLiteral("Operation not applicable to a unidirectional dataset.\n%1").arg(name_));
}

void Query::ExecSQL() {
    std::vector<std::unique_ptr<TableLock>> locks;
    sqlite3_stmt* st = prepareBound(locks);
    // A write outside a transaction commits at once: it waits for another
    // copy's hold of the declaration first (Database::WaitForHoldsBeforeWriting).
    if (!database_->inTransaction() && !sqlite3_stmt_readonly(st))
        database_->WaitForHoldsBeforeWriting(database_->attachAllNamedIn(Text()));
    int rc;
    // Rows a statement returns are stepped through and dropped.
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {}
    sqlite3_reset(st);
    if (rc != SQLITE_DONE) database_->fail(rc, Text());
    // The connection's count of rows changed by its latest insert, update or delete.
    rowsAffected_ = sqlite3_changes(database_->handle());
    database_->noteChange();
}

void Query::First() {
    checkActive();
    if (uniDirectional_) {
        // Reset keeps the bindings, so First runs the statement again from its start with the same
        // parameters.
        sqlite3_reset(stream_);
        pos_ = 0;
        bof_ = true;
        eof_ = false;
        stepStream();
        empty_ = eof_;
        // No row: pos_ -1, so RecordCount gives 0.
        if (empty_) pos_ = -1;
        return;
    }
    // pos_ is 0 even when empty; RecNo reports -1 through empty_.
    pos_ = 0;
    empty_ = rowStart_.empty();
    eof_ = empty_;
    bof_ = true;
    if (!empty_) loadRow(0);
}

void Query::Next() {
    checkActive();
    if (uniDirectional_) {
        if (eof_) return;
        stepStream();
        if (!eof_) {
            // pos_ counts the rows read, so RecordCount is pos_ + 1.
            ++pos_;
            bof_ = false;
        }
        return;
    }
    // Past the last row only eof_ changes: the row and pos_ stay.
    if (empty_ || std::size_t(pos_ + 1) >= rowStart_.size()) { eof_ = true; return; }
    loadRow(pos_ + 1);
    bof_ = false;
}

// Before the first row the cursor stays where it is and reports the beginning.
void Query::Prior() {
    checkActive();
    checkScrollable();
    if (empty_ || pos_ <= 0) { bof_ = true; return; }
    loadRow(pos_ - 1);
    eof_ = false;
}

void Query::Last() {
    checkActive();
    checkScrollable();
    empty_ = rowStart_.empty();
    bof_ = empty_;
    // Last always reports the end, as it stands on the final row.
    eof_ = true;
    if (!empty_) loadRow(int(rowStart_.size()) - 1);
}

void Query::MoveTo(int row) {
    checkActive();
    checkScrollable();
    // An empty result or a row out of range leaves the cursor and its flags as they were.
    if (empty_ || row < 0 || std::size_t(row) >= rowStart_.size()) return;
    loadRow(row);
    bof_ = row == 0;
    eof_ = false;
}

}  // namespace db
