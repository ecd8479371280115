/*
 * Converts between QVariant values and the engine's scaled 64-bit integers without using binary
 * floating point. Every path reduces the input to a 128-bit count of units at some number of
 * decimals and then rescales it to the column's decimals. Rescaling rounds by the storage rule
 * when decimals are dropped and refuses any result beyond 64 bits. Doubles are first written as
 * fixed-format text, so they share the text parser. Reading back chooses an integer, Money or
 * exact text according to the column's decimals.
 */
#include "platform/data/numeric.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "platform/types/money.h"
#include "platform/types/rounding.h"

namespace kelvaro::data {

namespace {
// 128 bits leave room for a 64-bit value times 10^18, and for the parser's overflow check, without
// wrapping.
__extension__ typedef __int128 i128;

// 10^18 is the largest power of ten used; it still fits in 64 bits.
constexpr int maxDecimals = 18;

i128 pow10(int n)
{
    i128 r = 1;
    while (n-- > 0)
        r *= 10;
    return r;
}

std::optional<qint64> fits(i128 v)
{
    if (v > std::numeric_limits<qint64>::max() || v < std::numeric_limits<qint64>::min())
        return std::nullopt;
    return qint64(v);
}

// units with `from` decimals expressed with `to` decimals, by the storage rule.
std::optional<qint64> rescale(i128 units, int from, int to)
{
    if (to >= from)
        return fits(units * pow10(to - from));
    // Dropping decimals divides with StorageRounding: 10050 units at 4 decimals become 10050 / 100
    // at 2 decimals, and the rounding rule decides what happens to the half.
    return fits(divideRounded(units, pow10(from - to), StorageRounding));
}

// Plain decimal text: optional sign, digits, optional point and digits; blanks around are allowed.
std::optional<qint64> parseText(const QString &input, int decimals)
{
    const QString text = input.trimmed();
    int i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        negative = text[i++] == QLatin1Char('-');
    i128 units = 0;
    int digits = 0, fraction = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('.') && !point) {
            point = true;
            continue;
        }
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        ++digits;
        // Digits beyond what any column keeps only decide the rounding: keep one more than needed.
        if (point && fraction > decimals)
            continue;
        // With 2 decimals, "1.2349" collects 1234 at 3 decimals and skips the 9; rescale then
        // takes 1234 from 3 decimals to 2.
        units = units * 10 + c.digitValue();
        if (point)
            ++fraction;
        // Integer digits are never skipped, so a long integer part stops here once it passes ten
        // times the 64-bit maximum, well before 128 bits would wrap.
        if (units > i128(std::numeric_limits<qint64>::max()) * 10)
            return std::nullopt;
    }
    // Empty text, a lone sign or a lone point has no digits and is refused.
    if (digits == 0)
        return std::nullopt;
    return rescale(negative ? -units : units, fraction, decimals);
}
} // namespace

std::optional<qint64> toScaled(const QVariant &value, int decimals)
{
    // Decimals outside 0 to 18, null values and any type not listed below all give nullopt.
    if (decimals < 0 || decimals > maxDecimals || value.isNull())
        return std::nullopt;
    if (value.metaType() == QMetaType::fromType<Money>())
        return rescale(value.value<Money>().raw(), 4, decimals);
    switch (value.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return rescale(value.toLongLong(), 0, decimals);
    case QMetaType::ULongLong:
        // Unsigned 64-bit values pass through 128 bits, so values above the signed maximum are
        // refused by fits() instead of turning negative.
        return rescale(i128(value.toULongLong()), 0, decimals);
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        if (!std::isfinite(d))
            return std::nullopt;
        char buffer[512];
        // Fixed format with no precision gives the shortest digits that read back as the same
        // double, so the parser sees "1.005" rather than its binary expansion.
        const auto r = std::to_chars(buffer, buffer + sizeof buffer, d, std::chars_format::fixed);
        if (r.ec != std::errc())
            return std::nullopt;
        return parseText(QString::fromLatin1(buffer, int(r.ptr - buffer)), decimals);
    }
    case QMetaType::QString:
    case QMetaType::QByteArray:
        return parseText(value.toString(), decimals);
    default:
        return std::nullopt;
    }
}

QString scaledText(qint64 units, int decimals)
{
    const bool negative = units < 0;
    // Through 128 bits so that the smallest 64-bit value has a positive counterpart.
    const i128 a = negative ? -i128(units) : i128(units);
    const i128 div = pow10(decimals);
    // Example: -12345 units with 2 decimals gives a = 12345, which is 123 before the point and 45
    // after it.
    QString s = QString::number(qulonglong(a / div));
    if (decimals > 0)
        s += QLatin1Char('.') +
             QString::number(qulonglong(a % div)).rightJustified(decimals, QLatin1Char('0'));
    return negative ? QLatin1Char('-') + s : s;
}

QVariant fromScaled(qint64 units, int decimals)
{
    if (decimals == 0)
        return qlonglong(units);
    // With 1 to 4 decimals the value becomes Money when, scaled to 4 decimals, it still fits in 64
    // bits; otherwise, and for more than 4 decimals, exact text is returned.
    if (decimals <= 4) {
        if (const auto raw = rescale(units, decimals, 4))
            return QVariant::fromValue(Money::fromRaw(*raw));
    }
    return scaledText(units, decimals);
}

} // namespace kelvaro::data
