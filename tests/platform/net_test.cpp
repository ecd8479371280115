#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>

#include "fakes/https_server.h"
#include "fakes/test_pki.h"
#include "platform/net/exchange_log.h"
#include "platform/net/http_client.h"

using kelvaro::net::ExchangeLog;
using kelvaro::net::HttpClient;
using kelvaro::net::HttpRequest;
using kelvaro::test::FakeHttpsServer;
using kelvaro::test::TestAuthority;

namespace {

class NetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(trusted.writeBundle(bundle()));
        HttpClient::setCaBundleResolver([this] { return caFile; });
    }
    void TearDown() override { HttpClient::setCaBundleResolver({}); }

    QString bundle() const { return dir.filePath(QStringLiteral("RootCaCertsBundle.pem")); }

    QTemporaryDir dir;
    TestAuthority trusted{QStringLiteral("Autoridad de prueba")};
    TestAuthority stranger{QStringLiteral("Autoridad desconocida")};
    QString caFile;
};

TEST_F(NetTest, PeersAreVerifiedAgainstTheBundleOrElseTheSystemStore)
{
    struct Case
    {
        const char *name;
        bool serverFromTrusted;
        bool bundlePresent;
        bool accepted;
    } cases[] = {
        {"certificate of the bundle's authority", true, true, true},
        {"certificate of another authority", false, true, false},
        // Without the bundle file the system's store decides, and it knows no test authority.
        {"no bundle file: the system store", true, false, false},
    };
    for (const Case &c : cases) {
        FakeHttpsServer server(
            (c.serverFromTrusted ? trusted : stranger).issueServer(QStringLiteral("127.0.0.1")),
            [](const FakeHttpsServer::Request &r) {
                FakeHttpsServer::Reply reply;
                reply.body = "eco:" + r.body;
                return reply;
            });
        caFile = c.bundlePresent ? bundle() : dir.filePath(QStringLiteral("no-existe.pem"));
        HttpRequest req;
        req.url = server.url(QStringLiteral("/servicio"));
        req.headers = {{"Content-Type", "text/xml; charset=utf-8"}, {"SOAPAction", "\"urn:x\""}};
        req.body = "<a>ñ</a>";
        const auto resp = HttpClient::send(req);
        if (c.accepted) {
            EXPECT_TRUE(resp.answered()) << c.name << ": " << resp.error.toStdString();
            EXPECT_EQ(resp.status, 200) << c.name;
            EXPECT_EQ(resp.body, QByteArray("eco:<a>ñ</a>")) << c.name;
            EXPECT_EQ(resp.contentType, QByteArray("text/xml; charset=utf-8")) << c.name;
            ASSERT_EQ(server.requests().size(), 1u) << c.name;
            const auto got = server.requests().front();
            EXPECT_EQ(got.path, QByteArray("/servicio")) << c.name;
            EXPECT_EQ(got.header("SOAPAction"), QByteArray("\"urn:x\"")) << c.name;
            EXPECT_TRUE(got.header("Expect").isEmpty()) << c.name;
        } else {
            EXPECT_FALSE(resp.answered()) << c.name;
            EXPECT_TRUE(resp.untrustedPeer) << c.name;
            EXPECT_EQ(resp.status, 0) << c.name;
            EXPECT_TRUE(resp.error.startsWith(QStringLiteral(
                "El certificado del servidor 127.0.0.1 no es de confianza: la conexión fue rechazada")))
                << c.name << ": " << resp.error.toStdString();
            EXPECT_TRUE(server.requests().empty()) << c.name << ": nothing may reach an untrusted peer";
        }
    }
}

TEST_F(NetTest, TransportFailuresSayWhatHappened)
{
    caFile = bundle();
    quint16 closedPort = 0;
    {
        FakeHttpsServer gone(trusted.issueServer(QStringLiteral("127.0.0.1")), {});
        closedPort = gone.port();
    }
    HttpRequest req;
    req.url = QStringLiteral("https://127.0.0.1:%1/").arg(closedPort);
    auto resp = HttpClient::send(req);
    EXPECT_EQ(resp.error, QStringLiteral("No se pudo conectar con el servidor 127.0.0.1."));
    EXPECT_FALSE(resp.untrustedPeer);

    FakeHttpsServer slow(trusted.issueServer(QStringLiteral("127.0.0.1")),
                         [](const FakeHttpsServer::Request &) {
                             std::this_thread::sleep_for(std::chrono::milliseconds(1500));
                             return FakeHttpsServer::Reply{};
                         });
    req.url = slow.url();
    req.timeoutSeconds = 1;
    resp = HttpClient::send(req);
    EXPECT_EQ(resp.error, QStringLiteral("El servidor 127.0.0.1 no respondió a tiempo."));
}

TEST_F(NetTest, ACallerThatWaitsKeepsRunningUntilTheAnswerArrives)
{
    caFile = bundle();
    FakeHttpsServer server(trusted.issueServer(QStringLiteral("127.0.0.1")),
                           [](const FakeHttpsServer::Request &) {
                               std::this_thread::sleep_for(std::chrono::milliseconds(400));
                               FakeHttpsServer::Reply r;
                               r.status = 201;
                               r.reason = "Created";
                               r.body = "listo";
                               return r;
                           });
    int turns = 0;
    HttpRequest req;
    req.url = server.url();
    const auto resp = HttpClient::send(req, [&turns] { ++turns; });
    EXPECT_EQ(resp.status, 201);
    EXPECT_EQ(resp.reason, QByteArray("Created"));
    EXPECT_EQ(resp.body, QByteArray("listo"));
    EXPECT_GE(turns, 3) << "the waiting caller must get turns while the peer thinks";
}

TEST_F(NetTest, TheExchangeLogAppendsRecordsWithSecretsHidden)
{
    const QString folder = dir.filePath(QStringLiteral("Facturacion"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/LOGREST.TXT");
    const ExchangeLog log(file, {QStringLiteral("tok-EMPRESA-123"), QStringLiteral("clave-secreta")});
    const QDateTime when(QDate(2026, 5, 14), QTime(9, 5, 7));
    ASSERT_TRUE(log.append(when,
                           QStringLiteral("Enviar FACTURA FV00000123\r\nHeaders:POST / HTTP/1.1,"
                                          "\"Authorization: Bearer abc.def.ghi\",auth-token: xyz"),
                           QStringLiteral("<tokenEmpresa>tok-EMPRESA-123</tokenEmpresa><tokenPassword>"
                                          "clave-secreta</tokenPassword>")));
    ASSERT_TRUE(log.append(when.addSecs(60), QStringLiteral("Segundo"), QString()));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_EQ(text, QStringLiteral("2026/05/14,09:05:07,Enviar FACTURA FV00000123\r\nHeaders:POST / HTTP/1.1,"
                                   "\"Authorization: ****\",auth-token: ****\r\n"
                                   "<tokenEmpresa>****</tokenEmpresa><tokenPassword>****</tokenPassword>\r\n"
                                   "2026/05/14,09:06:07,Segundo\r\n\r\n"));

    // Without its folder the log writes nothing, and creates nothing.
    const QString missing = dir.filePath(QStringLiteral("Otra/LOGREST.TXT"));
    EXPECT_FALSE(ExchangeLog(missing).append(when, QStringLiteral("x"), QStringLiteral("y")));
    EXPECT_FALSE(QFile::exists(missing));
}

} // namespace
