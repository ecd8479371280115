#include <QMessageBox>

#include "accounting/tfdmfact.h"
#include "payment_fixture.h"
#include "platform/data/transaction.h"
#include "platform/print/print_output.h"
#include "pos/tfclavepos.h"
#include "printing/tfimprfactura.h"

using namespace kelvaro;

namespace {

class CashPayment : public test::PaymentFixture
{
protected:
    // Two items of 12,500 with VAT: 25,000 to pay.
    Tffactpos05 *ventana25()
    {
        return ventanaCon({{"10001", "1", "12500", "19"}, {"10002", "1", "12500", "19"}});
    }

    qint64 ultimaFactura() { return valor(QStringLiteral("SELECT MAX(FACT_ID) FROM FACTURAS")).toLongLong(); }

    // The print window shown modally: what it was handed.
    void contestarImpresion(QStringList *vistas)
    {
        ui::Modal::answer([vistas](QDialog *d) {
            auto *w = qobject_cast<Tfimprfactura *>(d);
            EXPECT_NE(w, nullptr) << "expected the invoice print window";
            if (w)
                vistas->push_back(w->id_factura + (fdmfact->imprimir_al_grabar ? "/al grabar" : ""));
            return int(QDialog::Rejected);
        });
    }

    // Pays the ticket in cash with that tendered amount; the print window that follows is answered.
    void pagueEfectivo(Tffactpos05 *w, const char *tecleado, QStringList *vistas)
    {
        contestarImpresion(vistas);
        w->SpeedButton7Click();
        recibido(w, QString::fromLatin1(tecleado));
        w->SBGrabarClick();
    }
};

// F2 opens the cash panel with what the customer pays; the tendered amount gives the change; F2 closes
// the sale into its invoice with one cash line for the net amount, and the next ticket starts.
TEST_F(CashPayment, PayCashAndClose)
{
    // The general rate prints first: its base is the one the panel shows.
    sql(QStringLiteral("UPDATE TARIFA_IVA SET TAIV_ORDIMP = 9 WHERE TAIV_COD = 0"));
    sql(QStringLiteral("UPDATE TARIFA_IVA SET TAIV_ORDIMP = 1 WHERE TAIV_COD = 1"));
    Tffactpos05 *w = ventana25();
    ASSERT_NE(w, nullptr);
    const qint64 ticket = w->ticket->id();
    w->Codigo2->setFocus();
    tecla(w->Codigo2, Qt::Key_F2);
    ASSERT_FALSE(w->GroupBox4->isHidden());
    EXPECT_TRUE(w->GroupBox2->isHidden());
    EXPECT_EQ(w->Tot->text(), QStringLiteral("25,000.00"));
    EXPECT_EQ(w->Ivat->text(), QStringLiteral("3,992.00"));
    EXPECT_EQ(w->Base16->text(), QStringLiteral("21,008.00"));
    EXPECT_FALSE(w->SpeedButton7->isEnabled());
    EXPECT_FALSE(w->SBSalir->isEnabled());
    EXPECT_TRUE(w->LEstado->text().startsWith(QStringLiteral("Ult. factura FV000001 total:25000")))
        << w->LEstado->text().toStdString();

    recibido(w, QStringLiteral("20000"));
    EXPECT_FALSE(w->SBGrabar->isEnabled()) << "short of the amount to pay";
    recibido(w, QStringLiteral("30000"));
    EXPECT_TRUE(w->SBGrabar->isEnabled());
    EXPECT_EQ(w->Cambio->text(), QStringLiteral("5,000.00"));

    QStringList vistas;
    contestarImpresion(&vistas);
    tecla(w->Recibido, Qt::Key_F2);

    const qint64 factura = valor(QStringLiteral("SELECT FACT_UUID FROM FACTURAS_POS WHERE FACT_ID = :id"),
                                 {{QStringLiteral("id"), ticket}})
                               .toLongLong();
    ASSERT_NE(factura, 0) << "the database made the invoice";
    EXPECT_EQ(w->id_factura, QString::number(factura));
    EXPECT_EQ(vistas, QStringList{QString::number(factura) + "/al grabar"});
    auto pagos = consulta(
        QStringLiteral("SELECT FOPA_ID, FCNP_MONTO FROM FACTURAS_POS_PAGO WHERE FCNT_ID = %1").arg(ticket));
    ASSERT_EQ(pagos->recordCount(), 1) << "one cash line";
    EXPECT_EQ(pagos->integer(QStringLiteral("FOPA_ID")), 1);
    EXPECT_EQ(pagos->money(QStringLiteral("FCNP_MONTO")), Money::fromInt(25000))
        << "the change is not stored";
    EXPECT_EQ(Money::fromVariant(valor(
                  QStringLiteral("SELECT FACT_RECIBIDO FROM FACTURAS_POS WHERE FACT_ID = %1").arg(ticket))),
              Money::fromInt(30000));
    EXPECT_TRUE(w->LEstado->text().startsWith(QStringLiteral("Ultima factura FV")));
    // The next ticket.
    EXPECT_EQ(w->CFactura->value(QStringLiteral("FACT_ID")).toLongLong(), 0);
    EXPECT_TRUE(w->GroupBox4->isHidden());
    EXPECT_FALSE(w->GroupBox2->isHidden());
    EXPECT_TRUE(w->SpeedButton7->isEnabled());
    EXPECT_TRUE(w->SBSalir->isEnabled());
    EXPECT_FALSE(w->grabando);
}

// What stops the payment or the save, with the cashier's message; nothing is stored.
TEST_F(CashPayment, RefusalsLeaveTheTicketOpen)
{
    struct Caso
    {
        const char *nombre;
        std::function<void()> preparar;
        const char *tecleado; // null: the payment itself is refused
        QString mensaje;
    };
    const QString corto = QStringLiteral("El valor recibido es menor que el valor de la factura.");
    const std::vector<Caso> casos = {
        {"short payment", [] {}, "24999", corto},
        {"nothing tendered, even when a short payment is allowed", [] { fprincipal->recibido_menor = true; },
         "0", corto},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        fprincipal->recibido_menor = false;
        c.preparar();
        Tffactpos05 *w = ventana25();
        ASSERT_NE(w, nullptr);
        w->SpeedButton7Click();
        recibido(w, QString::fromLatin1(c.tecleado));
        w->SBGrabar->setEnabled(true); // as a short payment allowed leaves it
        w->SBGrabarClick();
        EXPECT_TRUE(ui::Messages::take(c.mensaje));
        EXPECT_FALSE(w->GroupBox4->isHidden()) << "the panel stays";
        EXPECT_FALSE(w->grabando);
        EXPECT_EQ(facturas(), 0);
    }
    fprincipal->recibido_menor = false;

    // A ticket whose total is not above zero is not paid.
    Tffactpos05 *w = ventanaCon({{"10001", "1", "1000", "19"}, {"10001", "-1", "1000", "19"}});
    ASSERT_NE(w, nullptr);
    w->SpeedButton7Click();
    EXPECT_TRUE(
        ui::Messages::take(QStringLiteral("No puede grabar una factura con total menor o igual a cero")));
    EXPECT_TRUE(w->GroupBox4->isHidden());
    EXPECT_TRUE(w->SpeedButton7->isEnabled());
}

// A closing the database refuses stores nothing; the panel stays and another F2 stores one cash line.
TEST_F(CashPayment, SavingAgainAfterARefusedClosingStoresOneCashLine)
{
    Tffactpos05 *w = ventana25();
    ASSERT_NE(w, nullptr);
    const qint64 ticket = w->ticket->id();
    w->SpeedButton7Click();
    recibido(w, QStringLiteral("25000"));
    // The authorisation's range is used up: the closing trigger refuses the number.
    sql(QStringLiteral("UPDATE AUTORIZACIONES SET AUTO_FINAL = '0' WHERE PREF_PRE = 'FV'"));
    w->SBGrabarClick();
    const auto errores = takeErrors();
    ASSERT_FALSE(errores.empty());
    EXPECT_TRUE(errores.front().message.contains(QStringLiteral("FACTURA_POS_SIN_AUTORIZACION")))
        << errores.front().message.toStdString();
    EXPECT_EQ(facturas(), 0);
    EXPECT_FALSE(w->GroupBox4->isHidden());
    EXPECT_FALSE(w->grabando);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM FACTURAS_POS_PAGO WHERE FCNT_ID = %1").arg(ticket))
                  .toInt(),
              0);

