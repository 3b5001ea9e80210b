/*
 * Checks the remuneration fields of one employment contract. Monthly pays are compared with the
 * minimum wage, the contract salary and the schooling ceiling, and the thirteenth-salary
 * instalments, apprentice ages, worked hours and months paid outside the contract period are
 * checked too. The rule classes read the contract-level fields once in their constructors, so
 * Month can be called for each month without repeating that work; each free Check function builds
 * a temporary rule for a single call. ContractSalaryRule defers its date parsing until a month's
 * pay falls below the plausible share of the contract salary. Dates arrive as digit texts with the
 * month at characters 2 and 3.
 */
#include "ugRegrasRemuneracao.h"

#include "RuleText.h"
#include "shell/ProgramState.h"

using namespace rules;
using namespace ugConstantes;

namespace {

// Computed on the first call and kept, so a later change of the base year is not seen.
const QString& baseYearText() {
    static const QString s = QString::number(Program().AnoBase);
    return s;
}

QString orDefault(const QString& v, const QString& fallback) { return v.isEmpty() ? fallback : v; }

// StripLeadingZeros(Trim(s)), "0" when nothing is left, without the copy:
// the figures are stored zero-padded, so the copy was made for every month.
QStringView significantDigits(const QString& s) {
    // Characters up to code 32 are trimmed: "  000123 " gives "123" and "0000" gives "0". The
    // result points into s, so s must outlive it.
    const QStringView v(s);
    qsizetype b = 0, e = v.size();
    while (b < e && v[b].unicode() <= 32) ++b;
    while (e > b && v[e - 1].unicode() <= 32) --e;
    while (b < e && v[b] == u'0') ++b;
    return b == e ? QStringView(u"0") : v.sliced(b, e - b);
}

// IsAllDigits of a view.
bool allDigits(QStringView v) {
    // A blank or empty view is not all digits, so an absent figure never passes as a number here.
    qsizetype b = 0, e = v.size();
    while (b < e && v[b].unicode() <= 32) ++b;
    while (e > b && v[e - 1].unicode() <= 32) --e;
    if (b == e) return false;
    for (; b < e; ++b)
        if (v[b] < u'0' || v[b] > u'9') return false;
    return true;
}

// Tests only the upper bound: with a minimum wage of 1000 for the month, any pay from 150000 up
// gives "0313".
QString ceilingOnly(QStringView pay, QStringView month) {
    return Num(pay) >= 150 * MinimumWage(month) ? u"0313"_s : u"0000"_s;
}

}  // namespace

// A contract type that is not digits, or that is listed in kVinculosIsentosSalario, sets exempt_.
// Any salary type other than "1" sets hourly_, and natures in kNaturezasAbaixoMinimo set
// belowAllowed_. An empty or zero dismissal date means no dismissal, and the admission year at
// characters 4 to 7 is compared with the reference year.
MinimumWageRule::MinimumWageRule(const QString& salaryType, const QString& referenceYear,
                                 const QString& admissionDate, const QString& dismissalDate,
                                 const QString& legalNature, const QString& contractType) {
    const QStringView ct = TrimView(contractType);
    exempt_ = !AllDigits(ct) || Contains(kVinculosIsentosSalario, int(Num(ct)));
    hourly_ = !Is(TrimView(salaryType), "1");
    belowAllowed_ = InSet(TrimView(legalNature), kNaturezasAbaixoMinimo);
    const QStringView d = TrimView(dismissalDate);
    const QStringView a = TrimView(admissionDate);
    noDismissal_ = d.isEmpty() || AllZeros(d);
    dismissalMonth_ = d.mid(2, 2);
    admittedOtherYear_ = a.mid(4, 4) != TrimView(referenceYear);
    admissionMonth_ = a.mid(2, 2);
}

// Below the month's minimum wage "0312" (except for the public bodies that
// may pay less), at least 150 minimum wages "0313".
// The pay is nine digits by now: its value is read once, plainly.
QString MinimumWageRule::minimumAndCeiling(QStringView pay, QStringView month) const {
    const long long amount = Num(pay);
    const long long wage = MinimumWage(month);
    // A pay below one minimum wage cannot also reach the ceiling, so returning at once loses
    // nothing.
    if (amount < wage) return belowAllowed_ ? u"0000"_s : u"0312"_s;
    if (amount >= 150 * wage) return u"0313"_s;
    return u"0000"_s;
}

