// The checks of an establishment record (type 1).

#include "rules/ugCriticaRegistros.h"
#include "rules/ugCriticaRegras.h"

#include "shell/ugFuncoes.h"

#include <array>
#include <unordered_map>

using namespace critica;

namespace {

// A field of the establishment by a name the checks give as a literal: each
// found once per opening of the table, not on every establishment.
QString Get(db::Table& t, const char* name) {
    // The cache lives across calls and across establishments. It is emptied whenever a different
    // table is passed or the same table reports a new FieldsMade count, so a field pointer is
    // never used after its table's fields were made again.
    static const db::Table* table = nullptr;
    static quint64 made = 0;
    static std::unordered_map<const char*, db::Field*> fields;
    if (table != &t || made != t.FieldsMade()) {
        fields.clear();
        table = &t;
        made = t.FieldsMade();
    }
    // The map is keyed by the literal's address, not its text, so each call site keeps its own
    // slot. Holding a reference lets the lookup below store the found field straight into that
    // slot.
    db::Field*& field = fields[name];
    // The lookup by name runs only on the first use of a literal after each reset; later
    // establishments reuse the stored pointer.
    if (!field) field = &t.FieldByName(QLatin1String(name));
    return field->AsString();
}

// Gives the inscription type as shown under label 1601: "1" and "3" get their kind appended, and
// any other value is shown as it stands.
QString EstablishmentTypeText(const QString& type) {
    if (Equals(type, "1")) return QStringLiteral("1 (CNPJ)");
    if (Equals(type, "3")) return QStringLiteral("3 (CEI)");
    return type;
}

// Called only with a non-empty marker. "1", "2" and "3" share one text, "4" has its own, and every
// other value falls to the last text.
QString OperationMarkerText(const QString& marker) {
    if (IsOneOf(marker, {"1", "2", "3"})) return QStringLiteral("Outras opções");
    if (Equals(marker, "4")) return QStringLiteral("Exclusão de estabelecimento");
    return QStringLiteral("Atualização de estabelecimento");
}

// Three stages, each run only when the one before passes. The type is the first character of
// InInscrEstabelecimento. The inscription rule passes on any of the four listed codes, not only on
// "0000".
void CheckInscriptionAndType(Findings& f, db::Table& emp) {
    const QString type = Get(emp, "InInscrEstabelecimento").left(1);
    const QString inscription = Get(emp, "CoCgcCeiEstabelecimento");
    QString r = CheckInscription(inscription);
    if (!IsOneOf(r, {"0000", "0050", "0051", "0052"})) {
        f.ErrCounted(r, {{"1600", inscription}});
        return;
    }
    r = CheckInscriptionType(type);
    if (!Ok(r)) {
        f.ErrCounted(r, {{"1601", EstablishmentTypeText(type)}});
        return;
    }
    r = CheckInscriptionByType(inscription, type);
    if (!Ok(r)) f.ErrCounted(r, {{"1601", EstablishmentTypeText(type)}, {"1600", inscription}});
}

// Establishments of one inscription must agree on name, legal nature and
// activity; each one of a group reports the others that differ.
void CheckEstablishmentsOfInscription(Findings& f, ValidationRun& run) {
    // The group is keyed by base year, inscription, inscription type and linked CEI, as the run's
    // single grouping query builds it.
    db::Table& emp = *run.emp;
    const QVector<EstablishmentGroupRow>& group = run.EstablishmentGroup(
        {Get(emp, "AnBase"), Get(emp, "CoCgcCeiEstabelecimento"), Get(emp, "InInscrEstabelecimento"),
         Get(emp, "CoCgcVinculado")});
    // A group of one, or none found, has nothing to compare against.
    if (group.size() <= 1) return;
    const QString prefix = Get(emp, "NuPrefixoEstabelecimento");
    // One comparison: the group row's member (by member pointer), the label for its value, the
    // result code, and the emp field holding this establishment's own value.
    struct Pass {
        QString EstablishmentGroupRow::*member;
        const char* label;
        const char* result;
        const char* field;
    };
    const std::array<Pass, 3> passes{{{&EstablishmentGroupRow::name, "1604", "3762", "NoRazaoEstabelecimento"},
                                      {&EstablishmentGroupRow::legalNature, "1619", "3764", "CoNaturezaJuridica"},
                                      {&EstablishmentGroupRow::cnae, "1618", "3763", "CoCnae2"}}};
    // For each pass, the first differing row adds a counted finding for this establishment's own
    // prefix and value. That row and each later differing row add an uncounted finding. Example:
    // own name "A" and rows named "A", "B", "C" give three 3762 findings (own, B's, C's) but raise
    // the error count by one. Rows equal to the own value are skipped, including this
    // establishment's own row if the group holds it.
    for (const Pass& p : passes) {
        const QString own = Get(emp, p.field);
        const QString result = QLatin1String(p.result);
        bool first = true;
        for (const EstablishmentGroupRow& row : group) {
            if (row.*p.member == own) continue;
            if (first) {
                f.Err(result, {{"1602", prefix}, {p.label, own}});
                f.Count();
                first = false;
            }
            f.Err(result, {{"1602", row.prefix}, {p.label, row.*p.member}});
        }
    }
}

// The stored value keeps its first two characters apart. The check uses "00" plus the twelve after
// them, so a stored "01123456789012" is checked as "00123456789012". Result 0040 reports "01" and
// the check still goes on with the rebuilt number.
void CheckLinkedCei(Findings& f, db::Table& emp) {
    const QString stored = Get(emp, "CoCgcVinculado");
    const QString linked = QStringLiteral("00") + stored.mid(2, 12);
    if (!Equals(TrimBoth(stored.left(2)), "00")) f.ErrCounted(QStringLiteral("0040"), {{"1678", stored.left(2)}});
    // The inscription-type rule is applied only to a CEI number that passes its own check.
    QString r = CheckCeiNumber(linked);
    if (!Ok(r)) {
        f.ErrCounted(r, {{"1603", linked.mid(2, 12)}});
    } else if (r = CheckLinkedCeiForInscriptionType(Get(emp, "InInscrEstabelecimento"), linked); !Ok(r)) {
        f.ErrCounted(r, {{"1601", Get(emp, "InInscrEstabelecimento")}, {"1603", linked.mid(2, 12)}});
    }
}

// Each count is checked on its own, so both can be reported. A bad "less" count ends the step; a
// bad "more" count ends it after "less" is checked.
void CheckPatWorkerCounts(Findings& f, db::Table& emp) {
    const QString more = Get(emp, "NuVinculoPatMaior5");
    const QString less = Get(emp, "NuVinculoPatMenor5");
    const QString pat = Get(emp, "InParticipaPAT");
    QString r = CheckPatWorkerCount(more);
    const bool moreOk = Ok(r);
    if (!moreOk) f.ErrCounted(r, {{"3610", more}});
    r = CheckPatWorkerCount(less);
    if (!Ok(r)) {
        f.ErrCounted(r, {{"3611", less}});
        return;
    }
    if (!moreOk) return;
    // With both counts "000000" and participation "1", the result is 3626 without calling
    // CheckPatWorkers. Any other combination goes to that rule.
    const QString zeros = QStringLiteral("000000");
    if (more != zeros || less != zeros || !Equals(pat, "1"))
        r = CheckPatWorkers(pat, less, more);
    else
        r = QStringLiteral("3626");
    if (!Ok(r)) f.ErrCounted(r, {{"3122", pat}, {"3610", more}, {"3611", less}});
}

// The six percentage fields, in the order CheckPatModalities reads them from values.
void CheckPatPercentages(Findings& f, db::Table& emp) {
    static const std::array<std::pair<const char*, const char*>, 6> kPercentages{
        {{"PoServicoProprio", "3612"}, {"PoAdmCozinha", "3613"}, {"PoRefeicaoConvenio", "3614"},
         {"PoRefeicaoTransportadora", "3615"}, {"PoCestaAlimento", "3616"}, {"PoAlimentacaoConvenio", "3617"}}};
    std::array<QString, 6> values;
    bool failed = false;
    for (std::size_t i = 0; i < kPercentages.size(); ++i) {
        values[i] = Get(emp, kPercentages[i].first);
        const QString r = CheckPercentage(values[i]);
        if (Ok(r)) continue;
        // Result 3521 is only a warning and does not block the modality check below. Any other
        // failure is a counted error and does.
        if (Equals(r, "3521")) {
            f.War(r, {{kPercentages[i].second, values[i]}});
        } else {
            f.ErrCounted(r, {{kPercentages[i].second, values[i]}});
            failed = true;
        }
    }
    if (failed) return;
    const QString pat = Get(emp, "InParticipaPAT");
    // Failure here is a warning that lists participation and all six percentages.
    const QString r = CheckPatModalities(pat, values);
    if (!Ok(r))
        f.War(r, {{"3122", pat},
                  {"3612", values[0]},
                  {"3613", values[1]},
                  {"3614", values[2]},
                  {"3615", values[3]},
                  {"3616", values[4]},
                  {"3617", values[5]}});
}

// The order of one contribution CNPJ's rules. With LookupFirst, an empty CNPJ skips all CNPJ
// rules; only the association kind then checks it against InSindicalizada. With OwnFirst, the
// own-or-bank rule runs even on an empty CNPJ, and then the step stops.
enum class CnpjOrder { LookupFirst, OwnFirst };

// The CNPJ of one of the establishment's contributions.
void CheckEstablishmentContributionCnpj(Findings& f, db::Table& emp, int fileMode, const char* field,
                                        const char* label, const char* kind, CnpjOrder order) {
    const QString cnpj = Get(emp, field);
    const QString own = Get(emp, "CoCgcCeiEstabelecimento");
    const bool empty = IsEmptyCnpj(cnpj);
    const bool union_ = QLatin1String(kind) == QLatin1String("sindical");
    // The required rule runs first in both orders, and its failure ends the step.
    QString r = CheckRequiredIfFlag(cnpj, fileMode);
    if (!Ok(r)) {
        f.ErrCounted(r, {{label, cnpj}});
        return;
    }
    // A failed union-employer lookup is only a warning. For the union kind, a CNPJ exempt from
    // union tax skips the lookup.
    auto lookup = [&] {
        if (union_ && IsExemptUnionTaxCnpj(cnpj)) return;
        const QString w = CheckEmployerUnionCnpj(cnpj);
        if (!Ok(w)) f.War(w, {{label, cnpj}});
    };
    auto contributionCnpj = [&] {
        // As with the inscription, codes 0051 and 0050 count as passing here.
        const QString c = CheckContributionCnpj(cnpj, QLatin1String(kind), 0, 1);
        if (!IsOneOf(c, {"0000", "0051", "0050"})) f.ErrCounted(c, {{label, cnpj}});
    };
    if (order == CnpjOrder::LookupFirst) {
        if (!empty) {
            lookup();
            r = CheckContributionCnpjNotOwnOrBank(cnpj, own, 0);
            if (!Ok(r)) {
                f.ErrCounted(r, {{label, cnpj}});
                return;
            }
            contributionCnpj();
        } else if (QLatin1String(kind) == QLatin1String("associativa")) {
            const QString unionised = Get(emp, "InSindicalizada");
            r = CheckAssociationVsUnionised(cnpj, unionised, 0);
            if (!Ok(r)) f.ErrCounted(r, {{label, cnpj}, {"3703", unionised}});
        }
        return;
    }
    r = CheckContributionCnpjNotOwnOrBank(cnpj, own, 0);
    if (!Ok(r)) {
        f.ErrCounted(r, {{label, cnpj}});
        return;
    }
    if (empty) return;
    lookup();
    contributionCnpj();
}

// The yearly value of one of the establishment's contributions.
void CheckEstablishmentContributionValue(Findings& f, db::Table& emp, int fileMode, const char* valueField,
                                         const char* valueLabel, const char* cnpjField, const char* cnpjLabel,
                                         const char* kind, bool onlyWhenGiven) {
    // The value must be present when the file mode requires it. Failure reports only the value.
    const QString value = Get(emp, valueField);
    QString r = CheckRequiredIfFlag(value, fileMode);
    if (!Ok(r)) {
        f.ErrCounted(r, {{valueLabel, value}});
        return;
    }
    // For assistencial and confederativa, an empty value or nine zeros ends the step before the
    // amount and CNPJ rules. The other two kinds check zeros too.
    if (onlyWhenGiven && (value.isEmpty() || Equals(value, "000000000"))) return;
    r = CheckEstablishmentContributionAmount(value);
    if (!Ok(r)) {
        f.ErrCounted(r, {{valueLabel, value}});
        return;
    }
    const QString cnpj = Get(emp, cnpjField);
    // The value is compared with the CNPJ field of the same contribution. Step 34 passes the kind
    // "sindicalestab" here, not the "sindical" the CNPJ step uses.
    r = CheckContributionValueVsCnpj(cnpj, value, QLatin1String(kind), QString(), fileMode, 0);
    if (!Ok(r)) f.ErrCounted(r, {{cnpjLabel, cnpj}, {valueLabel, value}});
}

// A given centralising CNPJ is checked, then the union CNPJ against it, then the centralisation
// flag. Each failure ends the step. With no centralising CNPJ, only the union CNPJ's requirement
// is checked, and only as a warning.
void CheckCentralisation(Findings& f, db::Table& emp, int fileMode) {
    const QString centralising = Get(emp, "CoCNPJCentralizada");
    const QString unionCnpj = Get(emp, "CoCNPJSindical");
    QString r = CheckRequiredIfFlag(centralising, fileMode);
    if (!Ok(r)) {
        f.ErrCounted(r, {{"3705", centralising}});
        return;
    }
    if (!IsEmptyCnpj(centralising)) {
        r = CheckCentralisingCnpj(centralising, Get(emp, "CoCgcCeiEstabelecimento"), 1);
        if (!IsOneOf(r, {"0000", "0051", "0050"})) {
            f.ErrCounted(r, {{"3705", centralising}});
            return;
        }
        r = CheckUnionCnpjWithCentralisation(unionCnpj, centralising, fileMode);
        if (!Ok(r)) {
            f.ErrCounted(r, {{"3652", unionCnpj}, {"3705", centralising}});
            return;
        }
        const QString type = Get(emp, "InInscrEstabelecimento");
        const QString flag = Get(emp, "InCentralizada");
        r = CheckCentralisationFlag(type, centralising, flag, fileMode);
        // The inscription type goes under its own label, not the inscription's.
        if (Equals(r, "3719"))
            f.ErrCounted(r, {{"1601", type}, {"3705", centralising}});
        else if (!Ok(r))
            f.ErrCounted(r, {{"3726", flag}, {"3705", centralising}});
        return;
    }
    r = CheckUnionCnpjRequired(unionCnpj, centralising, Get(emp, "InZuvoNegEstabelecimento"),
                               Get(emp, "CoNaturezaJuridica"), Get(emp, "InOptanteSimples"), fileMode);
    if (!Ok(r)) f.War(r, {{"3652", unionCnpj}, {"3705", centralising}});
}

}  // namespace

