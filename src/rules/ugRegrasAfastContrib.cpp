/*
 * Checks a contract's leave fields, contribution inscriptions and amounts, notice pay and
 * rescission values, one rule per function. Each function takes field texts, mostly trimmed as
 * views without copying, and returns a four-character code: "0000" when the rule finds nothing,
 * else the finding's code. Many first run DigitsLengthCode and return its code when that is not
 * "0000", so that step reports a malformed value before the rule's own comparison. The functions
 * keep no state, and only the two union inscription checks consult tables, through dmLobrix.
 */
#include "ugRegrasAfastContrib.h"

#include "RuleText.h"

using namespace rules;
using namespace ugConstantes;

namespace {

// The values are tested where they are: the check asks these rules of every
// contract, nearly always of zeros.
bool given(QStringView v) { return !v.isEmpty() && !AllZeros(v); }

// The original text when trimming took nothing off, else the trimmed copy:
// for the helpers that take a text.
QString Whole(const QString& original, QStringView trimmed) {
    // Trimming only takes characters off the ends, so equal sizes mean nothing was taken, and the
    // original is returned without making a new string.
    return trimmed.size() == original.size() ? original : trimmed.toString();
}

// A value and its months count must come together.
QString valueAndMonths(const QString& value, const QString& months, const QString& monthsWithoutValue) {
    const QStringView v = TrimView(value);
    const QStringView m = TrimView(months);
    const bool noValue = Is(v, "00000000") || Is(v, "0,00") || v.isEmpty();
    const bool noMonths = Is(m, "00") || m.isEmpty() || Is(m, "0");
    // Anything but the listed zero forms or blank counts as given. For example, value "150,00"
    // with months "00" gives "3680", and value "0,00" with months "03" gives the caller's code,
    // which is "3681" for the hour bank.
    if (noValue && noMonths) return u"0000"_s;
    if (noValue) return monthsWithoutValue;
    if (noMonths) return u"3680"_s;
    return u"0000"_s;
}

}  // namespace

QString CheckLeaveReason(const QString& reason) {
    const QStringView v = TrimView(reason);
    const QString c = DigitsLengthCode(v, 2);
    if (!Is(c, "0000")) return c;
    // An all-zero reason means no leave and passes; any other reason must be a number in
    // kMotivosAfastamento.
    if (AllZeros(v)) return u"0000"_s;
    return Contains(kMotivosAfastamento, int(Num(v))) ? u"0000"_s : u"3629"_s;
}

QString CheckLeaveDate(const QString& leaveDate, const QString& year) {
    const QStringView v = TrimView(leaveDate);
    const QString c = DigitsLengthCode(v, 4);
    if (!Is(c, "0000")) return c;
    if (AllZeros(v)) return u"0000"_s;
    QString date = v.toString();
    // The stored date is day and month only, so the year is appended for IsValidDate8: "3102" and
    // "2023" make "31022023".
    date += TrimView(year);
    return IsValidDate8(date) ? u"0000"_s : u"3630"_s;
}

QString CheckLeaveDateVsReason(const QString& leaveDate, const QString& reason, int startFlag) {
    const QStringView d = TrimView(leaveDate);
    QStringView r = TrimView(reason);
    // A reason that is not digits counts as no reason, so the date must then be zeros. A reason
    // with a zero date gives "3638" when startFlag is 1, else "3643".
    if (!AllDigits(r)) r = u"00";
    if (!IsZero(r)) {
        if (!AllZeros(d)) return u"0000"_s;
        return startFlag == 1 ? u"3638"_s : u"3643"_s;
    }
    return AllZeros(d) ? u"0000"_s : u"3646"_s;
}

