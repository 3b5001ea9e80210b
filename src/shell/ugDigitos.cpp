/*
 * Computes the check digits of CNPJ, CEI, CPF and PIS/PASEP numbers held as digit text, checks
 * stored numbers against them, and compares cent amounts with the base year's minimum wage. The
 * modulus-11 checks share weightedSum, and one of two remainder rules turns its sum into a digit.
 * DigitChar then gives 'X' for any value outside 0..9, so a number without a valid digit never
 * matches a stored one. Each IsValid function tests length and any fixed parts first, then
 * compares each check digit with the one recomputed from the digits before it.
 */
#include "shell/ugDigitos.h"

#include <climits>

namespace {
bool allZeros(QStringView text) {
    for (QChar c : text)
        if (c != QLatin1Char('0')) return false;
    return true;
}

// Weights run from the rightmost digit, 2, 3, … up to maxWeight, then restart at 2. For "12" with
// maxWeight 9 the sum is 2*2 + 1*3 = 7.
int weightedSum(QStringView digits, int maxWeight) {
    int sum = 0;
    int weight = 2;
    for (int i = digits.size() - 1; i >= 0; --i) {
        sum += DigitValue(digits.at(i)) * weight;
        weight = weight == maxWeight ? 2 : weight + 1;
    }
    return sum;
}

QChar at(QStringView text, int index) { return index < text.size() ? text.at(index) : QChar(); }
}  // namespace

int DigitValue(QChar c) { return c.unicode() - '0'; }

QChar DigitChar(int digit) { return digit >= 0 && digit < 10 ? QChar('0' + digit) : QLatin1Char('X'); }

int WeightedSumMod11(QStringView digits) { return weightedSum(digits, 9); }

int WeightedSumCpf(QStringView digits) { return weightedSum(digits, 11); }

int Mod11Digit(int sum) {
    // Blanks and other non-digits count below zero and can make the remainder
    // negative: that gives no digit, never a 0 that could match.
    const int r = sum % 11;
    // Sum 30 gives remainder 8 and digit 3; sums 22 and 23 give remainders 0 and 1, and both give
    // digit 0.
    return r == 0 || r == 1 ? 0 : 11 - r;
}

int Mod11DigitPis(int sum) {
    const int r = sum % 11;
    return r == 0 ? 0 : 11 - r;  // remainder 1 gives 10: no valid digit
}

QChar CnpjCheckDigit(QStringView digits) { return DigitChar(Mod11Digit(WeightedSumMod11(digits))); }

QChar CpfCheckDigit(QStringView digits) { return DigitChar(Mod11Digit(WeightedSumCpf(digits))); }

QChar PisCheckDigit(QStringView digits) { return DigitChar(Mod11DigitPis(WeightedSumMod11(digits))); }

QChar CeiCheckDigit(QStringView elevenDigits) {
    // Each of the eleven positions, read from the left, has its own fixed weight.
    static const int weights[] = {7, 4, 1, 8, 5, 2, 1, 6, 3, 7, 4};
    int sum = 0;
    for (int i = 0; i < 11 && i < elevenDigits.size(); ++i) sum += DigitValue(elevenDigits.at(i)) * weights[i];
    // Keeps the last two digits of the sum, forced to 0..99 even for a negative sum. For sum 157:
    // 57, then 5+7 = 12, units 2, digit 8; units 0 gives digit 0, not 10.
    const int lastTwo = ((sum % 100) + 100) % 100;
    const int units = (lastTwo / 10 + lastTwo % 10) % 10;
    return DigitChar((10 - units) % 10);
}

bool IsValidCnpj(const QString& cnpj) {
    if (cnpj.size() < 14) return false;
    const QStringView v(cnpj);
    // The four digits at 8..11 are the ones IsNotHeadOffice compares with "0001". They may not all
    // be zero.
    if (allZeros(v.mid(8, 4))) return false;
    // The second check digit is computed over thirteen characters, so it includes the first check
    // digit.
    return v.at(12) == CnpjCheckDigit(v.left(12)) && v.at(13) == CnpjCheckDigit(v.left(13));
}

bool IsValidCnpjStrict(const QString& text) {
    if (text.size() != 14) return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return IsValidCnpj(text);
}

bool IsValidCei(const QString& storedCei) {
    if (storedCei.size() < 14) return false;
    const QStringView v(storedCei);
    // The stored CEI is "00", then eleven digits at 2..12, then the check digit at 13.
    if (v.left(2) != QLatin1String("00")) return false;
    if (allZeros(v.mid(2, 4))) return false;
    return v.at(13) == CeiCheckDigit(v.mid(2, 11));
}

bool IsValidCpf(const QString& cpf) {
    if (cpf.size() < 11) return false;
    const QStringView v(cpf);
    return v.at(9) == CpfCheckDigit(v.left(9)) && v.at(10) == CpfCheckDigit(v.left(10));
}

bool IsValidPisPasep(const QString& pisPasep) {
    if (pisPasep.size() < 11) return false;
    const QChar first = pisPasep.at(0);
    if (first != QLatin1Char('1') && first != QLatin1Char('2')) return false;
    if (pisPasep == QLatin1String("12345678900") || pisPasep == QLatin1String("10987654321") ||
        pisPasep == QLatin1String("10000000008"))
        return false;
    // at() yields a null QChar past the end, but the length test above already guarantees position
    // 10.
    return at(pisPasep, 10) == PisCheckDigit(QStringView(pisPasep).left(10));
}

bool IsNotHeadOffice(const QString& cnpj) {
    return cnpj == QLatin1String("00000000000000") || QStringView(cnpj).mid(8, 4) != QLatin1String("0001");
}

namespace {
// A text's whole-number value as toLongLong reads it (0 when it is none).
// Plain digits, what the check meets for every month of every contract, are
// read without the copy trimmed() makes.
long long wholeNumber(QStringView text) {
    // Up to 18 digits always fits in a long long, so the fast path cannot overflow.
    if (!text.isEmpty() && text.size() <= 18) {
        long long n = 0;
        bool plain = true;
        for (QChar c : text) {
            if (c < u'0' || c > u'9') {
                plain = false;
                break;
            }
            n = n * 10 + (c.unicode() - u'0');
        }
        if (plain) return n;
    }
    return text.trimmed().toLongLong();
}
}  // namespace

long long MinimumWage(QStringView month) {
    // Read as an int: a number beyond one reads as 0.
    const long long m = wholeNumber(month);
    // Month "01", an empty month and any non-number give 41500; "02" through "12", and any larger
    // month up to INT_MAX, give 46500.
    return (m > INT_MAX || m < 2) ? kMinimumWageJanuary : kMinimumWageFromFebruary;
}

bool IsBelowMinimumWage(QStringView amountCents, QStringView month) {
    return wholeNumber(amountCents) < MinimumWage(month);
}

bool IsAtLeast150MinimumWages(QStringView amountCents, QStringView month) {
    // From February the threshold is 150 * 46500 = 6,975,000 cents.
    return wholeNumber(amountCents) >= 150 * MinimumWage(month);
}
