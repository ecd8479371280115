/*
 * Supplies today and now from one process-wide optional moment: once set, every call returns that
 * fixed value, and after reset the system clock. The dates helpers write a QDate as yyyy/MM/dd
 * text and read it back, read eight-digit compact dates, and write times as HH:mm:ss.
 */
#include "platform/types/clock.h"

#include <QRegularExpression>

namespace kelvaro {

namespace {
std::optional<QDateTime> &fixedNow()
{
    // A static local, created on the first call and shared by all callers; while it is empty, the
    // system clock is used.
    static std::optional<QDateTime> v;
    return v;
}
} // namespace

QDate Clock::today()
{
    return now().date();
}

QDateTime Clock::now()
{
    return fixedNow() ? *fixedNow() : QDateTime::currentDateTime();
}

void Clock::set(const QDateTime &fixed)
{
    fixedNow() = fixed;
}

void Clock::reset()
{
    fixedNow().reset();
}

namespace dates {

QString toText(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("yyyy/MM/dd")) : QString();
}

QDate fromText(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^(\\d{4})/(\\d{1,2})/(\\d{1,2})$"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch())
        return {};
    // Text that matches but names an impossible day, such as 2023/02/30, builds an invalid QDate.
    return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}

QDate fromCompact(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch())
        return {};
    return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}

QString timeText(const QTime &t)
{
    return t.toString(QStringLiteral("HH:mm:ss"));
}

} // namespace dates
} // namespace kelvaro
