#pragma once

#include <cstdint>
#include <stdexcept>

namespace kelvaro {

// Wide enough for the product of two amounts and a percentage factor before it is rounded.
__extension__ typedef __int128 Wide;

// How a value that falls between two representable neighbours is decided.
enum class Rounding {
    HalfAwayFromZero,
    HalfEven,
};

// One rule per purpose, named here and used by name everywhere else.
//
// What is kept: amounts to four decimals (products, quotients, text with more decimals) and values bound
// to a column with fewer decimals, halves away from zero as the database rounds its NUMERIC values.
inline constexpr Rounding StorageRounding = Rounding::HalfAwayFromZero;
// What the business rules round to a step of their own: the till's totals, VAT and withholdings to the
// multiple of 10^D, article prices to their rounding digit, the hundredths of an amount in words; exact
// halves to the even neighbour.
inline constexpr Rounding RuleRounding = Rounding::HalfEven;

// num / den to a whole number by the rule. A zero den gives 0.
Wide divideRounded(Wide num, Wide den, Rounding rule);

// An amount, or an intermediate of one, that does not fit: the operation is refused and reported instead
// of wrapping around to a wrong value.
class MoneyOverflow : public std::overflow_error
{
public:
    MoneyOverflow();
};

// The value as 64 bits; MoneyOverflow when it does not fit.
int64_t narrowed(Wide v);
// a x b; MoneyOverflow when it does not fit in 128 bits.
Wide multipliedWide(Wide a, Wide b);

} // namespace kelvaro
