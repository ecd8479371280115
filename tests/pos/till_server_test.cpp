#include <QTemporaryDir>

#include "platform/print/print_output.h"
#include "platform/ui/messages.h"
#include "pos/ticket_store.h"
#include "printing/invoice_print.h"
#include "printing/tfimprfactura.h"
#include "support/external_tools.h"
#include "till_server_fixture.h"

using namespace kelvaro;

namespace {

using test::TillOnTheServer;

// Everything a sale needs, done by an ordinary user through the program: the items rung up at the keys,
// the cash payment, the closing into an invoice with its number, the posting on line into a voucher, the
// print window's print (its copy counted and audited) and the invoice printed to PDF.
TEST_F(TillOnTheServer, AnOrdinaryUserRingsUpPaysClosesPostsAndPrints)
{
    print::overrideInstalledPrinters(QStringList{QStringLiteral("Caja")}, QStringLiteral("Caja"));
    int trabajos = 0;
    print::capturePrinting([&](const print::PageDocument &, const QString &) { return ++trabajos, true; });
    configurar("POS", "CONTABILIZAR FACTURAS EN LINEA", "SI");
    configurar("DOCUMENTOS", "LLEVAR CONTROL DEL NUMERO DE VECES QUE SE IMPRIME UN DOCUMENTO.", "SI");
    fprincipal->contabilizar_en_linea = true;

    Tffactpos05 *w = abrir();
    ASSERT_NE(w, nullptr);
    item(w, QStringLiteral("10001"), QStringLiteral("2"));
    item(w, QStringLiteral("7701234100056"));
    EXPECT_EQ(ui::Messages::takeShownTexts(), QStringList()) << "no line was refused";
    const qint64 ticket = w->ticket->id();
    ASSERT_NE(ticket, 0);
    EXPECT_EQ(lineas(ticket), 2);
    const Money total = w->CFactura->money(QStringLiteral("FACT_TOTAL"));
    ASSERT_EQ(total, m("19320"));

    ASSERT_TRUE(efectivo(w, QStringLiteral("20000")));
    QString entregada;
    imprimaAlCerrar(entregada);
    tecla(w->Recibido, Qt::Key_F2);

    const qint64 factura =
        valor(QStringLiteral("SELECT FACT_UUID FROM FACTURAS_POS WHERE FACT_ID = %1").arg(ticket))
            .toLongLong();
    ASSERT_NE(factura, 0) << "the ticket closed into its invoice";
    auto fila = consulta(QStringLiteral("SELECT FACT_TOTAL, FACT_TRANSMIT, FACT_NUMERO, FACT_USUARIO FROM "
                                        "FACTURAS WHERE FACT_ID = %1")
                             .arg(factura));
    ASSERT_EQ(fila->recordCount(), 1);
    EXPECT_EQ(fila->money(QStringLiteral("FACT_TOTAL")), total);
    EXPECT_EQ(fila->text(QStringLiteral("FACT_TRANSMIT")), QStringLiteral("N"));
    EXPECT_EQ(fila->text(QStringLiteral("FACT_NUMERO")).trimmed(), QStringLiteral("00000001"));
    EXPECT_EQ(fila->text(QStringLiteral("FACT_USUARIO")).trimmed(), QStringLiteral("CAJERO"));
    EXPECT_EQ(
        valor(QStringLiteral("SELECT SUM(FCNP_MONTO) FROM FACTURAS_CONTADO_PAGO WHERE FCNT_ID = %1")
                  .arg(factura))
            .toString(),
        valor(QStringLiteral("SELECT FACT_TOTAL FROM FACTURAS WHERE FACT_ID = %1").arg(factura)).toString());
    EXPECT_EQ(w->CFactura->value(QStringLiteral("FACT_ID")).toLongLong(), 0) << "the next ticket waits";

    const qint64 comprobante = valor(QStringLiteral("SELECT ENCO_CONSEC FROM COMPROBANTE_ENCABEZADO WHERE "
                                                    "ENCO_TIPOREF = 31 AND ENCO_IDREF = %1")
                                         .arg(factura))
                                   .toLongLong();
    ASSERT_NE(comprobante, 0) << "the invoice was posted";
    auto sumas =
        consulta(QStringLiteral("SELECT SUM(CODE_DEBITO), SUM(CODE_CREDITO) FROM COMPROBANTE_DETALLE "
                                "WHERE ENCO_CONSEC = %1")
                     .arg(comprobante));
    EXPECT_EQ(Money::fromVariant(sumas->value(0, 0)), Money::fromVariant(sumas->value(0, 1)));

    EXPECT_EQ(entregada, QString::number(factura));
    EXPECT_EQ(trabajos, 1) << "the print window printed it";
    EXPECT_EQ(valor(QStringLiteral("SELECT COPI_IMPRESAS FROM COPIAS_DOCUMENTO WHERE TIDO_COD = 31 AND "
                                   "COPI_IDDOC = %1")
                        .arg(factura))
                  .toInt(),
              1);
    EXPECT_EQ(
        valor(QStringLiteral("SELECT AUDI_USUARIO FROM AUDITORIA WHERE TIDO_COD = 231 AND AUDI_IDDOC = %1")
                  .arg(factura))
            .toString()
            .trimmed(),
        QStringLiteral("CAJERO"));

    QTemporaryDir carpeta;
    const QString pdf = carpeta.filePath(QStringLiteral("factura.pdf"));
    ASSERT_EQ(printing::imprima_factura_pdf(*fdm->Kelvaro, factura, pdf),
              printing::InvoicePrintResult::Printed);
    EXPECT_TRUE(test::pdfText(pdf).simplified().contains(QStringLiteral("FV 00000001")));

    print::capturePrinting(nullptr);
    print::overrideInstalledPrinters(std::nullopt);
}

// The posting review after a sale, by an ordinary user: he corrects the proposal's centre and stores it,
// and the database replaces the invoice's voucher for him (he may not touch vouchers himself).
TEST_F(TillOnTheServer, AnOrdinaryUserReviewsThePostingOfHisSale)
{
    configurar("POS", "CONTABILIZAR FACTURAS EN LINEA", "SI");
    fprincipal->contabilizar_en_linea = true;
    revision(true);
    Tffactpos05 *w = abrir();
    ASSERT_NE(w, nullptr);
    item(w, QStringLiteral("10001"));
    const qint64 ticket = w->ticket->id();
    ASSERT_TRUE(efectivo(w, QStringLiteral("20000")));
    bool revisada = false;
    ui::Modal::answer([&](QDialog *d) { return corrija_centro(d, QStringLiteral("MAYO"), revisada); });
    ui::Modal::answer([](QDialog *d) {
        EXPECT_NE(qobject_cast<Tfimprfactura *>(d), nullptr);
        return int(QDialog::Rejected);
    });
    tecla(w->Recibido, Qt::Key_F2);
    EXPECT_TRUE(revisada);
    EXPECT_EQ(ui::Messages::takeShownTexts(), QStringList());
    const qint64 factura =
        valor(QStringLiteral("SELECT FACT_UUID FROM FACTURAS_POS WHERE FACT_ID = %1").arg(ticket))
            .toLongLong();
    ASSERT_NE(factura, 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT LIST(D.CENT_COD) FROM COMPROBANTE_ENCABEZADO E JOIN "
                                   "COMPROBANTE_DETALLE D ON D.ENCO_CONSEC = E.ENCO_CONSEC WHERE "
                                   "E.ENCO_TIPOREF = 31 AND E.ENCO_IDREF = %1 AND D.PROY_COD = 'COME'")
                        .arg(factura))
                  .toString(),
              QStringLiteral("MAYO"))
        << "the voucher carries the centre he chose";
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CONTABILIZACION")).toInt(), 0);
}

