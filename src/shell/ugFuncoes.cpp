/*
 * Shared helpers for the shell's forms. Message boxes are built from the catalogue table
 * dmLobrix->taMensagem, looked up by code. Fixed-width text helpers pad and trim record fields.
 * Field tests return a catalogue code, "0000" when the value passes, so a caller can hand the
 * result straight to ShowMessageByCode, as ValidateNameEdit does. Display formatters lay out
 * inscriptions, PIS/PASEP numbers, dates, phones, month names and amounts in Brazilian style.
 * ReceiptPath finds the receipt file that belongs to a declaration file.
 */
#include "shell/ugFuncoes.h"

#include "shell/UdmLobrix.h"
#include "platform/AppPaths.h"
#include "platform/ui/EntryWidgets.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ProgressHost.h"
#include "platform/ui/SilentAbort.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QTimer>

namespace {

// Trims the characters of code 32 or below at both ends.
QString trimControl(const QString& text) {
    // Unlike TrimBoth, this also removes tabs, line ends and other control characters.
    int begin = 0;
    int end = text.size();
    while (begin < end && text.at(begin).unicode() <= 32) ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 32) --end;
    return text.mid(begin, end - begin);
}

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// trimControl as a view: the field rules run it over every value of every
// contract, and most values need no copy to be tested.
QStringView trimmedControl(QStringView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 32) ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 32) --end;
    // The view points into the caller's text, so it must not outlive that string.
    return text.sliced(begin, end - begin);
}

// Printable ASCII, quotes aside.
bool isPlainText(QStringView text) {
    // Empty text passes.
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 32 || u > 126 || u == u'"' || u == u'\'') return false;
    }
    return true;
}

// Empty text fails, so an empty field is never counted as digits.
bool digitsOnly(QStringView t) {
    if (t.isEmpty()) return false;
    for (QChar c : t)
        if (!isDigit(c)) return false;
    return true;
}

bool isAsciiLetter(QChar c) {
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

// An amount of cents from "digits[,digits]" with an optional sign; the
// fraction is rounded half away from zero to two places.
bool parseDecimalComma(const QString& text, qint64& cents) {
    // "-1234,567" gives whole 1234 and fraction "567". Two fraction digits, 56, are kept, giving
    // 123456. The third digit, 7, rounds up to 123457, and the sign makes it -123457.
    QString t = text;
    bool negative = false;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        negative = t.at(0) == QLatin1Char('-');
        t = t.mid(1);
    }
    const int comma = t.indexOf(QLatin1Char(','));
    const QString whole = comma < 0 ? t : t.left(comma);
    const QString fraction = comma < 0 ? QString() : t.mid(comma + 1);
    // A lone sign or a lone comma is refused; ",5" is accepted and reads as 50 cents.
    if (whole.isEmpty() && fraction.isEmpty()) return false;
    // At most 15 whole digits keeps value * 100 within qint64.
    if (whole.size() > 15) return false;
    for (QChar c : whole)
        if (!isDigit(c)) return false;
    for (QChar c : fraction)
        if (!isDigit(c)) return false;
    qint64 value = whole.isEmpty() ? 0 : whole.toLongLong();
    const QString f = (fraction + QStringLiteral("00")).left(2);
    value = value * 100 + f.toLongLong();
    // Only the third fraction digit decides the rounding; any digits after it are ignored.
    if (fraction.size() > 2 && fraction.at(2) >= QLatin1Char('5')) ++value;
    cents = negative ? -value : value;
    return true;
}

// "#,###,##0.00" with "." for thousands and "," for decimals, whatever the locale.
QString formatCents(qint64 cents) {
    const bool negative = cents < 0;
    const qint64 magnitude = negative ? -cents : cents;
    QString whole = QString::number(magnitude / 100);
    // Dots are inserted from the right every three digits: "1234" becomes "1.234", and 123457
    // cents is shown as "1.234,57".
    for (int i = whole.size() - 3; i > 0; i -= 3) whole.insert(i, QLatin1Char('.'));
    const QString fraction = QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
    return (negative ? QStringLiteral("-") : QString()) + whole + QLatin1Char(',') + fraction;
}

// Blanks put in front so that the columns line up in proportional fonts.
QString fillMoney(const QString& formatted, bool wide) {
    static const int lengths[] = {4, 5, 6, 8, 9, 10, 12};
    static const int normal[] = {14, 12, 11, 7, 5, 3, 0};
    static const int narrow[] = {8, 7, 6, 4, 3, 2, 0};
    for (int i = 0; i < 7; ++i)
        if (formatted.size() == lengths[i]) return Spaces(wide ? narrow[i] : normal[i]) + formatted;
    return formatted;
}