    sql(QStringLiteral("UPDATE AUTORIZACIONES SET AUTO_FINAL = '5000000' WHERE PREF_PRE = 'FV'"));
    QStringList vistas;
    contestarImpresion(&vistas);
    w->SBGrabarClick();
    EXPECT_EQ(facturas(), 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM FACTURAS_POS_PAGO WHERE FCNT_ID = %1").arg(ticket))
                  .toInt(),
              1);
}

// The closing sequence runs in its order: the invoice, its posting and raffle tickets stored before the
// drawer opens, the wait before the print, the print before the next ticket.
TEST_F(CashPayment, ClosingSequenceOrder)
{
    configurar("FACTURAS", "GENERAR BOLETAS DE SORTEO POR COMPRAS", "SI");
    configurar("POS", "SEGUNDOS DE ESPERA DESPUES DE GRABAR Y ANTES DE IMPRIMIR FACTURA", "2");
    fprincipal->contabilizar_en_linea = true;
    Tffactpos05 *w = ventanaCon({{"10002", "10", "12000", "19"}}); // 120,000: two raffle tickets
    ASSERT_NE(w, nullptr);
    const qint64 ticket = w->ticket->id();
    QStringList pasos;
    w->paso_cierre = [&](const QString &paso) {
        pasos << paso;
        if (paso == QLatin1String("cajon")) {
            const QString id = QString::number(ultimaFactura());
            EXPECT_EQ(
                valor(QStringLiteral("SELECT COUNT(*) FROM BOLETAS_SORTEO WHERE FACT_ID = ") + id).toInt(),
                2);
            EXPECT_EQ(
                valor(QStringLiteral("SELECT COUNT(*) FROM COMPROBANTE_ENCABEZADO WHERE ENCO_TIPOREF = 31 "
                                     "AND ENCO_IDREF = ") +
                      id)
                    .toInt(),
                1)
                << "posted on line into its voucher";
        }
    };
    w->espere_un_segundo = [&] { pasos << QStringLiteral("1s"); };
    QStringList vistas;
    ui::Modal::answer([&](QDialog *d) {
        pasos << QStringLiteral("ventana");
        vistas << qobject_cast<Tfimprfactura *>(d)->id_factura;
        return int(QDialog::Rejected);
    });
    w->SpeedButton7Click();
    recibido(w, QStringLiteral("120000"));
    w->SBGrabarClick();
    EXPECT_EQ(pasos, (QStringList{"estado", "contabilizacion", "cajon", "espera", "1s", "1s", "impresion",
                                  "ventana", "alerta", "nueva", "bloqueo"}));
    const qint64 factura =
        valor(QStringLiteral("SELECT FACT_UUID FROM FACTURAS_POS WHERE FACT_ID = %1").arg(ticket))
            .toLongLong();
    EXPECT_EQ(vistas, QStringList{QString::number(factura)});
    auto boletas = consulta(
        QStringLiteral(
            "SELECT PREF_PRE, BOLE_NUMERO FROM BOLETAS_SORTEO WHERE FACT_ID = %1 ORDER BY BOLE_NUMERO")
            .arg(factura));
    ASSERT_EQ(boletas->recordCount(), 2);
    EXPECT_EQ(boletas->text(QStringLiteral("BOLE_NUMERO")), QStringLiteral("000001"));
    EXPECT_EQ(valor(QStringLiteral("SELECT SORT_ACTUAL FROM SORTEOS WHERE SORT_ID = 1")).toInt(), 2);
    // A sale earns its tickets once.
    sql(QStringLiteral("EXECUTE PROCEDURE ASIGNE_BOLETAS(%1)").arg(factura));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM BOLETAS_SORTEO")).toInt(), 2);
    // The next ticket keeps the salesperson of the sale.
    EXPECT_EQ(w->CFactura->integer(QStringLiteral("VEND_COD")), 1);
}

