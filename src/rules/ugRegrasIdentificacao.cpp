/*
 * Validates the identification fields of a declaration: inscription and its type, the responsible
 * party's inscription, the negative-declaration flag, names, dates and the receipt number. Each
 * function trims the raw field texts and returns "0000" or a code. The only shared input is the
 * base year read through Program(), which fixes the window for the generation and amendment dates.
 * CheckCompanyName and CheckDeclarantName write the trimmed name back into their argument, so
 * callers see the trimmed text afterwards.
 */
#include "ugRegrasIdentificacao.h"

#include "RuleText.h"
#include "shell/ProgramState.h"

using namespace rules;
using namespace ugConstantes;

namespace {

bool isDigitOrCapital(QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z'); }

bool validCpf11(const QString& cpf) { return cpf.size() == 11 && IsAllDigits(cpf) && IsValidCpf(cpf); }
bool validCnpj14(const QString& v) { return v.size() == 14 && IsAllDigits(v) && IsValidCnpj(v); }
bool validCei14(const QString& v) { return v.size() == 14 && IsAllDigits(v) && IsValidCei(v); }

// "0050" valid as both, "0051" CNPJ only, "0052" CEI only, else the caller's code.
QString cnpjOrCeiCode(const QString& v, const QString& both, const QString& neither) {
    // A fourteen-digit number can pass both the CNPJ and the CEI checks. The caller therefore
    // chooses the code for that case and for a number that passes neither.
    const bool cnpj = validCnpj14(v);
    const bool cei = validCei14(v);
    if (cnpj && cei) return both;
    if (cnpj) return u"0051"_s;
    if (cei) return u"0052"_s;
    return neither;
}

// Both dates of the declaration must lie in the year after the base year.
const QString& firstOfFollowingYear() {
    // Computed once, on the first call, from the base year at that moment. With AnoBase 2023 the
    // window is "20240101" to "20241231", compared as text with Ymd forms of the same eight-digit
    // width.
    static const QString s = QString::number(Program().AnoBase + 1) + u"0101"_s;
    return s;
}
const QString& lastOfFollowingYear() {
    static const QString s = QString::number(Program().AnoBase + 1) + u"1231"_s;
    return s;
}

}  // namespace

// Two characters, each a digit or capital letter: "A1" passes, "a1" gives "0060" and a lone "A"
// gives "0062". A longer value whose first character is valid gives "X".
QString CheckPrefix(const QString& prefix) {
    const QString v = Trim(prefix);
    if (v.isEmpty()) return u"0061"_s;
    if (!isDigitOrCapital(v.at(0))) return u"0060"_s;
    if (v.size() == 2) return isDigitOrCapital(v.at(1)) ? u"0000"_s : u"0060"_s;
    if (v.size() > 2) return u"X"_s;
    return u"0062"_s;
}

// After the fourteen-digit format check, the number must be a valid CNPJ, a valid CEI or both; a
// number valid as neither gives "0053".
QString CheckInscription(const QString& inscription) {
    const QString v = Trim(inscription);
    if (v.isEmpty()) return u"0055"_s;
    const QString c = CheckDigitsLength(v, u"14"_s);
    if (!Is(c, "0000")) return c;
    return cnpjOrCeiCode(v, u"0050"_s, u"0053"_s);
}

// Only types "1" and "3" are accepted here, while the responsible party's type also allows "4".
QString CheckInscriptionType(const QString& inscriptionType) {
    const QString v = Trim(inscriptionType);
    if (v.isEmpty()) return u"0132"_s;
    const QString c = CheckDigitsLength(v, u"1"_s);
    if (!Is(c, "0000")) return c;
    return Is(v, "1") || Is(v, "3") ? u"0000"_s : u"0130"_s;
}

// Missing values are left to the single-field checks. Type "1" needs a nonzero valid CNPJ ("0134")
// and type "3" a nonzero valid CEI ("0135").
QString CheckInscriptionByType(const QString& inscription, const QString& inscriptionType) {
    const QString v = Trim(inscription);
    const QString t = Trim(inscriptionType);
    if (v.isEmpty() || t.isEmpty() || IsAllZeros(t)) return u"0000"_s;
    if (Is(t, "1")) return validCnpj14(v) && !IsAllZeros(v) ? u"0000"_s : u"0134"_s;
    if (Is(t, "3")) return !validCei14(v) || IsAllZeros(v) ? u"0135"_s : u"0000"_s;
    return u"0000"_s;
}

// With typedLength 11 the number is a CPF, written either as eleven leading digits or as "000"
// followed by eleven digits; a valid CPF returns "0056", not "0000". Other lengths go through the
// CNPJ and CEI checks, where a number valid as both gives "0049".
QString CheckInscriptionOrCpf(const QString& number, int typedLength) {
    const QString v = Trim(number);
    if (v.isEmpty()) return u"0055"_s;
    if (!IsAllDigits(v)) return u"0040"_s;
    if (typedLength == 11) {
        // Without the "000" prefix only the first eleven digits are tested, so digits after them
        // do not change the result.
        if (!Is(v.left(3), "000")) return v.size() >= 11 && IsValidCpf(v.left(11)) ? u"0056"_s : u"0054"_s;
        const QString cpf = v.mid(3);
        if (IsAllZeros(cpf)) return u"0055"_s;
        return validCpf11(cpf) ? u"0056"_s : u"0054"_s;
    }
    if (IsAllZeros(v)) return u"0055"_s;
    return cnpjOrCeiCode(v, u"0049"_s, u"0054"_s);
}

// An empty type gives "0128", and any type outside "1", "3" and "4" gives "0129".
QString CheckResponsibleInscriptionType(const QString& inscriptionType) {
    const QString v = Trim(inscriptionType);
    if (v.isEmpty()) return u"0128"_s;
    const QString c = CheckDigitsLength(v, u"1"_s);
    if (!Is(c, "0000")) return c;
    return Is(v, "1") || Is(v, "3") || Is(v, "4") ? u"0000"_s : u"0129"_s;
}

// An empty or zero number or type is skipped. Otherwise each type needs the matching valid number,
// and a mismatch gives "0131".
QString CheckResponsibleInscriptionByType(const QString& number, const QString& inscriptionType) {
    const QString v = Trim(number);
    const QString t = Trim(inscriptionType);
    if (v.isEmpty() || IsAllZeros(v) || t.isEmpty() || IsAllZeros(t)) return u"0000"_s;
    if (Is(t, "1")) return validCnpj14(v) ? u"0000"_s : u"0131"_s;
    if (Is(t, "3")) return validCei14(v) ? u"0000"_s : u"0131"_s;
    if (Is(t, "4")) {
        // A CPF is kept with "000" in front of its eleven digits.
        const bool ok = v.size() == 14 ? Is(v.left(3), "000") && validCpf11(v.mid(3)) : validCpf11(v);
        return ok ? u"0000"_s : u"0131"_s;
    }
    return u"0000"_s;
}

// All zeros stands for no linked CEI and passes; any other value must be a valid CEI ("0430").
QString CheckCeiNumber(const QString& linkedCei) {
    const QString v = Trim(linkedCei);
    if (v.isEmpty()) return u"0431"_s;
    const QString c = CheckDigitsLength(v, u"14"_s);
    if (!Is(c, "0000")) return c;
    return IsAllZeros(v) || IsValidCei(v) ? u"0000"_s : u"0430"_s;
}

// A nonzero linked CEI is refused for inscription type "3" ("0350").
QString CheckLinkedCeiForInscriptionType(const QString& inscriptionType, const QString& linkedCei) {
    if (IsAllZeros(Trim(linkedCei))) return u"0000"_s;
    if (!Is(Trim(inscriptionType), "3")) return u"0000"_s;
    return u"0350"_s;
}

QString CheckNegativeDeclarationFlag(const QString& flag) {
    const QString v = Trim(flag);
    if (v.isEmpty()) return u"0140"_s;
    const QString c = CheckDigitsLength(v, u"1"_s);
    if (!Is(c, "0000")) return c;
    return Is(v, "0") || Is(v, "1") ? u"0000"_s : u"0140"_s;
}

// A negative declaration (flag "1") is refused for inscription type "3", and for type "1" when a
// nonzero linked CEI is given; both give "0133".
QString CheckNegativeDeclarationType(const QString& flag, const QString& inscriptionType,
                                     const QString& linkedCei12) {
    if (!Is(Trim(flag), "1")) return u"0000"_s;
    const QString t = Trim(inscriptionType);
    if (Is(t, "3")) return u"0133"_s;
    if (Is(t, "1") && !IsAllZeros(Trim(linkedCei12))) return u"0133"_s;
    return u"0000"_s;
}

// The trimmed name is written back into the argument before any test. A name that is only "MATRIZ"
// or "FILIAL" gives "0111".
QString CheckCompanyName(QString& name, const QString& inscription, const QString& inscriptionType) {
    name = Trim(name);
    if (name.isEmpty()) return u"0110"_s;
    const QString c = CheckName(name);
    if (!Is(c, "0000")) return c;
    const QString upper = name.toUpper();
    if (Is(upper, "MATRIZ") || Is(upper, "FILIAL")) return u"0111"_s;
    // A root is the first part of a CNPJ; a CPF or CEI kept in 14 digits can
    // begin with the same digits without belonging to the company.
    const QString insc = Trim(inscription);
    if (!Is(Trim(inscriptionType), "1") || insc.size() < 8) return u"0000"_s;
    const QString root = insc.left(8);
    // Every reserved entry whose root equals the first eight digits is checked, and the name must
    // begin with that entry's text; the first mismatch returns "3727".
    for (const RaizReservada& r : kRaizesReservadas) {
        if (!Is(root, r.raiz)) continue;
        if (!Is(upper.left(qsizetype(r.inicio.size())), r.inicio)) return u"3727"_s;
    }
    return u"0000"_s;
}

QString CheckFreeText(const QString& text) { return IsPlainText(text) ? u"0000"_s : u"0020"_s; }

// The trimmed name is written back. The order decides which code wins: empty gives "3717", a
// failed HasNoFourEqualChars gives "3100", a single word gives "3716", and only then is CheckName
// applied.
QString CheckDeclarantName(QString& name) {
    name = Trim(name);
    if (name.isEmpty()) return u"3717"_s;
    if (!HasNoFourEqualChars(name)) return u"3100"_s;
    if (CountWords(name) == 1) return u"3716"_s;
    return CheckName(name);
}

// The date must be eight digits, nonzero and valid, and its Ymd form must fall in the year after
// the base year: a date before it gives "0420" and one after it gives "0423".
QString CheckGenerationDate(const QString& date) {
    const QString v = Trim(date);
    const QString c = CheckDigitsLength(v, u"8"_s);
    if (!Is(c, "0000")) return c;
    if (IsAllZeros(v)) return u"0420"_s;
    if (!IsValidDate8(v)) return u"0421"_s;
    const QString ymd = Ymd(v);
    if (ymd < firstOfFollowingYear()) return u"0420"_s;
    if (ymd > lastOfFollowingYear()) return u"0423"_s;
    return u"0000"_s;
}

// The format check runs even without an amendment, and the date must then be zeros ("0411"). With
// an amendment the same window as the generation date applies, with codes "0410", "0412" and
// "0413".
QString CheckAmendmentDate(bool amendment, const QString& date) {
    const QString v = Trim(date);
    const QString c = CheckDigitsLength(v, u"8"_s);
    if (!Is(c, "0000")) return c;
    if (!amendment) return IsAllZeros(v) ? u"0000"_s : u"0411"_s;
    if (IsAllZeros(v)) return u"0410"_s;
    if (!IsValidDate8(v)) return u"0412"_s;
    const QString ymd = Ymd(v);
    if (ymd < firstOfFollowingYear()) return u"0410"_s;
    if (ymd > lastOfFollowingYear()) return u"0413"_s;
    return u"0000"_s;
}

// Twelve digits are required even for the absent value of twelve zeros, which passes. Otherwise
// the first digit must be nonzero and the second must be "9". The last test catches twelve equal
// digits such as "999999999999", which the first test allows.
QString CheckReceiptNumber(const QString& receipt) {
    const QString v = Trim(receipt);
    if (v.size() != 12 || !IsAllDigits(v)) return u"0040"_s;
    if (IsAllZeros(v)) return u"0000"_s;
    if (v.at(0) == u'0' || v.at(1) != u'9') return u"3734"_s;
    if (v.count(v.at(0)) == 12) return u"3734"_s;
    return u"0000"_s;
}

// Without an amendment ("1") the receipt must be empty or twelve zeros ("3735"). With one, the
// receipt is required ("3739") and may not be zeros ("3734").
QString CheckReceiptNumberForAmendment(const QString& receipt, const QString& amendment) {
    const QString v = Trim(receipt);
    if (!Is(Trim(amendment), "1")) return !v.isEmpty() && !Is(v, "000000000000") ? u"3735"_s : u"0000"_s;
    if (v.isEmpty()) return u"3739"_s;
    if (Is(v, "000000000000")) return u"3734"_s;
    return u"0000"_s;
}

// After the eleven-digit format check, zeros, a failed CPF check or a run of repeated digits all
// give "0210".
QString CheckDeclarantCpf(const QString& cpf) {
    const QString v = Trim(cpf);
    if (v.isEmpty()) return u"3718"_s;
    const QString c = CheckDigitsLength(v, u"11"_s);
    if (!Is(c, "0000")) return c;
    if (IsAllZeros(v) || !IsValidCpf(v) || !IsNotRepeatedDigits(v)) return u"0210"_s;
    return u"0000"_s;
}

// Applies only to inscription type "4". An inscription longer than eleven characters loses its
// "000" prefix through mid(3, 11) before it is compared with the CPF.
QString CheckDeclarantCpfMatchesInscription(const QString& inscription, const QString& cpf,
                                            const QString& inscriptionType) {
    QString insc = Trim(inscription);
    if (insc.size() > 11) insc = insc.mid(3, 11);
    if (!Is(Trim(inscriptionType), "4")) return u"0000"_s;
    return insc != Trim(cpf) ? u"0210"_s : u"0000"_s;
}

// The year is read from characters 4 to 7 of the birth date, and the declarant must turn at least
// 18 in the base year. With AnoBase 2023, a birth in 2005 passes and one in 2006 gives "0179".
// Missing or non-numeric years pass.
QString CheckDeclarantAge(const QString& birthDate) {
    const QString year = Trim(birthDate).mid(4, 4);
    if (year.isEmpty() || IsAllZeros(year) || !IsAllDigits(year)) return u"0000"_s;
    return Program().AnoBase - year.toInt() > 17 ? u"0000"_s : u"0179"_s;
}
