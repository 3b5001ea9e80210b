// The group queries of the record checks. Each is run once per run over the
// whole table and its rows kept by key, so each record looks its group up
// instead of walking the result.

#include "rules/ugCriticaRegistros.h"
#include "rules/RuleText.h"

#include <QSet>
#include <sqlite3.h>
#include <algorithm>
#include <vector>

namespace {

QString JoinKey(std::initializer_list<QString> parts) {
    QString key;
    for (const QString& p : parts) {
        key += p;
        key += QChar(0x1f);  // a separator no stored text carries
    }
    return key;
}

QString Col(db::Query& q, const char* name) { return q.FieldByName(QLatin1String(name)).AsString(); }

}  // namespace

const QVector<EstablishmentGroupRow>& ValidationRun::EstablishmentGroup(const QStringList& key) {
    if (runOnceEstablishmentGroups) {
        runOnceEstablishmentGroups = false;
        db::Query& q = *establishmentGroupQuery;
        const QString table = EstablishmentTable();
        q.Close();
        q.SQL().clear();
        q.SQL() << QStringLiteral("Select AnBase, CoCgcCeiEstabelecimento, InInscrEstabelecimento, CoCgcVinculado,")
                << QStringLiteral("       NuPrefixoEstabelecimento, NoRazaoEstabelecimento,CoNaturezaJuridica,CoCnae2")
                << QStringLiteral("from ") + table
                << QStringLiteral("where (AnBase, CoCgcCeiEstabelecimento, InInscrEstabelecimento, CoCgcVinculado) in")
                << QStringLiteral("      (select AnBase, CoCgcCeiEstabelecimento, InInscrEstabelecimento, CoCgcVinculado")
                << QStringLiteral("       from ") + table
                << QStringLiteral("       group by AnBase, CoCgcCeiEstabelecimento, InInscrEstabelecimento, CoCgcVinculado")
                << QStringLiteral("       having count(*) > 1)")
                << QStringLiteral("order by AnBase, CoCgcCeiEstabelecimento, NuPrefixoEstabelecimento");
        q.Open();
        for (q.First(); !q.Eof(); q.Next())
            establishmentGroups[JoinKey({Col(q, "AnBase"), Col(q, "CoCgcCeiEstabelecimento"),
                                         Col(q, "InInscrEstabelecimento"), Col(q, "CoCgcVinculado")})]
                << EstablishmentGroupRow{Col(q, "NuPrefixoEstabelecimento"), Col(q, "NoRazaoEstabelecimento"),
                                         Col(q, "CoNaturezaJuridica"), Col(q, "CoCnae2")};
        q.Close();
    }
    static const QVector<EstablishmentGroupRow> kNone;
    if (key.size() != 4) return kNone;
    auto it = establishmentGroups.constFind(JoinKey({key[0], key[1], key[2], key[3]}));
    return it == establishmentGroups.constEnd() ? kNone : *it;
}

bool ValidationRun::AnyRepeatedPis() {
    if (anyRepeatedPis < 0) {
        // Every PIS/PASEP read once (from the key index, which holds it) and
        // compared here: grouping them in the engine sorts them all first.
        // They are compared loosely (ASCII case and trailing blanks aside), so
        // that two the engine's grouping tells apart may count as one but two
        // it groups together never count as two: a group of the duplicate
        // query or a PIS/PASEP of the identity query is a PIS/PASEP counted
        // here, and a repeat found only loosely costs those queries, no finding.
        const db::Connection::Attached& file = database->attach(ContractTable());
        sqlite3_stmt* st = database->prepare(QStringLiteral("select CoPisPasepEmpregado from %1.%2 where "
                                                            "CoPisPasepEmpregado is not null")
                                                 .arg(file.schema, db::quoted(file.table)));
        std::vector<quint64> numbers;  // digits only, their count beside their value
        QSet<QByteArray> others;
        bool repeated = false;
        int rc;
        while (!repeated && (rc = sqlite3_step(st)) == SQLITE_ROW) {
            const QByteArrayView v(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), sqlite3_column_bytes(st, 0));
            quint64 n = 0;
            bool digits = v.size() <= 18;
            for (qsizetype i = 0; digits && i < v.size(); ++i) {
                if (v[i] < '0' || v[i] > '9') digits = false;
                else n = n * 10 + quint64(v[i] - '0');
            }
            if (digits) {
                numbers.push_back(n * 32 + quint64(v.size()));
                continue;
            }
            const QByteArray loose = rules::LookupMemory::LooseKey(v.toByteArray());
            if (others.contains(loose)) repeated = true;
            others.insert(loose);
        }
        if (!repeated && rc != SQLITE_DONE) {
            sqlite3_reset(st);
            database->fail(rc, ContractTable());
        }
        sqlite3_reset(st);
        // Digits alone are not changed by a loose comparison; one with
        // trailing blanks or letters stands apart from them.
        std::sort(numbers.begin(), numbers.end());
        repeated = repeated || std::adjacent_find(numbers.begin(), numbers.end()) != numbers.end();
        for (auto it = others.cbegin(); !repeated && it != others.cend(); ++it) {
            const QByteArrayView k = *it;
            quint64 n = 0;
            bool digits = !k.isEmpty() && k.size() <= 18;
            for (qsizetype i = 0; digits && i < k.size(); ++i) {
                if (k[i] < '0' || k[i] > '9') digits = false;
                else n = n * 10 + quint64(k[i] - '0');
            }
            // A loose key of digits alone: the same PIS/PASEP with trailing blanks.
            if (digits) repeated = std::binary_search(numbers.begin(), numbers.end(), n * 32 + quint64(k.size()));
        }
        anyRepeatedPis = repeated ? 1 : 0;
    }
    return anyRepeatedPis != 0;
}

