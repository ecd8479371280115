/*
 * Implements the provider client's C entry points on top of the SOAP helpers and the shared HTTP
 * client. Each entry point turns its Latin-1 arguments into a Service and builds the operation's
 * parameters. It hands them to call, which posts the envelope, appends the exchange to the trace
 * when asked, and reads the answer. A missing or unreadable answer leaves its reason in the
 * thread's lastError. The entry points that report through a result file delete it first and write
 * it again through writePrivate only after an answer arrived, each field masked of the tokens and
 * kept to one line.
 */
#include "einvoice/hka/hkafact21.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#include "einvoice/hka/hka_records.h"
#include "einvoice/hka/hka_soap.h"
#include "platform/net/exchange_log.h"
#include "platform/net/http_client.h"

namespace kelvaro::hka {

namespace {

constexpr int TimeoutSeconds = 90;
const QString ResultFile = QStringLiteral("hkafact21fresult.txt");
const QString TraceFile = QStringLiteral("hkafact21log.txt");

// Kept per thread, so callers on different threads each read their own reason through UltimoError.
// call clears it first, so it stays empty after a call that got through.
thread_local QByteArray lastError;

QString text(const char *s)
{
    // A null pointer reads as an empty text. Bytes are taken as Latin-1, matching the header's
    // 8-bit contract.
    return s ? QString::fromLatin1(s) : QString();
}

// One call's connection: the endpoint, the company's tokens and whether the exchange is traced.
struct Service
{
    QString url;
    QString token;
    QString password;
    bool trace = false;

