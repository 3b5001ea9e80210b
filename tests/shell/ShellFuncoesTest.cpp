/*
 * Runs the shell's text helpers, code checks, display formats, message boxes by code and edit
 * clearing against fixed pairs of input and expected result. Most text tests pass a list of
 * TextCase pairs to expectAll, which checks each pair and reports the index of any that fails.
 * Tests that touch formats set the default locale to English (US) first and restore the C locale
 * afterwards, so the results are shown not to depend on the locale. The MessagesByCode fixture
 * writes message rows before each test, and ScriptedMessages hands out the queued answers in order
 * and records each box shown.
 */
#include "platform/ui/SilentAbort.h"
#include "shell/UdmLobrix.h"
#include "shell/ugFuncoes.h"
#include "support/Builders.h"
#include "support/DataFolder.h"
#include "support/ScriptedMessages.h"

#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QComboBox>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// One result paired with the text it must equal; both become std::string in expectAll so a failure
// prints readable text.
struct TextCase {
    QString got;
    QString expected;
};

// Uses EXPECT rather than ASSERT, so every case is checked even after one fails, and the streamed
// index names the failing entry.
void expectAll(const std::vector<TextCase>& cases) {
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(cases[i].got.toStdString(), cases[i].expected.toStdString()) << "case " << i;
}

}  // namespace

// Too long an input is cut from the right, so PadLeftZeros("1234567", 6) keeps "123456" rather
// than the last six digits.
TEST(FixedWidthText, PaddingCutsToTheWidthKeepingTheStart) {
    expectAll({
        {PadLeftZeros("123", 6), "000123"},
        {PadLeftZeros("1234567", 6), "123456"},
        {PadLeftZeros("", 3), "000"},
        {PadRight("AB", 4), "AB  "},
        {PadRight("ABCDEF", 4), "ABCD"},
        {Spaces(0), ""},
        {Spaces(3), "   "},
        {Zeros(0), ""},
        {Zeros(255), QString(255, '0')},
    });
}

// TrimBoth removes blanks only, while RemoveDots also drops the surrounding blank and tab;
// StripLeadingZeros on all zeros leaves an empty string; ReplaceFirst matches case-sensitively and
// changes only the first match.
TEST(FixedWidthText, TrimmingAndStripping) {
    expectAll({
        {TrimBoth("  a b  "), "a b"},
        {TrimBoth("    "), ""},
        {TrimBoth("\tx\t"), "\tx\t"},  // only the blank is trimmed
        {RemoveDots(" 1.234.567,89\t"), "1234567,89"},
        {StripMaskChars("11.222.333/0001-81"), "11222333000181"},
        {StripLeadingZeros("000120"), "120"},
        {StripLeadingZeros("0000"), ""},
        {ReplaceFirst("a.dec.dec", ".dec", ".rec"), "a.rec.dec"},
        {ReplaceFirst("a.DEC", ".dec", ".rec"), "a.DEC"},
    });
    EXPECT_EQ(StrToIntOrZero("42"), 42);
    EXPECT_EQ(StrToIntOrZero("4a"), 0);
    EXPECT_EQ(StrToIntOrZero(""), 0);
    // Plain digits are read on a shorter path; the rest as before.
    EXPECT_EQ(StrToIntOrZero(" 42\t"), 42);
    // A leading plus sign and leading zeros are accepted, so "+7" gives 7 and "0000000042" gives
    // 42.
    EXPECT_EQ(StrToIntOrZero("+7"), 7);
    EXPECT_EQ(StrToIntOrZero("0000000042"), 42);
    EXPECT_EQ(StrToIntOrZero("99999999999"), 0);  // beyond an int
    // The larger of the two values is returned even when the other is negative.
    EXPECT_EQ(MaxInteger(-3, 2), 2);
}

