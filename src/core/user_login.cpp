#include "core/user_login.h"

#include <ibase.h>
#include <optional>

#include "platform/data/dberror.h"
#include "platform/security/password.h"

namespace kelvaro::core {

const char *const wrongLoginMessage = "Your user name and password are not defined. Ask your database "
                                      "administrator to set up a Firebird login.";

namespace {

// Opens a private connection for one check; what fails is kept in *failure, never reported.
bool openPrivately(data::Connection &con, const QString &location, const QString &user,
                   const QString &password, QList<data::DbError> *failure)
{
    data::ErrorCapture capture;
    con.setDatabase(location);
    con.setUserName(user);
    con.setPassword(password);
    const bool open = con.open();
    if (failure)
        *failure = capture.errors();
    return open;
}

// The stored hash of the user; nullopt when the general database cannot be read (failures filled in).
std::optional<QString> storedHash(const QString &generalLocation, const QString &user,
                                  QList<data::DbError> *failure)
{
    data::Connection con(QStringLiteral("verificacion"));
    if (!openPrivately(con, generalLocation, QStringLiteral("SYSDBA"), QString(), failure))
        return std::nullopt;
    data::ErrorCapture capture;
    bool ok = false;
    const QVariant hash = con.scalar(QStringLiteral("SELECT USUA_CLAVE FROM USUARIO WHERE USUA_COD = :u"),
                                     {{QStringLiteral("u"), user}}, &ok);
    if (!ok) {
        if (failure)
            *failure = capture.errors();
        return std::nullopt;
    }
    return hash.toString();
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
    if (data::Connection::isRemote(generalLocation)) {
        data::Connection con(QStringLiteral("verificacion"));
        return openPrivately(con, generalLocation, user, password, nullptr);
    }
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
    QList<data::DbError> failure;
    const auto hash = storedHash(generalLocation, user, &failure);
    if (!hash) {
        for (data::DbError e : std::as_const(failure)) {
            e.connection = c.name();
            data::reportError(e);
        }
        return false;
    }
    if (password.isEmpty() || !security::verifyPassword(password, *hash)) {
        data::DbError e =
            data::DbError::fromMessage(QString::fromLatin1(wrongLoginMessage), data::DbError::Kind::Login);
        e.codes = {isc_login};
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
