#pragma once

#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

namespace kelvaro::data {

// One failure of the data layer, as the error handler receives it.
struct DbError
{
    QString message;       // the engine's message, untranslated
    int sqlCode = 0;       // Firebird SQLCODE (QSqlError::nativeErrorCode)
    QString statement;     // the statement that failed, when there was one
    QString connection;    // connection name ("Kelvaro", "ConGeneral", ...)
    int row = -1;          // index of the failing row when applying changes
    QVariantMap rowValues; // the failing row's values when applying changes

    // Set when the failure came from applying a dataset's pending changes: which dataset, the table it
    // writes, the change that failed and what the handler needs to name the columns involved.
    enum class Change { None, Insert, Update, Delete };
    Change change = Change::None;
    QString dataset;            // the dataset's object name
    QString table;              // the table written
    QStringList fields;         // the dataset's columns, in order
    QStringList keyFields;      // its key columns
    QStringList requiredFields; // the table's NOT NULL columns among the dataset's columns
    bool fromApply() const { return change != Change::None; }

    static DbError fromSql(const QSqlError &e, const QString &statement, const QString &connection);
    // A failure of our own that is not the engine's (a printer missing, a file that cannot be written).
    static DbError fromMessage(const QString &message);
};

// The one place where failures of the data layer end. The main data module installs its handler at
// start; before that, failures go to the program's standard error.
using ErrorHandler = std::function<void(const DbError &)>;
void setErrorHandler(ErrorHandler h);
void reportError(const DbError &e);

// Sends failures to another handler while it lives (a check whose caller gives its own message), then
// back to the handler before it.
class ScopedErrorHandler
{
public:
    explicit ScopedErrorHandler(ErrorHandler h);
    ~ScopedErrorHandler();
    ScopedErrorHandler(const ScopedErrorHandler &) = delete;
    ScopedErrorHandler &operator=(const ScopedErrorHandler &) = delete;

private:
    ErrorHandler m_previous;
};

} // namespace kelvaro::data
