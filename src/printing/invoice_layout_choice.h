#pragma once

#include <QString>

namespace kelvaro::data {
class Connection;
}

namespace kelvaro::printing {

// What decides the layout of an invoice besides the invoice itself.
struct InvoiceLayoutInput
{
    bool formato_por_items = false; // "SELECCIONAR FORMATO DE IMPRESION SEGUN NUMERO DE ITEMS" = "SI"
    bool forzar_formato = false;    // F10 forces the type's default layout '0000'
    bool moneda_extranjera = false; // printed in the invoice's currency: the 'EXTR' layout
    // The electronic invoice's own rendering: it ends with the layout its prefix names for electronic
    // invoices (FORM_PREFFE) instead of the prefix's own, and knows no forced layout.
    bool electronica = false;
};

struct InvoiceLayout
{
    QString formato;         // PREF_PRE of the layout (type 31)
    QString prefijo_formato; // what the by-items rule chose (empty when it did not apply or found none)
};

// The layout of a sales invoice, by the first rule that applies: an AIU invoice (FACT_TIPOFE 9) 'AIU';
// by number of items, the smallest layout of the invoice's prefix (FORM_PREFITE) that holds every print
// row, else its largest; F10 '0000'; the invoice's currency 'EXTR'; else the invoice's prefix. From the
// print rows: their prefix (PREF) and how many there are.
InvoiceLayout chooseInvoiceLayout(data::Connection &db, qint64 idFactura, const QString &prefijo, int filas,
                                  const InvoiceLayoutInput &in);

// The layout an electronic invoice of this prefix renders with: the first one naming the prefix in
// FORM_PREFFE, else the prefix's own.
QString electronicLayoutPrefix(data::Connection &db, const QString &prefijo);

} // namespace kelvaro::printing
