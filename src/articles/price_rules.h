#pragma once

#include <QDate>
#include <optional>

#include "platform/types/money.h"

namespace kelvaro::articles {

// A price rounded to a multiple of 10^digit (0 units, 2 hundreds, -2 hundredths), exact halves going to
// the even neighbour.
Money roundToPowerOfTen(Money value, int digit);

// The multiple of 50 nearest to price × factor (factor 0 = none): doubled, rounded to hundreds as above,
// halved; so an odd multiple of 25 goes to the even hundred (75 and 125 both give 100).
Money roundToFifty(Money price, Money factor);

// A list price as documents show it: with rounding digit 5 the nearest 50 of price × factor; any other
// digit rounds price × factor (or the bare price when the unit has no price factor) to its power of ten.
Money roundPrice(Money price, std::optional<Money> priceFactor, int digit);

// The weekday bit of price lists: Monday 2, Tuesday 4 ... Sunday 128.
int weekdayBit(const QDate &day);

} // namespace kelvaro::articles