// An empty string is not all zeros, and a trailing blank breaks it. IsAllDigits ignores
// surrounding blanks but rejects input made only of blanks. IsPlainText accepts "~" but rejects
// accented letters, apostrophes, double quotes and tabs, and both it and IsLettersOnly accept the
// empty string.
TEST(TextTests, DigitsZerosAndPlainText) {
    EXPECT_FALSE(IsAllZeros(""));
    EXPECT_TRUE(IsAllZeros("000"));
    EXPECT_FALSE(IsAllZeros("000 "));
    EXPECT_FALSE(IsAllDigits("   "));
    EXPECT_TRUE(IsAllDigits(" 0123 "));
    EXPECT_FALSE(IsAllDigits("12a4"));
    EXPECT_TRUE(IsPlainText(""));
    EXPECT_TRUE(IsPlainText("JOSE DA SILVA ~"));
    EXPECT_FALSE(IsPlainText("JOSÉ"));
    EXPECT_FALSE(IsPlainText("D'AVILA"));
    EXPECT_FALSE(IsPlainText("A\"B"));
    EXPECT_FALSE(IsPlainText("A\tB"));
    EXPECT_TRUE(IsLettersOnly(""));
    EXPECT_TRUE(IsLettersOnly("AbC"));
    EXPECT_FALSE(IsLettersOnly("A B"));
}

// Eleven 1s count as repeated digits, but eleven 0s do not, and the empty string fails. Four equal
// letters fail HasNoFourEqualChars, as do four 1s, but the four blanks in "RUA A    B" pass.
TEST(TextTests, RepeatedDigitsAndFourEqualCharacters) {
    EXPECT_FALSE(IsNotRepeatedDigits(QString(11, '1')));
    EXPECT_TRUE(IsNotRepeatedDigits(QString(11, '0')));
    EXPECT_FALSE(IsNotRepeatedDigits(""));
    EXPECT_TRUE(IsNotRepeatedDigits("11111111112"));
    EXPECT_TRUE(HasNoFourEqualChars("AAA"));
    EXPECT_FALSE(HasNoFourEqualChars("XAAAAY"));
    EXPECT_TRUE(HasNoFourEqualChars("RUA A    B"));
    EXPECT_TRUE(HasNoFourEqualChars("XAAAY"));
    EXPECT_FALSE(HasNoFourEqualChars("1111"));
}

// Any run of blanks separates two words, so leading, trailing and doubled blanks add no words: "
// JOSE  DA   SILVA " counts 3.
TEST(TextTests, CountWords) {
    EXPECT_EQ(CountWords(""), 0);
    EXPECT_EQ(CountWords("   "), 0);
    EXPECT_EQ(CountWords("JOSE"), 1);
    EXPECT_EQ(CountWords("  JOSE  DA   SILVA "), 3);
}

// Each case pairs an address with the expected verdict. Rejected: a dot at either end of the local
// part or of the domain, a trailing underscore, doubled dots, a hyphen starting a domain label, a
// hyphen or underscore in the last label, a second @, a domain with no dot, blanks and accented
// letters.
TEST(TextTests, Email) {
    const std::vector<std::pair<QString, bool>> cases = {
        {"fulano@empresa.com.br", true},
        {"f.ulano_x@e-mpresa.com", true},
        {"", false},
        {"fulano", false},
        {"@empresa.com", false},
        {".fulano@empresa.com", false},
        {"fulano@empresa.com.", false},
        {"fulano@", false},
        {"fulano@empresa", false},
        {"fulano@.empresa.com", false},
        {"fulano@emp@resa.com", false},
        {"ful..ano@empresa.com", false},
        {"fulano@empresa..com", false},
        {"fulano.@empresa.com", false},
        {"fulano_@empresa.com", false},
        {"fulano@-empresa.com", false},
        {"fulano@empresa.co-m", false},
        {"fulano@empresa.co_m", false},
        {"ful ano@empresa.com", false},
        {"fulanó@empresa.com", false},
    };
    for (const auto& [text, valid] : cases) EXPECT_EQ(IsValidEmail(text), valid) << text.toStdString();
}

TEST(TextTests, Date8IsParsedWithoutTheLocale) {
    // A US locale reads month before day, so "12312009" being rejected shows the parsing is day,
    // month, year whatever the locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const std::vector<std::pair<QString, bool>> cases = {
        {"31122009", true}, {"29022008", true}, {"29022009", false}, {"31042009", false},
        {"01130009", false}, {"00012009", false}, {"01010000", false}, {"0101200", false},
        {"010120091", false}, {"0101200a", false}, {"12312009", false}, {"01019999", true},
        // Leap years by the century rules, the shortest months, the first year.
        {"29021900", false}, {"29022000", true}, {"29020004", true}, {"29020100", false},
        {"30022008", false}, {"31062009", false}, {"30062009", true}, {"01010001", true}, {"00002009", false},
    };
    for (const auto& [text, valid] : cases) EXPECT_EQ(IsValidDate8(text), valid) << text.toStdString();
    // No test above uses ASSERT, so this restore always runs and later tests see the C locale.
    QLocale::setDefault(QLocale::c());
}

