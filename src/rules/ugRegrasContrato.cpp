/*
 * Checks a contract's admission, age, contract type, occupation, hours, salary and dismissal
 * fields; each function returns "0000" when its rule finds nothing and a four-character finding
 * code otherwise. Most functions trim their inputs and return early when a value is blank, zero or
 * not digits, and only then compare. Two age rules read the base year from Program(). An
 * Occupation looks its code up at most once and keeps the row's facts as bits. The first lookup in
 * a check can read the whole occupation table into the run's LookupMemory.
 */
#include "ugRegrasContrato.h"

#include "RuleText.h"
#include "shell/ProgramState.h"

#include <QDate>

using namespace rules;
using namespace ugConstantes;

namespace {

// A full date that the date rules accepted: 8 digits, not zeros.
bool fullDate(QStringView v) { return v.size() == 8 && AllDigits(v) && !AllZeros(v); }

QDate toDate(QStringView ddmmyyyy) {
    // Reads day, month and year from ddmmyyyy; digits that name no real day give an invalid QDate,
    // which the callers test.
    return QDate(int(Num(ddmmyyyy.mid(4, 4))), int(Num(ddmmyyyy.mid(2, 2))), int(Num(ddmmyyyy.left(2))));
}

int contractTypeNumber(const QString& ct) { return IsAllDigits(ct) ? int(Num(ct)) : -1; }

}  // namespace

QString CheckAdmissionDate(const QString& admissionDate) {
    const QString v = Trim(admissionDate);
    // Blank or zeros is reported as missing before the digits check. A valid date in 1910 or
    // earlier gives "0390", for example "15031910".
    if (v.isEmpty() || IsAllZeros(v)) return u"0392"_s;
    const QString c = DigitsLengthCode(v, 8);
    if (!Is(c, "0000")) return c;
    if (!IsValidDate8(v) || Num(QStringView(v).mid(4, 4)) <= 1910) return u"0390"_s;
    return u"0000"_s;
}

QString CheckAdmissionType(const QString& admissionType) {
    return CheckCodedField(admissionType, 1, dmLobrix->taAdmissao, u"0221"_s, u"0220"_s);
}

QString CheckAdmissionNotAfterBaseYear(const QString& admissionDate, const QString& referenceYear) {
    const QStringView a = TrimView(admissionDate);
    const QStringView r = TrimView(referenceYear);
    if (!AllDigits(a) || !AllDigits(r) || IsZero(a) || IsZero(r)) return u"0000"_s;
    // Only the year part is compared: admission "01022026" with reference year "2025" gives
    // "0391".
    if (a.size() == 8 && Num(a.mid(4, 4)) > Num(r)) return u"0391"_s;
    return u"0000"_s;
}

QString CheckAdmissionBeforeClosing(const QString& closingDate, const QString& admissionDate) {
    const QString c = Trim(closingDate);
    const QString a = Trim(admissionDate);
    if (c.isEmpty() || Is(c, "00000000")) return u"0000"_s;
    // Callers pass dates their own rules accepted; anything else is no date.
    if (!fullDate(c) || !fullDate(a)) return u"0000"_s;
    // Both dates are compared as Ymd numbers, so a closing date before the admission gives "0394".
    return Num(Ymd(c)) < Num(Ymd(a)) ? u"0394"_s : u"0000"_s;
}

QString CheckAdmissionAfterArrival(const QString& arrivalYear, const QString& admissionDate,
                                   const QString& nationality) {
    const QString y = Trim(arrivalYear);
    const QString a = Trim(admissionDate);
    const QString n = Trim(nationality);
    if (!IsAllDigits(y) || !IsAllDigits(a) || !IsAllDigits(n)) return u"0000"_s;
    if (IsZero(y) || IsZero(a) || IsZero(n)) return u"0000"_s;
    if (a.size() != 8 || y.size() != 4) return u"0000"_s;
    // Nationality "10" is exempt. For any other nationality, admission in a year before arrival
    // gives "0194", while admission in the arrival year itself passes.
    if (!Is(n, "10") && Num(a.mid(4, 4)) < Num(y)) return u"0194"_s;
    return u"0000"_s;
}

