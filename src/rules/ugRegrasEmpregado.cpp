/*
 * Checks the fields of an employee record: PIS/PASEP number, name, birth date and age, nationality
 * and arrival year, schooling, race, sex, disability, work card and CPF. Each function trims its
 * inputs and returns a message code, "0000" when accepted. Many cross-field rules return "0000"
 * when a value they compare is blank, zero or not numeric, and leave that value to its own field's
 * rule. CheckEmployeeName writes the trimmed name back into the caller's string.
 */
#include "ugRegrasEmpregado.h"

#include "RuleText.h"

using namespace rules;
using namespace ugConstantes;

namespace {

// A value counts as given only when it is neither empty nor all zeros, so a field such as
// "00000000" is treated like a blank.
bool given(const QString& v) { return !v.isEmpty() && !IsAllZeros(v); }

// With no space, indexOf returns -1 and left(-1) returns the whole string, so a single word is its
// own first word.
QString firstWord(const QString& s) { return s.left(s.indexOf(u' ')); }

// Only ASCII letters and digits pass; accented letters fail.
bool isLetterOrDigit(QChar c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
}

}  // namespace

// The all-zero test comes before the empty, refused-list, length and validity tests, so a number
// of zeros always gives 0150 and never a length code.
QString CheckPisPasep(const QString& pisPasep) {
    const QString v = Trim(pisPasep);
    if (IsAllZeros(v)) return u"0150"_s;
    if (v.isEmpty()) return u"0153"_s;
    if (InSet(v, kPisRecusados)) return u"0150"_s;
    const QString c = DigitsLengthCode(v, 11);
    if (!Is(c, "0000")) return c;
    return IsValidPisPasep(v) ? u"0000"_s : u"0150"_s;
}

// Accepts every pair; neither parameter is read.
QString CheckPisForInscriptionType(const QString&, const QString&) { return u"0000"_s; }

// The order fixes which code wins: empty gives 0160, four equal characters 3100, a single word
// 0161, then CheckName's code. Only a name that passes all of these is compared against the listed
// numbers.
QString CheckEmployeeName(QString& name, const QString& pisPasep) {
    name = Trim(name);
    if (name.isEmpty()) return u"0160"_s;
    if (!HasNoFourEqualChars(name)) return u"3100"_s;
    if (CountWords(name) == 1) return u"0161"_s;
    const QString c = CheckName(name);
    if (!Is(c, "0000")) return c;
    const QString pis = Trim(pisPasep);
    db::Table& t = dmLobrix->tbPisInval;
    // When the number's row is found, that row's name decides and kPisNominais is not consulted.
    if (LookupRow(t, pis, 11)) {
        // Only the first names are compared: the rest may be abbreviated.
        const QString listed = Field(t, "NoEmpregado");
        // For example, "JOSE A SILVA" against a listed "JOSE ANTONIO SILVA" passes on "JOSE". If
        // either name is a single word, nothing is compared.
        if (name.contains(u' ') && listed.contains(u' ') && firstWord(name) != firstWord(listed)) return u"3647"_s;
        return u"0000"_s;
    }
    // Each kPisNominais entry with this number needs the upper-cased name to equal its name
    // exactly.
    for (const PisNominal& p : kPisNominais)
        if (Is(pis, p.pis) && !Is(name.toUpper(), p.nome)) return u"3647"_s;
    return u"0000"_s;
}

QString CheckBirthDate(const QString& birthDate) {
    const QString v = Trim(birthDate);
    if (v.isEmpty() || IsAllZeros(v)) return u"0170"_s;
    const QString c = DigitsLengthCode(v, 8);
    if (!Is(c, "0000")) return c;
    // The year is the last four characters of ddmmyyyy. 1900 itself is refused and 1901 accepted.
    if (!IsValidDate8(v) || Num(QStringView(v).mid(4, 4)) <= 1900) return u"0175"_s;
    return u"0000"_s;
}

// Only years are compared. Born in 2010 with reference year 2021, the age is 11 and gives 0176;
// reference year 2025 gives 15 and is accepted.
QString CheckEmployeeAge(const QString& birthDate, const QString& referenceYear) {
    const QStringView by = TrimView(birthDate).mid(4, 4);
    const QStringView ry = TrimView(referenceYear);
    if (!AllDigits(by) || !AllDigits(ry) || IsZero(by) || IsZero(ry)) return u"0000"_s;
    // The years are compared as text, which orders digit strings of the same length as numbers.
    if (by > ry) return u"0174"_s;
    const long long age = Num(ry) - Num(by);
    if (age < 10) return u"0172"_s;
    if (age <= 14) return u"0176"_s;
    return u"0000"_s;
}