// Codes returned: "0000" for valid input, "0040" for non-digits, empty input or fewer digits than
// asked, and "X" for more. With " 0123 " (four digits), length 4 gives "0000", 5 gives "0040" and
// 3 gives "X". The Short3648 variant returns "3648" for a short all-digit value. CheckNumeric
// gives "0030" for empty input or a dot. CheckName gives "0010" for "  JO  " and "0020" for the
// accented "JOÃO".
TEST(CodeProcedures, DigitsLengthNumericAndName) {
    expectAll({
        {CheckDigitsLength(" 0123 ", "4"), "0000"},
        {CheckDigitsLength(" 0123 ", "5"), "0040"},
        {CheckDigitsLength(" 0123 ", "3"), "X"},
        {CheckDigitsLength("12a4", "4"), "0040"},
        {CheckDigitsLength("", "4"), "0040"},
        {CheckDigitsLength("1", "abc"), "X"},  // a length that is not a number counts as 0
        {CheckDigitsLengthShort3648("012", "4"), "3648"},
        {CheckDigitsLengthShort3648("", "4"), "0040"},
        {CheckDigitsLengthShort3648("01x3", "4"), "0040"},
        {CheckDigitsLengthShort3648("01234", "4"), "X"},
        {CheckNumeric(" 12 "), "0000"},
        {CheckNumeric(""), "0030"},
        {CheckNumeric("1.2"), "0030"},
        {CheckName("  JO  "), "0010"},
        {CheckName("JOÃO"), "0020"},
        {CheckName("JOAO"), "0000"},
    });
}

// The type picks the mask: "1" gives 2.3.3/4-2, "3" gives 5.5-2 after dropping the leading zeros
// of a 14-digit value, and " 3 " is read as "3". FormatInscricaoOrCpf with "4" keeps the last 11
// digits as a CPF. FormatPhone drops leading zeros and puts a hyphen before the last four digits
// only when more than four remain.
TEST(DisplayFormats, Inscriptions) {
    expectAll({
        {FormatInscricao("11222333000181", "1"), "11.222.333/0001-81"},
        {FormatInscricao("123456789010", "3"), "12345.67890-10"},
        {FormatInscricao("00123456789010", " 3 "), "12345.67890-10"},
        {FormatInscricao("123456789010", "1"), "12.345.678/9010-"},
        {FormatInscricao("123456789010", "2"), "123456789010"},
        {FormatInscricaoOrCpf("52998224725", "4"), "529.982.247-25"},
        {FormatInscricaoOrCpf("00052998224725", "4"), "529.982.247-25"},
        {FormatInscricaoOrCpf("11222333000181", "1"), "11.222.333/0001-81"},
        {FormatPisPasep("12056412545"), "120.56412.54.5"},
        {FormatDate8("31122009"), "31/12/2009"},
        {FormatPhone("0032345678"), "3234-5678"},
        {FormatPhone("001234"), "1234"},
        {FormatPhone("12345"), "1-2345"},
    });
}

// "99" names the yearly total; months outside 1 to 12, or text that is not a number, give an empty
// name.
TEST(DisplayFormats, MonthNames) {
    expectAll({
        {MonthName("1"), "Janeiro"},
        {MonthName("03"), "Março"},
        {MonthName("12"), "Dezembro"},
        {MonthName("99"), "Totalização"},
        {MonthName("13"), ""},
        {MonthName("0"), ""},
        {MonthName("1a"), ""},
        {MonthName(""), ""},
    });
}

