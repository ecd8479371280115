/*
 * Seeds a day's point-of-sale documents straight into the database for the cash reports' tests, on
 * the sale fixture's connection. A Ticket goes into FACTURAS_POS with its lines and payments and
 * is then closed by an update, so the database itself makes the invoice whose id factura returns;
 * anule marks that invoice annulled. A Return goes whole into DEVOLUCIONES_VENTAS with its lines.
 * Amounts are written as decimal text, and every statement runs through exec, which fails the test
 * and reports the statement.
 */
#pragma once

#include <QDate>
#include <vector>

#include "pos/sale_fixture.h"

namespace kelvaro::test {

// The demo point of sale of the sale tests (point 1, prefix FV, 2026/06/15) with documents of a day put
// straight into the database: tickets closed by the database into invoices, returns, transfers.
class DayFixture : public SaleFixture
{
protected:
    // One sold or returned article. The iva field is the line's VAT amount as stored: it is summed
    // as given and never multiplied by the quantity.
    struct Line
    {
        const char *articulo;
        const char *cantidad;
        const char *precio;
        const char *iva;
        const char *consumo = "0";
    };
    struct Payment
    {
        int forma;
        const char *monto;
    };
    // retefuente goes to the header's FACT_RTFTEMONTO as given. fecha defaults to hoy().
    struct Ticket
    {
        int vendedor;
        const char *prefijo;
        std::vector<Line> lineas;
        std::vector<Payment> pagos;
        const char *retefuente = "0";
        QDate fecha = hoy();
    };

    // Wraps a Money in a QVariant so it binds as a statement parameter.
    static QVariant v(Money m) { return QVariant::fromValue(m); }
    // Quantity times unit price, e.g. "2" at "1000" gives 2,000. VAT and consumption are not
    // added.
    static Money total(const Line &l) { return m(l.cantidad).multiplied(m(l.precio)); }
    // The parameters of a stored line: :id, :item, :art, :cant, :precio, :iva, :consumo, :total.
    static QVariantMap linea(qint64 id, int item, const Line &l)
    {
        return {{QStringLiteral("id"), id},
                {QStringLiteral("item"), item},
                {QStringLiteral("art"), QString::fromLatin1(l.articulo)},
                {QStringLiteral("cant"), v(m(l.cantidad))},
                {QStringLiteral("precio"), v(m(l.precio))},
                {QStringLiteral("iva"), v(m(l.iva))},
                {QStringLiteral("consumo"), v(m(l.consumo))},
                {QStringLiteral("total"), v(total(l))}};
    }
    // The lines' total and VAT.
    static std::pair<Money, Money> sumas(const std::vector<Line> &lineas)
    {
        // Two lines, 2 at 1,000 with 380 VAT and 1 at 500 with 95 VAT, give {2,500, 475}.
        Money suma, iva;
        for (const Line &l : lineas) {
            suma += total(l);
            iva += m(l.iva);
        }
        return {suma, iva};
    }

