/*
 * Starts the program when constructed; when destroyed, ends it and clears any terminate request.
 */
#include "NextStart.h"

#include "platform/ui/LobrixApplication.h"

NextStart::NextStart() {
    outcome_ = StartProgram();
}

NextStart::~NextStart() {
    EndProgram();
    appguard::ResetTerminateRequest();
}
