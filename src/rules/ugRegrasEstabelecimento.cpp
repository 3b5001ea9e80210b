/*
 * Validates the establishment fields of a declaration, one field or one group of related fields
 * per function. Each function returns "0000" when the values pass, and otherwise a four-character
 * code or whatever code the shared digits-and-length check produced. The functions keep no state
 * and can be called in any order. Several cross-field checks return "0000" when a value they
 * depend on is absent, so that case is reported by the single-field checks. Where file and form
 * input differ, fileMode == 1 marks file input, in which an absent CNPJ arrives as fourteen zeros
 * instead of an empty text.
 */
#include "ugRegrasEstabelecimento.h"

#include "RuleText.h"

using namespace rules;
using namespace ugConstantes;

namespace {

// A town hall's name: "PREFEITURA..." or the short forms alone.
bool isTownHallName(const QString& name) {
    const QString first10 = name.left(10).toUpper();
    return Is(first10, "PREFEITURA") || Is(first10, "PREF") || Is(first10, "PREF.");
}

// Absent: fourteen zeros in a file, empty on a form.
bool absentCnpj(const QString& v, int fileMode) {
    return fileMode == 1 ? Is(v, "00000000000000") : v.isEmpty();
}

}  // namespace

// An empty code and an all-zero code both give "0360". The zero test comes after the seven-digit
// format test, so "0000000" passes the format and is then reported as absent. A well-formed code
// that is missing from the CNAE table held by dmLobrix gives "0361".
QString CheckCnae(const QString& cnae) {
    const QString v = Trim(cnae);
    if (v.isEmpty()) return u"0360"_s;
    const QString c = DigitsLengthCode(v, 7);
    if (!Is(c, "0000")) return c;
    if (IsAllZeros(v)) return u"0360"_s;
    return IsKnownCode(dmLobrix->taCNAE, v, 7) ? u"0000"_s : u"0361"_s;
}

// Follows the same order as CheckCnae, with four digits: an absent nature gives "0370" and one
// unknown in the legal-nature table gives "0371".
QString CheckLegalNature(const QString& legalNature) {
    const QString v = Trim(legalNature);
    if (v.isEmpty()) return u"0370"_s;
    const QString c = DigitsLengthCode(v, 4);
    if (!Is(c, "0000")) return c;
    if (IsAllZeros(v)) return u"0370"_s;
    return IsKnownCode(dmLobrix->taNatJu, v, 4) ? u"0000"_s : u"0371"_s;
}

// Only a town-hall name constrains the legal nature: such a name with any nature other than
// kNaturezaPrefeitura gives "0372", and every other name passes.
QString CheckLegalNatureForName(const QString& legalNature, const QString& name) {
    if (isTownHallName(Trim(name)) && !Is(Trim(legalNature), kNaturezaPrefeitura)) return u"0372"_s;
    return u"0000"_s;
}

// A name starting "CONDOMINIO" or "EDIFICIO" needs kCnaeCondominio ("0362"), and a town-hall name
// needs a CNAE that begins with "84" ("0363").
QString CheckCnaeForName(const QString& cnae, const QString& name) {
    const QString n = Trim(name);
    const QString c = Trim(cnae);
    const QString upper = n.toUpper();
    if ((Is(upper.left(10), "CONDOMINIO") || Is(upper.left(8), "EDIFICIO")) && !Is(c, kCnaeCondominio))
        return u"0362"_s;
    if (isTownHallName(n) && !c.startsWith(u"84")) return u"0363"_s;
    return u"0000"_s;
}

// "00" passes here, because only values above 12 give "0071". A zero month is caught by
// CheckBaseMonthRequired when the declaration is not negative.
QString CheckBaseMonth(const QString& baseMonth) {
    const QString v = Trim(baseMonth);
    if (v.isEmpty()) return u"0030"_s;
    const QString c = DigitsLengthCode(v, 2);
    if (!Is(c, "0000")) return c;
    return Num(v) > 12 ? u"0071"_s : u"0000"_s;
}

