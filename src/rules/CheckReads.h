#pragma once
#include "platform/db/FileState.h"
#include "rules/ugCriticaDeclaracao.h"

#include <chrono>

// How the whole-declaration check reads the establishments and contracts
// beside other copies of the program (other computers, other users) that
// save into them meanwhile. Each table is read on through one statement,
// which keeps its file open for reading: while it does, no other copy can
// commit to that file. So the check lets go of both reads before every pass
// of events and every box (which may take long: a slow screen, a user
// reading), and of either read whenever another copy waits to write its
// file, looked for between establishments, every 128 contracts and whenever
// 20 ms have gone by, measured on each contract.
//
// A read let go of reads on after the row it stood on, by key, in the file as
// another copy's commit may have left it: a row whose key moved behind that
// place is not met again, one that moved ahead is met twice. So a pass over
// the declaration vouches for what it found only when no other copy
// committed to either file from its first read to its last; otherwise the
// check goes over the declaration again, as it then stands.
class CheckReads {
public:
    // Notes both files as they stand now: the pass begins.
    CheckReads(db::Table& establishments, db::Table& contracts);

    // After each contract checked.
    void AfterContract();
    // After each establishment checked, before the next is read.
    void BetweenEstablishments();
    // Lets go of both reads: nothing of either file is held while events
    // pass or a box waits for the user.
    void LetGo();
    // Whether another copy committed to either file since the pass began,
    // as the reads so far found the files: asked after every record, it
    // ends a pass that cannot vouch for its findings at once.
    bool SawACommit() const {
        return establishments_.FileVersion() != establishmentsVersion_ || contracts_.FileVersion() != contractsVersion_;
    }
    // Whether every read of the pass, on whatever connection, saw one state
    // of both files: no other copy committed to either from the pass's
    // beginning until now. `state`, when given, is filled first with that
    // state as every copy can compare it (db::FilesState): the state the pass
    // vouches for when it held one.
    bool HeldOneState(db::FilesState* state = nullptr);

private:
    void LookForWriters();

    db::Table& establishments_;
    db::Table& contracts_;
    quint32 establishmentsVersion_ = 0, contractsVersion_ = 0;
    int untilLook_;
    std::chrono::steady_clock::time_point lastLook_;
};

// The screen's host, through which the check lets go of its reads before
// each pass of events and before any box waits for the user ("Deseja
// interromper?" and the error limit). It lasts for every pass of one check:
// the error limit, once told, is not told again by a later pass.
class HostLettingGo : public ValidationHost {
public:
    explicit HostLettingGo(ValidationHost& host) : host_(host) {}
    // The reads of the pass that begins.
    void NewPass(CheckReads& reads);
    void SetProgressMaximum(int maximum) override { host_.SetProgressMaximum(maximum); }
    void SetProgress(int position) override { host_.SetProgress(position); }
    bool EventsDue() const override { return host_.EventsDue(); }
    void ProcessEvents() override;
    bool AskInterrupt() override;
    void ShowErrorLimit(const QString& text) override;

private:
    ValidationHost& host_;
    CheckReads* reads_ = nullptr;
    bool limitTold_ = false;    // in this pass or one before
    bool limitQuiet_ = false;   // told in a pass before this one
};
