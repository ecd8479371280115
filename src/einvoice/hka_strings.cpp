/*
 * Reads the document strings the client library takes from CADENA_FACTELECTRONICA22 for a document
 * type, prefix and number. Its packing helpers join pieces with "%%": anticipo A, autorizado B and
 * descuento C give A%%B%%C.
 */
#include "einvoice/hka_strings.h"

#include "platform/data/dataset.h"

namespace kelvaro::einvoice {

QString HkaStrings::anticiposDescuentos() const
{
    return anticipo + QStringLiteral("%%") + autorizado + QStringLiteral("%%") + descuento;
}

QString HkaStrings::pagosOrden() const
{
    // pago P and orden O give P%%O.
    return pago + QStringLiteral("%%") + orden;
}

std::optional<HkaStrings> readHkaStrings(data::Connection &db, int tido, const QString &prefijo,
                                         const QString &numero)
{
    data::Dataset ds(&db);
    ds.setCommandText(QStringLiteral("SELECT * FROM CADENA_FACTELECTRONICA22(:tido, :prefijo, :numero)"));
    ds.setParam(QStringLiteral("tido"), tido);
    ds.setParam(QStringLiteral("prefijo"), prefijo);
    ds.setParam(QStringLiteral("numero"), numero);
    ds.setPacketRecords(0);
    if (!ds.open())
        return std::nullopt;
    HkaStrings s;
    if (ds.isEmpty())
        return s;
    // The detail of every row is appended in row order; the other strings are read after moving to
    // the last row.
    for (bool more = ds.first(); more && !ds.eof(); more = ds.next())
        s.detalle += ds.text(QStringLiteral("CADDETALLE"));
    ds.last();
    s.cliente = ds.text(QStringLiteral("CADCLIENTE"));
    s.encabezado = ds.text(QStringLiteral("CADENCABEZA"));
    s.anticipo = ds.text(QStringLiteral("CADANTICIPO"));
    s.autorizado = ds.text(QStringLiteral("CADAUTORIZADO"));
    s.descuento = ds.text(QStringLiteral("CADDESCUENTO"));
    s.condpago = ds.text(QStringLiteral("CADCONDPAGO"));
    s.entrega = ds.text(QStringLiteral("CADENTREGA"));
    s.impuestos = ds.text(QStringLiteral("CADIMPTOS"));
    s.pago = ds.text(QStringLiteral("CADPAGO"));
    s.orden = ds.text(QStringLiteral("CADORDEN"));
    s.trm = ds.text(QStringLiteral("CADTRM"));
    s.extra = ds.text(QStringLiteral("CADEXTRA"));
    return s;
}

} // namespace kelvaro::einvoice