// A posting the database refuses does not undo the sale: the invoice stands, the cashier is told, and the
// sequence goes on.
TEST_F(CashPayment, PostingErrorLeavesTheInvoice)
{
    fprincipal->contabilizar_en_linea = true;
    sql(QStringLiteral("CREATE EXCEPTION PRUEBA_CONTABLE 'la contabilidad no responde'"));
    sql(QStringLiteral("CREATE TRIGGER PRUEBA_CONTABLE FOR CONTABILIZACION BEFORE INSERT AS BEGIN EXCEPTION "
                       "PRUEBA_CONTABLE; END"));
    Tffactpos05 *w = ventana25();
    ASSERT_NE(w, nullptr);
    QStringList vistas;
    pagueEfectivo(w, "25000", &vistas);
    EXPECT_EQ(facturas(), 1);
    EXPECT_EQ(vistas.size(), 1) << "the print hand-off still ran";
    const QStringList vistos = ui::Messages::takeShownTexts();
    ASSERT_EQ(vistos.size(), 1);
    EXPECT_TRUE(vistos.front().startsWith(QStringLiteral("Error contabilizando:")));
    EXPECT_TRUE(vistos.front().contains(QStringLiteral("la contabilidad no responde")));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CONTABILIZACION")).toInt(), 0);
    EXPECT_EQ(w->CFactura->value(QStringLiteral("FACT_ID")).toLongLong(), 0) << "the next ticket started";
}