// The order is: an empty pay gives "0315", then the nine-digit format check, then a zero pay or an
// exempt contract passes, and hourly pays are checked only against the ceiling.
QString MinimumWageRule::Month(const QString& pay, const QString& month) const {
    const QStringView p = TrimView(pay);
    if (p.isEmpty()) return u"0315"_s;
    const QString c = DigitsLengthCode(p, 9);
    if (!Is(c, "0000")) return c;
    if (AllZeros(p) || exempt_) return u"0000"_s;
    const QStringView m = TrimView(month);
    if (hourly_) return ceilingOnly(p, m);
    // A month of a partial pay (admission month, dismissal month and later) is
    // not compared with the minimum wage.
    const bool beforeDismissal = noDismissal_ || m < dismissalMonth_;
    // Months are two-digit texts, so text order equals number order. For an admission in "03" of
    // the reference year with no dismissal, "03" gets only the ceiling check and "04" onwards both
    // bounds. With a dismissal in "10", "09" is checked fully and "10" onwards only against the
    // ceiling, or not at all when the admission was in another year.
    if (admittedOtherYear_) return beforeDismissal ? minimumAndCeiling(p, m) : u"0000"_s;
    if (beforeDismissal && m != admissionMonth_) return minimumAndCeiling(p, m);
    return ceilingOnly(p, m);
}

QString CheckMonthlyPayVsMinimumWage(const QString& pay, const QString& month, const QString& salaryType,
                                     const QString& referenceYear, const QString& admissionDate,
                                     const QString& dismissalDate, const QString& legalNature,
                                     const QString& contractType) {
    return MinimumWageRule(salaryType, referenceYear, admissionDate, dismissalDate, legalNature, contractType)
        .Month(pay, month);
}

// From the second month on, a pay of exactly ten times the previous month's nonzero pay gives
// "0314", for example 150000 after 15000. A previous pay that is not all digits skips the test.
QString CheckMonthlyPayTenfold(const QString& pay, const QString& monthNumber, const QString& previousPay) {
    const QStringView prev = TrimView(previousPay);
    if (!AllDigits(prev) || Num(TrimView(monthNumber)) < 2) return u"0000"_s;
    const long long p = Num(TrimView(pay));
    const long long q = Num(prev);
    return p != 0 && q != 0 && p == 10 * q ? u"0314"_s : u"0000"_s;
}

// The rule stays off unless the legal nature is digits, nonzero, absent from
// kNaturezasSemTetoEscolaridade and starts with 2 to 5, and the schooling level is 1 to 11.
SchoolingPayRule::SchoolingPayRule(const QString& schooling, const QString& legalNature) {
    const QStringView s = TrimView(schooling);
    const QStringView nj = TrimView(legalNature);
    if (!AllDigits(nj) || !AllDigits(s) || AllZeros(nj) || InSet(nj, kNaturezasSemTetoEscolaridade)) return;
    const QChar first = nj.at(0);
    if (first < u'2' || first > u'5') return;
    level_ = Num(s);
    applies_ = level_ >= 1 && level_ <= 11;
}

QString SchoolingPayRule::Month(const QString& pay, const QString& monthNumber) const {
    if (!applies_) return u"0000"_s;
    const QStringView p = TrimView(pay);
    if (!AllDigits(p) || AllZeros(p)) return u"0000"_s;
    // Month 1, or a month number of zero or less, uses kSalarioMinimoJaneiro; every later month
    // uses kSalarioMinimo. Levels up to 7 take kTetoEscolaridadeBasica minimum wages as the
    // ceiling and levels 8 to 11 take kTetoEscolaridadeSuperior; only a pay strictly above the
    // ceiling gives "3768".
    const long long wage = Num(TrimView(monthNumber)) > 1 ? kSalarioMinimo : kSalarioMinimoJaneiro;
    const long long amount = Num(p);
    if (level_ <= 7 && amount > kTetoEscolaridadeBasica * wage) return u"3768"_s;
    if (level_ >= 8 && amount > kTetoEscolaridadeSuperior * wage) return u"3768"_s;
    return u"0000"_s;
}

