#pragma once

#include <QString>
#include <QVariant>
#include <optional>

#include "platform/types/money.h"

namespace kelvaro::printing {

struct LayoutItem;

// The part of a text that a layout item prints, by its length (DAFO_LONG), first character (DAFO_INI),
// word rule (DAFO_CORTARPALABRAS) and widening (DAFO_JUSTIFICA 'A'). Empty when the item has no length.
QString layoutText(const QString &text, const LayoutItem &item);
// The plain cut some windows use: DAFO_LONG characters from DAFO_INI, no word rule, no widening.
QString plainLayoutText(const QString &text, const LayoutItem &item);

// Decimals of a number from its format text: the integer it holds, else 2.
int layoutDecimals(const QString &format);

// A date as "dddd, mmmm d, yyyy" with the Spanish names of days and months; empty for no date.
QString dateInWords(const QVariant &value);

// A value text of a numeric column as an amount: nullopt for an empty value (nothing to print);
// `ok` false when the text is not a number.
std::optional<Money> layoutAmount(const QVariant &value, bool *ok);

} // namespace kelvaro::printing
