/*
 * The employee form's work that needs no widget: checks the save makes on typed text, duplicate
 * queries on BD8Vinc by PIS/PASEP, and writes that keep the establishment's counts in step with
 * its contracts. FindContractsWithPis reads the stored contracts once, and SamePisOtherPerson and
 * SameContractExists both decide on that list. PostContractWithCounts and DeleteContractWithCounts
 * each pass their change to changeWithCounts. It runs the change, recounts through the program's
 * data module, writes the counts into the establishment and commits, all in one transaction. On
 * failure both tables are left as they were before the call.
 */
#include "entry/EmployeeContract.h"

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "shell/udmEntradaDados.h"
#include "shell/ugFuncoes.h"

#include <QDir>
#include <algorithm>
#include <exception>
#include <functional>

namespace {

void setField(db::DataSet& set, const char* name, const QString& value) {
    set.FieldByName(QLatin1String(name)).SetAsString(value);
}

QString field(db::DataSet& set, const char* name) { return set.FieldByName(QLatin1String(name)).AsString(); }

// Trims before padding, so " 7" at width 3 is stored as "007" and an empty field as "000".
void padField(db::DataSet& set, const char* name, int width) {
    setField(set, name, PadLeftZeros(field(set, name).trimmed(), width));
}

// Writes the counts into the establishment; the rest of its row, the
// operation marker included, stays as the establishment form left it. An
// establishment that another user or copy deleted since refuses the change,
// as a row changed since it was read: a contract is never stored without
// its establishment, where no list shows it and no declaration carries it.
void writeCounts(db::Table& establishment, const EstablishmentKey& key, const ContractCounts& counts) {
    // Only a table at rest is looked up and put in edit. One the form already left in Edit or
    // Insert is written as it stands. A key no longer found is reported as a row changed by
    // another user, so the caller treats it like any other concurrent change.
    if (establishment.State() == db::DataSetState::Browse) {
        if (!establishment.FindKey(key.Fields()))
            throw db::DbError(db::ErrorKind::RowChanged, db::kRecordChanged,
                              QStringLiteral("Record deleted by another user.\nTable: %1")
                                  .arg(QDir::toNativeSeparators(establishment.database().resolve(establishment.TableName()))));
        establishment.Edit();
    }
    // Fixed widths of the stored counts: 42 employees become "000042", 3 foreigners "00003".
    setField(establishment, "NuVinculosEstabelecimento", PadLeftZeros(QString::number(counts.employees), 6));
    setField(establishment, "NuEstrangeirosEstabelec", PadLeftZeros(QString::number(counts.foreigners), 5));
    establishment.Post();
}

// A snapshot of every field as text, in field order, so that typed values can be put back after a
// rollback.
QStringList valuesOf(db::DataSet& set) {
    QStringList values;
    for (int i = 0; i < set.FieldCount(); ++i) values << set.Fields(i).AsString();
    return values;
}

}  // namespace

// ---- Decisions of the save --------------------------------------------------

qint64 YearTotal(const MonthCents& months, const QString& advance, const QString& finalParcel) {
    // Summed in 64 bits; the header gives the reason: fourteen nine-digit amounts do not fit in
    // 32.
    qint64 total = CentsOrZero(advance) + CentsOrZero(finalParcel);
    for (const QString& m : months) total += CentsOrZero(m);
    return total;
}

bool ThirteenthIsPlausible(const MonthCents& months, const QString& advance, const QString& finalParcel) {
    // Only months with a nonzero amount count toward the average. Paid 1000 and 2000 cents, the
    // rest zero, gives an average of 1500 and a limit of 2250. A 13th of 2000 + 500 = 2500 then
    // fails.
    int paid = 0;
    double sum = 0;
    for (const QString& m : months) {
        const qint64 value = CentsOrZero(m);
        if (value == 0) continue;
        ++paid;
        sum += double(value);
    }
    // With no paid month there is no average to compare against, so any 13th passes.
    if (paid == 0) return true;
    const double average = sum / paid;
    const double thirteenth = double(CentsOrZero(advance)) + double(CentsOrZero(finalParcel));
    return average + average / 2 >= thirteenth;
}

