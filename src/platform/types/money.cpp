#include "platform/types/money.h"

#include <cmath>

namespace kelvaro {

namespace {
__extension__ typedef __int128 i128;

int64_t pow10(int n)
{
    int64_t r = 1;
    while (n-- > 0)
        r *= 10;
    return r;
}

// Integer division rounding half away from zero.
int64_t divRound(i128 num, i128 den)
{
    if (den == 0)
        return 0;
    bool neg = (num < 0) != (den < 0);
    if (num < 0)
        num = -num;
    if (den < 0)
        den = -den;
    i128 q = num / den;
    i128 r = num % den;
    if (r * 2 >= den)
        ++q;
    return int64_t(neg ? -q : q);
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
    i128 intPart = 0;
    int digits = 0;
    for (; i < text.size() && text[i].isDigit(); ++i, ++digits) {
        intPart = intPart * 10 + text[i].digitValue();
        if (intPart > i128(INT64_MAX / Scale))
            return std::nullopt;
    }
    i128 frac = 0;
    int fracDigits = 0;
    bool roundUp = false;
    if (i < text.size() && text[i] == QLatin1Char('.')) {
        ++i;
        for (; i < text.size() && text[i].isDigit(); ++i) {
            if (fracDigits < 4) {
                frac = frac * 10 + text[i].digitValue();
                ++fracDigits;
            } else if (fracDigits == 4) {
                roundUp = text[i].digitValue() >= 5;
                ++fracDigits;
            }
            ++digits;
        }
    }
    if (i != text.size() || digits == 0)
        return std::nullopt;
    for (int k = std::min(fracDigits, 4); k < 4; ++k)
        frac *= 10;
    i128 raw = intPart * Scale + frac + (roundUp ? 1 : 0);
    return fromRaw(int64_t(neg ? -raw : raw));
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
    default:
        break;
    }
    const QString text = v.toString();
    if (auto m = parse(text))
        return *m;
    return parseExponent(text).value_or(Money());
}

// The driver hands some NUMERIC values over in shortest notation ("5e+05" for 500000): the mantissa's
// point is moved by the exponent in the text itself, so that no binary rounding creeps in.
std::optional<Money> Money::parseExponent(const QString &input)
{
    const QString text = input.trimmed();
    const qsizetype e = text.indexOf(QLatin1Char('e'), 0, Qt::CaseInsensitive);
    if (e <= 0)
        return std::nullopt;
    bool ok = false;
    const int exponent = text.mid(e + 1).toInt(&ok);
    if (!ok || exponent < -30 || exponent > 30)
        return std::nullopt;
    QString mantissa = text.left(e);
    QString sign;
    if (mantissa.startsWith(QLatin1Char('-')) || mantissa.startsWith(QLatin1Char('+'))) {
        sign = mantissa.left(1);
        mantissa.remove(0, 1);
    }
    qsizetype point = mantissa.indexOf(QLatin1Char('.'));
    if (point < 0)
        point = mantissa.size();
    else
        mantissa.remove(point, 1);
    if (mantissa.isEmpty() || mantissa.contains(QLatin1Char('.')))
        return std::nullopt;
    point += exponent;
    if (point <= 0)
        mantissa = QStringLiteral("0.") + QString(-point, QLatin1Char('0')) + mantissa;
    else if (point >= mantissa.size())
        mantissa += QString(point - mantissa.size(), QLatin1Char('0'));
    else
        mantissa.insert(point, QLatin1Char('.'));
    return parse(sign + mantissa);
}

Money Money::fromDouble(double d)
{
    return fromRaw(int64_t(std::llround(d * double(Scale))));
}

QString Money::toString(int decimals) const
{
    decimals = std::clamp(decimals, 0, 4);
    int64_t unit = pow10(4 - decimals);
    int64_t v = divRound(m_raw, unit);
    bool neg = v < 0;
    uint64_t a = neg ? uint64_t(-v) : uint64_t(v);
    uint64_t div = uint64_t(pow10(decimals));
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
    int64_t unit = pow10(4 - decimals);
    return fromRaw(divRound(m_raw, unit) * unit);
}

Money Money::multiplied(Money o) const
{
    return fromRaw(divRound(i128(m_raw) * o.m_raw, Scale));
}

Money Money::divided(Money o) const
{
    return fromRaw(divRound(i128(m_raw) * Scale, o.m_raw));
}

} // namespace kelvaro