// Runs the establishment's 41 numbered steps in a fixed order through a Findings of record type 1.
// The run's emp row must be the establishment being checked.
void CheckEstablishmentRecord(ValidationRun& run) {
    db::Table& emp = *run.emp;
    Findings f(run, 1);
    const int fileMode = run.fileAnalysisMode;
    QString r;
    // Each step first stops the record once its findings reach the limit.
    if (f.AboveLimit()) return;

    {  // 1
        // Any non-empty operation marker is an error; an empty one passes.
        const QString marker = Get(emp, "InOpcaoAberta");
        if (!marker.isEmpty()) f.ErrCounted(QStringLiteral("1677"), {{"1666", OperationMarkerText(marker)}});
    }
    if (f.AboveLimit()) return;
    {  // 2
        // Kept on the run, not locally. Step 26 reads it here, and it stays set for the contracts
        // checked under this establishment. Example: with baseYear 2009, AnBase "2009" passes and
        // "2010" gives 1911.
        run.currentBaseYear = Get(emp, "AnBase").left(5);
        if (run.currentBaseYear != QString::number(run.baseYear))
            f.ErrCounted(QStringLiteral("1911"), {{"1658", run.currentBaseYear}});
    }
    if (f.AboveLimit()) return;
    CheckInscriptionAndType(f, emp);  // 3
    if (f.AboveLimit()) return;
    {  // 4
        const QString prefix = Get(emp, "NuPrefixoEstabelecimento");
        r = CheckPrefix(prefix);
        if (!Ok(r)) f.ErrCounted(r, {{"1602", prefix}});
    }
    if (f.AboveLimit()) return;
    {  // 5
        QString name = TrimBoth(Get(emp, "NoRazaoEstabelecimento"));
        r = CheckCompanyName(name, TrimBoth(Get(emp, "CoCgcCeiEstabelecimento")),
                             Get(emp, "InInscrEstabelecimento"));
        if (!Ok(r)) f.ErrCounted(r, {{"1604", name}});
    }
    if (f.AboveLimit()) return;
    {  // 6
        QString street = TrimBoth(Get(emp, "EdEstabelecimento"));
        r = CheckStreet(street);
        if (!Ok(r)) f.ErrCounted(r, {{"1605", street}});
    }
    // Read before the limit check because steps 7 and 8 both use it.
    const QString number = Get(emp, "NuEnderecoEstabelecimento");
    if (f.AboveLimit()) return;
    {  // 7
        r = CheckStreetNumber(number);
        if (!Ok(r)) f.ErrCounted(r, {{"1606", number}});
    }
    if (f.AboveLimit()) return;
    {  // 8
        QString complement = TrimBoth(Get(emp, "TxComplemEstabelecimento"));
        r = CheckComplement(complement);
        // The number-or-complement rule runs only once the complement passes its own rule.
        if (!Ok(r))
            f.ErrCounted(r, {{"1607", complement}});
        else if (r = CheckNumberOrComplement(number, complement); !Ok(r))
            f.ErrCounted(r, {{"1606", number}, {"1607", complement}});
    }
    if (f.AboveLimit()) return;
    {  // 9
        QString district = TrimBoth(Get(emp, "NoBairroEstabelecimento"));
        r = CheckDistrict(district);
        if (!Ok(r)) f.ErrCounted(r, {{"1608", district}});
    }
    // Used by steps 10, 11 and 13, untrimmed in the first two and trimmed in step 13.
    const QString cep = Get(emp, "CoCepEstabelecimento");
    if (f.AboveLimit()) return;
    {  // 10
        r = CheckCep(cep);
        if (!Ok(r)) f.ErrCounted(r, {{"1609", cep}});
    }
    const QString municipality = Get(emp, "CoMunicipio");
    QString foundName;
    QString municipalityResult;
    if (f.AboveLimit()) return;
    {  // 11: the CEP compared only once its own rule accepts it
        // The CEP rule is evaluated again here rather than read from r. foundName receives the
        // name of the municipality the code matches.
        municipalityResult = CheckMunicipalityOfAddress(f, municipality, cep, Ok(CheckCep(cep)), &foundName);
    }
    if (f.AboveLimit()) return;
    {  // 12: compared only with a municipality that was found
        QString name = TrimBoth(Get(emp, "NoMunicEstabelecimento"));
        // When no municipality was matched, the name is compared with itself. A mismatch is a
        // warning.
        r = CheckMunicipalityName(name, Ok(municipalityResult) ? foundName : name);
        if (!Ok(r)) f.War(r, {{"3667", name}});
    }
    // State, and then DDD, are read before their steps because steps 14 and 15 reuse them.
    const QString state = TrimBoth(Get(emp, "SgUf"));
    if (f.AboveLimit()) return;
    CheckStateOfAddress(f, state, municipality, TrimBoth(cep));  // 13
    const QString ddd = TrimBoth(Get(emp, "NuDDD"));
    if (f.AboveLimit()) return;
    CheckAreaCodeOfAddress(f, ddd, state);  // 14
    if (f.AboveLimit()) return;
    {  // 15
        const QString phone = TrimBoth(Get(emp, "NuTelefone"));
        r = CheckPhoneNumber(phone);
        // The phone and area code are checked together only after the phone number passes alone.
        if (!Ok(r))
            f.ErrCounted(r, {{"1614", phone}});
        else if (r = CheckPhoneAndAreaCode(ddd, phone); !Ok(r))
            f.ErrCounted(r, {{"1613", ddd}, {"1614", phone}});
    }
    if (f.AboveLimit()) return;
    {  // 16
        QString email = Get(emp, "TxEmailEstabelecimento");
        r = CheckEmail(email);
        if (!Ok(r)) f.ErrCounted(r, {{"1617", email}});
    }
    // Shared by steps 17 and 18; the Simples rule is checked against the size only once its own
    // rule passes.
    const QString size = TrimBoth(Get(emp, "InPorte"));
    if (f.AboveLimit()) return;
    {  // 17
        r = CheckCompanySize(size);
        if (!Ok(r)) f.ErrCounted(r, {{"3520", size}});
    }
    if (f.AboveLimit()) return;
    {  // 18
        const QString simples = TrimBoth(Get(emp, "InOptanteSimples"));
        r = CheckSimplesOption(simples);
        if (!Ok(r))
            f.ErrCounted(r, {{"3123", simples}});
        else if (r = CheckSimplesForSize(simples, size); !Ok(r))
            f.ErrCounted(r, {{"3520", size}, {"3123", simples}});
    }
    // Read untrimmed and used by steps 19 and 20, unlike the trimmed name of step 5.
    const QString companyName = Get(emp, "NoRazaoEstabelecimento");
    if (f.AboveLimit()) return;
    {  // 19
        const QString cnae = Get(emp, "CoCnae2");
        r = CheckCnae(cnae);
        if (!Ok(r)) {
            f.ErrCounted(r, {{"1618", cnae}});
        } else if (r = CheckCnaeForName(cnae, companyName); !Ok(r)) {
            // A town hall without a public-administration activity is only doubtful.
            if (Equals(r, "0363"))
                f.War(r, {{"1618", cnae}, {"1604", companyName}});
            else
                f.ErrCounted(r, {{"1618", cnae}, {"1604", companyName}});
        }
    }
    if (f.AboveLimit()) return;
    {  // 20
        const QString nature = Get(emp, "CoNaturezaJuridica");
        // A legal nature that passes its own rule but disagrees with the name gives only a
        // warning.
        r = CheckLegalNature(nature);
        if (!Ok(r))
            f.ErrCounted(r, {{"1619", nature}});
        else if (r = CheckLegalNatureForName(nature, companyName); !Ok(r))
            f.War(r, {{"1619", nature}, {"1604", companyName}});
    }
    if (f.AboveLimit()) return;
    CheckEstablishmentsOfInscription(f, run);  // 21
    if (f.AboveLimit()) return;
    {  // 22
        const QString owners = Get(emp, "NuProprietEstabelecimento");
        r = CheckDigitsLength(owners, QStringLiteral("2"));
        if (!Ok(r)) f.ErrCounted(r, {{"1621", owners}});
    }
    // Shared by the base-month step and the negative-declaration step.
    const QString declarationType = Get(emp, "InZuvoNegEstabelecimento");
    if (f.AboveLimit()) return;
    {  // 23
        const QString month = Get(emp, "MeDataBase");
        // When the month fails its format rule, its requirement against the declaration type is
        // not checked.
        r = CheckBaseMonth(month);
        if (!Ok(r))
            f.Err(r, {{"1620", month}});  // not counted
        else if (r = CheckBaseMonthRequired(month, declarationType); !Ok(r))
            f.ErrCounted(r, {{"1620", month}, {"1622", declarationType}});
    }
    if (f.AboveLimit()) return;
    {  // 24
        r = CheckNegativeDeclarationFlag(declarationType);
        if (!Ok(r)) {
            f.ErrCounted(r, {{"1622", declarationType}});
        } else {
            const QString type = Get(emp, "InInscrEstabelecimento");
            // The twelve characters after the first two, the same part CheckLinkedCei checks in
            // step 25.
            const QString linkedPart = Get(emp, "CoCgcVinculado").mid(2, 12);
            r = CheckNegativeDeclarationType(declarationType, type, linkedPart);
            if (!Ok(r)) f.ErrCounted(r, {{"1622", declarationType}, {"1601", type}, {"1603", linkedPart}});
        }
    }
    if (f.AboveLimit()) return;
    CheckLinkedCei(f, emp);  // 25
    if (f.AboveLimit()) return;
    {  // 26
        const QString closing = Get(emp, "InEncerramentoAtividade");
        const QString closingDate = Get(emp, "DaEncerramentoAtividade");
        // An empty result counts as no finding. 3516 is reported with the base year. Any other
        // failure gives two findings, only the first counted: the date, and the closing marker
        // spelled out.
        r = CheckClosingOfActivity(closing, closingDate, run.currentBaseYear, fileMode);
        if (Equals(r, "3516")) {
            f.ErrCounted(r, {{"1669", closingDate}, {"1658", run.currentBaseYear}});
        } else if (!r.isEmpty() && !Ok(r)) {
            f.ErrCounted(r, {{"1669", closingDate}});
            f.Err(r, {{"1668", Equals(closing, "1")
                                   ? QStringLiteral("Assinalado para encerramento das atividades")
                                   : QStringLiteral("Não assinalado")}});
        }
    }
    if (f.AboveLimit()) return;
    {  // 27
        const QString pat = Get(emp, "InParticipaPAT");
        r = CheckPatParticipation(pat);
        if (!Ok(r)) f.ErrCounted(r, {{"3122", pat}});
    }
    if (f.AboveLimit()) return;
    CheckPatWorkerCounts(f, emp);  // 28
    if (f.AboveLimit()) return;
    CheckPatPercentages(f, emp);   // 29
    if (f.AboveLimit()) return;
    // The union and association CNPJs use LookupFirst; assistencial and confederativa use
    // OwnFirst.
    CheckEstablishmentContributionCnpj(f, emp, fileMode, "CoCNPJSindical", "3652", "sindical",  // 30
                                       CnpjOrder::LookupFirst);
    if (f.AboveLimit()) return;
    CheckEstablishmentContributionCnpj(f, emp, fileMode, "CoCNPJAssociativa", "3650", "associativa",  // 31
                                       CnpjOrder::LookupFirst);
    if (f.AboveLimit()) return;
    CheckEstablishmentContributionCnpj(f, emp, fileMode, "CoCNPJAssistencial", "3654", "assistencial",  // 32
                                       CnpjOrder::OwnFirst);
    if (f.AboveLimit()) return;
    CheckEstablishmentContributionCnpj(f, emp, fileMode, "CoCNPJConfederativa", "3656", "confederativa",  // 33
                                       CnpjOrder::OwnFirst);
    if (f.AboveLimit()) return;
    CheckEstablishmentContributionValue(f, emp, fileMode, "VaGlobalSindical", "3653", "CoCNPJSindical",  // 34
                                        "3652", "sindicalestab", false);
    if (f.AboveLimit()) return;
    CheckEstablishmentContributionValue(f, emp, fileMode, "VaGlobalAssociativa", "3651",  // 35
                                        "CoCNPJAssociativa", "3650", "associativa", false);
    if (f.AboveLimit()) return;
    // The last two value steps skip an empty or zero value, so those contributions are optional.
    CheckEstablishmentContributionValue(f, emp, fileMode, "VaGlobalAssistencial", "3655",  // 36
                                        "CoCNPJAssistencial", "3654", "assistencial", true);
    if (f.AboveLimit()) return;
    CheckEstablishmentContributionValue(f, emp, fileMode, "VaGlobalConfederativa", "3657",  // 37
                                        "CoCNPJConfederativa", "3656", "confederativa", true);
    if (f.AboveLimit()) return;
    // Runs after the contribution CNPJ steps and reads the union CNPJ again, whatever those steps
    // found.
    CheckCentralisation(f, emp, fileMode);  // 38
    if (f.AboveLimit()) return;
    {  // 39
        const QString unionised = Get(emp, "InSindicalizada");
        r = CheckUnionisedIndicator(unionised);
        if (!Ok(r)) f.ErrCounted(r, {{"3703", unionised}});
    }
    if (f.AboveLimit()) return;
    {  // 40
        const QString activity = TrimBoth(Get(emp, "InAtividadeAnoBase"));
        r = CheckActivityIndicator(activity);
        if (!Ok(r)) f.ErrCounted(r, {{"3669", activity}});
    }
    if (f.AboveLimit()) return;
    {  // 41
        // The free-use text is trimmed before its rule, and the trimmed text is what is reported.
        const QString text = TrimBoth(Get(emp, "TxUsoEstabelecimento"));
        r = CheckFreeText(text);
        if (!Ok(r)) f.ErrCounted(r, {{"1623", text}});
    }
}
