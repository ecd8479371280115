/*
 * Edits the serial settings of the cash drawer and the scale. Each button opens one dialog over
 * the shared ComPort1, copies the controls back into it and writes it as a serial line to its own
 * INI file in the application folder. F4 and F7, pressed without modifiers, press the buttons.
 * puertos_disponibles fills the port list with the system's ports and the usual device names.
 */
#include "core/tfconfigura.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMdiArea>
#include <QPushButton>
#include <QSerialPortInfo>
#include <QSettings>
#include <QSpinBox>
#include <cmath>

#include "core/key_modifiers.h"
#include "core/tfdm.h"
#include "core/tfprincipal.h"
#include "platform/ui/modal.h"

namespace {

// Builds a combo with the given values. A current value not among them is appended first, so
// setCurrentText can select it even in a non-editable list; a stored speed of 2000000, for
// example, still shows.
QComboBox *lista(const char *nombre, const QStringList &valores, const QString &actual, bool editable = false)
{
    auto *c = new QComboBox;
    c->setObjectName(QString::fromLatin1(nombre));
    c->setEditable(editable);
    c->addItems(valores);
    if (c->findText(actual) < 0)
        c->addItem(actual);
    c->setCurrentText(actual);
    return c;
}

// The serial settings dialog; OK or not, the port object keeps what the controls show when it closes.
void dialogoPuerto(QWidget *parent, PuertoSerie &p)
{
    QDialog d(parent);
    d.setObjectName(QStringLiteral("DPuertoSerie"));
    d.setWindowTitle(QStringLiteral("Puerto serie"));
    // The port list is editable, so a name missing from the list can be typed.
    auto *puerto = lista("CPuerto", Tfconfigura::puertos_disponibles(), p.port, true);
    auto *velocidad =
        lista("CVelocidad",
              {QStringLiteral("Custom"), QStringLiteral("110"), QStringLiteral("300"), QStringLiteral("600"),
               QStringLiteral("1200"), QStringLiteral("2400"), QStringLiteral("4800"), QStringLiteral("9600"),
               QStringLiteral("14400"), QStringLiteral("19200"), QStringLiteral("38400"),
               QStringLiteral("56000"), QStringLiteral("57600"), QStringLiteral("115200"),
               QStringLiteral("128000"), QStringLiteral("256000")},
              p.baudRate);
    // A free speed value, stored as customBaudRate and limited to 0 through 4,000,000.
    auto *otra = new QSpinBox;
    otra->setObjectName(QStringLiteral("EVelocidad"));
    otra->setRange(0, 4000000);
    otra->setValue(p.customBaudRate);
    auto *datos = lista("CBitsDatos",
                        {QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8")},
                        p.dataBits);
    auto *parada =
        lista("CBitsParada", {QStringLiteral("1"), QStringLiteral("1.5"), QStringLiteral("2")}, p.stopBits);
    auto *paridad = lista("CParidad",
                          {QStringLiteral("None"), QStringLiteral("Odd"), QStringLiteral("Even"),
                           QStringLiteral("Mark"), QStringLiteral("Space")},
                          p.parity);
    auto *flujo = lista("CControlFlujo",
                        {QStringLiteral("Hardware"), QStringLiteral("Software"), QStringLiteral("None"),
                         QStringLiteral("Custom")},
                        p.flowControl);
    auto *botones = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(botones, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(botones, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    auto *form = new QFormLayout(&d);
    form->addRow(QStringLiteral("Puerto"), puerto);
    form->addRow(QStringLiteral("Velocidad"), velocidad);
    form->addRow(QStringLiteral("Velocidad propia"), otra);
    form->addRow(QStringLiteral("Bits de datos"), datos);
    form->addRow(QStringLiteral("Bits de parada"), parada);
    form->addRow(QStringLiteral("Paridad"), paridad);
    form->addRow(QStringLiteral("Control de flujo"), flujo);
    form->addRow(botones);
    kelvaro::ui::Modal::exec(&d);
    p.port = puerto->currentText();
    p.baudRate = velocidad->currentText();
    p.customBaudRate = otra->value();
    p.dataBits = datos->currentText();
    p.stopBits = parada->currentText();
    p.parity = paridad->currentText();
    p.flowControl = flujo->currentText();
}

} // namespace

Tfconfigura::Tfconfigura(QWidget *parent)
    : QDialog(parent)
    , SpeedButton1(new QPushButton(QStringLiteral("F4: Monedero")))
    , SpeedButton2(new QPushButton(QStringLiteral("F7: Balanza")))
{
    setObjectName(QStringLiteral("fconfigura"));
    setWindowTitle(QStringLiteral("Configuración"));
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    // With auto-default off, Enter does not press either button.
    SpeedButton1->setAutoDefault(false);
    SpeedButton2->setAutoDefault(false);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(SpeedButton1);
    layout->addWidget(SpeedButton2);
    connect(SpeedButton1, &QPushButton::clicked, this, &Tfconfigura::SpeedButton1Click);
    connect(SpeedButton2, &QPushButton::clicked, this, &Tfconfigura::SpeedButton2Click);
    FormCreate();
}

void Tfconfigura::FormCreate()
{
    if (fdm)
        fdm->ConfigurarProviders(this);
    // Starts from a default port. The first dialog opened therefore shows defaults, and the second
    // shows what the first left.
    ComPort1 = PuertoSerie();
    const QSize designed(213, 110);
    if (fprincipal) {
        const QSize client = fprincipal->mdiArea()->size();
        // Centres the 213 by 110 size in the MDI area less 120 pixels down and 125 across,
        // rounding up: an 800 by 600 area gives left 231, top 185.
        const int top = int(std::ceil((client.height() - designed.height() - 120) / 2.0));
        const int left = int(std::ceil((client.width() - designed.width() - 125) / 2.0));
        move(fprincipal->mdiArea()->mapToGlobal(QPoint(left, top)));
    }
    resize(designed);
}

QStringList Tfconfigura::puertos_disponibles()
{
    QStringList nombres;
    // System ports come first, in the order reported. The fixed names follow only when not already
    // listed, so no name appears twice.
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        nombres << info.systemLocation();
    for (const char *n : {"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS3", "/dev/ttyUSB0",
                          "/dev/ttyUSB1", "/dev/ttyACM0"})
        if (!nombres.contains(QLatin1String(n)))
            nombres << QString::fromLatin1(n);
    return nombres;
}

void Tfconfigura::configurar_y_guardar(const QString &archivo)
{
    dialogoPuerto(this, ComPort1);
    // The file sits in the main window's application folder. It is written even after Cancel,
    // because the dialog copies its controls back either way.
    QSettings ini(fprincipal->diraplicacion() + QLatin1Char('/') + archivo, QSettings::IniFormat);
    kelvaro::devices::writeSerialLine(ini, ComPort1);
    // sync writes the file out now, so status shows whether the write succeeded. A failure is
    // reported only when the data module exists.
    ini.sync();
    if (ini.status() != QSettings::NoError && fdm)
        fdm->ENoManejada(QStringLiteral("Failed to store settings"));
}

void Tfconfigura::SpeedButton1Click()
{
    configurar_y_guardar(QStringLiteral("cnfptocaj.ini"));
}

void Tfconfigura::SpeedButton2Click()
{
    configurar_y_guardar(QStringLiteral("cnfptobal.ini"));
}

void Tfconfigura::keyPressEvent(QKeyEvent *e)
{
    // F4 and F7 act only with no modifier held. Any other key, Esc included, goes to QDialog's own
    // handling.
    const bool sinModificadores = kelvaro::core::withoutModifiers(e);
    if (sinModificadores && e->key() == Qt::Key_F4) {
        SpeedButton1->click();
        return;
    }
    if (sinModificadores && e->key() == Qt::Key_F7) {
        SpeedButton2->click();
        return;
    }
    QDialog::keyPressEvent(e);
}
