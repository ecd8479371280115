#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "fakes/hka_service.h"
#include "fakes/https_server.h"

namespace kelvaro::test {

// The web services of the FACTURATECH, DATAICO and DIANKelvaro providers, played on 127.0.0.1 over TLS.
// Each checks what it receives as its provider would (path, content type, credentials, the document) and
// answers as the provider does: a request it finds wrong is refused (FACTURATECH 500 with a SOAP fault,
// the others 400) and what was wrong is kept in `problems()`. By default a right request is accepted and
// the invoice gets the CUFE cufeOf(prefix + number without zeros). A test changes the answers with
// `answer`.
class FakeProviderPeer
{
public:
    enum class Kind { Facturatech, Dataico, DianKelvaro };

    struct Received
    {
        QByteArray method, path;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        QString operation;  // FACTURATECH: the SOAP operation without "FtechAction."
        XmlNode parameters; // FACTURATECH: the operation element
        XmlNode factura;    // FACTURATECH upload: the FACTURA decoded from xmlBase64
        QJsonObject json;   // DATAICO, DIANKelvaro: the document
        QByteArray header(const QByteArray &name) const;
    };
    struct Answer
    {
        int http = 200;
        QByteArray contentType = "application/json";
        QByteArray body;
    };

    FakeProviderPeer(Kind kind, const Identity &identity, QString tokenEmpresa, QString tokenClave);

    // AUTO_URL of the authorisation that names this provider.
    QString url() const;
    void setDebug(bool debug) { m_debug = debug; }
    // The invoice a FACTURATECH upload must carry: ENC_6 and TOT_5.
    void expectInvoice(const QString &enc6, const QString &tot5);
    // FACTURATECH: how many status questions are answered "not yet" before SIGNED_XML.
    void setPendingStatus(int n) { m_pendiente = n; }
    // An answer of the test's own for a request (nullopt: the provider's own answer).
    void answer(std::function<std::optional<Answer>(const Received &)> f);

    std::vector<Received> received() const;
    QStringList problems() const;

    static QString cufeOf(const QString &document) { return FakeHkaService::cufeOf(document); }
    // The answers as the providers write them.
    static QByteArray facturatechAnswer(const QString &operation, const QString &members);
    static QString typed(const QString &element, const QString &value);

private:
    FakeHttpsServer::Reply handle(const FakeHttpsServer::Request &r);
    Answer facturatech(Received &r, QStringList &wrong);
    Answer dataico(Received &r, QStringList &wrong);
    Answer dianKelvaro(Received &r, QStringList &wrong);

    Kind m_kind;
    QString m_token, m_clave;
    bool m_debug = false;
    QString m_enc6, m_tot5;
    int m_pendiente = 0;
    int m_transacciones = 0;
    mutable std::mutex m_mutex;
    std::function<std::optional<Answer>(const Received &)> m_answer;
    std::vector<Received> m_received;
    QStringList m_problems;
    std::unique_ptr<FakeHttpsServer> m_server;
};

} // namespace kelvaro::test
