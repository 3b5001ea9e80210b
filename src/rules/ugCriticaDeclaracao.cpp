#include "ugCriticaDeclaracao.h"

#include "platform/ui/MessageService.h"
#include "rules/CheckReads.h"
#include "rules/RuleText.h"
#include "rules/ugConstantes.h"
#include "rules/ugCriticaVinculo.h"
#include "shell/ProgramState.h"
#include "shell/UdmLobrix.h"
#include "shell/ugFuncoes.h"

#include <QCoreApplication>
#include <QProgressBar>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// Carried over every run until the program ends.
int gSequence = 0;
forms::StopRequest gStopRequested;

const QStringList kLookupFiles = {
    "TB8base.db", "TB8cbo.db",  "TB8Afast.db", "TB8cnae.db",  "TB8desl.db",   "TB8instr.db", "TB8msg.db",
    "TB8munic.db", "TB8nacio.db", "TB8raca.db", "TB8natju.db", "TB8tpadm.db", "TB8tpsal.db", "TBuf.db",
    "TB8vinc.db", "TBdefi.db",  "TBempreg.db", "TBtrab.db",   "tbsindic.db"};

// The findings table's columns, in the order of its definition.
constexpr const char* kFindingColumns[] = {"errwar",      "inscricao",  "tipoinscricao", "prefixo",    "tiporegistro",
                                           "retorno",     "razaosocial", "copispasep",   "noempregado", "DaAdmissao",
                                           "usoempresa",  "lbl",         "Conteudo",     "Sequencial", "CoCgcVinculado"};
enum FindingColumn {
    kErrWar, kInscricao, kTipoInscricao, kPrefixo, kTipoRegistro, kRetorno, kRazaoSocial, kCoPisPasep, kNoEmpregado,
    kDaAdmissao, kUsoEmpresa, kLbl, kConteudo, kSequencial, kCoCgcVinculado
};

db::TableDef findingsTableDef() {
    db::TableDef t;
    t.fileName = QStringLiteral("te8errwa.db");
    for (auto [name, width] : std::initializer_list<std::pair<const char*, int>>{
             {"errwar", 3}, {"inscricao", 14}, {"tipoinscricao", 1}, {"prefixo", 2}, {"tiporegistro", 1},
             {"retorno", 4}, {"razaosocial", 52}, {"copispasep", 11}, {"noempregado", 52}, {"DaAdmissao", 8},
             {"usoempresa", 12}, {"lbl", 4}, {"Conteudo", 52}, {"Sequencial", 6}, {"CoCgcVinculado", 14}})
        t.fields << db::textField(QString::fromLatin1(name), width);
    return t;
}

// Reads a stored count; anything that is not a whole number counts as none.
int storedCount(const QString& text, bool* ok = nullptr) {
    bool good = false;
    const int n = text.trimmed().toInt(&good);
    if (ok) *ok = good;
    return good ? n : 0;
}

struct Progress {
    double accumulator = 0;
    double step = 0;
    int position = 0;
};

}  // namespace

void WidgetValidationHost::SetProgress(int position) {
    if (!ranged_) {
        pump_.SetProgressMaximum(100);
        ranged_ = true;
    }
    pump_.SetProgress(position);
}

void WidgetValidationHost::ProcessEvents() { pump_.ProcessEvents(); }

bool WidgetValidationHost::AskInterrupt() { return pump_.AskInterrupt(); }

void WidgetValidationHost::ShowWaiting(const QString& text) { pump_.ShowWaiting(text); }

void WidgetValidationHost::ShowErrorLimit(const QString& text) {
    pump_.ShowExactPosition();
    msg::ShowWarning(text);
}

QString ErrorLimitText() {
    return QStringLiteral("Quantidade de erros excede o valor máximo permitido. Será exibido aproximadamente as 100 "
                          "primeiras ocorrências") +
           QStringLiteral("\n\r") +
           QStringLiteral("Visualize/Imprima os erros e após a correção, inicie novamente a análise da declaração.");
}

QString ValidationRun::EstablishmentTable() const {
    return useWorkingTables ? QStringLiteral("te8emp") : QStringLiteral("BD8Emp");
}