QString CheckAgeAtAdmission(const QString& birthDate, const QString& admissionDate) {
    const QStringView b = TrimView(birthDate);
    const QStringView a = TrimView(admissionDate);
    if (b.size() != 8) return u"0000"_s;
    if (!AllDigits(b) || !AllDigits(a)) return u"0000"_s;
    if (IsZero(b) || IsZero(a) || a.size() != 8) return u"0000"_s;
    const long long d = Num(a.mid(4, 4)) - Num(b.mid(4, 4));
    const long long am = Num(a.mid(2, 2)), bm = Num(b.mid(2, 2));
    const long long ad = Num(a.left(2)), bd = Num(b.left(2));
    // The age in whole years on the admission day: below 10 "0173", 10 to 13
    // "0171", 14 or more accepted.
    const bool beforeBirthday = am < bm || (am == bm && ad < bd);
    // For example, born "20052010" and admitted "10052024": d is 14 and 10 May is before 20 May,
    // so the age is 13 and the finding is "0171".
    if (d >= 15) return u"0000"_s;
    if (d == 14) return beforeBirthday ? u"0171"_s : u"0000"_s;
    if (d >= 11) return u"0171"_s;
    if (d == 10) return beforeBirthday ? u"0173"_s : u"0171"_s;
    return u"0173"_s;
}

QString CheckMinorAdmission(const QString& permit, const QString& birthDate, const QString& contractType,
                            const QString& admissionDate) {
    const QStringView b = TrimView(birthDate);
    const QStringView a = TrimView(admissionDate);
    if (!fullDate(b) || !fullDate(a)) return u"0000"_s;
    const QDate birth = toDate(b);
    const QDate adm = toDate(a);
    if (!birth.isValid() || !adm.isValid()) return u"0000"_s;  // the date rules report it
    // y is the age reached in the base year, not the age at admission; the branches below use
    // both.
    const long long y = Program().AnoBase - Num(b.mid(4, 4));
    const bool hasPermit = Is(TrimView(permit), "1");
    // Admitted in the seventeenth calendar year after birth or later, as
    // nearly every contract is: past the sixteenth birthday, whatever the days.
    if (adm.year() - birth.year() >= 17) return y < 16 || !hasPermit ? u"0000"_s : u"3531"_s;
    const bool apprentice = Is(TrimView(contractType), "55");
    // A birthday on 29 February falls on 28 February in common years.
    const QDate b10 = birth.addYears(10), b14 = birth.addYears(14), b16 = birth.addYears(16);
    // For example, born "01062009", admitted "01072023", base year 2025: admitted at 14 with y 16.
    // Without the permit a non-apprentice gives "3133" and an apprentice passes; with the permit
    // an apprentice gives "3531".
    if (b14 <= adm && adm < b16 && y <= 16) {
        if (!hasPermit) return apprentice ? u"0000"_s : u"3133"_s;
        return apprentice ? u"3531"_s : u"0000"_s;
    }
    if (b10 <= adm && adm < b14 && y <= 14) {
        if (!hasPermit) return u"3133"_s;
        return apprentice ? u"3531"_s : u"0000"_s;
    }
    // Admission before 10 finds nothing. So does admission at 14 to 15 when y is over 16, or at 10
    // to 13 when y is over 14. Past the sixteenth birthday, a permit with y of 16 or more gives
    // "3531".
    if (adm < b16) return u"0000"_s;
    if (y < 16 || !hasPermit) return u"0000"_s;
    return u"3531"_s;
}

QString CheckPermitIndicator(const QString& permit) {
    const QString v = Trim(permit);
    return Is(v, "1") || Is(v, "2") ? u"0000"_s : u"0001"_s;
}

QString CheckContractType(const QString& contractType) {
    return CheckCodedField(contractType, 2, dmLobrix->taTpVinc, u"0273"_s, u"0270"_s);
}

QString CheckContractTypeForPis(const QString& contractType, const QString& pisPasep) {
    const QString ct = Trim(contractType);
    const QString pis = Trim(pisPasep);
    if (ct.isEmpty() || pis.isEmpty() || !IsAllDigits(pis) || !IsAllDigits(ct)) return u"0000"_s;
    // The series is the PIS number's first three digits. A casual series, in the range or in the
    // list, allows only contract types in kVinculosPisAvulso.
    const int series = int(Num(QStringView(pis).left(3)));
    const bool casual = (series >= kPisSerieAvulsaInicio && series <= kPisSerieAvulsaFim) ||
                        Contains(kPisSeriesAvulsas, series);
    if (casual && !Contains(kVinculosPisAvulso, int(Num(ct)))) return u"0272"_s;
    return u"0000"_s;
}

