#include "einvoice/invoice_writes.h"

#include "platform/data/connection.h"

// A statement given no unit runs as one of its own (committed at once, tried again after a conflict), so
// each save here is one unit.

namespace kelvaro::einvoice {

bool guarde_respuesta_dian(data::Connection &db, qint64 idFactura, const RespuestaDian &r)
{
    // The key, the DIAN's date and the state change are one statement: an invoice never keeps a CUFE
    // without the state its answer gave it.
    return db.exec(QStringLiteral("UPDATE FACTURAS SET FACT_CUFE = :cufe, "
                                  "FACT_FECHADIAN = IIF(:con_fecha = 'S', :fecha, FACT_FECHADIAN), "
                                  "FACT_ESTADO = IIF(:conocida = 'S', 99, FACT_ESTADO) WHERE FACT_ID = :id"),
                   {{QStringLiteral("cufe"), r.cufe},
                    {QStringLiteral("con_fecha"), r.fecha_dian ? QStringLiteral("S") : QStringLiteral("N")},
                    {QStringLiteral("fecha"), r.fecha_dian ? r.fecha_dian->left(19) : QString()},
                    {QStringLiteral("conocida"), r.ya_conocida ? QStringLiteral("S") : QStringLiteral("N")},
                    {QStringLiteral("id"), idFactura}});
}

bool bloquee_punto_venta(data::Connection &db, int puntoVenta)
{
    // The till may only set the block; the database does that for it (clearing it is the administrators').
    return db.exec(QStringLiteral("EXECUTE PROCEDURE BLOQUEE_PUNTO_VENTA(:id)"),
                   {{QStringLiteral("id"), puntoVenta}});
}

bool guarde_representacion(data::Connection &db, qint64 idFactura, const QByteArray &pdf)
{
    return db.exec(QStringLiteral("UPDATE FACTURAS SET FACT_REPGRA = :pdf WHERE FACT_ID = :id"),
                   {{QStringLiteral("pdf"), pdf}, {QStringLiteral("id"), idFactura}});
}

} // namespace kelvaro::einvoice
