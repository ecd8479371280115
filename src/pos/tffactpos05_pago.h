#pragma once

#include <QString>
#include <QVariantMap>

#include "accounting/posting.h"
#include "platform/types/money.h"
#include "printing/print_data.h"

// What the payment files of the sale window share.
namespace kelvaro::till::pago {

// What the closing unit stored and what it has to tell once it has ended.
struct Cierre
{
    qint64 factura = 0;                     // the invoice's FACT_ID; 0: nothing was stored
    bool contabilizada = false;             // posting on line was tried
    accounting::ResultadoContable contable; // what the posting left
    bool comprobante = false;               // the posting became its voucher in the closing's unit
    QString error_contable;                 // why the posting was left out
};

// The first row of a select (empty when none came back or it failed; the failure went to the handler).
QVariantMap fila(const QString &sql, const QVariantMap &params);
// "Ult. factura FV000123 total:12500 cambio:500" from a row of the invoice or ticket print data.
QString texto_factura(const QString &inicio, const QVariantMap &f);
// The first row of print data, by column name (empty when it has none).
QVariantMap primera_fila(const printing::PrintData &filas);

} // namespace kelvaro::till::pago