int FirstUnpaidMonth(const QStringList& monthTexts) {
    for (int i = 0; i < monthTexts.size(); ++i) {
        const QString t = monthTexts.at(i).trimmed();
        // The test is on the text, so "0" or "0,0" counts as paid; only empty or exactly "0,00"
        // stops the scan.
        if (t.isEmpty() || t == QLatin1String("0,00")) return i;
    }
    return -1;
}

// A base year that is not a number falls back to mainBaseYear, even when followingYear is set.
// "2019" with followingYear gives 2020.
int ReferenceYearFor(const QString& baseYear, bool followingYear, int mainBaseYear) {
    bool ok = false;
    const int year = baseYear.trimmed().toInt(&ok);
    if (!ok) return mainBaseYear;
    return followingYear ? year + 1 : year;
}

QString EmployeeFormCaption(const QString& name, const QString& inscription, const QString& inscriptionType,
                            const QString& prefix) {
    const QString& i = inscription;
    // Type "1" is a CNPJ: "12345678000190" shows as "12.345.678/0001-90". Any other type is shown
    // as CEI from the third character on: "00123451234567" shows as "12345.12345-67".
    const QString shown = inscriptionType == QLatin1String("1")
                              ? QStringLiteral("CNPJ: ") + i.mid(0, 2) + '.' + i.mid(2, 3) + '.' + i.mid(5, 3) + '/' +
                                    i.mid(8, 4) + '-' + i.mid(12, 2)
                              : QStringLiteral("CEI: ") + i.mid(2, 5) + '.' + i.mid(7, 5) + '-' + i.mid(12, 2);
    return name + QStringLiteral(" - ") + shown + QStringLiteral(" | Prefixo: ") + prefix +
           QStringLiteral(" - Informações Referentes ao Empregado / Servidor");
}

DismissalCauseEffect EffectOfDismissalCause(const QString& cause) {
    DismissalCauseEffect e;
    const QString c = cause.trimmed();
    auto in = [&](std::initializer_list<const char*> set) {
        return std::any_of(set.begin(), set.end(), [&](const char* v) { return c == QLatin1String(v); });
    };
    // An empty cause only empties the date. The date stays read-only, the focus goes to the
    // municipality and terminationOpen stays -1.
    if (c.isEmpty()) {
        e.clearDate = true;  // the termination payments keep their state
        return e;
    }
    // Causes 00, 71, 78 and 80 keep the date read-only; every other cause opens it and takes the
    // focus there.
    e.dateOpen = !in({"00", "71", "78", "80"});
    e.focusDate = e.dateOpen;
    e.noticePayOpen = in({"11", "21"});
    // For 71, 78 and 80 the termination payments are closed and zeroed along with the date. "00"
    // does not match here and opens them unzeroed. "21", for example, opens the date, the notice
    // pay and the termination without zeroing.
    if (in({"71", "78", "80"})) {
        e.clearDate = true;
        e.terminationOpen = 0;
        e.clearTermination = true;
        return e;
    }
    e.terminationOpen = 1;
    e.clearTermination = in({"22", "30", "31", "40", "50"});
    return e;
}

void PadContractFields(db::DataSet& c) {
    static const std::pair<const char*, int> widths[] = {
        {"HoSemanaisEmpregado", 2},     {"AnChegadaEmpregado", 4},        {"NuCartTrabEmpregado", 8},
        {"CoCpfEmpregado", 11},         {"CoCausaDesligamento", 2},       {"DaDesligamentoEmpregado", 4},
        {"CoMotivoPrimAfas", 2},        {"CoMotivoSeguAfas", 2},          {"CoMotivoTercAfas", 2},
        {"DaInicioprimeiroAfas", 4},    {"DaFinalPrimeiroAfas", 4},       {"DaInicioSegundoAfas", 4},
        {"DaFinalSegundoAfas", 4},      {"DaInicioTerceiroAfas", 4},      {"DaFinalTerceiroAfas", 4},
        {"QtDiasAfas", 3},              {"Me13AdiantamentoEmpregado", 2}, {"Me13ParcelaFinalEmpregado", 2},
        {"QtCompBcoHoras", 2},          {"QtCompDissidio", 2},            {"QtCompGratificacoes", 2},
        {"HoTrabalhadasJaneiro", 3},    {"HoTrabalhadasFevereiro", 3},    {"HoTrabalhadasMarco", 3},
        {"HoTrabalhadasAbril", 3},      {"HoTrabalhadasMaio", 3},         {"HoTrabalhadasJunho", 3},
        {"HoTrabalhadasJulho", 3},      {"HoTrabalhadasAgosto", 3},       {"HoTrabalhadasSetembro", 3},
        {"HoTrabalhadasOutubro", 3},    {"HoTrabalhadasNovembro", 3},     {"HoTrabalhadasDezembro", 3},
    };
    for (const auto& [name, width] : widths) padField(c, name, width);
    // The series is kept apart from the width table because an empty one becomes "00000"
    // explicitly.
    const QString series = field(c, "SeCartTrabEmpregado").trimmed();
    // One shape for the series, as the form shows it and the file carries it: five characters filled with
    // zeros in front.
    setField(c, "SeCartTrabEmpregado", series.isEmpty() ? QStringLiteral("00000") : PadLeftZeros(series, 5));
}