QString formatMoneyCents(const QString& cents, int wholeDigits) {
    // Text that IsAllDigits rejects is shown trimmed instead of formatted.
    if (!IsAllDigits(cents)) return trimControl(cents);
    qint64 value = 0;
    // A short amount in a wide field keeps its blanks at either end; they are
    // not part of the number.
    if (!parseDecimalComma(TrimBoth(cents.left(wholeDigits) + QLatin1Char(',') + cents.mid(wholeDigits, 2)), value))
        return QStringLiteral("Erro");
    return fillMoney(formatCents(value), false);
}

QString formatMoneyText(const QString& amount, bool wide) {
    qint64 value = 0;
    // Thousands dots are removed first, so text that is already formatted reads back as the same
    // amount.
    if (!parseDecimalComma(RemoveDots(amount), value)) return QStringLiteral("Erro");
    return fillMoney(formatCents(value), wide);
}

}  // namespace

// ---- Message display ------------------------------------------------------

QString ShowMessageByCode(const QString& code) { return ShowMessageByCode(code, nullptr); }

QString ShowMessageByCode(const QString& code, const QWidget* field) {
    msg::BoxRequest request;
    request.code = code;
    request.field = ui::FieldCaption(field);
    // A missing data module or code gives an error box that names the code, instead of nothing.
    if (!dmLobrix || !dmLobrix->taMensagem.FindKey({code})) {
        request.kind = msg::BoxKind::Error;
        request.text = QStringLiteral("Mensagem %1 não encontrada no catálogo.").arg(code);
        return msg::ShowBox(request);
    }
    db::Table& messages = dmLobrix->taMensagem;
    const QString kind = messages.FieldByName(QStringLiteral("TpMensagem")).AsString().trimmed().toUpper();
    request.text = messages.FieldByName(QStringLiteral("TxMensagem")).AsString();
    if (kind == QLatin1String("CNF")) {
        request.kind = msg::BoxKind::Confirmation;
        request.buttons = msg::BoxButtons::YesNo;
    } else if (kind == QLatin1String("WAR")) {
        request.kind = msg::BoxKind::Warning;
    } else if (kind == QLatin1String("INF")) {
        request.kind = msg::BoxKind::Information;
    } else if (kind == QLatin1String("ERR")) {
        request.kind = msg::BoxKind::Error;
    } else {
        // A message type other than CNF, WAR, INF or ERR shows no box and returns empty text.
        return QString();
    }
    return msg::ShowBox(request);
}

QString CatalogueText(const QString& code) {
    // Empty when the data module is not loaded or the code is not in the catalogue.
    return dmLobrix && dmLobrix->taMensagem.FindKey({code})
               ? dmLobrix->taMensagem.FieldByName(QStringLiteral("TxMensagem")).AsString()
               : QString();
}

namespace {
QString EstablishmentLines(const QString& inscription, const QString& firstText, const QString& inscriptionType,
                           const QString& secondText) {
    const QString type = inscriptionType.trimmed();
    const QString shown = (type == QLatin1String("1") || type == QLatin1String("3"))
                              ? FormatInscricao(inscription, inscriptionType)
                              : inscription;
    // The inscription is formatted only for types 1 and 3. secondText comes before firstText in
    // the line, the reverse of the parameter order.
    return shown + QStringLiteral("  - ") + secondText + QStringLiteral("  - ") + firstText + QStringLiteral("   \r");
}
}  // namespace

void ShowMessageForEstablishment(const QString& code, const QString& inscription, const QString& firstText,
                                 const QString& inscriptionType, const QString& secondText) {
    msg::ShowBox(msg::BoxKind::Information,
                 EstablishmentLines(inscription, firstText, inscriptionType, secondText) + CatalogueText(code),
                 msg::BoxButtons::Ok, code);
}

void ShowWarningForEstablishment(const QString& text, const QString& inscription, const QString& firstText,
                                 const QString& inscriptionType, const QString& secondText) {
    msg::ShowBox(msg::BoxKind::Warning, EstablishmentLines(inscription, firstText, inscriptionType, secondText) + text,
                 msg::BoxButtons::Ok);
}

bool AskInterrupt() { return forms::AskInterrupt(); }

void ValidateNameEdit(QLineEdit* edit) { ValidateNameEdit(edit, edit->text()); }

