/*
 * Tests the hkafact21 library's exported calls against a fake SOAP service served over TLS with a
 * certificate from a test authority. The fixture writes the authority's bundle into a temporary
 * directory, routes HttpClient's CA resolver to it, and makes its "trabajo" subfolder the current
 * directory, where the library writes its result files and trace; TearDown restores both. Tests
 * send a fixed two-line invoice through EnviarCustom and check the SOAP body the service received
 * and the result line left on disk. Further tests cover refusals, untrusted and non-HTTPS peers,
 * cut and mutated answers, credentials kept out of every written file, and the record parser that
 * builds the invoice object.
 */
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "einvoice/hka/hka_records.h"
#include "einvoice/hka/hka_soap.h"
#include "einvoice/hka/hkafact21.h"
#include "fakes/hka_service.h"
#include "fakes/test_pki.h"
#include "platform/net/http_client.h"
#include "support/fuzz.h"
#include "support/secret_forms.h"

using kelvaro::net::HttpClient;
using kelvaro::test::FakeHkaService;
using kelvaro::test::TestAuthority;
using kelvaro::test::XmlNode;

namespace {

// Credentials the fake service is built with; send() passes them unless a test gives others.
const char Token[] = "8f1c2e7a90b34d56e78f9012a3b4c5d6e7f80912";
const char Password[] = "b3c4d5e6f7a8";

// The document strings of a two-line invoice FV123 as the database writes them.
struct Strings
{
    // Records in each string are joined by "%%" and their fields by '|'; the first field names the
    // record, such as 01, 01C or 01F.
    QByteArray cliente =
        "01|4711|fe@andina.co|DISTRIBUIDORA ANDINA S.A.S.|SI|900123456|7|31|1"
        "%%01C|||||||BOGOTA D.C.|11||BOGOTA D.C.||CRA 7 # 12-34|||es|11001||||CO|||||110111||||"
        "%%01F|O-13;O-15|48||||";
    QByteArray encabezado =
        "02|2|FV123|2026-05-14 10:42:05|2026-06-13|COP|FV-1|0.00|01|10|300000.00|377000.00|"
        "377000.00|2|320000.00";
    QByteArray impuestos = "05|300000.00|01|19.00|57000.00%%05A|01|57000.00";
    QByteArray pago = "02J||||2026-06-13|10|1||||0|||||";
    QByteArray extras = "04|||VENDEDOR|0|ANA MARIA RUIZ|0";
    QByteArray detalle =
        "03|1|2.0000|94|2.0000|7702002|AUDIFONOS BLUETOOTH X1||999|7702002||0|357000.00|300000.00|"
        "150000.00|1|94%%03A|300000.00|01||19.00|||57000.00|%%03B|01|57000.00%%"
        "03|1|4.0000|94|4.0000|7704004|ARROZ BLANCO 500 G||999|7704004||0|20000.00|20000.00|"
        "5000.00|2|94%%03A|20000.00|01||0.00|||0.00|%%03B|01|0.00%%";
};

class HkaLibraryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(authority.writeBundle(dir.filePath(QStringLiteral("ca.pem"))));
        // The lambda captures `this`; TearDown clears the resolver so it does not outlive the
        // fixture.
        HttpClient::setCaBundleResolver([this] { return dir.filePath(QStringLiteral("ca.pem")); });
        previous = QDir::currentPath();
        work = dir.filePath(QStringLiteral("trabajo"));
        ASSERT_TRUE(QDir().mkpath(work));
        // The library writes its files relative to the current directory, so every file the tests
        // read is looked up under `work`.
        ASSERT_TRUE(QDir::setCurrent(work));
    }
    void TearDown() override
    {
        QDir::setCurrent(previous);
        HttpClient::setCaBundleResolver({});
    }

    // Calls EnviarCustom with the fixed strings, passing "%%%%" and "%%%%%" for the empty record
    // groups and a trailing "%%" after the payment record; `result` names the result file, and the
    // tests that read hkafact21log.txt pass trace 1.
    int send(const QString &url, const char *token = Token, const char *result = "FV123.txt", int trace = 0)
    {
        // The byte array must live across the call, since only its constData pointer is passed.
        const QByteArray u = url.toLatin1();
        return EnviarCustom(u.constData(), token, Password, s.cliente.constData(), s.encabezado.constData(),
                            "%%%%", "", "", s.impuestos.constData(), (s.pago + "%%").constData(), "",
                            s.extras.constData(), s.detalle.constData(), "0", "%%%%%", result, trace);
    }
    // Returns the first line of a result file, trimmed of its line ending and split on '|'; an
    // absent file gives an empty list, so value(n) then yields an empty string.
    QStringList resultLine(const QString &name = QStringLiteral("FV123.txt")) const
    {
        QFile f(QDir(work).filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        const QList<QByteArray> lines = f.readAll().split('\n');
        return QString::fromLatin1(lines.value(0)).trimmed().split(QLatin1Char('|'));
    }

    QTemporaryDir dir;
    QString previous;
    QString work;
    Strings s;
    TestAuthority authority{QStringLiteral("Autoridad HKA de prueba")};
    FakeHkaService service{authority.issueServer(QStringLiteral("127.0.0.1")), QString::fromLatin1(Token),
                           QString::fromLatin1(Password)};
};

