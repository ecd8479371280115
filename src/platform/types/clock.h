#pragma once

#include <QDate>
#include <QDateTime>
#include <optional>

namespace kelvaro {

// The one source of today and now. Tests fix it; the program leaves it on the system clock.
class Clock
{
public:
    static QDate today();
    static QDateTime now();
    static void set(const QDateTime &fixed);
    static void reset();
};

// Dates as text are always yyyy/mm/dd, whatever the machine's locale.
namespace dates {
QString toText(const QDate &d);
// Accepts exactly four-digit year, month and day separated by "/"; anything else is invalid.
QDate fromText(const QString &text);
// Eight digits yyyymmdd, as some settings store dates.
QDate fromCompact(const QString &text);
QString timeText(const QTime &t);
} // namespace dates

} // namespace kelvaro
