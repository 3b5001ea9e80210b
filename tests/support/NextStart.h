#pragma once
#include "shell/startup/LobrixStartup.h"
#include "support/GuardFolder.h"

// Starts the program on the current program folder as a user would after a
// crash, then ends it again: the guards get a folder of their own.
class NextStart {
public:
    NextStart();
    ~NextStart();
    StartOutcome outcome() const { return outcome_; }

private:
    OwnGuardFolder guard_;
    StartOutcome outcome_;
};
