#pragma once

#include <QString>
#include <optional>

namespace kelvaro::data {
class Connection;
}

namespace kelvaro::einvoice {

// The document strings the provider's client library takes, as CADENA_FACTELECTRONICA22 builds them for a
// document type (31 a sales invoice, 33 a sales return's credit note): the detail of every row joined in
// row order, the other strings of the last row.
struct HkaStrings
{
    QString cliente, encabezado, anticipo, autorizado, descuento, condpago, entrega, impuestos, pago, orden,
        trm, extra, detalle;
    // The library's packed arguments: advances, authorised and discounts; payments and order.
    QString anticiposDescuentos() const;
    QString pagosOrden() const;
};
// Nothing when the database refused; empty strings when it has no such document.
std::optional<HkaStrings> readHkaStrings(data::Connection &db, int tido, const QString &prefijo,
                                         const QString &numero);

} // namespace kelvaro::einvoice