// Cents become a comma and thousands are grouped with dots even under the US locale. The leading
// blanks differ from case to case, so each expected string spells them out. Non-numeric input
// comes back trimmed but otherwise unchanged. FormatMoneyText rounds "12,345" to "12,35" and gives
// "Erro" for text it cannot read.
TEST(DisplayFormats, MoneyUsesCommaAndDotWhateverTheLocale) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    expectAll({
        {FormatMoney9Cents("000012345"), Spaces(11) + "123,45"},
        {FormatMoney9Cents("000000000"), Spaces(14) + "0,00"},
        {FormatMoney9Cents("000001000"), Spaces(12) + "10,00"},
        {FormatMoney9Cents("000100000"), Spaces(7) + "1.000,00"},
        {FormatMoney9Cents("001000000"), Spaces(5) + "10.000,00"},
        {FormatMoney9Cents("010000000"), Spaces(3) + "100.000,00"},
        {FormatMoney9Cents("100000000"), "1.000.000,00"},
        {FormatMoney9Cents("999999999"), "9.999.999,99"},
        {FormatMoney9Cents("12A"), "12A"},
        {FormatMoney9Cents(" 12A "), "12A"},
        {FormatMoney9Cents(" 00001234"), Spaces(12) + "12,34"},
        {FormatMoney9Cents("00001234 "), Spaces(11) + "123,40"},
        {FormatMoney8Cents("00012345"), Spaces(11) + "123,45"},
        {FormatMoney8Cents("99999999"), Spaces(3) + "999.999,99"},
        {FormatMoneyText(" 1.234,56 "), Spaces(7) + "1.234,56"},
        {FormatMoneyText("0"), Spaces(14) + "0,00"},
        {FormatMoneyText("12,345"), Spaces(12) + "12,35"},
        {FormatMoneyText("abc"), "Erro"},
        {FormatMoneyText(""), "Erro"},
        {FormatMoneyText("1,2,3"), "Erro"},
        {FormatMoneyTextWide("1.234,56"), Spaces(4) + "1.234,56"},
        {FormatMoneyTextWide("0,5"), Spaces(8) + "0,50"},
        {FormatMoneyTextWide("1000000"), "1.000.000,00"},
    });
    QLocale::setDefault(QLocale::c());
}

class MessagesByCode : public ::testing::Test {
protected:
    // One row per kind, plus "XYZ" with a kind no box matches.
    void SetUp() override {
        put("9901", "CNF", "Confirma a exclusão?");
        put("9902", "WAR", "Cuidado.");
        put("9903", "INF", "Pronto.");
        put("9904", "ERR", "Falhou.");
        put("9905", "XYZ", "Nunca mostrada.");
    }
    // The program only reads the catalogue; the fixture writes through a table of its own.
    void put(const QString& code, const QString& kind, const QString& text) {
        db::Table t(dmLobrix->dbZuvo, QStringLiteral("tb8MSG.DB"));
        t.Open();
        // The old row is deleted before the append, so a test can call put again for a code SetUp
        // already wrote.
        if (t.FindKey({code})) t.Delete();
        AppendRow(t, {{"NuMensagem", code}, {"TpMensagem", kind}, {"TxMensagem", text}});
    }
    // Built with the fixture, before SetUp runs, so put has a program folder whose message table
    // it can open.
    TempProgramWithModules program;
};

// The two queued answers are used in order, and ShowMessageByCode returns each answer's name.
TEST_F(MessagesByCode, ConfirmationAnsweredYesThenNo) {
    ScriptedMessages boxes;
    boxes.answer("mrYes").answer("mrNo");
    EXPECT_EQ(ShowMessageByCode("9901").toStdString(), "mrYes");
    EXPECT_EQ(ShowMessageByCode("9901").toStdString(), "mrNo");
    ASSERT_EQ(boxes.shown().size(), 2);
    EXPECT_EQ(boxes.shown()[0].kind, msg::BoxKind::Confirmation);
    EXPECT_EQ(boxes.shown()[0].buttons, msg::BoxButtons::YesNo);
    EXPECT_EQ(boxes.texts()[0].toStdString(), "Confirma a exclusão?");
    EXPECT_EQ(boxes.codes(), QStringList({"9901", "9901"}));
}

// WAR, INF and ERR each map to their own box kind with an Ok button. The XYZ row returns "" and
// takes no answer, which is why only three boxes are recorded.
TEST_F(MessagesByCode, KindChoosesTheBox) {
    ScriptedMessages boxes;
    boxes.answer("mrOk").answer("mrOk").answer("mrOk");
    EXPECT_EQ(ShowMessageByCode("9902").toStdString(), "mrOk");
    EXPECT_EQ(ShowMessageByCode("9903").toStdString(), "mrOk");
    EXPECT_EQ(ShowMessageByCode("9904").toStdString(), "mrOk");
    EXPECT_EQ(ShowMessageByCode("9905").toStdString(), "");  // unknown kind: nothing shown
    ASSERT_EQ(boxes.shown().size(), 3);
    EXPECT_EQ(boxes.shown()[0].kind, msg::BoxKind::Warning);
    EXPECT_EQ(boxes.shown()[1].kind, msg::BoxKind::Information);
    EXPECT_EQ(boxes.shown()[2].kind, msg::BoxKind::Error);
    for (const auto& r : boxes.shown()) EXPECT_EQ(r.buttons, msg::BoxButtons::Ok);
}