QString CheckLeaveNotBeforeAdmission(const QString& leaveDate, const QString& admissionDate,
                                     const QString& referenceYear) {
    const QStringView l = TrimView(leaveDate);
    const QStringView a = TrimView(admissionDate);
    const QStringView r = TrimView(referenceYear);
    if (l.isEmpty() || a.isEmpty() || r.isEmpty()) return u"0000"_s;
    if (AllZeros(l) || l.size() != 4 || AllZeros(a) || a.size() != 8) return u"0000"_s;
    // Leave dates carry no year, so day and month are compared only when the admission falls in
    // the reference year.
    if (a.mid(4, 4) != r) return u"0000"_s;
    return Mmdd(l.toString()) < Mmdd(a.toString()) ? u"3632"_s : u"0000"_s;
}

QString CheckLeaveNotAfterDismissal(const QString& leaveDate, const QString& dismissalDate, const QString&) {
    const QStringView l = TrimView(leaveDate);
    const QStringView d = TrimView(dismissalDate);
    if (l.isEmpty() || d.isEmpty()) return u"0000"_s;
    if (AllZeros(d) || d.size() != 4 || AllZeros(l) || l.size() != 4) return u"0000"_s;
    // The third parameter is unused; a zero or short date on either side skips the comparison.
    return Mmdd(l.toString()) > Mmdd(d.toString()) ? u"3631"_s : u"0000"_s;
}

QString CheckLeaveDateOrder(const QString& leaveStart, const QString& leaveEnd) {
    const QStringView s = TrimView(leaveStart);
    const QStringView e = TrimView(leaveEnd);
    if (!AllDigits(s) || !AllDigits(e) || AllZeros(s)) return u"0000"_s;
    if (s.size() != 4 || e.size() != 4 || AllZeros(e)) return u"0000"_s;
    return Mmdd(e.toString()) < Mmdd(s.toString()) ? u"3633"_s : u"0000"_s;
}

QString CheckLeaveDays(const QString& leaveDays, const QString& firstReason) {
    const QStringView v = TrimView(leaveDays);
    const QString c = DigitsLengthCode(v, 3);
    if (!Is(c, "0000")) return c;
    if (AllZeros(v)) return u"0000"_s;
    // The bound is tested before the reason, so "400" days with no first reason gives only "3640".
    if (Num(v) >= 366) return u"3640"_s;
    const QStringView r = TrimView(firstReason);
    if (r.isEmpty() || AllZeros(r)) return u"3753"_s;
    return u"0000"_s;
}

QString CheckLeaveDaysRequired(const QString& firstReason, const QString& secondReason,
                               const QString& thirdReason, const QString& leaveDays) {
    bool anyReason = false;
    for (const QString* r : {&firstReason, &secondReason, &thirdReason}) {
        const QStringView v = TrimView(*r);
        // Here a reason counts unless it is blank or "00", unlike given(), which also takes "0" or
        // "000" as absent.
        anyReason = anyReason || (!v.isEmpty() && !Is(v, "00"));
    }
    const QStringView d = TrimView(leaveDays);
    return anyReason && (d.isEmpty() || Is(d, "000")) ? u"3644"_s : u"0000"_s;
}

QString CheckLeaveReasonOrder(const QString& firstReason, const QString& secondReason, const QString& thirdReason) {
    const bool r1 = given(TrimView(firstReason));
    const bool r2 = given(TrimView(secondReason));
    const bool r3 = given(TrimView(thirdReason));
    // The third reason's gap is tested first: with only the second and third reasons given, the
    // finding is "3749", not "3748".
    if (r3 && (!r1 || !r2)) return u"3749"_s;
    if (r2 && !r1) return u"3748"_s;
    return u"0000"_s;
}

