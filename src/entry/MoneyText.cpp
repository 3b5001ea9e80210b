/*
 * Converts amounts between a money edit's display text and the record's zero-padded cents.
 * ReadMoneyText checks typed text in a fixed order and returns a result code with it: first
 * FormatMoneyText and the number of decimals, then whether the cents are all digits, then whether
 * they fit the field.
 */
#include "entry/MoneyText.h"

#include "shell/ugFuncoes.h"

namespace {

// Example: "  1.234,56" with width 9 becomes "123456" and then "000123456". A text longer than the
// width is not cut, which lets ReadMoneyText report it as 0315.
QString displayToCents(const QString& display, int width) {
    QString digits = display.trimmed();
    digits.remove(QLatin1Char('.')).remove(QLatin1Char(','));
    if (digits.size() < width) digits = Zeros(width - digits.size()) + digits;
    return digits;
}

// The digits typed after the decimal comma.
int decimals(const QString& typed) {
    const QString t = RemoveDots(typed.trimmed());
    const int comma = t.lastIndexOf(QLatin1Char(','));
    // Example: "12,5" has its comma at index 2 of 4 characters, so 1 decimal. Without a comma the
    // count is 0.
    return comma < 0 ? 0 : int(t.size()) - comma - 1;
}

}  // namespace

QString MoneyForEditing(const QString& display) {
    // A blank text is returned with its blanks.
    if (display.trimmed().isEmpty()) return display;
    return RemoveDots(display);
}

QString CentsToDisplay(const QString& cents) {
    const QString t = cents.trimmed();
    if (t.isEmpty() || IsAllZeros(t)) return FormatMoneyText(QStringLiteral("0000000,00"));
    // Example: "12345" becomes "000012345", which is then split as "0000123" and "45".
    const QString padded = PadLeftZeros(t, 9);
    return FormatMoneyText(padded.left(7) + QLatin1Char(',') + padded.mid(7, 2));
}

QString DisplayToCents9(const QString& display) { return displayToCents(display, 9); }

QString DisplayToCents8(const QString& display) { return displayToCents(display, 8); }

MoneyText ReadMoneyText(const QString& typed, int centsDigits) {
    MoneyText result;
    result.formatted = FormatMoneyText(typed);
    // FormatMoneyText answers "Erro" for text it cannot read as an amount.
    if (result.formatted == QLatin1String("Erro") || decimals(typed) > 2) {
        result.code = kNotAnAmount;
        return result;
    }
    result.cents = displayToCents(result.formatted, centsDigits);
    // A sign is no amount of money the record can hold.
    if (!IsAllDigits(result.cents)) {
        result.code = kNotAnAmount;
        return result;
    }
    result.code = result.cents.size() > centsDigits ? QStringLiteral("0315") : QStringLiteral("0000");
    return result;
}

qint64 CentsOrZero(const QString& cents) {
    if (!IsAllDigits(cents)) return 0;
    bool ok = false;
    const qint64 value = cents.trimmed().toLongLong(&ok);
    // A number too large for qint64 fails toLongLong and also counts as zero.
    return ok ? value : 0;
}
