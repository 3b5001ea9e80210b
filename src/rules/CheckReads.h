#pragma once
#include "platform/db/Database.h"
#include "platform/db/FileState.h"
#include "platform/ui/MessageService.h"
#include "rules/ugCriticaDeclaracao.h"

#include <chrono>
#include <optional>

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
// check goes over the declaration again, as it then stands. A pass after two
// such passes holds the declaration (DeclarationHold): it reads it in one
// state while the other copies' saves wait for it, told why, so that the
// check ends beside a copy that never stops saving.
class DeclarationHold;

class CheckReads {
public:
    // Notes both files as they stand now: the pass begins (after the hold,
    // when the pass holds the declaration).
    CheckReads(db::Table& establishments, db::Table& contracts, DeclarationHold* hold = nullptr);

    // After each contract checked.
    void AfterContract();
    // After each establishment checked, before the next is read.
    void BetweenEstablishments();
    // Lets go of both reads before a pass of events: other copies commit
    // meanwhile. A pass that holds the declaration keeps it.
    void LetGo();
    // Before a box that waits for the user: nothing of either file is held
    // meanwhile, the declaration's hold included. It is taken again after,
    // once the answer is known (false when the user gave up that wait).
    void LetGoForTheUser();
    bool BackFromTheUser();
    // Whether the pass let go of its hold for a box.
    bool LetGoOfTheHold() const { return letGoOfTheHold_; }
    // Whether another copy committed to either file since the pass began,
    // as the reads so far found the files: asked after every record, it
    // ends a pass that cannot vouch for its findings at once.
    bool SawACommit() const {
        return establishments_.FileVersion() != establishmentsVersion_ || contracts_.FileVersion() != contractsVersion_;
    }
    // Whether every read of the pass, on whatever connection, saw one state
    // of both files: no other copy committed to either from the pass's
    // beginning until now (held, the files themselves say so: a copy whose
    // locks do not reach this one commits all the same). Asked at the end
    // of the pass that gives the result, before the hold is let go.
    // `state`, when given, is filled with the state of both files as every
    // copy can compare it (db::FilesState): the one the pass vouches for
    // when it held one.
    bool HeldOneState(db::FilesState* state = nullptr);

private:
    void LookForWriters();

    db::Table& establishments_;
    db::Table& contracts_;
    DeclarationHold* hold_;
    quint32 establishmentsVersion_ = 0, contractsVersion_ = 0;
    // Held, the files' own counts of commits: the versions above are the
    // held transactions' own, which no commit changes until they end.
    quint32 establishmentsCommits_ = 0, contractsCommits_ = 0;
    int untilLook_;
    std::chrono::steady_clock::time_point lastLook_;
    bool letGoOfTheHold_ = false;
};

// The declaration held for one pass of the check: its establishments and
// contracts (and the responsible's table) each read in one read transaction
// on every connection that reads them (the tables' own and the folder's),
// so that no other copy commits to them until the pass ends; and the mark
// that tells the copies whose saves wait for it why (db::ReadHoldMark).
class DeclarationHold {
public:
    DeclarationHold(db::Database& database, db::Table& establishments, db::Table& contracts,
                    const QStringList& otherFiles);
    ~DeclarationHold() { LetGo(); }
    DeclarationHold(const DeclarationHold&) = delete;
    DeclarationHold& operator=(const DeclarationHold&) = delete;
    // Takes it, waiting with a word behind another copy's commit under way
    // (os::WaitFor, told on the check's bar); false when its user gave up
    // that wait.
    bool Take();
    void LetGo();
    bool Held() const { return held_; }
    // Kept past the pass for a job that acts on its result: the folder's
    // connection lets go (the job writes its own files through it); the
    // tables' held reads stay, and keep the other copies' commits out until
    // LetGo, marked as held for the writing of the declaration file.
    void KeepForAJob();

private:
    bool tryTake();

    db::Database& database_;
    db::Table& establishments_;
    db::Table& contracts_;
    QStringList files_;  // the folder's connection holds these
    bool held_ = false;
    std::optional<db::ReadHoldMark> mark_;
    std::optional<db::ReadHoldMark> writing_;  // kept for the writing (KeepForAJob)
};

// A pass's hold kept after the check that gave its result (see
// ValidationRequest::keepHeld), with the tables whose reads it holds. Let go
// of for good at the first box shown meanwhile: the job that acts on the
// result then compares the files with the state the check vouched for.
class DeclarationKeptHeld {
public:
    DeclarationKeptHeld(std::shared_ptr<db::Database> database, std::unique_ptr<db::Table> establishments,
                        std::unique_ptr<db::Table> contracts, std::unique_ptr<DeclarationHold> hold)
        : database_(std::move(database)), establishments_(std::move(establishments)),
          contracts_(std::move(contracts)), hold_(std::move(hold)) {
        hold_->KeepForAJob();
    }
    ~DeclarationKeptHeld() { hold_->LetGo(); }
    DeclarationKeptHeld(const DeclarationKeptHeld&) = delete;
    DeclarationKeptHeld& operator=(const DeclarationKeptHeld&) = delete;
    bool Held() const { return hold_->Held(); }

private:
    std::shared_ptr<db::Database> database_;
    std::unique_ptr<db::Table> establishments_, contracts_;
    std::unique_ptr<DeclarationHold> hold_;  // let go of before the tables close
    msg::LetGoAtEveryBox beforeABox_{[this] { hold_->LetGo(); }};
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
    void ShowWaiting(const QString& text) override { host_.ShowWaiting(text); }

private:
    ValidationHost& host_;
    CheckReads* reads_ = nullptr;
    bool limitTold_ = false;    // in this pass or one before
    bool limitQuiet_ = false;   // told in a pass before this one
};
