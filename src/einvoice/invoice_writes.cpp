#include "einvoice/invoice_writes.h"

#include "platform/data/connection.h"

namespace kelvaro::einvoice {

bool guarde_respuesta_dian(data::Connection &db, qint64 idFactura, const RespuestaDian &r)
{
    QString sql = QStringLiteral("UPDATE FACTURAS SET FACT_CUFE = :cufe");
    QVariantMap p{{QStringLiteral("cufe"), r.cufe}, {QStringLiteral("id"), idFactura}};
    if (r.fecha_dian) {
        sql += QStringLiteral(", FACT_FECHADIAN = :fecha");
        p.insert(QStringLiteral("fecha"), r.fecha_dian->left(19));
    }
    if (r.ya_conocida)
        sql += QStringLiteral(", FACT_ESTADO = 99");
    return db.exec(sql + QStringLiteral(" WHERE FACT_ID = :id"), p);
}

bool bloquee_punto_venta(data::Connection &db, int puntoVenta)
{
    return db.exec(QStringLiteral("UPDATE PUNTO_VENTA SET PTVT_BLOQFE = 'S' WHERE PTVT_ID = :id"),
                   {{QStringLiteral("id"), puntoVenta}});
}

bool guarde_representacion(data::Connection &db, qint64 idFactura, const QByteArray &pdf)
{
    return db.exec(QStringLiteral("UPDATE FACTURAS SET FACT_REPGRA = :pdf WHERE FACT_ID = :id"),
                   {{QStringLiteral("pdf"), pdf}, {QStringLiteral("id"), idFactura}});
}

} // namespace kelvaro::einvoice
