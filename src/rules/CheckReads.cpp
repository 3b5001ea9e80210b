#include "CheckReads.h"

namespace {
// A few milliseconds of the check's work on a quiet machine: another copy's
// commit waits little more than that (each look asks the system about both
// files). On a busy machine, or a screen slow to repaint between contracts,
// those contracts take longer: the clock, read every few contracts, brings
// the look forward, so that the other copy never waits long.
constexpr int kLookEvery = 128;
constexpr int kClockEvery = 8;
constexpr auto kLookAtLeastEvery = std::chrono::milliseconds(20);
}  // namespace

CheckReads::CheckReads(db::Table& establishments, db::Table& contracts)
    : establishments_(establishments), contracts_(contracts), untilLook_(kLookEvery),
      lastLook_(std::chrono::steady_clock::now()), version_(contracts.FileVersion()) {}

void CheckReads::AtEstablishment() {
    NoteContractsVersion();
    acrossCommit_ = false;
}

bool CheckReads::TakeContract() {
    NoteContractsVersion();
    const qint64 row = contracts_.RowId();
    if (passingOver_) return passOver_.insert(row).second;
    checked_.push_back(row);
    return true;
}

void CheckReads::AfterContract() {
    if (--untilLook_ > 0 &&
        (untilLook_ % kClockEvery != 0 || std::chrono::steady_clock::now() - lastLook_ < kLookAtLeastEvery))
        return;
    LookForWriters();
}

void CheckReads::BetweenEstablishments() { LookForWriters(); }

bool CheckReads::EstablishmentReadAcrossACommit() {
    NoteContractsVersion();
    return acrossCommit_;
}

void CheckReads::LetGo() {
    contracts_.ReleaseRead();
    establishments_.ReleaseRead();
}

void CheckReads::LookForWriters() {
    untilLook_ = kLookEvery;
    lastLook_ = std::chrono::steady_clock::now();
    if (contracts_.WriteWaiting()) contracts_.ReleaseRead();
    // The establishment's row stays as read: its contracts are checked
    // against it, and its summary taken again if they change.
    if (establishments_.WriteWaiting()) establishments_.ReleaseRead();
}

void CheckReads::NoteContractsVersion() {
    const quint32 version = contracts_.FileVersion();
    if (version == version_) [[likely]] return;
    version_ = version;
    acrossCommit_ = true;
    if (passingOver_) return;
    passingOver_ = true;
    passOver_.reserve(checked_.size() * 2);
    passOver_.insert(checked_.begin(), checked_.end());
    checked_ = {};
}

bool HostLettingGoAtBoxes::AskInterrupt() {
    reads_.LetGo();
    return host_.AskInterrupt();
}

void HostLettingGoAtBoxes::ShowErrorLimit(const QString& text) {
    reads_.LetGo();
    host_.ShowErrorLimit(text);
}
