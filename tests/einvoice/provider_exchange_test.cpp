/*
 * Tests ProviderExchange in two ways: the static builders that turn a PeticionProveedor into a
 * method, a URL and ordered header lines (and into their comma form), and send(), which runs
 * against a fake HTTPS server and appends a record to the invoice log. ExchangeLogTest creates the
 * Facturacion folder and points net::HttpClient at the test authority's CA bundle before each
 * test, then clears that resolver afterwards. Every send then checks three things: what the caller
 * gets back, the record appended to the log, and that no secret is left in any file under the
 * application folder.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "einvoice/providers/provider_exchange.h"
#include "fakes/https_server.h"
#include "fakes/test_pki.h"
#include "platform/net/http_client.h"
#include "support/secret_forms.h"

using namespace kelvaro;
using einvoice::Canal;
using einvoice::PeticionProveedor;
using einvoice::ProviderExchange;

namespace {

// The token holds a double quote and a non-ASCII letter, so JSON escaping and UTF-8 encoding each
// change how it appears in a body, and masking is tested on more than its plain text.
const QString Token = QStringLiteral("tok-\"ñ\"-4a7f9e");
const QString Cuenta = QStringLiteral("cuenta-0815");

// Every request shares this title and body, so the log tests can find each record by the title.
// The body is 20 characters but 22 UTF-8 bytes because Ñ and Ú take two bytes each, so an expected
// "Content-Length: 22" shows the length is counted in bytes.
PeticionProveedor peticion(const char *proveedor, const QString &url, Canal canal = Canal::Principal)
{
    PeticionProveedor p;
    p.proveedor = QLatin1String(proveedor);
    p.canal = canal;
    p.titulo = QStringLiteral("Enviar FACTURA FV00000123");
    p.url = url;
    p.cuerpo = QStringLiteral("{\"cliente\": \"ÑANDÚ\"}"); // 20 characters, 22 bytes
    p.token_clave = Token;
    return p;
}

// The request line and the headers each provider gets, on the server of the configured address.
TEST(ProviderExchange, EachProviderGetsItsRequestLineAndHeaders)
{
    // The User-Agent and the two trailing lines are shared by the FACTURATECH and DATAICO cases.
    // Lines are compared as a whole QStringList, so their order counts as much as their text.
    const QString ua = QStringLiteral("User-Agent: Apache-HttpClient/4.5.5 (Java/16.0.1)");
    const QString tail[] = {QStringLiteral("Connection: Keep-Alive"),
                            QStringLiteral("Cache-Control: no-cache")};
    struct Case
    {
        const char *name;
        PeticionProveedor p;
        QByteArray metodo;
        QString url;
        QStringList lineas;
    };
    // Built once with debug mode on and copied by the second case's lambda, so that case differs
    // from the first only in mode and channel.
    PeticionProveedor debug = peticion("FACTURATECH", QStringLiteral("https://ws.example.co/cualquier/ruta"));
    debug.modo_debug = true;
    // DATAICO on the secondary channel with a document number is a status read: it expects a GET
    // whose query carries number=FV123 instead of a POST to the bare path.
    PeticionProveedor estado =
        peticion("DATAICO", QStringLiteral("https://api.example.co/base/"), Canal::Secundario);
    estado.documento = QStringLiteral("FV123");
    // Across the cases, FACTURATECH keeps the address's host and port (8443 stays in Host) but
    // replaces the path, using "pro" normally and "demo" in debug mode. DATAICO keeps only the
    // host. DIANKelvaro and PLEMSI keep the whole address and differ only in whether Accept and
    // Content-Type come before or after the bearer line.
    const Case cases[] = {
        {"FACTURATECH keeps its path whatever the address says",
         peticion("FACTURATECH", QStringLiteral("https://ws.example.co:8443/cualquier/ruta")),
         "POST",
         QStringLiteral("https://ws.example.co:8443/v2/pro/index.php?wsdl"),
         {QStringLiteral("POST /v2/pro/index.php?wsdl HTTP/1.1"), QStringLiteral("Host: ws.example.co:8443"),
          QStringLiteral("Content-Type: text/xml"), ua, QStringLiteral("Content-Length: 22"), tail[0],
          tail[1]}},
        {"FACTURATECH in debug mode, second channel",
         [&] {
             // Copy so that changing the channel leaves the shared debug request untouched.
             auto p = debug;
             p.canal = Canal::Secundario;
             return p;
         }(),
         "POST",
         QStringLiteral("https://ws.example.co/v2/demo/index.php?wsdl"),
         {QStringLiteral("POST /v2/demo/index.php?wsdl HTTP/1.1"), QStringLiteral("Content-Type: text/xml"),
          ua, QStringLiteral("Host: ws.example.co"), QStringLiteral("Content-Length: 22"), tail[0], tail[1]}},
        {"DATAICO with its token",
         peticion("DATAICO", QStringLiteral("https://api.example.co/base/")),
         "POST",
         QStringLiteral("https://api.example.co/direct/dataico_api/v2/invoices"),
         {QStringLiteral("POST /direct/dataico_api/v2/invoices HTTP/1.1"),
          QStringLiteral("Host: api.example.co"), QStringLiteral("auth-token: ") + Token,
          QStringLiteral("Content-Type: text/xml"), ua, QStringLiteral("Content-Length: 22"), tail[0],
          tail[1]}},
        {"DATAICO's status read",
         estado,
         "GET",
         QStringLiteral("https://api.example.co/direct/dataico_api/v2/invoices?number=FV123"),
         {QStringLiteral("GET /direct/dataico_api/v2/invoices?number=FV123 HTTP/1.1"),
          QStringLiteral("Content-Type: text/xml"), ua, QStringLiteral("Host: api.example.co"),
          QStringLiteral("Content-Length: 22"), tail[0], tail[1]}},
        {"DIANKelvaro keeps the address's own request line and adds its bearer",
         peticion("DIANKelvaro", QStringLiteral("https://fe.example.co/api/ubl2.1/invoice?v=2")),
         "POST",
         QStringLiteral("https://fe.example.co/api/ubl2.1/invoice?v=2"),
         {QStringLiteral("POST /api/ubl2.1/invoice?v=2 HTTP/1.1"), QStringLiteral("Host: fe.example.co"),
          QStringLiteral("Accept: */*"), QStringLiteral("User-Agent: Mozilla/4.0"),
          QStringLiteral("Content-Length: 22"), QStringLiteral("Authorization: Bearer ") + Token,
          QStringLiteral("Content-Type: application/json")}},
        {"PLEMSI adds the bearer alone",
         peticion("PLEMSI", QStringLiteral("https://p.example.co/emision")),
         "POST",
         QStringLiteral("https://p.example.co/emision"),
         {QStringLiteral("POST /emision HTTP/1.1"), QStringLiteral("Host: p.example.co"),
          QStringLiteral("Accept: */*"), QStringLiteral("User-Agent: Mozilla/4.0"),
          QStringLiteral("Content-Type: application/json"), QStringLiteral("Content-Length: 22"),
          QStringLiteral("Authorization: Bearer ") + Token}},
    };
    // SCOPED_TRACE labels any failure with the case name; method, URL and every header line must
    // match exactly.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const einvoice::Encabezados e = ProviderExchange::encabezados(c.p);
        EXPECT_EQ(e.metodo, c.metodo);
        EXPECT_EQ(e.url, c.url);
        EXPECT_EQ(e.lineas, c.lineas);
    }
    // A request kind the provider does not have is not made up.
    EXPECT_TRUE(
        ProviderExchange::encabezados(peticion("DATAICO", QStringLiteral("https://a.co/"), Canal::Secundario))
            .metodo.isEmpty());
}