QString CheckContractTypeForInscriptionType(const QString& contractType, const QString& inscriptionType) {
    const QString ct = Trim(contractType);
    const QString it = Trim(inscriptionType);
    if (!IsAllDigits(ct) || IsZero(ct) || !IsAllDigits(it) || IsZero(it)) return u"0000"_s;
    const int type = int(Num(ct));
    if (Num(it) == 1) return Contains(kVinculosCnpj, type) ? u"0000"_s : u"0271"_s;
    if (Num(it) == 3) return Contains(kVinculosCei, type) ? u"0000"_s : u"0271"_s;
    // Other inscription types have no set of their own: nothing to refuse.
    return u"0000"_s;
}

QString CheckContractTypeForCnae(const QString& contractType, const QString& cnae) {
    // A CNAE beginning "84" requires a type in kVinculosAdministracaoPublica; a type that is not
    // digits is read as -1.
    if (Trim(cnae).startsWith(u"84") &&
        !Contains(kVinculosAdministracaoPublica, contractTypeNumber(Trim(contractType))))
        return u"3507"_s;
    return u"0000"_s;
}

QString CheckContractTypeForLegalNature(const QString& contractType, const QString& legalNature) {
    if (Trim(legalNature).startsWith(u'1') &&
        !Contains(kVinculosAdministracaoPublica, contractTypeNumber(Trim(contractType))))
        return u"3519"_s;
    return u"0000"_s;
}

QString CheckApprenticeAge(const QString& contractType, const QString& birthDate, const QString& admissionDate,
                           const QString& disabilityIndicator) {
    const QStringView b = TrimView(birthDate);
    const QStringView a = TrimView(admissionDate);
    if (!fullDate(b) || !Is(TrimView(contractType), "55") || !fullDate(a)) return u"0000"_s;
    const QStringView ind = TrimView(disabilityIndicator);
    if (!Is(ind, "2") && !ind.isEmpty()) return u"0000"_s;  // no age limit for a disabled apprentice
    const QDate birth = toDate(b);
    const QDate adm = toDate(a);
    if (!birth.isValid() || !adm.isValid()) return u"0000"_s;
    // y is the age reached in the base year; outside 14 to 24 the finding holds whatever the
    // admission date.
    const long long y = Program().AnoBase - birth.year();
    if (y > 24 || y < 14) return u"3502"_s;
    if (adm.year() != Program().AnoBase) return u"0000"_s;
    // Exact birthdays are compared only for an admission in the base year. For example, born
    // "10032001" and admitted "20032025" in base year 2025: y is 24, but the admission falls after
    // the 24th birthday, so the result is "3502".
    if (adm < birth.addYears(14) || adm > birth.addYears(24)) return u"3502"_s;
    return u"0000"_s;
}

// Both codes are kept trimmed, so every check below compares trimmed text.
Occupation::Occupation(const QString& cbo, const QString& schooling) : cbo_(Trim(cbo)), schooling_(Trim(schooling)) {}

namespace {
// What the rules take of an occupation's row.
int factsOfRow(db::Table& t) {
    const bool needsHigher = t.FieldByName(u"InCriticaCbo"_s).AsBoolean();
    const bool excludesIlliterate = t.FieldByName(u"InCriticaAna"_s).AsBoolean();
    // Bit 1 says the row was found, bit 2 comes from InCriticaCbo and bit 4 from InCriticaAna.
    // ForSchooling reads bits 2 and 4 as higher schooling required and illiteracy refused, and a
    // code with no row gets 0.
    return 1 | (needsHigher ? 2 : 0) | (excludesIlliterate ? 4 : 0);
}
}  // namespace

