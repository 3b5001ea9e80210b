#pragma once
#include "shell/EstablishmentKey.h"

#include <QHash>
#include <QList>
#include <QString>
#include <memory>

namespace db {
class Database;
class DataSet;
}  // namespace db

namespace declfile {

// The establishments of a base year as the writing wizard listed them when
// its user chose which to write: a declaration is written only from the set
// its user saw. The one rule the writer and the wizard ask.
struct EstablishmentChoice {
    QString year;
    // Each establishment listed, with its contracts as its line showed them.
    QHash<EstablishmentKey, int> listed;
    // Notes the establishment row the dataset stands on as listed.
    void Note(db::DataSet& row);
};

// Whether the establishments of the choice's year stand as its user saw
// them: none made, none gone (an establishment moved to another key is
// both), none of the `chosen` emptied of the contracts its line showed.
bool ChoiceStillStands(const std::shared_ptr<db::Database>& database, const EstablishmentChoice& choice,
                       const QList<EstablishmentKey>& chosen);

}  // namespace declfile
