#pragma once
#include "shell/EstablishmentKey.h"

#include <QList>
#include <functional>
#include <memory>
#include <QString>
#include <QStringList>

// The amendment wizard's choice, held in memory outside the list controls:
// one entry per establishment of the list, each with the contracts chosen
// for it. The selection page feeds it the ticks; the copy into the working
// tables reads it.
namespace db {
class Database;
}

namespace declfile {

struct RetifContract {
    // The contract's part of BD8Vinc's primary key, in key order:
    // CoPisPasepEmpregado, DaAdmissaoEmpregado, NoEmpregado,
    // NuSequencialRegistro, CoCgcVinculado, InInscrEstabelecimento,
    // DaDesligamentoEmpregado, CoCbo.
    QStringList key;
    int line = 0;  // its line in the contract list
};

struct RetifEstablishment {
    EstablishmentKey key;
    int line = 0;
    bool hasEmployees = false;
    bool chosen = false;  // ticked and its contracts loaded
    QList<RetifContract> contracts;
};

class RetifSelection {
public:
    void AddEstablishment(const EstablishmentKey& key, bool hasEmployees);
    void Release();  // ReleaseSelection

    int Count() const { return int(entries_.size()); }
    const RetifEstablishment& Entry(int line) const { return entries_.at(line); }
    int Current() const { return current_; }

    // The establishment tick handling for line `line`, ticked or not now.
    struct Outcome {
        int untickLine = -1;     // an establishment left without contracts ("1304")
        bool loadContracts = false;
    };
    Outcome EstablishmentTicked(int line, bool ticked);

    // A contract line of the current establishment ticked or unticked. A
    // contract the entry already holds is never added twice.
    void ContractTicked(int line, bool ticked, const QStringList& key);
    // Select all: every contract of the list, in list order; or none.
    void ChooseAllContracts(const QList<QStringList>& keys);
    void ChooseNoContract();
    // The current entry's contract list as shown now, the keys of its lines
    // in line order: each contract the entry holds takes the line of its key
    // (none when it is no longer listed). The lines to show ticked.
    QList<int> ShowContracts(const QList<QStringList>& keys);

    // The establishments read again, in list order, each with whether it
    // has employees: another copy may have made or removed some meanwhile.
    // Each one still there keeps its choice and contracts under its new
    // line, and the current one stays current (none when it went).
    void Renew(const QList<QPair<EstablishmentKey, bool>>& establishments);

    // The current entry is chosen, has employees and holds no contract.
    bool CurrentLacksContracts() const;
    // Unchooses the current entry (after "1304").
    void UnchooseCurrent();

private:
    QList<RetifEstablishment> entries_;
    int current_ = -1;
};

// The contract columns of a RetifContract's key.
QStringList RetifContractColumns();

// Empties Te8Resp, Te8Emp and Te8Vinc and copies into them, in one
// transaction, the person responsible and the chosen establishments with
// their chosen contracts, every column of each row, all of one state of the
// declaration tables (copied again when another copy committed to them while
// they were read; "1063" when that happened each time). A chosen row that is
// no longer in the declaration tables ("1925") or a contract copied twice
// ("1926") shows its message and leaves the working tables as they were;
// false then. Other database errors pass on to the caller. The amendment is
// checked and written from these tables alone, which no other copy opens.
bool CopySelectionToWork(const RetifSelection& selection, const std::shared_ptr<db::Database>& database);

// Tests: called after each chosen establishment is copied, before the next
// (empty: nothing).
void SetAfterEstablishmentCopied(std::function<void()> seam);

}  // namespace declfile
