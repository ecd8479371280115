/*
 * Plays the SOAP service on a FakeHttpsServer and parses what it receives into XmlNode trees. Each
 * request goes through handle, then answerOf. answerOf records the call and asks the test's answer
 * callback for a Reply. It then applies the token check over whatever came back, and builds either
 * a SOAP fault or a result envelope whose members depend on the operation. handle passes the
 * finished body through the optional rewrite callback last, so a test can garble exactly what
 * leaves. m_mutex guards the callbacks and the recorded calls, since requests arrive on the
 * server's thread.
 */
#include "fakes/hka_service.h"

#include <QCryptographicHash>
#include <QXmlStreamReader>

namespace kelvaro::test {

// Walks the path one level at a time, keeping every child whose local name matches, so "a/b"
// returns the b children of every a. An empty path returns just this node, and an unmatched step
// empties the result.
std::vector<const XmlNode *> XmlNode::all(const QString &path) const
{
    std::vector<const XmlNode *> level{this};
    for (const QString &part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        std::vector<const XmlNode *> next;
        for (const XmlNode *n : level)
            for (const XmlNode &c : n->children)
                if (c.name == part)
                    next.push_back(&c);
        level = std::move(next);
    }
    return level;
}

QStringList XmlNode::texts(const QString &path) const
{
    QStringList out;
    for (const XmlNode *n : all(path))
        out << n->text;
    return out;
}

QStringList XmlNode::childNames() const
{
    QStringList out;
    for (const XmlNode &c : children)
        out << c.name;
    return out;
}

// The returned root has no name; the document element is its only child, which is why lookups
// start with "Envelope/...". Character data, including whitespace between children, is appended to
// the text of the element open at that moment.
XmlNode parseXml(const QByteArray &xml)
{
    XmlNode root;
    std::vector<XmlNode *> stack{&root};
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            // Growing the parent's children may reallocate them. No pointer on the stack refers
            // into that vector, because the previous sibling was popped at its end tag, so the
            // stack stays valid.
            stack.back()->children.push_back(XmlNode{r.name().toString(), {}, {}});
            stack.push_back(&stack.back()->children.back());
        } else if (r.isCharacters()) {
            stack.back()->text += r.text();
        } else if (r.isEndElement()) {
            stack.pop_back();
        }
    }
    return root;
}

namespace {

QString esc(const QString &t)
{
    QString s = t;
    // The ampersand is replaced first so that the ampersands of the entities added afterwards are
    // not escaped again.
    s.replace(QLatin1Char('&'), QLatin1String("&amp;")).replace(QLatin1Char('<'), QLatin1String("&lt;"));
    return s.replace(QLatin1Char('>'), QLatin1String("&gt;"));
}

QByteArray envelope(const QString &operation, const QString &members)
{
    // Members built by m use the prefix a, which this result element declares.
    return (QStringLiteral("<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>"
                           "<%1Response xmlns=\"http://tempuri.org/\"><%1Result "
                           "xmlns:a=\"http://schemas.datacontract.org/2004/07/ServiceSoap.UBL2._0.Response\" "
                           "xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\">%2</%1Result></%1Response>"
                           "</s:Body></s:Envelope>")
                .arg(operation, members))
        .toUtf8();
}

QString m(const QString &name, const QString &value)
{
    return QStringLiteral("<a:%1>%2</a:%1>").arg(name, esc(value));
}

} // namespace

// The 48-byte digest printed as hex gives the 96 characters the header promises.
QString FakeHkaService::cufeOf(const QString &document)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(document.toUtf8(), QCryptographicHash::Sha384).toHex());
}

FakeHkaService::FakeHkaService(const Identity &identity, QString tokenEmpresa, QString tokenPassword)
    : m_token(std::move(tokenEmpresa))
    , m_password(std::move(tokenPassword))
{
    // m_server is the last member declared, so it is destroyed first, and its thread stops before
    // the callbacks and recorded calls it uses go away.
    m_server = std::make_unique<FakeHttpsServer>(
        identity, [this](const FakeHttpsServer::Request &r) { return handle(r); });
}

void FakeHkaService::answer(std::function<Reply(const Call &)> f)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_answer = std::move(f);
}

void FakeHkaService::rewrite(std::function<QByteArray(const QByteArray &)> f)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_rewrite = std::move(f);
}

std::vector<FakeHkaService::Call> FakeHkaService::calls() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_calls;
}

FakeHttpsServer::Reply FakeHkaService::handle(const FakeHttpsServer::Request &r)
{
    // The reply is built without holding the lock; only the rewrite step runs under it.
    FakeHttpsServer::Reply out = answerOf(r);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_rewrite)
        out.body = m_rewrite(out.body);
    return out;
}