// A setting the posting reads and the company lacks is told after the closing unit has let go of the
// prefix's row: another till closes on the same prefix while this cashier reads the box, and the box shows
// once.
TEST_F(CashPayment, AMissingSettingIsToldAfterTheClosingUnit)
{
    fprincipal->contabilizar_en_linea = true;
    // The prefix is for cash sales, whose posting asks the setting.
    sql(QStringLiteral("UPDATE AUTORIZACIONES SET AUTO_CONTADO = 'S' WHERE PREF_PRE = 'FV'"));
    const QString propiedad =
        QStringLiteral("CONTABILIZAR EN LINEA LAS FACTURAS DE VENTA Y DEVOLUCIONES DE CONTADO");
    sql(QStringLiteral("DELETE FROM CONFIGURACION WHERE CONF_PROPIEDAD = '%1'").arg(propiedad));
    fdm->cargue_configuracion();
    Tffactpos05 *w = ventana25();
    ASSERT_NE(w, nullptr);
    auto otra = db->openCompany(QStringLiteral("otra_caja"));
    otra->setLockTimeout(1);
    int vistos = 0;
    bool libre = false;
    ui::Messages::setObserver([&](const ui::Messages::Shown &m) {
        if (!m.text.endsWith(propiedad))
            return;
        ++vistos;
        libre = data::runUnit(*otra, [&](data::Transaction &tx) {
            return otra->exec(
                QStringLiteral("UPDATE PREFIJOS SET PREF_ACTUAL = PREF_ACTUAL WHERE TIDO_COD = 31 "
                               "AND PREF_PRE = 'FV'"),
                {}, &tx);
        });
    });
    QStringList vistas;
    pagueEfectivo(w, "25000", &vistas);
    ui::Messages::setObserver(nullptr);
    EXPECT_EQ(facturas(), 1);
    EXPECT_EQ(vistos, 1);
    EXPECT_TRUE(libre) << "the other till waited for this cashier";
    EXPECT_EQ(
        ui::Messages::takeShownTexts(),
        QStringList{QStringLiteral("No se encontró la configuración FACTURACION-FACTURAS-") + propiedad});
}

