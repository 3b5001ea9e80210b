/*
 * Builds an establishment's key from the row a dataset stands on, and composes the fixed-column
 * lines that show it. The tick line is built from the list line, with the name padded before it is
 * passed in.
 */
#include "shell/EstablishmentKey.h"

#include "platform/db/DataSet.h"
#include "shell/ugFuncoes.h"

EstablishmentKey EstablishmentKey::OfRow(db::DataSet& row) {
    return {row.FieldByName(QStringLiteral("AnBase")).AsString(),
            row.FieldByName(QStringLiteral("CoCgcCeiEstabelecimento")).AsString(),
            row.FieldByName(QStringLiteral("NuPrefixoEstabelecimento")).AsString()};
}

QString EstablishmentLine(const EstablishmentKey& key, const QString& inscriptionType, const QString& name) {
    return PadRight(FormatInscricao(key.inscription, inscriptionType), 18) + Spaces(2) + key.prefix + Spaces(2) + name;
}

QString EstablishmentTickLine(const EstablishmentKey& key, const QString& inscriptionType, const QString& name,
                              const QString& contracts) {
    // The name is padded before EstablishmentLine appends it, so the contract count starts at the
    // same column on every line.
    return EstablishmentLine(key, inscriptionType, PadRight(name, 30)) + Spaces(2) + contracts;
}