FakeHttpsServer::Reply FakeHkaService::answerOf(const FakeHttpsServer::Request &r)
{
    Call call;
    call.raw = r.body;
    call.soapAction = r.header("SOAPAction");
    QByteArray action = call.soapAction;
    action.replace('"', "");
    // Quotes are dropped and the part after the last slash is kept, so "\"ns/IService/Enviar\""
    // gives Enviar. A value without a slash is kept whole, because lastIndexOf gives -1 and mid(0)
    // returns everything.
    call.operation = QString::fromUtf8(action.mid(action.lastIndexOf('/') + 1));
    const XmlNode doc = parseXml(r.body);
    const auto ops = doc.all(QStringLiteral("Envelope/Body"));
    // Without an operation element, call.body stays an empty, nameless node, and every later
    // lookup on it returns an empty string.
    if (!ops.empty() && !ops.front()->children.empty())
        call.body = ops.front()->children.front();
    std::function<Reply(const Call &)> answering;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.push_back(call);
        answering = m_answer;
    }
    // The callback is copied under the lock and called outside it, so a callback may call calls()
    // without locking the non-recursive mutex twice.
    Reply reply = answering ? answering(call) : Reply{};

    FakeHttpsServer::Reply out;
    // Some operations carry the tokens directly under the operation element and others inside a
    // request element, so the direct child wins and request/ is the fallback.
    const QString token = call.body.text1(QStringLiteral("tokenEmpresa")).isEmpty()
                              ? call.body.text1(QStringLiteral("request/tokenEmpresa"))
                              : call.body.text1(QStringLiteral("tokenEmpresa"));
    const QString password = call.body.text1(QStringLiteral("tokenPassword")).isEmpty()
                                 ? call.body.text1(QStringLiteral("request/tokenPassword"))
                                 : call.body.text1(QStringLiteral("tokenPassword"));
    // The token check is applied after the test's answer, so wrong credentials always yield this
    // 401 error, even when a custom reply was set.
    if (token != m_token || password != m_password) {
        // As providers do, the refusal repeats what it was given.
        reply.codigo = QStringLiteral("401");
        reply.mensaje = QStringLiteral("Token empresa %1 o clave %2 inválidos").arg(token, password);
        reply.resultado = QStringLiteral("Error");
        reply.cufeVacio = true;
        reply.valido = false;
    }
    if (!reply.fault.isEmpty()) {
        // A fault with the default http of 200 is sent as 500; any other http value is kept, so
        // http 503 with a fault goes out as 503.
        out.status = reply.http == 200 ? 500 : reply.http;
        out.reason = "Internal Server Error";
        out.body =
            QStringLiteral("<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>"
                           "<s:Fault><faultcode>s:Client</faultcode><faultstring>%1</faultstring></s:Fault>"
                           "</s:Body></s:Envelope>")
                .arg(esc(reply.fault))
                .toUtf8();
        return out;
    }
    out.status = reply.http;
    // Enviar carries the number under factura, the other operations as documento; the first
    // non-empty one names the document.
    const QString document = call.body.text1(QStringLiteral("factura/consecutivoDocumento")).isEmpty()
                                 ? call.body.text1(QStringLiteral("documento"))
                                 : call.body.text1(QStringLiteral("factura/consecutivoDocumento"));
    // cufeVacio forces an empty CUFE. Otherwise an explicit reply.cufe wins over the one derived
    // from the document number.
    const QString cufe = reply.cufeVacio ? QString() : reply.cufe.isEmpty() ? cufeOf(document) : reply.cufe;
    QString members;
    if (call.operation == QLatin1String("Enviar")) {
        QString reglas;
        for (const QString &x : reply.reglas)
            reglas +=
                QStringLiteral(
                    "<b:string xmlns:b=\"http://schemas.microsoft.com/2003/10/Serialization/Arrays\">") +
                esc(x) + QStringLiteral("</b:string>");
        // Default names follow the document, so document "SETP1" gives consecutivoDocumento SETP1
        // and nombre FV_SETP1. Both date members carry the same reply.fecha.
        members = m(QStringLiteral("codigo"), reply.codigo) + m(QStringLiteral("mensaje"), reply.mensaje) +
                  m(QStringLiteral("resultado"), reply.resultado) +
                  m(QStringLiteral("consecutivoDocumento"),
                    reply.documento.isEmpty() ? document : reply.documento) +
                  m(QStringLiteral("cufe"), cufe) +
                  m(QStringLiteral("esValidoDian"),
                    reply.valido ? QStringLiteral("true") : QStringLiteral("false")) +
                  m(QStringLiteral("fechaAceptacionDIAN"), reply.fecha) +
                  m(QStringLiteral("fechaRespuesta"), reply.fecha) +
                  m(QStringLiteral("nombre"),
                    reply.nombre.isEmpty() ? QStringLiteral("FV_") + document : reply.nombre) +
                  QStringLiteral("<a:reglasValidacionDIAN>") + reglas +
                  QStringLiteral("</a:reglasValidacionDIAN>");
    } else if (call.operation == QLatin1String("DescargaPDF")) {
        // The PDF is sent in base64 only when codigo is "200"; any other code leaves documento
        // empty.
        members =
            m(QStringLiteral("codigo"), reply.codigo) + m(QStringLiteral("mensaje"), reply.mensaje) +
            m(QStringLiteral("documento"),
              reply.codigo == QLatin1String("200") ? QString::fromLatin1(reply.pdf.toBase64()) : QString());
    } else if (call.operation == QLatin1String("EstadoDocumento")) {
        members = m(QStringLiteral("codigo"), reply.codigo) + m(QStringLiteral("mensaje"), reply.mensaje) +
                  m(QStringLiteral("estatusDocumento"), reply.estatus) + m(QStringLiteral("cufe"), cufe) +
                  m(QStringLiteral("esValidoDIAN"),
                    reply.valido ? QStringLiteral("true") : QStringLiteral("false"));
    } else {
        // Any other operation name, known or not, gets only codigo, mensaje and resultado.
        members = m(QStringLiteral("codigo"), reply.codigo) + m(QStringLiteral("mensaje"), reply.mensaje) +
                  m(QStringLiteral("resultado"), reply.resultado);
    }
    out.body = envelope(call.operation, members);
    return out;
}

} // namespace kelvaro::test
