#include "ScriptedWaits.h"

#include <QCoreApplication>

ScriptedWaits::ScriptedWaits() : previous_(os::SetWaitTeller(this)) { clock_.start(); }

ScriptedWaits::~ScriptedWaits() { os::SetWaitTeller(previous_); }

void ScriptedWaits::Tell(const os::Awaited& awaited) { told_ << Told{awaited, clock_.elapsed()}; }

bool ScriptedWaits::GoOn() {
    if (whileTold) whileTold();
    return !(giveUp_ && giveUp_());
}
