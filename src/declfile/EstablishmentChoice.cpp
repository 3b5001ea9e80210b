/*
 * Keeps the establishments a wizard listed, each with the contracts its line showed, and later
 * checks them against the base year's rows of BD8Emp as they now stand. Note fills the choice one
 * row at a time; ChoiceStillStands rereads the whole year.
 */
#include "declfile/EstablishmentChoice.h"

#include "platform/db/Query.h"
#include "shell/ugFuncoes.h"

namespace declfile {

namespace {
int contractsOf(db::DataSet& row) {
    return StrToIntOrZero(row.FieldByName(QStringLiteral("NuVinculosEstabelecimento")).AsString());
}
}  // namespace

void EstablishmentChoice::Note(db::DataSet& row) { listed.insert(EstablishmentKey::OfRow(row), contractsOf(row)); }

bool ChoiceStillStands(const std::shared_ptr<db::Database>& database, const EstablishmentChoice& choice,
                       const QList<EstablishmentKey>& chosen) {
    db::Query q(database);
    q.SetSQL(QStringLiteral("SELECT AnBase, CoCgcCeiEstabelecimento, NuPrefixoEstabelecimento, "
                            "NuVinculosEstabelecimento FROM BD8Emp WHERE AnBase = :AnBase"));
    q.ParamByName(QStringLiteral("AnBase")).AsString = choice.year;
    q.Open();
    QHash<EstablishmentKey, int> now;
    for (; !q.Eof(); q.Next()) now.insert(EstablishmentKey::OfRow(q), contractsOf(q));
    q.Close();
    // Equal sizes, with every listed key found below, also mean that no key was added.
    if (now.size() != choice.listed.size()) return false;
    for (auto seen = choice.listed.cbegin(); seen != choice.listed.cend(); ++seen) {
        const auto found = now.constFind(seen.key());
        if (found == now.cend()) return false;
        // Only a chosen establishment going to zero contracts fails: a count going from 3 to 5
        // passes, and so does an unchosen one going to zero.
        if (chosen.contains(seen.key()) && seen.value() > 0 && found.value() == 0) return false;
    }
    return true;
}

}  // namespace declfile
