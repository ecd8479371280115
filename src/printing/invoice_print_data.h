#pragma once

#include <QString>
#include <optional>

#include "printing/print_data.h"

namespace kelvaro::data {
class Connection;
}

namespace kelvaro::printing {

// Which rows of the print data a caller takes.
struct InvoiceRowsQuery
{
    // Leave out the rows whose article code begins with four blanks (what the electronic dispatch sends).
    bool skipBlankArticles = false;
    // The "BODEGA+GRUPO" ordering; the window's currency switch and its creation do not know it and keep
    // the procedure's order for it.
    bool bodegaGrupoOrder = true;
};

// The print data of a sales invoice: the rows of impr_factura(id, 'S' in its currency | 'N' in pesos),
// ordered as "ORDENAR ITEMS POR CODIGO DE ARTICULO" says (`orden`), with the computed columns of
// addInvoiceComputedColumns(). Nullopt when the database refused (its error handler has told the user).
std::optional<PrintData> loadInvoicePrintData(data::Connection &db, qint64 idFactura, bool extranjera,
                                              const QString &orden, bool descuentosAdicionales,
                                              const InvoiceRowsQuery &query = {});

// The rows of impr_factura(id, 'N') just as the procedure gives them (its order, no computed columns), for a
// window that has just closed an invoice to hand on to the print window. Nullopt when the database refused.
std::optional<PrintData> loadInvoiceRows(data::Connection &db, qint64 idFactura);
// What loadInvoicePrintData(db, id, false, ...) reads, taken from rows loadInvoiceRows() read instead:
// the same rows, in the same order, with the same computed columns.
PrintData invoicePrintDataFrom(const PrintData &rows, const QString &orden, bool descuentosAdicionales,
                               const InvoiceRowsQuery &query = {});

// Adds to every row, in four-decimal fixed point:
// - per row: CONSUMOUNIT (consumption tax per unit), NETOMASIVA and NETOMASIMPTOS (net price plus the
//   VAT, or all the taxes, per unit), SUBTOTITLSINDTO (line subtotal before its discounts), VOLUMEN
//   (CANT x ANCHO x ALTO x LARGO / 1,000,000), TOTALSINCONS (SUBTOTAL - TOTCONSUMO), TOTALSINEXTRA
//   (TOTALFAC - EXTRA), PEDIDO6 (the last six characters of PEDIDO);
// - sums over the rows: SUMDTOIT (DTOITMONTO x CANT), SUMCANT, SUMPESO, SUMALTER, SUMPRINC, SUMVOLUMEN,
//   SUMDTOIT1M..SUMDTOIT3M;
// - SUBTOTALNETO = SUBTOTAL - DTOMONTO + ADICIONAL, less the item discounts when the lines carry the three
//   further ones (`descuentosAdicionales`), and SUBTMASDTO = SUBTOTAL - DTOMONTO + ADICIONAL + SUMDTOIT.
void addInvoiceComputedColumns(PrintData &data, bool descuentosAdicionales);

} // namespace kelvaro::printing