int ValidationRun::DuplicateOccurrences(const QString& pis, const QString& admission, const QString& dismissal,
                                        const QString& cbo) {
    if (runOnceDuplicates && !AnyRepeatedPis()) return 0;
    if (runOnceDuplicates) {
        runOnceDuplicates = false;
        db::Query& q = *duplicateQuery;
        q.Close();
        q.SQL().clear();
        q.SQL() << QStringLiteral("select CoPisPasepEmpregado, DaAdmissaoEmpregado, DaDesligamentoEmpregado, ")
                << QStringLiteral(" CoCbo,") << QStringLiteral(" count(CoPisPasepEmpregado) as numOcur")
                << (useWorkingTables ? QStringLiteral("from te8vinc") : QStringLiteral(" from BD8Vinc"))
                << QStringLiteral(" group by CoPisPasepEmpregado,")
                << QStringLiteral(" DaAdmissaoEmpregado, DaDesligamentoEmpregado, CoCbo")
                << QStringLiteral("HAVING ( COUNT(CoPisPasepEmpregado) > 1 )");
        q.Open();
        for (q.First(); !q.Eof(); q.Next())
            duplicates.insert(JoinKey({Col(q, "CoPisPasepEmpregado"), Col(q, "DaAdmissaoEmpregado"),
                                       Col(q, "DaDesligamentoEmpregado"), Col(q, "CoCbo")}),
                              Col(q, "numOcur").toInt());
        q.Close();
    }
    if (duplicates.isEmpty()) return 0;
    return duplicates.value(JoinKey({pis, admission, dismissal, cbo}), 0);
}

const QVector<PisIdentityRow>& ValidationRun::PisIdentities(const QString& pis) {
    static const QVector<PisIdentityRow> kNone;
    if (runOncePisIdentity && !AnyRepeatedPis()) return kNone;
    if (runOncePisIdentity) {
        runOncePisIdentity = false;
        db::Query& q = *pisIdentityQuery;
        const QString table = ContractTable();
        q.Close();
        q.SQL().clear();
        q.SQL() << QStringLiteral("select distinct CoPisPasepEmpregado, NoEmpregado, DaNascimentoEmpregado, CoCpfEmpregado")
                << (useWorkingTables ? QStringLiteral("from te8vinc") : QStringLiteral(" from BD8Vinc"))
                << QStringLiteral(" where CoPisPasepEmpregado in (Select CoPisPasepEmpregado from ") + table +
                       QStringLiteral(" group by CoPisPasepEmpregado")
                << QStringLiteral(" HAVING ( COUNT(CoPisPasepEmpregado) > 1 ))");
        q.Open();
        for (q.First(); !q.Eof(); q.Next())
            pisIdentities[Col(q, "CoPisPasepEmpregado")]
                << PisIdentityRow{Col(q, "NoEmpregado"), Col(q, "DaNascimentoEmpregado"), Col(q, "CoCpfEmpregado")};
        q.Close();
    }
    auto it = pisIdentities.constFind(pis);
    return it == pisIdentities.constEnd() ? kNone : *it;
}

namespace critica {

QString StateCode(ValidationRun& run, const QString& abbreviation) {
    if (abbreviation.isEmpty() || abbreviation.size() > 2) return QString();
    const auto known = run.stateCodes.constFind(abbreviation);
    if (known != run.stateCodes.constEnd()) return *known;
    const QString code =
        run.tbUf->FindKey({abbreviation}) ? run.tbUf->FieldByName(QStringLiteral("CoUf")).AsString() : QString();
    run.stateCodes.insert(abbreviation, code);
    return code;
}

}  // namespace critica
