/*
 * Implements fields over a per-record buffer of Values. Setters cut and trim text to the column
 * width, keeping plain ASCII as raw bytes and anything else as a QString, and getters convert
 * between text, UTF-8 and boolean. A record may load lazily, each column decoded on first read,
 * with per-column generation numbers marking which buffer slots belong to the current record.
 */
#include "DataSet.h"

#include <atomic>
#include <cstring>

namespace db {

QString normalizeText(const QString& value, int width) {
    // Most values already are as stored: no copy is made then.
    qsizetype end = value.size();
    if (width > 0 && end > width) {
        // Never keep half of a surrogate pair: it is no character at all.
        const bool split = value.at(width - 1).isHighSurrogate() && value.at(width).isLowSurrogate();
        end = split ? width - 1 : width;
    }
    const QChar* p = value.constData();
    while (end > 0 && p[end - 1] == QLatin1Char(' ')) --end;
    // Example: width 5 and "ab   cd" cut to "ab   " and trim to "ab"; with nothing to cut or trim,
    // the very string given is returned.
    if (end == value.size()) return value;
    return value.left(end);
}

QString Field::AsString() const {
    const Value& v = owner_->valueAt(index_);
    if (v.kind == Value::Text && def_.type == FieldType::Text) return v.text;
    if (v.isNull()) return QString();
    // A boolean field reads as "True" or "False", unlike the lower-case forms of Value::toString.
    if (def_.type == FieldType::Boolean) return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return v.toString();
}

void Field::SetAsString(const QString& value) {
    if (def_.type == FieldType::Boolean) {
        owner_->setValue(index_, Value::ofBool(value.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0 ||
                                               value == QLatin1String("1")));
        return;
    }
    // Most values need no cutting nor trimming: kept as given, without a copy made.
    const qsizetype n = value.size();
    // The text is stored as given only when it fits the width and does not end in a blank;
    // anything else goes through normalizeText first.
    if ((def_.width <= 0 || n <= def_.width) && (n == 0 || value.constData()[n - 1] != QLatin1Char(' ')))
        owner_->setText(index_, value);
    else
        owner_->setText(index_, normalizeText(value, def_.width));
}

QByteArrayView Field::AsUtf8() const {
    QByteArrayView raw;
    // Undecoded bytes come straight from the dataset without a decode; a boolean field skips this
    // and always goes through AsString.
    if (def_.type != FieldType::Boolean && owner_->pendingBytes(index_, raw)) return raw;
    const Value& v = owner_->valueAt(index_);
    if (v.kind == Value::Utf8 && def_.type == FieldType::Text) return QByteArrayView(v.bytes.data(), qsizetype(v.bytes.size()));
    const QString text = AsString();
    if (text.isNull()) return QByteArrayView();
    // Text held as a QString is converted into utf8_, and the returned view points there until the
    // next such call.
    utf8_ = text.toUtf8();
    return utf8_;
}

void Field::SetAsUtf8(QByteArrayView value) {
    const char* p = value.data();
    qsizetype n = value.size();
    bool ascii = def_.type != FieldType::Boolean && p != nullptr;
    if (ascii && n >= 8) {
        // Eight bytes at a time, the last eight overlapping: no top bit set.
        quint64 seen = 0, word;
        // Example: 13 bytes read the word at 0 in the loop, then the word at 5, so every byte is
        // checked once or twice.
        for (qsizetype i = 0; i + 8 <= n; i += 8) {
            std::memcpy(&word, p + i, 8);
            seen |= word;
        }
        std::memcpy(&word, p + n - 8, 8);
        ascii = ((seen | word) & 0x8080808080808080ull) == 0;
    } else if (ascii && n >= 4) {
        quint32 head, tail;
        std::memcpy(&head, p, 4);
        std::memcpy(&tail, p + n - 4, 4);
        ascii = ((head | tail) & 0x80808080u) == 0;
    } else {
        for (qsizetype i = 0; i < n && ascii; ++i) ascii = static_cast<unsigned char>(p[i]) < 0x80;
    }
    if (!ascii) {
        SetAsString(QString::fromUtf8(value));
        return;
    }
    // Plain ASCII: a byte is a character, cut and trimmed as a text would be.
    if (def_.width > 0 && n > def_.width) n = def_.width;
    while (n > 0 && p[n - 1] == ' ') --n;
    owner_->setBytes(index_, QByteArrayView(p, n));
}

bool Field::AsBoolean() const {
    const Value& v = owner_->valueAt(index_);
    // Only "1" and "true" in any case read as true here, stricter than Value::toBool, which takes
    // any non-empty text but "0" and "false".
    if (v.kind == Value::Text) return v.text == QLatin1String("1") || v.text.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0;
    if (v.kind == Value::Utf8) {
        const QLatin1String b(v.bytes.data(), qsizetype(v.bytes.size()));
        return b == QLatin1String("1") || b.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    }
    return v.toBool();
}

void Field::SetAsBoolean(bool value) { owner_->setValue(index_, Value::ofBool(value)); }

int Field::AsInteger() const {
    const Value& v = owner_->valueAt(index_);
    bool ok = false;
    const int n = v.toString().trimmed().toInt(&ok);
    if (ok) return n;
    // A boolean's text is "true" or "false", which never parses, so a true boolean gives 1 and any
    // other unparsable value 0.
    return v.kind == Value::Bool && v.flag ? 1 : 0;
}

bool Field::IsNull() const {
    const Value& v = owner_->valueAt(index_);
    // Unlike Value::isNull, an empty text or empty bytes count as null too.
    return v.isNull() || (v.kind == Value::Text && v.text.isEmpty()) || (v.kind == Value::Utf8 && v.bytes.empty());
}

void Field::Clear() {
    owner_->setValue(index_, def_.type == FieldType::Boolean ? Value::ofBool(false) : Value::ofText(QString(), true));
}

QString Field::DisplayText() const { return OnGetText ? OnGetText(*this) : AsString(); }

void DataSet::Close() {
    state_ = DataSetState::Inactive;
    // Field pointers handed out before are left dangling; FieldsMade changes only when buildFields
    // runs again.
    fields_.clear();
    byName_.clear();
    buffer_.clear();
    lazy_ = false;
    decodedGen_.clear();
    eof_ = bof_ = empty_ = true;
}

void DataSet::checkActive() const {
    if (state_ == DataSetState::Inactive)
        throw DbError(ErrorKind::Usage, kGeneralError, QStringLiteral("Cannot perform this operation on a closed dataset.\n%1").arg(name_));
}

Field* DataSet::FindField(const QString& name) {
    auto it = byName_.constFind(name);
    if (it != byName_.constEnd()) return *it;
    // byName_ holds each name both as defined and in lower case, so "NAME" finds a field defined
    // as "Name".
    it = byName_.constFind(name.toLower());
    return it != byName_.constEnd() ? *it : nullptr;
}

Field& DataSet::FieldByName(const QString& name) {
    checkActive();
    if (Field* f = FindField(name)) return *f;
    throw DbError(ErrorKind::Usage, kFieldNotFound, QStringLiteral("Field '%1' not found.\n%2").arg(name, name_));
}

void DataSet::notEditing() const {
    throw DbError(ErrorKind::Usage, kNotEditing, QStringLiteral("Dataset not in edit or insert mode.\n%1").arg(name_));
}

void DataSet::setValue(int index, Value value) {
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert) [[unlikely]]
        notEditing();
    buffer_[index] = std::move(value);
    // Marking the column decoded keeps valueAt from later overwriting the value just set with the
    // record's undecoded one.
    if (lazy_) decodedGen_[index] = recordGen_;
}

