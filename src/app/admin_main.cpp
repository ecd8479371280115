// Administration commands for installers and scripts:
//   kelvaro-admin clave --general LOCATION --usuario CODE   (reads the password from standard input)
//   kelvaro-admin usuario-servidor --servidor LOCATION --usuario CODE
//                                          (creates or updates the user on a Firebird server; password
//                                           from standard input; ISC_USER / ISC_PASSWORD of an administrator)
//   kelvaro-admin directorio FOLDER                         (records the application folder)
//   kelvaro-admin clave-supervisor                          (prints the stored form of a supervisor key read
//                                                            from standard input, for a key setting or
//                                                            AUTORIZACIONES_POS.AUPO_CLAVE)
#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

#include "platform/data/connection.h"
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

// Opens a database as the administrator of ISC_USER / ISC_PASSWORD.
bool openAsAdministrator(data::Connection &con, const QString &location)
{
    con.setDatabase(location);
    con.setUserName(qEnvironmentVariable("ISC_USER", QStringLiteral("SYSDBA")));
    con.setPassword(qEnvironmentVariable("ISC_PASSWORD"));
    return con.open();
}

// The server keeps its own users: a user of the program must exist there with the same password.
int serverUser(const QStringList &args)
{
    const QString location = option(args, QStringLiteral("--servidor"));
    const QString user = sql::identifier(option(args, QStringLiteral("--usuario")).toUpper());
    if (location.isEmpty() || user.isEmpty() || !data::Connection::isRemote(location))
        return usage();
    const QString password = readPassword();
    data::Connection con(QStringLiteral("ConServidor"));
    if (password.isEmpty() || !openAsAdministrator(con, location))
        return 1;
    // User management takes no parameters: the name is checked as an identifier, the password quoted.
    return con.exec(QStringLiteral("CREATE OR ALTER USER \"") + user + QStringLiteral("\" PASSWORD ") +
                    sql::quote(password))
               ? 0
               : 1;
}
} // namespace

int main(int argc, char **argv)
{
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
        return 0;
    }
    if (args[0] == QLatin1String("clave")) {
        const QString general = option(args, QStringLiteral("--general"));
        const QString user = option(args, QStringLiteral("--usuario")).toUpper();
        if (general.isEmpty() || user.isEmpty())
            return usage();
        const QString password = readPassword();
        data::Connection con(QStringLiteral("ConGeneral"));
        if (password.isEmpty() || !openAsAdministrator(con, general))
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
        return con.exec(
                   QStringLiteral("UPDATE USUARIO SET USUA_CLAVE = :h WHERE USUA_COD = :u"),
                   {{QStringLiteral("h"), security::hashPassword(password)}, {QStringLiteral("u"), user}})
                   ? 0
                   : 1;
    }
    if (args[0] == QLatin1String("clave-supervisor") && args.size() == 1) {
        const QString key = readPassword();
        if (key.isEmpty())
            return 1;
        std::printf("%s\n", qPrintable(security::hashPassword(key)));
        return 0;
    }
    if (args[0] == QLatin1String("usuario-servidor"))
        return serverUser(args);
    return usage();
}
