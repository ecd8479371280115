/*
 * Tests how TillDevices drives the cash drawer and the scale, based on the main form's port texts
 * and on ini files and a printer list in the database folder. The fixture writes those files and
 * lends a pseudo-terminal pair: the till is pointed at one end, and the test reads and writes the
 * other end as the device. Each test sets the port texts and files before it builds TillDevices,
 * because building it is when the port opens or the error dialog appears.
 */
#include <QFile>
#include <QSerialPort>
#include <QSettings>
#include <QTimer>

#include "core/status_line.h"
#include "platform/devices/cash_drawer.h"
#include "platform/devices/scale.h"
#include "platform/devices/serial_line.h"
#include "pos/till_devices.h"
#include "pos_fixture.h"
#include "support/virtual_devices.h"

using namespace kelvaro;

namespace {

class TillDevicesTest : public test::PosFixture
{
protected:
    // The set-up's file for a device: the given port, the rest as the set-up starts.
    void ini(const char *archivo, const QString &port)
    {
        // The file goes into the database folder. Only the port is set; every other serial setting
        // is written with SerialLine's own defaults.
        QSettings s(db->folder() + QLatin1Char('/') + QLatin1String(archivo), QSettings::IniFormat);
        devices::SerialLine line;
        line.port = port;
        devices::writeSerialLine(s, line);
    }

