#pragma once

#include <QChar>
#include <QString>

#include "platform/types/money.h"

namespace kelvaro {

// How amounts and quantities look on paper: the separators and currency symbol of the workstation's
// regional settings. The program never sets them; a document printed on a till follows the till.
struct NumberFormat
{
    QChar decimalPoint = QLatin1Char('.');
    QChar groupSeparator = QLatin1Char(',');
    // Text before and after the digits of a currency amount ("$" and "" for "$1.234,00").
    QString currencyPrefix = QStringLiteral("$");
    QString currencySuffix;

    // The machine's regional settings; a locale without a currency symbol of its own gets "$" in front.
    static NumberFormat system();

    // The value rounded half away from zero to `decimals` places (0 or more), with the group separator
    // every three digits when `groups` is set.
    QString number(Money value, int decimals, bool groups = true) const;
    // The number with groups, inside the currency prefix and suffix; the minus sign goes first.
    QString currency(Money value, int decimals) const;
};

} // namespace kelvaro