// Two tills hold one ticket and the other closes it first: this till's next save writes nothing and says
// why, and its window goes on with a new ticket.
TEST_F(TillOnTheServer, TheStaleTillsSaveAfterTheOthersCloseChangesNothing)
{
    Tffactpos05 *w = ventanaCon({{"10001", "2", "4672.50", "5"}});
    ASSERT_NE(w, nullptr);
    const qint64 ticket = w->ticket->id();
    auto c = otraCaja();
    const qint64 factura = cierreEnOtraCaja(*c, ticket);
    ASSERT_NE(factura, 0);
    const QVariant totalCerrado =
        valor(QStringLiteral("SELECT FACT_TOTAL FROM FACTURAS_POS WHERE FACT_ID = %1").arg(ticket));
    const qint64 hechas = facturas();

    // The store itself: a new line and a new total are refused as a whole.
    auto *d = w->CDetalle;
    d->setValue(QStringLiteral("ARTI_COD"), QStringLiteral("10005"));
    d->setValue(QStringLiteral("FADE_TOTAL"), QVariant::fromValue(m("9975")));
    ASSERT_TRUE(d->post());
    w->CFactura->edit();
    w->CFactura->setValue(QStringLiteral("FACT_TOTAL"), QVariant::fromValue(m("19320")));
    w->CFactura->post();
    EXPECT_FALSE(w->ticket->guardar());
    const auto e = takeErrors();
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e.front().message, till::TicketStore::cerradaEnOtraCaja());
    EXPECT_EQ(lineas(ticket), 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT FACT_TOTAL FROM FACTURAS_POS WHERE FACT_ID = %1").arg(ticket)),
              totalCerrado);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM FACTURAS_DETALLE WHERE FACT_ID = %1").arg(factura))
                  .toInt(),
              1);

    // The window: the cash payment of that ticket stores it first, which is refused the same way; the
    // next ticket starts instead of the cash panel.
    w->Codigo2->setFocus();
    tecla(w->Codigo2, Qt::Key_F2);
    const auto otra = takeErrors();
    ASSERT_EQ(otra.size(), 1u);
    EXPECT_EQ(otra.front().message, till::TicketStore::cerradaEnOtraCaja());
    EXPECT_EQ(w->ticket->id(), 0) << "a new ticket";
    EXPECT_TRUE(w->GroupBox4->isHidden());
    EXPECT_EQ(facturas(), hechas) << "no second invoice";
    EXPECT_EQ(lineas(ticket), 1);
    ui::Messages::clearShown();
}