    // These are the values handed to the trace log and to every masked error and result field.
    QStringList secrets() const { return {token, password}; }
    QString credentials() const
    {
        // Both tokens come first in every operation's parameter list, ahead of the operation's own
        // parameters.
        return parameter(QStringLiteral("tokenEmpresa"), token) +
               parameter(QStringLiteral("tokenPassword"), password);
    }
};

// A field of the result line: one line, no field separator, nothing of the tokens.
QString field(QString v, const QStringList &secrets)
{
    // Masking runs before the replacements below, so a token holding '|' or a line break is still
    // found whole.
    v = net::ExchangeLog::mask(v, secrets);
    v.replace(QLatin1Char('|'), QLatin1Char('/'));
    // CR LF is replaced before the lone characters, so a Windows line break becomes one space
    // rather than two.
    v.replace(QLatin1String("\r\n"), QLatin1String(" "));
    v.replace(QLatin1Char('\r'), QLatin1Char(' '));
    v.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return v;
}

// Written whole or not at all, readable by its owner alone.
bool writePrivate(const QString &file, const QByteArray &content)
{
    // QSaveFile writes to a temporary file and only commit replaces the target, so a failed write
    // leaves no partial file. The permissions are set before any content is written.
    QSaveFile out(file);
    return out.open(QIODevice::WriteOnly) &&
           out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) &&
           out.write(content) == content.size() && out.commit();
}

bool writeResult(const QString &file, const QStringList &fields, const QStringList &secrets)
{
    QStringList clean;
    for (const QString &f : fields)
        clean << field(f, secrets);
    // Characters outside Latin-1 become '?' here, and the line ends with CR LF.
    return writePrivate(file, clean.join(QLatin1Char('|')).toLatin1() + "\r\n");
}

void failed(const QString &why, const QStringList &secrets = {})
{
    // With the default empty list nothing is masked. Messages built from answers pass the
    // service's tokens.
    lastError = net::ExchangeLog::mask(why, secrets).toLatin1();
}

// Posts one operation. No answer (or one that is no SOAP at all) leaves the reason in UltimoError and
// returns nullopt: the call did not get through.
std::optional<Answer> call(const Service &s, const QString &operation, const QString &parameters,
                           const QString &title, const QString &traceBody = {})
{
    lastError.clear();
    net::HttpRequest req;
    req.url = s.url;
    req.timeoutSeconds = TimeoutSeconds;
    req.headers = {{"Content-Type", "text/xml; charset=utf-8"}, {"SOAPAction", soapAction(operation)}};
    req.body = envelope(operation, s.credentials() + parameters);
    const net::HttpResponse resp = net::HttpClient::send(req);
    // The trace is written before the answer is judged, so a refused, cut short or malformed reply
    // is still recorded with its status and body. A non-empty traceBody takes the place of the
    // request body in the log.
    if (s.trace) {
        const net::ExchangeLog log(QDir::current().filePath(TraceFile), s.secrets());
        const QString outcome = resp.answered()
                                    ? QStringLiteral("Request done, StatusCode %1").arg(resp.status)
                                    : QStringLiteral("Request failed: Error: ") + resp.error;
        log.append(QDateTime::currentDateTime(),
                   title + QStringLiteral("\r\n") + resp.trace.join(QStringLiteral("\r\n")) +
                       QStringLiteral("\r\n") + outcome,
                   (traceBody.isEmpty() ? QString::fromUtf8(req.body) : traceBody) + QStringLiteral("\r\n") +
                       QString::fromUtf8(resp.body));
    }
    if (!resp.answered()) {
        failed(resp.error, s.secrets());
        return std::nullopt;
    }
    // Only a whole answer counts: one cut short or malformed is no answer, whatever it began with. Its
    // status and body are in the trace.
    Answer a = readAnswer(resp.body, operation);
    if (!a.understood) {
        failed(QStringLiteral("El servicio respondió %1 sin una respuesta completa de %2: %3.")
                   .arg(resp.status)
                   .arg(operation, a.error),
               s.secrets());
        return std::nullopt;
    }
    // A fault brings no provider code, so the HTTP status becomes codigo. A fault answered with
    // status 500 yields "500", which callers treat as a refusal because it is not "200".
    if (!a.fault.isEmpty() && !a.values.contains(QStringLiteral("codigo")))
        a.values.insert(QStringLiteral("codigo"), QString::number(resp.status));
    // The fault text becomes mensaje, replacing any member of that name, so result lines and
    // errors show why the service refused.
    if (!a.fault.isEmpty())
        a.values.insert(QStringLiteral("mensaje"), a.fault);
    return a;
}

QString flag(const QString &boolean)
{
    // Case and surrounding spaces are ignored, so "True", " 1 " and "SI" all give "1". Anything
    // else, the empty text included, gives "0".
    const QString b = boolean.trimmed().toLower();
    return b == QLatin1String("true") || b == QLatin1String("1") || b == QLatin1String("si")
               ? QStringLiteral("1")
               : QStringLiteral("0");
}

QString dianDate(QString d)
{
    // Only the T between date and time becomes a space; the rest of the provider's text passes
    // unchanged.
    d.replace(QLatin1Char('T'), QLatin1Char(' '));
    return d;
}

int send(const Service &s, const QStringList &strings, const QString &health, const QString &attachments,
         const QString &resultFile)
{
    QFile::remove(resultFile); // an old answer must never pass for this one
    std::vector<Record> records;
    // Records of every document string are gathered in argument order. The health-sector block is
    // split on its single "%".
    for (const QString &str : strings)
        for (Record &r : parseRecords(str))
            records.push_back(std::move(r));
    for (Record &r : parseRecords(health, QStringLiteral("%")))
        records.push_back(std::move(r));
    QString document, title = QStringLiteral("Enviar FACTURA ");
    // The header record 02 supplies the title: field 1 is the document number, and "91" in field 7
    // marks a credit note. With several 02 records the last one wins; with none, the number stays
    // empty.
    for (const Record &r : records)
        if (r.id == QLatin1String("02")) {
            document = r.fields.value(1);
            if (r.fields.value(7) == QLatin1String("91"))
                title = QStringLiteral("Enviar NOTA CREDITO ");
        }
    // The invoice object goes out as the children of tem:factura in the contract namespace,
    // followed by the attachments text as a plain parameter.
    const QString params =
        QStringLiteral("<tem:factura>") + childrenXml(invoiceObject(records), QStringLiteral("wcf")) +
        QStringLiteral("</tem:factura>") + parameter(QStringLiteral("adjuntos"), attachments);
    const auto a = call(s, QStringLiteral("Enviar"), params, title + document);
    // A result file is written for every answer that arrived, faults included.
    if (!a)
        return 0;
    // Field 4 prefers the DIAN acceptance time and falls back to the answer time when that is
    // empty.
    const QString fecha = a->value(QStringLiteral("fechaAceptacionDIAN")).isEmpty()
                              ? a->value(QStringLiteral("fechaRespuesta"))
                              : a->value(QStringLiteral("fechaAceptacionDIAN"));
    const QString consecutivo = a->value(QStringLiteral("consecutivoDocumento"));
    // The fields follow the header's layout. The provider's consecutive number replaces the
    // document number only when it is present.
    const QStringList line{QStringLiteral("02"),
                           a->value(QStringLiteral("codigo")),
                           consecutivo.isEmpty() ? document : consecutivo,
                           a->value(QStringLiteral("cufe")),
                           dianDate(fecha),
                           a->value(QStringLiteral("mensaje")),
                           a->value(QStringLiteral("resultado")),
                           a->value(QStringLiteral("reglasValidacionDIAN")),
                           dianDate(a->value(QStringLiteral("fechaRespuesta"))),
                           flag(a->value(QStringLiteral("esValidoDian"))),
                           a->value(QStringLiteral("nombre"))};
    if (!writeResult(resultFile, line, s.secrets())) {
        failed(QStringLiteral("No se pudo escribir el archivo de respuesta %1.").arg(resultFile));
        return 0;
    }
    return 1;
}

// The document's state from the provider's text ("APROBADA", "RECHAZADA", ...) or number.
QString state(const QString &status)
{
    // A numeric status passes through normalized, so "01" gives "1". Otherwise the text is
    // searched, tacit approval first, so "APROBADA TACITA" gives "3" rather than "1" and
    // "RECHAZADA" gives "2". Unknown texts give "0".
    bool numeric = false;
    const int n = status.toInt(&numeric);
    if (numeric)
        return QString::number(n);
    const QString s = status.toUpper();
    if (s.contains(QLatin1String("IMPLICITA")) || s.contains(QLatin1String("TACITA")))
        return QStringLiteral("3");
    if (s.contains(QLatin1String("RECHAZ")))
        return QStringLiteral("2");
    if (s.contains(QLatin1String("APROBAD")))
        return QStringLiteral("1");
    return QStringLiteral("0");
}

} // namespace

} // namespace kelvaro::hka

