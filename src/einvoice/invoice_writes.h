#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace kelvaro::data {
class Connection;
}

namespace kelvaro::einvoice {

// What an invoice keeps of its electronic send.
struct RespuestaDian
{
    QString cufe;                      // the DIAN's key (the folder drop stores its file name here)
    std::optional<QString> fecha_dian; // FACT_FECHADIAN: the DIAN's date and time, 19 characters
    bool ya_conocida = false;          // the provider knew the invoice already (status 201): FACT_ESTADO 99
    std::optional<QString> uuid;       // FACT_UUID: the provider's own id of the invoice
};

// Each save below is one unit of work of its own, committed before the caller goes on to the provider
// again: what the provider accepted stays stored even when a later upload fails. False when nothing was
// stored (the failure has gone to the error handler).

// Records the invoice as sent: FACT_CUFE, with FACT_FECHADIAN, FACT_ESTADO and FACT_UUID when given, all or
// nothing.
bool guarde_respuesta_dian(data::Connection &db, qint64 idFactura, const RespuestaDian &r);
// Keeps the provider's id of a send still waiting for its CUFE (FACT_UUID), so that the next opening asks
// after that send.
bool guarde_transaccion(data::Connection &db, qint64 idFactura, const QString &uuid);
// Refuses electronic sales at the point of sale until its maintenance clears the flag (PTVT_BLOQFE).
bool bloquee_punto_venta(data::Connection &db, int puntoVenta);
// Stores the invoice's graphic representation (FACT_REPGRA).
bool guarde_representacion(data::Connection &db, qint64 idFactura, const QByteArray &pdf);

} // namespace kelvaro::einvoice
