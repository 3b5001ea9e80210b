#pragma once
// Monthly pay, the 13th salary, the presence of any pay in the year and the
// overtime hours of a contract. Most rules take one month at a time; the
// whole-declaration check calls them for each of the twelve months. Every
// rule returns a message code ("0000" accepted). Amounts are cents.

#include <QString>
#include <QStringView>

#include <array>

// Monthly pay. month: "01" to "12"; monthNumber: the month in any digit form.
QString CheckMonthlyPayVsMinimumWage(const QString& pay, const QString& month, const QString& salaryType,
                                     const QString& referenceYear, const QString& admissionDate,
                                     const QString& dismissalDate, const QString& legalNature,
                                     const QString& contractType);
QString CheckMonthlyPayTenfold(const QString& pay, const QString& monthNumber, const QString& previousPay);
QString CheckMonthlyPayForSchooling(const QString& pay, const QString& schooling, const QString& legalNature,
                                    const QString& monthNumber);
QString CheckMonthlyPayVsContractSalary(const QString& pay, const QString& month, const QString& salaryType,
                                        const QString& admissionDate, const QString& dismissalDate,
                                        const QString& contractType, const QString& leave1Start,
                                        const QString& leave1End, const QString& leave2Start,
                                        const QString& leave2End, const QString& leave3Start,
                                        const QString& leave3End, const QString& contractSalary);
QString CheckApprenticeAgeInMonth(const QString& monthNumber, const QString& contractType,
                                  const QString& birthDate, const QString& baseYear,
                                  const QString& disabilityType);
QString CheckPayAfterDismissalMonth(const QString& monthNumber, const QString& dismissalDate);
QString CheckPayBeforeAdmissionMonth(const QString& monthNumber, const QString& admissionDate,
                                     const QString& referenceYear);
// monthlyPays: January first.
QString CheckRemunerationPresence(const QString& leave1Reason, const QString& leave1Start,
                                  const QString& leave1End, long long yearTotal, const QString& dismissalDate,
                                  const QString& dismissalCause, const QString& admissionDate,
                                  const std::array<long long, 12>& monthlyPays, const QString& leaveDays);

// The same monthly rules for one contract, its values read once: a month
// then tests only its own pay and number. Each holds views of the values it
// was made of, which must outlive it. The functions above are these, made
// for the one month asked.
class MinimumWageRule {
public:
    MinimumWageRule(const QString& salaryType, const QString& referenceYear, const QString& admissionDate,
                    const QString& dismissalDate, const QString& legalNature, const QString& contractType);
    QString Month(const QString& pay, const QString& month) const;

private:
    QString minimumAndCeiling(QStringView pay, QStringView month) const;
    bool exempt_, hourly_, belowAllowed_, admittedOtherYear_, noDismissal_;
    QStringView dismissalMonth_, admissionMonth_;
};

class ContractSalaryRule {
public:
    ContractSalaryRule(const QString& salaryType, const QString& admissionDate, const QString& dismissalDate,
                       const QString& contractType, const std::array<const QString*, 6>& leaveDates,
                       const QString& contractSalary);
    QString Month(const QString& pay, const QString& month) const;

private:
    bool salaryKnown_ = false;  // a contract salary of digits
    long long salary_ = 0;
    // The rest read only for a month paid short, as few are.
    void readDates() const;
    const QString &salaryType_, &admission_, &dismissalDate_, &contractType_;
    std::array<const QString*, 6> leaveDates_;
    mutable bool read_ = false;
    mutable bool applies_ = false;  // the dates and types let a short month be told
    mutable std::array<long long, 6> leaveMonths_{};
    mutable QString dismissal_;
};

class SchoolingPayRule {
public:
    SchoolingPayRule(const QString& schooling, const QString& legalNature);
    QString Month(const QString& pay, const QString& monthNumber) const;

private:
    bool applies_ = false;  // a private body's nature and a schooling level of digits
    long long level_ = 0;
};

// 13th salary.
// The rules of one contract's 13th salary, each value read once. Views of
// the values given, which must outlive it; the functions below are these.
class ThirteenthSalary {
public:
    ThirteenthSalary(QStringView advanceMonth, QStringView advance, QStringView finalMonth, QStringView final_,
                     QStringView admissionDate, QStringView dismissalDate, QStringView referenceYear);
    QString AdvanceMonth() const;
    QString AdvanceValue() const;
    QString FinalMonth() const;
    QString FinalValue() const;
    QString Advance() const;
    QString Final() const;
    QString MonthsOrder() const;
    // The advance month's rule of admission, of either month.
    QString AdvanceAfterAdmission() const { return afterAdmission(advanceMonth_); }
    QString FinalMonthAfterAdmission() const { return afterAdmission(finalMonth_); }
    QString FinalAfterAdmission() const;
    QString AdvanceBeforeDismissal() const;
    QString FinalBeforeDismissal() const;

    // A value trimmed of the characters of code 32 or below, whether it is
    // digits alone, and its value (0 when it is none).
    struct Figure {
        explicit Figure(QStringView value);
        QStringView text;
        bool digits;
        long long value;
    };

private:
    QString afterAdmission(const Figure& month) const;
    Figure advanceMonth_, advance_, finalMonth_, final_, admission_, dismissal_, reference_;
};
QString CheckThirteenthAdvanceMonth(const QString& month);
QString CheckThirteenthAdvanceValue(const QString& value);
QString CheckThirteenthFinalMonth(const QString& month);
QString CheckThirteenthFinalValue(const QString& value);
QString CheckThirteenthAdvance(const QString& month, const QString& value);
QString CheckThirteenthFinal(const QString& month, const QString& value);
QString CheckThirteenthMonthsOrder(const QString& advanceMonth, const QString& finalMonth);
QString CheckThirteenthAdvanceAfterAdmission(const QString& advanceMonth, const QString& admissionDate,
                                             const QString& referenceYear);
QString CheckThirteenthFinalAfterAdmission(const QString& finalMonth, const QString& admissionDate,
                                           const QString& referenceYear);
QString CheckThirteenthAdvanceBeforeDismissal(const QString& advanceMonth, const QString& dismissalDate);
QString CheckThirteenthFinalBeforeDismissal(const QString& finalMonth, const QString& dismissalDate);

// Worked hours.
QString CheckWorkedHoursFormat(const QString& hours);
QString CheckWorkedHoursLimit(const QString& hours);
QString CheckWorkedHoursVsPay(const QString& hours, const QString& pay);
// admissionMonthYear: mmyyyy; dismissalMonth 0 when not dismissed.
QString CheckWorkedHoursPeriod(long long pay, long long hours, int monthNumber, int dismissalMonth,
                               QStringView admissionMonthYear, QStringView closingYear);
inline QString CheckWorkedHoursPeriod(long long pay, long long hours, int monthNumber, int dismissalMonth,
                                      const QString& admissionMonthYear, const QString& closingYear) {
    return CheckWorkedHoursPeriod(pay, hours, monthNumber, dismissalMonth, QStringView(admissionMonthYear),
                                  QStringView(closingYear));
}
