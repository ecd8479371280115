#include "platform/data/dberror.h"

#include <QDebug>
#include <ibase.h>

namespace kelvaro::data {

namespace {
ErrorHandler &handler()
{
    static ErrorHandler h;
    return h;
}

thread_local ErrorCapture *capture = nullptr;

// The engine's "value" of a NOT NULL violation.
const QLatin1String nullValue("*** null ***");

DbError::Kind kindOf(const QList<qint64> &codes, const QStringList &arguments)
{
    using K = DbError::Kind;
    auto has = [&](qint64 c) { return codes.contains(c); };
    // A broken connection shows as a network error too: it is checked first.
    if (has(isc_att_shutdown) || has(isc_shutdown) || has(isc_lost_db_connection) || has(isc_conn_lost) ||
        has(isc_net_read_err) || has(isc_net_write_err) || has(isc_bad_db_handle))
        return K::LostConnection;
    // Firebird 3 reports a wait that ran into the lock timeout and a detected deadlock alike
    // (deadlock, update conflict, concurrent transaction): one kind, retried as a whole unit.
    if (has(isc_deadlock) || has(isc_update_conflict) || has(isc_lock_conflict) || has(isc_lock_timeout))
        return K::Conflict;
    if (has(isc_unique_key_violation) || has(isc_no_dup))
        return K::Duplicate;
    if (has(isc_foreign_key))
        return K::ForeignKey;
    if (has(isc_not_valid) && arguments.contains(nullValue))
        return K::Required;
    if (has(isc_transliteration_failed))
        return K::Charset;
    if (has(isc_login))
        return K::Login;
    if (has(isc_io_error))
        return K::FileMissing;
    if (has(isc_network_error) || has(isc_net_connect_err) || has(isc_net_lookup_err))
        return K::ServerMissing;
    return K::Other;
}
} // namespace

DbError DbError::fromEngine(const QList<qint64> &codes, const QStringList &arguments, const QString &message)
{
    DbError d;
    d.codes = codes;
    d.message = message;
    d.kind = kindOf(codes, arguments);
    return d;
}

DbError DbError::fromMessage(const QString &message, Kind kind)
{
    DbError d;
    d.message = message;
    d.kind = kind;
    return d;
}

void setErrorHandler(ErrorHandler h)
{
    handler() = std::move(h);
}

void reportError(const DbError &e)
{
    if (capture)
        capture->m_errors.push_back(e);
    else if (handler())
        handler()(e);
    else
        qWarning().noquote() << "database error:" << e.connection << e.sqlCode << e.message;
}

ErrorCapture::ErrorCapture()
    : m_outer(capture)
{
    capture = this;
}

ErrorCapture::~ErrorCapture()
{
    capture = m_outer;
}

} // namespace kelvaro::data