// The amount limit of the prefix: above it the cashier is asked; No leaves the payment, Yes moves the
// ticket to the limit prefix and goes on.
TEST_F(CashPayment, AmountLimit)
{
    for (const bool si : {false, true}) {
        SCOPED_TRACE(si ? "Yes" : "No");
        Tffactpos05 *w = ventana25();
        ASSERT_NE(w, nullptr);
        w->tope_ventas = Money::fromInt(20000);
        w->prefijo_tope = QStringLiteral("FC");
        ui::Messages::answerButton(si ? QMessageBox::Yes : QMessageBox::No);
        w->SpeedButton7Click();
        EXPECT_TRUE(ui::Messages::take(QStringLiteral("Se superó el tope máximo para una factura POS. Si "
                                                      "desea continuar valide los datos del cliente y "
                                                      "advierta que la factura será electrónica.")));
        EXPECT_EQ(w->GroupBox4->isHidden(), !si);
        EXPECT_EQ(w->en_prefijo_tope, si);
        EXPECT_EQ(w->CFactura->text(QStringLiteral("PREF_PRE")),
                  si ? QStringLiteral("FC") : QStringLiteral("FV"));
        EXPECT_EQ(w->SpeedButton7->isEnabled(), !si);
        EXPECT_EQ(w->AdvGlowButton17->isEnabled(), !si);
        EXPECT_FALSE(w->grabando);
    }
    // The amount before VAT exactly at the limit asks nothing.
    Tffactpos05 *w = ventana25();
    ASSERT_NE(w, nullptr);
    w->tope_ventas = Money::fromInt(25000) - w->CFactura->money(QStringLiteral("FACT_IVAMONTO"));
    w->SpeedButton7Click();
    EXPECT_FALSE(w->GroupBox4->isHidden());
}

// Rounding to 50 keeps what the extra value held and takes the total down; Esc puts the ticket back.
TEST_F(CashPayment, RoundingToFiftyAndCancel)
{
    configurar("POS", "REDONDEO POR DEFECTO AL MULTIPLO DE 50 MAS CERCANO EN TOTAL FACTURA", "SI");
    Tffactpos05 *w = ventanaCon({{"10001", "1", "1049.99", "19"}});
    ASSERT_NE(w, nullptr);
    w->SpeedButton7Click();
    EXPECT_EQ(w->CFactura->money(QStringLiteral("FACT_EXTRA")), *Money::parse(QStringLiteral("-49.99")));
    EXPECT_EQ(w->CFactura->money(QStringLiteral("FACT_TOTAL")), Money::fromInt(1000));
    EXPECT_EQ(w->Tot->text(), QStringLiteral("1,000.00"));
    const qint64 ticket = w->ticket->id();
    EXPECT_EQ(Money::fromVariant(valor(
                  QStringLiteral("SELECT FACT_TOTAL FROM FACTURAS_POS WHERE FACT_ID = %1").arg(ticket))),
              Money::fromInt(1000))
        << "stored before the panel opens";

    tecla(w->Recibido, Qt::Key_Escape);
    EXPECT_TRUE(w->GroupBox4->isHidden());
    EXPECT_TRUE(w->SpeedButton7->isEnabled());
    EXPECT_EQ(w->CFactura->money(QStringLiteral("FACT_EXTRA")), Money());
    EXPECT_EQ(Money::fromVariant(valor(
                  QStringLiteral("SELECT FACT_TOTAL FROM FACTURAS_POS WHERE FACT_ID = %1").arg(ticket))),
              *Money::parse(QStringLiteral("1049.99")));
    EXPECT_EQ(w->CDetalle->state(), data::Dataset::State::Insert) << "a new line waits";

    // A total already on a multiple of 50 stays.
    w->SpeedButton7Click();
    tecla(w->Recibido, Qt::Key_Escape);
    w = ventanaCon({{"10001", "1", "1000", "19"}});
    w->SpeedButton7Click();
    EXPECT_EQ(w->CFactura->money(QStringLiteral("FACT_TOTAL")), Money::fromInt(1000));
    EXPECT_TRUE(w->CFactura->money(QStringLiteral("FACT_EXTRA")).isZero());
}

// A customer's first purchase gets the configured discount, with its label.
TEST_F(CashPayment, FirstPurchaseDiscount)
{
    configurar("FACTURAS", "DESCUENTO EN PRIMERA COMPRA DEL CLIENTE", "10");
    Tffactpos05 *w = ventanaCon({{"10001", "1", "1190", "19"}});
    ASSERT_NE(w, nullptr);
    w->CFactura->edit();
    w->CFactura->setValue(QStringLiteral("TERC_NIT"), QStringLiteral("900555123"));
    w->CFactura->post();
    w->SpeedButton7Click();
    EXPECT_EQ(w->LDescuento->text(), QStringLiteral("SE APLICO DESCUENTO DE 10% POR SER SU PRIMERA COMPRA"));
    EXPECT_EQ(w->CFactura->text(QStringLiteral("FACT_1ACOMPRA")), QStringLiteral("S"));
    EXPECT_EQ(w->CFactura->money(QStringLiteral("FACT_TOTAL")), Money::fromInt(1071));
    EXPECT_EQ(w->Tot->text(), QStringLiteral("1,071.00"));
}

