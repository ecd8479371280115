/*
 * Opens a till's cash drawer through the channel its port text selects: a serial port set up from
 * an INI file, or a raw job sent to the receipt printer. Both openPort and pulse go through
 * channelOf, so a port text other than COM, USB or LPT does nothing. For a serial drawer, openPort
 * must run before pulse, since pulse only writes to a port that is already open. Serial failures
 * go through report, which uses onError when it is set; a missing printer goes straight to the
 * message box.
 */
#include "platform/devices/cash_drawer.h"

#include <QSerialPort>

#include "platform/devices/serial_line.h"
#include "platform/print/raw_job.h"
#include "platform/ui/messages.h"

namespace kelvaro::devices {

CashDrawer::Channel CashDrawer::channelOf(const QString &portText)
{
    // Only the first three characters count, and the comparison is case-sensitive: "COM7" means
    // serial, while "com7" means no drawer.
    const QString prefix = portText.left(3);
    if (prefix == QLatin1String("COM"))
        return Channel::Serial;
    if (prefix == QLatin1String("USB") || prefix == QLatin1String("LPT"))
        return Channel::Printer;
    return Channel::None;
}

QByteArray CashDrawer::serialPulse()
{
    return QByteArray("\x01\x01\x01\x00\x00", 5);
}

QByteArray CashDrawer::printerPulse()
{
    return QByteArray("\x1b\x70\x00\x64\xfa", 5);
}

CashDrawer::CashDrawer(const QString &portText, QObject *parent)
    : QObject(parent)
    , m_portText(portText)
    , m_port(new QSerialPort(this))
{}

CashDrawer::~CashDrawer() = default;

void CashDrawer::report(const QString &message)
{
    if (onError)
        onError(message);
    else
        ui::Messages::error(message);
}

void CashDrawer::openPort(const QString &iniPath)
{
    if (channelOf(m_portText) != Channel::Serial)
        return;
    SerialLine line; // 9600 baud, 8 data bits, no parity, 1 stop bit, no flow control
    line.port = m_portText;
    QString error;
    // When the settings cannot be read the port stays closed, so each later pulse fails the isOpen
    // check and reports again.
    if (!readSerialLine(iniPath, line, &error)) {
        report(QStringLiteral("No se pudo configurar el puerto del cajón monedero: ") + error);
        return;
    }
    applySerialLine(*m_port, line);
    if (!openSerialPort(*m_port, &error))
        report(QStringLiteral("No se pudo abrir el puerto del cajón monedero ") + error);
}

void CashDrawer::pulse(const std::function<QString()> &printerName)
{
    switch (channelOf(m_portText)) {
    case Channel::None:
        return;
    case Channel::Serial: {
        const QByteArray bytes = serialPulse();
        // The write waits until the five bytes have left, as the caller goes on to print right after.
        const bool sent = m_port->isOpen() && m_port->write(bytes) == bytes.size() &&
                          (m_port->bytesToWrite() == 0 || m_port->waitForBytesWritten(2000));
        // A port that was never opened, a short write and a write still pending after two seconds
        // all end here.
        if (!sent)
            report(QStringLiteral("No se pudo abrir el cajón monedero por el puerto ") + m_port->portName() +
                   QStringLiteral(": ") + m_port->errorString());
        return;
    }
    case Channel::Printer: {
        const QString name = printerName ? printerName() : QString();
        if (name.isEmpty())
            return;
        // Once the printer is found, a failing job is left alone: the sale is already closed.
        if (print::sendRawJob(name, QStringLiteral("Abrir cajon"), printerPulse()) ==
            print::RawJobResult::PrinterNotFound)
            ui::Messages::error(QStringLiteral("Impresora ") + name + QStringLiteral(" no encontrada."));
        return;
    }
    }
}

} // namespace kelvaro::devices
