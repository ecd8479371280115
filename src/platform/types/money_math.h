#pragma once

#include "platform/types/money.h"

namespace kelvaro {

// Amount arithmetic whose results are rounded once, exact halves going to the even neighbour, as the
// stored amounts of tickets and invoices are. Intermediate products are exact (128-bit), so a chain like
// price x quantity x (100 - discount) / 100 is rounded only where the result is kept.

// An exact ratio num / den, both in ten-thousandths, ready to be rounded.
struct Ratio
{
    __extension__ __int128 num = 0;
    __extension__ __int128 den = 1;
};

// The nearest multiple of 10^digit (digit 0 = units, 2 = hundreds, -2 = cents; below -4 counts as -4),
// an exact half going to the even multiple.
Money roundHalfEven(Ratio value, int digit);
Money roundHalfEven(Money value, int digit);
// The same, an exact half going to the larger neighbour (2.5 gives 3, -2.5 gives -2).
Money roundHalfUp(Ratio value, int digit);
Money roundHalfUp(Money value, int digit);

// value x percent / 100 and value x rate / 1000, exact until rounded.
Ratio percentOf(Money value, Money percent);
Ratio perThousandOf(Money value, Money rate);
// value x num / den.
Ratio scaled(Money value, Money num, Money den);

// Kept to four decimals, halves to even.
inline Money stored(Ratio r)
{
    return roundHalfEven(r, -4);
}

} // namespace kelvaro
