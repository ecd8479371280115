/*
 * Stands in for three kinds of provider on one FakeHttpsServer, chosen by Kind. handle hands each
 * request to the checker for its kind. The checker fills the parsed fields of Received, notes
 * every mismatch in wrong and builds the default answer: a fault or an error when anything is
 * wrong, otherwise a success derived from the invoice number. A test's answer callback replaces
 * that answer only for requests that passed every check. Each request and its notes are kept under
 * m_mutex for received() and problems(), and expectInvoice adds totals the invoice must carry.
 */
#include "fakes/provider_peers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QXmlStreamReader>

namespace kelvaro::test {

namespace {

const QString Soap = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");

QString esc(QString t)
{
    t.replace(QLatin1Char('&'), QLatin1String("&amp;")).replace(QLatin1Char('<'), QLatin1String("&lt;"));
    return t.replace(QLatin1Char('>'), QLatin1String("&gt;"));
}

QByteArray jsonText(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

} // namespace

QByteArray FakeProviderPeer::Received::header(const QByteArray &name) const
{
    for (const auto &h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return {};
}

FakeProviderPeer::FakeProviderPeer(Kind kind, const Identity &identity, QString tokenEmpresa,
                                   QString tokenClave)
    : m_kind(kind)
    , m_token(std::move(tokenEmpresa))
    , m_clave(std::move(tokenClave))
{
    m_server = std::make_unique<FakeHttpsServer>(identity, [this](const auto &r) { return handle(r); });
}

QString FakeProviderPeer::url() const
{
    // DianKelvaro breaks out to the address after the switch, which also serves any value outside
    // the enum.
    switch (m_kind) {
    case Kind::Facturatech:
        return m_server->url(QStringLiteral("/ws/facturatech"));
    case Kind::Dataico:
        return m_server->url(QStringLiteral("/direct/dataico_api/v2/"));
    case Kind::DianKelvaro:
        break;
    }
    return m_server->url(QStringLiteral("/api/ubl2.1/invoice"));
}

// An empty enc6 turns the comparison of ENC_6 and TOT_5 off.
void FakeProviderPeer::expectInvoice(const QString &enc6, const QString &tot5)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_enc6 = enc6;
    m_tot5 = tot5;
}

void FakeProviderPeer::answer(std::function<std::optional<Answer>(const Received &)> f)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_answer = std::move(f);
}

std::vector<FakeProviderPeer::Received> FakeProviderPeer::received() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_received;
}

QStringList FakeProviderPeer::problems() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_problems;
}

// The value is escaped and the element marked as xsd:string.
QString FakeProviderPeer::typed(const QString &element, const QString &value)
{
    return QStringLiteral("<%1 xsi:type=\"xsd:string\">%2</%1>").arg(element, esc(value));
}

// members is placed inside the return element of a response named after the operation.
QByteArray FakeProviderPeer::facturatechAnswer(const QString &operation, const QString &members)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SOAP-ENV:Envelope "
                          "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                          "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
                          "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><SOAP-ENV:Body>"
                          "<ns1:FtechAction.%1Response xmlns:ns1=\"urn:facturatech\"><return>%2</return>"
                          "</ns1:FtechAction.%1Response></SOAP-ENV:Body></SOAP-ENV:Envelope>")
        .arg(operation, members)
        .toUtf8();
}

