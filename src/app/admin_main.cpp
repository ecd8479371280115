// Administration commands for installers and scripts:
//   kelvaro-admin clave --general LOCATION --usuario CODE   (reads the password from standard input)
//   kelvaro-admin usuario-servidor --servidor LOCATION --usuario CODE
//                                          (creates or updates the user on a Firebird server; password
//                                           from standard input)
//   kelvaro-admin permisos --general LOCATION --usuario CODE
//                                          (gives the administrators' role in the general database and in
//                                           every company database below it to a user whose USUA_ADMIN
//                                           is 'S', and takes it from any other)
//   kelvaro-admin directorio FOLDER                         (records the application folder and puts the
//                                                            void stamp picture there when it has none)
//   kelvaro-admin clave-supervisor                          (prints the stored form of a supervisor key read
//                                                            from standard input, for a key setting or
//                                                            AUTORIZACIONES_POS.AUPO_CLAVE)
// The databases are opened as the administrator of ISC_USER / ISC_PASSWORD. The first two commands also
// do what "permisos" does.
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>
#include <cstdio>

#include "core/server_list.h"
#include "core/user_login.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/data/dberror.h"
#include "platform/data/sqlquote.h"
#include "platform/security/password.h"
#include "platform/settings/appsettings.h"

using namespace kelvaro;

namespace {
int usage()
{
    std::fprintf(stderr,
                 "uso: kelvaro-admin clave --general UBICACION --usuario CODIGO  (clave por la entrada)\n"
                 "     kelvaro-admin usuario-servidor --servidor UBICACION --usuario CODIGO\n"
                 "     kelvaro-admin permisos --general UBICACION --usuario CODIGO\n"
                 "     kelvaro-admin directorio CARPETA\n"
                 "     kelvaro-admin clave-supervisor  (clave por la entrada)\n");
    return 2;
}

QString option(const QStringList &args, const QString &name)
{
    const int i = int(args.indexOf(name));
    return i >= 0 && i + 1 < args.size() ? args[i + 1] : QString();
}

// The password from standard input; empty (after saying so) when none was given.
QString readPassword()
{
    QTextStream in(stdin);
    const QString password = in.readLine();
    if (password.isEmpty())
        std::fprintf(stderr, "la clave no puede ser vacía\n");
    return password;
}

// The stamp a voided invoice prints across its page, carried by this program, goes into the application
// folder unless the folder has one (the shop may have drawn its own). Private to the owner, as the rest of
// the folder.
bool installStamp(const QString &folder)
{
    const QString target = folder + QStringLiteral("/anulado.bmp");
    if (QFile::exists(target))
        return true;
    QFile stamp(QStringLiteral(":/kelvaro/anulado.bmp"));
    QFile out(target);
    if (!stamp.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly) ||
        !out.setPermissions(QFile::ReadOwner | QFile::WriteOwner) ||
        out.write(stamp.readAll()) != stamp.size()) {
        std::fprintf(stderr, "no se pudo escribir %s: %s\n", qPrintable(target),
                     qPrintable(out.errorString()));
        out.remove();
        return false;
    }
    return true;
}

// Opens a database as the administrator of ISC_USER / ISC_PASSWORD.
bool openAsAdministrator(data::Connection &con, const QString &location)
{
    con.setDatabase(location);
    con.setUserName(qEnvironmentVariable("ISC_USER", QStringLiteral("SYSDBA")));
    con.setPassword(qEnvironmentVariable("ISC_PASSWORD"));
    return con.open();
}

// Gives or takes the administrators' role of one database to match the user's administrator flag.
bool syncRole(const QString &location, const QString &user, bool admin)
{
    data::Connection con(QStringLiteral("ConPermisos"));
    if (!openAsAdministrator(con, location))
        return false;
    const QString role = QString::fromLatin1(core::adminRole);
    bool ok = false;
    const bool member =
        con.scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$USER_PRIVILEGES WHERE RDB$USER = :u "
                                  "AND RDB$RELATION_NAME = :r AND RDB$PRIVILEGE = 'M'"),
                   {{QStringLiteral("u"), user}, {QStringLiteral("r"), role}}, &ok)
            .toInt() > 0;
    if (!ok)
        return false;
    // Grants take no parameters: the user is checked as an identifier.
    if (admin && !member)
        return con.exec(QStringLiteral("GRANT %1 TO USER \"%2\"").arg(role, user));
    if (!admin && member)
        return con.exec(QStringLiteral("REVOKE %1 FROM USER \"%2\"").arg(role, user));
    return true;
}

