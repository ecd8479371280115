#pragma once

#include "einvoice/providers/provider_send.h"

namespace kelvaro::einvoice {

// The DATAICO block: the invoice as one JSON document posted to the provider's invoices service on the
// authorisation's server, with the API token (AUTO_TOKENPSW) in "auth-token" and the account
// (AUTO_TOKENEMP) in the document; the provider is asked to send it to the DIAN and by e-mail. An accepted
// answer's "cufe" and "uuid" become FACT_CUFE and FACT_UUID.
class DataicoSend : public ProviderSend
{
public:
    DataicoSend(const DispatchContext &context, const Authorisation &autorizacion);

    QString body() const;

protected:
    void send() override;
};

} // namespace kelvaro::einvoice