TEST_F(HkaLibraryTest, AnInvoiceTravelsAsTheServicesObjectAndItsAnswerBecomesTheResultLine)
{
    ASSERT_EQ(send(service.url()), 1) << UltimoError();

    ASSERT_EQ(service.calls().size(), 1u);
    const auto call = service.calls().front();
    EXPECT_EQ(call.operation, QStringLiteral("Enviar"));
    // The SOAPAction header keeps its surrounding double quotes.
    EXPECT_EQ(call.soapAction, QByteArray("\"http://tempuri.org/IService/Enviar\""));
    const XmlNode &op = call.body;
    EXPECT_EQ(op.text1(QStringLiteral("tokenEmpresa")), QString::fromLatin1(Token));
    EXPECT_EQ(op.text1(QStringLiteral("adjuntos")), QStringLiteral("0"));
    EXPECT_EQ(op.text1(QStringLiteral("factura/consecutivoDocumento")), QStringLiteral("FV123"));
    EXPECT_EQ(op.text1(QStringLiteral("factura/totalMonto")), QStringLiteral("377000.00"));
    // 900123456 is the sixth field of record 01, and the municipio below comes from record 01C.
    EXPECT_EQ(op.text1(QStringLiteral("factura/cliente/numeroDocumento")), QStringLiteral("900123456"));
    EXPECT_EQ(op.text1(QStringLiteral("factura/cliente/direccionCliente/municipio")),
              QStringLiteral("11001"));
    EXPECT_EQ(op.text1(QStringLiteral("factura/cliente/responsabilidadesRut/Obligaciones/obligaciones")),
              QStringLiteral("O-13;O-15"));
    EXPECT_EQ(op.text1(QStringLiteral("factura/mediosDePago/MediosDePago/medioPago")), QStringLiteral("10"));
    EXPECT_EQ(op.text1(QStringLiteral("factura/extras/Extensibles/valor")), QStringLiteral("ANA MARIA RUIZ"));
    EXPECT_EQ(op.texts(QStringLiteral("factura/impuestosGenerales/FacturaImpuestos/valorTOTALImp")),
              QStringList{QStringLiteral("57000.00")});
    // Each line carries its own taxes.
    const auto lines = op.all(QStringLiteral("factura/detalleDeFactura/FacturaDetalle"));
    // The detail string holds two 03 records, each followed by its 03A and 03B records, so two
    // FacturaDetalle elements are expected.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]->text1(QStringLiteral("codigoProducto")), QStringLiteral("7702002"));
    EXPECT_EQ(lines[0]->text1(QStringLiteral("impuestosDetalles/FacturaImpuestos/valorTOTALImp")),
              QStringLiteral("57000.00"));
    EXPECT_EQ(lines[1]->text1(QStringLiteral("impuestosDetalles/FacturaImpuestos/porcentajeTOTALImp")),
              QStringLiteral("0.00"));
    // The service's data contracts read their members in ordinal order of the names; empty ones are left out.
    QStringList names = lines[0]->childNames();
    QStringList sorted = names;
    std::sort(sorted.begin(), sorted.end());
    // QString's operator< compares UTF-16 code units, so the sorted copy matches only if the
    // children were written in that order.
    EXPECT_EQ(names, sorted);
    EXPECT_FALSE(names.contains(QStringLiteral("descripcionTecnica")));

    const QStringList line = resultLine();
    // Eleven fields: record id 02, the service's code, the document number, the CUFE the fake
    // derives from it, the answer's time and, in field 9, 1 for this accepted invoice; the refusal
    // below gives 0 there.
    ASSERT_EQ(line.size(), 11) << line.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(line[0], QStringLiteral("02"));
    EXPECT_EQ(line[1], QStringLiteral("200"));
    EXPECT_EQ(line[2], QStringLiteral("FV123"));
    EXPECT_EQ(line[3], FakeHkaService::cufeOf(QStringLiteral("FV123")));
    // Only the first 19 characters, date and time to the second, are compared.
    EXPECT_EQ(line[4].left(19), QStringLiteral("2026-05-14 10:45:12"));
    EXPECT_EQ(line[9], QStringLiteral("1"));
    EXPECT_EQ(line[10], QStringLiteral("FV_FV123"));
    EXPECT_STREQ(UltimoError(), "");
}

