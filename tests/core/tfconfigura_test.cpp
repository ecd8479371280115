/*
 * Tests Tfconfigura, the serial-port settings window, by scripting its modal port dialog and then
 * reading the ComPort1 group of the INI file it saved in the fixture database folder. F4 and
 * SpeedButton1 save to cnfptocaj.ini, while F7 and SpeedButton2 save to cnfptobal.ini. The dialog
 * runs modally inside the key event or click, so each ui::Modal::answer must be queued before the
 * action that opens it. The tests cover the values written on a plain close, carrying one file's
 * choice into the other, keeping foreign keys, and a write that fails.
 */
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>

#include "core/tfconfigura.h"
#include "login_fixture.h"

using namespace kelvaro;

namespace {

class SerialSetUp : public test::LoginFixture
{
protected:
    // Builds a path inside the fixture database's folder, where the window writes its INI files.
    QString ini(const QString &archivo) const { return db->folder() + QLatin1Char('/') + archivo; }

    // Reads only the ComPort1 keys into a map, so a test can compare the whole section at once.
    // The values come back as strings, which is why the expectations use "9600" rather than a
    // number.
    QVariantMap leer(const QString &archivo) const
    {
        QSettings s(ini(archivo), QSettings::IniFormat);
        s.beginGroup(QStringLiteral("ComPort1"));
        QVariantMap m;
        for (const QString &k : s.childKeys())
            m.insert(k, s.value(k));
        return m;
    }

    // Lets the callback edit the dialog's widgets and then always accepts, so the edited values
    // count as the user's choice.
    static void contestar(std::function<void(QDialog *)> f)
    {
        ui::Modal::answer([f](QDialog *d) {
            f(d);
            return int(QDialog::Accepted);
        });
    }
};

TEST_F(SerialSetUp, ClosingTheDialogAtOnceWritesTheStartValues)
{
    Tfconfigura w;
    // Even a rejected dialog leaves cnfptocaj.ini holding the start values, and the scale file is
    // never created.
    ui::Modal::answer([](QDialog *) { return int(QDialog::Rejected); });
    QKeyEvent f4(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &f4);
    const QVariantMap esperado{{"Port", "COM1"},  {"BaudRate", "9600"}, {"StopBits", "1"},
                               {"DataBits", "8"}, {"Parity", "None"},   {"FlowControl", "None"}};
    EXPECT_EQ(leer(QStringLiteral("cnfptocaj.ini")), esperado);
    EXPECT_FALSE(QFile::exists(ini(QStringLiteral("cnfptobal.ini"))));
}

TEST_F(SerialSetUp, TheScaleStartsFromTheDrawersChoice)
{
    Tfconfigura w;
    contestar([](QDialog *d) {
        d->findChild<QComboBox *>(QStringLiteral("CPuerto"))->setCurrentText(QStringLiteral("COM3"));
        d->findChild<QComboBox *>(QStringLiteral("CVelocidad"))->setCurrentText(QStringLiteral("4800"));
    });
    w.SpeedButton1->click();
    QString puerto, velocidad;
    // Captures by reference, which is valid because the dialog runs and returns inside the
    // sendEvent call below. It records the values the scale dialog opens with before rejecting.
    ui::Modal::answer([&](QDialog *d) {
        puerto = d->findChild<QComboBox *>(QStringLiteral("CPuerto"))->currentText();
        velocidad = d->findChild<QComboBox *>(QStringLiteral("CVelocidad"))->currentText();
        return int(QDialog::Rejected);
    });
    QKeyEvent f7(QEvent::KeyPress, Qt::Key_F7, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &f7);
    EXPECT_EQ(puerto, QStringLiteral("COM3"));
    EXPECT_EQ(velocidad, QStringLiteral("4800"));
    EXPECT_EQ(leer(QStringLiteral("cnfptobal.ini")).value("Port"), QStringLiteral("COM3"));
    EXPECT_EQ(leer(QStringLiteral("cnfptocaj.ini")).value("BaudRate"), QStringLiteral("4800"));

    // A new window starts from the defaults again, whatever the files hold.
    Tfconfigura otra;
    EXPECT_EQ(otra.ComPort1.port, QStringLiteral("COM1"));
}

TEST_F(SerialSetUp, CustomSpeedAndLinuxPortKeepOtherContent)
{
    // Pre-seeds another group and an unknown ComPort1 key. The checks at the end require the save
    // to update its own keys without rewriting the rest of the file.
    escribir(QStringLiteral("cnfptocaj.ini"), "[Otra]\nClave=1\n\n[ComPort1]\nPropia=x\n");
    Tfconfigura w;
    contestar([](QDialog *d) {
        auto *puertos = d->findChild<QComboBox *>(QStringLiteral("CPuerto"));
        EXPECT_GE(puertos->findText(QStringLiteral("/dev/ttyS0")), 0);
        EXPECT_GE(puertos->findText(QStringLiteral("/dev/ttyUSB0")), 0);
        puertos->setCurrentText(QStringLiteral("/dev/ttyUSB0"));
        // Choosing "Custom" stores that literal word in BaudRate and the spin box number in
        // CustomBaudRate.
        d->findChild<QComboBox *>(QStringLiteral("CVelocidad"))->setCurrentText(QStringLiteral("Custom"));
        d->findChild<QSpinBox *>(QStringLiteral("EVelocidad"))->setValue(250000);
        d->findChild<QComboBox *>(QStringLiteral("CParidad"))->setCurrentText(QStringLiteral("Even"));
        d->findChild<QComboBox *>(QStringLiteral("CBitsParada"))->setCurrentText(QStringLiteral("1.5"));
    });
    // Calls the slot directly instead of clicking; it writes the same file that F4 and
    // SpeedButton1 write.
    w.SpeedButton1Click();
    const QVariantMap m = leer(QStringLiteral("cnfptocaj.ini"));
    EXPECT_EQ(m.value("Port"), QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(m.value("BaudRate"), QStringLiteral("Custom"));
    EXPECT_EQ(m.value("CustomBaudRate"), QStringLiteral("250000"));
    EXPECT_EQ(m.value("Parity"), QStringLiteral("Even"));
    EXPECT_EQ(m.value("StopBits"), QStringLiteral("1.5"));
    EXPECT_EQ(m.value("Propia"), QStringLiteral("x"));
    QSettings s(ini(QStringLiteral("cnfptocaj.ini")), QSettings::IniFormat);
    EXPECT_EQ(s.value(QStringLiteral("Otra/Clave")).toString(), QStringLiteral("1"));
}

TEST_F(SerialSetUp, UnwritableFileReachesTheErrorHandler)
{
    QDir().mkpath(ini(QStringLiteral("cnfptobal.ini"))); // a folder where the file should be
    Tfconfigura w;
    ui::Modal::answer([](QDialog *) { return int(QDialog::Rejected); });
    w.SpeedButton2Click();
    // The failed write is seen only through the data module's error flag.
    EXPECT_TRUE(fdm->error_ocurrido);
}

} // namespace
