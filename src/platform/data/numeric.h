#pragma once

#include <QString>
#include <QVariant>
#include <optional>

namespace kelvaro::data {

// Exact NUMERIC and DECIMAL values. The engine keeps them as 64-bit integers scaled by a power of ten
// (NUMERIC(18,4) holds 912345678901.2345 as 9123456789012345 with 4 decimals); these helpers convert to
// and from that form without passing through binary floating point.
//
// Writing (toScaled): Money has 4 decimals and goes to a 4-decimal column untouched; an integer is
// multiplied exactly; text is read digit by digit; a double is first written as the shortest decimal
// text that reads back as the same double (so 1.005 stays "1.005"). A value with more decimals than the
// column is rounded half away from zero (1.005 gives 1.01 and 2.675 gives 2.68 in a 2-decimal column),
// unless the caller rounds it first by the rule its own business needs.
//
// Reading (fromScaled): no decimals reads as a 64-bit integer, 1 to 4 decimals as Money (exactly), more
// decimals as exact decimal text ("4123.456789"); values that Money cannot hold also come as text.

// The value as a count of units of 10^-decimals; nullopt when it is not a number or does not fit.
std::optional<qint64> toScaled(const QVariant &value, int decimals);
QVariant fromScaled(qint64 units, int decimals);
// Exact decimal text of units / 10^decimals with all its decimals ("-0.0100").
QString scaledText(qint64 units, int decimals);

} // namespace kelvaro::data