TEST(ProviderExchange, HeadersInCommaForm)
{
    EXPECT_EQ(ProviderExchange::comaSeparada({QStringLiteral("POST /x HTTP/1.1"),
                                              QStringLiteral("Accept:*/*"), QStringLiteral("X-A: \"b\",c")}),
              QStringLiteral("\"POST /x HTTP/1.1\",Accept:*/*,\"X-A: \"\"b\"\",c\""));
}

// A port nobody listens on: the connection is refused at once.
quint16 closedPort()
{
    // Binding to port 0 lets the kernel pick a free loopback port. getsockname reads that port
    // back, and closing the socket leaves nothing listening on it.
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr *>(&a), &len);
    ::close(s);
    return ntohs(a.sin_port);
}

// Each test gets its own temporary application folder, and a test authority whose bundle
// HttpClient trusts for the test's duration.
class ExchangeLogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app.isValid());
        // The invoice log lives under this folder; the "no log folder" case deletes it to check
        // that sending goes on without a log.
        ASSERT_TRUE(QDir(app.path()).mkdir(QStringLiteral("Facturacion")));
        ASSERT_TRUE(authority.writeBundle(app.filePath(QStringLiteral("ca.pem"))));
        const QString bundle = app.filePath(QStringLiteral("ca.pem"));
        // The lambda captures the bundle path by value, so it stays valid after SetUp returns.
        // TearDown resets it so no later test inherits this trust.
        net::HttpClient::setCaBundleResolver([bundle] { return bundle; });
    }
    void TearDown() override { net::HttpClient::setCaBundleResolver({}); }

    QString log() const { return ProviderExchange::invoiceLog(app.path()); }
    QString logText() const
    {
        QFile f(log());
        // An unreadable or missing log yields an empty string, so content checks fail with a
        // message instead of aborting.
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    QTemporaryDir app;
    test::TestAuthority authority{QStringLiteral("Autoridad de prueba")};
};

