#pragma once

#include <QString>

#include "platform/types/money.h"

namespace kelvaro {

// An amount as people read it on screen: thousands grouped with commas, a point before the decimals,
// the given number of decimals (0..4, rounded half away from zero): 1234.5 -> "1,234.50".
QString groupedAmount(Money value, int decimals = 2);

} // namespace kelvaro
