#pragma once
#include "rules/ugCriticaDeclaracao.h"

#include <chrono>
#include <unordered_set>
#include <vector>

// How the whole-declaration check reads the establishments and contracts
// beside other copies of the program (other computers, other users) that
// save into them meanwhile. Each table is read on through one statement,
// which keeps its file open for reading: while it does, no other copy can
// commit to that file. So the check lets go of a read whenever another copy
// waits to write its file, looked for between establishments, every few
// contracts and at least every few tens of milliseconds, and of both before
// any box waits for the user.
//
// A read let go of reads on after the row it stood on, by key, in the file as
// another copy's commit may have left it. From the first such commit seen
// on, a contract met again (its key changed and carried it past the place
// the check read on from) is passed over; and an establishment whose
// contracts were read across such a commit has its summary taken as it
// stands after its contracts.
class CheckReads {
public:
    CheckReads(db::Table& establishments, db::Table& contracts);

    // The establishment's row has just been read.
    void AtEstablishment();
    // Whether the contract now current is to be checked: false for one
    // checked already in this run.
    bool TakeContract();
    // After each contract checked.
    void AfterContract();
    // After each establishment checked, before the next is read.
    void BetweenEstablishments();
    // Whether another copy committed to the contracts while the current
    // establishment's were read (since its row was read).
    bool EstablishmentReadAcrossACommit();
    // Lets go of both reads: nothing of either file is held while a box
    // waits for the user.
    void LetGo();

private:
    void LookForWriters();
    void NoteContractsVersion();

    db::Table& establishments_;
    db::Table& contracts_;
    int untilLook_;
    std::chrono::steady_clock::time_point lastLook_;
    quint32 version_ = 0;  // the contracts' file as last read
    bool acrossCommit_ = false;
    // The contracts checked, by their identity; once a commit is seen, a set
    // of them that passes over each met again.
    std::vector<qint64> checked_;
    bool passingOver_ = false;
    std::unordered_set<qint64> passOver_;
};

// The screen's host, through which the check lets go of its reads before
// any box waits for the user: "Deseja interromper?" and the error limit.
class HostLettingGoAtBoxes : public ValidationHost {
public:
    HostLettingGoAtBoxes(ValidationHost& host, CheckReads& reads) : host_(host), reads_(reads) {}
    void SetProgressMaximum(int maximum) override { host_.SetProgressMaximum(maximum); }
    void SetProgress(int position) override { host_.SetProgress(position); }
    void ProcessEvents() override { host_.ProcessEvents(); }
    bool AskInterrupt() override;
    void ShowErrorLimit(const QString& text) override;

private:
    ValidationHost& host_;
    CheckReads& reads_;
};