// The cash panel in the foreign currency and back.
TEST_F(CashPayment, ForeignCurrency)
{
    Tffactpos05 *w = ventana25();
    ASSERT_NE(w, nullptr);
    w->SpeedButton7Click();
    fprincipal->tasa_cambio = 0;
    w->AdvGlowButton6Click();
    EXPECT_TRUE(ui::Messages::take(QStringLiteral("Debe ingresar antes la tasa de cambio del día.")));
    EXPECT_FALSE(w->moneda_extranjera);

    fprincipal->tasa_cambio = 4000;
    recibido(w, QStringLiteral("30000"));
    w->AdvGlowButton6Click();
    EXPECT_TRUE(w->moneda_extranjera);
    EXPECT_EQ(w->Tot->text(), QStringLiteral("6.25"));
    EXPECT_EQ(w->Recibido->text(), QStringLiteral("7.50"));
    EXPECT_EQ(w->Cambio->text(), QStringLiteral("1.25"));
    EXPECT_EQ(w->CFactura->money(QStringLiteral("FACT_TRM")), Money::fromInt(4000));
    recibido(w, QStringLiteral("10"));
    EXPECT_EQ(w->CFactura->money(QStringLiteral("FACT_RECIBIDO")), Money::fromInt(40000));
    EXPECT_EQ(w->Cambio->text(), QStringLiteral("3.75"));

    w->AdvGlowButton6Click();
    EXPECT_FALSE(w->moneda_extranjera);
    EXPECT_EQ(w->Tot->text(), QStringLiteral("25,000.00"));
    EXPECT_EQ(w->Ivat->text(), QStringLiteral("3,992.00"));
    EXPECT_EQ(w->Recibido->text(), QStringLiteral("40000.00"));
    EXPECT_EQ(w->CFactura->money(QStringLiteral("FACT_TRM")), Money::fromInt(1));
    fprincipal->tasa_cambio = 1;
}

