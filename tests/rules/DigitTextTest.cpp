// The text steps every rule takes: a code compared four characters at a
// time, digits read eight at a time. Each is checked against the plain
// character-by-character reading at every length around those steps.

#include "rules/Latin1.h"

#include <QString>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

// The plain reading: the value of 1 to 18 characters "0"-"9", none otherwise.
std::optional<long long> PlainValue(const QString& s) {
    if (s.isEmpty() || s.size() > 18) return std::nullopt;
    long long n = 0;
    for (QChar c : s) {
        if (c < u'0' || c > u'9') return std::nullopt;
        n = n * 10 + (c.unicode() - u'0');
    }
    return n;
}

std::optional<long long> Fast(long long v) { return v < 0 ? std::nullopt : std::optional<long long>(v); }

// Every length from 0 to 20, with a stranger in each place in turn: the
// characters either side of the digits, a blank, and digits of other scripts.
TEST(DigitText, ValuesAsReadOneByOne) {
    const char16_t strangers[] = {u'/', u':', u' ', u'\0', u'\u0660', u'\uFF10', u'\u0130', u'\u3030'};
    for (int n = 0; n <= 20; ++n) {
        QString digits;
        for (int i = 0; i < n; ++i) digits += QChar(u'0' + (i * 7 + 3) % 10);
        std::vector<QString> texts{digits, QString(n, u'9'), QString(n, u'0')};
        for (int at = 0; at < n; ++at)
            for (char16_t c : strangers) {
                QString t = digits;
                t[at] = QChar(c);
                texts.push_back(t);
            }
        for (const QString& t : texts) {
            SCOPED_TRACE(t.toStdString());
            EXPECT_EQ(Fast(rules::DigitsOf(QStringView(t))), PlainValue(t));
            bool allDigits = true;
            for (QChar c : t) allDigits = allDigits && c >= u'0' && c <= u'9';
            EXPECT_EQ(rules::AllDigitChars(t), allDigits);
            EXPECT_EQ(rules::AllZeroChars(t), t == QString(t.size(), u'0'));
            // The same text as UTF-8 bytes, where it is Latin-1 alone.
            bool latin1 = true;
            for (QChar c : t) latin1 = latin1 && c.unicode() < 0x80;
            if (latin1) {
                const QByteArray bytes = t.toLatin1();
                EXPECT_EQ(Fast(rules::DigitsOf(std::string_view(bytes.constData(), std::size_t(bytes.size())))),
                          PlainValue(t));
            }
        }
    }
}

TEST(DigitText, ByteDigitsAtTheEdgesOfAByte) {
    // Bytes whose high half is 3 but are no digit, and digits with the top
    // bit set: neither is read as a digit.
    for (const char* s : {"1234567:", "12345678;", "?2345678", "0000000\xb0", "\xb1\x32\x33\x34\x35\x36\x37\x38",
                          "12345678901234567/"}) {
        SCOPED_TRACE(s);
        EXPECT_EQ(rules::DigitsOf(std::string_view(s)), -1);
    }
    EXPECT_EQ(rules::DigitsOf(std::string_view("999999999999999999")), 999999999999999999LL);
    EXPECT_EQ(rules::DigitsOf(std::string_view("1234567890123456789")), -1);  // 19 digits
    EXPECT_EQ(rules::DigitsOf(std::string_view("00000001")), 1);
}

TEST(DigitText, CodesComparedAsTheirCharacters) {
    struct Case {
        QString text;
        std::string_view code;
        bool same;
    };
    const Case cases[] = {
        {QStringLiteral(u"0000"), "0000", true},
        {QStringLiteral(u"0001"), "0000", false},
        {QStringLiteral(u"1000"), "0000", false},
        {QStringLiteral(u"000"), "0000", false},
        {QStringLiteral(u"00000"), "0000", false},
        {QString(), "", true},
        {QString(), "0", false},
        {QStringLiteral(u"55"), "55", true},
        {QStringLiteral(u"5"), "55", false},
        {QStringLiteral(u"123456789"), "123456789", true},
        {QStringLiteral(u"123456788"), "123456789", false},
        {QStringLiteral(u"\u0130000"), "0000", false},  // a character whose low byte is "0"
        {QStringLiteral(u"\u3030\u3030"), "00", false},
        {QStringLiteral(u"CNPJ"), "CNPJ", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " / " + std::string(c.code));
        EXPECT_EQ(rules::SameAsLatin1(c.text, c.code), c.same);
    }
}

}  // namespace