QString CheckNationality(const QString& nationality) {
    return CheckCodedField(nationality, 2, dmLobrix->taNacionalidade, u"0180"_s, u"0181"_s);
}

QString CheckArrivalYear(const QString& arrivalYear) { return DigitsLengthCode(Trim(arrivalYear), 4); }

QString CheckArrivalYearVsNationality(const QString& arrivalYear, const QString& nationality) {
    const QString y = Trim(arrivalYear);
    const QString n = Trim(nationality);
    if (n.isEmpty() || y.isEmpty() || !IsAllDigits(n)) return u"0000"_s;
    if (!IsAllDigits(y) || (IsZero(y) && IsZero(n))) return u"0000"_s;
    // Nationality "10" needs arrival year "0000", otherwise 0190. Any other nationality needs a
    // year other than "0000", otherwise 0191.
    if (!Is(n, "10")) return Is(y, "0000") ? u"0191"_s : u"0000"_s;
    return !Is(y, "0000") ? u"0190"_s : u"0000"_s;
}

QString CheckArrivalNotAfterBaseYear(const QString& arrivalYear, const QString& referenceYear,
                                     const QString& nationality) {
    const QString y = Trim(arrivalYear);
    const QString r = Trim(referenceYear);
    const QString n = Trim(nationality);
    if (!IsAllDigits(y) || !IsAllDigits(r) || !IsAllDigits(n)) return u"0000"_s;
    if (IsZero(y) || IsZero(r)) return u"0000"_s;
    // For example, arrival 2024 with reference year 2023 gives 0192, unless the nationality is
    // zero or "10".
    if (!IsZero(n) && !Is(n, "10") && Num(r) < Num(y)) return u"0192"_s;
    return u"0000"_s;
}

QString CheckArrivalAfterBirth(const QString& arrivalYear, const QString& birthDate, const QString& nationality) {
    const QString y = Trim(arrivalYear);
    const QString b = Trim(birthDate);
    const QString n = Trim(nationality);
    if (!IsAllDigits(y) || !IsAllDigits(b) || !IsAllDigits(n)) return u"0000"_s;
    if (IsZero(b) || IsZero(y)) return u"0000"_s;
    // For example, born 01051990 and arriving in 1989 gives 0193.
    if (!IsZero(n) && !Is(n, "10") && Num(y) < Num(b.mid(4, 4))) return u"0193"_s;
    return u"0000"_s;
}

QString CheckSchooling(const QString& schooling) {
    return CheckCodedField(schooling, 2, dmLobrix->taInstrucao, u"0200"_s, u"0201"_s);
}

QString CheckRace(const QString& race) {
    const QString v = Trim(race);
    if (v.isEmpty()) return u"0480"_s;
    return IsKnownCode(dmLobrix->taRaca, v, 1) ? u"0000"_s : u"0481"_s;
}

QString CheckSex(const QString& sex) {
    const QString v = Trim(sex);
    return Is(v, "1") || Is(v, "2") ? u"0000"_s : u"3524"_s;
}

QString CheckDisabilityIndicator(const QString& indicator) {
    const QString v = Trim(indicator);
    return Is(v, "1") || Is(v, "2") ? u"0000"_s : u"0001"_s;
}

// In file mode 1, the type must be a digit value below 7. Type "0" is refused with indicator "1",
// and a non-zero type is refused with indicator "2". In the other mode the indicator is required,
// indicator "1" needs a type found in taDeficiente, and indicator "2" accepts only an empty or "0"
// type.
QString CheckDisability(const QString& disabilityType, const QString& indicator, int fileMode) {
    const QString t = Trim(disabilityType);
    const QString i = Trim(indicator);
    if (fileMode == 1) {
        if (!IsAllDigits(t) || Num(t) >= 7) return u"3701"_s;
        if (Is(t, "0") && Is(i, "1")) return u"3701"_s;
        if (!Is(t, "0") && Is(i, "2")) return u"3701"_s;
        return u"0000"_s;
    }
    if (i.isEmpty()) return u"3701"_s;
    if (t.isEmpty() && Is(i, "1")) return u"3701"_s;
    if (!t.isEmpty() && !Is(t, "0") && Is(i, "2")) return u"3701"_s;
    if (Is(i, "1") && !IsKnownCode(dmLobrix->taDeficiente, t, 1)) return u"3701"_s;
    return u"0000"_s;
}

