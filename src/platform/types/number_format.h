#pragma once

#include <QChar>
#include <QString>
#include <optional>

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

    // An amount typed the way `number` shows it: the decimal separator of this format, group separators
    // only where they group (between groups of three digits of the whole part, "1,234,567.5"). None for
    // text that is no such number, that is ambiguous ("1,5" where the comma groups, "1.234,5" where the
    // point is the decimal separator) or that does not fit; `why` then says why, in Spanish.
    std::optional<Money> read(const QString &text, QString *why = nullptr) const;
};

} // namespace kelvaro