FakeHttpsServer::Reply FakeProviderPeer::handle(const FakeHttpsServer::Request &request)
{
    // The parsed fields start empty; the checker for the kind fills the ones its format uses.
    Received r{request.method, request.path, request.headers, request.body, {}, {}, {}, {}};
    QStringList wrong;
    Answer own;
    std::function<std::optional<Answer>(const Received &)> custom;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Copied under the lock and called outside it, so the callback may call received() or
        // problems() without locking twice.
        custom = m_answer;
    }
    switch (m_kind) {
    case Kind::Facturatech:
        own = facturatech(r, wrong);
        break;
    case Kind::Dataico:
        own = dataico(r, wrong);
        break;
    case Kind::DianKelvaro:
        own = dianKelvaro(r, wrong);
        break;
    }
    // A callback returning nullopt keeps the default answer, and a request with any problem always
    // gets the checker's own error.
    if (wrong.isEmpty() && custom)
        if (const auto a = custom(r))
            own = *a;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_received.push_back(r);
        m_problems << wrong;
    }
    FakeHttpsServer::Reply reply;
    reply.status = own.http;
    // Every status other than 200 and 201, such as 400, 422 or 500, is sent with the reason Error.
    reply.reason = own.http == 200 ? "OK" : own.http == 201 ? "Created" : "Error";
    reply.contentType = own.contentType;
    reply.body = own.body;
    return reply;
}

FakeProviderPeer::Answer FakeProviderPeer::facturatech(Received &r, QStringList &wrong)
{
    // m_debug selects the demo path instead of the production one.
    const QByteArray path = m_debug ? "/v2/demo/index.php?wsdl" : "/v2/pro/index.php?wsdl";
    if (r.method != "POST" || r.path != path)
        wrong << QStringLiteral("petición %1 %2, se esperaba POST %3")
                     .arg(QString::fromLatin1(r.method), QString::fromLatin1(r.path),
                          QString::fromLatin1(path));
    if (r.header("Content-Type") != "text/xml")
        wrong << QStringLiteral("Content-Type %1").arg(QString::fromLatin1(r.header("Content-Type")));
    // The envelope, its body and the operation in the namespace of the service's address.
    QXmlStreamReader xml(r.body);
    // Start elements are counted in document order and never popped. The first must be the
    // envelope, the second the body and the third the operation, after which the scan stops.
    QStringList path_;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        path_ << xml.name().toString();
        if (path_.size() == 1 && (xml.name() != QLatin1String("Envelope") || xml.namespaceUri() != Soap))
            wrong << QStringLiteral("la raíz no es el sobre SOAP");
        if (path_.size() == 2 && (xml.name() != QLatin1String("Body") || xml.namespaceUri() != Soap))
            wrong << QStringLiteral("falta el cuerpo SOAP");
        if (path_.size() == 3) {
            if (!xml.name().startsWith(QLatin1String("FtechAction.")))
                wrong << QStringLiteral("operación %1").arg(xml.name().toString());
            // Cuts the 12 characters of "FtechAction.", so FtechAction.uploadInvoiceFile gives
            // uploadInvoiceFile.
            r.operation = xml.name().mid(12).toString();
            // The operation's namespace must be "urn:" followed by this peer's own address from
            // url().
            if (xml.namespaceUri() != QLatin1String("urn:") + url())
                wrong << QStringLiteral("espacio de nombres %1").arg(xml.namespaceUri().toString());
            break;
        }
    }
    const XmlNode root = parseXml(r.body);
    const std::vector<const XmlNode *> ops = root.all(QStringLiteral("Envelope/Body"));
    // hasError reports only what this reader read before stopping at the operation; parseXml
    // supplies the parameters separately.
    if (xml.hasError() || ops.empty() || ops.front()->children.empty()) {
        wrong << QStringLiteral("el cuerpo no es un sobre SOAP bien formado");
    } else {
        r.parameters = ops.front()->children.front();
    }
    // Reads a direct child of the operation element by local name, giving an empty string when it
    // is absent.
    const auto p = [&r](const char *n) { return r.parameters.text1(QLatin1String(n)); };
    if (p("username") != m_token || p("password") != m_clave)
        wrong << QStringLiteral("usuario o clave equivocados");

    QString members;
    if (r.operation == QLatin1String("uploadInvoiceFile")) {
        // With the abort option, invalid base64 decodes to an empty array, which the check below
        // reports.
        const QByteArray decoded =
            QByteArray::fromBase64(p("xmlBase64").toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        r.factura = parseXml(decoded);
        QXmlStreamReader check(decoded);
        while (!check.atEnd())
            check.readNext();
        // The decoded document must parse fully and have FACTURA as its only top-level element.
        if (decoded.isEmpty() || check.hasError() ||
            r.factura.childNames() != QStringList{QStringLiteral("FACTURA")}) {
            wrong << QStringLiteral("xmlBase64 no es un documento FACTURA");
        } else {
            std::lock_guard<std::mutex> lock(m_mutex);
            const XmlNode &f = r.factura.children.front();
            if (!m_enc6.isEmpty() && (f.text1(QStringLiteral("ENC/ENC_6")) != m_enc6 ||
                                      f.text1(QStringLiteral("TOT/TOT_5")) != m_tot5))
                wrong << QStringLiteral("ENC_6 %1 y TOT_5 %2 no son los de la factura")
                             .arg(f.text1(QStringLiteral("ENC/ENC_6")), f.text1(QStringLiteral("TOT/TOT_5")));
        }
        // The counter advances on every upload, even one that then gets a fault, so the first
        // upload gets TX000001.
        members = typed(QStringLiteral("error"), {}) +
                  typed(QStringLiteral("transaccionID"),
                        QStringLiteral("TX%1").arg(++m_transacciones, 6, 10, QLatin1Char('0')));
    } else if (r.operation == QLatin1String("documentStatusFile")) {
        // Only the TX prefix is checked, not whether this peer issued the id.
        if (!p("transaccionID").startsWith(QLatin1String("TX")))
            wrong << QStringLiteral("transacción desconocida %1").arg(p("transaccionID"));
        // The status is PROCESSING while m_pendiente is above zero before its decrement, and
        // SIGNED_XML after that.
        members = typed(QStringLiteral("status"),
                        m_pendiente-- > 0 ? QStringLiteral("PROCESSING") : QStringLiteral("SIGNED_XML"));
    } else if (r.operation == QLatin1String("getCUFEFile")) {
        members = typed(QStringLiteral("resourceData"), cufeOf(p("prefijo") + p("folio")));
    } else if (!r.operation.isEmpty()) {
        wrong << QStringLiteral("operación desconocida %1").arg(r.operation);
    }
    // All notes go out together in one 500 fault, joined with "; ".
    if (!wrong.isEmpty())
        return {500, "text/xml; charset=utf-8",
                QStringLiteral(
                    "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"%1\"><SOAP-ENV:Body><SOAP-ENV:Fault>"
                    "<faultcode>SOAP-ENV:Client</faultcode><faultstring>%2</faultstring></SOAP-ENV:Fault>"
                    "</SOAP-ENV:Body></SOAP-ENV:Envelope>")
                    .arg(Soap, esc(wrong.join(QStringLiteral("; "))))
                    .toUtf8()};
    return {200, "text/xml; charset=utf-8", facturatechAnswer(r.operation, members)};
}

