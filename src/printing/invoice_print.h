#pragma once

#include <QString>

#include "printing/invoice_codes.h"

namespace kelvaro::data {
class Connection;
}

namespace kelvaro::printing {

enum class InvoicePrintResult {
    Printed,
    NoInvoice, // no FACTURAS row with that id
    NoLayout,  // no print layout for the invoice (the user was told)
    Failed,    // the print stopped or the file could not be written (the user was told)
};

// Prints the sales invoice with this id into a PDF file through its print layout: the layout 'AIU' for
// an AIU invoice, else `prefijoFormato` when given, else the layout of the invoice's prefix; header, item
// rows, accounting lines and totals with the invoice vocabulary, the voided stamp on a voided invoice.
// Writes nothing else (no copy counter, no audit row).
InvoicePrintResult
imprima_factura_pdf(data::Connection &db, qint64 idFactura, const QString &archivoPdf,
                    const InvoicePrintContext &contexto = InvoicePrintContext::fromSession(),
                    const QString &prefijoFormato = {});

} // namespace kelvaro::printing
