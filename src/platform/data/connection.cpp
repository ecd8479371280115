#include "platform/data/connection.h"

#include <ibase.h>

#include "platform/data/dberror.h"
#include "platform/data/fbapi.h"
#include "platform/data/statement.h"
#include "platform/data/transaction.h"
#include "platform/settings/appsettings.h"

namespace kelvaro::data {

namespace {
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
    m_prepared.clear();
    m_tables.clear();
    for (Statement *s : std::as_const(m_statements))
        s->release();
    for (Transaction *t : std::as_const(m_transactions))
        t->abandon();
    fb::Status st;
    m_attachment->detach(st.get());
    // A broken connection cannot detach; its handle is dropped all the same.
    if (st.failed())
        m_attachment->release();
    m_attachment = nullptr;
}

void Connection::track(Statement *s, bool alive)
{
    if (alive)
        m_statements.insert(s);
    else
        m_statements.remove(s);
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
    if (const auto found = m_prepared.constFind(statement); found != m_prepared.constEnd())
        return *found;
    auto s = std::make_shared<Statement>(*this);
    // Definitions run once; keeping them prepared would hold the objects they name.
    if (!s->prepare(statement, tx) || s->isDefinition())
        return s;
    if (m_prepared.size() >= preparedKept)
        m_prepared.clear();
    m_prepared.insert(statement, s);
    return s;
}

bool Connection::exec(const QString &statement, const QVariantMap &params, Transaction *tx)
{
    if (!tx)
        return runUnit(*this, [&](Transaction &own) { return exec(statement, params, &own); });
    const auto s = prepared(statement, *tx);
    if (!s->isPrepared() || !s->execute(*tx, params)) {
        tx->fail(s->error());
        return false;
    }
    return true;
}

QVariant Connection::scalar(const QString &statement, const QVariantMap &params, bool *ok, Transaction *tx)
{
    QVariant result;
    bool done;
    if (!tx) {
        done = runUnit(*this, [&](Transaction &own) {
            result = scalar(statement, params, nullptr, &own);
            return true;
        });
    } else {
        const auto s = prepared(statement, *tx);
        done = s->isPrepared();
        if (done && s->returnsRows()) {
            done = s->open(*tx, params);
            const Statement::Fetched f = done ? s->fetch() : Statement::Fetched::Failed;
            done = f != Statement::Fetched::Failed;
            if (f == Statement::Fetched::Row)
                result = s->value(0);
            s->close();
        } else if (done) {
            done = s->execute(*tx, params);
            if (done)
                result = s->value(0);
        }
        if (!done)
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

} // namespace kelvaro::data