// ---- Duplicates -------------------------------------------------------------

QList<ContractWithPis> FindContractsWithPis(db::Query& q, const QString& pis) {
    // The caller's query is reused, so any earlier statement is closed first. There is no filter
    // on year or establishment.
    q.Close();
    q.SetSQL(QStringLiteral("select AnBase, NoEmpregado, DaNascimentoEmpregado, CoCpfEmpregado,\n"
                            "DaAdmissaoEmpregado, DaDesligamentoEmpregado, CoCbo\n"
                            "from BD8Vinc\n"
                            "where CoPisPasepEmpregado = :sPisPasep"));
    q.ParamByName(QStringLiteral("sPisPasep")).AsString = pis;
    q.Open();
    QList<ContractWithPis> contracts;
    // Columns are read by position, in the order of the select, which matches the member order of
    // ContractWithPis.
    for (q.First(); !q.Eof(); q.Next()) {
        auto get = [&](int i) { return q.Fields(i).AsString(); };
        contracts.append({get(0), get(1), get(2), get(3), get(4), get(5), get(6)});
    }
    q.Close();
    return contracts;
}

bool SamePisOtherPerson(const QList<ContractWithPis>& contracts, const QString& baseYear, bool editing,
                        const PersonData& person) {
    // Persons are told apart by the exact stored text of name, birth date and CPF, within the
    // given base year only.
    QList<PersonData> persons;  // distinct, as the stored rows write them
    for (const ContractWithPis& c : contracts) {
        if (c.baseYear != baseYear) continue;
        const bool known = std::any_of(persons.begin(), persons.end(), [&](const PersonData& p) {
            return p.name == c.name && p.birthDate == c.birthDate && p.cpf == c.cpf;
        });
        if (!known) persons.append({c.name, c.birthDate, c.cpf});
    }
    // While editing, the contract's own stored row accounts for one person. Only a second distinct
    // person, or any person when appending, goes on to the comparison.
    if (persons.size() <= (editing ? 1 : 0)) return false;
    // The CPF compared in stored form: a person without one is stored as zeros.
    const QString cpf = PadLeftZeros(person.cpf.trimmed(), 11);
    // Name and birth date are compared as written; only the CPF is normalised on both sides.
    return std::any_of(persons.begin(), persons.end(), [&](const PersonData& p) {
        return p.name != person.name || p.birthDate != person.birthDate || PadLeftZeros(p.cpf.trimmed(), 11) != cpf;
    });
}

bool SameContractExists(const QList<ContractWithPis>& contracts, const QString& pis, const QString& admission,
                        const QString& dismissal, const QString& cbo, const QString& name, int threshold) {
    // A PIS/PASEP of zeros identifies nobody, so the name must also match.
    const bool byName = IsAllZeros(pis);
    const auto same = std::count_if(contracts.begin(), contracts.end(), [&](const ContractWithPis& c) {
        return c.admission == admission && c.dismissal == dismissal && c.cbo == cbo && (!byName || c.name == name);
    });
    // With threshold 0 a single match is enough; a higher threshold lets that many matches pass,
    // such as the contract's own stored row.
    return same > threshold;
}