// The tendered amount is read as the till shows amounts, typed key by key: a decimal comma only where
// the numbers show one, group separators only where they group. What reads two ways is refused with a
// message, never taken for another amount (the change of "30000,5" is not that of 300,005).
TEST_F(CashPayment, TheTenderedAmountIsReadAsTheTillShowsAmounts)
{
    const NumberFormat punto;
    NumberFormat coma;
    coma.decimalPoint = QLatin1Char(',');
    coma.groupSeparator = QLatin1Char('.');
    struct Caso
    {
        const char *nombre;
        const NumberFormat &formato;
        const char *aPagar;
        const char *tecleado;
        const char *cambio;   // null: refused
        const char *recibido; // FACT_RECIBIDO stored
    } casos[] = {
        {"point: thousands grouped", punto, "25,000.00", "30,000", "5,000.00", "30000"},
        {"point: decimals", punto, "25,000.00", "25000.5", "0.50", "25000.5"},
        {"point: a decimal comma reads two ways", punto, "25,000.00", "30000,5", nullptr, nullptr},
        {"comma: thousands grouped with a point", coma, "25.000,00", "30.000", "5.000,00", "30000"},
        {"comma: decimal comma", coma, "25.000,00", "25000,5", "0,50", "25000.5"},
        {"comma: a decimal point reads two ways", coma, "25.000,00", "30000.5", nullptr, nullptr},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        Tffactpos05 *w = ventana25();
        ASSERT_NE(w, nullptr);
        w->formato_montos = c.formato;
        w->Codigo2->setFocus();
        tecla(w->Codigo2, Qt::Key_F2);
        ASSERT_FALSE(w->GroupBox4->isHidden());
        EXPECT_EQ(w->Tot->text(), QString::fromLatin1(c.aPagar));
        const qint64 antes = facturas();
        const qint64 ticket = w->ticket->id();
        // A first amount that is enough, then the cashier goes on typing.
        w->Recibido->setFocus();
        for (const QChar ch : QStringLiteral("30000")) {
            QKeyEvent e(QEvent::KeyPress, ch.unicode(), Qt::NoModifier, QString(ch));
            QCoreApplication::sendEvent(w->Recibido, &e);
        }
        EXPECT_TRUE(w->SBGrabar->isEnabled());
        w->Recibido->clear();
        for (const QChar ch : QString::fromLatin1(c.tecleado)) {
            QKeyEvent e(QEvent::KeyPress, ch.unicode(), Qt::NoModifier, QString(ch));
            QCoreApplication::sendEvent(w->Recibido, &e);
        }
        ASSERT_EQ(w->Recibido->text(), QString::fromLatin1(c.tecleado));
        if (c.cambio) {
            EXPECT_EQ(w->Cambio->text(), QString::fromLatin1(c.cambio));
            QStringList vistas;
            contestarImpresion(&vistas);
            tecla(w->Recibido, Qt::Key_F2);
            ASSERT_EQ(facturas(), antes + 1);
            EXPECT_EQ(
                Money::fromVariant(valor(
                    QStringLiteral("SELECT FACT_RECIBIDO FROM FACTURAS_POS WHERE FACT_ID = %1").arg(ticket))),
                *Money::parse(QString::fromLatin1(c.recibido)));
        } else {
            EXPECT_TRUE(w->Cambio->text().isEmpty()) << "no change of an earlier amount stays in view";
            tecla(w->Recibido, Qt::Key_F2);
            const QStringList mensajes = ui::Messages::takeShownTexts();
            ASSERT_EQ(mensajes.size(), 1) << mensajes.join(QLatin1Char('\n')).toStdString();
            EXPECT_TRUE(mensajes[0].startsWith(
                QStringLiteral("El valor recibido «%1» no es válido: ").arg(QString::fromLatin1(c.tecleado))))
                << mensajes[0].toStdString();
            EXPECT_EQ(facturas(), antes) << "nothing is stored";
            EXPECT_FALSE(w->GroupBox4->isHidden()) << "the panel stays";
            EXPECT_FALSE(w->grabando);
        }
    }
}

// The print hand-off: with automatic printing the window prints at once, and with the wait for more
// copies a second one is shown; an invoice the database has not finished is not printed.
TEST_F(CashPayment, PrintHandOff)
{
    print::overrideInstalledPrinters(QStringList{QStringLiteral("Caja")}, QStringLiteral("Caja"));
    int trabajos = 0;
    print::capturePrinting([&](const print::PageDocument &, const QString &) { return ++trabajos, true; });
    configurar("DOCUMENTOS", "ESPERAR PARA IMPRIMIR VARIAS COPIAS DE LOS DOCUMENTOS", "SI");
    fprincipal->imprimir_automatico = true;
    Tffactpos05 *w = ventana25();
    ASSERT_NE(w, nullptr);
    QStringList vistas;
    pagueEfectivo(w, "25000", &vistas);
    EXPECT_EQ(trabajos, 1) << "printed at once";
    EXPECT_EQ(vistas, QStringList{QString::number(ultimaFactura()) + "/al grabar"})
        << "then shown for copies";

    sql(QStringLiteral("UPDATE FACTURAS SET FACT_TRANSMIT = 'S'"));
    w->imprimir_factura();
    const QString numero = valor(QStringLiteral("SELECT PREF_PRE || FACT_NUMERO FROM FACTURAS")).toString();
    EXPECT_TRUE(
        ui::Messages::take(QStringLiteral("La factura ") + numero +
                           QStringLiteral(" no se ha terminado de cerrar en el POS. No podrá imprimirla "
                                          "hasta que se cierre correctamente.")));
    EXPECT_EQ(trabajos, 1);
    print::capturePrinting(nullptr);
    print::overrideInstalledPrinters(std::nullopt);
    fprincipal->imprimir_automatico = false;
}