using namespace kelvaro::hka;

extern "C" {

int EnviarCustom(const char *url, const char *tokenEmpresa, const char *tokenPassword, const char *cliente,
                 const char *encabezado, const char *anticiposDescuentos, const char *condicionesPago,
                 const char *entrega, const char *impuestos, const char *pagosOrden, const char *tasaCambio,
                 const char *extras, const char *detalle, const char *adjuntos, const char *sectorSalud,
                 const char *archivoResultado, int traza)
{
    // Any nonzero traza turns the trace on. QDir::filePath keeps an absolute archivoResultado as
    // it is and places a relative one in the current folder.
    const Service s{text(url), text(tokenEmpresa), text(tokenPassword), traza != 0};
    return send(s,
                {text(cliente), text(encabezado), text(anticiposDescuentos), text(condicionesPago),
                 text(entrega), text(impuestos), text(pagosOrden), text(tasaCambio), text(extras),
                 text(detalle)},
                text(sectorSalud), text(adjuntos), QDir::current().filePath(text(archivoResultado)));
}

int Enviar(const char *url, const char *tokenEmpresa, const char *tokenPassword, const char *cliente,
           const char *encabezado, const char *anticiposDescuentos, const char *condicionesPago,
           const char *entrega, const char *impuestos, const char *pagosOrden, const char *tasaCambio,
           const char *extras, const char *detalle, const char *adjuntos, const char *sectorSalud, int traza)
{
    // The default file name is plain ASCII, so the round trip through Latin-1 leaves it unchanged.
    return EnviarCustom(url, tokenEmpresa, tokenPassword, cliente, encabezado, anticiposDescuentos,
                        condicionesPago, entrega, impuestos, pagosOrden, tasaCambio, extras, detalle,
                        adjuntos, sectorSalud, ResultFile.toLatin1().constData(), traza);
}

int EnviarArchivo(const char *url, const char *tokenEmpresa, const char *tokenPassword, const char *documento,
                  const char *ultimo, const char *tipo, const char *nombre, const char *clase,
                  const char *correo, const char *ruta, unsigned char prueba)
{
    Q_UNUSED(prueba) // the endpoint in the settings decides between the test and production services
    const Service s{text(url), text(tokenEmpresa), text(tokenPassword), false};
    const QString resultFile = QDir::current().filePath(ResultFile);
    // The old result is removed before the file is opened, so a missing file leaves no stale
    // result behind.
    QFile::remove(resultFile);
    QFile file(ruta ? QFile::decodeName(ruta) : QString());
    if (!file.open(QIODevice::ReadOnly)) {
        failed(QStringLiteral("No se encontró el archivo %1.").arg(file.fileName()));
        return 0;
    }
    // The whole file is read into memory and base64 encoded, four output bytes for every three
    // input bytes.
    const QByteArray content = file.readAll().toBase64();
    const QString doc = text(documento);
    // The request's members are written in the alphabetical order of their names. The e-mail goes
    // as a one-item string array in the arr namespace.
    auto request = [&](const QString &archivo) {
        return QStringLiteral("<tem:request>") + member(QStringLiteral("archivo"), archivo) +
               QStringLiteral("<wcf:email><arr:string>") + escapeXml(text(correo)) +
               QStringLiteral("</arr:string></wcf:email>") + member(QStringLiteral("enviar"), text(ultimo)) +
               member(QStringLiteral("extension"), text(tipo)) +
               member(QStringLiteral("nombre"), text(nombre)) +
               member(QStringLiteral("numeroDocumento"), doc) + member(QStringLiteral("tipo"), text(clase)) +
               QStringLiteral("</tem:request>");
    };
    const QString params = request(QString::fromLatin1(content));
    // The traced envelope carries only the byte count in place of the content, for example "[2048
    // bytes]" for a 2048-byte file, so no file data reaches the trace.
    const QString traced =
        QString::fromUtf8(envelope(QStringLiteral("CargarAdjuntos"),
                                   s.credentials() + request(QStringLiteral("[%1 bytes]").arg(file.size()))));
    const auto a =
        call(s, QStringLiteral("CargarAdjuntos"), params, QStringLiteral("Adjunto ") + doc, traced);
    if (!a)
        return 0;
    const QString codigo = a->value(QStringLiteral("codigo"));
    if (!writeResult(resultFile,
                     {QStringLiteral("03"), codigo, doc, QString(), QString(),
                      a->value(QStringLiteral("mensaje")), a->value(QStringLiteral("resultado"))},
                     s.secrets()))
        return 0;
    // The result line is written for any answer, but 1 is returned only when the provider's code
    // is "200".
    return codigo == QLatin1String("200") ? 1 : 0;
}

int DescargarPDF(const char *url, const char *tokenEmpresa, const char *tokenPassword, const char *documento,
                 int traza)
{
    const Service s{text(url), text(tokenEmpresa), text(tokenPassword), traza != 0};
    const QString doc = text(documento);
    const auto a = call(s, QStringLiteral("DescargaPDF"), parameter(QStringLiteral("documento"), doc),
                        QStringLiteral("Descarga PDF ") + doc);
    if (!a)
        return 0;
    // An empty documento decodes to empty bytes without the %PDF signature, which is then refused
    // below with the provider's message.
    const QByteArray pdf = QByteArray::fromBase64(a->value(QStringLiteral("documento")).toLatin1());
    if (a->value(QStringLiteral("codigo")) != QLatin1String("200") || !pdf.startsWith("%PDF")) {
        failed(a->value(QStringLiteral("mensaje")), s.secrets());
        return 0;
    }
    // The file name comes straight from documento. An existing file of that name is replaced only
    // when the write commits.
    if (!writePrivate(QDir::current().filePath(doc + QStringLiteral(".pdf")), pdf)) {
        failed(QStringLiteral("No se pudo escribir el archivo %1.pdf.").arg(doc));
        return 0;
    }
    return 1;
}

int EstadoDocumento(const char *url, const char *tokenEmpresa, const char *tokenPassword,
                    const char *documento, const char *reservado, int traza)
{
    Q_UNUSED(reservado)
    const Service s{text(url), text(tokenEmpresa), text(tokenPassword), traza != 0};
    const QString resultFile = QDir::current().filePath(ResultFile);
    QFile::remove(resultFile);
    const QString doc = text(documento);
    const auto a = call(s, QStringLiteral("EstadoDocumento"), parameter(QStringLiteral("documento"), doc),
                        QStringLiteral("Estado ") + doc);
    if (!a)
        return 0;
    // Field 2 carries the state code from state and field 4 the document date, while fields 8 and
    // 10 stay empty. The validity flag accepts either capitalisation of its member name.
    const QStringList line{QStringLiteral("01"),
                           a->value(QStringLiteral("codigo")),
                           state(a->value(QStringLiteral("estatusDocumento"))),
                           a->value(QStringLiteral("cufe")),
                           dianDate(a->value(QStringLiteral("fechaDocumento"))),
                           a->value(QStringLiteral("mensaje")),
                           a->value(QStringLiteral("resultado")),
                           a->value(QStringLiteral("reglasValidacionDIAN")),
                           QString(),
                           flag(a->value(QStringLiteral("esValidoDIAN")).isEmpty()
                                    ? a->value(QStringLiteral("esValidoDian"))
                                    : a->value(QStringLiteral("esValidoDIAN"))),
                           QString()};
    // Returns 1 for any answer, refusals included; field 1 of the result tells them apart.
    return writeResult(resultFile, line, s.secrets()) ? 1 : 0;
}

int EnvioCorreoAdjuntos(const char *url, const char *tokenEmpresa, const char *tokenPassword,
                        const char *documento, const char *correo, const char *adjuntos, int traza)
{
    const Service s{text(url), text(tokenEmpresa), text(tokenPassword), traza != 0};
    const QString doc = text(documento);
    const auto a =
        call(s, QStringLiteral("EnvioCorreo"),
             parameter(QStringLiteral("documento"), doc) + parameter(QStringLiteral("correo"), text(correo)) +
                 parameter(QStringLiteral("adjuntos"), text(adjuntos)),
             QStringLiteral("Correo ") + doc);
    if (!a)
        return 0;
    // Only code "200" counts as success. Any other code, including an HTTP status taken from a
    // fault, leaves mensaje as the reason.
    if (a->value(QStringLiteral("codigo")) != QLatin1String("200")) {
        failed(a->value(QStringLiteral("mensaje")), s.secrets());
        return 0;
    }
    return 1;
}

const char *UltimoError(void)
{
    // The pointer refers to this thread's buffer and shows whatever the next entry point on the
    // same thread leaves there.
    return lastError.constData();
}

} // extern "C"
