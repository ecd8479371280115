/*
 * Inserts a comma every three digits into the whole part of an amount's plain text. The sign and
 * the point with its decimals are kept exactly as toString wrote them.
 */
#include "platform/types/number_text.h"

namespace kelvaro {

QString groupedAmount(Money value, int decimals)
{
    const QString plain = value.toString(decimals);
    const bool negative = plain.startsWith(QLatin1Char('-'));
    const qsizetype point = plain.indexOf(QLatin1Char('.'));
    const QString digits =
        plain.mid(negative ? 1 : 0, (point < 0 ? plain.size() : point) - (negative ? 1 : 0));
    QString grouped;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // For 1234567, commas go before indexes 1 and 4, giving 1,234,567.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += QLatin1Char(',');
        grouped += digits[i];
    }
    return (negative ? QStringLiteral("-") : QString()) + grouped +
           (point < 0 ? QString() : plain.mid(point));
}

} // namespace kelvaro
