/*
 * Drives each pay check directly with string fields shaped like record fields, and compares the
 * result code it returns with the one expected. "0000" is the code every accepted case expects.
 * The reference year is 2009 throughout, so admission and dismissal dates are read against that
 * year. The helpers vsSalary and minimumWage fix the fields a group does not vary, so each case
 * spells out only the inputs it tests. The table-driven tests add a trace per row so that a
 * failure names its inputs.
 */
#include "RulesFixture.h"

namespace {

// Adds nothing to RulesTest; it only groups these tests under one name.
class PayRules : public RulesTest {};

// pay, month, salary type, reference year, admission, dismissal, legal nature, contract type
QString minimumWage(const char* pay, const char* month, const char* admission = "15032005",
                    const char* dismissal = "0000", const char* legalNature = "2062", const char* type = "10",
                    const char* salaryType = "1") {
    // The check takes its arguments in a different order from this helper: salary type comes
    // third, just after the month, and the reference year is always "2009".
    return CheckMonthlyPayVsMinimumWage(pay, month, salaryType, "2009", admission, dismissal, legalNature, type);
}

// The cases pin two bounds per month. The floor is 41500 in January and 46500 in February, and pay
// one centavo under it gives 0312. The ceiling is 150 times the floor: 150 × 46500 = 6975000, so
// 6974999 passes and 6975000 gives 0313.
TEST_F(PayRules, MonthlyPayVsMinimumWage) {
    EXPECT_CODE(minimumWage("000041499", "01"), "0312");
    EXPECT_CODE(minimumWage("000041500", "01"), "0000");
    EXPECT_CODE(minimumWage("000046499", "02"), "0312");
    EXPECT_CODE(minimumWage("000046500", "02"), "0000");
    EXPECT_CODE(minimumWage("006975000", "02"), "0313");
    EXPECT_CODE(minimumWage("006974999", "02"), "0000");
    EXPECT_CODE(minimumWage("006225000", "01"), "0313");  // 150 x 41500
    // The admission month of the reference year pays part of a month.
    EXPECT_CODE(minimumWage("000041499", "01", "15012009"), "0000");
    EXPECT_CODE(minimumWage("000041499", "02", "15012009"), "0312");
    // The ceiling still holds in the admission month: 6975000 is above 150 × 41500 = 6225000.
    EXPECT_CODE(minimumWage("006975000", "01", "15012009"), "0313");
    // The dismissal month and later pay part of a month.
    EXPECT_CODE(minimumWage("000046499", "04", "15032005", "1505"), "0312");
    EXPECT_CODE(minimumWage("000046499", "05", "15032005", "1505"), "0000");
    // Admission and dismissal in the same year together still leave the dismissal month unchecked
    // against the floor, while the ceiling case right after still reports 0313.
    EXPECT_CODE(minimumWage("000046499", "05", "15012009", "1505"), "0000");
    EXPECT_CODE(minimumWage("006975000", "05", "15012009", "1505"), "0313");
    // Public bodies that may pay less; exempt contract types; other salary types.
    EXPECT_CODE(minimumWage("000041499", "01", "15032005", "0000", "1015"), "0000");
    EXPECT_CODE(minimumWage("000041499", "01", "15032005", "0000", "2062", "30"), "0000");
    EXPECT_CODE(minimumWage("000001000", "01", "15032005", "0000", "2062", "10", "5"), "0000");
    EXPECT_CODE(minimumWage("006975000", "02", "15032005", "0000", "2062", "10", "5"), "0313");
    // Format.
    EXPECT_CODE(minimumWage("", "01"), "0315");
    EXPECT_CODE(minimumWage("41500", "01"), "0040");
    EXPECT_CODE(minimumWage("0000415000", "01"), "X");
    // A zero pay is not held against the floor.
    EXPECT_CODE(minimumWage("000000000", "01"), "0000");
}

// Among these cases only month "2" yields 0314. The same pay in month "1", a zero pay with a zero
// third field, or an empty third field each give 0000.
TEST_F(PayRules, TenfoldAndSchooling) {
    EXPECT_CODE(CheckMonthlyPayTenfold("000415000", "2", "000041500"), "0314");
    EXPECT_CODE(CheckMonthlyPayTenfold("000456500", "2", "000041500"), "0000");
    EXPECT_CODE(CheckMonthlyPayTenfold("000415000", "1", "000041500"), "0000");
    EXPECT_CODE(CheckMonthlyPayTenfold("000000000", "3", "000000000"), "0000");
    EXPECT_CODE(CheckMonthlyPayTenfold("000415000", "2", ""), "0000");

}

// The pay ceiling by schooling: ten minimum wages for levels 1 to 7, twenty
// for 8 to 11, none outside 1 to 11 nor for the legal natures it leaves out.
TEST_F(PayRules, PayForSchooling) {
    // The ceilings follow from the month's floor. In February they are 10 × 46500 = 465000 and 20
    // × 46500 = 930000. In January the lower one is 10 × 41500 = 415000, so 415001 in month "1" is
    // already one centavo over it.
    const struct {
        const char* pay;
        const char* schooling;
        const char* legalNature;
        const char* month;
        const char* code;
    } cases[] = {
        {"000465001", "05", "2062", "2", "3768"},
        {"000465000", "05", "2062", "2", "0000"},
        {"000415001", "05", "2062", "1", "3768"},
        {"000465001", "01", "2062", "2", "3768"},  // the lowest level under the ceiling
        {"000930001", "00", "2062", "2", "0000"},  // below the range
        {"000465000", "07", "2062", "2", "0000"},  // the last level of the lower ceiling, at it
        {"000465001", "07", "2062", "2", "3768"},  // and one centavo above
        {"000465001", "08", "2062", "2", "0000"},  // the first level of the higher ceiling, past the lower
        {"000930000", "08", "2062", "2", "0000"},  // at its own
        {"000930001", "08", "2062", "2", "3768"},  // and one centavo above
        {"000465001", "09", "2062", "2", "0000"},
        {"000930001", "09", "2062", "2", "3768"},
        {"000930001", "11", "2062", "2", "3768"},  // the highest level under the ceiling
        {"000930000", "11", "2062", "2", "0000"},
        {"000930001", "12", "2062", "2", "0000"},  // above the range
        {"000930001", "05", "2011", "2", "0000"},
        {"000930001", "05", "1031", "2", "0000"},
        {"000930001", "05", "0000", "2", "0000"},
        {"000930001", "05", "6001", "2", "0000"},
    };
    for (const auto& c : cases) {
        // Tags every expectation in the loop with the row's inputs, since all rows share one
        // source line.
        SCOPED_TRACE(testing::Message() << c.pay << ", schooling " << c.schooling << ", legal nature "
                                        << c.legalNature << ", month " << c.month);
        EXPECT_CODE(CheckMonthlyPayForSchooling(c.pay, c.schooling, c.legalNature, c.month), c.code);
    }
}

// Fixes salary type "1", admission on 15 March 2005 and contract type "10", and leaves the other
// date fields at "0000". Only the dismissal, the third leave's start and the contract salary vary,
// and the salary defaults to 100000.
QString vsSalary(const char* pay, const char* month, const char* dismissal = "0000",
                 const char* leave3Start = "0000", const char* salary = "000100000") {
    return CheckMonthlyPayVsContractSalary(pay, month, "1", "15032005", dismissal, "10", "0000", "0000", "0000",
                                           "0000", leave3Start, "0000", salary);
}

TEST_F(PayRules, MonthlyPayVsContractSalary) {
    // Against a salary of 100000 the line falls at 70000: 69999 gives 3728 and 70000 passes, which
    // is 70% of the salary.
    EXPECT_CODE(vsSalary("000069999", "05"), "3728");
    EXPECT_CODE(vsSalary("000070000", "05"), "0000");
    // With dismissal "1506" (15 June), May is still a whole month and is checked. June, the
    // dismissal month, is not.
    EXPECT_CODE(vsSalary("000069999", "05", "1506"), "3728");
    EXPECT_CODE(vsSalary("000069999", "06", "1506"), "0000");
    // A third leave starting "1005" (10 May) exempts May.
    EXPECT_CODE(vsSalary("000069999", "05", "0000", "1005"), "0000");  // month of the third leave's start
    // A zero pay, an empty salary, salary type "5", contract type "35" and an empty admission each
    // leave the comparison out.
    EXPECT_CODE(vsSalary("000000000", "05"), "0000");
    EXPECT_CODE(vsSalary("000069999", "05", "0000", "0000", ""), "0000");
    EXPECT_CODE(CheckMonthlyPayVsContractSalary("000069999", "05", "5", "15032005", "0000", "10", "0000", "0000",
                                                "0000", "0000", "0000", "0000", "000100000"),
                "0000");
    EXPECT_CODE(CheckMonthlyPayVsContractSalary("000069999", "05", "1", "15032005", "0000", "35", "0000", "0000",
                                                "0000", "0000", "0000", "0000", "000100000"),
                "0000");
    EXPECT_CODE(CheckMonthlyPayVsContractSalary("000069999", "05", "1", "", "0000", "10", "0000", "0000", "0000",
                                                "0000", "0000", "0000", "000100000"),
                "0000");
}

// How the pay and the contract salary are read: blanks around, leading zeros,
// anything else inside, and more digits than a number holds.
TEST_F(PayRules, MonthlyPayVsContractSalaryFigures) {
    const struct {
        const char* pay;
        const char* salary;
        const char* code;
    } cases[] = {
        {" 69999 ", "100000", "3728"},
        {"\t000069999", "000100000", "3728"},
        {"069999 ", " 00100000\t", "3728"},
        {"00 69999", "000100000", "0000"},
        {"69999", "00 100000", "0000"},
        {"69999", "1000A0", "0000"},
        {"69999", "", "0000"},
        {"69999", "000", "0000"},
        {"-69999", "000100000", "0000"},
        {"0000000000000000001", "000100000", "3728"},
        {"1", "0000000000000000000100000", "3728"},
        {"69999", "1000000000000000000", "0000"},
        {"   ", "000100000", "0000"},
    };
    // Every case runs in May with no dismissal or leave, and the stream after the expectation adds
    // both raw inputs to a failure.
    for (const auto& c : cases) EXPECT_CODE(vsSalary(c.pay, "05", "0000", "0000", c.salary), c.code) << c.pay << " / " << c.salary;
}

TEST_F(PayRules, ApprenticeMonthsAndPayOutsideTheContract) {
    // For type "55", someone born in June 1985 passes in June 2009 but not in July. Someone born
    // in June 1995 fails in May and passes in June. An empty fifth field acts as "0" does, while
    // "2" there, or contract type "10", gives no finding.
    EXPECT_CODE(CheckApprenticeAgeInMonth("07", "55", "10061985", "2009", "0"), "3503");
    EXPECT_CODE(CheckApprenticeAgeInMonth("06", "55", "10061985", "2009", "0"), "0000");
    EXPECT_CODE(CheckApprenticeAgeInMonth("05", "55", "10061995", "2009", ""), "3503");
    EXPECT_CODE(CheckApprenticeAgeInMonth("06", "55", "10061995", "2009", "0"), "0000");
    EXPECT_CODE(CheckApprenticeAgeInMonth("05", "55", "10061995", "2009", "2"), "0000");
    EXPECT_CODE(CheckApprenticeAgeInMonth("05", "10", "10061995", "2009", "0"), "0000");

    // With dismissal "1505", pay in June gives 0311 while May passes. A dismissal of "0000" or
    // empty means no dismissal, so no month is refused.
    EXPECT_CODE(CheckPayAfterDismissalMonth("06", "1505"), "0311");
    EXPECT_CODE(CheckPayAfterDismissalMonth("05", "1505"), "0000");
    EXPECT_CODE(CheckPayAfterDismissalMonth("06", "0000"), "0000");
    EXPECT_CODE(CheckPayAfterDismissalMonth("06", ""), "0000");

    // Admitted in March of the reference year, February pay gives 0310. An admission in an earlier
    // year refuses nothing, and the rule follows the year argument, as the 2010 case shows. An
    // empty admission passes.
    EXPECT_CODE(CheckPayBeforeAdmissionMonth("02", "15032009", "2009"), "0310");
    EXPECT_CODE(CheckPayBeforeAdmissionMonth("03", "15032009", "2009"), "0000");
    EXPECT_CODE(CheckPayBeforeAdmissionMonth("02", "15032008", "2009"), "0000");
    EXPECT_CODE(CheckPayBeforeAdmissionMonth("02", "15032010", "2010"), "0310");
    EXPECT_CODE(CheckPayBeforeAdmissionMonth("02", "", "2009"), "0000");
}

TEST_F(PayRules, RemunerationPresence) {
    // none has every month at zero. january pays 100 in its first month only, matching the total
    // of 100 passed beside it.
    const std::array<long long, 12> none{};
    std::array<long long, 12> january{};
    january[0] = 100;
    // reason, start, end, total, dismissal, cause, admission, pays, days
    EXPECT_CODE(CheckRemunerationPresence("10", "0101", "3112", 0, "0000", "00", "01012005", none, "365"), "0000");
    // With no leave and no dismissal, only cause "70" excuses an empty year. Cause "00" gives
    // 1674, and a dismissal on 15 January with cause "11" passes.
    EXPECT_CODE(CheckRemunerationPresence("00", "0000", "0000", 0, "0000", "70", "01012005", none, "000"), "0000");
    EXPECT_CODE(CheckRemunerationPresence("00", "0000", "0000", 0, "0000", "00", "01012005", none, "000"), "1674");
    EXPECT_CODE(CheckRemunerationPresence("00", "0000", "0000", 0, "1501", "11", "01012005", none, "000"), "0000");
    EXPECT_CODE(CheckRemunerationPresence("10", "0101", "3112", 0, "0000", "00", "01012005", none, "366"), "0000");
    // Admitted on 15 March 2009 and on leave to the year's end: 17 days of March plus 275 from
    // April to December make the 292 given.
    EXPECT_CODE(CheckRemunerationPresence("10", "1503", "3112", 0, "0000", "00", "15032009", none, "292"), "0000");
    EXPECT_CODE(CheckRemunerationPresence("00", "0000", "0000", 100, "0000", "00", "01012005", january, "000"), "0000");
    // Dismissed at the end of a leave: the months before the leave must show pay.
    EXPECT_CODE(CheckRemunerationPresence("10", "1003", "1505", 0, "1505", "11", "01012005", none, "067"), "1674");
    EXPECT_CODE(CheckRemunerationPresence("10", "1003", "1505", 100, "1505", "11", "01012005", january, "067"), "0000");
    EXPECT_CODE(CheckRemunerationPresence("10", "1003", "1505", 0, "1505", "11", "15012009", none, "067"), "1674");
    EXPECT_CODE(CheckRemunerationPresence("10", "1003", "1505", 100, "1505", "11", "15012009", january, "067"), "0000");
}

TEST_F(PayRules, Thirteenth) {
    // The advance month accepts "00" and a real month, and refuses "13" or empty with 0322. A
    // single digit gives 0040. The final month also accepts "99".
    EXPECT_CODE(CheckThirteenthAdvanceMonth("11"), "0000");
    EXPECT_CODE(CheckThirteenthAdvanceMonth("00"), "0000");
    EXPECT_CODE(CheckThirteenthAdvanceMonth("13"), "0322");
    EXPECT_CODE(CheckThirteenthAdvanceMonth(""), "0322");
    EXPECT_CODE(CheckThirteenthAdvanceMonth("1"), "0040");
    EXPECT_CODE(CheckThirteenthFinalMonth("99"), "0000");
    EXPECT_CODE(CheckThirteenthFinalMonth("13"), "0322");
    EXPECT_CODE(CheckThirteenthFinalMonth("00"), "0000");
    EXPECT_CODE(CheckThirteenthFinalMonth(""), "0322");
    // Empty values give 0333 for the advance and 0334 for the final part, and five digits give
    // 0040: values are read as nine digits.
    EXPECT_CODE(CheckThirteenthAdvanceValue(""), "0333");
    EXPECT_CODE(CheckThirteenthAdvanceValue("000010000"), "0000");
    EXPECT_CODE(CheckThirteenthFinalValue(""), "0334");
    EXPECT_CODE(CheckThirteenthFinalValue("10000"), "0040");

    // A value needs a month and a month needs a value (0324/0325 and 0330/0331). The ceiling 0332
    // is at 6975000, 150 × 46500 as in the monthly check. An empty advance month with a value
    // passes.
    EXPECT_CODE(CheckThirteenthAdvance("00", "000010000"), "0324");
    EXPECT_CODE(CheckThirteenthAdvance("11", "000000000"), "0330");
    EXPECT_CODE(CheckThirteenthAdvance("00", "000000000"), "0000");
    EXPECT_CODE(CheckThirteenthAdvance("11", "006975000"), "0332");
    EXPECT_CODE(CheckThirteenthAdvance("11", "000100000"), "0000");
    EXPECT_CODE(CheckThirteenthAdvance("", "000100000"), "0000");
    EXPECT_CODE(CheckThirteenthFinal("00", "000010000"), "0325");
    EXPECT_CODE(CheckThirteenthFinal("12", "000000000"), "0331");
    EXPECT_CODE(CheckThirteenthFinal("99", "006975000"), "0332");
    EXPECT_CODE(CheckThirteenthFinal("99", "006974999"), "0000");

    // The final month must come after the advance: equal or earlier gives 0323. A final month of
    // "99" gives 0326 only when an advance month is set.
    EXPECT_CODE(CheckThirteenthMonthsOrder("11", "11"), "0323");
    EXPECT_CODE(CheckThirteenthMonthsOrder("11", "10"), "0323");
    EXPECT_CODE(CheckThirteenthMonthsOrder("11", "12"), "0000");
    EXPECT_CODE(CheckThirteenthMonthsOrder("11", "99"), "0326");
    EXPECT_CODE(CheckThirteenthMonthsOrder("00", "99"), "0000");

    // Either part paid in a month before an admission in the reference year gives 0320. The final
    // month "99" is exempt.
    EXPECT_CODE(CheckThirteenthAdvanceAfterAdmission("02", "15032009", "2009"), "0320");
    EXPECT_CODE(CheckThirteenthAdvanceAfterAdmission("03", "15032009", "2009"), "0000");
    EXPECT_CODE(CheckThirteenthAdvanceAfterAdmission("02", "15032008", "2009"), "0000");
    EXPECT_CODE(CheckThirteenthFinalAfterAdmission("02", "15032009", "2009"), "0320");
    EXPECT_CODE(CheckThirteenthFinalAfterAdmission("99", "15032009", "2009"), "0000");

    // Either part paid after the dismissal month gives 0321. A dismissal of "0000" refuses
    // nothing.
    EXPECT_CODE(CheckThirteenthAdvanceBeforeDismissal("11", "1505"), "0321");
    EXPECT_CODE(CheckThirteenthAdvanceBeforeDismissal("05", "1505"), "0000");
    EXPECT_CODE(CheckThirteenthAdvanceBeforeDismissal("11", "0000"), "0000");
    EXPECT_CODE(CheckThirteenthFinalBeforeDismissal("12", "1505"), "0321");
    EXPECT_CODE(CheckThirteenthFinalBeforeDismissal("99", "1505"), "0000");
    EXPECT_CODE(CheckThirteenthFinalBeforeDismissal("12", "0000"), "0000");
}

TEST_F(PayRules, WorkedHours) {
    // Hours must be three digits: a letter or an empty field gives 0030. The limit passes 100 and
    // refuses 101 with 3698.
    EXPECT_CODE(CheckWorkedHoursFormat("010"), "0000");
    EXPECT_CODE(CheckWorkedHoursFormat("01A"), "0030");
    EXPECT_CODE(CheckWorkedHoursFormat(""), "0030");
    EXPECT_CODE(CheckWorkedHoursLimit("100"), "0000");
    EXPECT_CODE(CheckWorkedHoursLimit("101"), "3698");
    // Hours with zero pay give 3677. Zero hours with zero pay, or hours with pay, pass.
    EXPECT_CODE(CheckWorkedHoursVsPay("010", "000000000"), "3677");
    EXPECT_CODE(CheckWorkedHoursVsPay("000", "000000000"), "0000");
    EXPECT_CODE(CheckWorkedHoursVsPay("010", "000010000"), "0000");

    // pay, hours, month, dismissal month, admission mmyyyy, closing year
    EXPECT_CODE(CheckWorkedHoursPeriod(1000, 5, 6, 5, "032009", ""), "3710");
    EXPECT_CODE(CheckWorkedHoursPeriod(1000, 5, 5, 5, "032009", ""), "0000");
    // February is before an admission in March 2009, so hours there give 3711, also with closing
    // year "2009". With closing year "2010" the case gives 3677 instead.
    EXPECT_CODE(CheckWorkedHoursPeriod(0, 5, 2, 0, "032009", ""), "3711");
    EXPECT_CODE(CheckWorkedHoursPeriod(0, 5, 2, 0, "032009", "2009"), "3711");
    EXPECT_CODE(CheckWorkedHoursPeriod(0, 5, 2, 0, "032009", "2010"), "3677");
    EXPECT_CODE(CheckWorkedHoursPeriod(1000, 5, 4, 0, "032009", ""), "0000");
    // After the admission, or with an admission in 2005, hours with zero pay give 3677. With pay
    // they pass, and zero hours pass even after a dismissal.
    EXPECT_CODE(CheckWorkedHoursPeriod(0, 5, 4, 0, "032009", ""), "3677");
    EXPECT_CODE(CheckWorkedHoursPeriod(0, 5, 4, 0, "032005", ""), "3677");
    EXPECT_CODE(CheckWorkedHoursPeriod(1000, 5, 4, 0, "032005", ""), "0000");
    EXPECT_CODE(CheckWorkedHoursPeriod(0, 0, 6, 5, "032009", ""), "0000");
}

}  // namespace
