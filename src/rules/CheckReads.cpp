#include "CheckReads.h"

#include "platform/db/DbError.h"
#include "platform/os/WaitBehind.h"

namespace {
// A few milliseconds of the check's work on a quiet machine: another copy's
// commit waits little more than that (each look asks the system about both
// files). On a busy machine, or where contracts take long, the clock, read
// on each contract, brings the look forward: the other copy never waits
// much longer than 20 ms.
constexpr int kLookEvery = 128;
constexpr auto kLookAtLeastEvery = std::chrono::milliseconds(20);
// How long one try to take the declaration's hold waits for a file: a copy
// committing to one file while it waits to commit to another the hold has
// taken already must not wait for it long (the try lets go of all it took).
constexpr int kTryHoldMs = 20;
}  // namespace

CheckReads::CheckReads(db::Table& establishments, db::Table& contracts, DeclarationHold* hold)
    : establishments_(establishments), contracts_(contracts), hold_(hold), untilLook_(kLookEvery),
      lastLook_(std::chrono::steady_clock::now()) {
    establishmentsVersion_ = establishments_.FileVersionNow();
    contractsVersion_ = contracts_.FileVersionNow();
    if (hold_) {
        establishmentsCommits_ = db::Database::CommitCountOf(establishments_.database().resolve(establishments_.TableName()));
        contractsCommits_ = db::Database::CommitCountOf(contracts_.database().resolve(contracts_.TableName()));
    }
}

void CheckReads::AfterContract() {
    if (--untilLook_ > 0 && std::chrono::steady_clock::now() - lastLook_ < kLookAtLeastEvery) return;
    LookForWriters();
}

void CheckReads::BetweenEstablishments() { LookForWriters(); }

void CheckReads::LetGo() {
    // Held, the reads stay: other copies' saves wait for the pass's end.
    if (hold_ && hold_->Held()) return;
    contracts_.ReleaseRead();
    establishments_.ReleaseRead();
}

void CheckReads::LetGoForTheUser() {
    if (hold_ && hold_->Held()) {
        hold_->LetGo();
        letGoOfTheHold_ = true;
    }
    contracts_.ReleaseRead();
    establishments_.ReleaseRead();
}

bool CheckReads::BackFromTheUser() { return !hold_ || hold_->Held() || !letGoOfTheHold_ || hold_->Take(); }

void CheckReads::LookForWriters() {
    untilLook_ = kLookEvery;
    lastLook_ = std::chrono::steady_clock::now();
    if (hold_ && hold_->Held()) return;
    if (contracts_.WriteWaiting()) contracts_.ReleaseRead();
    if (establishments_.WriteWaiting()) establishments_.ReleaseRead();
}

bool CheckReads::HeldOneState(db::FilesState* state) {
    if (SawACommit()) return false;
    // Read before the versions are compared: a commit after it shows in them.
    // Held, this process reads both files already: the engine lets this read
    // in too, whatever other copy waits to commit to them.
    if (state)
        *state = db::StateOfFiles(establishments_.database(), {establishments_.TableName(), contracts_.TableName()});
    if (establishments_.FileVersionNow() != establishmentsVersion_ || contracts_.FileVersionNow() != contractsVersion_)
        return false;
    return !hold_ ||
           (db::Database::CommitCountOf(establishments_.database().resolve(establishments_.TableName())) ==
                establishmentsCommits_ &&
            db::Database::CommitCountOf(contracts_.database().resolve(contracts_.TableName())) == contractsCommits_);
}

DeclarationHold::DeclarationHold(db::Database& database, db::Table& establishments, db::Table& contracts,
                                 const QStringList& otherFiles)
    : database_(database), establishments_(establishments), contracts_(contracts),
      files_(QStringList{establishments.TableName(), contracts.TableName()} + otherFiles) {}

bool DeclarationHold::Take() {
    if (held_) return true;
    if (!tryTake()) {
        QStringList paths;
        for (const QString& file : std::as_const(files_)) paths << database_.resolve(file);
        std::optional<os::Awaited> found;
        const bool had = os::WaitFor([this] { return tryTake(); }, [&] {
            // Nothing found holding the files after a try that did not have
            // them: what held them has just ended, and the next try has them.
            // What was told stays told meanwhile.
            if (std::optional<os::Awaited> now = database_.WhatHoldsUp(paths, false)) found = std::move(now);
            return found.value_or(os::Awaited{QStringLiteral("o fim de uma gravação em outra cópia do LOBRIX"),
                                              QString(), QString(),
                                              QStringLiteral("A verificação continua assim que ela terminar.")});
        });
        if (!had) return false;
    }
    // Taken once the files are held: the copies that wait for them from now
    // on are told that a check holds them (and this copy never waited for
    // its own mark).
    mark_.emplace(database_.folder());
    return true;
}

bool DeclarationHold::tryTake() {
    const int busyWait = database_.BusyWait();
    const bool withAWord = database_.WaitsWithAWord();
    database_.SetBusyWait(kTryHoldMs);
    database_.SetWaitsWithAWord(false);
    const auto restore = [&] {
        database_.SetBusyWait(busyWait);
        database_.SetWaitsWithAWord(withAWord);
    };
    try {
        // The first of these to have a file keeps every other copy's commit
        // to it out: those that follow read the same state of it.
        database_.HoldRead(files_);
        establishments_.HoldRead();
        contracts_.HoldRead();
    } catch (const db::DbError& e) {
        restore();
        establishments_.LetGoOfHeldRead();
        contracts_.LetGoOfHeldRead();
        database_.LetGoOfHeldRead();
        if (e.kind() != db::ErrorKind::Busy) throw;
        return false;
    }
    restore();
    held_ = true;
    return true;
}

void DeclarationHold::KeepForAJob() {
    database_.LetGoOfHeldRead();
    // Marked anew before the check's mark goes: a copy that asks meanwhile
    // always finds one of them.
    writing_.emplace(database_.folder(), db::ReadHoldMark::Mark::Writes);
    mark_.reset();
}

void DeclarationHold::LetGo() {
    if (held_) {
        held_ = false;
        contracts_.LetGoOfHeldRead();
        establishments_.LetGoOfHeldRead();
        database_.LetGoOfHeldRead();
    }
    mark_.reset();
    writing_.reset();
}

void HostLettingGo::NewPass(CheckReads& reads) {
    reads_ = &reads;
    limitQuiet_ = limitTold_;
}

void HostLettingGo::ProcessEvents() {
    if (host_.EventsDue()) reads_->LetGo();
    host_.ProcessEvents();
}

bool HostLettingGo::AskInterrupt() {
    reads_->LetGoForTheUser();
    return host_.AskInterrupt();
}

void HostLettingGo::ShowErrorLimit(const QString& text) {
    if (limitQuiet_) return;
    limitTold_ = true;
    reads_->LetGoForTheUser();
    host_.ShowErrorLimit(text);
}
