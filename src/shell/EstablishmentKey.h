#pragma once
#include <QHashFunctions>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace db {
class DataSet;
}

// The key of an establishment row (BD8Emp, Te8Emp): AnBase,
// CoCgcCeiEstabelecimento, NuPrefixoEstabelecimento, as stored. It travels
// as this value from the row to the file: a list line or combo entry that
// shows an establishment carries its key as item data, and nobody takes a
// key back out of the text a line shows.
struct EstablishmentKey {
    QString year;         // AnBase, 4 characters
    QString inscription;  // CoCgcCeiEstabelecimento, 14 characters
    QString prefix;       // NuPrefixoEstabelecimento, 2 characters

    // The key of the row the dataset stands on.
    static EstablishmentKey OfRow(db::DataSet& row);
    // The key's columns in the tables' key order: a FindKey, SetRange or
    // LocateKey value.
    QStringList Fields() const { return {year, inscription, prefix}; }
    bool IsEmpty() const { return year.isEmpty() && inscription.isEmpty() && prefix.isEmpty(); }

    // The item-data role under which a line or combo entry carries the key
    // (a combo's default data role), and the value it carries.
    static constexpr int kItemRole = Qt::UserRole;
    QVariant ItemData() const { return QVariant::fromValue(*this); }
    // The key an item carries; empty when it carries none.
    static EstablishmentKey FromItemData(const QVariant& data) { return data.value<EstablishmentKey>(); }

    friend bool operator==(const EstablishmentKey& a, const EstablishmentKey& b) {
        return a.year == b.year && a.inscription == b.inscription && a.prefix == b.prefix;
    }
    friend bool operator!=(const EstablishmentKey& a, const EstablishmentKey& b) { return !(a == b); }
    // Key order.
    friend bool operator<(const EstablishmentKey& a, const EstablishmentKey& b) { return a.Fields() < b.Fields(); }
    friend size_t qHash(const EstablishmentKey& key, size_t seed = 0) {
        return qHashMulti(seed, key.year, key.inscription, key.prefix);
    }
};
Q_DECLARE_METATYPE(EstablishmentKey)

// The lines that show an establishment. The list line: its inscription
// formatted by its type (FormatInscricao) and padded to 18, two blanks, the
// prefix, two blanks, the company name. The tick line of the writing,
// amendment and import pages: the same with the name padded or cut to 30,
// then two blanks and the contract count as stored.
QString EstablishmentLine(const EstablishmentKey& key, const QString& inscriptionType, const QString& name);
QString EstablishmentTickLine(const EstablishmentKey& key, const QString& inscriptionType, const QString& name,
                              const QString& contracts);
