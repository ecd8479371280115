/*
 * Tests HttpClient::send against FakeHttpsServer, a local server whose certificates come from
 * TestAuthority, and tests the ExchangeLog that records exchanges. The fixture writes the trusted
 * authority's bundle into a temporary folder and installs a resolver that returns caFile, which
 * each test sets before sending; the second authority is never written to the bundle. The tests
 * cover certificate trust, connection and time-out errors, a caller kept running while it waits,
 * refusal of every address but https, redirects limited to the same server, size limits on answers
 * including a gzip bomb under an address-space cap, answers cut short, and the log's masking of
 * secrets.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <thread>
#include <zlib.h>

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
        // The temporary folder must exist before the bundle can be written into it; a failed
        // ASSERT in SetUp stops the test.
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(trusted.writeBundle(bundle()));
        // The resolver captures the fixture and reads caFile on each call, so a test can switch
        // bundles between sends just by assigning caFile.
        HttpClient::setCaBundleResolver([this] { return caFile; });
    }
    // The resolver is cleared because it refers to this fixture, which no longer exists after the
    // test.
    void TearDown() override { HttpClient::setCaBundleResolver({}); }

    QString bundle() const { return dir.filePath(QStringLiteral("RootCaCertsBundle.pem")); }

    QTemporaryDir dir;
    TestAuthority trusted{QStringLiteral("Autoridad de prueba")};
    // This authority's certificates never go into the bundle, so servers it issues must be
    // rejected.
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
        // Each case gets its own server, issued by the authority the case names, which echoes the
        // request body after the prefix eco:.
        FakeHttpsServer server(
            (c.serverFromTrusted ? trusted : stranger).issueServer(QStringLiteral("127.0.0.1")),
            [](const FakeHttpsServer::Request &r) {
                FakeHttpsServer::Reply reply;
                reply.body = "eco:" + r.body;
                return reply;
            });
        // A path that does not exist means there is no bundle, so trust falls to the system store.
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
            // The client must not send an Expect header, so the body goes out with the request
            // instead of waiting for a 100-continue answer.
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
        // The server lives only inside this block, so once the block ends its port is closed and
        // connecting to it fails.
        FakeHttpsServer gone(trusted.issueServer(QStringLiteral("127.0.0.1")), {});
        closedPort = gone.port();
    }
    HttpRequest req;
    req.url = QStringLiteral("https://127.0.0.1:%1/").arg(closedPort);
    auto resp = HttpClient::send(req);
    EXPECT_EQ(resp.error, QStringLiteral("No se pudo conectar con el servidor 127.0.0.1."));
    EXPECT_FALSE(resp.untrustedPeer);

    // The handler sleeps 1.5 s against a 1 s time-out, so the client gives up first.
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
    // The second argument is called again and again while the answer is awaited; with the server
    // taking 400 ms, at least three calls are expected. Status 201 and its reason must arrive as
    // sent.
    const auto resp = HttpClient::send(req, [&turns] { ++turns; });
    EXPECT_EQ(resp.status, 201);
    EXPECT_EQ(resp.reason, QByteArray("Created"));
    EXPECT_EQ(resp.body, QByteArray("listo"));
    EXPECT_GE(turns, 3) << "the waiting caller must get turns while the peer thinks";
}

TEST_F(NetTest, OnlyHttpsAddressesAreSpokenTo)
{
    caFile = bundle();
    // A live server listens on the port the http case uses, so a refusal cannot come from there
    // being no listener.
    FakeHttpsServer server(trusted.issueServer(QStringLiteral("127.0.0.1")), {});
    QFile local(dir.filePath(QStringLiteral("local.txt")));
    ASSERT_TRUE(local.open(QIODevice::WriteOnly));
    local.write("contenido local");
    local.close();
    struct Case
    {
        const char *name;
        QString url;
        QString error; // the message starts so
    } cases[] = {
        {"plain http to a real listener",
         QStringLiteral("http://127.0.0.1:%1/ws?token=abc").arg(server.port()),
         QStringLiteral("La dirección http://127.0.0.1:%1/ws no es segura: el programa solo se comunica con "
                        "los servicios web por https. Corrija AUTO_URL.")
             .arg(server.port())},
        {"a local file", QUrl::fromLocalFile(local.fileName()).toString(),
         QStringLiteral("La dirección file://")},
        {"another scheme", QStringLiteral("ftp://127.0.0.1/x"),
         QStringLiteral("La dirección ftp://127.0.0.1/x")},
        {"no scheme", QStringLiteral("127.0.0.1:%1/ws").arg(server.port()), QStringLiteral("La dirección ")},
        {"https without a server", QStringLiteral("https:///ws"), QStringLiteral("La dirección https:")},
        {"nothing at all", QStringLiteral("  "),
         QStringLiteral("Falta la dirección del servicio web: configure AUTO_URL.")},
    };
    for (const Case &c : cases) {
        HttpRequest req;
        req.url = c.url;
        // setting names the configuration entry that the error messages tell the user to correct.
        req.setting = QStringLiteral("AUTO_URL");
        // The request carries a body and the http address carries a query token; neither may reach
        // the server or appear in the error message.
        req.body = "secreto";
        const auto resp = HttpClient::send(req);
        EXPECT_FALSE(resp.answered()) << c.name;
        EXPECT_TRUE(resp.error.startsWith(c.error)) << c.name << ": " << resp.error.toStdString();
        EXPECT_FALSE(resp.error.contains(QLatin1String("token=abc"))) << c.name;
        EXPECT_TRUE(resp.body.isEmpty()) << c.name;
        EXPECT_TRUE(resp.trace.isEmpty()) << c.name << ": nothing may have been tried";
        // addressProblem yields the very message that send reports, without sending anything.
        EXPECT_EQ(HttpClient::addressProblem(c.url, QStringLiteral("AUTO_URL")), resp.error) << c.name;
    }
    // The listener saw nothing: no request, not even a connection that failed its handshake.
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(server.failedHandshakes(), 0);
    // A valid https address has no problem, so the text is empty; here the setting name is left
    // out.
    EXPECT_TRUE(HttpClient::addressProblem(server.url(QStringLiteral("/ws"))).isEmpty());
}

TEST_F(NetTest, RedirectsAreFollowedOnlyToHttpsOnTheSameServer)
{
    caFile = bundle();
    FakeHttpsServer other(trusted.issueServer(QStringLiteral("127.0.0.1")),
                          [](const FakeHttpsServer::Request &) { return FakeHttpsServer::Reply{}; });
    QString target;
    FakeHttpsServer server(trusted.issueServer(QStringLiteral("127.0.0.1")),
                           [&target](const FakeHttpsServer::Request &r) {
                               FakeHttpsServer::Reply reply;
                               if (r.path == "/final") {
                                   reply.body = "final:" + r.body;
                                   return reply;
                               }
                               reply.status = 307;
                               reply.reason = "Temporary Redirect";
                               reply.headers = {{"Location", target.toUtf8()}};
                               return reply;
                           });
    // localhost on the same port reaches this very listener but is a different host name, so it is
    // refused just like another port, plain http or a file address.
    struct Case
    {
        const char *name;
        QString location;
        bool followed;
    } cases[] = {
        {"same server, relative", QStringLiteral("/final"), true},
        {"same server, absolute", server.url(QStringLiteral("/final")), true},
        {"to http on the same server", QStringLiteral("http://127.0.0.1:%1/final").arg(server.port()), false},
        {"to another server", QStringLiteral("https://localhost:%1/final").arg(server.port()), false},
        {"to another port", other.url(QStringLiteral("/final")), false},
        {"to a file", QStringLiteral("file:///etc/hostname"), false},
    };
    for (const Case &c : cases) {
        target = c.location;
        // Counting from the size before the send lets the request list keep growing across cases:
        // a followed redirect adds two requests, a refused one adds only the first.
        const size_t before = server.requests().size();
        HttpRequest req;
        req.url = server.url(QStringLiteral("/inicio"));
        req.body = "cuerpo";
        const auto resp = HttpClient::send(req);
        if (c.followed) {
            EXPECT_TRUE(resp.answered()) << c.name << ": " << resp.error.toStdString();
            EXPECT_EQ(resp.body, QByteArray("final:cuerpo")) << c.name << ": a 307 posts the body again";
            EXPECT_EQ(server.requests().size(), before + 2) << c.name;
        } else {
            EXPECT_FALSE(resp.answered()) << c.name;
            EXPECT_TRUE(
                resp.error.startsWith(QStringLiteral("El servidor 127.0.0.1 redirigió la petición a ")))
                << c.name << ": " << resp.error.toStdString();
            EXPECT_EQ(server.requests().size(), before + 1) << c.name;
        }
    }
    // The server on the other port must see neither a request nor a handshake.
    EXPECT_TRUE(other.requests().empty());
    EXPECT_EQ(other.failedHandshakes(), 0);
}

namespace {
// A gzip stream of `megabytes` MiB of zeros, about a thousand times smaller: one deflated MiB repeated.
QByteArray gzipOfZeros(int megabytes)
{
    const QByteArray zeros(1 << 20, '\0');
    z_stream z{};
    // windowBits -15 gives raw deflate with no zlib wrapper, so the blocks can be framed by hand
    // with a gzip header and trailer.
    deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    QByteArray block(1 << 16, Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(zeros.constData()));
    z.avail_in = uInt(zeros.size());
    z.next_out = reinterpret_cast<Bytef *>(block.data());
    z.avail_out = uInt(block.size());
    // A full flush ends the block on a byte and forgets the history: the same bytes may follow again.
    deflate(&z, Z_FULL_FLUSH);
    // block now holds only the deflated bytes of one MiB; each copy starts with no history, so
    // megabytes copies inflate to that many MiB of zeros.
    block.resize(block.size() - z.avail_out);
    QByteArray last(64, Qt::Uninitialized);
    z.next_out = reinterpret_cast<Bytef *>(last.data());
    z.avail_out = uInt(last.size());
    // With no input left, Z_FINISH adds only the final block that ends the stream.
    deflate(&z, Z_FINISH);
    last.resize(last.size() - z.avail_out);
    deflateEnd(&z);
    // The trailer needs the CRC-32 of all the inflated data, so the zeros are run through crc32
    // once per MiB.
    uLong crc = crc32(0, nullptr, 0);
    for (int i = 0; i < megabytes; ++i)
        crc = crc32(crc, reinterpret_cast<const Bytef *>(zeros.constData()), uInt(zeros.size()));
    // The size field is the inflated length modulo 2^32; 1024 MiB is 2^30 bytes and still fits.
    const quint32 size = quint32(quint64(megabytes) << 20);
    // The fixed ten-byte gzip header comes first, then the repeated blocks, the final block and
    // the trailer.
    QByteArray out("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10);
    for (int i = 0; i < megabytes; ++i)
        out += block;
    out += last;
    // CRC and size are written low byte first, as the gzip trailer requires.
    for (const quint32 v : {quint32(crc), size})
        for (int k = 0; k < 4; ++k)
            out += char((v >> (8 * k)) & 0xff);
    return out;
}

// The current address-space size of this process in bytes, read from the VmSize line of
// /proc/self/status, which is given in kB; 0 if the file or the line is missing.
qint64 virtualMemory()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmSize:"))
            return line.mid(7).trimmed().split(' ').value(0).toLongLong() * 1024;
    return 0;
}
} // namespace

TEST_F(NetTest, AnAnswerPastItsLimitEndsTheExchange)
{
    caFile = bundle();
    // gzipOfZeros(1024) inflates to 1 GiB, yet as the assertion checks it is under 2 MiB.
    const QByteArray bomb = gzipOfZeros(1024);
    ASSERT_LT(bomb.size(), 2 * 1024 * 1024) << "a small answer that inflates to a gibibyte";
    QByteArray big(3 * 1024 * 1024, 'x');
    // Answers are held to maxAnswerBytes: 100000 bytes within a 200000 limit pass, 3 MiB against a
    // 1 MiB limit fail in both the announced and the unannounced case, and the bomb is held to the
    // program's own limit.
    struct Case
    {
        const char *name;
        FakeHttpsServer::Reply reply;
        qint64 limit; // 0: the program's own
        bool answered;
    } cases[] = {
        {"within the limit", {200, "OK", "application/pdf", QByteArray(100000, 'p'), {}, -1}, 200000, true},
        {"announced larger than the limit", {200, "OK", "application/pdf", big, {}, -1}, 1024 * 1024, false},
        {"unannounced and larger", {200, "OK", "application/pdf", big, {}, -2}, 1024 * 1024, false},
        {"a gzip bomb", {200, "OK", "text/xml", bomb, {{"Content-Encoding", "gzip"}}, -1}, 0, false},
    };
    // Run under a cap on the process's address space (ulimit -v): a client that took the bomb whole
    // would need a gibibyte more than it has.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_AS, &saved), 0);
    // The cap is the present address space plus 400 MiB: room to work, but far short of the
    // gibibyte the bomb inflates to.
    const qint64 cap = virtualMemory() + 400 * 1024 * 1024;
    for (const Case &c : cases) {
        FakeHttpsServer server(trusted.issueServer(QStringLiteral("127.0.0.1")),
                               [&c](const FakeHttpsServer::Request &) { return c.reply; });
        HttpRequest req;
        req.url = server.url();
        req.maxAnswerBytes = c.limit;
        // Only the soft limit is lowered, so it can be raised back to the saved value right after
        // the send; the cap covers the send alone, not the server setup or the checks.
        rlimit limited = saved;
        limited.rlim_cur = rlim_t(cap);
        ASSERT_EQ(setrlimit(RLIMIT_AS, &limited), 0);
        const auto resp = HttpClient::send(req);
        setrlimit(RLIMIT_AS, &saved);
        EXPECT_EQ(resp.answered(), c.answered) << c.name << ": " << resp.error.toStdString();
        if (c.answered) {
            EXPECT_EQ(resp.body, c.reply.body) << c.name;
        } else {
            EXPECT_TRUE(resp.body.isEmpty()) << c.name;
            EXPECT_TRUE(resp.error.startsWith(
                QStringLiteral("La respuesta del servidor 127.0.0.1 supera el tamaño máximo permitido (")))
                << c.name << ": " << resp.error.toStdString();
        }
    }
    // Per-request limits leave the client's default limit unchanged.
    EXPECT_EQ(HttpClient::answerLimit(), HttpClient::DefaultAnswerLimit);
}

TEST_F(NetTest, AnAnswerCutShortIsAFailure)
{
    caFile = bundle();
    FakeHttpsServer server(trusted.issueServer(QStringLiteral("127.0.0.1")),
                           [](const FakeHttpsServer::Request &) {
                               FakeHttpsServer::Reply r;
                               r.body = "<respuesta>incompleta";
                               r.contentLength = 4000; // the connection closes long before
                               return r;
                           });
    HttpRequest req;
    req.url = server.url();
    // The body is shorter than the announced length, so the exchange fails and none of the partial
    // body is handed over.
    const auto resp = HttpClient::send(req);
    EXPECT_FALSE(resp.answered());
    EXPECT_TRUE(resp.body.isEmpty());
    EXPECT_TRUE(resp.error.startsWith(QStringLiteral("La respuesta del servidor 127.0.0.1 llegó incompleta")))
        << resp.error.toStdString();
}

TEST_F(NetTest, TheExchangeLogAppendsRecordsWithSecretsHidden)
{
    const QString folder = dir.filePath(QStringLiteral("Facturacion"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/LOGREST.TXT");
    // The log gets its file and the values to hide; each listed value is masked wherever it
    // appears.
    const ExchangeLog log(file, {QStringLiteral("tok-EMPRESA-123"), QStringLiteral("clave-secreta")});
    const QDateTime when(QDate(2026, 5, 14), QTime(9, 5, 7));
    // append takes the time, a header text and a body. Besides the listed values, the
    // Authorization and auth-token header values are masked too, as the expected text shows.
    ASSERT_TRUE(log.append(when,
                           QStringLiteral("Enviar FACTURA FV00000123\r\nHeaders:POST / HTTP/1.1,"
                                          "\"Authorization: Bearer abc.def.ghi\",auth-token: xyz"),
                           QStringLiteral("<tokenEmpresa>tok-EMPRESA-123</tokenEmpresa><tokenPassword>"
                                          "clave-secreta</tokenPassword>")));
    ASSERT_TRUE(log.append(when.addSecs(60), QStringLiteral("Segundo"), QString()));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    // Each record is the date and time separated by a comma, then the header, a CRLF, the body and
    // a CRLF. The second record's empty body leaves an empty line, and both records go into the
    // same file one after the other.
    EXPECT_EQ(text, QStringLiteral("2026/05/14,09:05:07,Enviar FACTURA FV00000123\r\nHeaders:POST / HTTP/1.1,"
                                   "\"Authorization: ****\",auth-token: ****\r\n"
                                   "<tokenEmpresa>****</tokenEmpresa><tokenPassword>****</tokenPassword>\r\n"
                                   "2026/05/14,09:06:07,Segundo\r\n\r\n"));

    // Without its folder the log writes nothing, and creates nothing.
    const QString missing = dir.filePath(QStringLiteral("Otra/LOGREST.TXT"));
    // append reports failure when the folder is missing, and it creates neither the folder nor the
    // file.
    EXPECT_FALSE(ExchangeLog(missing).append(when, QStringLiteral("x"), QStringLiteral("y")));
    EXPECT_FALSE(QFile::exists(missing));
}

} // namespace