    void impresoras(const QByteArray &contenido)
    {
        // Each line of the printer list is "key,printer name". The till looks up its
        // clave_impresora in this list.
        QFile f(db->folder() + QStringLiteral("/impresoras.cfg"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenido);
    }

    // The pseudo-terminal pair, for the tests that talk to a device.
    test::SerialPair &par()
    {
        // The pair is made only on first use, so tests that never talk to a device create none.
        // Both end() and dispositivo() then share this one pair.
        if (!m_par)
            m_par = std::make_unique<test::SerialPair>();
        return *m_par;
    }

    std::unique_ptr<QSerialPort> dispositivo()
    {
        // This opens the end the till is not given, so bytes the till sends arrive here and bytes
        // written here reach the till.
        auto p = std::make_unique<QSerialPort>(par().other());
        EXPECT_TRUE(p->open(QIODevice::ReadWrite)) << p->errorString().toStdString();
        return p;
    }

private:
    std::unique_ptr<test::SerialPair> m_par;
};

TEST_F(TillDevicesTest, SerialDrawerNamedCom3OpensTheConfiguredDevice)
{
    ASSERT_TRUE(par().ready());
    auto dev = dispositivo();
    fprincipal->puerto_cajon = QStringLiteral("COM3");
    ini("cnfptocaj.ini", par().end());
    TillDevices d;
    ASSERT_TRUE(d.cajon()->port()->isOpen());
    d.abra_cajon();
    // The drawer pulse on a serial port is these five bytes.
    EXPECT_EQ(test::receive(*dev, 5).toHex(' '), QByteArray("01 01 01 00 00"));

    // Shift+F5: nothing for a user without the drawer right, one pulse with it.
    fprincipal->administrador = false;
    fdm->usuario = QStringLiteral("CAJERO");
    d.abra_cajon_con_permiso();
    // This waits up to 500 ms for a single byte and expects none, since the user lacks the right.
    EXPECT_TRUE(test::receive(*dev, 1, 500).isEmpty());
    // Granting option 71 of FACTURACION to CAJERO is what lets the same call send the pulse.
    sql(QStringLiteral("INSERT INTO ACCESO_USUARIO VALUES ('CAJERO', 'FACTURACION', 71, 'S')"));
    d.abra_cajon_con_permiso();
    EXPECT_EQ(test::receive(*dev, 5).toHex(' '), QByteArray("01 01 01 00 00"));
    EXPECT_TRUE(ui::Messages::shownTexts().isEmpty());
}

TEST_F(TillDevicesTest, ADrawerPortThatCannotOpenReachesTheErrorHandler)
{
    fprincipal->puerto_cajon = QStringLiteral("COM3");
    // No file by this name exists in the folder, so the open fails and the error text names the
    // path.
    ini("cnfptocaj.ini", db->folder() + QStringLiteral("/sin-puerto"));
    contestarError();
    TillDevices d;
    // The failure is reported once when the object is built, and again on each later attempt to
    // open the drawer.
    ASSERT_EQ(dialogosError.size(), 1u);
    EXPECT_TRUE(dialogosError[0].contains(QLatin1String("sin-puerto")));
    contestarError();
    d.abra_cajon();
    EXPECT_EQ(dialogosError.size(), 2u);
}

TEST_F(TillDevicesTest, DrawerBehindTheReceiptPrinter)
{
    test::PrivateCups cups(QStringLiteral("TICKETS"));
    ASSERT_TRUE(cups.ready());
    // Keys 1 and 2 have lines; key 3 has none.
    impresoras("1,TICKETS\r\n2,NO-EXISTE\r\n");
    fprincipal->puerto_cajon = QStringLiteral("LPT1");
    {
        TillDevices d;
        d.clave_impresora = QStringLiteral("3"); // no line for this key: no pulse, no message
        d.abra_cajon();
        d.clave_impresora = QStringLiteral("2");
        d.abra_cajon();
        EXPECT_EQ(ui::Messages::takeShownTexts(),
                  QStringList{QStringLiteral("Impresora NO-EXISTE no encontrada.")});
    }
    fprincipal->puerto_cajon = QStringLiteral("USB001");
    TillDevices d;
    d.clave_impresora = QStringLiteral("1");
    d.abra_cajon();
    // With LPT1 or USB001, the pulse goes to the receipt printer as a print job instead of a
    // serial write.
    EXPECT_EQ(cups.printed().toHex(' '), QByteArray("1b 70 00 64 fa"));
    EXPECT_EQ(cups.title(), QStringLiteral("Abrir cajon"));
}

TEST_F(TillDevicesTest, NoDrawerForOtherPortTexts)
{
    impresoras("1,TICKETS\r\n");
    // Neither an empty text, a lowercase com3, nor a device path selects a drawer, so no port
    // opens and no message appears.
    for (const char *texto : {"", "com3", "/dev/ttyS0"}) {
        fprincipal->puerto_cajon = QString::fromLatin1(texto);
        TillDevices d;
        d.clave_impresora = QStringLiteral("1");
        d.abra_cajon();
        EXPECT_FALSE(d.cajon()->port()->isOpen()) << texto;
    }
    EXPECT_TRUE(ui::Messages::shownTexts().isEmpty());
}

TEST_F(TillDevicesTest, ScaleReadsWithThePointsFactorAndShowsTheFrame)
{
    ASSERT_TRUE(par().ready());
    auto dev = dispositivo();
    sql(QStringLiteral("UPDATE PUNTO_VENTA SET PTVT_BALFACTOR = 1000 WHERE PTVT_ID = 1"));
    fprincipal->puerto_balanza = QStringLiteral("COM4");
    fprincipal->balanza_longitud = 10;
    fprincipal->balanza_posicion = 2;
    fprincipal->balanza_lpeso = 7;
    ini("cnfptobal.ini", par().end());
    TillDevices d;
    EXPECT_EQ(d.factor_balanza, 1000.0);
    EXPECT_EQ(d.fin_trama, QStringLiteral("\r\n"));
    std::vector<Money> cantidades;
    QObject::connect(&d, &TillDevices::cantidad_balanza, [&](Money q) { cantidades.push_back(q); });

    d.lee_balanza();
    dev->write(" 000.500\r\n");
    test::spin(3000, [&] { return !cantidades.empty(); });
    ASSERT_EQ(cantidades.size(), 1u);
    // Position 2 and length 7 take "000.500" out of " 000.500\r\n". The factor 1000 then turns it
    // into 500.
    EXPECT_EQ(cantidades[0], Money::fromInt(500));
    // The status line shows the raw frame, a comma, and 10, which is the frame's length.
    EXPECT_EQ(fdm->linea_estado->text(), QStringLiteral(" 000.500\r\n,10"));

    // A partial frame is forgotten when the next line is inserted.
    dev->write(" 001");
    test::spin(3000, [&] { return !d.trama_balanza().isEmpty(); });
    EXPECT_EQ(d.trama_balanza(), QStringLiteral(" 001"));
    // Stopping the scale drops the partial frame and closes the port.
    d.detener_balanza();
    EXPECT_TRUE(d.trama_balanza().isEmpty());
    EXPECT_FALSE(d.balanza()->port()->isOpen());
}

TEST_F(TillDevicesTest, ScaleSettingsOfTheWorkingContext)
{
    fprincipal->puerto_balanza = QStringLiteral("COM2");
    fprincipal->balanza_longitud = 9;
    fprincipal->balanza_posicion = 3;
    fprincipal->balanza_lpeso = 5;
    fprincipal->balanza_invertida = QStringLiteral("S");
    fprincipal->balanza_caracter = QStringLiteral("=");
    fprincipal->balanza_lectura = true;
    TillDevices d;
    const devices::ScaleSettings s = d.configuracion_balanza();
    EXPECT_EQ(s.portText, QStringLiteral("COM2"));
    EXPECT_EQ(s.minimumLength, 9);
    EXPECT_EQ(s.weightPosition, 3);
    EXPECT_EQ(s.weightLength, 5);
    EXPECT_TRUE(s.reversed);
    EXPECT_EQ(s.frameEnd, QStringLiteral("="));
    EXPECT_TRUE(s.polling);
    // No factor is set for this point, so the factor reads as 1.
    EXPECT_EQ(s.factor, 1.0) << "an empty factor reads as 1";
}

TEST_F(TillDevicesTest, AScaleThatCannotOpenIsReportedOnceAndTheQuantityStays)
{
    fprincipal->puerto_balanza = QStringLiteral("COM4");
    fprincipal->balanza_longitud = 10;
    fprincipal->balanza_posicion = 2;
    fprincipal->balanza_lpeso = 7;
    fprincipal->balanza_lectura = true;
    ini("cnfptobal.ini", db->folder() + QStringLiteral("/sin-balanza"));
    TillDevices d;
    bool leida = false;
    QObject::connect(&d, &TillDevices::cantidad_balanza, [&](Money) { leida = true; });
    contestarError();
    // Three reads and three timer ticks still give a single dialog.
    for (int i = 0; i < 3; ++i) {
        d.lee_balanza();
        d.Timer2Timer();
    }
    // This lets queued events and timers run before the dialogs are counted.
    test::spin(700);
    ASSERT_EQ(dialogosError.size(), 1u);
    EXPECT_TRUE(dialogosError[0].startsWith(QStringLiteral("No se pudo abrir el puerto de la balanza")));
    EXPECT_FALSE(leida);
}

} // namespace