// An unknown code still shows one box, whose text includes the code.
TEST_F(MessagesByCode, MissingCodeStillSaysSomething) {
    ScriptedMessages boxes;
    boxes.answer("mrOk");
    ShowMessageByCode("9999");
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.texts()[0].contains("9999"));
}

// The text is the inscription, formatted as its type allows, then the prefix, then the name, each
// followed by fixed separators, then a carriage return and the catalogue text. Type "2" leaves the
// inscription unformatted.
TEST_F(MessagesByCode, EstablishmentMessageReadsInscriptionPrefixNameThenText) {
    ScriptedMessages boxes;
    boxes.answer("mrOk").answer("mrOk");
    ShowMessageForEstablishment("9904", "123456789010", "PADARIA X", "3", "01");
    ShowMessageForEstablishment("9904", "123456789010", "PADARIA X", "2", "01");
    ASSERT_EQ(boxes.shown().size(), 2);
    EXPECT_EQ(boxes.shown()[0].kind, msg::BoxKind::Information);  // whatever the row's kind
    EXPECT_EQ(boxes.texts()[0].toStdString(), "12345.67890-10  - 01  - PADARIA X   \rFalhou.");
    EXPECT_EQ(boxes.texts()[1].toStdString(), "123456789010  - 01  - PADARIA X   \rFalhou.");
}

// " AB " is too short once trimmed, so box 0010 is shown and SilentAbort thrown; "ABC" passes
// without a box.
TEST_F(MessagesByCode, ValidateNameEditShowsTheCodeAndAbortsSilently) {
    put("0010", "WAR", "Nome curto.");
    QLineEdit edit;
    edit.setText(" AB ");
    ScriptedMessages boxes;
    boxes.answer("mrOk");
    EXPECT_THROW(ValidateNameEdit(&edit), SilentAbort);
    EXPECT_EQ(boxes.codes(), QStringList({"0010"}));
    edit.setText("ABC");
    EXPECT_NO_THROW(ValidateNameEdit(&edit));
}

// mrYes answers true and mrNo false.
TEST(MessageDisplay, AskInterruptIsAYesNoConfirmation) {
    ScriptedMessages boxes;
    boxes.answer("mrYes").answer("mrNo");
    EXPECT_TRUE(AskInterrupt());
    EXPECT_FALSE(AskInterrupt());
    ASSERT_EQ(boxes.shown().size(), 2);
    // A question: the confirmation's title and icon, not the information's.
    EXPECT_EQ(boxes.shown()[0].kind, msg::BoxKind::Confirmation);
    EXPECT_EQ(boxes.shown()[0].buttons, msg::BoxButtons::YesNo);
    EXPECT_EQ(boxes.texts()[0].toStdString(), "Deseja interromper?");
}

// Edits nested two levels deep are cleared too. The masked edit keeps its literal dots after
// clearing, so they are removed before the check. The editable combo keeps its text.
TEST(Widgets, ClearEditsEmptiesEditsAtAnyDepthButNotCombos) {
    QWidget form;
    auto* inner = new QWidget(&form);
    auto* deep = new QWidget(inner);
    auto* a = new QLineEdit("a", &form);
    auto* b = new QLineEdit("b", deep);
    b->setInputMask("99.999;_");
    auto* memo = new QPlainTextEdit("memo", inner);
    auto* combo = new QComboBox(deep);
    combo->setEditable(true);
    combo->addItem("escolha");
    ClearEdits(&form);
    EXPECT_TRUE(a->text().isEmpty());
    EXPECT_TRUE(b->text().remove('.').isEmpty());
    EXPECT_TRUE(memo->toPlainText().isEmpty());
    EXPECT_EQ(combo->currentText().toStdString(), "escolha");
}
