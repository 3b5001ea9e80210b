#pragma once
#include "platform/db/FileState.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/ui/ProgressHost.h"
#include "shell/EstablishmentKey.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVector>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace critica {
class ContractRow;
}

// What the whole-declaration check needs of the screen that runs it: the
// progress bar, a pass of pending events, and the two questions it may ask.
// SetProgress takes 0..100.
class ValidationHost : public forms::ProgressHost {
public:
    virtual void ShowErrorLimit(const QString& text) = 0;
};

// The host of a real screen: its progress bar, moved and the event loop let
// through by the page's ProgressBarHost, and the message service.
class WidgetValidationHost : public ValidationHost {
public:
    explicit WidgetValidationHost(forms::ProgressBarHost& pump) : pump_(pump) {}
    void SetProgress(int position) override;
    void ProcessEvents() override;
    bool EventsDue() const override { return pump_.EventsDue(); }
    bool AskInterrupt() override;
    void ShowErrorLimit(const QString& text) override;
    void ShowWaiting(const QString& text) override;

private:
    bool ranged_ = false;           // the bar counts 0..100
    forms::ProgressBarHost& pump_;  // the bar, and events through a few times a frame
};

// One establishment of a group that shares inscription, type and linked CEI.
struct EstablishmentGroupRow {
    QString prefix, name, legalNature, cnae;
};

// One set of personal data found with a PIS/PASEP used by several contracts.
struct PisIdentityRow {
    QString name, birthDate, cpf;
};

// The state of one run, read and written by the record checks.
struct ValidationRun {
    std::shared_ptr<db::Database> database;   // the data directory
    std::uint8_t useWorkingTables = 0;
    std::uint8_t fileAnalysisMode = 0;
    std::unique_ptr<db::Table> resp, emp, vinc, tbUf;
    std::unique_ptr<db::Query> establishmentGroupQuery, duplicateQuery, pisIdentityQuery;
    bool runOnceDuplicates = true;
    bool runOncePisIdentity = true;
    // Whether some PIS/PASEP is used by more than one contract, asked once
    // per run: without one, neither query above can find a row.
    bool AnyRepeatedPis();
    int anyRepeatedPis = -1;  // not asked yet
    QString currentPis, currentAdmission;     // of the contract being checked
    QString currentBaseYear;                  // AnBase of the establishment being checked
    int baseYear = 2009;                      // the program's AnoBase, set by the run
    std::vector<db::Field*> contractFields;   // taken once per run, in the contract checks' order
    std::shared_ptr<critica::ContractRow> contractRow;  // the contract being checked, its texts kept for the next
    std::array<std::pair<QString, QString>, 5> contributionCnpjAnswers;  // the last number of each step, its answer
    std::vector<db::Field*> establishmentFields;  // of emp the contract checks read, taken once per run
    // Their values, read at the establishment's first contract: its row
    // stays current while its contracts are checked.
    std::vector<QString> establishmentValues;
    bool establishmentValuesRead = false;
    // Of the establishment too, for each of its contracts: the year of its
    // closing date, and the year its contracts' dates belong to.
    QString establishmentClosingYear;
    int establishmentReferenceYear = 0;
    int errorCount = 0;
    int errorLimit = 250;
    bool errorsWritten = false;
    bool warningsWritten = false;
    ValidationHost* host = nullptr;

    // The table names the check queries use: "BD8Emp"/"te8emp", "BD8Vinc"/"te8vinc".
    QString EstablishmentTable() const;
    QString ContractTable() const;
    bool AboveLimit() const { return errorCount >= errorLimit + 1; }

