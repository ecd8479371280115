#pragma once

#include <QString>
#include <QVariant>
#include <compare>
#include <cstdint>
#include <optional>

#include "platform/types/rounding.h"

namespace kelvaro {

// Fixed-point amount with four decimals, kept as a 64-bit count of ten-thousandths,
// so that sums of prices and payments never pick up binary floating-point error. No operation wraps:
// a result that does not fit throws MoneyOverflow, which reaches the error handler like any other
// failure; text that does not fit is not a number.
class Money
{
public:
    static constexpr int64_t Scale = 10000;

    constexpr Money() = default;
    static constexpr Money fromRaw(int64_t raw)
    {
        Money m;
        m.m_raw = raw;
        return m;
    }
    static constexpr Money fromInt(int64_t units) { return fromRaw(units) * Scale; }
    // Parses "1234", "-12.5", "0.0001"; a comma is not a decimal separator here. Extra decimals are
    // rounded by the storage rule. None for what is not a number or does not fit.
    static std::optional<Money> parse(const QString &text);
    // Reads a database value: amounts arrive as Money, wider decimals as exact text, integers as ints.
    // Null and text that is no number read as 0; a number that does not fit throws MoneyOverflow.
    static Money fromVariant(const QVariant &v);
    // Only for values that were floating point to begin with (rates, quantities given as doubles). Not a
    // number, infinite or too large: MoneyOverflow.
    static Money fromDouble(double d);

    constexpr int64_t raw() const { return m_raw; }
    double toDouble() const { return double(m_raw) / double(Scale); }
    // Plain decimal notation with a point and exactly `decimals` places (0..4), rounding half away from zero.
    QString toString(int decimals = 4) const;
    // Shortest plain decimal notation ("12.5", "3"), for composed SQL and payloads.
    QString toPlainString() const;

    int64_t integerPart() const { return m_raw / Scale; }
    int64_t fractionRaw() const { return m_raw % Scale; }

    // Rounds to the given number of decimals (may be negative: -2 = hundreds) by the storage rule.
    Money rounded(int decimals) const;

    constexpr Money operator+(Money o) const
    {
        int64_t r = 0;
        if (__builtin_add_overflow(m_raw, o.m_raw, &r))
            throw MoneyOverflow();
        return fromRaw(r);
    }
    constexpr Money operator-(Money o) const
    {
        int64_t r = 0;
        if (__builtin_sub_overflow(m_raw, o.m_raw, &r))
            throw MoneyOverflow();
        return fromRaw(r);
    }
    constexpr Money operator-() const { return Money() - *this; }
    Money &operator+=(Money o) { return *this = *this + o; }
    Money &operator-=(Money o) { return *this = *this - o; }
    // Multiplication by an integer count is exact.
    constexpr Money operator*(int64_t n) const
    {
        int64_t r = 0;
        if (__builtin_mul_overflow(m_raw, n, &r))
            throw MoneyOverflow();
        return fromRaw(r);
    }
    // Product of two amounts (price x quantity with four decimals), kept by the storage rule.
    Money multiplied(Money o) const;
    // Quotient kept by the storage rule; division by zero gives zero.
    Money divided(Money o) const;

    constexpr auto operator<=>(const Money &) const = default;
    constexpr bool isZero() const { return m_raw == 0; }

private:
    int64_t m_raw = 0;
};

} // namespace kelvaro

Q_DECLARE_METATYPE(kelvaro::Money)