QString ValidationRun::ContractTable() const {
    return useWorkingTables ? QStringLiteral("te8vinc") : QStringLiteral("BD8Vinc");
}

void ValidationRun::AddValidationFinding(const QString& kind, int recordType, const QString& result,
                                         const QString& label, const QString& content) {
    if (!findings) {
        findingsDatabase->createTable(findingsTableDef());
        findings = std::make_unique<db::Table>(findingsDatabase, QStringLiteral("te8errwa.db"));
        findings->Open();
        findingsTransaction = std::make_unique<db::Transaction>(*findingsDatabase);
        // Each column's place in the table's row, and the fields of the
        // records checked that the findings copy, found once per run.
        for (const char* name : kFindingColumns)
            findingColumns.push_back(findings->FieldByName(QLatin1String(name)).Index());
        for (const char* name : {"CoCgcCeiEstabelecimento", "InInscrEstabelecimento", "NuPrefixoEstabelecimento",
                                 "NoRazaoEstabelecimento"})
            findingSources.push_back(&emp->FieldByName(QLatin1String(name)));
        for (const char* name : {"NoEmpregado", "TxUsoEmpregado", "CoCgcVinculado"})
            findingSources.push_back(&vinc->FieldByName(QLatin1String(name)));
    }
    if (kind == QLatin1String("err")) errorsWritten = true;
    if (kind == QLatin1String("war")) warningsWritten = true;
    ++gSequence;
    // The row as Append, setting each field and Post would store it, without
    // the record a Post makes and reads back: a declaration may have a
    // finding for every contract.
    std::vector<QByteArrayView> row(std::size_t(findings->FieldCount()));
    std::array<QByteArray, 9> texts;
    const auto put = [&](FindingColumn column, QByteArrayView value) {
        row[std::size_t(findingColumns[std::size_t(column)])] = value;
    };
    const auto putText = [&](FindingColumn column, const QString& value, std::size_t slot) {
        texts[slot] = value.toUtf8();
        put(column, texts[slot]);
    };
    putText(kErrWar, kind, 0);
    putText(kTipoRegistro, QString::number(recordType), 1);
    putText(kRetorno, result, 2);
    putText(kLbl, label, 3);
    putText(kConteudo, content, 4);
    putText(kSequencial, PadLeftZeros(QString::number(gSequence), 6), 5);
    if (recordType >= 1) {
        put(kInscricao, findingSources[0]->AsUtf8());
        put(kTipoInscricao, findingSources[1]->AsUtf8());
        put(kPrefixo, findingSources[2]->AsUtf8());
        put(kRazaoSocial, findingSources[3]->AsUtf8());
    }
    if (recordType == 2) {
        putText(kCoPisPasep, currentPis, 6);
        put(kNoEmpregado, findingSources[4]->AsUtf8());
        putText(kDaAdmissao, currentAdmission, 7);
        put(kUsoEmpresa, findingSources[5]->AsUtf8());
        put(kCoCgcVinculado, findingSources[6]->AsUtf8());
    }
    findings->AppendRow(row);
}

void ValidationRun::CountValidationError() {
    ++errorCount;
    if (errorCount > errorLimit && host) host->ShowErrorLimit(ErrorLimitText());
}

void RequestValidationStop() { gStopRequested.Request(); }

namespace {

// One pass of the check over the declaration as it stands.
class ValidationRunner {
public:
    // `hold`: the pass holds the declaration (see CheckReads).
    ValidationRunner(HostLettingGo& host, const QString& dataDirectory, std::uint8_t useWorkingTables,
                     const QList<EstablishmentKey>* list, const QString& filter, std::uint8_t fileAnalysisMode,
                     bool hold, db::FilesState* checkedState, std::shared_ptr<DeclarationKeptHeld>* keepHeld)
        : filter_(filter), host_(host), holds_(hold), checkedState_(checkedState), keepHeld_(keepHeld) {
        if (list) chosen_.emplace(list->begin(), list->end());
        run_.database = db::Database::forFolder(dataDirectory);
        run_.findingsDatabase = std::make_shared<db::Database>(dataDirectory);
        run_.useWorkingTables = useWorkingTables;
        run_.baseYear = Program().AnoBase;
        run_.fileAnalysisMode = fileAnalysisMode;
    }