    // The group queries, each run once per run over the whole table and kept
    // for every record: the establishments of groups of more than one (by
    // AnBase, inscription, inscription type, linked CEI), the number of
    // contracts of each repeated PIS + admission + dismissal + CBO, and the
    // sets of personal data of each PIS used by more than one contract.
    const QVector<EstablishmentGroupRow>& EstablishmentGroup(const QStringList& key);
    int DuplicateOccurrences(const QString& pis, const QString& admission, const QString& dismissal,
                             const QString& cbo);
    const QVector<PisIdentityRow>& PisIdentities(const QString& pis);
    bool runOnceEstablishmentGroups = true;
    QHash<QString, QVector<EstablishmentGroupRow>> establishmentGroups;
    QHash<QString, int> duplicates;
    QHash<QString, QVector<PisIdentityRow>> pisIdentities;
    // The state code of each abbreviation asked, as the states table gives
    // it (empty: none); the table does not change during a run.
    QHash<QString, QString> stateCodes;

    void AddValidationFinding(const QString& kind, int recordType, const QString& result, const QString& label,
                              const QString& content);
    void CountValidationError();

    // Findings go through a connection of their own, in one transaction per run.
    std::shared_ptr<db::Database> findingsDatabase;
    std::unique_ptr<db::Transaction> findingsTransaction;
    std::unique_ptr<db::Table> findings;
    std::vector<int> findingColumns;           // each column's field, in the findings' order
    std::vector<db::Field*> findingSources;    // of emp and vinc, the fields the findings copy
};

// Result bits: 2 errors written, 1 warnings written; 4 alone when interrupted
// (the user stopped it, or gave up a wait behind another copy); 8 alone when
// other copies changed the declaration while even a pass that held it read
// it (the folder's locks do not reach them).
using ValidationResult = std::uint8_t;
constexpr ValidationResult kValidationInterrupted = 4;
constexpr ValidationResult kDeclarationChanged = 8;

// The declaration held past the check that gave a result (see
// ValidationRequest::keepHeld); let go of when the last owner drops it.
class DeclarationKeptHeld;

// What the whole-declaration check is asked to check.
struct ValidationRequest {
    QString dataFolder;
    bool workingTables = false;  // te8emp and te8vinc (an amendment, a file read back), not BD8Emp and BD8Vinc
    // The chosen establishments; null: every one.
    const QList<EstablishmentKey>* establishments = nullptr;
    QString baseYear;              // only the establishments of this year; empty: every year
    bool checkResponsible = false;  // the person responsible's record too
    bool fileAnalysis = false;     // the rules as they read a file read back by the analyser
    // When given: the state of the establishments' and contracts' files
    // that a check giving a result vouches for (emptied otherwise), which a
    // job acting on the result compares with the files as it finds them.
    db::FilesState* checkedState = nullptr;
    // When given: the check holds the declaration from its first pass on,
    // and a result leaves it held here, so that a job acting on it (the
    // writing of the declaration file) reads exactly the state the check
    // passed while the other copies' saves wait, told why. Drop it before
    // anything waits for the user.
    std::shared_ptr<DeclarationKeptHeld>* keepHeld = nullptr;
};

// Checks the establishments of the request's base year in key order: the
// chosen ones, or every one. What it finds is of one state of the
// declaration: when another copy committed to the establishments or the
// contracts while a pass read them, it checks the declaration again as it
// then stands; after kPassesBeforeHolding such passes, a pass holds the
// declaration (other copies' saves wait for it, told why), so that the check
// ends beside a copy that keeps saving. A wait behind another copy's commit
// under way is told on the host's bar (ShowWaiting) and given up with its
// Cancel. kDeclarationChanged only where the folder's locks do not keep the
// other copies out.
ValidationResult ValidateDeclaration(ValidationHost& host, const ValidationRequest& request);

// How many passes another copy's commits may disturb before the check holds
// the declaration for the next.
constexpr int kPassesBeforeHolding = 2;

// Tells the user of a check that gives no result: interrupted at their
// request, or the declaration changed by other copies while it was checked
// (message 1063). True when told; the screen then goes back to its choice.
bool TellValidationUnfinished(ValidationResult result);

// Asks the running check to stop at its next poll.
void RequestValidationStop();

// The record checks of each type, called by the run in its order.
void CheckResponsibleRecord(ValidationRun& run);
void CheckEstablishmentRecord(ValidationRun& run);
void CheckEmployeeRecord(ValidationRun& run);

// The text shown once the counted errors pass the limit.
QString ErrorLimitText();