// Shift+F3 throws the open ticket away: with the right FACTURACION 40, or else with the returns key.
TEST_F(CashPayment, ReversalNeedsTheRightOrTheKey)
{
    setting(QStringLiteral("FACTURACION"), QStringLiteral("DEVOLUCIONES"),
            QStringLiteral("CLAVE ADMINISTRADOR PARA AUTORIZAR DEVOLUCIONES EN EL POS"),
            QStringLiteral("4321"));
    const QString pregunta = QStringLiteral(
        "Si continúa no podrá recuperar los artículos. Esta seguro de reversar completamente la factura?");
    struct Caso
    {
        const char *nombre;
        bool derecho;
        const char *clave; // null: no key asked
        bool aprobada;
        bool reversa;
    };
    const Caso casos[] = {
        {"with the right", true, nullptr, false, true},
        {"without it, the right key", false, "4321", false, true},
        {"without it, a wrong key", false, "1111", false, false},
        {"an approved card payment", true, nullptr, true, false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        fprincipal->administrador = false;
        fdm->usuario = QStringLiteral("CAJERO");
        sql(QStringLiteral("DELETE FROM ACCESO_USUARIO WHERE USER_COD = 'CAJERO'"));
        if (c.derecho)
            sql(QStringLiteral("INSERT INTO ACCESO_USUARIO VALUES ('CAJERO', 'FACTURACION', 40, 'S')"));
        Tffactpos05 *w = ventana25();
        ASSERT_NE(w, nullptr);
        w->transaccion_aprobada = c.aprobada;
        w->CFactura->edit();
        w->CFactura->setValue(QStringLiteral("VEND_COD"), 2);
        w->CFactura->post();
        const qint64 ticket = w->ticket->id();
        if (c.clave)
            ui::Modal::answer([&](QDialog *d) {
                auto *k = qobject_cast<Tfclavepos *>(d);
                EXPECT_NE(k, nullptr);
                k->TClave->setText(QString::fromLatin1(c.clave));
                k->BitBtn1Click();
                return k->result();
            });
        if (c.reversa)
            ui::Messages::answerButton(QMessageBox::Yes);
        tecla(w->Codigo2, Qt::Key_F3, Qt::ShiftModifier);
        const int quedan =
            valor(QStringLiteral("SELECT COUNT(*) FROM FACTURAS_POS WHERE FACT_ID = %1").arg(ticket)).toInt();
        EXPECT_EQ(quedan, c.reversa ? 0 : 1);
        EXPECT_EQ(
            valor(QStringLiteral("SELECT COUNT(*) FROM FACTURAS_POS_DETALLE WHERE FACT_ID = %1").arg(ticket))
                .toInt(),
            c.reversa ? 0 : 2);
        if (c.reversa) {
            EXPECT_TRUE(ui::Messages::take(pregunta));
            EXPECT_EQ(w->CFactura->value(QStringLiteral("FACT_ID")).toLongLong(), 0);
            EXPECT_EQ(w->CFactura->integer(QStringLiteral("VEND_COD")), 1) << "the login's salesperson";
        } else {
            EXPECT_EQ(w->ticket->id(), ticket);
        }
        if (c.aprobada) {
            EXPECT_TRUE(ui::Messages::take(QStringLiteral(
                "Ya hay una transacción aprobada en el datafono, no puede reversar la factura.")));
        }
        ui::Messages::takeShownTexts();
    }
}

} // namespace

namespace {

// A register holding more cash than its blocking amount after a sale: the cashier is told and the window
// closes.
TEST_F(CashPayment, RegisterAboveItsBlockingAmountClosesTheWindow)
{
    sql(QStringLiteral(
        "INSERT INTO MOVIMIENTO_CAJA (MVCJ_ID, CAJA_ID, MVCJ_FECHA, TIDO_COD, MVCJ_IDDOC, FOPA_ID, "
        "MVCJ_VALOR) VALUES (GEN_ID(GEN_MOVIMIENTO_CAJA, 1), 1, '2026-06-14', 31, 1, 1, 9000000)"));
    Tffactpos05 *w = ventana25();
    ASSERT_NE(w, nullptr);
    QStringList vistas;
    pagueEfectivo(w, "25000", &vistas);
    EXPECT_EQ(facturas(), 1);
    EXPECT_TRUE(ui::Messages::take(
        QStringLiteral("El saldo en caja es superior al máximo especificado para esta caja.")));
    EXPECT_FALSE(w->abierta());
    EXPECT_FALSE(w->grabando);
}

} // namespace