void ValidateNameEdit(QLineEdit* edit, const QString& checkedText) {
    const QString code = CheckName(checkedText);
    if (code == QLatin1String("0000")) return;
    ShowMessageByCode(code);
    // The focus goes back once the current focus change has finished.
    QPointer<QLineEdit> target(edit);
    // QPointer makes the delayed call do nothing if the edit is destroyed before the event loop
    // runs it.
    QTimer::singleShot(0, edit, [target] {
        if (target) target->setFocus();
    });
    // The exception stops the caller's work after the message, so the invalid name is not used.
    throw SilentAbort();
}

// ---- Fixed-width text -----------------------------------------------------

QString Spaces(int count) { return count > 0 ? QString(count, QLatin1Char(' ')) : QString(); }

QString Zeros(int count) { return count > 0 ? QString(count, QLatin1Char('0')) : QString(); }

QString PadRight(const QString& text, int width) {
    if (width <= 0) return QString();
    // Longer text is cut: PadRight("abc", 2) is "ab", and PadRight("ab", 4) is "ab  ".
    return (text + Spaces(width - text.size())).left(width);
}

QString PadLeftZeros(const QString& text, int width) {
    if (width <= 0) return QString();
    // Keeps the leftmost characters: "123" at width 5 is "00123", and "123456" at width 5 is
    // "12345".
    return (Zeros(width - text.size()) + text).left(width);
}

QString TrimBoth(const QString& text) {
    int begin = 0;
    int end = text.size();
    while (begin < end && text.at(begin) == QLatin1Char(' ')) ++begin;
    while (end > begin && text.at(end - 1) == QLatin1Char(' ')) --end;
    return text.mid(begin, end - begin);
}

QString RemoveDots(const QString& text) { return trimControl(text).remove(QLatin1Char('.')); }

QString StripMaskChars(const QString& text) {
    QString result = text;
    result.remove(QLatin1Char('.')).remove(QLatin1Char('/')).remove(QLatin1Char('-'));
    return result;
}

QString StripLeadingZeros(const QString& text) {
    int i = 0;
    while (i < text.size() && text.at(i) == QLatin1Char('0')) ++i;
    return text.mid(i);
}

QString ReplaceFirst(const QString& text, const QString& oldPart, const QString& newPart) {
    const int at = text.indexOf(oldPart, 0, Qt::CaseSensitive);
    // The test for an empty oldPart is needed because indexOf finds an empty string at 0.
    if (at < 0 || oldPart.isEmpty()) return text;
    QString result = text;
    return result.replace(at, oldPart.size(), newPart);
}

int MaxInteger(int a, int b) { return a > b ? a : b; }

int StrToIntOrZero(const QString& text) {
    // The common case, a few plain digits, without the copy trimmed() makes.
    if (!text.isEmpty() && text.size() <= 9 && digitsOnly(text)) {
        int value = 0;
        for (QChar c : text) value = value * 10 + (c.unicode() - '0');
        return value;
    }
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

QString ProgramDirectory() { return AppPaths::programFolder(); }

void ClearEdits(QWidget* container) {
    if (!container) return;
    for (QLineEdit* e : container->findChildren<QLineEdit*>()) {
        // The line edits inside combo and spin boxes are not edits of their own.
        QWidget* owner = e->parentWidget();
        // The line edits inside combo and spin boxes are skipped, so those boxes keep their text.
        if (qobject_cast<QComboBox*>(owner) || qobject_cast<QAbstractSpinBox*>(owner)) continue;
        e->clear();
    }
    for (QTextEdit* e : container->findChildren<QTextEdit*>()) e->clear();
    for (QPlainTextEdit* e : container->findChildren<QPlainTextEdit*>()) e->clear();
}

// ---- Tests ----------------------------------------------------------------


bool IsAllZeros(const QString& text) {
    // Empty text is not all zeros.
    if (text.isEmpty()) return false;
    for (QChar c : text)
        if (c != QLatin1Char('0')) return false;
    return true;
}

bool IsPlainText(const QString& text) { return isPlainText(text); }

bool IsLettersOnly(const QString& text) {
    // Empty text passes.
    for (QChar c : text)
        if (!isAsciiLetter(c)) return false;
    return true;
}

bool IsNotRepeatedDigits(const QString& text) {
    if (text.isEmpty()) return false;
    // A value of all zeros counts as not repeated, so the all-zeros case is left to other tests.
    // "1111" fails and "1211" passes.
    if (IsAllZeros(text)) return true;
    for (QChar c : text)
        if (c != text.at(0)) return true;
    return false;
}

bool HasNoFourEqualChars(const QString& text) {
    // The length is measured after trimming, but the scan runs over the untrimmed text. Runs of
    // blanks never fail; "xAAAA" does.
    if (trimmedControl(text).size() <= 3) return true;
    for (int i = 0; i + 3 < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char(' ') && text.at(i + 1) == c && text.at(i + 2) == c && text.at(i + 3) == c) return false;
    }
    return true;
}