void DataSet::setText(int index, const QString& text) {
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert) [[unlikely]]
        notEditing();
    Value& v = buffer_[index];
    v.text = text;
    v.kind = Value::Text;
    v.stored = true;
    if (lazy_) decodedGen_[index] = recordGen_;
}

void DataSet::beginLazyRecord() {
    // Generation 0 means never decoded; on wrap-around every column goes back to 0 and counting
    // restarts at 1, so no stale mark can match the new record.
    if (++recordGen_ == 0) {
        decodedGen_.fill(0);
        recordGen_ = 1;
    }
    lazy_ = true;
}

void DataSet::buildFields(const QList<FieldDef>& defs) {
    // One counter shared by every dataset keeps FieldsMade unique across datasets and opens.
    static std::atomic<quint64> made{0};
    fieldsMade_ = ++made;
    fields_.clear();
    byName_.clear();
    int i = 0;
    for (const auto& d : defs) {
        fields_.push_back(std::make_unique<Field>(this, i++, d));
        byName_.insert(d.name, fields_.back().get());
        byName_.insert(d.name.toLower(), fields_.back().get());
    }
    buffer_ = QVector<Value>(defs.size());
    lazy_ = false;
    // Zeros mark every column pending for the next lazy record, as beginLazyRecord always leaves
    // recordGen_ at 1 or more.
    decodedGen_ = QVector<quint32>(defs.size(), 0);
}

}  // namespace db
