#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace kelvaro::data {
class Connection;
}

namespace kelvaro::einvoice {

// What an invoice keeps of its electronic send. Each save below is one statement (one unit of work).
struct RespuestaDian
{
    QString cufe;                      // the DIAN's key (the folder drop stores its file name here)
    std::optional<QString> fecha_dian; // FACT_FECHADIAN: the DIAN's date and time, 19 characters
    bool ya_conocida = false;          // the provider knew the invoice already (status 201): FACT_ESTADO 99
};

// Records the invoice as sent: FACT_CUFE, with FACT_FECHADIAN and FACT_ESTADO when given.
bool guarde_respuesta_dian(data::Connection &db, qint64 idFactura, const RespuestaDian &r);
// Refuses electronic sales at the point of sale until its maintenance clears the flag (PTVT_BLOQFE).
bool bloquee_punto_venta(data::Connection &db, int puntoVenta);
// Stores the invoice's graphic representation (FACT_REPGRA).
bool guarde_representacion(data::Connection &db, qint64 idFactura, const QByteArray &pdf);

} // namespace kelvaro::einvoice