int CountWords(const QString& text) {
    const QStringView t = trimmedControl(text);
    if (t.isEmpty()) return 0;
    int words = 1;
    for (int i = 0; i + 1 < t.size(); ++i)
        if (t.at(i) != QLatin1Char(' ') && t.at(i + 1) == QLatin1Char(' ')) ++words;
    return words;
}

bool IsValidEmail(const QString& text) {
    if (text.isEmpty()) return false;
    for (QChar c : text) {
        if (!(isAsciiLetter(c) || isDigit(c) || c == QLatin1Char('-') || c == QLatin1Char('.') ||
              c == QLatin1Char('_') || c == QLatin1Char('@')))
            return false;
    }
    const QString notFirst = QStringLiteral("._-");
    // The address may not start with '.', '_' or '-', and may not end with '.' or '@'. It needs at
    // least one character before the first '@'.
    if (notFirst.contains(text.front())) return false;
    if (text.back() == QLatin1Char('.') || text.back() == QLatin1Char('@')) return false;
    const int at = text.indexOf(QLatin1Char('@'));
    if (at < 1) return false;
    const QString local = text.left(at);
    const QString domain = text.mid(at + 1);
    if (domain.contains(QLatin1Char('@')) || domain.contains(QStringLiteral(".."))) return false;
    const int dot = domain.indexOf(QLatin1Char('.'));
    // The domain needs a dot, and the dot may not be its first character.
    if (dot <= 0) return false;
    if (local.contains(QStringLiteral(".."))) return false;
    if (notFirst.contains(local.back())) return false;
    if (domain.front() == QLatin1Char('_') || domain.front() == QLatin1Char('-')) return false;
    const QString afterDot = domain.mid(dot + 1);
    // Only the text after the domain's first dot is tested for '_' and '-'.
    return !afterDot.contains(QLatin1Char('_')) && !afterDot.contains(QLatin1Char('-'));
}

bool IsValidDate8(const QString& text) {
    // The eight digits are read as they stand; no process-wide format is involved.
    if (text.size() != 8) return false;
    // Eight plain digits, as nearly always, are read in place: the Gregorian
    // calendar's months and leap years, as QDate counts them from year 1.
    int d[8];
    bool plain = true;
    for (int i = 0; i < 8 && plain; ++i) {
        d[i] = text.at(i).unicode() - u'0';
        plain = d[i] >= 0 && d[i] <= 9;
    }
    if (plain) {
        static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        const int day = d[0] * 10 + d[1];
        const int month = d[2] * 10 + d[3];
        const int year = d[4] * 1000 + d[5] * 100 + d[6] * 10 + d[7];
        // The layout is day, month, year. Year 0 is refused, and day 29 of month 2 passes only in
        // a leap year.
        if (year < 1 || month < 1 || month > 12 || day < 1) return false;
        const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
        return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
    }
    // Text that is not eight plain digits goes through IsAllDigits and QDate instead.
    if (!IsAllDigits(text)) return false;
    const QStringView v(text);
    const int day = v.left(2).toInt();
    const int month = v.mid(2, 2).toInt();
    const int year = v.mid(4, 4).toInt();
    return year >= 1 && QDate::isValid(year, month, day);
}

// ---- Code-returning procedures --------------------------------------------

namespace {
QString checkDigitsLength(const QString& text, const QString& length, const QString& shortCode) {
    const QStringView t = trimmedControl(text);
    // The codes are "0040" for no digits or non-digits, "X" for too long, the given code for too
    // short, and "0000" for the exact length. A length text that does not read as a number counts
    // as 0.
    if (!digitsOnly(t)) return QStringLiteral("0040");
    const int wanted = StrToIntOrZero(length);
    if (t.size() > wanted) return QStringLiteral("X");
    if (t.size() < wanted) return shortCode;
    return QStringLiteral("0000");
}
}  // namespace

QString CheckDigitsLength(const QString& text, const QString& length) {
    return checkDigitsLength(text, length, QStringLiteral("0040"));
}

QString CheckDigitsLengthShort3648(const QString& text, const QString& length) {
    return checkDigitsLength(text, length, QStringLiteral("3648"));
}

