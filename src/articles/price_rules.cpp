/*
 * Price rounding built on half-even rounding, plus the weekday bit that price lists use.
 */
#include "articles/price_rules.h"

#include "platform/types/money_math.h"

namespace kelvaro::articles {

Money roundToPowerOfTen(Money value, int digit)
{
    return roundHalfEven(value, digit);
}

Money roundToFifty(Money price, Money factor)
{
    const Money doubled = (factor.isZero() ? price : price.multiplied(factor)) * 2;
    // Example: 160 doubles to 320, rounds to 300 and halves to 150.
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
