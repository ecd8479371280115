/*
 * Keeps one process-wide error handler and builds DbError values from Qt SQL errors or plain
 * messages. reportError passes each failure to the installed handler, or writes a warning when
 * none is set. ScopedErrorHandler swaps a handler in and restores the previous one when it is
 * destroyed, so nested scopes must end in reverse order.
 */
#include "platform/data/dberror.h"

#include <QDebug>

namespace kelvaro::data {

namespace {
ErrorHandler &handler()
{
    // A function-local static is constructed on first use, so it exists whichever caller reaches
    // it first.
    static ErrorHandler h;
    return h;
}
} // namespace

DbError DbError::fromSql(const QSqlError &e, const QString &statement, const QString &connection)
{
    DbError d;
    // The engine's own text wins; when it is empty, QSqlError::text() is used instead.
    d.message = e.databaseText().isEmpty() ? e.text() : e.databaseText();
    // A native code that is not a number gives 0, because QString::toInt returns 0 when it cannot
    // convert.
    d.sqlCode = e.nativeErrorCode().toInt();
    d.statement = statement;
    d.connection = connection;
    return d;
}

DbError DbError::fromMessage(const QString &message)
{
    DbError d;
    d.message = message;
    return d;
}

void setErrorHandler(ErrorHandler h)
{
    handler() = std::move(h);
}

ScopedErrorHandler::ScopedErrorHandler(ErrorHandler h)
    : m_previous(std::move(handler()))
{
    handler() = std::move(h);
}

ScopedErrorHandler::~ScopedErrorHandler()
{
    handler() = std::move(m_previous);
}

void reportError(const DbError &e)
{
    if (handler())
        handler()(e);
    else
        qWarning().noquote() << "database error:" << e.connection << e.sqlCode << e.message;
}

} // namespace kelvaro::data
