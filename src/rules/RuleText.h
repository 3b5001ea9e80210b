#pragma once
// Small text steps that every field rule repeats. Inline and allocation-free
// where possible: the whole-declaration check runs the rules over every
// contract.

#include "platform/db/Table.h"
#include "rules/Latin1.h"
#include "rules/ugConstantes.h"
#include "shell/UdmLobrix.h"
#include "shell/ugDigitos.h"
#include "shell/ugFuncoes.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace rules {

// The rules' trim: leading and trailing characters of code 32 or below.
inline QString Trim(const QString& s) {
    qsizetype b = 0, e = s.size();
    while (b < e && s.at(b).unicode() <= 32) ++b;
    while (e > b && s.at(e - 1).unicode() <= 32) --e;
    if (b == 0 && e == s.size()) return s;
    return s.mid(b, e - b);
}

// Trim as a view of the text itself, for a value that is only tested: no
// copy made, no count of its sharers touched.
inline QStringView TrimView(QStringView s) {
    qsizetype b = 0, e = s.size();
    while (b < e && s[b].unicode() <= 32) ++b;
    while (e > b && s[e - 1].unicode() <= 32) --e;
    return s.sliced(b, e - b);
}

// IsAllDigits of a view: at least one digit and nothing else once the
// characters of code 32 or below are trimmed from both ends.
inline bool AllDigits(QStringView s) {
    const QStringView t = TrimView(s);
    return !t.isEmpty() && AllDigitChars(t);
}

// IsAllZeros of a view: not empty, and every character "0".
inline bool AllZeros(QStringView s) { return !s.isEmpty() && AllZeroChars(s); }

// CheckDigitsLength of a view with the length as a number.
inline QString DigitsLengthCode(QStringView s, qsizetype length) {
    const QStringView t = TrimView(s);
    if (t.isEmpty() || !AllDigitChars(t)) return u"0040"_s;
    if (t.size() > length) return u"X"_s;
    if (t.size() < length) return u"0040"_s;
    return u"0000"_s;
}

// The value of a digit text; 0 for anything that is not one.
inline long long Num(QStringView s) {
    const long long n = DigitsOf(s);
    return n < 0 ? 0 : n;
}

// Every character 0-9 and at least one; unlike IsAllDigits nothing is trimmed,
// for parts of a text whose blanks matter.
inline bool DigitsOnly(QStringView s) { return !s.isEmpty() && AllDigitChars(s); }

// A text counts as zero when it is not a number or its value is 0.
inline bool IsZero(QStringView s) { return Num(s) == 0; }

// ddmmyyyy as yyyymmdd, for comparing full dates as text or number.
inline QString Ymd(const QString& ddmmyyyy) {
    return ddmmyyyy.mid(4, 4) + ddmmyyyy.mid(2, 2) + ddmmyyyy.left(2);
}
// ddmm (or the first four characters of ddmmyyyy) as mmdd: month first, then day.
inline QString Mmdd(const QString& ddmm) { return ddmm.mid(2, 2) + ddmm.left(2); }

// Equal to the Latin-1 text, compared here rather than out of line: the
// rules ask it of every result and code set many times per record.
inline bool Is(QStringView s, std::string_view v) { return SameAsLatin1(s, v); }

// The text is one of the set's texts.
template <class Array>
inline bool InSet(QStringView s, const Array& set) {
    for (std::string_view v : set)
        if (Is(s, v)) return true;
    return false;
}

// Finds a code by the table's current index. A value wider than the key
// column is never found (the store would otherwise cut it to the column).
inline bool Lookup(db::Table& table, const QString& key, int width) {
    if (key.isEmpty() || key.size() > width) return false;
    return table.FindKey({key});
}

// The answers of the lookups whose found row nobody reads, kept for as long
// as one of these lives. The whole-declaration check keeps one for its run,
// over which its lookup tables cannot change, and asks each code once.
class LookupMemory {
public:
    LookupMemory() : previous_(installed()) { installed() = this; }
    ~LookupMemory() { installed() = previous_; }
    LookupMemory(const LookupMemory&) = delete;
    LookupMemory& operator=(const LookupMemory&) = delete;

