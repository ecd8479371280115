#include "articles/price_rules.h"

#include <algorithm>

namespace kelvaro::articles {

Money roundToPowerOfTen(Money value, int digit)
{
    // Money keeps four decimals: a digit of -4 or below leaves nothing to round, and 10^14 is the widest
    // step that still fits the raw count.
    if (digit <= -4)
        return value;
    digit = std::min(digit, 14);
    int64_t unit = 1;
    for (int i = 0; i < digit + 4; ++i)
        unit *= 10;
    const int64_t raw = value.raw();
    int64_t quotient = raw / unit;
    const int64_t rest = raw % unit < 0 ? -(raw % unit) : raw % unit;
    if (rest * 2 > unit || (rest * 2 == unit && quotient % 2 != 0))
        quotient += raw < 0 ? -1 : 1;
    return Money::fromRaw(quotient * unit);
}

Money roundToFifty(Money price, Money factor)
{
    const Money doubled = (factor.isZero() ? price : price.multiplied(factor)) * 2;
    return Money::fromRaw(roundToPowerOfTen(doubled, 2).raw() / 2);
}

Money roundPrice(Money price, std::optional<Money> priceFactor, int digit)
{
    if (digit == 5)
        return roundToFifty(price, priceFactor.value_or(Money()));
    return roundToPowerOfTen(priceFactor ? price.multiplied(*priceFactor) : price, digit);
}

int weekdayBit(const QDate &day)
{
    return 1 << day.dayOfWeek();
}

} // namespace kelvaro::articles
