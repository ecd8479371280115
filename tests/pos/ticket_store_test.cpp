#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <thread>

#include "platform/ui/messages.h"
#include "sale_fixture.h"

using namespace kelvaro;
using kelvaro::till::TicketStore;

namespace {

class TicketStoreTest : public test::SaleFixture
{
protected:
    int cuenta(const QString &sql) { return valor(sql).toInt(); }
    QString texto(const QString &sql) { return valor(sql).toString().trimmed(); }
    Money dinero(const QString &sql) { return Money::fromVariant(valor(sql)); }
};

// A closed ticket becomes its invoice in the apply itself: header, lines, payments, the stock that left
// the warehouse and the cash that entered the register, named in FACT_UUID right after.
TEST_F(TicketStoreTest, ClosingMakesTheInvoiceOfTheTicket)
{
    sql(QStringLiteral("UPDATE ARTICULO SET ARTI_EXIST = 'N' WHERE ARTI_COD = '10002'"));
    TicketStore t(fdm->Kelvaro);
    // Items 6 to 8: the second ticket of a window numbers its lines after the first one's. Item 8 returns
    // one of the two units of item 6.
    const qint64 id = ticketGuardado(
        t, {{"10069", "2", "11900", "19"}, {"10002", "1", "3150", "5"}, {"10069", "-1", "11900", "19"}}, 6);
    ASSERT_NE(id, 0);
    t.CFactura->setValue(QStringLiteral("FACT_RECIBIDO"), 20000);
    t.CFactura->setValue(QStringLiteral("FACT_NOMCLIENTE"), QStringLiteral("ANA PEREZ"));

    const qint64 factura = t.cerrar();
    ASSERT_NE(factura, 0);
    EXPECT_EQ(texto(QStringLiteral("SELECT FACT_UUID FROM FACTURAS_POS WHERE FACT_ID = %1").arg(id)),
              QString::number(factura));
    EXPECT_TRUE(t.cerrada());
    EXPECT_EQ(t.CFactura->text(QStringLiteral("FACT_UUID")).trimmed(), QString::number(factura));

    const auto f =
        consulta(QStringLiteral("SELECT PREF_PRE, FACT_NUMERO, AUTO_NUMERO, FACT_TOTAL, FACT_RECIBIDO, "
                                "FACT_CAMBIO, FACT_TRANSMIT, FACT_CONTADO, FACT_NOMCLIENTE, COBR_COD, "
                                "PTVT_ID, FACT_FECHA FROM FACTURAS WHERE FACT_ID = %1")
                     .arg(factura));
    ASSERT_EQ(f->recordCount(), 1);
    EXPECT_EQ(f->text(QStringLiteral("PREF_PRE")), QStringLiteral("FV"));
    EXPECT_EQ(f->text(QStringLiteral("FACT_NUMERO")), QStringLiteral("00000001"));
    EXPECT_EQ(f->text(QStringLiteral("AUTO_NUMERO")), QStringLiteral("18760000001"));
    EXPECT_EQ(f->money(QStringLiteral("FACT_TOTAL")), m("15050"));
    EXPECT_EQ(f->money(QStringLiteral("FACT_RECIBIDO")), m("20000"));
    EXPECT_EQ(f->money(QStringLiteral("FACT_CAMBIO")), m("4950"));
    EXPECT_EQ(f->text(QStringLiteral("FACT_TRANSMIT")).trimmed(), QStringLiteral("N"))
        << "the invoice is finished";
    EXPECT_EQ(f->text(QStringLiteral("FACT_CONTADO")).trimmed(), QStringLiteral("S"));
    EXPECT_EQ(f->text(QStringLiteral("FACT_NOMCLIENTE")), QStringLiteral("ANA PEREZ"));
    EXPECT_EQ(f->integer(QStringLiteral("COBR_COD")), 1) << "the collector is the salesperson";
    EXPECT_EQ(f->value(QStringLiteral("FACT_FECHA")).toDate(), hoy());
    EXPECT_EQ(
        texto(QStringLiteral("SELECT PREF_ACTUAL FROM PREFIJOS WHERE TIDO_COD = 31 AND PREF_PRE = 'FV'")),
        QStringLiteral("00000002"));

    // Lines numbered 1, 2, 3 in the order rung up, each with its rate code and taxable base.
    const auto d =
        consulta(QStringLiteral("SELECT FADE_ITEM, ARTI_COD, FADE_CANT, FADE_TOTAL, FADE_IVAMONTO, "
                                "FADE_BASE, FADE_TIVA FROM FACTURAS_DETALLE WHERE FACT_ID = %1 ORDER BY "
                                "FADE_ITEM")
                     .arg(factura));
    ASSERT_EQ(d->recordCount(), 3);
    struct Esperada
    {
        int item;
        const char *articulo;
        const char *cant, *total, *iva, *base;
        int tarifa;
    };
    const Esperada esperadas[] = {{1, "10069", "2", "23800", "3800", "20000", 1},
                                  {2, "10002", "1", "3150", "150", "3000", 2},
                                  {3, "10069", "-1", "-11900", "-1900", "-10000", 1}};
    for (const Esperada &e : esperadas) {
        d->setRecNo(e.item - 1);
        SCOPED_TRACE(e.item);
        EXPECT_EQ(d->integer(QStringLiteral("FADE_ITEM")), e.item);
        EXPECT_EQ(d->text(QStringLiteral("ARTI_COD")), QLatin1String(e.articulo));
        EXPECT_EQ(d->money(QStringLiteral("FADE_CANT")), m(e.cant));
        EXPECT_EQ(d->money(QStringLiteral("FADE_TOTAL")), m(e.total));
        EXPECT_EQ(d->money(QStringLiteral("FADE_IVAMONTO")), m(e.iva));
        EXPECT_EQ(d->money(QStringLiteral("FADE_BASE")), m(e.base));
        EXPECT_EQ(d->integer(QStringLiteral("FADE_TIVA")), e.tarifa);
    }

    // Stock: the sale leaves in base units, the return comes back, a service moves nothing.
    const auto s =
        consulta(QStringLiteral("SELECT MVAR_ITEM, ARTI_COD, BODE_COD, MVAR_CANT, MVAR_FECHA FROM "
                                "MOVIMIENTO_ARTICULO WHERE MVAR_TIPODOC = 31 AND MVAR_IDREF = %1 ORDER BY "
                                "MVAR_ITEM")
                     .arg(factura));
    ASSERT_EQ(s->recordCount(), 2);
    EXPECT_EQ(s->integer(QStringLiteral("MVAR_ITEM")), 1);
    EXPECT_EQ(s->money(QStringLiteral("MVAR_CANT")), m("-2"));
    EXPECT_EQ(s->text(QStringLiteral("BODE_COD")), QStringLiteral("01"));
    EXPECT_EQ(s->value(QStringLiteral("MVAR_FECHA")).toDate(), hoy());
    s->next();
    EXPECT_EQ(s->integer(QStringLiteral("MVAR_ITEM")), 3);
    EXPECT_EQ(s->money(QStringLiteral("MVAR_CANT")), m("1"));

    // Payment and the cash of the register.
    EXPECT_EQ(dinero(QStringLiteral("SELECT SUM(FCNP_MONTO) FROM FACTURAS_CONTADO_PAGO WHERE FCNT_ID = %1")
                         .arg(factura)),
              m("15050"));
    EXPECT_EQ(dinero(QStringLiteral(
                         "SELECT SUM(MVCJ_VALOR) FROM MOVIMIENTO_CAJA WHERE CAJA_ID = 1 AND FOPA_ID = 1 AND "
                         "TIDO_COD = 31 AND MVCJ_IDDOC = %1")
                         .arg(factura)),
              m("15050"));

    // The print data of the invoice reads what the database made.
    const auto impr = consulta(
        QStringLiteral("SELECT PREF, NUMERO, TOTALFAC, CAMBIO FROM IMPR_FACTURA(%1, 'N')").arg(factura));
    ASSERT_FALSE(impr->isEmpty());
    EXPECT_EQ(impr->text(QStringLiteral("PREF")) + impr->text(QStringLiteral("NUMERO")),
              QStringLiteral("FV00000001"));
    EXPECT_EQ(impr->money(QStringLiteral("TOTALFAC")), m("15050"));

    // A closed ticket is never written again.
    t.CFactura->setValue(QStringLiteral("FACT_TOTAL"), 1);
    EXPECT_FALSE(t.guardar());
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM FACTURAS")), 1);
}

// A sale paid on a credit method is a credit invoice: no cash enters the register.
TEST_F(TicketStoreTest, CreditPaymentMakesACreditInvoiceWithoutCash)
{
    TicketStore t(fdm->Kelvaro);
    ticketGuardado(t, {{"10069", "1", "11900", "19"}}, 1, 4);
    const qint64 factura = t.cerrar();
    ASSERT_NE(factura, 0);
    EXPECT_EQ(texto(QStringLiteral("SELECT FACT_CONTADO FROM FACTURAS WHERE FACT_ID = %1").arg(factura)),
              QStringLiteral("N"));
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTO_CAJA")), 0);
    EXPECT_EQ(
        cuenta(QStringLiteral("SELECT COUNT(*) FROM FACTURAS_CONTADO_PAGO WHERE FCNT_ID = %1").arg(factura)),
        1);
}

// Whatever refuses the closing, nothing of it is stored: no invoice, no number, no stock or cash, none of
// the changes the window had not saved yet, and the ticket stays open (offered again at the next login)
// with those changes still pending in memory; once the cause is gone the same ticket closes.
TEST_F(TicketStoreTest, RefusedClosingStoresNothingAndTheTicketStaysOpen)
{
    struct Caso
    {
        const char *nombre;
        std::vector<Linea> lineas;
        const char *romper;
        std::function<void(TicketStore &)> enMemoria; // a change made in the window, not yet saved
        const char *arreglar;
        const char *error; // part of the engine's message
    };
    const std::vector<Caso> casos = {
        {"the prefix's authorised numbers are used up",
         {{"10069", "1", "11900", "19"}},
         "UPDATE PREFIJOS SET PREF_ACTUAL = '5000001' WHERE TIDO_COD = 31 AND PREF_PRE = 'FV'",
         {},
         "UPDATE PREFIJOS SET PREF_ACTUAL = '7' WHERE TIDO_COD = 31 AND PREF_PRE = 'FV'",
         "FACTURA_POS_SIN_AUTORIZACION"},
        // The header and the first line of the invoice are written before the second line's warehouse
        // is refused.
        {"a line's warehouse does not exist",
         {{"10069", "1", "11900", "19"}, {"10001", "1", "3150", "5", "ZZ"}},
         "",
         {},
         "UPDATE FACTURAS_POS_DETALLE SET BODE_COD = '01' WHERE BODE_COD = 'ZZ'",
         "FK_MOVIMIENTO_ARTICULO_BOD"},
        // The header and the lines are written in the unit before its payment line is refused.
        {"a payment line names an unknown method",
         {{"10069", "1", "11900", "19"}},
         "",
         [](TicketStore &t) {
             t.Cfactpago->first();
             t.Cfactpago->edit();
             t.Cfactpago->setValue(QStringLiteral("FOPA_ID"), 999);
             t.Cfactpago->post();
         },
         "",
         "FK_FACTURAS_POS_PAGO_FORMA"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        sql(QStringLiteral("DELETE FROM FACTURAS_POS"));
        if (*c.romper)
            sql(QString::fromLatin1(c.romper));
        const QString actual =
            texto(QStringLiteral("SELECT PREF_ACTUAL FROM PREFIJOS WHERE TIDO_COD = 31 AND PREF_PRE = 'FV'"));
        const int movimientos = cuenta(QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTO_ARTICULO"));
        TicketStore t(fdm->Kelvaro);
        const qint64 id = ticketGuardado(t, c.lineas);
        const int lineas = t.lineas();
        if (c.enMemoria)
            c.enMemoria(t);
        t.CFactura->edit();
        t.CFactura->setValue(QStringLiteral("FACT_NOMCLIENTE"), QStringLiteral("SIN GUARDAR"));
        t.CFactura->post();
        linea(t, 50, {"10001", "1", "0", "5"});

        EXPECT_EQ(t.cerrar(), 0);
        const auto fallas = takeErrors();
        ASSERT_EQ(fallas.size(), 1u);
        EXPECT_TRUE(fallas.front().message.contains(QLatin1String(c.error)))
            << fallas.front().message.toStdString();
        EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM FACTURAS")), 0);
        EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM FACTURAS_DETALLE")), 0);
        EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTO_CAJA")), 0);
        EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM MOVIMIENTO_ARTICULO")), movimientos);
        EXPECT_EQ(
            texto(QStringLiteral("SELECT PREF_ACTUAL FROM PREFIJOS WHERE TIDO_COD = 31 AND PREF_PRE = 'FV'")),
            actual);
        EXPECT_EQ(cuenta(QStringLiteral(
                             "SELECT COUNT(*) FROM FACTURAS_POS WHERE FACT_ID = %1 AND FACT_UUID IS NULL "
                             "AND FACT_TRANSMIT = 'S' AND FACT_NOMCLIENTE IS DISTINCT FROM 'SIN GUARDAR'")
                             .arg(id)),
                  1);
        EXPECT_EQ(
            cuenta(QStringLiteral("SELECT COUNT(*) FROM FACTURAS_POS_DETALLE WHERE FACT_ID = %1").arg(id)),
            lineas);
        // The window still holds it open with its changes, and a later save does not close it by the way.
        EXPECT_EQ(t.CFactura->text(QStringLiteral("FACT_TRANSMIT")).trimmed(), QStringLiteral("S"));
        EXPECT_EQ(t.CFactura->text(QStringLiteral("FACT_NOMCLIENTE")), QStringLiteral("SIN GUARDAR"));
        EXPECT_EQ(t.lineas(), lineas + 1);
        EXPECT_GT(t.CDetalle->changeCount(), 0);
        EXPECT_TRUE(t.guardar());
        EXPECT_EQ(
            cuenta(QStringLiteral("SELECT COUNT(*) FROM FACTURAS_POS_DETALLE WHERE FACT_ID = %1").arg(id)),
            lineas + 1);
        EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM FACTURAS")), 0);

        if (*c.arreglar)
            sql(QString::fromLatin1(c.arreglar));
        t.abrir(id);
        EXPECT_NE(t.cerrar(), 0);
        EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM FACTURAS")), 1);
        sql(QStringLiteral("DELETE FROM FACTURAS"));
        sql(QStringLiteral("DELETE FROM MOVIMIENTO_CAJA"));
        sql(QStringLiteral("DELETE FROM MOVIMIENTO_ARTICULO WHERE MVAR_TIPODOC = 31"));
    }
}

// A ticket with an amount to pay is never invoiced without a payment line, whatever failed before in the
// session; one whose lines cancel each other out needs none. The database holds the same rule for any
// other writer.
TEST_F(TicketStoreTest, NoPaymentNoInvoice)
{
    fdm->error_ocurrido = true;
    TicketStore t(fdm->Kelvaro);
    const qint64 id = ticketGuardado(t, {{"10069", "1", "11900", "19"}}, 1, 0);
    EXPECT_EQ(t.cerrar(), 0);
    EXPECT_EQ(ui::Messages::takeShownTexts(),
              QStringList{"No se puede salir sin antes grabar el recibo o devolver la mercancía facturada."});
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM FACTURAS")), 0);

    EXPECT_FALSE(company->exec(
        QStringLiteral("UPDATE FACTURAS_POS SET FACT_TRANSMIT = 'N' WHERE FACT_ID = %1").arg(id)));
    const auto fallas = takeErrors();
    ASSERT_EQ(fallas.size(), 1u);
    EXPECT_TRUE(fallas.front().message.contains(QLatin1String("FACTURA_POS_SIN_PAGO")));
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM FACTURAS")), 0);

    TicketStore cero(fdm->Kelvaro);
    ticketGuardado(cero, {{"10069", "1", "11900", "19"}, {"10069", "-1", "11900", "19"}});
    EXPECT_EQ(cero.pagos(), 0);
    const qint64 factura = cero.cerrar();
    ASSERT_NE(factura, 0);
    EXPECT_EQ(dinero(QStringLiteral("SELECT FACT_TOTAL FROM FACTURAS WHERE FACT_ID = %1").arg(factura)),
              m("0"));
    fdm->error_ocurrido = false;
}

// What the payments bring covers what the customer owes (the total less what he withholds), or the
// database closes nothing, whoever writes the ticket; unless the business lets a till take less.
TEST_F(TicketStoreTest, PaymentsThatDoNotCoverTheNetAmountCloseNothing)
{
    struct Caso
    {
        const char *nombre;
        const char *pagado;
        const char *retenido; // FACT_RTFTEMONTO
        const char *menor;    // "PERMITIR VALOR RECIBIDO MENOR AL VALOR DE LA FACTURA"
        bool cierra;
    };
    const Caso casos[] = {
        {"one peso of 100,000", "1", "0", "NO", false},
        {"one peso short", "99999", "0", "NO", false},
        {"the whole amount", "100000", "0", "NO", true},
        {"the total less the withholding", "97500", "2500", "NO", true},
        {"less than that", "97499", "2500", "NO", false},
        {"less, where the business allows it", "1", "0", "SI", true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        setting(QStringLiteral("FACTURACION"), QStringLiteral("POS"),
                QStringLiteral("PERMITIR VALOR RECIBIDO MENOR AL VALOR DE LA FACTURA"),
                QString::fromLatin1(c.menor));
        const int antes = cuenta(QStringLiteral("SELECT COUNT(*) FROM FACTURAS"));
        TicketStore t(fdm->Kelvaro);
        ticketGuardado(t, {{"10069", "1", "100000", "19"}}, 1, 0);
        t.CFactura->edit();
        t.CFactura->setValue(QStringLiteral("FACT_RTFTEMONTO"), QVariant::fromValue(m(c.retenido)));
        t.CFactura->post();
        pago(t, 1, 1, m(c.pagado));
        const qint64 factura = t.cerrar();
        EXPECT_EQ(factura != 0, c.cierra);
        EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM FACTURAS")), antes + (c.cierra ? 1 : 0));
        if (!c.cierra) {
            const auto fallas = takeErrors();
            ASSERT_EQ(fallas.size(), 1u);
            EXPECT_TRUE(fallas.front().message.contains(QLatin1String("FACTURA_POS_PAGO_INCOMPLETO")))
                << fallas.front().message.toStdString();
            EXPECT_FALSE(t.cerrada());
        }
    }
}

// Ids come from the database; lines and payments hang on their ticket and go with it; the sums the
// window shows are those of the stored lines.
TEST_F(TicketStoreTest, IdsSumsAndTheCascadeOfADeletedTicket)
{
    TicketStore a(fdm->Kelvaro), b(fdm->Kelvaro);
    const qint64 ida = ticketGuardado(a, {{"10069", "2", "11900", "19"}, {"10001", "3", "2100", "5"}});
    const qint64 idb = ticketGuardado(b, {{"10001", "1", "2100", "5"}});
    EXPECT_GT(ida, 0);
    EXPECT_EQ(idb, ida + 1);
    const auto sumas = a.sumas();
    EXPECT_EQ(sumas.total, m("30100"));
    EXPECT_EQ(sumas.iva, m("4100"));
    EXPECT_EQ(a.suma_pagos(), m("30100"));
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM FACTURAS_POS WHERE COBR_COD = VEND_COD")), 2)
        << "the collector of a ticket is its salesperson";

    // A line deleted in the window leaves the stored ticket with the next save.
    a.CDetalle->first();
    a.CDetalle->remove();
    EXPECT_TRUE(a.guardar());
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM FACTURAS_POS_DETALLE WHERE FACT_ID = %1").arg(ida)),
              1);

    sql(QStringLiteral("DELETE FROM FACTURAS_POS WHERE FACT_ID = %1").arg(ida));
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM FACTURAS_POS_DETALLE WHERE FACT_ID = %1").arg(ida)),
              0);
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM FACTURAS_POS_PAGO WHERE FCNT_ID = %1").arg(ida)),
              0);
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM FACTURAS_POS_DETALLE WHERE FACT_ID = %1").arg(idb)),
              1);