    // A lookup's answers by key: whether found, and what the caller kept of
    // the row. Codes are short and asked many times per record, among
    // thousands of codes while the rows being read push everything else out
    // of the caches: a code of up to 15 Latin-1 characters is kept as its
    // bytes in one slot with its answer, found by probing slots side by side.
    class Answers {
    public:
        const int* Find(QStringView key) const {
            Packed p;
            if (!Pack(key, p)) {
                const auto it = longer_.find(key.toString());
                return it == longer_.end() ? nullptr : &it->second;
            }
            if (slots_.empty()) return nullptr;
            for (std::size_t i = Home(p);; i = (i + 1) & (slots_.size() - 1)) {
                const Slot& s = slots_[i];
                if (!s.used) return nullptr;
                if (s.key.low == p.low && s.key.high == p.high) return &s.answer;
            }
        }
        void Keep(QStringView key, int answer) {
            Packed p;
            if (!Pack(key, p)) {
                longer_[key.toString()] = answer;
                return;
            }
            if ((count_ + 1) * 2 > slots_.size()) Grow();
            for (std::size_t i = Home(p);; i = (i + 1) & (slots_.size() - 1)) {
                Slot& s = slots_[i];
                if (s.used && (s.key.low != p.low || s.key.high != p.high)) continue;
                if (!s.used) ++count_;
                s = Slot{p, answer, true};
                return;
            }
        }
        std::size_t size() const { return count_ + longer_.size(); }
        void clear() {
            slots_.clear();
            count_ = 0;
            longer_.clear();
        }

    private:
        // The length in the first byte, then the characters: two keys pack
        // alike only when they are the same text.
        struct Packed {
            quint64 low = 0, high = 0;
        };
        struct alignas(32) Slot {
            Packed key;
            int answer = 0;
            bool used = false;
        };
        static bool Pack(QStringView key, Packed& out) {
            if (key.size() > 15) return false;
            unsigned char bytes[16] = {static_cast<unsigned char>(key.size())};
            for (qsizetype i = 0; i < key.size(); ++i) {
                const char16_t c = key[i].unicode();
                if (c > 0xff) return false;
                bytes[i + 1] = static_cast<unsigned char>(c);
            }
            std::memcpy(&out.low, bytes, 8);
            std::memcpy(&out.high, bytes + 8, 8);
            return true;
        }
        std::size_t Home(const Packed& p) const {
            const quint64 h = (p.low ^ (p.high * 0xC2B2AE3D27D4EB4Full)) * 0x9E3779B97F4A7C15ull;
            return std::size_t(h >> 40) & (slots_.size() - 1);
        }
        void Grow() {
            std::vector<Slot> old = std::move(slots_);
            slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
            count_ = 0;
            for (const Slot& s : old)
                if (s.used)
                    for (std::size_t i = Home(s.key);; i = (i + 1) & (slots_.size() - 1))
                        if (!slots_[i].used) {
                            slots_[i] = s;
                            ++count_;
                            break;
                        }
        }
        struct KeyHash {
            std::size_t operator()(const QString& s) const noexcept { return qHash(s); }
        };
        std::vector<Slot> slots_;
        std::size_t count_ = 0;
        std::unordered_map<QString, int, KeyHash> longer_;  // codes that do not fit a slot
    };

    static LookupMemory* current() { return installed(); }

    // True the first time it is asked for the table and kind, false after:
    // for a caller that answers all of a table's keys at once.
    bool FirstTime(const db::Table& table, int kind) {
        const std::pair<const db::Table*, int> key{&table, kind};
        if (std::find(done_.begin(), done_.end(), key) != done_.end()) return false;
        done_.push_back(key);
        return true;
    }

    // The postcode ranges of a state, by its code; a state not yet read is absent.
    using CepRanges = std::vector<std::pair<long long, long long>>;
    QHash<QString, CepRanges>& cepRangesByState() { return cepRanges_; }
    // `kind` tells apart the answers of callers that keep different things
    // of the same table's rows.
    Answers& of(const db::Table& table, int kind = 0) {
        // Asked for every code of every record: the answers last found for
        // a table come from a slot of their own, the others from the list.
        Recent& recent = recent_[(reinterpret_cast<std::uintptr_t>(&table) / alignof(db::Table) + std::uintptr_t(kind)) %
                                 recent_.size()];
        if (recent.table == &table && recent.kind == kind) return *recent.answers;
        Answers* found = nullptr;
        for (auto& [t, k, answers] : answers_)
            if (t == &table && k == kind) found = &answers;
        if (!found) {
            answers_.push_back({&table, kind, Answers()});
            found = &answers_.back().answers;
        }
        recent = Recent{&table, kind, found};
        return *found;
    }

    // False only when the table surely lacks the key, as FindKey by its
    // one-column primary index would find it. The stored keys are read once
    // and compared loosely (ASCII case and trailing blanks ignored), so that
    // no collation the index may have can find a key they lack; a key that
    // matches one is left to FindKey.
    bool MayHoldKey(db::Table& table, const QString& key) { return HoldsKey(table, key) != 0; }

