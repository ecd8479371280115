#include "core/user_login.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <optional>

#include "platform/data/dberror.h"
#include "platform/security/password.h"

namespace kelvaro::core {

const char *const wrongLoginMessage = "Your user name and password are not defined. Ask your database "
                                      "administrator to set up a Firebird login.";

namespace {

// A private connection that exists for one check and is gone afterwards.
class ScratchConnection
{
public:
    ScratchConnection(const QString &location, const QString &user, const QString &password)
        : m_name(QStringLiteral("verificacion.") + QUuid::createUuid().toString(QUuid::WithoutBraces))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), m_name);
        db.setDatabaseName(location);
        db.setUserName(user);
        db.setPassword(password);
        db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=ISO8859_1"));
        m_open = db.open();
        db.setPassword(QString());
        if (!m_open)
            m_error = db.lastError();
    }
    ~ScratchConnection()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    bool isOpen() const { return m_open; }
    QSqlError error() const { return m_error; }
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

private:
    QString m_name;
    bool m_open = false;
    QSqlError m_error;
};

// The stored hash of the user; nullopt when the general database cannot be opened (error filled in).
std::optional<QString> storedHash(const QString &generalLocation, const QString &user, QSqlError *error)
{
    ScratchConnection con(generalLocation, QStringLiteral("SYSDBA"), QString());
    if (!con.isOpen()) {
        if (error)
            *error = con.error();
        return std::nullopt;
    }
    QString hash;
    {
        QSqlQuery q(con.db());
        q.prepare(QStringLiteral("SELECT USUA_CLAVE FROM USUARIO WHERE USUA_COD = :u"));
        q.bindValue(QStringLiteral(":u"), user);
        if (q.exec() && q.next())
            hash = q.value(0).toString();
        else if (q.lastError().isValid() && error)
            *error = q.lastError();
    }
    return hash;
}

} // namespace

QString optionalCode(const QVariant &v)
{
    const QString s = v.isNull() ? QString() : v.toString().trimmed();
    return s == QLatin1String("0") ? QString() : s;
}

bool flagSet(const QVariant &v)
{
    return v.toString().trimmed() == QLatin1String("S");
}

bool credentialsValid(const QString &generalLocation, const QString &user, const QString &password)
{
    if (user.isEmpty() || password.isEmpty())
        return false;
    if (data::Connection::isRemote(generalLocation))
        return ScratchConnection(generalLocation, user, password).isOpen();
    const auto hash = storedHash(generalLocation, user, nullptr);
    return hash && security::verifyPassword(password, *hash);
}

bool openAsUser(data::Connection &c, const QString &location, const QString &generalLocation,
                const QString &user, const QString &password)
{
    c.close();
    c.setDatabase(location);
    c.setUserName(user);
    if (data::Connection::isRemote(location)) {
        c.setPassword(password);
        const bool ok = c.open();
        c.setPassword(QString());
        return ok;
    }
    QSqlError err;
    const auto hash = storedHash(generalLocation, user, &err);
    if (!hash) {
        data::reportError(data::DbError::fromSql(err, QString(), c.name()));
        return false;
    }
    if (password.isEmpty() || !security::verifyPassword(password, *hash)) {
        data::DbError e;
        e.message = QString::fromLatin1(wrongLoginMessage);
        e.sqlCode = wrongLoginCode;
        e.connection = c.name();
        data::reportError(e);
        return false;
    }
    // The embedded engine ignores the password; it is not handed to the driver at all.
    c.setPassword(QString());
    return c.open();
}

} // namespace kelvaro::core