QString CheckMonthlyPayForSchooling(const QString& pay, const QString& schooling, const QString& legalNature,
                                    const QString& monthNumber) {
    return SchoolingPayRule(schooling, legalNature).Month(pay, monthNumber);
}

// The six leave dates are held as pointers and read only in readDates, so those strings must still
// exist when Month first gets past the pay tests. The contract salary is read at once, without
// leading zeros.
ContractSalaryRule::ContractSalaryRule(const QString& salaryType, const QString& admissionDate,
                                       const QString& dismissalDate, const QString& contractType,
                                       const std::array<const QString*, 6>& leaveDates,
                                       const QString& contractSalary)
    : salaryType_(salaryType), admission_(admissionDate), dismissalDate_(dismissalDate), contractType_(contractType),
      leaveDates_(leaveDates) {
    const QStringView sal = significantDigits(contractSalary);
    salaryKnown_ = allDigits(sal);
    salary_ = Num(sal);
}

// Runs once per rule, from the first Month call that needs it, so read_ and the derived fields
// change inside const methods. Empty fields take all-digit defaults, so only a present non-digit
// value switches the rule off, as do a salary type other than "1" and a contract type listed in
// kVinculosIsentosSalario. An absent leave date yields leave month 0.
void ContractSalaryRule::readDates() const {
    read_ = true;
    dismissal_ = orDefault(Trim(dismissalDate_), u"0000"_s);
    const QString st = orDefault(Trim(salaryType_), u"0"_s);
    const QString a = Trim(admission_);
    const QString ct = orDefault(Trim(contractType_), u"00"_s);
    applies_ = IsAllDigits(a) && IsAllDigits(dismissal_) && IsAllDigits(ct) && Is(st, "1") &&
               !Contains(kVinculosIsentosSalario, int(Num(ct)));
    for (std::size_t i = 0; i < leaveDates_.size(); ++i) {
        const QString l = orDefault(Trim(*leaveDates_[i]), u"0000"_s);
        applies_ = applies_ && IsAllDigits(l);
        leaveMonths_[i] = Num(QStringView(l).mid(2, 2));
    }
}

// Pays that are zero, not digits, or at least 70 % of the contract salary return before any date
// is parsed. With a salary of 200000, a pay of 140000 passes (1400000 >= 1400000) while 139999
// goes on to the date tests.
QString ContractSalaryRule::Month(const QString& pay, const QString& month) const {
    const QStringView p = significantDigits(pay);
    if (!allDigits(p) || Num(p) <= 0) return u"0000"_s;
    // A pay of at least 70 % of the contract salary is plausible.
    if (!salaryKnown_ || Num(p) * 10 >= salary_ * 7) return u"0000"_s;
    if (!read_) readDates();
    const QString m = orDefault(Trim(month), u"0000"_s);
    if (!applies_ || !IsAllDigits(m)) return u"0000"_s;
    // A month in which a leave starts or ends explains a smaller pay.
    const long long monthNumber = Num(m);
    for (const long long leaveMonth : leaveMonths_)
        if (leaveMonth == monthNumber) return u"0000"_s;
    // No dismissal ("0000") gives "00", and every remaining month is flagged. Otherwise only
    // months before the dismissal month give "3728".
    const QStringView dm = QStringView(dismissal_).mid(2, 2);
    if (Is(dm, "00") || m < dm) return u"3728"_s;
    return u"0000"_s;
}

QString CheckMonthlyPayVsContractSalary(const QString& pay, const QString& month, const QString& salaryType,
                                        const QString& admissionDate, const QString& dismissalDate,
                                        const QString& contractType, const QString& leave1Start,
                                        const QString& leave1End, const QString& leave2Start,
                                        const QString& leave2End, const QString& leave3Start,
                                        const QString& leave3End, const QString& contractSalary) {
    // The leave pointers refer to this function's parameters, which live until Month returns.
    return ContractSalaryRule(salaryType, admissionDate, dismissalDate, contractType,
                              {&leave1Start, &leave1End, &leave2Start, &leave2End, &leave3Start, &leave3End},
                              contractSalary)
        .Month(pay, month);
}

