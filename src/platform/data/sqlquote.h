#pragma once

#include <QDate>
#include <QString>

#include "platform/types/money.h"

namespace kelvaro::sql {

// The one way to put a value into statement text that must be composed (where a bound parameter
// cannot stand, such as a procedure name chosen at run time). Values from users, files or peers
// are bound as parameters everywhere else.
QString quote(const QString &text); // 'text' with inner quotes doubled; empty stays ''
QString quote(const char *text);
QString quote(const QDate &date);       // 'yyyy/mm/dd'
QString number(qint64 n);               // plain decimal
QString number(const Money &m);         // plain decimal with a point
QString number(double d, int decimals); // plain decimal with a point, fixed decimals
// An identifier (table, column, procedure) taken from our own tables: letters, digits, "_" and "$";
// anything else is refused with an empty result.
QString identifier(const QString &name);

} // namespace kelvaro::sql
