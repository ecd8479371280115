#include "platform/data/connection.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include "platform/data/dberror.h"
#include "platform/data/statement.h"

namespace kelvaro::data {

Connection::Connection(const QString &name, QObject *parent)
    : QObject(parent)
    , m_qtName(name + QLatin1Char('.') + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    setObjectName(name);
}

Connection::~Connection()
{
    close();
    if (QSqlDatabase::contains(m_qtName))
        QSqlDatabase::removeDatabase(m_qtName);
}

bool Connection::isRemote(const QString &location)
{
    // "host:/path" or "host/port:/path"; a Windows drive letter ("C:") is a local file.
    const int colon = location.indexOf(QLatin1Char(':'));
    return colon > 1;
}

bool Connection::open()
{
    close();
    QSqlDatabase db = QSqlDatabase::contains(m_qtName)
                          ? QSqlDatabase::database(m_qtName, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), m_qtName);
    db.setDatabaseName(m_database);
    db.setUserName(m_user.isEmpty() ? QStringLiteral("SYSDBA") : m_user);
    db.setPassword(m_password);
    db.setConnectOptions(m_role.isEmpty() ? QString() : QStringLiteral("ISC_DPB_SQL_ROLE_NAME=") + m_role);
    // The password serves this attempt only; a later open needs it given again.
    m_password.clear();
    // The driver attaches with the UTF8 character set; the engine converts to and from the databases'
    // ISO8859_1, and a character that ISO8859_1 cannot hold is refused by the engine, not mangled.
    if (!db.open()) {
        DbError e = DbError::fromSql(db.lastError(), QString(), name());
        // The password is not kept in the driver once the attempt is over.
        db.setPassword(QString());
        reportError(e);
        return false;
    }
    db.setPassword(QString());
    emit afterConnect();
    return true;
}

void Connection::close()
{
    if (!QSqlDatabase::contains(m_qtName))
        return;
    QSqlDatabase db = QSqlDatabase::database(m_qtName, false);
    if (db.isOpen()) {
        emit beforeDisconnect();
        db.close();
    }
}

bool Connection::isOpen() const
{
    return QSqlDatabase::contains(m_qtName) && QSqlDatabase::database(m_qtName, false).isOpen();
}

QSqlDatabase Connection::db() const
{
    return QSqlDatabase::database(m_qtName, false);
}

bool Connection::exec(const QString &statement, const QVariantMap &params)
{
    QSqlQuery q(db());
    if (!prepareAndBind(q, statement, params) || !q.exec()) {
        reportError(DbError::fromSql(q.lastError(), statement, name()));
        return false;
    }
    return true;
}

QVariant Connection::scalar(const QString &statement, const QVariantMap &params, bool *ok)
{
    QSqlQuery q(db());
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!prepareAndBind(q, statement, params) || !q.exec()) {
        if (ok)
            *ok = false;
        reportError(DbError::fromSql(q.lastError(), statement, name()));
        return {};
    }
    if (ok)
        *ok = true;
    if (!q.next())
        return {};
    return fetchedValue(q, 0, fixedTextColumns(q.record()).contains(0));
}

} // namespace kelvaro::data