QString CheckApprenticeAgeInMonth(const QString& monthNumber, const QString& contractType,
                                  const QString& birthDate, const QString& baseYear,
                                  const QString& disabilityType) {
    // Apprentices only: the one test that nearly every contract fails, first.
    if (!Is(TrimView(contractType), "55")) return u"0000"_s;
    const QStringView m = TrimView(monthNumber);
    const QStringView b = TrimView(birthDate);
    const QStringView y = TrimView(baseYear);
    // The birth date must be eight nonzero digits, and any disability type other than "0" or empty
    // skips the check.
    if (!AllDigits(b) || !AllDigits(m) || !AllDigits(y)) return u"0000"_s;
    if (IsZero(b) || b.size() != 8) return u"0000"_s;
    const QStringView def = TrimView(disabilityType);
    if (!Is(def, "0") && !def.isEmpty()) return u"0000"_s;
    // Age is the base year minus the birth year. Born in month "05" of 1999 with base year 2023
    // (age 24), months 06 to 12 give "3503" and month 05 passes. Born in "05" of 2009 (age 14),
    // months 01 to 04 give "3503".
    const long long age = Num(y) - Num(b.mid(4, 4));
    const long long birthMonth = Num(b.mid(2, 2));
    const long long month = Num(m);
    // Apprentices are 14 to 24: the months after the 24th birthday and
    // before the 14th do not count.
    if (age == 24 && birthMonth < month) return u"3503"_s;
    if (age == 14 && month < birthMonth) return u"3503"_s;
    return u"0000"_s;
}

// The dismissal date here is four characters, day then month, so "1506" with month 7 gives "0311".
// Zero and non-digit dates are skipped.
QString CheckPayAfterDismissalMonth(const QString& monthNumber, const QString& dismissalDate) {
    const QStringView m = TrimView(monthNumber);
    const QStringView d = TrimView(dismissalDate);
    if (!AllDigits(d) || !AllDigits(m)) return u"0000"_s;
    if (!IsZero(d) && d.size() == 4 && Num(d.mid(2, 2)) < Num(m)) return u"0311"_s;
    return u"0000"_s;
}

// Only an eight-digit admission in the reference year counts, and a month before its month gives
// "0310". For example, admission "10042023" in 2023 flags months 1 to 3.
QString CheckPayBeforeAdmissionMonth(const QString& monthNumber, const QString& admissionDate,
                                     const QString& referenceYear) {
    const QStringView m = TrimView(monthNumber);
    const QStringView a = TrimView(admissionDate);
    const QStringView r = TrimView(referenceYear);
    if (!AllDigits(m) || !AllDigits(a) || !AllDigits(r)) return u"0000"_s;
    if (IsZero(a) || IsZero(m) || IsZero(r) || a.size() != 8) return u"0000"_s;
    if (Num(a.mid(4, 4)) <= 0 || a.mid(4, 4) != r) return u"0000"_s;
    return Num(m) < Num(a.mid(2, 2)) ? u"0310"_s : u"0000"_s;
}

