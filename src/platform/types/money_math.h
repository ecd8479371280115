#pragma once

#include "platform/types/money.h"

namespace kelvaro {

// Amount arithmetic whose results are rounded once, where they are kept. Intermediate products are exact
// (128-bit), so a chain like price x quantity x (100 - discount) / 100 is rounded only where the result
// is kept, and by the rule of its purpose (rounding.h). Nothing wraps: MoneyOverflow instead.

// An exact ratio num / den, both in ten-thousandths, ready to be rounded.
struct Ratio
{
    Wide num = 0;
    Wide den = 1;
};

// The nearest multiple of 10^digit (digit 0 = units, 2 = hundreds, -2 = cents; below -4 counts as -4),
// an exact half going to the even multiple (RuleRounding).
Money roundHalfEven(Ratio value, int digit);
Money roundHalfEven(Money value, int digit);

// value x percent / 100 and value x rate / 1000, exact until rounded.
Ratio percentOf(Money value, Money percent);
Ratio perThousandOf(Money value, Money rate);
// value x num / den.
Ratio scaled(Money value, Money num, Money den);

// Kept to four decimals by the storage rule.
Money stored(Ratio r);

} // namespace kelvaro
