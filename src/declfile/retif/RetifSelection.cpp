/*
 * Keeps the amendment wizard's choice of establishments and contracts in a list indexed by line,
 * with one current entry that every contract call applies to, and copies that choice into the
 * working tables. EstablishmentTicked sets the current entry, so it must come before any contract
 * call for that entry. Renew rebuilds the list after the establishments are read again and keeps
 * each choice by key. The copy runs in one transaction and is retried when the declaration files
 * changed while they were being read.
 */
#include "declfile/retif/RetifSelection.h"

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/FileState.h"
#include "platform/db/Table.h"
#include "shell/DeclarationTables.h"
#include "shell/ugFuncoes.h"

namespace declfile {

void RetifSelection::AddEstablishment(const EstablishmentKey& key, bool hasEmployees) {
    RetifEstablishment e;
    e.key = key;
    // An entry's line is its index when it is appended, and Renew relies on this to restore
    // current_.
    e.line = int(entries_.size());
    e.hasEmployees = hasEmployees;
    entries_.append(e);
}

void RetifSelection::Release() {
    entries_.clear();
    current_ = -1;
}

// An out-of-range current index gives false, so with no current entry EstablishmentTicked never
// unticks anything.
bool RetifSelection::CurrentLacksContracts() const {
    if (current_ < 0 || current_ >= entries_.size()) return false;
    const RetifEstablishment& e = entries_.at(current_);
    return e.chosen && e.hasEmployees && e.contracts.isEmpty();
}

void RetifSelection::UnchooseCurrent() {
    if (current_ < 0 || current_ >= entries_.size()) return;
    entries_[current_].chosen = false;
    entries_[current_].contracts.clear();
}

RetifSelection::Outcome RetifSelection::EstablishmentTicked(int line, bool ticked) {
    Outcome out;
    if (line < 0 || line >= entries_.size()) return out;  // no current line: nothing
    if (current_ != line && CurrentLacksContracts()) {
        out.untickLine = current_;
        UnchooseCurrent();
    }
    RetifEstablishment& e = entries_[line];
    if (ticked) {
        out.loadContracts = true;
        e.chosen = true;
    } else {
        // Unticking drops the entry's contracts, so a later tick starts from none.
        e.contracts.clear();
        e.chosen = false;
    }
    current_ = line;
    return out;
}

// Looks up a held contract by its list line. Unticking removes it, and ticking an already held
// line changes nothing. A new tick is appended with its key.
void RetifSelection::ContractTicked(int line, bool ticked, const QStringList& key) {
    if (current_ < 0) return;
    QList<RetifContract>& contracts = entries_[current_].contracts;
    for (int i = 0; i < contracts.size(); ++i) {
        if (contracts.at(i).line != line) continue;
        if (!ticked) contracts.removeAt(i);
        return;  // held already
    }
    if (ticked) contracts.append({key, line});
}

void RetifSelection::ChooseAllContracts(const QList<QStringList>& keys) {
    if (current_ < 0) return;
    QList<RetifContract>& contracts = entries_[current_].contracts;
    contracts.clear();
    // Each key is held with its list index as its line.
    for (int i = 0; i < keys.size(); ++i) contracts.append({keys.at(i), i});
}

void RetifSelection::ChooseNoContract() {
    if (current_ >= 0) entries_[current_].contracts.clear();
}

QList<int> RetifSelection::ShowContracts(const QList<QStringList>& keys) {
    QList<int> lines;
    if (current_ < 0) return lines;
    for (RetifContract& c : entries_[current_].contracts) {
        // Lines are found again by key, so a contract whose line moved follows its key. One no
        // longer listed gets -1 and is left out of the returned lines, but stays in the entry.
        c.line = int(keys.indexOf(c.key));
        if (c.line >= 0) lines << c.line;
    }
    return lines;
}

// Choices carry over by key, and when a key occurs twice in the old list the last match wins.
// current_ is restored by key, or stays -1 when that key is gone.
void RetifSelection::Renew(const QList<QPair<EstablishmentKey, bool>>& establishments) {
    const QList<RetifEstablishment> before = entries_;
    // An empty key stands for no current entry and is never matched below.
    const EstablishmentKey current = current_ >= 0 ? before.at(current_).key : EstablishmentKey();
    entries_.clear();
    current_ = -1;
    for (const auto& [key, hasEmployees] : establishments) {
        AddEstablishment(key, hasEmployees);
        RetifEstablishment& now = entries_.last();
        for (const RetifEstablishment& was : before) {
            if (!(was.key == key)) continue;
            now.chosen = was.chosen;
            now.contracts = was.contracts;
        }
        if (!current.IsEmpty() && key == current) current_ = now.line;
    }
}

// Drops the first three columns of the full contract key, leaving the columns a RetifContract key
// holds.
QStringList RetifContractColumns() { return DeclarationTables::ContractKey().mid(3); }

namespace {

// Copies rows column by column, the columns matched by name once.
class RowCopier {
public:
    // Matches each target field to the source field of the same name once. Target fields with no
    // source match are never set when rows are copied.
    RowCopier(db::Table& source, db::Table& target) : source_(source), target_(target) {
        for (int i = 0; i < target.FieldCount(); ++i)
            if (db::Field* from = source.FindField(target.Fields(i).FieldName())) pairs_.append(qMakePair(from, &target.Fields(i)));
    }
    // Appends to the target the source's current row.
    void Copy() {
        target_.Append();
        // Every value is carried as a string.
        for (const auto& [from, to] : pairs_) to->SetAsString(from->AsString());
        target_.Post();
    }

private:
    db::Table& source_;
    db::Table& target_;
    QList<QPair<db::Field*, db::Field*>> pairs_;
};

std::function<void()>& afterEstablishmentCopied() {
    // A function-local static hook, empty until SetAfterEstablishmentCopied sets it.
    static std::function<void()> seam;
    return seam;
}

// One copy of the selection into the working tables, in one transaction,
// committed only when no other copy committed to the declaration tables
// from before the first read to the last: the working tables then hold one
// state of the declaration. The message code of a failure, or "changed".
QString CopyOnce(const RetifSelection& selection, const std::shared_ptr<db::Database>& database) {
    const QStringList read = {QStringLiteral("bd8resp.DB"), QStringLiteral("Bd8emp.DB"), QStringLiteral("Bd8vinc.DB")};
    // The state of the three source files is captured before any of them is opened, so any commit
    // after this point shows up in the comparison at the end.
    const db::FilesState before = db::StateOfFiles(*database, read);
    db::Table bdResp(database, read[0]);
    db::Table bdEmp(database, read[1]);
    db::Table bdVinc(database, read[2]);
    db::Table teResp(database, QStringLiteral("Te8resp.db"));
    db::Table teEmp(database, QStringLiteral("Te8emp.db"));
    db::Table teVinc(database, QStringLiteral("Te8vinc.db"));
    teEmp.SetExclusive(true);
    teVinc.SetExclusive(true);
    for (db::Table* t : {&bdResp, &bdEmp, &bdVinc, &teResp, &teEmp, &teVinc}) t->Open();

    QString failure;
    {
        // Emptying and copying happen inside this transaction, and the work is kept only when
        // commit() is reached.
        db::Transaction tx(*database);
        teResp.EmptyTable();
        teEmp.EmptyTable();
        teVinc.EmptyTable();
        RowCopier resp(bdResp, teResp), emp(bdEmp, teEmp), vinc(bdVinc, teVinc);
        bdResp.First();
        // Only the first responsible-person row is copied; an empty table copies none.
        if (!bdResp.Eof()) resp.Copy();
        for (int i = 0; i < selection.Count() && failure.isEmpty(); ++i) {
            const RetifEstablishment& e = selection.Entry(i);
            if (!e.chosen) continue;
            // The key lookup positions the source cursor that emp.Copy then reads.
            if (!bdEmp.FindKey(e.key.Fields())) {
                failure = QStringLiteral("1925");
                break;
            }
            emp.Copy();
            for (const RetifContract& c : e.contracts) {
                if (!bdVinc.FindKey(e.key.Fields() + c.key)) {
                    failure = QStringLiteral("1925");
                    break;
                }
                try {
                    vinc.Copy();
                } catch (const db::DbError& error) {
                    // Only a key violation, meaning a contract copied twice, becomes 1926, and its
                    // pending row is cancelled. Any other database error is rethrown.
                    if (error.kind() != db::ErrorKind::KeyViolation) throw;
                    teVinc.Cancel();
                    failure = QStringLiteral("1926");
                    break;
                }
            }
            // Runs even after a contract failure; the loop condition then stops at the next
            // establishment.
            if (afterEstablishmentCopied()) afterEstablishmentCopied()();
        }
        // Any difference from the file state captured before the reads means another copy
        // committed, so the result is "changed" and nothing is committed.
        if (failure.isEmpty() && !(db::StateOfFiles(*database, read) == before)) failure = QStringLiteral("changed");
        if (failure.isEmpty()) tx.commit();
    }
    for (db::Table* t : {&bdResp, &bdEmp, &bdVinc, &teResp, &teEmp, &teVinc}) t->Close();
    return failure;
}

}  // namespace

void SetAfterEstablishmentCopied(std::function<void()> seam) { afterEstablishmentCopied() = std::move(seam); }

bool CopySelectionToWork(const RetifSelection& selection, const std::shared_ptr<db::Database>& database) {
    // Once each file is read, the transaction's reads keep other copies'
    // commits out of it until the end: a commit can come only before the
    // first reads, and seldom twice.
    QString failure = QStringLiteral("changed");
    // Up to three attempts while the result is "changed"; success or any other code stops at once.
    // Example: changed, changed, then success returns true on the third attempt, while three
    // changes show 1063.
    for (int attempt = 0; attempt < 3 && failure == QLatin1String("changed"); ++attempt)
        failure = CopyOnce(selection, database);
    if (failure.isEmpty()) return true;
    ShowMessageByCode(failure == QLatin1String("changed") ? QStringLiteral("1063") : failure);
    return false;
}

}  // namespace declfile
