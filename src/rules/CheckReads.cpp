#include "CheckReads.h"

namespace {
// A few milliseconds of the check's work on a quiet machine: another copy's
// commit waits little more than that (each look asks the system about both
// files). On a busy machine, or where contracts take long, the clock, read
// on each contract, brings the look forward: the other copy never waits
// much longer than 20 ms.
constexpr int kLookEvery = 128;
constexpr auto kLookAtLeastEvery = std::chrono::milliseconds(20);
}  // namespace

CheckReads::CheckReads(db::Table& establishments, db::Table& contracts)
    : establishments_(establishments), contracts_(contracts), untilLook_(kLookEvery),
      lastLook_(std::chrono::steady_clock::now()) {
    establishmentsVersion_ = establishments_.FileVersionNow();
    contractsVersion_ = contracts_.FileVersionNow();
}

void CheckReads::AfterContract() {
    if (--untilLook_ > 0 && std::chrono::steady_clock::now() - lastLook_ < kLookAtLeastEvery) return;
    LookForWriters();
}

void CheckReads::BetweenEstablishments() { LookForWriters(); }

void CheckReads::LetGo() {
    contracts_.ReleaseRead();
    establishments_.ReleaseRead();
}

void CheckReads::LookForWriters() {
    untilLook_ = kLookEvery;
    lastLook_ = std::chrono::steady_clock::now();
    if (contracts_.WriteWaiting()) contracts_.ReleaseRead();
    if (establishments_.WriteWaiting()) establishments_.ReleaseRead();
}

bool CheckReads::HeldOneState(db::FilesState* state) {
    if (SawACommit()) return false;
    // Read before the versions are compared: a commit after it shows in them.
    if (state)
        *state = db::StateOfFiles(establishments_.database(), {establishments_.TableName(), contracts_.TableName()});
    return establishments_.FileVersionNow() == establishmentsVersion_ &&
           contracts_.FileVersionNow() == contractsVersion_;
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
    reads_->LetGo();
    return host_.AskInterrupt();
}

void HostLettingGo::ShowErrorLimit(const QString& text) {
    if (limitQuiet_) return;
    limitTold_ = true;
    reads_->LetGo();
    host_.ShowErrorLimit(text);
}