// Works in two passes. First, a year total of zero must be explained, otherwise "1674". Second,
// when the dismissal month equals the first leave's end month, some pay must appear before the
// leave starts. For an admission in another year that range is months 1 up to the month before the
// leave; for an admission in the base year it begins at the admission month. No pay in the range
// gives "1674".
QString CheckRemunerationPresence(const QString& leave1Reason, const QString& leave1Start,
                                  const QString& leave1End, long long yearTotal, const QString& dismissalDate,
                                  const QString& dismissalCause, const QString& admissionDate,
                                  const std::array<long long, 12>& monthlyPays, const QString& leaveDays) {
    Q_UNUSED(leave1Reason);
    const QString start = Trim(leave1Start);
    const QString end = Trim(leave1End);
    const QString d = Trim(dismissalDate);
    const QString cause = Trim(dismissalCause);
    const QString a = Trim(admissionDate);
    QString result = u"0000"_s;
    // The explanations are: a dismissal on the leave's end date, a leave from "0101" to "3112", an
    // admission in the base year with a leave from the admission day and month to "3112", a cause
    // listed in kCausasSemRemuneracao, a dismissal in January, or 366 leave days.
    if (yearTotal == 0) {
        // A year without pay is normal for a contract on leave all year, or
        // ended by one of the causes without pay.
        const bool explained =
            (d == end && !d.isEmpty() && !Is(d, "0000")) || (Is(start, "0101") && Is(end, "3112")) ||
            (QStringView(a).mid(4, 4) == baseYearText() && QStringView(a).left(4) == start && Is(end, "3112")) ||
            (IsAllDigits(cause) && Contains(kCausasSemRemuneracao, int(Num(cause)))) || Is(QStringView(d).mid(2, 2), "01") ||
            Is(Trim(leaveDays), "366");
        if (!explained) result = u"1674"_s;
    }
    // The second pass needs a clean first pass and all-digit admission and leave-start texts.
    if (!Is(result, "0000") || !IsAllDigits(a) || !IsAllDigits(start)) return result;
    if (QStringView(d).mid(2, 2) != QStringView(end).mid(2, 2)) return result;
    const long long s = Num(QStringView(start).mid(2, 2));
    auto noPayBetween = [&](long long first, long long last) {
        // Indexes outside 1 to 12 are ignored rather than read from monthlyPays.
        for (long long i = first; i <= last; ++i)
            if (i >= 1 && i <= 12 && monthlyPays[size_t(i - 1)] != 0) return false;
        return true;
    };
    if (QStringView(a).mid(4, 4) != baseYearText()) {
        if (s < 2) return result;
        // A leave starting "1504" gives s = 4, so no pay in months 1 to 3 gives "1674".
        return noPayBetween(1, s - 1) ? u"1674"_s : u"0000"_s;
    }
    if (QStringView(a).mid(2, 2) < QStringView(start).mid(2, 2))
        return noPayBetween(Num(QStringView(a).mid(2, 2)), s - 1) ? u"1674"_s : u"0000"_s;
    return result;
}

// Each figure is trimmed once, and digits is false for an empty text, so the checks below skip
// absent figures wherever they test digits.
ThirteenthSalary::Figure::Figure(QStringView value)
    : text(TrimView(value)), digits(!text.isEmpty() && AllDigitChars(text)), value(Num(text)) {}

// Each field is wrapped in a Figure that is trimmed and parsed once and then shared by all the
// checks.
ThirteenthSalary::ThirteenthSalary(QStringView advanceMonth, QStringView advance, QStringView finalMonth,
                                   QStringView final_, QStringView admissionDate, QStringView dismissalDate,
                                   QStringView referenceYear)
    : advanceMonth_(advanceMonth), advance_(advance), finalMonth_(finalMonth), final_(final_),
      admission_(admissionDate), dismissal_(dismissalDate), reference_(referenceYear) {}

namespace {
// DigitsLengthCode of a figure.
QString lengthCode(const ThirteenthSalary::Figure& f, qsizetype length) {
    // Non-digit and too-short texts give "0040" and too-long ones give "X". Callers test for an
    // empty text first and return their own code for it.
    if (!f.digits) return u"0040"_s;
    if (f.text.size() > length) return u"X"_s;
    if (f.text.size() < length) return u"0040"_s;
    return u"0000"_s;
}
}  // namespace

// "00" is accepted as no advance, and "13" or more gives "0322".
QString ThirteenthSalary::AdvanceMonth() const {
    if (advanceMonth_.text.isEmpty()) return u"0322"_s;
    const QString c = lengthCode(advanceMonth_, 2);
    if (!Is(c, "0000")) return c;
    const long long m = advanceMonth_.value;
    return m >= 0 && m <= 12 ? u"0000"_s : u"0322"_s;
}

QString ThirteenthSalary::AdvanceValue() const {
    if (advance_.text.isEmpty()) return u"0333"_s;
    return lengthCode(advance_, 9);
}

