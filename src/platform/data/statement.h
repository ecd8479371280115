#pragma once

#include <QSqlQuery>
#include <QStringList>
#include <QVariantMap>

namespace kelvaro::data {

// Names of the ":name" parameters of a statement, in order of first appearance, skipping text in quotes.
QStringList parameterNames(const QString &statement);
// Prepares the statement and binds each of its parameters from params (missing ones bound as null).
bool prepareAndBind(QSqlQuery &q, const QString &statement, const QVariantMap &params);
// The value as the driver should receive it (amounts as exact decimal text, dates as dates).
QVariant toDriverValue(const QVariant &v);

} // namespace kelvaro::data