QString CheckContributionCnpj(const QString& cnpj, const QString& kind, int, int zerosAllowed) {
    const QStringView trimmed = TrimView(cnpj);
    const QString c = DigitsLengthCode(trimmed, 14);
    if (!Is(c, "0000")) return c;
    // A zerosAllowed of 1 lets an all-zero inscription pass; the third parameter is unused.
    if (AllZeros(trimmed)) return zerosAllowed == 1 ? u"0000"_s : u"3746"_s;
    const QString v = Whole(cnpj, trimmed);
    if (IsNotHeadOffice(v)) {
        // Contributions go to an entity's head office; the union tax alone
        // may name the fixed "exempt" inscription instead.
        if (Is(kind, kContribAssociativa)) return u"3684"_s;
        if (Is(kind, kContribSindical) || Is(kind, kContribSindicalEstab))
            return Is(v, kCnpjIsentoSindical) ? u"0000"_s : u"0059"_s;
        if (Is(kind, kContribAssistencial)) return u"3690"_s;
        if (Is(kind, kContribConfederativa)) return u"3692"_s;
        return u"0059"_s;
    }
    // Past the head-office test, the code tells which check digits the number passes: both gives
    // "0050", CNPJ alone "0051", CEI alone "0052", and neither "0059".
    const bool isCnpj = IsValidCnpj(v);
    const bool isCei = IsValidCei(v);
    if (isCnpj && isCei) return u"0050"_s;
    if (isCnpj) return u"0051"_s;
    if (isCei) return u"0052"_s;
    return u"0059"_s;
}

QString CheckContributionCnpjNotOwnOrBank(const QString& cnpj, const QString& inscription, int record) {
    // An empty inscription passes before the comparison, so it never matches an empty own
    // inscription. Texts are compared untrimmed, and record 0 gets a different code from the other
    // records.
    if (cnpj.isEmpty()) return u"0000"_s;
    if (cnpj == inscription) return record == 0 ? u"3742"_s : u"3743"_s;
    if (InSet(cnpj, kCnpjsBancos)) return u"3741"_s;
    return u"0000"_s;
}

QString CheckRequiredIfFlag(const QString& value, int fileMode) {
    // The value is not trimmed, so spaces count as given.
    return fileMode != 0 && value.isEmpty() ? u"0030"_s : u"0000"_s;
}

QString CheckEstablishmentContributionAmount(const QString& amount) {
    const QStringView v = TrimView(amount);
    if (v.isEmpty()) return u"3648"_s;
    return DigitsLengthCode(v, 9);
}

QString CheckContractContributionAmount(const QString& amount) {
    const QStringView v = TrimView(amount);
    if (v.isEmpty()) return u"3648"_s;
    return DigitsLengthCode(v, 8);
}

QString CheckContributionValueVsCnpj(const QString& cnpj, const QString& amount, const QString& kind,
                                     const QString& contractType, int, int) {
    QStringView c = TrimView(cnpj);
    QStringView a = TrimView(amount);
    // Zero amounts become "0,00" and a zero inscription becomes empty, so the test below sees one
    // spelling of each absence. For example, amount "000012,50" with 14 zeros as the inscription
    // gives "3744".
    if (AllZeros(a)) a = u"0,00";
    if (Is(c, "00000000000000")) c = QStringView();
    if (!a.isEmpty() && !Is(a, "0,00") && c.isEmpty()) return u"3744"_s;
    const QStringView ct = TrimView(contractType);
    // Without an inscription, the union tax kind gives "3687" for any type outside
    // kVinculosIsentosSalario, even with a zero amount. The last two parameters are unused.
    const bool exempt = AllDigits(ct) && Contains(kVinculosIsentosSalario, int(Num(ct)));
    if (!exempt && c.isEmpty() && Is(TrimView(kind), kContribSindical)) return u"3687"_s;
    return u"0000"_s;
}

QString CheckAssociationCnpjsDiffer(const QString& firstCnpj, const QString& secondCnpj) {
    return TrimView(firstCnpj) == TrimView(secondCnpj) ? u"3745"_s : u"0000"_s;
}

