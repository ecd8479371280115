#pragma once

#include <QMap>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <optional>

#include "platform/data/connection.h"

namespace kelvaro::test {

// The Firebird server that scripts/firebird_server.sh started for this test run (its folder is
// $KELVARO_FB_STATE): where it lives, its SYSDBA, the demo administrator ADMIN and the ordinary user
// CAJERO (no administrator, not a member of the administrators' role).
struct TestServer
{
    QString prefix;     // "127.0.0.1/port:<data folder>", where the run's own databases live
    QString host;       // "127.0.0.1/port"
    QString dataFolder; // the server's data folder, as a local path
    QString sysdbaPassword;
    QString adminPassword;
    QString cashier; // CAJERO
    QString cashierPassword;

    // The server of this run. Missing: fails the test when the run promised one (KELVARO_FB_REQUIRED=1),
    // and gives nothing either way; the caller then skips.
    static std::optional<TestServer> find();

    // A connection to a location of this server.
    static std::unique_ptr<data::Connection> open(const QString &location, const QString &user,
                                                  const QString &password, const QString &role = {},
                                                  const QString &name = QStringLiteral("Kelvaro"));
};

// In a test or a fixture's SetUp: the run's server into `server`, or the test skipped (failed first when
// the run promised a server).
#define KELVARO_TEST_SERVER_OR_SKIP(server)                                                                  \
    if (const auto found_ = ::kelvaro::test::TestServer::find())                                             \
        server = *found_;                                                                                    \
    else                                                                                                     \
        GTEST_SKIP() << "no Firebird test server (scripts/firebird_server.sh start)"

// A copy of the demo databases in the server's data folder, for one test alone. The cashier has his rows
// in it: a user of the general database with the demo company, and his company row.
class ServerCopy
{
public:
    explicit ServerCopy(const TestServer &server);
    QString prefix() const { return m_prefix; }
    QString general() const { return m_prefix + QStringLiteral("/datos/general.fdb"); }
    QString company() const { return m_prefix + QStringLiteral("/datos/DEMO/kelvaro.fdb"); }
    // As the server's SYSDBA (what a test sets up and checks), and as the cashier without the role.
    std::unique_ptr<data::Connection> companyAsSysdba(const QString &name = QStringLiteral("sysdba")) const;
    std::unique_ptr<data::Connection> companyAsCashier(const QString &name = QStringLiteral("Kelvaro")) const;

private:
    const TestServer &m_server;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_prefix;
};

} // namespace kelvaro::test
