#include "core/user_login.h"

#include <ibase.h>

#include "platform/data/dberror.h"
#include "platform/security/password.h"

namespace kelvaro::core {

const char *const adminRole = "KELVARO_ADMIN";
const char *const wrongLoginMessage = "Your user name and password are not defined. Ask your database "
                                      "administrator to set up a Firebird login.";

namespace {

enum class Check { Accepted, Refused, Failed };

// The embedded engine's check: the password against the user's stored hash, read by the database's owner
// (the engine lets the program in as any user, and only the owner and the administrators may read the
// hashes). An unknown user costs the same hashing as a known one. Failures of the general database go
// to the error handler.
Check checkStoredPassword(const QString &generalLocation, const QString &user, const QString &password)
{
    data::Connection con(QStringLiteral("verificacion"));
    con.setDatabase(generalLocation);
    con.setUserName(QStringLiteral("SYSDBA"));
    if (!con.open())
        return Check::Failed;
    bool ok = false;
    const QVariant stored = con.scalar(QStringLiteral("SELECT C.USUA_CLAVE FROM USUARIO U LEFT JOIN "
                                                      "USUARIO_CLAVE C ON C.USUA_COD = U.USUA_COD "
                                                      "WHERE U.USUA_COD = :u"),
                                       {{QStringLiteral("u"), user}}, &ok);
    if (!ok)
        return Check::Failed;
    const QString hash = stored.toString();
    if (hash.isEmpty()) {
        security::verifyAgainstNoUser(password);
        return Check::Refused;
    }
    if (!security::verifyPassword(password, hash))
        return Check::Refused;
    if (security::needsRehash(hash))
        con.exec(QStringLiteral("UPDATE USUARIO_CLAVE SET USUA_CLAVE = :h WHERE USUA_COD = :u"),
                 {{QStringLiteral("h"), security::hashPassword(password)}, {QStringLiteral("u"), user}});
    return Check::Accepted;
}

void reportWrongLogin(const QString &connection)
{
    data::DbError e =
        data::DbError::fromMessage(QString::fromLatin1(wrongLoginMessage), data::DbError::Kind::Login);
    e.codes = {isc_login};
    e.sqlCode = wrongLoginCode;
    e.connection = connection;
    data::reportError(e);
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
    // Nothing reaches the handler: the caller gives its own message.
    const data::ErrorCapture quiet;
    if (data::Connection::isRemote(generalLocation)) {
        data::Connection con(QStringLiteral("verificacion"));
        con.setDatabase(generalLocation);
        con.setUserName(user);
        con.setPassword(password);
        return con.open();
    }
    return checkStoredPassword(generalLocation, user, password) == Check::Accepted;
}

namespace {

// Opens the connection as the user; `check` makes the embedded engine's password check first.
bool attachAsUser(data::Connection &c, const QString &location, const QString &generalLocation,
                  const QString &user, const QString &password, bool check)
{
    c.close();
    c.setDatabase(location);
    c.setUserName(user);
    c.setRoleName(QString::fromLatin1(adminRole));
    // An empty name would let the connection fall back to another account.
    if (user.trimmed().isEmpty() || password.isEmpty()) {
        reportWrongLogin(c.name());
        return false;
    }
    if (data::Connection::isRemote(location)) {
        c.setPassword(password);
        const bool ok = c.open();
        c.setPassword(QString());
        return ok && c.isOpen();
    }
    if (check) {
        switch (checkStoredPassword(generalLocation, user, password)) {
        case Check::Failed:
            return false;
        case Check::Refused:
            reportWrongLogin(c.name());
            return false;
        case Check::Accepted:
            break;
        }
    }
    // The embedded engine ignores the password; it is not handed to the driver at all.
    c.setPassword(QString());
    return c.open() && c.isOpen();
}

} // namespace

bool openAsUser(data::Connection &c, const QString &location, const QString &generalLocation,
                const QString &user, const QString &password)
{
    return attachAsUser(c, location, generalLocation, user, password, true);
}

bool openAsCheckedUser(data::Connection &c, const QString &location, const QString &user,
                       const QString &password)
{
    return attachAsUser(c, location, QString(), user, password, false);
}

} // namespace kelvaro::core