int Occupation::facts() const {
    // A negative facts_ means the code has not been looked up yet; after the first call, the kept
    // bits are returned.
    if (facts_ >= 0) return facts_;
    db::Table& t = dmLobrix->taCBO;
    // A check asks most of the table's codes: it is read through once, each
    // code's answer kept as a search by that code would find its row. Only
    // codes of digits a search accepts: any other is searched for itself.
    LookupMemory* memory = LookupMemory::current();
    // The table is read through only the first time in a check for this table and kind, and only
    // when it has fewer than 4096 rows.
    if (memory && memory->FirstTime(t, kCboFacts) && t.RecordCount() < 4096) {
        LookupMemory::Answers& answers = memory->of(t, kCboFacts);
        db::Field& code = t.FieldByName(u"CoCbo"_s);
        for (t.First(); !t.Eof(); t.Next()) {
            const QString key = code.AsString();
            if (!key.isEmpty() && key.size() <= 6 && IsAllDigits(key)) answers.Keep(key, factsOfRow(t));
        }
    }
    // RememberedLookup is given a Lookup of the code at width 6 as its fallback, which yields 0
    // when no row is found.
    facts_ = RememberedLookup(t, kCboFacts, cbo_, [&] { return Lookup(t, cbo_, 6) ? factsOfRow(t) : 0; });
    return facts_;
}

QString Occupation::Code() const {
    const QString& v = cbo_;
    // The listed sets are tested before the blank and length tests, so a listed code is reported
    // as such. A length other than 6 gives "0030" before the digits check.
    if (InSet(v, kCbosCargosEletivos)) return u"3645"_s;
    if (InSet(v, kCbosNaoAceitos)) return u"3747"_s;
    if (v.isEmpty()) return u"0261"_s;
    if (v.size() != 6) return u"0030"_s;
    const QString c = DigitsLengthCode(v, 6);
    if (!Is(c, "0000")) return c;
    if (IsAllZeros(v)) return u"0261"_s;
    // A well-formed code passes only when the table has its row (bit 1).
    return facts() & 1 ? u"0000"_s : u"0260"_s;
}

QString Occupation::ForSchooling() const {
    const QString& s = schooling_;
    const QString& c = cbo_;
    if (!IsAllDigits(s) || !IsAllDigits(c) || IsZero(s) || IsZero(c)) return u"0000"_s;
    const int flags = facts();
    // A code with no row is left to Code(), which reports it as "0260"; here nothing is found.
    if (!(flags & 1)) return u"0000"_s;
    if ((flags & 2) && !InSet(s, kInstrucaoSuperior)) return u"3501"_s;
    if ((flags & 4) && Is(s, kInstrucaoAnalfabeto)) return u"3635"_s;
    return u"0000"_s;
}

QString CheckCbo(const QString& cbo) { return Occupation(cbo, QString()).Code(); }

QString CheckCboForSchooling(const QString& schooling, const QString& cbo) {
    return Occupation(cbo, schooling).ForSchooling();
}

QString CheckWeeklyHours(const QString& hours) {
    const QString v = Trim(hours);
    if (v.isEmpty()) return u"0251"_s;
    const QString c = DigitsLengthCode(v, 2);
    if (!Is(c, "0000")) return c;
    if (IsZero(v)) return u"0251"_s;
    // Blank and zero both give "0251"; more than 44 hours, such as "45", gives "0250".
    return Num(v) > 44 ? u"0250"_s : u"0000"_s;
}

QString CheckSalaryType(const QString& salaryType) {
    return CheckCodedField(salaryType, 1, dmLobrix->taSalario, u"0241"_s, u"0240"_s);
}

QString CheckContractSalary(const QString& salary) { return DigitsLengthCode(Trim(salary), 9); }

QString CheckContractSalaryVsType(const QString& salary, const QString& salaryType, const QString& contractType) {
    const QString s = Trim(salary);
    const QString st = Trim(salaryType);
    const QString ct = Trim(contractType);
    if (s.isEmpty() || st.isEmpty()) return u"0000"_s;
    if (!IsAllDigits(s) || !IsAllDigits(st) || !IsAllDigits(ct)) return u"0000"_s;
    if (IsZero(ct)) return u"0000"_s;
    // Exempt contract types skip both the zero-salary test and the minimum-wage bounds, and those
    // bounds apply only to salary type "1".
    const bool exempt = Contains(kVinculosIsentosSalario, int(Num(ct)));
    if (!exempt && IsZero(s)) return u"0232"_s;
    if (!Is(st, "1") || exempt) return u"0000"_s;
    // A contract salary has no month: it is compared with December's wage.
    if (IsBelowMinimumWage(s, u"12"_s)) return u"0230"_s;
    if (IsAtLeast150MinimumWages(s, u"12"_s)) return u"0231"_s;
    return u"0000"_s;
}