FakeProviderPeer::Answer FakeProviderPeer::dataico(Received &r, QStringList &wrong)
{
    if (r.method != "POST" || r.path != "/direct/dataico_api/v2/invoices")
        wrong << QStringLiteral("petición %1 %2")
                     .arg(QString::fromLatin1(r.method), QString::fromLatin1(r.path));
    // The auth-token header must equal the key, and the account id in the body must equal the
    // token.
    if (QString::fromUtf8(r.header("auth-token")) != m_clave)
        wrong << QStringLiteral("auth-token equivocado");
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(r.body, &error);
    r.json = doc.object();
    const QJsonObject invoice = r.json.value(QStringLiteral("invoice")).toObject();
    // The account id is checked only when the JSON parsed. After a parse error the object is
    // empty, so the later checks add their own notes too.
    if (error.error != QJsonParseError::NoError)
        wrong << QStringLiteral("el documento no es JSON: %1").arg(error.errorString());
    else if (invoice.value(QStringLiteral("dataico_account_id")).toString() != m_token)
        wrong << QStringLiteral("dataico_account_id equivocado");
    // isDouble is true for any JSON number, integral or not.
    if (!invoice.value(QStringLiteral("number")).isDouble())
        wrong << QStringLiteral("number no es un número");
    if (invoice.value(QStringLiteral("numbering"))
            .toObject()
            .value(QStringLiteral("prefix"))
            .toString()
            .isEmpty())
        wrong << QStringLiteral("falta numbering.prefix");
    if (invoice.value(QStringLiteral("items")).toArray().isEmpty())
        wrong << QStringLiteral("la factura no tiene items");
    if (!wrong.isEmpty()) {
        QJsonArray errors;
        for (const QString &w : wrong)
            errors.append(QJsonObject{{QStringLiteral("error"), w}});
        // Each note becomes an object with an error key inside the errors array.
        return {400, "application/json", jsonText({{QStringLiteral("errors"), errors}})};
    }
    const QString number = QString::number(invoice.value(QStringLiteral("number")).toInteger());
    const QString prefix =
        invoice.value(QStringLiteral("numbering")).toObject().value(QStringLiteral("prefix")).toString();
    // The compact answer: the CUFE right before invoice_type_code, the id right before items.
    return {201, "application/json",
            QStringLiteral("{\"cufe\":\"%1\",\"invoice_type_code\":\"FACTURA_VENTA\",\"uuid\":\"%2\","
                           "\"items\":[],\"dian_status\":\"DIAN_ACEPTADO\"}")
                .arg(cufeOf(prefix + number), QStringLiteral("a3f1c2d4-0000-4000-8000-%1")
                                                  .arg(number.rightJustified(12, QLatin1Char('0'))))
                .toUtf8()};
}

