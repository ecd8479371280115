/*
 * Builds literal text for composed SQL. Strings are single-quoted with each inner quote doubled.
 * Dates go through the shared date text form, and numbers through plain decimal formatting.
 * Identifiers pass only when they match a fixed pattern; anything else gives an empty string.
 */
#include "platform/data/sqlquote.h"

#include <QRegularExpression>

#include "platform/types/clock.h"

namespace kelvaro::sql {

QString quote(const QString &text)
{
    QString s = text;
    // Example: O'Hara becomes 'O''Hara'.
    s.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

QString quote(const char *text)
{
    return quote(QString::fromUtf8(text));
}

QString quote(const QDate &date)
{
    return quote(dates::toText(date));
}

QString number(qint64 n)
{
    return QString::number(n);
}

QString number(const Money &m)
{
    return m.toPlainString();
}

QString number(double d, int decimals)
{
    // Fixed notation with exactly `decimals` digits after the point, never exponent form.
    return QString::number(d, 'f', decimals);
}

QString identifier(const QString &name)
{
    // Anchored at both ends of the whole text: "$" alone would also accept a final line break.
    static const QRegularExpression re(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z][A-Za-z0-9_$]{0,62}")));
    // Accepted names are one letter followed by at most 62 letters, digits, '_' or '$'.
    return re.match(name).hasMatch() ? name : QString();
}

} // namespace kelvaro::sql
