/*
 * Formats and reads amounts using one workstation's separators and currency placement. system
 * fills a format from the system locale. number rounds a value and writes its digits with groups,
 * and currency puts the symbol around that text. read parses typed text strictly back into Money
 * and gives a Spanish reason when it refuses; the example in that reason is drawn with number.
 */
#include "platform/types/number_format.h"

#include <QLocale>

namespace kelvaro {

NumberFormat NumberFormat::system()
{
    const QLocale loc = QLocale::system();
    NumberFormat f;
    // Only the first character is kept. A field the locale leaves empty keeps its default.
    if (!loc.decimalPoint().isEmpty())
        f.decimalPoint = loc.decimalPoint().at(0);
    if (!loc.groupSeparator().isEmpty())
        f.groupSeparator = loc.groupSeparator().at(0);
    const QString symbol = loc.currencySymbol(QLocale::CurrencySymbol);
    // A machine without regional settings of its own shows pesos the usual way.
    if (symbol.isEmpty())
        return f;
    // Where the locale puts the symbol, read off a sample: "$7", "7 €".
    const QString sample = loc.toCurrencyString(qlonglong(7), symbol);
    // A sample of "7 €" puts the digit at 0, so the prefix is empty and the suffix is " €". A
    // sample of "$7" gives the prefix "$". With no 7 found, the symbol goes in front.
    const int digit = sample.indexOf(QLatin1Char('7'));
    if (digit < 0) {
        f.currencyPrefix = symbol;
        f.currencySuffix.clear();
    } else {
        f.currencyPrefix = sample.left(digit);
        f.currencySuffix = sample.mid(digit + 1);
    }
    return f;
}

QString NumberFormat::number(Money value, int decimals, bool groups) const
{
    decimals = qMax(0, decimals);
    // Rounding first fixes every digit shown. Money holds only four decimals, so more places are
    // padded with zeros below.
    const Money r = value.rounded(qMin(decimals, 4));
    const int64_t raw = r.raw();
    const bool negative = raw < 0;
    // Work on the magnitude as unsigned so that the most negative amount has one too.
    const uint64_t magnitude = negative ? uint64_t(0) - uint64_t(raw) : uint64_t(raw);
    const QString digits = QString::number(magnitude / uint64_t(Money::Scale));
    QString out;
    out.reserve(digits.size() + digits.size() / 3 + decimals + 2);
    for (int i = 0; i < digits.size(); ++i) {
        // For the digits 1234567 (size 7), a separator goes before i = 1 and i = 4, where 6 and 3
        // digits remain: 1,234,567.
        if (groups && i > 0 && (digits.size() - i) % 3 == 0)
            out += groupSeparator;
        out += digits.at(i);
    }
    if (decimals > 0) {
        out += decimalPoint;
        const QString fraction =
            QStringLiteral("%1").arg(magnitude % uint64_t(Money::Scale), 4, 10, QLatin1Char('0'));
        out += fraction.left(qMin(decimals, 4));
        for (int i = 4; i < decimals; ++i)
            out += QLatin1Char('0');
    }
    // The sign comes from the rounded value, so -0.001 at two decimals prints 0.00 with no minus.
    if (negative && r.raw() != 0)
        out.prepend(QLatin1Char('-'));
    return out;
}

QString NumberFormat::currency(Money value, int decimals) const
{
    QString n = number(value, decimals, true);
    // The minus moves before the prefix: -1234.5 at two decimals gives -$1,234.50 in the default
    // format.
    const bool negative = n.startsWith(QLatin1Char('-'));
    if (negative)
        n.remove(0, 1);
    return (negative ? QStringLiteral("-") : QString()) + currencyPrefix + n + currencySuffix;
}

std::optional<Money> NumberFormat::read(const QString &input, QString *why) const
{
    const auto refuse = [why](const QString &reason) -> std::optional<Money> {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    // A raw 12345000 is 1234.5, so the message shows 1,234.50 with this format's own separators.
    const QString example = number(Money::fromRaw(12345000), 2);
    const auto refuseSeparator = [&](const QString &rule) {
        return refuse(rule + QStringLiteral("; escriba el valor como se muestra, por ejemplo ") + example);
    };
    const auto misplacedGroup = [&](QChar c) {
        return refuseSeparator(QStringLiteral("«%1» solo separa miles, de tres en tres cifras").arg(c));
    };
    QString text = input.trimmed();
    QString sign;
    if (text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+'))) {
        sign = text.left(1);
        text.remove(0, 1);
    }
    // A group separator that is a blank of some kind is typed as an ordinary blank.
    const bool blankGroups = groupSeparator.isSpace();
    const auto isGroup = [&](QChar c) { return c == groupSeparator || (blankGroups && c.isSpace()); };
    QString whole, fraction;
    bool decimal = false;
    int lastGroup = -1; // position in `whole` of the digit after the last group separator
    for (const QChar c : text) {
        const bool separator =
            c == decimalPoint || isGroup(c) || c == QLatin1Char('.') || c == QLatin1Char(',');
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            (decimal ? fraction : whole) += c;
        } else if (decimal && separator) {
            return refuseSeparator(
                QStringLiteral("después de «%1» solo van los decimales").arg(decimalPoint));
        } else if (c == decimalPoint) {
            decimal = true;
        } else if (isGroup(c)) {
            // Each group separator closes a group of exactly three digits, the first of one to three.
            const int since = int(whole.size()) - (lastGroup < 0 ? 0 : lastGroup);
            if (lastGroup < 0 ? (since < 1 || since > 3) : since != 3)
                return misplacedGroup(c);
            lastGroup = int(whole.size());
        } else if (separator) {
            return refuseSeparator(
                QStringLiteral("«%1» no separa nada en los valores de este equipo").arg(c));
        } else {
            return refuse(QStringLiteral("no es un número"));
        }
    }
    if (lastGroup >= 0 && whole.size() - lastGroup != 3)
        return misplacedGroup(groupSeparator);
    if (whole.isEmpty() && fraction.isEmpty())
        return refuse(QStringLiteral("no es un número"));
    // At this point whole and fraction hold only ASCII digits, so ".5" and "5." both parse, with
    // at least one of the two non-empty. A failure can only mean the value is out of range.
    // Decimals past the fourth are rounded by parse.
    const std::optional<Money> value = Money::parse(sign + whole + QLatin1Char('.') + fraction);
    if (!value)
        return refuse(QStringLiteral("es demasiado grande"));
    return value;
}

} // namespace kelvaro