TEST_F(HkaLibraryTest, ARefusalIsOneLineWithNothingOfTheTokens)
{
    // A refusal with code 114 whose message holds a '|' and a CR/LF, an empty CUFE, and two rules.
    service.answer([](const FakeHkaService::Call &) {
        FakeHkaService::Reply r;
        r.codigo = QStringLiteral("114");
        r.mensaje = QStringLiteral("Documento con errores | revise\r\nel detalle");
        r.resultado = QStringLiteral("Error");
        r.cufeVacio = true;
        r.valido = false;
        r.reglas = {QStringLiteral("FAD06: el total no cuadra"), QStringLiteral("FAJ43b: nombre")};
        return r;
    });
    ASSERT_EQ(send(service.url()), 1);
    QStringList line = resultLine();
    ASSERT_EQ(line.size(), 11) << line.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(line[1], QStringLiteral("114"));
    // The '|' becomes '/' and the CR/LF a single space, so the message stays one field on one
    // line: "revise\r\nel" reads "revise el".
    EXPECT_EQ(line[5], QStringLiteral("Documento con errores / revise el detalle"));
    // The rules are joined with "; " into one field.
    EXPECT_EQ(line[7], QStringLiteral("FAD06: el total no cuadra; FAJ43b: nombre"));
    EXPECT_EQ(line[9], QStringLiteral("0"));

    // Wrong tokens: the provider repeats them in its refusal, the result file and the trace do not.
    ASSERT_EQ(send(service.url(), "token-equivocado-123", "FV123.txt", 1), 1);
    line = resultLine();
    EXPECT_EQ(line[1], QStringLiteral("401"));
    EXPECT_EQ(line[5], QStringLiteral("Token empresa **** o clave **** inválidos"));
    QFile trace(QDir(work).filePath(QStringLiteral("hkafact21log.txt")));
    ASSERT_TRUE(trace.open(QIODevice::ReadOnly));
    const QByteArray t = trace.readAll();
    EXPECT_TRUE(t.contains("Enviar FACTURA FV123"));
    EXPECT_FALSE(t.contains("token-equivocado-123"));
    EXPECT_FALSE(t.contains(Password));
}