// Applies only when the negative-declaration flag is "0"; then a month of zeros gives "0070".
QString CheckBaseMonthRequired(const QString& baseMonth, const QString& negativeDeclaration) {
    if (!Is(Trim(negativeDeclaration), "0")) return u"0000"_s;
    return IsAllZeros(Trim(baseMonth)) ? u"0070"_s : u"0000"_s;
}

QString CheckCompanySize(const QString& size) {
    return Is(size, "1") || Is(size, "2") || Is(size, "3") || Is(size, "4") ? u"0000"_s : u"3124"_s;
}

QString CheckSimplesOption(const QString& simples) {
    return Is(simples, "1") || Is(simples, "2") ? u"0000"_s : u"3604"_s;
}

// Only size "3" restricts the Simples option, which must then be "2": size "3" with simples "1"
// gives "3125".
QString CheckSimplesForSize(const QString& simples, const QString& size) {
    return !Is(size, "3") || Is(simples, "2") ? u"0000"_s : u"3125"_s;
}

QString CheckActivityIndicator(const QString& active) {
    return Is(active, "1") || Is(active, "2") ? u"0000"_s : u"3668"_s;
}

// When the flag is not "1", the closing date must be absent. In file mode an empty text gives
// "3514" and only a four-character or all-zero text passes. On a form an empty date also passes.
QString CheckClosingOfActivity(const QString& closingFlag, const QString& closingDate,
                               const QString& establishmentYear, int fileMode) {
    if (!Is(Trim(closingFlag), "1")) {
        const QString& d = closingDate;
        if (fileMode == 1) {
            if (d.isEmpty()) return u"3514"_s;
            return d.size() == 4 || IsAllZeros(d) ? u"0000"_s : u"3515"_s;
        }
        return d.size() == 4 || IsAllZeros(d) || d.isEmpty() ? u"0000"_s : u"3515"_s;
    }
    // With the flag "1" a closing date is required ("3513"), and it must be eight digits and a
    // valid date ("3514").
    const QString d = Trim(closingDate);
    if (d.isEmpty() || IsAllZeros(d)) return u"3513"_s;
    const QString c = DigitsLengthCode(d, 8);
    if (!Is(c, "0000")) return c;
    if (!IsValidDate8(d)) return u"3514"_s;
    // Between 1 January of the establishment's year and 31 December of the next.
    const long long year = Num(Trim(establishmentYear));
    const long long ymd = Num(Ymd(d));
    // For establishment year 2020 the accepted Ymd values run from 20200101 to 20211231, so a
    // closing on 15 January 2022 gives "3516".
    if (ymd < year * 10000 + 101 || ymd > (year + 1) * 10000 + 1231) return u"3516"_s;
    return u"0000"_s;
}

QString CheckPatParticipation(const QString& participates) {
    const QString v = Trim(participates);
    if (v.isEmpty()) return u"3608"_s;
    return Is(v, "1") || Is(v, "2") ? u"0000"_s : u"3602"_s;
}

// The worker count is optional; when present, only its six-digit format is checked.
QString CheckPatWorkerCount(const QString& count) {
    const QString v = Trim(count);
    if (v.isEmpty()) return u"0000"_s;
    return DigitsLengthCode(v, 6);
}

// The counts matter only when the establishment does not take part ("2"). Both are padded to six
// digits and added, so "3" and "" give 3 + 0, and any worker at all gives "3525".
QString CheckPatWorkers(const QString& participates, const QString& countAbove5, const QString& countUpTo5) {
    if (!Is(Trim(participates), "2")) return u"0000"_s;
    const long long sum = Num(PadLeftZeros(Trim(countAbove5), 6)) + Num(PadLeftZeros(Trim(countUpTo5), 6));
    return sum > 0 ? u"3525"_s : u"0000"_s;
}

