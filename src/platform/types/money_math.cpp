#include "platform/types/money_math.h"

#include <algorithm>

namespace kelvaro {

namespace {
Wide pow10(int n)
{
    Wide r = 1;
    while (n-- > 0)
        r *= 10;
    return r;
}

// num / (den x unit) by the rule, in units. A denominator too large for 128 bits is more than twice any
// numerator these ratios hold, so the quotient is below one half and rounds to 0.
Money roundTo(Ratio value, Wide unit, Rounding rule)
{
    Wide den = 0;
    if (__builtin_mul_overflow(value.den, unit, &den))
        return Money();
    return Money::fromRaw(narrowed(multipliedWide(divideRounded(value.num, den, rule), unit)));
}
} // namespace

Money roundHalfEven(Ratio value, int digit)
{
    // Past 10^18 every amount rounds to zero; the unit stays well inside 128 bits.
    return roundTo(value, pow10(std::clamp(digit, -4, 18) + 4), RuleRounding);
}

Money roundHalfEven(Money value, int digit)
{
    return roundHalfEven(Ratio{value.raw(), 1}, digit);
}

Money stored(Ratio r)
{
    return roundTo(r, 1, StorageRounding);
}

Ratio percentOf(Money value, Money percent)
{
    return {Wide(value.raw()) * percent.raw(), Wide(100) * Money::Scale};
}

Ratio perThousandOf(Money value, Money rate)
{
    return {Wide(value.raw()) * rate.raw(), Wide(1000) * Money::Scale};
}

Ratio scaled(Money value, Money num, Money den)
{
    return {Wide(value.raw()) * num.raw(), Wide(den.raw())};
}

} // namespace kelvaro
