#include <QSerialPort>
#include <QSettings>

#include "payment_fixture.h"
#include "platform/devices/serial_line.h"
#include "platform/print/print_output.h"
#include "printing/tfimprfactura.h"
#include "support/virtual_devices.h"

using namespace kelvaro;

namespace {

class CashSaleEndToEnd : public test::PaymentFixture
{
};

// A whole cash sale at the till: the window opens on the demo point with its drawer on a serial line,
// items are rung up, F2 opens the cash panel, the cashier types what the customer gives and F2 closes the
// sale. The database made the invoice, the drawer got its pulse, and the print window got the invoice.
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

    Tffactpos05 *w = ventanaCon({{"10001", "2", "3652.86", "19"}, {"10005", "1", "7077.30", "19"}});
    ASSERT_NE(w, nullptr);
    const qint64 ticket = w->ticket->id();
    const Money total = w->CFactura->money(QStringLiteral("FACT_TOTAL"));
    ASSERT_EQ(total, *Money::parse(QStringLiteral("14383.02")));

    w->Codigo2->setFocus();
    tecla(w->Codigo2, Qt::Key_F2);
    ASSERT_FALSE(w->GroupBox4->isHidden());
    recibido(w, QStringLiteral("20000"));
    EXPECT_EQ(w->Cambio->text(), QStringLiteral("5,616.98"));

    QString entregada;
    ui::Modal::answer([&](QDialog *d) {
        auto *impresion = qobject_cast<Tfimprfactura *>(d);
        EXPECT_NE(impresion, nullptr);
        if (!impresion)
            return int(QDialog::Rejected);
        entregada = impresion->id_factura;
        impresion->SpeedButton1Click(); // the cashier prints
        return int(QDialog::Accepted);
    });
    tecla(w->Recibido, Qt::Key_F2);

    const qint64 factura =
        valor(QStringLiteral("SELECT FACT_UUID FROM FACTURAS_POS WHERE FACT_ID = %1").arg(ticket))
            .toLongLong();
    ASSERT_NE(factura, 0);
    auto fila =
        consulta(QStringLiteral("SELECT FACT_TOTAL, FACT_TRANSMIT, PREF_PRE FROM FACTURAS WHERE FACT_ID = %1")
                     .arg(factura));
    ASSERT_EQ(fila->recordCount(), 1) << "the invoice exists";
    EXPECT_EQ(fila->money(QStringLiteral("FACT_TOTAL")), total);
    EXPECT_EQ(fila->text(QStringLiteral("PREF_PRE")).trimmed(), QStringLiteral("FV"));
    EXPECT_EQ(test::receive(cajon, 5).toHex(' '), QByteArray("01 01 01 00 00")) << "the drawer pulse";
    EXPECT_EQ(entregada, QString::number(factura)) << "the print window was handed the invoice";
    EXPECT_EQ(trabajos, 1) << "and printed it";
    EXPECT_EQ(w->CFactura->value(QStringLiteral("FACT_ID")).toLongLong(), 0) << "the next ticket waits";

    print::capturePrinting(nullptr);
    print::overrideInstalledPrinters(std::nullopt);
}

} // namespace