QString CheckWorkCardNumber(const QString& number, const QString&) {
    const QString v = Trim(number);
    // A blank number or exactly eight zeros is skipped; any other number goes to the eight-digit
    // check.
    if (!v.isEmpty() && !Is(v, "00000000")) return DigitsLengthCode(v, 8);
    return u"0000"_s;
}

// The number is tested untrimmed.
QString CheckWorkCardDigits(const QString& number) { return IsAllDigits(number) ? u"0000"_s : u"0212"_s; }

QString CheckWorkCardSeries(const QString& series) {
    return IsPlainText(Trim(series)) ? u"0000"_s : u"0020"_s;
}

QString CheckWorkCardNumberAndSeries(const QString& number, const QString& series) {
    const QString n = Trim(number);
    const QString s = Trim(series);
    // A series longer than five characters fails with 0215 unless it is all zeros. After that, the
    // number and series must both be given or both be absent: a series alone gives 3723 and a
    // number alone 0214.
    if (s.size() > 5 && !IsAllZeros(s)) return u"0215"_s;
    if (!given(n) && given(s)) return u"3723"_s;
    if (!given(s) && given(n)) return u"0214"_s;
    return u"0000"_s;
}

QString CheckWorkCardSeriesFormat(const QString& series, const QString& nationality, const QString& number) {
    const QString s = Trim(series);
    const QString nat = Trim(nationality);
    const QString n = Trim(number);
    if (Is(n, "00000000") || Is(s, "00000") || n.isEmpty() || s.isEmpty()) return u"0000"_s;
    if (!Is(nat, "10") && !Is(nat, "20")) {
        // A foreigner's series: a letter or digit followed by four digits.
        const bool ok = s.size() == 5 && isLetterOrDigit(s.at(0)) && DigitsOnly(QStringView(s).mid(1));
        return ok ? u"0000"_s : u"0213"_s;
    }
    // For nationality "10" or "20", "123" passes and "12A45" gives 0213.
    return DigitsOnly(s) && s.size() <= 5 ? u"0000"_s : u"0213"_s;
}

// An empty CPF is accepted. An all-zero CPF is accepted only after it passes the eleven-digit
// check. Any other CPF needs both IsValidCpf and IsNotRepeatedDigits.
QString CheckCpf(const QString& cpf) {
    const QString v = Trim(cpf);
    if (v.isEmpty()) return u"0000"_s;
    const QString c = DigitsLengthCode(v, 11);
    if (!Is(c, "0000")) return c;
    if (IsAllZeros(v)) return u"0000"_s;
    return IsValidCpf(v) && IsNotRepeatedDigits(v) ? u"0000"_s : u"0210"_s;
}

// Skipped when the contract type is not numeric. With neither document the code is 0340. A work
// card without a CPF is accepted unless a dismissal date is given, which gives 3759.
QString CheckWorkCardOrCpf(const QString& number, const QString& cpf, const QString& contractType,
                           const QString& dismissalDate) {
    if (!IsAllDigits(Trim(contractType))) return u"0000"_s;
    const bool card = given(Trim(number));
    const bool hasCpf = given(Trim(cpf));
    if (!card) return hasCpf ? u"0000"_s : u"0340"_s;
    if (hasCpf) return u"0000"_s;
    if (!given(Trim(dismissalDate))) return u"0000"_s;
    return u"3759"_s;
}

// 3722 comes only when the CPF is absent, the permit is not "1", the contract type is listed in
// kVinculosExigemCpf and there is no dismissal date.
QString CheckCpfRequired(const QString& cpf, const QString& contractType, const QString& dismissalDate,
                         const QString& permit) {
    if (given(Trim(cpf))) return u"0000"_s;
    const QString ct = Trim(contractType);
    if (!Is(Trim(permit), "1") && IsAllDigits(ct) && Contains(kVinculosExigemCpf, int(Num(ct))))
        return given(Trim(dismissalDate)) ? u"0000"_s : u"3722"_s;
    return u"0000"_s;
}