// The final month also accepts 99 in addition to 00 to 12.
QString ThirteenthSalary::FinalMonth() const {
    if (finalMonth_.text.isEmpty()) return u"0322"_s;
    const QString c = lengthCode(finalMonth_, 2);
    if (!Is(c, "0000")) return c;
    const long long m = finalMonth_.value;
    return (m >= 0 && m <= 12) || m == 99 ? u"0000"_s : u"0322"_s;
}

QString ThirteenthSalary::FinalValue() const {
    if (final_.text.isEmpty()) return u"0334"_s;
    return lengthCode(final_, 9);
}

namespace {
// One instalment of the thirteenth salary: its month and value given together, and not too large.
QString instalmentCode(const ThirteenthSalary::Figure& m, const ThirteenthSalary::Figure& v, QString noMonth,
                       QString noValue) {
    // Non-digit fields are left to the format checks. Month and value both zero mean no
    // instalment, while only one of them zero gives the caller's code.
    if (!m.digits || !v.digits) return u"0000"_s;
    if (m.value == 0 && v.value == 0) return u"0000"_s;
    if (m.value == 0) return noMonth;
    if (v.value == 0) return noValue;
    return IsAtLeast150MinimumWages(v.text, m.text) ? u"0332"_s : u"0000"_s;
}
}  // namespace

QString ThirteenthSalary::Advance() const { return instalmentCode(advanceMonth_, advance_, u"0324"_s, u"0330"_s); }

QString ThirteenthSalary::Final() const { return instalmentCode(finalMonth_, final_, u"0325"_s, u"0331"_s); }

// The final month must come after the advance month. An advance in 11 with a final in 11 gives
// "0323", while 11 then 99 passes the order test and gives "0326".
QString ThirteenthSalary::MonthsOrder() const {
    const Figure& a = advanceMonth_;
    const Figure& f = finalMonth_;
    if (!a.digits || !f.digits || a.value == 0 || f.value == 0) return u"0000"_s;
    if (f.value <= a.value) return u"0323"_s;
    if (f.value == 99) return u"0326"_s;
    return u"0000"_s;
}

// When the admission year equals the reference year, an instalment month before the admission
// month gives "0320". Admission "10042023" with reference "2023" flags months 1 to 3.
QString ThirteenthSalary::afterAdmission(const Figure& m) const {
    const Figure& a = admission_;
    const Figure& r = reference_;
    if (!a.digits || !m.digits || !r.digits) return u"0000"_s;
    if (a.value == 0 || m.value == 0 || r.value == 0) return u"0000"_s;
    if (a.text.mid(4, 4) == r.text && m.value < Num(a.text.mid(2, 2))) return u"0320"_s;
    return u"0000"_s;
}

QString ThirteenthSalary::FinalAfterAdmission() const {
    const Figure& m = finalMonth_;
    const Figure& a = admission_;
    if (!m.digits || !a.digits || m.value == 0 || a.value == 0) return u"0000"_s;
    if (a.text.mid(4, 4) == reference_.text && m.value < Num(a.text.mid(2, 2))) return u"0320"_s;
    return u"0000"_s;
}

// Characters 2 and 3 of the dismissal date give its month, so an advance in a later month gives
// "0321": for example, dismissal "1506" with advance month 7.
QString ThirteenthSalary::AdvanceBeforeDismissal() const {
    const Figure& m = advanceMonth_;
    const Figure& d = dismissal_;
    if (m.value == 0 || d.value == 0) return u"0000"_s;
    return Num(d.text.mid(2, 2)) < m.value ? u"0321"_s : u"0000"_s;
}

QString ThirteenthSalary::FinalBeforeDismissal() const {
    const Figure& m = finalMonth_;
    const Figure& d = dismissal_;
    if (!m.digits || !d.digits || m.value == 0) return u"0000"_s;
    // "99": paid with the termination, in the dismissal month itself.
    if (d.value != 0 && !Is(m.text, "99") && Num(d.text.mid(2, 2)) < m.value) return u"0321"_s;
    return u"0000"_s;
}

// Each wrapper fills only the fields its check reads and passes empty views for the rest.
QString CheckThirteenthAdvanceMonth(const QString& month) { return ThirteenthSalary(month, {}, {}, {}, {}, {}, {}).AdvanceMonth(); }

