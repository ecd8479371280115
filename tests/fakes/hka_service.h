#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "fakes/https_server.h"

namespace kelvaro::test {

// An element of a received SOAP body, by local name.
struct XmlNode
{
    QString name;
    QString text;
    std::vector<XmlNode> children;
    // The texts of the elements at a path of local names below this one ("cliente/numeroDocumento").
    QStringList texts(const QString &path) const;
    QString text1(const QString &path) const { return texts(path).value(0); }
    std::vector<const XmlNode *> all(const QString &path) const;
    QStringList childNames() const;
};
XmlNode parseXml(const QByteArray &xml);

// The e-invoicing provider's SOAP integration service, played on 127.0.0.1 over TLS: it checks the
// company's tokens, records every call and answers Enviar, CargarAdjuntos, DescargaPDF, EstadoDocumento
// and EnvioCorreo as the provider's documents show. By default a well-formed invoice is accepted with a
// CUFE made from its number; a test changes the answers with `answer`.
class FakeHkaService
{
public:
    struct Call
    {
        QString operation; // from the SOAPAction header
        QByteArray soapAction;
        XmlNode body; // the operation element
        QByteArray raw;
    };
    struct Reply
    {
        int http = 200;
        QString codigo = QStringLiteral("200");
        QString mensaje = QStringLiteral("Documento procesado correctamente");
        QString resultado = QStringLiteral("Procesado");
        QString cufe;           // default: the CUFE of the document
        QString documento;      // default: the document sent
        bool cufeVacio = false; // answer without a CUFE
        bool valido = true;     // esValidoDian
        QString fecha = QStringLiteral("2026-05-14T10:45:12.1234567-05:00");
        QString nombre;     // default: the document's PDF base name
        QStringList reglas; // the DIAN's validation notes
        QString estatus = QStringLiteral("APROBADA");
        QByteArray pdf = "%PDF-1.4\n% factura de prueba\n";
        QString fault; // non-empty: a SOAP fault instead of a result
    };

    FakeHkaService(const Identity &identity, QString tokenEmpresa, QString tokenPassword);

    QString url() const { return m_server->url(QStringLiteral("/ws/v1.0/Service.svc")); }
    QString attachmentsUrl() const { return m_server->url(QStringLiteral("/ws/adjuntos/Service.svc")); }
    void answer(std::function<Reply(const Call &)> f);
    // The body as it leaves, changed by `f` (cut short, garbled): what a broken line or peer delivers.
    void rewrite(std::function<QByteArray(const QByteArray &)> f);
    std::vector<Call> calls() const;
    int failedHandshakes() const { return m_server->failedHandshakes(); }

    // The CUFE this service gives a document: SHA-384 of its number, in hex (96 characters).
    static QString cufeOf(const QString &document);

private:
    FakeHttpsServer::Reply handle(const FakeHttpsServer::Request &r);
    FakeHttpsServer::Reply answerOf(const FakeHttpsServer::Request &r);

    QString m_token;
    QString m_password;
    mutable std::mutex m_mutex;
    std::function<Reply(const Call &)> m_answer;
    std::function<QByteArray(const QByteArray &)> m_rewrite;
    std::vector<Call> m_calls;
    std::unique_ptr<FakeHttpsServer> m_server;
};

} // namespace kelvaro::test
