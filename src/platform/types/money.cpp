#include "platform/types/money.h"

#include <QRegularExpression>
#include <cmath>

namespace kelvaro {

namespace {
// Amounts read from the database are Money; callers that want their text or a double get it exactly.
const bool convertible = [] {
    QMetaType::registerConverter<Money, QString>(&Money::toPlainString);
    QMetaType::registerConverter<Money, double>(&Money::toDouble);
    return true;
}();

Wide pow10(int n)
{
    Wide r = 1;
    while (n-- > 0)
        r *= 10;
    return r;
}
} // namespace

std::optional<Money> Money::parse(const QString &input)
{
    QString text = input.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    bool neg = false;
    int i = 0;
    if (text[0] == QLatin1Char('-') || text[0] == QLatin1Char('+')) {
        neg = text[0] == QLatin1Char('-');
        i = 1;
    }
    // Only ASCII digits: other scripts' digits are no amount a person or a peer meant.
    const auto digit = [&text](int k) {
        return k < text.size() && text[k] >= QLatin1Char('0') && text[k] <= QLatin1Char('9');
    };
    Wide intPart = 0;
    int digits = 0;
    for (; digit(i); ++i, ++digits) {
        intPart = intPart * 10 + text[i].digitValue();
        if (intPart > Wide(INT64_MAX / Scale) + 1)
            return std::nullopt;
    }
    // Decimals beyond the fourth only decide the rounding: kept as a fraction of their own.
    Wide frac = 0, fracScale = 1;
    Wide rest = 0, restScale = 1;
    if (i < text.size() && text[i] == QLatin1Char('.')) {
        ++i;
        for (; digit(i); ++i, ++digits) {
            if (fracScale < Scale) {
                frac = frac * 10 + text[i].digitValue();
                fracScale *= 10;
            } else if (restScale < Wide(1) << 100) {
                rest = rest * 10 + text[i].digitValue();
                restScale *= 10;
            }
        }
    }
    if (i != text.size() || digits == 0)
        return std::nullopt;
    frac *= Scale / int64_t(fracScale);
    Wide raw = intPart * Scale + frac + divideRounded(rest, restScale, StorageRounding);
    if (neg)
        raw = -raw;
    if (raw > Wide(INT64_MAX) || raw < Wide(INT64_MIN))
        return std::nullopt;
    return fromRaw(int64_t(raw));
}

Money Money::fromVariant(const QVariant &v)
{
    if (v.isNull())
        return {};
    if (v.canConvert<Money>() && v.metaType() == QMetaType::fromType<Money>())
        return v.value<Money>();
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
        return fromInt(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return fromDouble(v.toDouble());
    default: {
        const QString text = v.toString();
        if (const auto m = parse(text))
            return *m;
        // A number too large for an amount (a wide decimal column comes as text) is no zero.
        static const QRegularExpression number(QStringLiteral("^\\s*[-+]?[0-9]+(\\.[0-9]*)?\\s*$"));
        if (number.match(text).hasMatch())
            throw MoneyOverflow();
        return {};
    }
    }
}

Money Money::fromDouble(double d)
{
    const double scaled = std::round(d * double(Scale));
    // 2^63 is the first value past the range; NaN fails both comparisons.
    if (!(scaled < 9223372036854775808.0 && scaled >= -9223372036854775808.0))
        throw MoneyOverflow();
    return fromRaw(int64_t(scaled));
}

QString Money::toString(int decimals) const
{
    decimals = std::clamp(decimals, 0, 4);
    const int64_t v = int64_t(divideRounded(m_raw, pow10(4 - decimals), StorageRounding));
    const bool neg = v < 0;
    // Through unsigned arithmetic, so the most negative amount has a magnitude too.
    const uint64_t a = neg ? uint64_t(0) - uint64_t(v) : uint64_t(v);
    const uint64_t div = uint64_t(pow10(decimals));
    QString s = QString::number(a / div);
    if (decimals > 0)
        s += QLatin1Char('.') + QString::number(a % div).rightJustified(decimals, QLatin1Char('0'));
    return neg ? QLatin1Char('-') + s : s;
}

QString Money::toPlainString() const
{
    QString s = toString(4);
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    return s;
}

Money Money::rounded(int decimals) const
{
    if (decimals >= 4)
        return *this;
    // Past 10^19 every amount rounds to zero; the unit stays well inside 128 bits.
    const Wide unit = pow10(4 - std::max(decimals, -20));
    return fromRaw(narrowed(divideRounded(m_raw, unit, StorageRounding) * unit));
}

Money Money::multiplied(Money o) const
{
    return fromRaw(narrowed(divideRounded(Wide(m_raw) * o.m_raw, Scale, StorageRounding)));
}

Money Money::divided(Money o) const
{
    return fromRaw(narrowed(divideRounded(Wide(m_raw) * Scale, o.m_raw, StorageRounding)));
}

} // namespace kelvaro
