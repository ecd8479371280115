#pragma once

#include <QByteArray>
#include <chrono>

#include "einvoice/providers/provider_send.h"

namespace kelvaro::einvoice {

// The FACTURATECH block: the invoice as the provider's tag-coded XML document (FACTURA with its groups
// ENC, EMI, ADQ, ... ITE, NOT), written to "<application folder>/Facturacion/<prefix><number>.XML" and
// uploaded in base64 by SOAP; then the provider is asked for the processing status (up to five times, two
// seconds apart) and for the CUFE. The transaction of an upload is kept in FACT_UUID, so that an invoice
// whose CUFE did not come is first asked for again; the document is deleted once the CUFE is stored.
class FacturatechSend : public ProviderSend
{
public:
    FacturatechSend(const DispatchContext &context, const Authorisation &autorizacion);

    // The document, lines ended by CR LF; BlockStop when the invoice's data cannot make one.
    QByteArray document() const;
    // "FV" and "000123" give FV123.XML in the application folder's Facturacion.
    QString documentPath() const;
    // One SOAP call's body: the operation in the namespace "urn:" + AUTO_URL with its parameters.
    QString envelope(const QString &operation, const QList<QPair<QString, QString>> &parameters) const;

    // The wait between two questions about the status.
    void setPause(std::chrono::milliseconds pause) { m_pausa = pause; }

protected:
    void send() override;

private:
    // True when the provider signed the transaction; otherwise, unless `quiet`, the refusal is said.
    bool signedXml(const QString &transaccion, bool quiet);
    // True when the CUFE came and was stored (the document file then goes).
    bool fetchCufe(const QString &path, bool quiet);
    QString providerText(const QString &value) const;

    std::chrono::milliseconds m_pausa{2000};
};

} // namespace kelvaro::einvoice
