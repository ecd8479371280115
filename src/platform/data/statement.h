#pragma once

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariantMap>
#include <QVector>

namespace kelvaro::data {

// Names of the ":name" parameters of a statement, in order of first appearance, skipping text in quotes.
QStringList parameterNames(const QString &statement);
// Prepares the statement and binds each of its parameters from params (missing ones bound as null).
bool prepareAndBind(QSqlQuery &q, const QString &statement, const QVariantMap &params);
// Column numbers of fixed-length text (CHAR) in a result.
QVector<int> fixedTextColumns(const QSqlRecord &record);
// A fetched value; fixed-length text loses the blanks that pad it to its width, which the driver widens
// (the connection speaks UTF8, four bytes a character) and which never carry meaning.
QVariant fetchedValue(const QSqlQuery &q, int column, bool fixedText);
// The value as the driver should receive it (amounts as exact decimal text, dates as dates).
QVariant toDriverValue(const QVariant &v);

} // namespace kelvaro::data