    // The pass's result; none when another copy committed to the
    // establishments or contracts while it read them, its findings dropped.
    std::optional<ValidationResult> Run(bool checkResponsible) {
        // A save of another copy that waits for this pass's reads (which a
        // busy machine may keep past that copy's usual wait) is told why and
        // waits on until they let go, instead of being refused. Nobody else
        // writes the run's own working tables.
        if (!run_.useWorkingTables) reading_.emplace(run_.database->folder(), db::ReadHoldMark::Mark::Reads);
        OpenValidationTables();
        if (holds_) {
            QStringList others;
            if (run_.database->tableExists(run_.resp->TableName())) others << run_.resp->TableName();
            hold_ = std::make_unique<DeclarationHold>(*run_.database, *run_.emp, *run_.vinc, others);
            // Given up (the user stopped the check while it waited): as interrupted.
            if (!hold_->Take()) return CloseValidationTables();
        }
        reads_.emplace(*run_.emp, *run_.vinc, hold_.get());
        host_.NewPass(*reads_);
        run_.host = &host_;

        // Counting pass, for the progress bar.
        double total = 0;
        for (run_.emp->First(); !run_.emp->Eof(); run_.emp->Next()) {
            if (IsEstablishmentSkipped() || !IsEstablishmentChosen()) continue;
            total += 1 + storedCount(run_.emp->FieldByName("NuVinculosEstabelecimento").AsString());
        }
        run_.emp->First();
        run_.vinc->First();
        progress_ = Progress{0, total / 100.0, 0};
        host_.SetProgress(0);

        if (checkResponsible) CheckResponsibleRecord(run_);

        Step step = Step::Go;
        for (run_.emp->First(); !run_.emp->Eof() && step == Step::Go; run_.emp->Next()) {
            if (IsEstablishmentSkipped() || !IsEstablishmentChosen()) continue;
            step = CheckEstablishmentWithContracts();
            reads_->BetweenEstablishments();
        }
        // Interrupted, it reports nothing of what it found.
        if (gStopRequested.Pending()) return CloseValidationTables();
        db::FilesState held;
        if (step == Step::Changed || !reads_->HeldOneState(checkedState_ ? &held : nullptr)) return std::nullopt;
        if (checkedState_) *checkedState_ = held;
        // What it found is of that state: the other copies' saves that wait
        // for the hold go on now, or once the job that asked for it to be
        // kept is done with it. A stopped check keeps nothing.
        if (hold_ && keepHeld_ && !gStopRequested.Pending())
            *keepHeld_ = std::make_shared<DeclarationKeptHeld>(run_.database, std::move(run_.emp), std::move(run_.vinc),
                                                               std::move(hold_));
        else if (hold_)
            hold_->LetGo();
        if (step == Step::Go) {
            host_.SetProgress(100);
            host_.ProcessEvents();
        }
        return CloseValidationTables();
    }

private:
    // How the check of a record leaves the pass.
    enum class Step {
        Go,       // on to the next
        Stop,     // stop answered Yes, or too many errors
        Changed,  // another copy committed: the pass cannot vouch for what it found
    };

    bool IsEstablishmentChosen() const { return !chosen_ || chosen_->contains(EstablishmentKey::OfRow(*run_.emp)); }

    bool IsEstablishmentSkipped() {
        return !filter_.isEmpty() && run_.emp->FieldByName("AnBase").AsString() != filter_;
    }

    Step AfterRecord() {
        if (PollValidationStop() || run_.AboveLimit()) return Step::Stop;
        // The hold let go of for a box, taken again; given up, the stop is asked.
        if (!reads_->BackFromTheUser()) return Step::Stop;
        return reads_->SawACommit() ? Step::Changed : Step::Go;
    }