bool FindPersonWithPis(db::Query& q, const QString& baseYear, const QString& pis, CopiedPerson* person) {
    q.Close();
    q.SetSQL(QStringLiteral("select NoEmpregado,DaNascimentoEmpregado,CoNacionalidade,\n"
                            "AnChegadaEmpregado,CoInstrucao,NuCartTrabEmpregado,SeCartTrabEmpregado,\n"
                            "CoTipoRaca,\nInDeficienteFisico,\nCoDeficienteFisico,\nInSexo,\nCoCPFEmpregado\n"
                            "from BD8Vinc\n"
                            "where AnBase = :sAnoBase and\n"
                            "      CoPisPasepEmpregado = :sPisPasep"));
    q.ParamByName(QStringLiteral("sAnoBase")).AsString = baseYear;
    q.ParamByName(QStringLiteral("sPisPasep")).AsString = pis;
    q.Open();
    // Only the first row fills `person`; a null `person` just tests for existence.
    const bool found = q.RecordCount() > 0;
    if (found && person) {
        q.First();
        auto get = [&](const char* name) { return q.FieldByName(QLatin1String(name)).AsString(); };
        person->name = get("NoEmpregado");
        person->birthDate = get("DaNascimentoEmpregado");
        person->nationality = get("CoNacionalidade");
        person->arrivalYear = get("AnChegadaEmpregado");
        person->schooling = get("CoInstrucao");
        person->workCard = get("NuCartTrabEmpregado");
        person->workCardSeries = get("SeCartTrabEmpregado");
        person->race = get("CoTipoRaca");
        person->disabilityIndicator = get("InDeficienteFisico");
        person->disabilityType = get("CoDeficienteFisico");
        person->sex = get("InSexo");
        person->cpf = get("CoCPFEmpregado");
    }
    q.Close();
    return found;
}

// ---- Writes -----------------------------------------------------------------

ContractCounts CountEmployees(const EstablishmentKey& key) {
    ContractCounts counts;
    // Counting goes through the program's global data module, which must exist when this is
    // called.
    dmEntradaDados->CountContractsAndForeigners(key, counts.employees, counts.foreigners);
    return counts;
}

namespace {

// Runs the change of the contract and rewrites the establishment's counts in
// one transaction; a failure rolls both back and leaves the establishment
// out of edit state.
ContractCounts changeWithCounts(db::Table& contract, db::Table& establishment, const EstablishmentKey& key,
                                const std::function<void()>& change) {
    ContractCounts counts;
    std::exception_ptr failure;
    {
        // The transaction rolls back on destruction unless committed. The failure is only captured
        // here, so the rollback happens before the establishment is cancelled and the error
        // rethrown.
        db::Transaction transaction(contract.database());
        try {
            change();
            counts = CountEmployees(key);
            writeCounts(establishment, key, counts);
            transaction.commit();
        } catch (...) {
            failure = std::current_exception();
        }
    }  // a failed transaction is rolled back here
    if (!failure) return counts;
    // Discards the edit that writeCounts may have left open, so the establishment is not left
    // holding counts that were never stored.
    if (establishment.State() != db::DataSetState::Browse) establishment.Cancel();
    std::rethrow_exception(failure);
}

}  // namespace

ContractCounts PostContractWithCounts(db::Table& contract, db::Table& establishment, const EstablishmentKey& key) {
    // State and values are taken before Post, since a successful Post followed by a rollback
    // leaves nothing else to restore from.
    const bool appending = contract.State() == db::DataSetState::Insert;
    const QStringList typed = valuesOf(contract);
    try {
        return changeWithCounts(contract, establishment, key, [&] { contract.Post(); });
    } catch (...) {
        // Back in Browse means Post succeeded and the rollback then removed the row. If Post
        // itself failed, the table is still in edit with its values.
        if (contract.State() == db::DataSetState::Browse) {
            // The contract's row went with the rollback; what was typed stays in edit.
            try {
                // Errors while restoring are swallowed so that the original failure is the one
                // rethrown.
                if (appending) contract.Append();
                else contract.Edit();
                for (int i = 0; i < contract.FieldCount() && i < typed.size(); ++i)
                    contract.Fields(i).SetAsString(typed.at(i));
            } catch (...) {
            }
        }
        throw;
    }
}

ContractCounts DeleteContractWithCounts(db::Table& contract, db::Table& establishment, const EstablishmentKey& key) {
    // The same transaction as a post: the delete and the new counts commit together or roll back
    // together.
    return changeWithCounts(contract, establishment, key, [&] { contract.Delete(); });
}