// At most three digits with a value of at most 100: "100" passes and "150" gives "3521". An empty
// percentage passes.
QString CheckPercentage(const QString& percentage) {
    const QString v = Trim(percentage);
    if (v.isEmpty()) return u"0000"_s;
    const QString c = DigitsLengthCode(v, 3);
    if (!Is(c, "0000")) return c;
    return Num(v) > 100 ? u"3521"_s : u"0000"_s;
}

// Unless participation is "1" (including when it is empty), the six modality percentages must sum
// to zero; any positive percentage gives "3526".
QString CheckPatModalities(const QString& participates, const std::array<QString, 6>& percentages) {
    if (Is(Trim(participates), "1")) return u"0000"_s;
    long long sum = 0;
    for (const QString& p : percentages) sum += Num(PadLeftZeros(Trim(p), 3));
    return sum != 0 ? u"3526"_s : u"0000"_s;
}

// Zeros mean no centralisation and pass only when zerosAllowed is 1. Equality with the
// establishment's own inscription ("3742") is tested before the eight-digit root comparison. A
// CNPJ that passes every test returns "0050" when it is also a valid CEI and "0051" otherwise,
// never "0000".
QString CheckCentralisingCnpj(const QString& centralisingCnpj, const QString& ownInscription, int zerosAllowed) {
    const QString v = Trim(centralisingCnpj);
    const QString c = DigitsLengthCode(v, 14);
    if (!Is(c, "0000")) return c;
    if (IsAllZeros(v)) return zerosAllowed == 1 ? u"0000"_s : u"3746"_s;
    const QString own = Trim(ownInscription);
    if (v == own) return u"3742"_s;
    // Centralised only in another establishment of the same company.
    if (v.left(8) != own.left(8)) return u"3740"_s;
    if (!IsValidCnpj(v)) return u"0059"_s;
    return IsValidCei(v) ? u"0050"_s : u"0051"_s;
}

// Inscription type "3" may not name a centralising CNPJ ("3719"). Otherwise the centralised flag
// "1" and the presence of a CNPJ must agree, and either mismatch gives "3725".
QString CheckCentralisationFlag(const QString& inscriptionType, const QString& centralisingCnpj,
                                const QString& centralised, int fileMode) {
    const bool hasCnpj = !absentCnpj(Trim(centralisingCnpj), fileMode);
    const QString flag = Trim(centralised);
    if (Is(Trim(inscriptionType), "3") && hasCnpj) return u"3719"_s;
    if (Is(flag, "1") && !hasCnpj) return u"3725"_s;
    if (!Is(flag, "1") && hasCnpj) return u"3725"_s;
    return u"0000"_s;
}

// The union and centralising CNPJs may not both be present. In file mode both an empty text and
// fourteen zeros count as absent.
QString CheckUnionCnpjWithCentralisation(const QString& unionCnpj, const QString& centralisingCnpj, int fileMode) {
    auto present = [fileMode](const QString& v) {
        return fileMode == 1 ? !Is(v, "00000000000000") && !v.isEmpty() : !v.isEmpty();
    };
    return present(Trim(unionCnpj)) && present(Trim(centralisingCnpj)) ? u"3706"_s : u"0000"_s;
}

// "3687" is returned only when the union and centralising CNPJs are both absent, the declaration
// is not negative, and the exemption below does not hold.
QString CheckUnionCnpjRequired(const QString& unionCnpj, const QString& centralisingCnpj,
                               const QString& negativeDeclaration, const QString& legalNature,
                               const QString& simples, int fileMode) {
    if (!absentCnpj(Trim(unionCnpj), fileMode) || !absentCnpj(Trim(centralisingCnpj), fileMode)) return u"0000"_s;
    if (Is(Trim(negativeDeclaration), "1")) return u"0000"_s;
    // Public bodies and non-profit entities under Simples pay no union tax.
    const QString nj = Trim(legalNature);
    if ((nj.startsWith(u'1') || nj.startsWith(u'3')) && Is(Trim(simples), "1")) return u"0000"_s;
    return u"3687"_s;
}