    Step CheckEstablishmentWithContracts() {
        db::Table& emp = *run_.emp;
        db::Table& vinc = *run_.vinc;
        run_.currentBaseYear = emp.FieldByName("AnBase").AsString();
        run_.establishmentValuesRead = false;
        CheckEstablishmentRecord(run_);
        StepValidationProgress();
        if (const Step step = AfterRecord(); step != Step::Go) return step;

        const QString inscricao = emp.FieldByName("CoCgcCeiEstabelecimento").AsString();
        const QString prefixo = emp.FieldByName("NuPrefixoEstabelecimento").AsString();
        int contracts = 0;
        // The establishment's contracts as a range, exactly its own: the
        // establishments come in key order, so the contract table reads on
        // from one range into the next through one statement.
        const QStringList key{run_.currentBaseYear, inscricao, prefixo};
        vinc.SetRange(key, key);
        for (; !vinc.Eof(); vinc.Next()) {
            CheckEmployeeRecord(run_);
            ++contracts;
            StepValidationProgress();
            if (const Step step = AfterRecord(); step != Step::Go) return step;
            reads_->AfterContract();
        }
        // Counted in one state of the tables: the pass goes on only while no
        // other copy committed.
        if (reads_->SawACommit()) return Step::Changed;
        SummaryChecks(contracts, emp.FieldByName("InZuvoNegEstabelecimento").AsString(),
                      emp.FieldByName("NuEstrangeirosEstabelec").AsString());
        return Step::Go;
    }

    void SummaryChecks(int contracts, const QString& declarationType, const QString& storedForeigners) {
        if (contracts == 0 && declarationType == QLatin1String("0")) {
            // Written, not counted.
            run_.AddValidationFinding("err", 1, "1673", "1661", "0");
            run_.AddValidationFinding("err", 1, "1673", "1622", declarationType);
        }
        const int foreigners = storedCount(storedForeigners);
        if (contracts > 4 && foreigners > 0 && contracts / 3 < foreigners) {
            run_.AddValidationFinding("war", 1, "1670", "1661", QString::number(contracts));
            run_.AddValidationFinding("war", 1, "1670", "1659", QString::number(foreigners));
        }
    }

    void StepValidationProgress() {
        progress_.accumulator += 1;
        if (progress_.step > 0 && progress_.accumulator > progress_.step) {
            const int increment = int(std::trunc(progress_.accumulator / progress_.step));
            // The stored counts can be short of the real ones: never past 100.
            progress_.position = std::min(100, progress_.position + increment);
            run_.host->SetProgress(progress_.position);
            run_.host->ProcessEvents();
            progress_.accumulator -= increment * progress_.step;
        }
    }

    bool PollValidationStop() {
        return forms::PollStop(*run_.host, gStopRequested);
    }

    void OpenValidationTables() {
        const auto& database = run_.database;
        const bool work = run_.useWorkingTables != 0;
        run_.resp = std::make_unique<db::Table>(database, work ? "te8resp.db" : "BD8Resp.db");
        run_.emp = std::make_unique<db::Table>(database, work ? "te8emp.db" : "BD8Emp.db");
        run_.vinc = std::make_unique<db::Table>(database, work ? "te8vinc.db" : "BD8Vinc");
        // The contract table is the one read at length: only the columns the
        // checks read.
        run_.vinc->SetFieldDefs(critica::ContractFieldsRead());
        run_.vinc->SetSequentialRead(true);
        // Other copies save into both while they are read: the check reads
        // on across their commits.
        run_.vinc->SetReadLetGoWhenWaiting(true);
        run_.emp->SetReadLetGoWhenWaiting(true);
        // The establishments too are read from first to last, each field
        // where SQLite holds it as the checks ask for it.
        run_.emp->SetSequentialRead(true);
        run_.resp->Open();
        run_.emp->Open();
        run_.vinc->Open();
        for (const QString& file : kLookupFiles) {
            if (file.compare("TBuf.db", Qt::CaseInsensitive) == 0) continue;
            if (!database->tableExists(file))
                throw db::DbError(db::ErrorKind::NotFound, db::kTableNotFound,
                                  QStringLiteral("Table does not exist.\nTable: %1").arg(database->resolve(file)));
        }
        run_.tbUf = std::make_unique<db::Table>(database, "TBuf.db");
        run_.tbUf->SetIndexName("ISgUf");
        run_.tbUf->Open();
        run_.establishmentGroupQuery = std::make_unique<db::Query>(database);
        run_.duplicateQuery = std::make_unique<db::Query>(database);
        run_.pisIdentityQuery = std::make_unique<db::Query>(database);
        run_.findingsDatabase->dropTable("te8errwa.db");
    }