// What the log keeps of an answer: a refusal's text whatever its kind, a document's kind but not its
// bytes, why a request got no answer; a missing folder keeps nothing and stops nothing.
TEST_F(ExchangeLogTest, TheTraceAndTheLogOfEachOutcome)
{
    // Captured by reference in the server's handler, so each case changes what the server answers
    // just by assigning reply before sending.
    test::FakeHttpsServer::Reply reply;
    test::FakeHttpsServer server(authority.issueServer(QStringLiteral("127.0.0.1")),
                                 [&reply](const test::FakeHttpsServer::Request &) { return reply; });
    struct Case
    {
        const char *name;
        int status;
        QByteArray contentType, body;
        bool sinCarpeta;
        QString direccion;
        QStringList traza; // lines that follow "Request ...", in order
        int respuesta;     // the status the caller gets
    } cases[] = {
        {"a 401 keeps its body whatever its kind",
         401,
         "application/octet-stream",
         "token vencido " + Token.toUtf8(),
         false,
         {},
         {QStringLiteral("Request done, StatusCode 401"), QStringLiteral("token vencido ****")},
         401},
        {"a textual answer",
         200,
         "application/json; charset=utf-8",
         "{\"cufe\":\"abc\"}",
         false,
         {},
         {QStringLiteral("Request done, StatusCode 200"), QStringLiteral("{\"cufe\":\"abc\"}")},
         200},
        {"a PDF is named, not copied",
         200,
         "application/pdf",
         "%PDF-1.4 \x01\x02 binario",
         false,
         {},
         {QStringLiteral("Request done, StatusCode 200"),
          QStringLiteral("<Non-textual content received: application/pdf>")},
         200},
        {"a refused connection",
         0,
         {},
         {},
         false,
         QStringLiteral("https://127.0.0.1:%1/api").arg(closedPort()),
         {QStringLiteral("Request failed: Error: No se pudo conectar con el servidor 127.0.0.1. - 0")},
         0},
        {"no log folder", 200, "application/json", "{}", true, {}, {}, 200},
    };
    // Counts only the cases that wrote a record. The "no log folder" case is last because it
    // deletes the folder, and it is not counted.
    int records = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        reply.status = c.status;
        reply.contentType = c.contentType;
        reply.body = c.body;
        if (c.sinCarpeta) {
            ASSERT_TRUE(QDir(app.filePath(QStringLiteral("Facturacion"))).removeRecursively());
        }
        // An empty direccion means the fake server at /base/; the refused case supplies its own
        // address on a closed port.
        PeticionProveedor p =
            peticion("DATAICO", c.direccion.isEmpty() ? server.url(QStringLiteral("/base/")) : c.direccion);
        // The body carries both secrets so the test can check that the log and the trace mask them
        // as ****.
        p.cuerpo = QStringLiteral("{\"dataico_account_id\": \"%1\", \"clave\": \"%2\"}").arg(Cuenta, Token);
        // The exchange gets the log path and the list of secrets to hide.
        const einvoice::RespuestaProveedor r = ProviderExchange(log(), {Cuenta, Token}).send(p);
        EXPECT_EQ(r.status, c.respuesta);
        if (c.sinCarpeta) {
            EXPECT_FALSE(QFile::exists(log()));
            EXPECT_TRUE(r.accepted()) << "the send goes on without its log";
            continue;
        }
        ++records;
        const QString text = logText();
        EXPECT_EQ(text.count(QStringLiteral("Enviar FACTURA FV00000123")), records)
            << "one record per request, appended";
        // Only the newest record is inspected, starting at its title. Records are separated into
        // lines by CR LF, and the third line is the headers in comma form.
        const QString last = text.mid(text.lastIndexOf(QStringLiteral("Enviar FACTURA FV00000123")));
        const QStringList lines = last.split(QStringLiteral("\r\n"));
        ASSERT_GE(lines.size(), 3);
        // Header checks run only against the fake server, whose port is known; the refused case
        // never gets that far.
        if (c.direccion.isEmpty()) {
            EXPECT_TRUE(lines[2].startsWith(
                QStringLiteral("Headers:\"POST /direct/dataico_api/v2/invoices HTTP/1.1\",")))
                << lines[2].toStdString();
            EXPECT_TRUE(lines[2].contains(QStringLiteral("\"Host: 127.0.0.1:%1\"").arg(server.port())));
            EXPECT_TRUE(lines[2].contains(QStringLiteral("\"auth-token: ****\"")));
            // The expected length is the UTF-8 byte size of the body actually sent, secrets
            // included, not the masked text in the log.
            EXPECT_TRUE(
                lines[2].contains(QStringLiteral("\"Content-Length: %1\"").arg(p.cuerpo.toUtf8().size())));
        }
        // The trace is located by its first expected line and then compared as a contiguous run of
        // the same length.
        const qsizetype at = lines.indexOf(c.traza.first());
        ASSERT_GE(at, 0) << last.toStdString();
        EXPECT_EQ(lines.mid(at, c.traza.size()), c.traza);
        // The body follows the trace; no token or account in any form, in the file or the trace kept.
        EXPECT_TRUE(last.contains(QStringLiteral("{\"dataico_account_id\": \"****\", \"clave\": \"****\"}")));
        // Searches every file under the application folder, not just the log, for any form of the
        // token or account.
        EXPECT_EQ(test::filesHolding(app.path(), test::secretForms(Token, Cuenta)), QStringList());
        EXPECT_FALSE(r.traza.contains(Token));
        struct stat st
        {
        };
        // The log file's permission bits must be 0600, readable and writable by its owner alone.
        ASSERT_EQ(::stat(QFile::encodeName(log()).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
}

// The server's certificate comes from an authority that the installed bundle does not hold.
TEST_F(ExchangeLogTest, AnUntrustedProviderGetsNothing)
{
    test::TestAuthority stranger(QStringLiteral("Autoridad ajena"));
    test::FakeHttpsServer server(
        stranger.issueServer(QStringLiteral("127.0.0.1")),
        [](const test::FakeHttpsServer::Request &) { return test::FakeHttpsServer::Reply{}; });
    const einvoice::RespuestaProveedor r =
        ProviderExchange(log(), {Token}).send(peticion("DIANKelvaro", server.url(QStringLiteral("/api"))));
    EXPECT_TRUE(r.untrustedPeer);
    EXPECT_FALSE(r.accepted());
    // No request reaches the handler, so the failure happens before anything is sent, and the log
    // still records why.
    EXPECT_TRUE(server.requests().empty());
    EXPECT_TRUE(logText().contains(
        QStringLiteral("Request failed: Error: El certificado del servidor 127.0.0.1 no es de confianza")));
}

} // namespace
