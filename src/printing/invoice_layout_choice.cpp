/*
 * Picks the layout code for a sales invoice by trying a chain of rules in a fixed order and
 * stopping at the first that applies. The invoice's FACT_TIPOFE comes first, then the item-count
 * lookup in FORMATOS, then the forced and foreign-currency cases, then the prefix itself or its
 * electronic counterpart. Only the item-count branch fills prefijo_formato; every other branch
 * leaves it empty.
 */
#include "printing/invoice_layout_choice.h"

#include "platform/data/connection.h"

namespace kelvaro::printing {

InvoiceLayout chooseInvoiceLayout(data::Connection &db, qint64 idFactura, const QString &prefijo, int filas,
                                  const InvoiceLayoutInput &in)
{
    InvoiceLayout out;
    // The invoice type is read before any flag of `in`, so type 9 overrides them all; a missing
    // invoice gives a null value, which toInt turns into 0, so the chain goes on.
    if (db.scalar(QStringLiteral("SELECT FACT_TIPOFE FROM FACTURAS WHERE FACT_ID = :id"),
                  {{QStringLiteral("id"), idFactura}})
            .toInt() == 9) {
        out.formato = QStringLiteral("AIU");
    } else if (in.formato_por_items) {
        const QVariantMap p{{QStringLiteral("n"), filas}, {QStringLiteral("prefijo"), prefijo}};
        QVariant v = db.scalar(QStringLiteral("SELECT FIRST 1 PREF_PRE FROM FORMATOS WHERE TIDO_COD = 31 "
                                              "AND FORM_NROITEMS >= :n AND FORM_PREFITE = :prefijo "
                                              "ORDER BY FORM_NROITEMS"),
                               p);
        // Fallback when no layout holds `filas` rows: the largest one for the prefix. Example:
        // layouts of 20 and 40 items and filas 50 make the first query null and the second pick
        // the 40 one. When both are null, formato ends empty.
        if (v.isNull())
            v = db.scalar(QStringLiteral("SELECT FIRST 1 PREF_PRE FROM FORMATOS WHERE TIDO_COD = 31 "
                                         "AND FORM_PREFITE = :prefijo ORDER BY FORM_NROITEMS DESC"),
                          p);
        out.prefijo_formato = v.toString();
        out.formato = out.prefijo_formato;
    } else if (in.forzar_formato && !in.electronica) {
        out.formato = QStringLiteral("0000");
    } else if (in.moneda_extranjera) {
        out.formato = QStringLiteral("EXTR");
    } else {
        out.formato = in.electronica ? electronicLayoutPrefix(db, prefijo) : prefijo;
    }
    return out;
}

QString electronicLayoutPrefix(data::Connection &db, const QString &prefijo)
{
    const QVariant v = db.scalar(
        QStringLiteral("SELECT FIRST 1 PREF_PRE FROM FORMATOS WHERE TIDO_COD = 31 AND FORM_PREFFE = :prefijo "
                       "ORDER BY PREF_PRE"),
        {{QStringLiteral("prefijo"), prefijo}});
    // Ordering by PREF_PRE makes the pick the same each time when several layouts name the prefix.
    return v.isNull() ? prefijo : v.toString();
}

} // namespace kelvaro::printing
