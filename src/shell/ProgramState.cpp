/*
 * Gives the run's starting values and keeps one state object for the whole run, made on first use
 * and never freed.
 */
#include "shell/ProgramState.h"

#include "platform/AppPaths.h"
#include "shell/ugOSInfo.h"

// The transmitter paths derive from AnoBase: with 2009 this gives
// "C:\ZuvoNet2009\ZuvoNet2009.exe". The certified path starts as a copy of that path.
ProgramState::ProgramState()
    : Versao(QString::number(AnoBase) + QStringLiteral(".01.00")),
      Ambiente(QStringLiteral("Produção")),
      OsCode(QString::number(DetectOsVersion())),
      HelpFile(AppPaths::programFolder() + QStringLiteral("Ajuda-LOBRIX.chm")),
      TransmitterPath(QStringLiteral("C:\\ZuvoNet") + QString::number(AnoBase) + QStringLiteral("\\ZuvoNet") +
                      QString::number(AnoBase) + QStringLiteral(".exe")),
      CertifiedTransmitterPath(TransmitterPath) {}

namespace {
ProgramState*& current() {
    static ProgramState* state = nullptr;
    return state;
}
}  // namespace

ProgramState& Program() {
    if (!current()) current() = new ProgramState;
    return *current();
}

// Assigns a freshly built state over the existing object, so references taken from Program() stay
// valid.
void ResetProgramState() { Program() = ProgramState(); }