// The administrators' role in the general database and in every company database below it, as the
// user's USUA_ADMIN says. A user without a USUARIO row is no administrator.
bool syncAdministrator(const QString &general, const QString &user)
{
    QStringList companies;
    bool admin = false;
    {
        data::Connection con(QStringLiteral("ConGeneral"));
        if (!openAsAdministrator(con, general))
            return false;
        bool ok = false;
        admin = con.scalar(QStringLiteral("SELECT USUA_ADMIN FROM USUARIO WHERE USUA_COD = :u"),
                           {{QStringLiteral("u"), user}}, &ok)
                    .toString()
                    .trimmed() == QLatin1String("S");
        if (!ok)
            return false;
        data::Dataset rows(&con);
        rows.setCommandText(QStringLiteral("SELECT COMP_COD FROM COMPANIA ORDER BY COMP_COD"));
        if (!rows.open())
            return false;
        for (rows.first(); !rows.eof(); rows.next())
            companies << rows.text(QStringLiteral("COMP_COD")).trimmed();
    }
    bool all = syncRole(general, user, admin);
    const QString tail = core::generalLocation(QString(), QStringLiteral("/"));
    const QString prefix = general.endsWith(tail) ? general.left(general.size() - tail.size()) : QString();
    for (const QString &company : companies) {
        if (prefix.isEmpty() || sql::identifier(company).isEmpty()) {
            std::fprintf(stderr, "no se encontró la base de datos de la compañía %s\n", qPrintable(company));
            all = false;
            continue;
        }
        const QString location = core::companyLocation(prefix, QStringLiteral("/"), company);
        // A company listed in the general database whose database was not made yet.
        if (!data::Connection::isRemote(location) && !QFile::exists(location)) {
            std::fprintf(stderr, "falta la base de datos de la compañía %s (%s)\n", qPrintable(company),
                         qPrintable(location));
            continue;
        }
        all = syncRole(location, user, admin) && all;
    }
    return all;
}

int permissions(const QStringList &args)
{
    const QString general = option(args, QStringLiteral("--general"));
    const QString user = sql::identifier(option(args, QStringLiteral("--usuario")).toUpper());
    if (general.isEmpty() || user.isEmpty())
        return usage();
    return syncAdministrator(general, user) ? 0 : 1;
}

// The server keeps its own users: a user of the program must exist there with the same password.
int serverUser(const QStringList &args)
{
    const QString location = option(args, QStringLiteral("--servidor"));
    const QString user = sql::identifier(option(args, QStringLiteral("--usuario")).toUpper());
    if (location.isEmpty() || user.isEmpty() || !data::Connection::isRemote(location))
        return usage();
    const QString password = readPassword();
    if (password.isEmpty())
        return 1;
    {
        data::Connection con(QStringLiteral("ConServidor"));
        if (!openAsAdministrator(con, location))
            return 1;
        // User management takes no parameters: the name is checked as an identifier, the password quoted.
        if (!con.exec(QStringLiteral("CREATE OR ALTER USER \"") + user + QStringLiteral("\" PASSWORD ") +
                      sql::quote(password)))
            return 1;
    }
    return syncAdministrator(location, user) ? 0 : 1;
}
} // namespace

int main(int argc, char **argv)
{
    // The client library ends after every connection of the command, before the process exits.
    struct EndClientLibrary
    {
        ~EndClientLibrary() { data::endClientLibrary(); }
    } endLibrary;
    QCoreApplication app(argc, argv);
    app.setOrganizationName(settings::organization());
    app.setApplicationName(settings::application());
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usage();
    data::setErrorHandler(
        [](const data::DbError &e) { std::fprintf(stderr, "error: %s\n", qPrintable(e.message)); });

    if (args[0] == QLatin1String("directorio") && args.size() == 2) {
        settings::setValue(QStringLiteral("Directorio"), args[1]);
        return installStamp(args[1]) ? 0 : 1;
    }
    if (args[0] == QLatin1String("clave")) {
        const QString general = option(args, QStringLiteral("--general"));
        const QString user = sql::identifier(option(args, QStringLiteral("--usuario")).toUpper());
        if (general.isEmpty() || user.isEmpty())
            return usage();
        const QString password = readPassword();
        if (password.isEmpty())
            return 1;
        {
            data::Connection con(QStringLiteral("ConGeneral"));
            if (!openAsAdministrator(con, general))
                return 1;
            bool ok = false;
            const QVariant n = con.scalar(QStringLiteral("SELECT COUNT(*) FROM USUARIO WHERE USUA_COD = :u"),
                                          {{QStringLiteral("u"), user}}, &ok);
            if (!ok)
                return 1;
            if (n.toInt() == 0) {
                std::fprintf(stderr, "el usuario %s no existe\n", qPrintable(user));
                return 1;
            }
            if (!con.exec(
                    QStringLiteral("UPDATE OR INSERT INTO USUARIO_CLAVE (USUA_COD, USUA_CLAVE) "
                                   "VALUES (:u, :h) MATCHING (USUA_COD)"),
                    {{QStringLiteral("h"), security::hashPassword(password)}, {QStringLiteral("u"), user}}))
                return 1;
        }
        return syncAdministrator(general, user) ? 0 : 1;
    }
    if (args[0] == QLatin1String("clave-supervisor") && args.size() == 1) {
        const QString key = readPassword();
        if (key.isEmpty())
            return 1;
        std::printf("%s\n", qPrintable(security::hashPassword(key)));
        return 0;
    }
    if (args[0] == QLatin1String("permisos"))
        return permissions(args);
    if (args[0] == QLatin1String("usuario-servidor"))
        return serverUser(args);
    return usage();
}
