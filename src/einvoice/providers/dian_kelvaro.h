#pragma once

#include "einvoice/providers/provider_send.h"

namespace kelvaro::einvoice {

// The DIANKelvaro block: the invoice as a UBL-style JSON document posted to the authorisation's AUTO_URL
// with its bearer token (AUTO_TOKENPSW); an accepted answer's "cufe" becomes the invoice's FACT_CUFE.
class DianKelvaroSend : public ProviderSend
{
public:
    DianKelvaroSend(const DispatchContext &context, const Authorisation &autorizacion);

    // The JSON document of the invoice; BlockStop when the print rows cannot give it.
    QString body() const;

    // TERC_RESPRUT as the provider numbers the liability; other values as they are.
    static QString liability(const QString &respRut);

protected:
    void send() override;
};

} // namespace kelvaro::einvoice