QString CheckNumeric(const QString& text) {
    return IsAllDigits(trimControl(text)) ? QStringLiteral("0000") : QStringLiteral("0030");
}

QString CheckName(const QString& text) {
    const QStringView t = trimmedControl(text);
    if (!isPlainText(t)) return QStringLiteral("0020");
    // Non-plain text gives "0020"; fewer than three characters after trimming gives "0010".
    if (t.size() < 3) return QStringLiteral("0010");
    return QStringLiteral("0000");
}

// ---- Display formats ------------------------------------------------------

QString FormatInscricao(const QString& number, const QString& inscriptionType) {
    const QString type = inscriptionType.trimmed();
    QString n = number;
    // A type-3 number of twelve characters gets "00" in front, so both stored forms are shown
    // alike.
    if (type == QLatin1String("3") && n.size() == 12) n = QStringLiteral("00") + n;
    // Type 1 is laid out as 2.3.3/4-2 over fourteen digits, for example "12.345.678/0001-90".
    if (type == QLatin1String("1"))
        return n.mid(0, 2) + QLatin1Char('.') + n.mid(2, 3) + QLatin1Char('.') + n.mid(5, 3) + QLatin1Char('/') +
               n.mid(8, 4) + QLatin1Char('-') + n.mid(12, 2);
    if (type == QLatin1String("3"))
        return n.mid(2, 5) + QLatin1Char('.') + n.mid(7, 5) + QLatin1Char('-') + n.mid(12, 2);
    return n;
}

QString FormatInscricaoOrCpf(const QString& number, const QString& inscriptionType) {
    const QString type = inscriptionType.trimmed();
    if (type != QLatin1String("4")) return FormatInscricao(number, inscriptionType);
    // An eleven-digit CPF gets "000" in front and is shown as 3.3.3-2 from position 3 on.
    const QString n = number.size() == 11 ? QStringLiteral("000") + number : number;
    return n.mid(3, 3) + QLatin1Char('.') + n.mid(6, 3) + QLatin1Char('.') + n.mid(9, 3) + QLatin1Char('-') +
           n.mid(12, 2);
}

QString FormatPisPasep(const QString& p) {
    return p.mid(0, 3) + QLatin1Char('.') + p.mid(3, 5) + QLatin1Char('.') + p.mid(8, 2) + QLatin1Char('.') +
           p.mid(10, 1);
}

QString FormatDate8(const QString& d) {
    return d.mid(0, 2) + QLatin1Char('/') + d.mid(2, 2) + QLatin1Char('/') + d.mid(4, 4);
}

QString FormatPhone(const QString& phone) {
    const QString p = StripLeadingZeros(phone);
    if (p.size() < 5) return p;
    // Leading zeros go and a hyphen comes before the last four digits: "0034561234" becomes
    // "3456-1234". Fewer than five digits are returned without a hyphen.
    return p.left(p.size() - 4) + QLatin1Char('-') + p.right(4);
}

QString MonthName(const QString& month) {
    if (!IsAllDigits(month)) return QString();
    bool ok = false;
    const int m = trimControl(month).toInt(&ok);
    if (!ok) return QString();
    static const char* const names[] = {"Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho",
                                        "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};
    if (m >= 1 && m <= 12) return QString::fromUtf8(names[m - 1]);
    // Month 99 names the yearly total; any other number gives empty text.
    if (m == 99) return QStringLiteral("Totalização");
    return QString();
}

QString FormatMoney9Cents(const QString& cents) { return formatMoneyCents(cents, 7); }

QString FormatMoney8Cents(const QString& cents) { return formatMoneyCents(cents, 6); }

QString FormatMoneyText(const QString& amount) { return formatMoneyText(amount, false); }

QString FormatMoneyTextWide(const QString& amount) { return formatMoneyText(amount, true); }

// ---- Transmission receipt -------------------------------------------------

QString ReceiptPath(const QString& declarationPath) {
    // Only the file's own extension names the receipt: a ".dec" elsewhere in
    // the path (a folder "x.dec") must stay as it is.
    const QFileInfo info(declarationPath);
    // The ".dec" extension is matched in any letter case; any other extension gives empty text.
    if (info.suffix().compare(QLatin1String("dec"), Qt::CaseInsensitive) != 0) return QString();
    const QString receiptName = info.completeBaseName() + QStringLiteral(".rec");
    // The receipt has the declaration's full base name with ".rec", and is looked up by
    // AppPaths::findNoCase in the declaration's folder.
    return AppPaths::findNoCase(info.path(), receiptName);
}