    // The open ticket's print data: prefix, provisional number, total, and the base of each rate in the
    // slot of its print order (the demo prints 5 % in slot 3).
    const auto impr = consulta(QStringLiteral("SELECT PREF, NUMERO, TOTALFAC, CAMBIO, SUMA2, SUMA3 FROM "
                                              "IMPR_FACTURA_POS(%1, 'N')")
                                   .arg(idb));
    ASSERT_EQ(impr->recordCount(), 1);
    EXPECT_EQ(impr->text(QStringLiteral("PREF")) + impr->text(QStringLiteral("NUMERO")),
              QStringLiteral("FV000001"));
    EXPECT_EQ(impr->money(QStringLiteral("TOTALFAC")), m("2100"));
    EXPECT_EQ(impr->money(QStringLiteral("SUMA3")), m("2000"));
    EXPECT_EQ(impr->money(QStringLiteral("SUMA2")), m("0"));
    EXPECT_EQ(impr->money(QStringLiteral("CAMBIO")), m("0"));
}

// Two tills close tickets of the same prefix at the same moment, each on its own connection: the second
// waits for the prefix row the first one holds, and its unit is run again with the next number; no number
// is ever shared and the cashier of the second till sees no error.
TEST_F(TicketStoreTest, TwoTillsClosingAtOnceGetDistinctNumbers)
{
    TicketStore a(fdm->Kelvaro), b(fdm->Kelvaro);
    const qint64 ida = ticketGuardado(a, {{"10069", "1", "11900", "19"}});
    const qint64 idb = ticketGuardado(b, {{"10001", "1", "2100", "5"}});

    // Till A's closing holds the prefix: its unit is still open.
    data::Transaction tillA(*company);
    ASSERT_TRUE(company->exec(
        QStringLiteral("UPDATE FACTURAS_POS SET FACT_TRANSMIT = 'N' WHERE FACT_ID = %1").arg(ida), {},
        &tillA));

    std::promise<void> empezo;
    std::future<void> listo = empezo.get_future();
    std::atomic<bool> aCerro = false;
    bool despuesDeA = false;
    qint64 facturaB = 0;
    auto conexion = db->openCompany(QStringLiteral("TillB"));
    ASSERT_TRUE(conexion);
    std::thread tillB([&] {
        TicketStore otra(conexion.get());
        otra.abrir(idb);
        empezo.set_value();
        facturaB = otra.cerrar();
        despuesDeA = aCerro;
    });
    listo.wait();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    aCerro = true;
    ASSERT_TRUE(tillA.commit());
    tillB.join();

    ASSERT_NE(facturaB, 0);
    EXPECT_TRUE(despuesDeA) << "till B must have waited for the number till A held";
    EXPECT_TRUE(takeErrors().empty());
    const auto numeros =
        consulta(QStringLiteral("SELECT F.FACT_NUMERO FROM FACTURAS_POS T JOIN FACTURAS F ON "
                                "F.FACT_ID = CAST(T.FACT_UUID AS BIGINT) ORDER BY T.FACT_ID"));
    ASSERT_EQ(numeros->recordCount(), 2);
    EXPECT_EQ(numeros->text(QStringLiteral("FACT_NUMERO")), QStringLiteral("00000001"));
    numeros->next();
    EXPECT_EQ(numeros->text(QStringLiteral("FACT_NUMERO")), QStringLiteral("00000002"));
}

} // namespace
