#include "support/test_server.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "support/testdb.h"

namespace kelvaro::test {

namespace {
// A missing or unreadable file gives an empty string, which find then rejects. Surrounding
// whitespace is trimmed, so a trailing newline in the file does not become part of the password.
QString readSecret(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
}
} // namespace

std::optional<TestServer> TestServer::find()
{
    const QString estado = qEnvironmentVariable("KELVARO_FB_STATE");
    QFile env(estado + QStringLiteral("/server.env"));
    // An unset variable and an unreadable file both land here. A failure is recorded only when
    // KELVARO_FB_REQUIRED is exactly "1", but no server is returned either way.
    if (estado.isEmpty() || !env.open(QIODevice::ReadOnly)) {
        if (qEnvironmentVariable("KELVARO_FB_REQUIRED") == QLatin1String("1"))
            ADD_FAILURE() << "the Firebird test server of this run is missing (KELVARO_FB_STATE="
                          << estado.toStdString() << ")";
        return std::nullopt;
    }
    QMap<QString, QString> valores;
    for (const QByteArray &linea : env.readAll().split('\n')) {
        // Lines are split at their first '=', so a value may itself contain '='. A line with no
        // '=', or one starting with it, is ignored. A repeated key keeps its last value.
        const int igual = int(linea.indexOf('='));
        if (igual > 0)
            valores.insert(QString::fromUtf8(linea.left(igual)), QString::fromUtf8(linea.mid(igual + 1)));
    }
    TestServer s;
    s.prefix = valores.value(QStringLiteral("KELVARO_FB_PREFIX"));
    s.host = s.prefix.section(QLatin1Char(':'), 0, 0);
    s.dataFolder = valores.value(QStringLiteral("KELVARO_FB_DATA"));
    s.sysdbaPassword = readSecret(valores.value(QStringLiteral("KELVARO_FB_SYSDBA_PASSWORD_FILE")));
    s.adminPassword = readSecret(valores.value(QStringLiteral("KELVARO_FB_PASSWORD_FILE")));
    s.cashier = valores.value(QStringLiteral("KELVARO_FB_CASHIER"));
    s.cashierPassword = readSecret(valores.value(QStringLiteral("KELVARO_FB_CASHIER_PASSWORD_FILE")));
    if (!s.prefix.startsWith(QStringLiteral("127.0.0.1/")) || s.sysdbaPassword.isEmpty() ||
        s.adminPassword.isEmpty() || s.cashier.isEmpty() || s.cashierPassword.isEmpty()) {
        ADD_FAILURE() << "the test server's description is incomplete";
        return std::nullopt;
    }
    return s;
}

std::unique_ptr<data::Connection> TestServer::open(const QString &location, const QString &user,
                                                   const QString &password, const QString &role,
                                                   const QString &name)
{
    // The connection is returned even if it failed to open. EXPECT_TRUE only records a non-fatal
    // failure, and the test goes on.
    auto c = std::make_unique<data::Connection>(name);
    c->setDatabase(location);
    c->setUserName(user);
    c->setPassword(password);
    c->setRoleName(role);
    EXPECT_TRUE(c->open()) << "cannot open " << location.toStdString() << " as " << user.toStdString();
    return c;
}

// The XXXXXX becomes a unique suffix. The folder lies inside the server's data folder, so the
// server can open the copies, and it is removed with m_dir.
ServerCopy::ServerCopy(const TestServer &server)
    : m_server(server)
    , m_dir(std::make_unique<QTemporaryDir>(server.dataFolder + QStringLiteral("/copia-XXXXXX")))
{
    const QString origen = QStringLiteral(KELVARO_TEMPLATE_DIR "/demo/datos");
    EXPECT_TRUE(QDir().mkpath(m_dir->path() + QStringLiteral("/datos/DEMO")));
    EXPECT_TRUE(QFile::copy(origen + QStringLiteral("/general.fdb"),
                            m_dir->path() + QStringLiteral("/datos/general.fdb")));
    EXPECT_TRUE(QFile::copy(origen + QStringLiteral("/DEMO/kelvaro.fdb"),
                            m_dir->path() + QStringLiteral("/datos/DEMO/kelvaro.fdb")));
    m_prefix = server.host + QLatin1Char(':') + m_dir->path();
    auto g = TestServer::open(general(), QStringLiteral("SYSDBA"), server.sysdbaPassword, {},
                              QStringLiteral("sysdba"));
    // The cashier is added to the general database as a non-administrator of the DEMO company. The
    // company database then gets his own USUARIO row with SUCU_ID 0.
    execOrFail(*g, QStringLiteral("INSERT INTO USUARIO (USUA_COD, USUA_NOMBRE, USUA_ADMIN) VALUES ('%1', "
                                  "'Cajero', 'N')")
                       .arg(server.cashier));
    execOrFail(*g, QStringLiteral("INSERT INTO COMPANIA_USUARIO (USUA_COD, COMP_COD) VALUES ('%1', 'DEMO')")
                       .arg(server.cashier));
    execOrFail(
        *companyAsSysdba(),
        QStringLiteral("INSERT INTO USUARIO (USER_COD, SUCU_ID) VALUES ('%1', 0)").arg(server.cashier));
}

// Both accessors go through TestServer::open, so a failed open is recorded, not thrown. The
// cashier connects with no role.
std::unique_ptr<data::Connection> ServerCopy::companyAsSysdba(const QString &name) const
{
    return TestServer::open(company(), QStringLiteral("SYSDBA"), m_server.sysdbaPassword, {}, name);
}

std::unique_ptr<data::Connection> ServerCopy::companyAsCashier(const QString &name) const
{
    return TestServer::open(company(), m_server.cashier, m_server.cashierPassword, {}, name);
}

} // namespace kelvaro::test