QString CheckContractSalaryRequired(const QString& contractType, const QString& salary, const QString&,
                                    const QString&) {
    const QString ct = Trim(contractType);
    // Only contract types in kVinculosComSalario need a salary; the last two parameters are
    // unused.
    if (!IsAllDigits(ct) || !Contains(kVinculosComSalario, int(Num(ct)))) return u"0000"_s;
    const QString s = Trim(salary);
    const QString c = DigitsLengthCode(s, 9);
    if (!Is(c, "0000")) return c;
    return IsZero(s) ? u"0232"_s : u"0000"_s;
}

QString CheckDismissalCause(const QString& cause) {
    const QString v = Trim(cause);
    if (v.isEmpty()) return u"0280"_s;
    const QString c = CheckDigitsLengthShort3648(v, u"2"_s);
    if (!Is(c, "0000")) return c;
    // After the width check, "00" means no dismissal and passes; any other code must be known in
    // taDesl.
    if (Is(v, "00")) return u"0000"_s;
    return IsKnownCode(dmLobrix->taDesl, v, 2) ? u"0000"_s : u"0280"_s;
}

QString CheckDismissalDate(const QString& dismissalDate, const QString& year) {
    const QString v = Trim(dismissalDate);
    if (v.isEmpty()) return u"0292"_s;
    const QString c = DigitsLengthCode(v, 4);
    if (!Is(c, "0000")) return c;
    if (IsAllZeros(v)) return u"0000"_s;
    // The trimmed year is appended to day and month to make the eight digits IsValidDate8 takes;
    // all zeros means no dismissal.
    return IsValidDate8(v + Trim(year)) ? u"0000"_s : u"0292"_s;
}

QString CheckDismissalDateVsCause(const QString& dismissalDate, const QString& cause) {
    const QString d = Trim(dismissalDate);
    const QString c = Trim(cause);
    if (!IsAllDigits(d) || !IsAllDigits(c)) return u"0000"_s;
    if (!IsZero(c)) {
        // A nonzero cause in kCausasSemData must have no date ("3512"), any other nonzero cause
        // needs a date ("0291"), and cause zero forbids one ("0293").
        if (Contains(kCausasSemData, int(Num(c)))) return IsAllZeros(d) ? u"0000"_s : u"3512"_s;
        return IsAllZeros(d) ? u"0291"_s : u"0000"_s;
    }
    return IsAllZeros(d) ? u"0000"_s : u"0293"_s;
}

QString CheckDismissalAfterAdmission(const QString& dismissalDate, const QString& admissionDate,
                                     const QString& referenceYear) {
    const QString d = Trim(dismissalDate);
    const QString a = Trim(admissionDate);
    const QString r = Trim(referenceYear);
    if (d.isEmpty() || a.isEmpty() || r.isEmpty()) return u"0000"_s;
    if (IsAllZeros(d) || d.size() != 4 || IsAllZeros(a) || a.size() != 8) return u"0000"_s;
    // The dismissal date has no year, so it is compared with the admission's day and month only
    // when the admission falls in the reference year.
    if (a.mid(4, 4) != r) return u"0000"_s;
    return Mmdd(d) < Mmdd(a) ? u"0290"_s : u"0000"_s;
}

QString CheckDismissalBeforeClosing(const QString& dismissalDate, const QString& closingDate,
                                    const QString& referenceYear) {
    const QString d = Trim(dismissalDate);
    const QString c = Trim(closingDate);
    if (d.isEmpty() || c.isEmpty()) return u"0000"_s;
    if (IsAllZeros(d) || d.size() != 4) return u"0000"_s;
    // The closing date must be a full date in the reference year before its day and month are
    // compared.
    if (IsAllZeros(c) || c.size() != 8 || c.mid(4, 4) != Trim(referenceYear)) return u"0000"_s;
    return Mmdd(d) > Mmdd(c) ? u"3603"_s : u"0000"_s;
}

QString CheckDismissalCauseForClosing(const QString& closingFlag, const QString& establishmentYear,
                                      const QString& cause, const QString& baseYear) {
    // Only an establishment of the base year with closing flag "1" requires a dismissal cause; a
    // blank or all-zero cause then gives "0281".
    if (Trim(establishmentYear) != Trim(baseYear) || !Is(Trim(closingFlag), "1")) return u"0000"_s;
    const QString c = Trim(cause);
    if (c.isEmpty() || IsAllZeros(c)) return u"0281"_s;
    return u"0000"_s;
}
