#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kelvaro::einvoice {

// The two channels a print window talks to a provider through: the main request of a send (90 s), and the
// second one (a token, a status, a download; 30 s).
enum class Canal { Principal, Secundario };

// One request to an e-invoicing provider.
struct PeticionProveedor
{
    QString proveedor; // "FACTURATECH", "DATAICO", "DIANKelvaro", ...: chooses the request line and headers
    Canal canal = Canal::Principal;
    QString titulo; // first line of the trace ("Enviar FACTURA FV00000123")
    QString url;    // where to connect: the authorisation's AUTO_URL or the block's own address
    QString cuerpo; // the body, sent as UTF-8
    bool modo_debug = false;
    QString token_clave;   // bearer or API token (AUTO_TOKENPSW)
    QString token_sesion;  // FACTURA1's session token
    QString tipo_peticion; // FACTURA1: "Envio", "Adjunto" or "RepGrafica"
    QString documento;     // DATAICO's status read on the second channel: prefix + number without zeros
};

// What came back, and the trace as the exchange log keeps it.
struct RespuestaProveedor
{
    int status = 0; // 0 when no answer arrived
    QByteArray contentType;
    QByteArray body;
    QString error;              // why no answer arrived, in Spanish
    bool untrustedPeer = false; // the provider's certificate was refused
    QString traza;

    bool accepted() const { return status == 200 || status == 201; }
    QString text() const { return QString::fromUtf8(body); }
};

// The request line and the header lines a provider gets, and the address the connection goes to.
struct Encabezados
{
    QByteArray metodo;  // empty: the provider has no request of this kind
    QString url;        // the connection's address: the configured server with the provider's path
    QStringList lineas; // the request line first, then the headers in the order they are sent
};

// The exchange with a provider over the program's network layer: the provider's request line and headers
// on the configured server, the trace of the exchange, and one record per request in the area's exchange
// log (tokens, passwords and authorisation headers hidden). A missing log folder writes no record and stops
// nothing.
class ProviderExchange
{
public:
    // `log`: the exchange log's file ("<application folder>/Facturacion/LOGREST.TXT"); `secretos`: what the
    // log and the texts shown to the user must never hold.
    ProviderExchange(QString log, QStringList secretos);

    RespuestaProveedor send(const PeticionProveedor &p) const;

    // The exchange log of the invoice area of an application folder.
    static QString invoiceLog(const QString &carpetaAplicacion);
    static Encabezados encabezados(const PeticionProveedor &p);
    // The lines joined by commas; a line with a blank, a comma or a double quote in double quotes, its own
    // double quotes doubled.
    static QString comaSeparada(const QStringList &lineas);
    // A provider's answer as the user is shown it: HTML entities decoded, the secrets hidden, at most
    // `limite` characters.
    QString shown(const QByteArray &answer, int limite = 2000) const;
    const QStringList &secretos() const { return m_secretos; }

private:
    QString m_log;
    QStringList m_secretos;
};

} // namespace kelvaro::einvoice