    // 1 when FindKey by the one-column primary index would surely find the
    // key (a stored key of the very bytes it binds, equal under any
    // collation), 0 when it surely would not, -1 when only FindKey can tell.
    int HoldsKey(db::Table& table, const QString& key) {
        auto known = keys_.find(&table);
        if (known == keys_.end()) known = keys_.insert(&table, StoredKeys(table));
        if (!known->has_value()) return -1;
        // The text FindKey would bind, and its loose form, in room kept from
        // call to call. A key stored as it is also matches loosely: the loose
        // keys alone answer the many keys a table lacks.
        const QString cut = db::normalizeText(key, (*known)->width);
        bound_.resize(cut.size());
        for (qsizetype i = 0; i < cut.size(); ++i) {
            const char16_t c = cut.at(i).unicode();
            if (c >= 0x80) {
                bound_ = cut.toUtf8();
                break;
            }
            bound_[i] = char(c);
        }
        loose_.resize(bound_.size());
        std::memcpy(loose_.data(), bound_.constData(), std::size_t(bound_.size()));
        MakeLoose(loose_);
        if (!(*known)->keys.contains(loose_)) return 0;
        return (*known)->exact.contains(bound_) ? 1 : -1;
    }

    // Case of ASCII letters and trailing blanks are all SQLite's collations
    // (BINARY, NOCASE, RTRIM) may ignore.
    static QByteArray LooseKey(QByteArray bytes) {
        MakeLoose(bytes);
        return bytes;
    }
    static void MakeLoose(QByteArray& bytes) {
        qsizetype end = bytes.size();
        while (end > 0 && bytes[end - 1] == ' ') --end;
        bytes.truncate(end);
        for (char& c : bytes)
            if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    }

private:
    static LookupMemory*& installed() {
        static LookupMemory* memory = nullptr;
        return memory;
    }

    struct KeySet {
        QSet<QByteArray> exact;  // as stored
        QSet<QByteArray> keys;  // loose
        int width = 0;          // of the key column, to which FindKey cuts a key
    };
    // None when the keys cannot stand for the table (RuleText.cpp).
    static std::optional<KeySet> StoredKeys(db::Table& table);

    LookupMemory* previous_;
    struct TableAnswers {
        const db::Table* table;
        int kind;
        Answers answers;
    };
    std::deque<TableAnswers> answers_;  // a few tables: searched in turn (a deque keeps them in place)
    struct Recent {
        const db::Table* table = nullptr;
        int kind = 0;
        Answers* answers = nullptr;
    };
    std::array<Recent, 32> recent_{};
    QHash<QString, CepRanges> cepRanges_;
    std::vector<std::pair<const db::Table*, int>> done_;
    QHash<const db::Table*, std::optional<KeySet>> keys_;
    QByteArray bound_, loose_;  // HoldsKey's, their room kept
};

// What `read` makes of the table for the key, for a caller that keeps only
// that of the row: while a LookupMemory lives, a key asked again is answered
// by it and the table's current row is left where it was. `kind` keeps apart
// callers that make different things of the same table.
enum LookupKind { kKnownCode, kCboFacts, kStateAbbreviation };

template <class Read>
int RememberedLookup(db::Table& table, int kind, const QString& key, Read read) {
    LookupMemory* memory = LookupMemory::current();
    if (!memory) return read();
    LookupMemory::Answers& answers = memory->of(table, kind);
    if (const int* known = answers.Find(key)) return *known;
    const int answer = read();
    // Codes that differ on every record (a CNPJ) must not grow it without end;
    // every municipality (about 5,600) fits.
    if (answers.size() >= 8192) answers.clear();
    answers.Keep(key, answer);
    return answer;
}

// Whether the table holds the code, for a caller that reads nothing of the row.
// While a LookupMemory lives, the table's keys read once answer most codes
// without a search.
inline bool IsKnownCode(db::Table& table, const QString& key, int width) {
    if (key.isEmpty() || key.size() > width) return false;
    return RememberedLookup(table, kKnownCode, key, [&] {
               if (LookupMemory* memory = LookupMemory::current()) {
                   const int held = memory->HoldsKey(table, key);
                   if (held >= 0) return held;
               }
               return table.FindKey({key}) ? 1 : 0;
           }) != 0;
}

// Lookup for a caller that reads the found row: while a LookupMemory lives,
// a key it knows the table lacks is not searched for. A miss leaves the
// current row where it was either way.
inline bool LookupRow(db::Table& table, const QString& key, int width) {
    if (key.isEmpty() || key.size() > width) return false;
    if (LookupMemory* memory = LookupMemory::current(); memory && !memory->MayHoldKey(table, key)) return false;
    return table.FindKey({key});
}

// A coded field: trimmed, empty or zeros only gives `missingCode`, then the
// digits-and-length code, then `unknownCode` when the table lacks the code.
inline QString CheckCodedField(const QString& value, int width, db::Table& table, const QString& missingCode,
                               const QString& unknownCode) {
    const QString v = Trim(value);
    if (v.isEmpty() || IsAllZeros(v)) return missingCode;
    const QString c = DigitsLengthCode(v, width);
    if (!Is(c, "0000")) return c;
    return IsKnownCode(table, v, width) ? QStringLiteral("0000") : unknownCode;
}

inline QString Field(db::Table& table, const char* name) {
    return table.FieldByName(QLatin1String(name)).AsString();
}

}  // namespace rules