FakeProviderPeer::Answer FakeProviderPeer::dianKelvaro(Received &r, QStringList &wrong)
{
    if (r.method != "POST" || r.path != "/api/ubl2.1/invoice")
        wrong << QStringLiteral("petición %1 %2")
                     .arg(QString::fromLatin1(r.method), QString::fromLatin1(r.path));
    // Only the bearer key is checked here; the token is not used by this kind.
    if (QString::fromUtf8(r.header("Authorization")) != QStringLiteral("Bearer ") + m_clave)
        wrong << QStringLiteral("token equivocado");
    if (r.header("Content-Type") != "application/json")
        wrong << QStringLiteral("Content-Type %1").arg(QString::fromLatin1(r.header("Content-Type")));
    QJsonParseError error;
    r.json = QJsonDocument::fromJson(r.body, &error).object();
    if (error.error != QJsonParseError::NoError)
        wrong << QStringLiteral("el documento no es JSON: %1").arg(error.errorString());
    if (!r.json.value(QStringLiteral("number")).isDouble())
        wrong << QStringLiteral("number no es un número");
    if (r.json.value(QStringLiteral("customer"))
            .toObject()
            .value(QStringLiteral("identification_number"))
            .toString()
            .isEmpty())
        wrong << QStringLiteral("falta customer.identification_number");
    // Every note is listed in errors, next to a fixed message.
    if (!wrong.isEmpty())
        return {
            422, "application/json",
            jsonText({{QStringLiteral("message"), QStringLiteral("Los datos proporcionados no son válidos.")},
                      {QStringLiteral("errors"), QJsonArray::fromStringList(wrong)}})};
    // A missing prefix reads as an empty string, so the CUFE then comes from the number alone.
    const QString cufe = cufeOf(r.json.value(QStringLiteral("prefix")).toString() +
                                QString::number(r.json.value(QStringLiteral("number")).toInteger()));
    return {200, "application/json",
            jsonText({{QStringLiteral("is_valid"), true},
                      {QStringLiteral("cufe"), cufe},
                      {QStringLiteral("QRStr"), QStringLiteral("CUFE: ") + cufe}})};
}

} // namespace kelvaro::test