// Both tills take the payment of one ticket: the second one's closing makes no second invoice, says why,
// and its window starts the next ticket.
TEST_F(TillOnTheServer, TheSecondClosingOfATicketMakesNoSecondInvoice)
{
    Tffactpos05 *w = ventanaCon({{"10001", "2", "4672.50", "5"}});
    ASSERT_NE(w, nullptr);
    const qint64 ticket = w->ticket->id();
    ASSERT_TRUE(efectivo(w, QStringLiteral("10000")));

    auto c = otraCaja();
    ASSERT_NE(cierreEnOtraCaja(*c, ticket), 0);
    const qint64 hechas = facturas();
    tecla(w->Recibido, Qt::Key_F2);
    const auto e = takeErrors();
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e.front().message, till::TicketStore::cerradaEnOtraCaja());
    EXPECT_EQ(facturas(), hechas);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM FACTURAS_POS_PAGO WHERE FCNT_ID = %1").arg(ticket))
                  .toInt(),
              1)
        << "the other till's payment alone";
    EXPECT_EQ(w->ticket->id(), 0) << "a new ticket";
    EXPECT_TRUE(w->GroupBox4->isHidden());
    ui::Messages::clearShown();
}

// The reversal of a ticket that another till has just closed deletes nothing: the invoice stands.
TEST_F(TillOnTheServer, TheReversalOfATicketJustClosedElsewhereDeletesNothing)
{
    sql(QStringLiteral("INSERT INTO ACCESO_USUARIO (USER_COD, ACUS_MODULO, ACUS_OPCION, ACUS_SI) VALUES "
                       "('CAJERO', 'FACTURACION', 40, 'S')"));
    Tffactpos05 *w = ventanaCon({{"10001", "1", "4672.50", "5"}});
    ASSERT_NE(w, nullptr);
    const qint64 ticket = w->ticket->id();
    auto c = otraCaja();
    const qint64 factura = cierreEnOtraCaja(*c, ticket);
    ASSERT_NE(factura, 0);

    ui::Messages::answerButton(QMessageBox::Yes); // "Esta seguro de reversar completamente la factura?"
    w->AdvGlowButton17Click();
    EXPECT_TRUE(ui::Messages::take(QStringLiteral("La factura ya fue cerrada en otra caja; no se reversó.")))
        << ui::Messages::shownTexts().join(QLatin1Char('|')).toStdString();
    ui::Messages::clearShown();
    EXPECT_EQ(
        valor(QStringLiteral("SELECT FACT_TRANSMIT || '/' || FACT_UUID FROM FACTURAS_POS WHERE FACT_ID = %1")
                  .arg(ticket))
            .toString(),
        QStringLiteral("N/") + QString::number(factura));
    EXPECT_EQ(lineas(ticket), 1);
    EXPECT_EQ(w->ticket->id(), 0) << "the window goes on with a new ticket";
}

} // namespace
