/*
 * Text helpers over QString: sizes come from a host measurer, and case-insensitive ordering uses
 * one shared collator set to Brazilian Portuguese, whose results are clamped to -1, 0 or 1.
 */
#include "listview/LumeWideStrings.h"

#include <QCollator>
#include <QLocale>

namespace lume {

const QString WideLineBreak = QStringLiteral("\r\n");

QSize WideTextExtentFont(const QString& text, const QFont& font, ILumeMeasurer* measurer) {
    // An empty text or a missing measurer answers 0 x 0 without calling the measurer.
    if (text.isEmpty() || !measurer) return {0, 0};
    return measurer->TextExtent(text, font);
}

const QCollator& WideTextCollator() {
    // One collator for the run: making one per comparison would dominate sorting.
    static const QCollator collator = [] {
        QCollator c{QLocale(QLocale::Portuguese, QLocale::Brazil)};
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator;
}

int CompareWideTextNoCase(const QString& a, const QString& b) {
    const int r = WideTextCollator().compare(a, b);
    // The collator may answer any signed value. For example, 7 becomes 1, so callers can test for
    // exact values.
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

QString WideStrLower(const QString& text) { return text.toLower(); }

}  // namespace lume