QString CheckAssociationVsUnionised(const QString& cnpj, const QString& unionised, int record) {
    const bool hasCnpj = given(TrimView(cnpj));
    const QStringView i = TrimView(unionised);
    // record chooses between each pair of codes. An indicator other than "1" or "2" passes here,
    // and CheckUnionisedIndicator reports it as "3704".
    if (Is(i, "1") && !hasCnpj) return record == 0 ? u"3713"_s : u"3702"_s;
    if (Is(i, "2") && hasCnpj) return record == 0 ? u"3756"_s : u"3757"_s;
    return u"0000"_s;
}

QString CheckSecondAssociationVsUnionised(const QString& cnpj, const QString& unionised) {
    return Is(TrimView(unionised), "2") && given(TrimView(cnpj)) ? u"3757"_s : u"0000"_s;
}

QString CheckUnionisedIndicator(const QString& unionised) {
    const QStringView v = TrimView(unionised);
    return Is(v, "1") || Is(v, "2") ? u"0000"_s : u"3704"_s;
}

QString CheckEmployerUnionCnpj(const QString& cnpj) {
    // The trimmed inscription must be a known code of width 14 in tbEmpreg; the worker check below
    // uses tbTrab in the same way.
    return IsKnownCode(dmLobrix->tbEmpreg, Trim(cnpj), 14) ? u"0000"_s : u"3688"_s;
}

QString CheckWorkerUnionCnpj(const QString& cnpj) {
    return IsKnownCode(dmLobrix->tbTrab, Trim(cnpj), 14) ? u"0000"_s : u"3689"_s;
}

QString CheckNoticePayValue(const QString& noticePay) {
    const QStringView v = TrimView(noticePay);
    if (v.isEmpty()) return u"0335"_s;
    return DigitsLengthCode(v, 9);
}

QString CheckNoticePayVsCause(const QString& noticePay, const QString& cause) {
    const QStringView v = TrimView(noticePay);
    const QStringView c = TrimView(cause);
    // A cause that is not digits leaves the rule silent. A cause outside kCausasComAvisoPrevio
    // refuses any pay that is non-blank and not all zeros.
    if (!AllDigits(c)) return u"0000"_s;
    if (Contains(kCausasComAvisoPrevio, int(Num(c)))) return u"0000"_s;
    return given(v) ? u"0335"_s : u"0000"_s;
}

QString CheckAmountDigits(const QString& amount) {
    // Any digits or width finding becomes "3648", whatever code DigitsLengthCode gave.
    return !Is(DigitsLengthCode(amount, 8), "0000") ? u"3648"_s : u"0000"_s;
}

QString CheckMonthsCount(const QString& months) {
    return !Is(DigitsLengthCode(months, 2), "0000") ? u"3648"_s : u"0000"_s;
}

QString CheckRescissionValueNeedsCause(const QString& cause, const QString& amount) {
    // Texts are compared untrimmed. Any cause but blank or "00" allows a value, and without such a
    // cause only the listed zero forms pass.
    if (!cause.isEmpty() && !Is(cause, "00")) return u"0000"_s;
    if (Is(amount, "0,00") || amount.isEmpty() || Is(amount, "00000000") || Is(amount, "0")) return u"0000"_s;
    return u"3675"_s;
}

QString CheckHourBankValueMonths(const QString& value, const QString& months) {
    return valueAndMonths(value, months, u"3681"_s);
}

QString CheckWageAgreementValueMonths(const QString& value, const QString& months) {
    return valueAndMonths(value, months, u"3682"_s);
}

QString CheckBonusValueMonths(const QString& value, const QString& months) {
    return valueAndMonths(value, months, u"3683"_s);
}

QString CheckRescissionValuesPresent(const QString& holidays, const QString& fines, const QString& hourBank,
                                     const QString& wageAgreement, const QString& bonuses) {
    long long sum = 0;
    // The five numbers are summed, and only a zero total gives "3758".
    for (const QString* v : {&holidays, &fines, &hourBank, &wageAgreement, &bonuses}) sum += Num(TrimView(*v));
    return sum == 0 ? u"3758"_s : u"0000"_s;
}