    ValidationResult CloseValidationTables() {
        if (run_.findingsTransaction) run_.findingsTransaction->commit();
        run_.findings.reset();
        if (gStopRequested.Pending()) return kValidationInterrupted;
        return ValidationResult((run_.errorsWritten ? 2 : 0) | (run_.warningsWritten ? 1 : 0));
    }

public:
    // Whether the pass, holding the declaration, let go of it for a box.
    bool LetGoOfTheHold() const { return reads_ && reads_->LetGoOfTheHold(); }

private:
    ValidationRun run_;
    std::optional<QSet<EstablishmentKey>> chosen_;  // none: every establishment
    QString filter_;
    Progress progress_;
    HostLettingGo& host_;
    bool holds_;
    db::FilesState* checkedState_;  // the state a result vouches for, when asked
    std::optional<db::ReadHoldMark> reading_;
    std::shared_ptr<DeclarationKeptHeld>* keepHeld_;  // where a result leaves its hold, when asked
    std::unique_ptr<DeclarationHold> hold_;  // before reads_: it outlives them
    std::optional<CheckReads> reads_;
};

}  // namespace

ValidationResult ValidateDeclaration(ValidationHost& host, const ValidationRequest& request) {
    gStopRequested.Clear();
    if (request.checkedState) *request.checkedState = {};
    if (request.keepHeld) request.keepHeld->reset();
    // The field rules read their lookups many times per contract: one
    // read transaction for the whole run instead of one per lookup.
    const db::ReadSnapshot lookups(dmLobrix ? dmLobrix->dbZuvo : nullptr);
    const rules::LookupMemory answers;
    HostLettingGo screen(host);
    // A wait behind another copy (its commit under way, or the hold taken)
    // is told on the check's own bar, and given up with its Cancel.
    forms::WaitOnTheBar bar(host, gStopRequested);
    const os::JobWaitTeller waitsTold(bar);
    // The findings of a pass that is done again are numbered again.
    const int sequence = gSequence;
    // A copy whose user may only read the folder never holds the
    // declaration: the others' saves would be kept out without a word.
    const bool mayHold = !request.workingTables && db::ReadHoldMark::MayBeTaken(request.dataFolder);
    for (int pass = 1;; ++pass) {
        gSequence = sequence;
        // Nobody else writes the run's own working tables: those need no hold.
        // Asked to keep it held, the check holds it from the first pass.
        const bool hold = (pass > kPassesBeforeHolding || request.keepHeld) && mayHold;
        ValidationRunner runner(screen, request.dataFolder, request.workingTables, request.establishments,
                                request.baseYear, request.fileAnalysis, hold, request.checkedState, request.keepHeld);
        try {
            if (const std::optional<ValidationResult> result = runner.Run(request.checkResponsible)) return *result;
        } catch (const db::DbError&) {
            // A wait behind another copy that the user gave up, confirming
            // that the check stops: interrupted, as he asked.
            if (!gStopRequested.Pending()) throw;
            gSequence = sequence;
            return kValidationInterrupted;
        }
        // A pass that held the declaration saw a commit only after it let go
        // of it for a box (the box is not shown again): it holds again.
        // Otherwise the folder's locks do not keep other copies out.
        if (pass > kPassesBeforeHolding && (!hold || !runner.LetGoOfTheHold())) break;
    }
    // Findings of no one state of the declaration: none are kept.
    gSequence = sequence;
    db::Database(request.dataFolder).dropTable(QStringLiteral("te8errwa.db"));
    return kDeclarationChanged;
}

bool TellValidationUnfinished(ValidationResult result) {
    if (result == kDeclarationChanged) {
        ShowMessageByCode(QStringLiteral("1063"));
        return true;
    }
    if (!(result & kValidationInterrupted)) return false;
    msg::ShowInformation(QStringLiteral("Consistência interrompida pelo usuário"));
    return true;
}
