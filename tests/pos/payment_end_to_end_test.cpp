#include <QSerialPort>
#include <QSettings>
#include <QTemporaryDir>

#include "payment_fixture.h"
#include "platform/devices/serial_line.h"
#include "platform/print/print_output.h"
#include "platform/ui/messages.h"
#include "printing/invoice_print.h"
#include "printing/tfimprfactura.h"
#include "support/external_tools.h"
#include "support/virtual_devices.h"

using namespace kelvaro;

namespace {

using CashSaleEndToEnd = test::PaymentFixture;

// A whole cash sale at the till: the window opens on the demo point with its drawer on a serial line and
// the invoices posted as they close; the cashier rings the items up in the quantity panel (a typed code,
// a product barcode, a scale label), F2 opens the cash panel, the cashier types what the customer gives
// and F2 closes the sale. The database made the invoice and its voucher, the drawer got its pulse, the
// print window got the invoice, and the invoice prints to PDF.
TEST_F(CashSaleEndToEnd, RingUpPayCashInvoiceDrawerAndPrint)
{
    test::SerialPair par;
    ASSERT_TRUE(par.ready());
    QSerialPort cajon(par.other());
    ASSERT_TRUE(cajon.open(QIODevice::ReadWrite)) << cajon.errorString().toStdString();
    {
        QSettings s(db->folder() + QStringLiteral("/cnfptocaj.ini"), QSettings::IniFormat);
        devices::SerialLine line;
        line.port = par.end();
        devices::writeSerialLine(s, line);
    }
    fprincipal->puerto_cajon = QStringLiteral("COM3");
    print::overrideInstalledPrinters(QStringList{QStringLiteral("Caja")}, QStringLiteral("Caja"));
    int trabajos = 0;
    print::capturePrinting([&](const print::PageDocument &, const QString &) { return ++trabajos, true; });
    // Posting as each invoice closes, as the main window reads it at login.
    configurar("POS", "CONTABILIZAR FACTURAS EN LINEA", "SI");
    fprincipal->contabilizar_en_linea = true;
    // The deli weighs bananas and prints their labels: the till takes the weight from the label.
    sql(QStringLiteral("UPDATE ARTICULO SET ARTI_PESOAUTO = 'N' WHERE ARTI_COD = '10189'"));

    Tffactpos05 *w = abrir();
    ASSERT_NE(w, nullptr);
    ASSERT_FALSE(w->Panel7->isHidden()) << "the demo point types in the quantity panel";
    // Rice by its code, two units; beans by their product barcode; 750 g of bananas by the deli's label
    // (prefix 2, code 10189, one skipped digit, weight 00750 g, check digit).
    item(w, QStringLiteral("10001"), QStringLiteral("2"));
    item(w, QStringLiteral("7701234100056"));
    item(w, QStringLiteral("2101890007501"));
    EXPECT_EQ(ui::Messages::takeShownTexts(), QStringList()) << "no line was refused";

    const qint64 ticket = w->ticket->id();
    ASSERT_NE(ticket, 0);
    struct Esperada
    {
        const char *articulo, *cantidad, *precio, *total;
    };
    // List 1 prices before VAT: rice and beans at 5 %, bananas excluded.
    const std::vector<Esperada> esperadas = {
        {"10001", "2", "4450", "9345"}, {"10005", "1", "9500", "9975"}, {"10189", "0.75", "13300", "9975"}};
    auto guardadas = consulta(QStringLiteral("SELECT ARTI_COD, FADE_CANT, FADE_PRUNIT, FADE_TOTAL FROM "
                                             "FACTURAS_POS_DETALLE WHERE FACT_ID = %1 ORDER BY FADE_ITEM")
                                  .arg(ticket));
    ASSERT_EQ(guardadas->recordCount(), int(esperadas.size()));
    guardadas->first();
    for (const Esperada &e : esperadas) {
        SCOPED_TRACE(e.articulo);
        EXPECT_EQ(guardadas->text(QStringLiteral("ARTI_COD")).trimmed(), QString::fromLatin1(e.articulo));
        EXPECT_EQ(guardadas->money(QStringLiteral("FADE_CANT")), m(e.cantidad));
        EXPECT_EQ(guardadas->money(QStringLiteral("FADE_PRUNIT")), m(e.precio));
        EXPECT_EQ(guardadas->money(QStringLiteral("FADE_TOTAL")), m(e.total));
        guardadas->next();
    }
    const Money total = w->CFactura->money(QStringLiteral("FACT_TOTAL"));
    ASSERT_EQ(total, m("29295"));

    ASSERT_TRUE(efectivo(w, QStringLiteral("40000")));
    EXPECT_EQ(w->Cambio->text(), QStringLiteral("10,705.00"));

    QString entregada;
    imprimaAlCerrar(entregada);
    tecla(w->Recibido, Qt::Key_F2);

    const qint64 factura =
        valor(QStringLiteral("SELECT FACT_UUID FROM FACTURAS_POS WHERE FACT_ID = %1").arg(ticket))
            .toLongLong();
    ASSERT_NE(factura, 0);
    auto fila =
        consulta(QStringLiteral("SELECT FACT_TOTAL, FACT_TRANSMIT, PREF_PRE, FACT_NUMERO FROM FACTURAS "
                                "WHERE FACT_ID = %1")
                     .arg(factura));
    ASSERT_EQ(fila->recordCount(), 1) << "the invoice exists";
    EXPECT_EQ(fila->money(QStringLiteral("FACT_TOTAL")), total);
    EXPECT_EQ(fila->text(QStringLiteral("PREF_PRE")).trimmed(), QStringLiteral("FV"));
    const QString numero = fila->text(QStringLiteral("FACT_NUMERO")).trimmed();
    EXPECT_EQ(test::receive(cajon, 5).toHex(' '), QByteArray("01 01 01 00 00")) << "the drawer pulse";
    EXPECT_EQ(entregada, QString::number(factura)) << "the print window was handed the invoice";
    EXPECT_EQ(trabajos, 1) << "and printed it";
    EXPECT_EQ(w->CFactura->value(QStringLiteral("FACT_ID")).toLongLong(), 0) << "the next ticket waits";

    // The voucher of the invoice, found by its source document, balances in both books.
    const qint64 comprobante =
        valor(QStringLiteral("SELECT ENCO_CONSEC FROM COMPROBANTE_ENCABEZADO WHERE ENCO_TIPOREF = 31 AND "
                             "ENCO_IDREF = %1")
                  .arg(factura))
            .toLongLong();
    ASSERT_NE(comprobante, 0) << "the invoice was posted";
    for (const char *libro : {"COMPROBANTE_DETALLE", "COMPROBANTE_DETALLE_NIIF"}) {
        SCOPED_TRACE(libro);
        auto sumas = consulta(QStringLiteral("SELECT COUNT(*), SUM(CODE_DEBITO), SUM(CODE_CREDITO) FROM %1 "
                                             "WHERE ENCO_CONSEC = %2")
                                  .arg(QLatin1String(libro))
                                  .arg(comprobante));
        ASSERT_GT(sumas->value(0, 0).toInt(), 1);
        const Money debito = Money::fromVariant(sumas->value(0, 1));
        EXPECT_EQ(debito, Money::fromVariant(sumas->value(0, 2)));
        EXPECT_GE(debito, total) << "the sale's total is posted";
    }

    // The invoice on paper: its number, the customer's NIT and the total in words.
    QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());
    const QString pdf = carpeta.filePath(QStringLiteral("factura.pdf"));
    ASSERT_EQ(printing::imprima_factura_pdf(*fdm->Kelvaro, factura, pdf),
              printing::InvoicePrintResult::Printed);
    const QString texto = test::pdfText(pdf).simplified();
    EXPECT_TRUE(texto.contains(QStringLiteral("FV ") + numero)) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QString::fromLatin1(kContado))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("VEINTINUEVE MIL DOSCIENTOS NOVENTA Y CINCO PESOS")))
        << texto.toStdString();

    print::capturePrinting(nullptr);
    print::overrideInstalledPrinters(std::nullopt);
}

} // namespace