QString CheckThirteenthAdvanceValue(const QString& value) { return ThirteenthSalary({}, value, {}, {}, {}, {}, {}).AdvanceValue(); }

QString CheckThirteenthFinalMonth(const QString& month) { return ThirteenthSalary({}, {}, month, {}, {}, {}, {}).FinalMonth(); }

QString CheckThirteenthFinalValue(const QString& value) { return ThirteenthSalary({}, {}, {}, value, {}, {}, {}).FinalValue(); }

QString CheckThirteenthAdvance(const QString& month, const QString& value) {
    return ThirteenthSalary(month, value, {}, {}, {}, {}, {}).Advance();
}

QString CheckThirteenthFinal(const QString& month, const QString& value) {
    return ThirteenthSalary({}, {}, month, value, {}, {}, {}).Final();
}

QString CheckThirteenthMonthsOrder(const QString& advanceMonth, const QString& finalMonth) {
    return ThirteenthSalary(advanceMonth, {}, finalMonth, {}, {}, {}, {}).MonthsOrder();
}

QString CheckThirteenthAdvanceAfterAdmission(const QString& advanceMonth, const QString& admissionDate,
                                             const QString& referenceYear) {
    return ThirteenthSalary(advanceMonth, {}, {}, {}, admissionDate, {}, referenceYear).AdvanceAfterAdmission();
}

QString CheckThirteenthFinalAfterAdmission(const QString& finalMonth, const QString& admissionDate,
                                           const QString& referenceYear) {
    return ThirteenthSalary({}, {}, finalMonth, {}, admissionDate, {}, referenceYear).FinalAfterAdmission();
}

QString CheckThirteenthAdvanceBeforeDismissal(const QString& advanceMonth, const QString& dismissalDate) {
    return ThirteenthSalary(advanceMonth, {}, {}, {}, {}, dismissalDate, {}).AdvanceBeforeDismissal();
}

QString CheckThirteenthFinalBeforeDismissal(const QString& finalMonth, const QString& dismissalDate) {
    return ThirteenthSalary({}, {}, finalMonth, {}, {}, dismissalDate, {}).FinalBeforeDismissal();
}

QString CheckWorkedHoursFormat(const QString& hours) { return AllDigits(hours) ? u"0000"_s : u"0030"_s; }

// More than 100 hours gives "3698"; the format is checked by CheckWorkedHoursFormat.
QString CheckWorkedHoursLimit(const QString& hours) { return Num(TrimView(hours)) > 100 ? u"3698"_s : u"0000"_s; }

QString CheckWorkedHoursVsPay(const QString& hours, const QString& pay) {
    const QStringView h = TrimView(hours);
    // No hours, as nearly always: nothing to compare (a text that is not a
    // number counts as none).
    if (IsZero(h)) return u"0000"_s;
    const QStringView p = TrimView(pay);
    // Hours with a zero pay give "3677"; non-digit texts skip the test.
    if (AllDigits(h) && AllDigits(p) && IsZero(p)) return u"3677"_s;
    return u"0000"_s;
}

// With a dismissal month, hours after it give "3710" and nothing else is checked. Without one,
// characters 2 to 5 of admissionMonthYear give the admission year. If that year is not before the
// base year, hours in a month before the admission month give "3711" when the closing year is
// absent or equals the admission year. Hours with zero pay finally give "3677".
QString CheckWorkedHoursPeriod(long long pay, long long hours, int monthNumber, int dismissalMonth,
                               QStringView admissionMonthYear, QStringView closingYear) {
    if (hours <= 0) return u"0000"_s;
    if (dismissalMonth != 0) return monthNumber > dismissalMonth ? u"3710"_s : u"0000"_s;
    const QStringView admissionYear = admissionMonthYear.mid(2, 4);
    // Both years are four-digit texts, so comparing them as text gives the numeric order.
    if (admissionYear >= baseYearText()) {
        const QStringView closing = TrimView(closingYear);
        if (monthNumber < Num(admissionMonthYear.left(2)) &&
            (closing == admissionYear || closing.isEmpty() || AllZeros(closing)))
            return u"3711"_s;
    }
    return pay == 0 ? u"3677"_s : u"0000"_s;
}