TEST_F(HkaLibraryTest, AnUntrustedPeerGetsNothingAndLeavesNoResultFile)
{
    // An authority missing from the bundle, so the client must refuse this server's certificate.
    TestAuthority stranger(QStringLiteral("Autoridad ajena"));
    FakeHkaService impostor(stranger.issueServer(QStringLiteral("127.0.0.1")), QString::fromLatin1(Token),
                            QString::fromLatin1(Password));
    // An answer of an earlier send must not pass for this one.
    QFile old(QDir(work).filePath(QStringLiteral("FV123.txt")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("02|200|FV123|cufe-viejo|2026-01-01 00:00:00|||||1|x\r\n");
    old.close();

    // The handshake is refused, so 0 comes back and no call reaches the impostor.
    EXPECT_EQ(send(impostor.url()), 0);
    EXPECT_TRUE(impostor.calls().empty());
    // The peer sees the refused handshake a moment after the client has given up.
    QDeadlineTimer deadline(3000);
    while (impostor.failedHandshakes() == 0 && !deadline.hasExpired())
        QThread::msleep(10);
    EXPECT_EQ(impostor.failedHandshakes(), 1);
    // The stale result written above was removed, so a failed send leaves no answer behind.
    EXPECT_FALSE(QFile::exists(QDir(work).filePath(QStringLiteral("FV123.txt"))));
    EXPECT_TRUE(QString::fromLatin1(UltimoError())
                    .startsWith(QStringLiteral("El certificado del servidor 127.0.0.1 no es de confianza")))
        << UltimoError();
}

TEST_F(HkaLibraryTest, UploadsDownloadsStatesAndMail)
{
    const QString pdf = dir.filePath(QStringLiteral("FV123.PDF"));
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%PDF-1.4 representacion");
    f.close();
    const QByteArray url = service.attachmentsUrl().toLatin1();
    // The upload goes to the attachments address; its result lands in hkafact21fresult.txt with
    // the status in field 1.
    EXPECT_EQ(EnviarArchivo(url.constData(), Token, Password, "FV123", "1", "PDF", "FV123", "1",
                            "fe@andina.co", pdf.toLatin1().constData(), 0),
              1);
    const auto up = service.calls().back();
    EXPECT_EQ(up.operation, QStringLiteral("CargarAdjuntos"));
    EXPECT_EQ(QByteArray::fromBase64(up.body.text1(QStringLiteral("request/archivo")).toLatin1()),
              QByteArray("%PDF-1.4 representacion"));
    EXPECT_EQ(up.body.text1(QStringLiteral("request/enviar")), QStringLiteral("1"));
    EXPECT_EQ(up.body.text1(QStringLiteral("request/tipo")), QStringLiteral("1"));
    EXPECT_EQ(up.body.text1(QStringLiteral("request/email/string")), QStringLiteral("fe@andina.co"));
    EXPECT_EQ(resultLine(QStringLiteral("hkafact21fresult.txt")).value(1), QStringLiteral("200"));
    // A file that is not there is not uploaded.
    EXPECT_EQ(EnviarArchivo(url.constData(), Token, Password, "FV123", "1", "PDF", "X", "2", "",
                            "/no/existe.pdf", 0),
              0);
    EXPECT_FALSE(QFile::exists(QDir(work).filePath(QStringLiteral("hkafact21fresult.txt"))));

    const QByteArray main = service.url().toLatin1();
    // The downloaded document is written as FV123.pdf, with a lower-case extension, in the work
    // directory.
    ASSERT_EQ(DescargarPDF(main.constData(), Token, Password, "FV123", 1), 1);
    QFile got(QDir(work).filePath(QStringLiteral("FV123.pdf")));
    ASSERT_TRUE(got.open(QIODevice::ReadOnly));
    EXPECT_TRUE(got.readAll().startsWith("%PDF-1.4"));

    struct Case
    {
        const char *estatus;
        const char *state;
    } states[] = {{"EN ESPERA", "0"}, {"APROBADA", "1"}, {"RECHAZADA", "2"}, {"APROBADA IMPLICITA", "3"}};
    for (const Case &c : states) {
        // Capturing `c` by reference holds because the answer is replaced in every round and used
        // before the round ends.
        service.answer([&c](const FakeHkaService::Call &) {
            FakeHkaService::Reply r;
            r.estatus = QString::fromLatin1(c.estatus);
            return r;
        });
        ASSERT_EQ(EstadoDocumento(main.constData(), Token, Password, "FV123", "", 1), 1);
        const QStringList line = resultLine(QStringLiteral("hkafact21fresult.txt"));
        EXPECT_EQ(line.value(0), QStringLiteral("01")) << c.estatus;
        EXPECT_EQ(line.value(2), QString::fromLatin1(c.state)) << c.estatus;
    }

    // An empty answer function puts the fake back to its default reply.
    service.answer({});
    EXPECT_EQ(EnvioCorreoAdjuntos(main.constData(), Token, Password, "FV123", "fe@andina.co", "1", 1), 1);
    EXPECT_EQ(service.calls().back().operation, QStringLiteral("EnvioCorreo"));
    EXPECT_EQ(service.calls().back().body.text1(QStringLiteral("correo")), QStringLiteral("fe@andina.co"));
}

TEST_F(HkaLibraryTest, OnlyAWholeAnswerCounts)
{
    struct Case
    {
        const char *name;
        std::function<QByteArray(const QByteArray &)> rewrite;
    } cases[] = {
        {"cut 60 bytes before its end", [](const QByteArray &b) { return b.left(b.size() - 60); }},
        {"cut in half", [](const QByteArray &b) { return b.left(b.size() / 2); }},
        {"something after the envelope", [](const QByteArray &b) { return b + "<otro/>"; }},
        {"an element left open",
         [](const QByteArray &b) {
             QByteArray x = b;
             // Dropping the closing cufe tag leaves that element open, so the document no longer
             // closes.
             return x.replace("</a:cufe>", "");
         }},
        {"empty", [](const QByteArray &) { return QByteArray(); }},
        {"not XML", [](const QByteArray &) { return QByteArray("{\"codigo\":\"200\"}"); }},
    };
    // An answer of an earlier send must not pass for this one either.
    for (const Case &c : cases) {
        // Rewritten every round because each failed send removes it.
        QFile old(QDir(work).filePath(QStringLiteral("FV123.txt")));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("02|200|FV123|cufe-viejo|2026-01-01 00:00:00|||||1|x\r\n");
        old.close();
        service.rewrite(c.rewrite);
        EXPECT_EQ(send(service.url(), Token, "FV123.txt", 1), 0) << c.name;
        EXPECT_FALSE(QFile::exists(QDir(work).filePath(QStringLiteral("FV123.txt")))) << c.name;
        EXPECT_TRUE(QString::fromLatin1(UltimoError())
                        .startsWith(QStringLiteral("El servicio respondió 200 sin una respuesta completa de "
                                                   "Enviar")))
            << c.name << ": " << UltimoError();
    }
    // The trace keeps what came, with its status, for whoever looks into the failure.
    QFile trace(QDir(work).filePath(QStringLiteral("hkafact21log.txt")));
    ASSERT_TRUE(trace.open(QIODevice::ReadOnly));
    const QByteArray t = trace.readAll();
    // The trace keeps the status and the raw body, here the JSON one.
    EXPECT_TRUE(t.contains("Request done, StatusCode 200"));
    EXPECT_TRUE(t.contains("{\"codigo\":\"200\"}"));

    // A whole answer reads again.
    service.rewrite({});
    EXPECT_EQ(send(service.url()), 1) << UltimoError();
    EXPECT_EQ(resultLine().value(3), FakeHkaService::cufeOf(QStringLiteral("FV123")));
}

TEST_F(HkaLibraryTest, AnAddressThatIsNotHttpsGetsNothing)
{
    // Only the scheme changes; the call is refused before connecting, so no call and no failed
    // handshake reach the service.
    const QString http = service.url().replace(QStringLiteral("https://"), QStringLiteral("http://"));
    EXPECT_EQ(send(http), 0);
    EXPECT_TRUE(service.calls().empty());
    EXPECT_EQ(service.failedHandshakes(), 0);
    EXPECT_TRUE(QString::fromLatin1(UltimoError()).contains(QStringLiteral("no es segura"))) << UltimoError();
}

// Tokens with every character that escaping changes, and letters beyond ASCII; the provider repeats them
// in every form a peer may use. None of those forms reaches a file the library writes, and the files are
// their owner's alone.
TEST_F(HkaLibraryTest, TokensReachNoFileInAnyForm)
{
    // Both hold '&', '<', '>' and both quote characters plus accented letters; those letters all
    // exist in Latin-1, so the toLatin1 calls below lose nothing.
    const QString token = QStringLiteral("Tk&<ñ>\"'Ébc/9 z");
    const QString password = QStringLiteral("pá&<s>'\"wörd");
    FakeHkaService provider(authority.issueServer(QStringLiteral("127.0.0.1")), token, password);
    const QByteArray t = token.toLatin1();
    const QByteArray p = password.toLatin1();
    // Builds text repeating a secret raw, with JSON-escaped quotes, percent-encoded, and as base64
    // of "token:password", so the fake echoes every form.
    const auto echo = [&](const QString &what) {
        return QStringLiteral("eco %1 json %2 url %3 base64 %4")
            .arg(what, QString::fromUtf8(QByteArray(what.toUtf8()).replace('"', "\\\"")),
                 QString::fromLatin1(QUrl::toPercentEncoding(what)),
                 QString::fromLatin1((token + QLatin1Char(':') + password).toUtf8().toBase64()));
    };
    provider.answer([&](const FakeHkaService::Call &) {
        FakeHkaService::Reply r;
        r.codigo = QStringLiteral("114");
        r.mensaje = echo(token) + QLatin1Char(' ') + echo(password);
        r.resultado = QStringLiteral("Error ") + token;
        r.reglas = {QStringLiteral("regla ") + password};
        r.cufeVacio = true;
        return r;
    });
    const QByteArray url = provider.url().toLatin1();
    ASSERT_EQ(EnviarCustom(url.constData(), t.constData(), p.constData(), s.cliente.constData(),
                           s.encabezado.constData(), "%%%%", "", "", s.impuestos.constData(),
                           (s.pago + "%%").constData(), "", s.extras.constData(), s.detalle.constData(), "0",
                           "%%%%%", "FV123.txt", 1),
              1)
        << UltimoError();
    ASSERT_EQ(provider.calls().size(), 1u) << "the provider got the tokens as they are";
    EXPECT_EQ(resultLine().value(1), QStringLiteral("114"));
    // Every repeated form is masked: "eco **** json **** url **** base64 ****".
    EXPECT_TRUE(resultLine().value(5).startsWith(QStringLiteral("eco **** json **** url **** base64 ****")))
        << resultLine().value(5).toStdString();
    // The state call and a download the provider refuses, traced too.
    EXPECT_EQ(EstadoDocumento(url.constData(), t.constData(), p.constData(), "FV123", "", 1), 1);
    // The download is refused here, and the error text still holds no token.
    EXPECT_EQ(DescargarPDF(url.constData(), t.constData(), p.constData(), "FV123", 1), 0);
    EXPECT_FALSE(QString::fromLatin1(UltimoError()).contains(token));

    const QStringList files = QDir(work).entryList(QDir::Files);
    EXPECT_TRUE(files.contains(QStringLiteral("hkafact21log.txt")));
    EXPECT_TRUE(files.contains(QStringLiteral("hkafact21fresult.txt")));
    QList<QByteArray> forms = kelvaro::test::secretForms(token, password);
    // Forms are gathered in both orders of token and password; filesHolding lists any file under
    // `work` holding one of them, and none may.
    forms << kelvaro::test::secretForms(password, token);
    EXPECT_EQ(kelvaro::test::filesHolding(work, forms), QStringList());
    for (const QString &f : files) {
        struct stat st
        {
        };
        ASSERT_EQ(::stat(QFile::encodeName(QDir(work).filePath(f)).constData(), &st), 0);
        // Only the permission bits are compared: owner read and write, nothing for group or
        // others.
        EXPECT_EQ(st.st_mode & 0777, 0600u) << f.toStdString();
    }
}

// Reads the XML to its end and reports whether the reader hit an error on the way.
bool wellFormed(const QByteArray &xml)
{
    QXmlStreamReader r(xml);
    while (!r.atEnd())
        r.readNext();
    return !r.hasError();
}

// Random and mutated answers of the provider: none crashes or hangs the library, and none that is not a
// whole, well-formed answer becomes a result line, let alone an acceptance with a CUFE.
TEST_F(HkaLibraryTest, MutatedAnswersNeverPassForAnAcceptance)
{
    QByteArray sample;
    // A pass-through rewrite that keeps a copy of the fake's real answer as the mutation sample.
    service.rewrite([&sample](const QByteArray &b) {
        sample = b;
        return b;
    });
    ASSERT_EQ(send(service.url()), 1);
    const QString cufe = FakeHkaService::cufeOf(QStringLiteral("FV123"));
    ASSERT_TRUE(sample.contains(cufe.toLatin1()));
    // The seed goes into every failure message, so a failing round can be run again.
    const quint32 seed = kelvaro::test::fuzzSeed();
    QRandomGenerator random(seed);

    // The reader alone, thousands of times.
    const int reads = kelvaro::test::fuzzRounds(4000);
    int understood = 0;
    for (int i = 0; i < reads; ++i) {
        const QByteArray body = kelvaro::test::mutated(sample, random);
        const auto a = kelvaro::hka::readAnswer(body, QStringLiteral("Enviar"));
        // Any body the reader understands must also be well-formed XML.
        if (a.understood) {
            ++understood;
            ASSERT_TRUE(wellFormed(body)) << "seed " << seed << ", round " << i;
        }
        // Every cut of a whole answer is no answer.
        const QByteArray cut = sample.left(random.bounded(int(sample.size())));
        ASSERT_FALSE(kelvaro::hka::readAnswer(cut, QStringLiteral("Enviar")).understood)
            << "seed " << seed << ", cut at " << cut.size();
    }
    EXPECT_GT(understood, 0) << "some edits (inside a text) leave a whole answer";

    // Through the library and the network, fewer times.
    const int sends = kelvaro::test::fuzzRounds(150);
    const QString result = QDir(work).filePath(QStringLiteral("FV123.txt"));
    for (int i = 0; i < sends; ++i) {
        const QByteArray body = kelvaro::test::mutated(sample, random);
        // The body is captured by value because the service keeps the function after this round
        // ends.
        service.rewrite([body](const QByteArray &) { return body; });
        const int r = send(service.url());
        // A result file exists exactly when send returned 1.
        ASSERT_EQ(r == 1, QFile::exists(result)) << "seed " << seed << ", send " << i;
        if (!wellFormed(body)) {
            ASSERT_EQ(r, 0) << "seed " << seed << ", send " << i << ": a broken answer wrote a result";
        }
    }
}

TEST(HkaRecordsTest, RecordsAndTheInvoiceObject)
{
    using kelvaro::hka::parseRecords;
    struct Case
    {
        const char *name;
        QString text;
        QString separator;
        QStringList ids;
    } cases[] = {
        {"records joined by %%",
         QStringLiteral("01|a|b%%01C|x%%"),
         QStringLiteral("%%"),
         {QStringLiteral("01"), QStringLiteral("01C")}},
        {"empty strings joined", QStringLiteral("%%%%"), QStringLiteral("%%"), {}},
        {"no extension block", QStringLiteral("%%%%%"), QStringLiteral("%"), {}},
        {"health block with ID before a record",
         QStringLiteral("06|13|SS-CUFE|2%ID06A|ANA||||%%06B|1|P1%06C|||"),
         QStringLiteral("%"),
         {QStringLiteral("06"), QStringLiteral("06A"), QStringLiteral("06B"), QStringLiteral("06C")}},
    };
    for (const Case &c : cases) {
        QStringList ids;
        for (const auto &r : parseRecords(c.text, c.separator))
            ids << r.id;
        EXPECT_EQ(ids, c.ids) << c.name;
    }

    // A record the service does not describe travels whole among the extra fields.
    const auto object =
        kelvaro::hka::invoiceObject(parseRecords(QStringLiteral("06|13|SS-CUFE|2"), QStringLiteral("%")));
    const QString xml = kelvaro::hka::toXml(object, QString());
    EXPECT_EQ(xml,
              QStringLiteral("<factura><extras><Extensibles><nombre>06</nombre><valor>13|SS-CUFE|2</valor>"
                             "</Extensibles></extras></factura>"));
    // Free text is escaped.
    const auto named = kelvaro::hka::invoiceObject(parseRecords(QStringLiteral("01||||||||%%02|2|A&B<1>")));
    EXPECT_TRUE(kelvaro::hka::toXml(named, QString())
                    .contains(QStringLiteral("<consecutivoDocumento>A&amp;B&lt;1&gt;")));
}

} // namespace
