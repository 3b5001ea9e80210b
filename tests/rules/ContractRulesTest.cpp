/*
 * Table-driven checks of the contract rules: each call hands a rule its fields as text, and
 * EXPECT_CODE compares the code the rule returns, "0000" for inputs it lets through. The cases sit
 * on the edges each rule draws: the day before and the day of a birthday, one unit either side of
 * a bound, an empty or all-zero field, and a field of the wrong length. A change to any bound
 * therefore shows up as a single failing line.
 */
#include "RulesFixture.h"

namespace {

// Empty subclass so every test below is grouped under ContractRules and reuses whatever RulesTest
// sets up.
class ContractRules : public RulesTest {};

TEST_F(ContractRules, Admission) {
    EXPECT_CODE(CheckAdmissionDate("15032009"), "0000");
    // Dates are DDMMYYYY. 31 December 1910 gets 0390 while 1 January 1911 passes, so the lower
    // bound falls between those two days. An impossible day such as 31 April also gets 0390.
    EXPECT_CODE(CheckAdmissionDate("31121910"), "0390");
    EXPECT_CODE(CheckAdmissionDate("01011911"), "0000");
    EXPECT_CODE(CheckAdmissionDate("31042009"), "0390");
    // An empty date and eight zeros share 0392, apart from the 0390 for a bad date, while seven
    // characters give 0040.
    EXPECT_CODE(CheckAdmissionDate(""), "0392");
    EXPECT_CODE(CheckAdmissionDate("00000000"), "0392");
    EXPECT_CODE(CheckAdmissionDate("1503200"), "0040");

    EXPECT_CODE(CheckAdmissionType("1"), "0000");
    EXPECT_CODE(CheckAdmissionType("9"), "0220");
    EXPECT_CODE(CheckAdmissionType("0"), "0221");
    EXPECT_CODE(CheckAdmissionType(""), "0221");
    // A two-character type yields "X", unlike the codes for an unknown digit (9 gives 0220) and
    // for zero or empty (0221).
    EXPECT_CODE(CheckAdmissionType("12"), "X");

    // Only the admission year is compared with the base year: 2010 fails against 2009 and passes
    // against 2010. An empty date passes here and is left to CheckAdmissionDate, which gives it
    // 0392.
    EXPECT_CODE(CheckAdmissionNotAfterBaseYear("15032010", "2009"), "0391");
    EXPECT_CODE(CheckAdmissionNotAfterBaseYear("15032010", "2010"), "0000");
    EXPECT_CODE(CheckAdmissionNotAfterBaseYear("15032009", "2009"), "0000");
    EXPECT_CODE(CheckAdmissionNotAfterBaseYear("", "2009"), "0000");

    // Admission strictly before the closing date gets 0394, and the same day passes. A zero, empty
    // or non-numeric admission date returns 0000 rather than a code.
    EXPECT_CODE(CheckAdmissionBeforeClosing("10032009", "15032009"), "0394");
    EXPECT_CODE(CheckAdmissionBeforeClosing("15032009", "15032009"), "0000");
    EXPECT_CODE(CheckAdmissionBeforeClosing("01012010", "15032009"), "0000");
    EXPECT_CODE(CheckAdmissionBeforeClosing("00000000", "15032009"), "0000");
    EXPECT_CODE(CheckAdmissionBeforeClosing("", "15032009"), "0000");
    EXPECT_CODE(CheckAdmissionBeforeClosing("1003200A", "15032009"), "0000");  // no crash

    // 0194 needs both the third field 30 (10 passes) and a four-digit year after the admission's
    // year (2005 against 2004). A year of 0000 passes.
    EXPECT_CODE(CheckAdmissionAfterArrival("2005", "15032004", "30"), "0194");
    EXPECT_CODE(CheckAdmissionAfterArrival("2004", "15032004", "30"), "0000");
    EXPECT_CODE(CheckAdmissionAfterArrival("2005", "15032004", "10"), "0000");
    EXPECT_CODE(CheckAdmissionAfterArrival("0000", "15032004", "30"), "0000");

    EXPECT_CODE(CheckPermitIndicator("1"), "0000");
    EXPECT_CODE(CheckPermitIndicator("2"), "0000");
    EXPECT_CODE(CheckPermitIndicator(""), "0001");
}

TEST_F(ContractRules, AgeAtAdmission) {
    // Born 15 June 1995.
    EXPECT_CODE(CheckAgeAtAdmission("15061995", "14062009"), "0171");  // day before the 14th birthday
    EXPECT_CODE(CheckAgeAtAdmission("15061995", "15062009"), "0000");  // on it
    // 1 January and 1 December 2009 fall either side of the 14th birthday within one year, so age
    // is counted to the day and not by calendar year alone.
    EXPECT_CODE(CheckAgeAtAdmission("15061995", "01012009"), "0171");
    EXPECT_CODE(CheckAgeAtAdmission("15061995", "01122009"), "0000");
    EXPECT_CODE(CheckAgeAtAdmission("15061995", "15062007"), "0171");  // 12
    // Under 10 gives 0173, from 10 to the day before 14 gives 0171, and from the 14th birthday on
    // gives 0000.
    EXPECT_CODE(CheckAgeAtAdmission("15061995", "14062005"), "0173");  // day before the 10th
    EXPECT_CODE(CheckAgeAtAdmission("15061995", "15062005"), "0171");  // on it
    EXPECT_CODE(CheckAgeAtAdmission("15061995", "01012005"), "0173");
    EXPECT_CODE(CheckAgeAtAdmission("15061995", "01122005"), "0171");
    EXPECT_CODE(CheckAgeAtAdmission("15061995", "15062004"), "0173");
    EXPECT_CODE(CheckAgeAtAdmission("15061995", "15062010"), "0000");
    // A seven-character birth date or an all-zero admission date is not judged and returns 0000.
    EXPECT_CODE(CheckAgeAtAdmission("1506199", "15062009"), "0000");
    EXPECT_CODE(CheckAgeAtAdmission("15061995", "00000000"), "0000");
}

TEST_F(ContractRules, MinorAdmission) {
    // 15 years old at admission (born 1994, base year 2009: y = 15).
    EXPECT_CODE(CheckMinorAdmission("2", "10011994", "10", "01032009"), "3133");
    // At 15, first field 2 fails with 3133 under third field 10 and passes with 55. First field 1
    // is the reverse: 3531 with 55 and 0000 with 10.
    EXPECT_CODE(CheckMinorAdmission("2", "10011994", "55", "01032009"), "0000");
    EXPECT_CODE(CheckMinorAdmission("1", "10011994", "55", "01032009"), "3531");
    EXPECT_CODE(CheckMinorAdmission("1", "10011994", "10", "01032009"), "0000");
    // 12 years old at admission.
    EXPECT_CODE(CheckMinorAdmission("2", "10011997", "55", "01032009"), "3133");
    // At 12, third field 55 no longer lets first field 2 through (3133 above), but first field 1
    // with 10 still passes.
    EXPECT_CODE(CheckMinorAdmission("1", "10011997", "55", "01032009"), "3531");
    EXPECT_CODE(CheckMinorAdmission("1", "10011997", "10", "01032009"), "0000");
    // Below 10: left to the age rule.
    EXPECT_CODE(CheckMinorAdmission("2", "10012001", "10", "01032009"), "0000");
    // 16 or more: only a permit is wrong.
    EXPECT_CODE(CheckMinorAdmission("2", "10011990", "10", "01032009"), "0000");
    // At 19, first field 1 gets 3531 even with third field 10, which passed at 15 and at 12.
    EXPECT_CODE(CheckMinorAdmission("1", "10011990", "10", "01032009"), "3531");
    EXPECT_CODE(CheckMinorAdmission("2", "", "10", "01032009"), "0000");
    EXPECT_CODE(CheckMinorAdmission("2", "00000000", "10", "01032009"), "0000");
    // Born on 29 February: the 14th birthday in a common year is 28 February.
    EXPECT_CODE(CheckMinorAdmission("2", "29021996", "55", "28022010"), "0000");
    // Born 29 February 1996, 27 February 2010 is still before the 14th birthday and gets 3133.
    EXPECT_CODE(CheckMinorAdmission("2", "29021996", "55", "27022010"), "3133");
    EXPECT_CODE(CheckMinorAdmission("2", "30021994", "10", "01032009"), "0000");  // not a date
    // Around the seventeenth calendar year after birth.
    EXPECT_CODE(CheckMinorAdmission("1", "31121992", "10", "01012009"), "3531");
    EXPECT_CODE(CheckMinorAdmission("2", "31121992", "55", "01012009"), "0000");
    EXPECT_CODE(CheckMinorAdmission("1", "01011993", "10", "31122009"), "3531");
    // Born 2 January 1993 and admitted 1 January 2009 is one day short of 16, so it is still
    // judged as 14 to 16: 3531 for field 1 and 3133 for field 2 with 10.
    EXPECT_CODE(CheckMinorAdmission("1", "02011993", "55", "01012009"), "3531");
    EXPECT_CODE(CheckMinorAdmission("2", "02011993", "10", "01012009"), "3133");
    // Admitted in a later year, born after the base year's sixteen: no permit needed.
    EXPECT_CODE(CheckMinorAdmission("1", "10011994", "10", "01032011"), "0000");
}

TEST_F(ContractRules, ContractType) {
    // Two characters are required, so "1" gives 0040. An unknown 11 gets 0270, and 00 or empty get
    // 0273.
    EXPECT_CODE(CheckContractType("10"), "0000");
    EXPECT_CODE(CheckContractType("11"), "0270");
    EXPECT_CODE(CheckContractType("00"), "0273");
    EXPECT_CODE(CheckContractType(""), "0273");
    EXPECT_CODE(CheckContractType("1"), "0040");

    // The second fields differ only in their first three digits. Type 10 gets 0272 with 167, 119
    // and 268 but passes with 120, and an empty type is not checked.
    EXPECT_CODE(CheckContractTypeForPis("10", "16712345678"), "0272");
    EXPECT_CODE(CheckContractTypeForPis("80", "16712345678"), "0000");
    EXPECT_CODE(CheckContractTypeForPis("35", "10912345678"), "0000");
    EXPECT_CODE(CheckContractTypeForPis("10", "11912345678"), "0272");
    EXPECT_CODE(CheckContractTypeForPis("10", "12012345678"), "0000");
    EXPECT_CODE(CheckContractTypeForPis("10", "26812345678"), "0272");
    EXPECT_CODE(CheckContractTypeForPis("", "16712345678"), "0000");

    // Inscription types 1 and 3 each allow their own set: 55 passes with both, while 10 fails with
    // 3 and 15 fails with 1 (0271). An empty inscription type passes.
    EXPECT_CODE(CheckContractTypeForInscriptionType("55", "1"), "0000");
    EXPECT_CODE(CheckContractTypeForInscriptionType("55", "3"), "0000");
    EXPECT_CODE(CheckContractTypeForInscriptionType("10", "3"), "0271");
    EXPECT_CODE(CheckContractTypeForInscriptionType("15", "1"), "0271");
    EXPECT_CODE(CheckContractTypeForInscriptionType("15", ""), "0000");
    EXPECT_CODE(CheckContractTypeForInscriptionType("", "1"), "0000");
    // Another inscription type has no set: accepted, whatever came before.
    EXPECT_CODE(CheckContractTypeForInscriptionType("15", "4"), "0000");
    EXPECT_CODE(CheckContractTypeForInscriptionType("10", "2"), "0000");

    // Contract type 10 gets 3507 with CNAE 8411600 but passes with 4711301, and type 30 passes
    // with 8411600. Legal nature 1031 rejects 10 and 95 with 3519 but accepts 97.
    EXPECT_CODE(CheckContractTypeForCnae("10", "8411600"), "3507");
    EXPECT_CODE(CheckContractTypeForCnae("30", "8411600"), "0000");
    EXPECT_CODE(CheckContractTypeForCnae("10", "4711301"), "0000");
    EXPECT_CODE(CheckContractTypeForLegalNature("10", "1031"), "3519");
    EXPECT_CODE(CheckContractTypeForLegalNature("97", "1031"), "0000");
    EXPECT_CODE(CheckContractTypeForLegalNature("95", "1031"), "3519");
    EXPECT_CODE(CheckContractTypeForLegalNature("10", "2062"), "0000");
}

TEST_F(ContractRules, ApprenticeAge) {
    // Only contract type 55 is checked here: type 10 passes with a 13-year-old. Age 25 gets 3502
    // unless the fourth field is 1, and age 13 gets 3502 with an empty fourth field.
    EXPECT_CODE(CheckApprenticeAge("55", "10011990", "01032009", "2"), "0000");  // 19
    EXPECT_CODE(CheckApprenticeAge("55", "10011984", "01032009", "2"), "3502");  // 25
    EXPECT_CODE(CheckApprenticeAge("55", "10011984", "01032009", "1"), "0000");  // disabled
    EXPECT_CODE(CheckApprenticeAge("55", "10011996", "01032009", ""), "3502");   // 13
    EXPECT_CODE(CheckApprenticeAge("10", "10011996", "01032009", "2"), "0000");
    // 14 in the base year, admitted before the 14th birthday.
    EXPECT_CODE(CheckApprenticeAge("55", "10061995", "01032009", "2"), "3502");
    // Admission on the 14th birthday itself passes, while 1 March of the same year fails, so the
    // lower bound is counted to the day.
    EXPECT_CODE(CheckApprenticeAge("55", "10061995", "10062009", "2"), "0000");
    // 24 in the base year, admitted after the 24th birthday.
    EXPECT_CODE(CheckApprenticeAge("55", "10031985", "11032009", "2"), "3502");
    // Born 10 March 1985, admission on the 24th birthday passes and the next day fails with 3502.
    EXPECT_CODE(CheckApprenticeAge("55", "10031985", "10032009", "2"), "0000");
    // Admitted in an earlier year.
    EXPECT_CODE(CheckApprenticeAge("55", "10061995", "01032008", "2"), "0000");
}

TEST_F(ContractRules, Occupation) {
    EXPECT_CODE(CheckCbo("111105"), "3645");  // although it is in the table
    // 842305 gets its own 3747. An unknown six-digit 411011 gets 0260, zeros or empty get 0261, a
    // wrong length gets 0030, and a letter gets 0040.
    EXPECT_CODE(CheckCbo("842305"), "3747");
    EXPECT_CODE(CheckCbo("411010"), "0000");
    EXPECT_CODE(CheckCbo("411011"), "0260");
    EXPECT_CODE(CheckCbo("000000"), "0261");
    EXPECT_CODE(CheckCbo(""), "0261");
    EXPECT_CODE(CheckCbo("12345"), "0030");
    EXPECT_CODE(CheckCbo("1234567"), "0030");
    EXPECT_CODE(CheckCbo("12345A"), "0040");

    // For 252105, schooling 05 gets 3501 while 09 and 11 pass. For 715210, 01 gets 3635 while 02
    // passes. An empty or 00 schooling is not checked.
    EXPECT_CODE(CheckCboForSchooling("05", "252105"), "3501");
    EXPECT_CODE(CheckCboForSchooling("09", "252105"), "0000");
    EXPECT_CODE(CheckCboForSchooling("11", "252105"), "0000");
    EXPECT_CODE(CheckCboForSchooling("01", "715210"), "3635");
    EXPECT_CODE(CheckCboForSchooling("02", "715210"), "0000");
    EXPECT_CODE(CheckCboForSchooling("01", "411010"), "0000");
    EXPECT_CODE(CheckCboForSchooling("01", "999999"), "0000");  // unknown: neither flag
    EXPECT_CODE(CheckCboForSchooling("", "252105"), "0000");
    EXPECT_CODE(CheckCboForSchooling("00", "252105"), "0000");
}

TEST_F(ContractRules, HoursAndSalary) {
    // 44 passes and 45 gets 0250. 00 and empty share 0251, and one digit gives 0040.
    EXPECT_CODE(CheckWeeklyHours("44"), "0000");
    EXPECT_CODE(CheckWeeklyHours("45"), "0250");
    EXPECT_CODE(CheckWeeklyHours("00"), "0251");
    EXPECT_CODE(CheckWeeklyHours(""), "0251");
    EXPECT_CODE(CheckWeeklyHours("4"), "0040");

    EXPECT_CODE(CheckSalaryType("1"), "0000");
    EXPECT_CODE(CheckSalaryType("3"), "0240");
    EXPECT_CODE(CheckSalaryType("0"), "0241");
    EXPECT_CODE(CheckSalaryType(""), "0241");

    // The salary must be exactly nine digits: five give 0040 and ten give "X".
    EXPECT_CODE(CheckContractSalary("000046500"), "0000");
    EXPECT_CODE(CheckContractSalary("46500"), "0040");
    EXPECT_CODE(CheckContractSalary("0000465000"), "X");

    // With salary type 1 and contract type 10, 46499 gets 0230 and 46500 passes, while 6975000
    // gets 0231 and 6974999 passes. The floor is therefore inclusive and the ceiling exclusive.
    EXPECT_CODE(CheckContractSalaryVsType("000046499", "1", "10"), "0230");
    EXPECT_CODE(CheckContractSalaryVsType("000046500", "1", "10"), "0000");
    EXPECT_CODE(CheckContractSalaryVsType("006975000", "1", "10"), "0231");  // 150 x 46500
    EXPECT_CODE(CheckContractSalaryVsType("006974999", "1", "10"), "0000");
    // A zero salary passes only with contract type 30 and gets 0232 with type 10 under salary
    // types 1 and 5. An empty salary or contract type 00 skips the check.
    EXPECT_CODE(CheckContractSalaryVsType("000000000", "1", "30"), "0000");
    EXPECT_CODE(CheckContractSalaryVsType("000000000", "1", "10"), "0232");
    EXPECT_CODE(CheckContractSalaryVsType("000000000", "5", "10"), "0232");
    EXPECT_CODE(CheckContractSalaryVsType("000001000", "5", "10"), "0000");
    EXPECT_CODE(CheckContractSalaryVsType("000001000", "1", "30"), "0000");
    EXPECT_CODE(CheckContractSalaryVsType("", "1", "10"), "0000");
    EXPECT_CODE(CheckContractSalaryVsType("000001000", "1", "00"), "0000");

    EXPECT_CODE(CheckContractSalaryRequired("10", "000000000", "0000", "0000"), "0232");
    EXPECT_CODE(CheckContractSalaryRequired("10", "000100000", "0101", "3112"), "0000");
    // Here an empty salary gets 0040 instead of passing as in CheckContractSalaryVsType.
    EXPECT_CODE(CheckContractSalaryRequired("10", "", "0000", "0000"), "0040");
    EXPECT_CODE(CheckContractSalaryRequired("30", "000000000", "0000", "0000"), "0000");
}

TEST_F(ContractRules, Dismissal) {
    EXPECT_CODE(CheckDismissalCause("11"), "0000");
    EXPECT_CODE(CheckDismissalCause("00"), "0000");
    EXPECT_CODE(CheckDismissalCause("12"), "0280");
    EXPECT_CODE(CheckDismissalCause(""), "0280");
    // A single character gets 3648, apart from the 0040 for a letter and the "X" for three
    // characters.
    EXPECT_CODE(CheckDismissalCause("1"), "3648");
    EXPECT_CODE(CheckDismissalCause("1A"), "0040");
    EXPECT_CODE(CheckDismissalCause("111"), "X");

    EXPECT_CODE(CheckDismissalDate("1503", "2009"), "0000");
    EXPECT_CODE(CheckDismissalDate("0000", "2009"), "0000");
    // The DDMM date takes the year given beside it: 29 February fails in 2009 and passes in 2008.
    // An empty date gets 0292 like an impossible one.
    EXPECT_CODE(CheckDismissalDate("2902", "2009"), "0292");
    EXPECT_CODE(CheckDismissalDate("2902", "2008"), "0000");
    EXPECT_CODE(CheckDismissalDate("", "2009"), "0292");
    EXPECT_CODE(CheckDismissalDate("153", "2009"), "0040");

    // Cause 71 must have no date (3512 otherwise), cause 11 needs one (0291), and cause 00 must
    // have none (0293). An empty date is not checked.
    EXPECT_CODE(CheckDismissalDateVsCause("0000", "71"), "0000");
    EXPECT_CODE(CheckDismissalDateVsCause("1503", "71"), "3512");
    EXPECT_CODE(CheckDismissalDateVsCause("0000", "11"), "0291");
    EXPECT_CODE(CheckDismissalDateVsCause("1503", "11"), "0000");
    EXPECT_CODE(CheckDismissalDateVsCause("1503", "00"), "0293");
    EXPECT_CODE(CheckDismissalDateVsCause("0000", "00"), "0000");
    EXPECT_CODE(CheckDismissalDateVsCause("", "11"), "0000");

    // The DDMM date is read in the last field's year, so 10 March 2009 before a 15 March 2009
    // admission gets 0290, while an admission in 2008 passes.
    EXPECT_CODE(CheckDismissalAfterAdmission("1003", "15032009", "2009"), "0290");
    EXPECT_CODE(CheckDismissalAfterAdmission("1503", "15032009", "2009"), "0000");
    EXPECT_CODE(CheckDismissalAfterAdmission("1003", "15032008", "2009"), "0000");
    EXPECT_CODE(CheckDismissalAfterAdmission("0000", "15032009", "2009"), "0000");

    // 16 May after a 15 May 2009 closing gets 3603. A 2010 closing, or an all-zero one, is not
    // checked against.
    EXPECT_CODE(CheckDismissalBeforeClosing("1605", "15052009", "2009"), "3603");
    EXPECT_CODE(CheckDismissalBeforeClosing("1505", "15052009", "2009"), "0000");
    EXPECT_CODE(CheckDismissalBeforeClosing("1605", "15052010", "2009"), "0000");
    EXPECT_CODE(CheckDismissalBeforeClosing("1605", "00000000", "2009"), "0000");

    // With first field 1 and matching years, cause 00 or empty gets 0281 and 11 passes. A
    // different year or first field 0 skips the check.
    EXPECT_CODE(CheckDismissalCauseForClosing("1", "2009", "00", "2009"), "0281");
    EXPECT_CODE(CheckDismissalCauseForClosing("1", "2009", "", "2009"), "0281");
    EXPECT_CODE(CheckDismissalCauseForClosing("1", "2009", "11", "2009"), "0000");
    EXPECT_CODE(CheckDismissalCauseForClosing("1", "2010", "00", "2009"), "0000");
    EXPECT_CODE(CheckDismissalCauseForClosing("0", "2009", "00", "2009"), "0000");
}

}  // namespace
