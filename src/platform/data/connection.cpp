#include "platform/data/connection.h"

#include <algorithm>
#include <ibase.h>
#include <utility>

#include "platform/data/dberror.h"
#include "platform/data/fbapi.h"
#include "platform/data/statement.h"
#include "platform/data/transaction.h"
#include "platform/settings/appsettings.h"

namespace kelvaro::data {

namespace {
// Set once the client library has loaded a provider (any attachment tried): only then is there anything
// to end at exit.
bool libraryInUse = false;
constexpr int defaultLockTimeout = 5;
// Statements kept prepared per connection; beyond this the oldest set is dropped.
constexpr int preparedKept = 200;

int lockTimeoutSetting()
{
    bool ok = false;
    const int n = settings::value(QStringLiteral("SegundosEsperaBloqueo")).value_or(QString()).toInt(&ok);
    return ok && n >= 0 ? n : defaultLockTimeout;
}
} // namespace

Connection::Connection(const QString &name, QObject *parent)
    : QObject(parent)
    , m_lockTimeout(lockTimeoutSetting())
{
    setObjectName(name);
}

Connection::~Connection()
{
    close();
    // Whatever still points here outlives the connection: it must not call back.
    for (Statement *s : std::as_const(m_statements))
        s->orphan();
    for (Transaction *t : std::as_const(m_transactions))
        t->m_connection = nullptr;
}

bool Connection::isRemote(const QString &location)
{
    // "host:/path" or "host/port:/path"; a Windows drive letter ("C:") is a local file.
    const int colon = int(location.indexOf(QLatin1Char(':')));
    return colon > 1;
}

bool Connection::open()
{
    close();
    fb::Status st;
    Firebird::IXpbBuilder *dpb = fb::util()->getXpbBuilder(st.get(), Firebird::IXpbBuilder::DPB, nullptr, 0);
    dpb->insertString(st.get(), isc_dpb_user_name,
                      (m_user.isEmpty() ? QStringLiteral("SYSDBA") : m_user).toLocal8Bit().constData());
    if (!m_password.isEmpty())
        dpb->insertString(st.get(), isc_dpb_password, m_password.toLocal8Bit().constData());
    // Asked for on every attachment; the database grants it to its members only.
    if (!m_role.isEmpty())
        dpb->insertString(st.get(), isc_dpb_sql_role_name, m_role.toLocal8Bit().constData());
    // The password serves this attempt only; a later open needs it given again.
    m_password.clear();
    dpb->insertString(st.get(), isc_dpb_lc_ctype, "ISO8859_1");
    dpb->insertInt(st.get(), isc_dpb_sql_dialect, 3);
    Firebird::IProvider *provider = fb::master()->getDispatcher();
    libraryInUse = true;
    if (!st.failed())
        m_attachment = provider->attachDatabase(st.get(), m_database.toLocal8Bit().constData(),
                                                dpb->getBufferLength(st.get()), dpb->getBuffer(st.get()));
    provider->release();
    dpb->dispose();
    if (st.failed()) {
        m_attachment = nullptr;
        DbError e = st.error();
        e.connection = name();
        reportError(e);
        return false;
    }
    emit afterConnect();
    return true;
}

void Connection::close()
{
    if (!m_attachment)
        return;
    emit beforeDisconnect();
    releaseAll();
    fb::Status st;
    m_attachment->detach(st.get());
    // A broken connection cannot detach; its handle is dropped all the same.
    if (st.failed())
        m_attachment->release();
    m_attachment = nullptr;
}

void Connection::adopt(Connection &other)
{
    close();
    if (!other.m_attachment)
        return;
    // What other prepared or started belongs to it: freed before its attachment changes hands.
    emit other.beforeDisconnect();
    other.releaseAll();
    m_attachment = std::exchange(other.m_attachment, nullptr);
    m_database = other.m_database;
    m_user = other.m_user;
    m_role = other.m_role;
    m_password.clear();
}

void Connection::releaseAll()
{
    m_prepared.clear();
    m_tables.clear();
    for (Statement *s : std::as_const(m_statements))
        s->release();
    // A rollback runs its callers' undo steps, which may start or end transactions of their own: the set
    // is walked as it stood, and the reading scope's own transaction goes last, after every read that
    // borrowed its handle has let go of it.
    const QSet<Transaction *> open = m_transactions;
    for (Transaction *t : open)
        if (t != m_sharedRead && m_transactions.contains(t))
            t->abandon();
    if (m_sharedRead && m_transactions.contains(m_sharedRead))
        m_sharedRead->abandon();
    m_sharedRead = nullptr;
}

void Connection::track(Statement *s, bool alive)
{
    if (alive)
        m_statements.insert(s);
    else
        m_statements.remove(s);
}

Connection::ReadingScope::ReadingScope(Connection &connection)
    : m_connection(connection)
{
    if (connection.m_sharedRead || !connection.isOpen())
        return;
    m_tx = std::make_unique<Transaction>(connection, Transaction::Access::ReadOnly);
    if (m_tx->isActive())
        connection.m_sharedRead = m_tx.get();
}

Connection::ReadingScope::~ReadingScope()
{
    if (!m_tx)
        return;
    m_connection.m_sharedRead = nullptr;
    // Already ended when the connection closed under the scope.
    if (!m_tx->isActive())
        return;
    // A dataset still reading on the borrowed transaction must not use it once it has ended.
    for (Transaction *t : std::as_const(m_connection.m_transactions))
        if (t != m_tx.get() && t->m_borrowed && t->m_handle == m_tx->handle())
            t->m_handle = nullptr;
    m_tx->commit();
}

void Connection::track(Transaction *t, bool alive)
{
    if (alive)
        m_transactions.insert(t);
    else
        m_transactions.remove(t);
}

std::shared_ptr<Statement> Connection::prepared(const QString &statement, Transaction &tx)
{
    if (const auto found = m_prepared.constFind(statement); found != m_prepared.constEnd()) {
        // Handed out only while nobody else holds it: a dataset keeps its statement between reads, and
        // one cursor cannot serve two readers.
        if (found->use_count() == 1)
            return *found;
        auto own = std::make_shared<Statement>(*this);
        own->prepare(statement, tx);
        return own;
    }
    auto s = std::make_shared<Statement>(*this);
    // Definitions run once; keeping them prepared would hold the objects they name.
    if (!s->prepare(statement, tx) || s->isDefinition())
        return s;
    if (m_prepared.size() >= preparedKept)
        m_prepared.clear();
    m_prepared.insert(statement, s);
    return s;
}

bool Connection::alone(const QString &statement, const std::function<bool(Statement &, Transaction &)> &body)
{
    std::shared_ptr<Statement> s;
    {
        // A select reads in a read-only transaction, which the engine ends without writing a page; only
        // what may write pays for a unit of its own.
        Transaction reading(*this, Transaction::Access::ReadOnly);
        if (!reading.isActive()) {
            reportError(reading.inactiveError());
            return false;
        }
        s = prepared(statement, reading);
        if (!s->isPrepared()) {
            reading.fail(s->error());
            reading.rollback();
            return false;
        }
        if (s->readsOnly()) {
            const bool done = body(*s, reading);
            return reading.commit() && done;
        }
        reading.commit();
    }
    return runUnit(*this, [&](Transaction &unit) { return body(*s, unit); });
}

bool Connection::execIn(Statement &s, const QVariantMap &params, Transaction &tx)
{
    if (!s.execute(tx, params)) {
        tx.fail(s.error());
        return false;
    }
    return true;
}

bool Connection::scalarIn(Statement &s, const QVariantMap &params, Transaction &tx, QVariant &result)
{
    bool done;
    if (s.returnsRows()) {
        done = s.open(tx, params);
        const Statement::Fetched f = done ? s.fetch() : Statement::Fetched::Failed;
        done = f != Statement::Fetched::Failed;
        if (f == Statement::Fetched::Row)
            result = s.value(0);
        s.close();
    } else {
        done = s.execute(tx, params);
        if (done)
            result = s.value(0);
    }
    if (!done)
        tx.fail(s.error());
    return done;
}

bool Connection::exec(const QString &statement, const QVariantMap &params, Transaction *tx)
{
    if (!tx)
        return alone(statement, [&](Statement &s, Transaction &own) { return execIn(s, params, own); });
    const auto s = prepared(statement, *tx);
    if (!s->isPrepared()) {
        tx->fail(s->error());
        return false;
    }
    return execIn(*s, params, *tx);
}

QVariant Connection::scalar(const QString &statement, const QVariantMap &params, bool *ok, Transaction *tx)
{
    QVariant result;
    bool done;
    if (!tx) {
        done = alone(statement, [&](Statement &s, Transaction &own) {
            result = QVariant();
            return scalarIn(s, params, own, result);
        });
    } else {
        const auto s = prepared(statement, *tx);
        done = s->isPrepared();
        if (done)
            done = scalarIn(*s, params, *tx, result);
        else
            tx->fail(s->error());
    }
    if (ok)
        *ok = done;
    return done ? result : QVariant();
}

const Connection::Table *Connection::table(const QString &name, Transaction &tx)
{
    if (const auto found = m_tables.constFind(name); found != m_tables.constEnd())
        return &*found;
    Statement s(*this);
    Table t;
    t.name = name;
    const QVariantMap p{{QStringLiteral("tabla"), name}};
    bool ok = s.prepare(QStringLiteral("SELECT TRIM(RDB$FIELD_NAME), COALESCE(RDB$NULL_FLAG, 0) FROM "
                                       "RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = :tabla "
                                       "ORDER BY RDB$FIELD_POSITION"),
                        tx) &&
              s.open(tx, p);
    Statement::Fetched f = Statement::Fetched::End;
    while (ok && (f = s.fetch()) == Statement::Fetched::Row) {
        t.columns << s.value(0).toString();
        if (s.value(1).toInt())
            t.required << s.value(0).toString();
    }
    ok = ok && f != Statement::Fetched::Failed;
    ok = ok &&
         s.prepare(QStringLiteral("SELECT TRIM(S.RDB$FIELD_NAME) FROM RDB$RELATION_CONSTRAINTS C "
                                  "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = C.RDB$INDEX_NAME "
                                  "WHERE C.RDB$RELATION_NAME = :tabla AND C.RDB$CONSTRAINT_TYPE = "
                                  "'PRIMARY KEY' ORDER BY S.RDB$FIELD_POSITION"),
                   tx) &&
         s.open(tx, p);
    while (ok && (f = s.fetch()) == Statement::Fetched::Row)
        t.primaryKey << s.value(0).toString();
    ok = ok && f != Statement::Fetched::Failed;
    if (!ok) {
        tx.fail(s.error());
        return nullptr;
    }
    if (t.columns.isEmpty())
        return nullptr;
    return &*m_tables.insert(name, t);
}

void endClientLibrary(int waitMs)
{
    if (!std::exchange(libraryInUse, false))
        return;
    fb_shutdown(unsigned(std::max(waitMs, 1)), fb_shutrsn_app_stopped);
}

} // namespace kelvaro::data