    // The ticket stored open and closed: the database makes its invoice; returns the invoice's id.
    qint64 factura(const Ticket &t)
    {
        // The id is drawn from the generator first, so the header, its lines and its payments all
        // share it.
        const qint64 id =
            valor(QStringLiteral("SELECT GEN_ID(GEN_FACTURAS_POS, 1) FROM RDB$DATABASE")).toLongLong();
        const auto [suma, iva] = sumas(t.lineas);
        exec(QStringLiteral(
                 "INSERT INTO FACTURAS_POS (FACT_ID, PTVT_ID, VEND_COD, TERC_NIT, PREF_PRE, FACT_NUMERO, "
                 "FACT_FECHA, BODE_COD, FACT_TOTAL, FACT_IVAMONTO, FACT_RTFTEMONTO) VALUES (:id, 1, "
                 ":vend, :nit, :pref, '000001', :fecha, '01', :total, :iva, :rete)"),
             {{QStringLiteral("id"), id},
              {QStringLiteral("vend"), t.vendedor},
              {QStringLiteral("nit"), QString::fromLatin1(kContado)},
              {QStringLiteral("pref"), QString::fromLatin1(t.prefijo)},
              {QStringLiteral("fecha"), t.fecha},
              {QStringLiteral("total"), v(suma)},
              {QStringLiteral("iva"), v(iva)},
              {QStringLiteral("rete"), v(m(t.retefuente))}});
        // Lines are numbered from 1, in the order given.
        int item = 0;
        for (const Line &l : t.lineas)
            exec(QStringLiteral(
                     "INSERT INTO FACTURAS_POS_DETALLE (FACT_ID, FADE_ITEM, BODE_COD, ARTI_COD, FADE_CANT, "
                     "FADE_PRUNIT, FADE_IVAMONTO, FADE_CONSUMO, FADE_TOTAL) VALUES (:id, :item, '01', "
                     ":art, :cant, :precio, :iva, :consumo, :total)"),
                 linea(id, ++item, l));
        // Payments are numbered from 1 again, independently of the lines.
        item = 0;
        for (const Payment &p : t.pagos)
            exec(QStringLiteral(
                     "INSERT INTO FACTURAS_POS_PAGO (FCNT_ID, FCNP_ITEM, FOPA_ID, FCNP_MONTO) VALUES (:id, "
                     ":item, :forma, :monto)"),
                 {{QStringLiteral("id"), id},
                  {QStringLiteral("item"), ++item},
                  {QStringLiteral("forma"), p.forma},
                  {QStringLiteral("monto"), v(m(p.monto))}});
        // This update comes only after the lines and payments exist, so the invoice made on close
        // sees all of them.
        exec(QStringLiteral("UPDATE FACTURAS_POS SET FACT_TRANSMIT = 'N' WHERE FACT_ID = :id"),
             {{QStringLiteral("id"), id}});
        // FACT_UUID links the ticket to the invoice the close made. That id is the one anule
        // expects.
        return valor(QStringLiteral("SELECT FACT_UUID FROM FACTURAS_POS WHERE FACT_ID = :id"),
                     {{QStringLiteral("id"), id}})
            .toLongLong();
    }

    // Works on FACTURAS, the invoice table, so the id must be the one factura returned, not the
    // ticket's FACT_ID.
    void anule(qint64 factura)
    {
        exec(QStringLiteral("UPDATE FACTURAS SET FACT_ANULADO = 'S' WHERE FACT_ID = :id"),
             {{QStringLiteral("id"), factura}});
    }

    // Unlike a ticket, a return's id and number come from the caller. It is written complete, with
    // no close step.
    struct Return
    {
        qint64 id;
        const char *numero;
        int vendedor;
        qint64 factura; // the returned invoice, 0 for none
        std::vector<Line> lineas;
        const char *anulado = "N";
        QDate fecha = hoy();
    };

    // A stored sales return of point 1, prefix DV, with its lines.
    void devolucion(const Return &d)
    {
        const auto [suma, iva] = sumas(d.lineas);
        exec(QStringLiteral(
                 "INSERT INTO DEVOLUCIONES_VENTAS (DEVT_ID, PREF_PRE, DEVT_NUMERO, VEND_COD, PTVT_ID, "
                 "DEVT_FECHA, DEVT_FACTID, DEVT_IVAMONTO, DEVT_TOTAL, DEVT_ANULADO) VALUES (:id, 'DV', "
                 ":numero, :vend, 1, :fecha, :factura, :iva, :total, :anulado)"),
             {{QStringLiteral("id"), d.id},
              {QStringLiteral("numero"), QString::fromLatin1(d.numero)},
              {QStringLiteral("vend"), d.vendedor},
              {QStringLiteral("fecha"), d.fecha},
              {QStringLiteral("factura"), d.factura},
              {QStringLiteral("iva"), v(iva)},
              {QStringLiteral("total"), v(suma)},
              {QStringLiteral("anulado"), QString::fromLatin1(d.anulado)}});
        // Lines are numbered from 1. Each is stored with unit 'UND' and warehouse '01'.
        int item = 0;
        for (const Line &l : d.lineas)
            exec(QStringLiteral(
                     "INSERT INTO DEVOLUCIONES_VENTAS_DETALLE (DEVT_ID, DVDE_ITEM, BODE_COD, ARTI_COD, "
                     "DVDE_CANT, DVDE_UNIDAD, DVDE_PRUNIT, DVDE_IVAMONTO, DVDE_CONSUMO, DVDE_TOTAL) VALUES "
                     "(:id, :item, '01', :art, :cant, 'UND', :precio, :iva, :consumo, :total)"),
                 linea(d.id, ++item, l));
    }

    // An ASSERT failure leaves only this helper, so the caller keeps running after a failed
    // statement unless it checks HasFatalFailure.
    void exec(const QString &statement, const QVariantMap &params)
    {
        ASSERT_TRUE(company->exec(statement, params)) << statement.toStdString();
    }
};

} // namespace kelvaro::test
