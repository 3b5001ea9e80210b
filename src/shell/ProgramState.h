#pragma once
#include <QString>

// What the whole program knows about this run and every window reads: the
// base year, the version, the system, the last declaration file written, the
// transmitter's paths and the hand-overs between the wizards. It lives below
// the windows: the program's body owns it for the run, the main window shows
// it (its title), and no reader needs a window to exist to read it. The
// fields keep the names the design gives them on the main window.
struct ProgramState {
    ProgramState();  // as a run starts

    // The base year is fixed in this version; the field rules read it as a
    // constant, so it cannot change during a run.
    static constexpr int AnoBase = 2009;
    QString Versao;                     // "2009.01.00"
    QString Ambiente;                   // "Produção" or "Desenvolvimento"
    QString OsCode;                     // the system's one-digit code for the trailer record
    QString HelpFile;                   // the application's help file
    QString TransmitterPath;            // the transmission program
    QString CertifiedTransmitterPath;   // the same with a digital certificate

    // The last declaration file written (set by the writer's runs).
    QString CreaDeclaracao;             // receipt number an amendment replaces
    QString ArquivoGerado;              // full path of the last part written
    QString NomeArquivoGerado;          // its name without folder and extension
    quint16 QtArquivosGerados = 0;      // parts the last run opened
    quint8 GerouVariosArquivos = 0;     // 1 when the last run opened a second part

    // Hand-overs between windows.
    QString CreaRelatorio = QStringLiteral(" ");  // the receipt code the next report prints
    quint8 ConsultaComErros = 0;        // the consultation opens on its findings
    quint8 AssistenteImpressaoAberto = 0;  // the transmission window was opened by the print wizard
    QString ProximoAssistente;          // the wizard the survey goes on with: "1" writing, "2" amendment
    quint8 NoEstablishments = 0;        // 1 when there is no establishment of the base year or the next
};

// The state of this run.
ProgramState& Program();

// Starts the state afresh, as a run starts: the program's body does so when
// it starts, tests when they start a program folder.
void ResetProgramState();
