/*
 * Turns a PeticionProveedor into an HTTP exchange: encabezados picks, per provider and channel,
 * the method, the request line, the header lines and the connection address, and send converts
 * those lines into the network layer's request, sends it and copies the response into a
 * RespuestaProveedor. Every call to send, answered or not, appends one trace record to the
 * exchange log and returns that trace masked with the same secrets. shown and comaSeparada prepare
 * text for the user and for the trace.
 */
#include "einvoice/providers/provider_exchange.h"

#include <QUrl>

#include "core/tfdm.h"
#include "platform/net/exchange_log.h"
#include "platform/net/http_client.h"
#include "platform/types/clock.h"

namespace kelvaro::einvoice {

namespace {

const QString CrLf = QStringLiteral("\r\n");
const QString UserAgent = QStringLiteral("User-Agent: Apache-HttpClient/4.5.5 (Java/16.0.1)");
const QString KeepAlive = QStringLiteral("Connection: Keep-Alive");
const QString NoCache = QStringLiteral("Cache-Control: no-cache");

// The host as a Host header names it: with the port when it is not the one of https.
QString hostOf(const QUrl &url)
{
    const int port = url.port(443);
    return url.host() + (port == 443 ? QString() : QLatin1Char(':') + QString::number(port));
}

// The configured server with another path: the connection goes where the authorisation says, the request
// target is the provider's.
QString onServer(const QUrl &url, const QString &target)
{
    return url.toString(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment |
                        QUrl::StripTrailingSlash) +
           target;
}

QString targetOf(const QUrl &url)
{
    QString t = url.path(QUrl::FullyEncoded);
    if (t.isEmpty())
        t = QStringLiteral("/");
    if (url.hasQuery())
        t += QLatin1Char('?') + url.query(QUrl::FullyEncoded);
    return t;
}

bool textual(const QByteArray &contentType)
{
    // Substring tests on the lowered type, so "Application/SOAP+XML; charset=utf-8" counts as text
    // and its body is copied into the trace.
    const QByteArray t = contentType.toLower();
    return t.contains("text/") || t.contains("xml") || t.contains("json") || t.contains("java");
}

} // namespace

ProviderExchange::ProviderExchange(QString log, QStringList secretos)
    : m_log(std::move(log))
    , m_secretos(std::move(secretos))
{}

QString ProviderExchange::invoiceLog(const QString &carpetaAplicacion)
{
    return carpetaAplicacion + QStringLiteral("/Facturacion/LOGREST.TXT");
}

Encabezados ProviderExchange::encabezados(const PeticionProveedor &p)
{
    const QUrl url(p.url.trimmed());
    const QString host = QStringLiteral("Host: ") + hostOf(url);
    // Counts the UTF-8 bytes that are sent, not QString characters: a body "año" gives
    // Content-Length 4.
    const QString length = QStringLiteral("Content-Length: ") + QString::number(p.cuerpo.toUtf8().size());
    const bool principal = p.canal == Canal::Principal;
    const QString facturatech =
        p.modo_debug ? QStringLiteral("/v2/demo/index.php?wsdl") : QStringLiteral("/v2/pro/index.php?wsdl");
    const QString bearer = QStringLiteral("Authorization: Bearer ") + p.token_clave;

    Encabezados e;
    // Each provider-specific request connects to the configured server with the provider's own
    // path, and its request line carries that same path.
    const auto request = [&](const char *method, const QString &target, const QStringList &lines) {
        e.metodo = method;
        e.url = onServer(url, target);
        e.lineas = QStringList{QString::fromLatin1(method) + QLatin1Char(' ') + target +
                               QStringLiteral(" HTTP/1.1")} +
                   lines;
    };
    // The channel's own request: the configured address as it stands, with the channel's defaults.
    const auto own = [&](const QStringList &added) {
        e.metodo = "POST";
        e.url = p.url.trimmed();
        QStringList lines{QStringLiteral("POST ") + targetOf(url) + QStringLiteral(" HTTP/1.1"),
                          host,
                          principal ? QStringLiteral("Accept: */*")
                                    : QStringLiteral("Accept: image/gif, image/x-xbitmap, image/jpeg, "
                                                     "image/pjpeg, */*"),
                          QStringLiteral("User-Agent: Mozilla/4.0"),
                          principal ? QStringLiteral("Content-Type: application/json")
                                    : QStringLiteral("Content-Type: application/x-www-form-urlencoded"),
                          length};
        // A header added under a name the channel sends already takes its place: one Content-Type.
        for (const QString &a : added) {
            // The name keeps its colon, so "Content-Type: application/json" only matches lines
            // beginning "Content-Type:"; the search starts after the request line, and only the
            // first matching line is replaced.
            const QString name = a.section(QLatin1Char(':'), 0, 0) + QLatin1Char(':');
            const auto at = std::find_if(lines.begin() + 1, lines.end(), [&](const QString &l) {
                return l.startsWith(name, Qt::CaseInsensitive);
            });
            if (at != lines.end())
                lines.erase(at);
            lines << a;
        }
        e.lineas = lines;
    };

    // Only the FACTURA1 and DATAICO branches can leave metodo empty (a main request whose
    // tipo_peticion is none of the three, a second-channel read without documento); any other
    // provider, and YABI, DISPAPELES, DIANKelvaro and PLEMSI on the second channel, falls through
    // to the channel's own request.
    if (p.proveedor == QLatin1String("FACTURATECH")) {
        if (principal)
            request("POST", facturatech,
                    {host, QStringLiteral("Content-Type: text/xml"), UserAgent, length, KeepAlive, NoCache});
        else
            request("POST", facturatech,
                    {QStringLiteral("Content-Type: text/xml"), UserAgent, host, length, KeepAlive, NoCache});
    } else if (p.proveedor == QLatin1String("FACTURA1")) {
        const QString json = QStringLiteral("Content-Type: application/json;charset=utf-8");
        // On the second channel FACTURA1 always gets the /authV2 request, whatever tipo_peticion
        // says; the main channel sends token_sesion as its authorization header.
        if (!principal)
            request("POST", QStringLiteral("/authV2"), {host, json, UserAgent, length, KeepAlive, NoCache});
        else if (const QString target =
                     p.tipo_peticion == QLatin1String("Envio")        ? QStringLiteral("/v2/factura")
                     : p.tipo_peticion == QLatin1String("Adjunto")    ? QStringLiteral("/v2/archFACT")
                     : p.tipo_peticion == QLatin1String("RepGrafica") ? QStringLiteral("/v2/facPDF")
                                                                      : QString();
                 !target.isEmpty())
            request("POST", target,
                    {host, json, QStringLiteral("authorization: ") + p.token_sesion, UserAgent, length,
                     KeepAlive, NoCache});
    } else if (p.proveedor == QLatin1String("DATAICO")) {
        if (principal)
            request("POST", QStringLiteral("/direct/dataico_api/v2/invoices"),
                    {host, QStringLiteral("auth-token: ") + p.token_clave,
                     QStringLiteral("Content-Type: text/xml"), UserAgent, length, KeepAlive, NoCache});
        else if (!p.documento.isEmpty())
            request("GET",
                    QStringLiteral("/direct/dataico_api/v2/invoices?number=") +
                        QString::fromLatin1(QUrl::toPercentEncoding(p.documento)),
                    {QStringLiteral("Content-Type: text/xml"), UserAgent, host, length, KeepAlive, NoCache});
    } else if (p.proveedor == QLatin1String("YABI") && principal) {
        request("POST", QStringLiteral("/co/einvoices/v2/"),
                {host, bearer, QStringLiteral("Content-Type: application/graphql"),
                 QStringLiteral("Accept: */*"), QStringLiteral("Accept-Encoding: gzip, deflate, br"),
                 UserAgent, length, KeepAlive, NoCache});
    } else if (p.proveedor == QLatin1String("DISPAPELES") && principal) {
        request("POST", QStringLiteral("/DFFacturaElectronicaEnviarDocumentos/enviarDocumentoRest.json"),
                {host, QStringLiteral("Content-Type: application/json"), QStringLiteral("Accept: */*"),
                 QStringLiteral("Accept-Encoding: gzip, deflate, br"), UserAgent, length, KeepAlive,
                 NoCache});
    } else if (p.proveedor == QLatin1String("DIANKelvaro") && principal) {
        // The added Content-Type replaces the channel's default line instead of sending a second
        // one.
        own({bearer, QStringLiteral("Content-Type: application/json")});
    } else if (p.proveedor == QLatin1String("PLEMSI") && principal) {
        own({bearer});
    } else {
        own({});
    }
    return e;
}

QString ProviderExchange::comaSeparada(const QStringList &lineas)
{
    QStringList out;
    for (QString l : lineas) {
        if (l.contains(QLatin1Char(' ')) || l.contains(QLatin1Char(',')) || l.contains(QLatin1Char('"')))
            l = QLatin1Char('"') + l.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
        out << l;
    }
    return out.join(QLatin1Char(','));
}

QString ProviderExchange::shown(const QByteArray &answer, int limite) const
{
    // Masking runs on the decoded text, so the secrets are looked for in what the user would read.
    QString t = net::ExchangeLog::mask(Tfdm::Htmldecode(QString::fromUtf8(answer)), m_secretos);
    // What a message box cannot show sensibly goes: control characters other than line breaks.
    for (QChar &c : t)
        if (c.unicode() < 0x20 && c != QLatin1Char('\n') && c != QLatin1Char('\r') && c != QLatin1Char('\t'))
            c = QLatin1Char(' ');
    t = t.trimmed();
    // With the default limit a 2500-character answer is cut to 2000 characters plus the ellipsis.
    if (t.size() > limite)
        t = t.left(limite) + QStringLiteral("…");
    return t;
}

RespuestaProveedor ProviderExchange::send(const PeticionProveedor &p) const
{
    RespuestaProveedor r;
    const Encabezados e = encabezados(p);
    QString traza = p.titulo + CrLf;
    // With no method nothing is sent; the error still goes into the trace and the log below.
    if (e.metodo.isEmpty()) {
        r.error = QStringLiteral("El proveedor %1 no recibe peticiones de este tipo.").arg(p.proveedor);
        traza += CrLf + QStringLiteral("Request failed: Error: ") + r.error;
    } else {
        net::HttpRequest req;
        req.method = e.metodo;
        req.url = e.url;
        // A GET goes without body; every other method sends the UTF-8 that Content-Length was
        // counted from.
        req.body = e.metodo == "GET" ? QByteArray() : p.cuerpo.toUtf8();
        req.timeoutSeconds = p.canal == Canal::Principal ? 90 : 30;
        req.setting =
            QStringLiteral("la dirección del proveedor (AUTO_URL) de la autorización de numeración");
        bool accept = false;
        // Index 0 is the request line, which the network layer builds from method and url; each
        // header is split at its first colon, so a value holding colons stays whole.
        for (qsizetype i = 1; i < e.lineas.size(); ++i) {
            const QString &l = e.lineas[i];
            const qsizetype colon = l.indexOf(QLatin1Char(':'));
            const QByteArray name = l.left(colon).trimmed().toLatin1();
            accept = accept || name.compare("Accept", Qt::CaseInsensitive) == 0;
            req.headers.append({name, l.mid(colon + 1).trimmed().toUtf8()});
        }
        // A list without Accept sends none: the network layer would add its own.
        if (!accept)
            req.headers.append({"Accept", QByteArray()});
        const net::HttpResponse resp = net::HttpClient::send(req);
        r.status = resp.status;
        r.contentType = resp.contentType;
        r.body = resp.body;
        r.error = resp.error;
        r.untrustedPeer = resp.untrustedPeer;

        traza += CrLf + QStringLiteral("Headers:") +
                 comaSeparada(resp.sentHeaders.isEmpty() ? e.lineas : resp.sentHeaders);
        for (const QString &line : resp.progress)
            traza += CrLf + line;
        if (!resp.answered()) {
            traza +=
                CrLf + (QStringLiteral("Request failed: Error: ") + resp.error + QStringLiteral(" - ") +
                        QString::number(resp.status) + QLatin1Char(' ') + QString::fromLatin1(resp.reason))
                           .trimmed();
        } else {
            traza += CrLf + QStringLiteral("Request done, StatusCode ") + QString::number(resp.status);
            // A 401 body is traced whatever its type, so a refused token's explanation reaches the
            // log; other non-text bodies appear only as their content type.
            if (resp.status == 401 || textual(resp.contentType))
                traza += CrLf + QString::fromUtf8(resp.body);
            else
                traza += CrLf + QStringLiteral("<Non-textual content received: ") +
                         QString::fromLatin1(resp.contentType) + QLatin1Char('>');
        }
    }
    // The log writer gets the unmasked trace and body together with the secrets to hide; the
    // caller gets its own masked copy of the trace.
    net::ExchangeLog(m_log, m_secretos).append(Clock::now(), traza, p.cuerpo);
    r.traza = net::ExchangeLog::mask(traza, m_secretos);
    return r;
}

} // namespace kelvaro::einvoice
