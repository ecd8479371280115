/*
 * Stores a serial line's settings in the ComPort1 section of an INI file and puts them on a
 * QSerialPort. A caller fills a SerialLine with defaults, lets readSerialLine overlay the stored
 * keys, passes the line to applySerialLine before the port opens and then calls openSerialPort.
 * Every value stays text until applySerialLine translates it. Texts it does not recognise leave
 * the port's setting unchanged, except flow control, which falls back to none.
 */
#include "platform/devices/serial_line.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSerialPort>
#include <QSettings>

namespace kelvaro::devices {

namespace {
const QString Section = QStringLiteral("ComPort1");
}

void writeSerialLine(QSettings &ini, const SerialLine &line)
{
    ini.beginGroup(Section);
    ini.setValue(QStringLiteral("Port"), line.port);
    ini.setValue(QStringLiteral("BaudRate"), line.baudRate);
    // CustomBaudRate is written only for a Custom rate, so a file switched back to a fixed rate
    // may keep an older CustomBaudRate key.
    if (line.baudRate == QLatin1String("Custom"))
        ini.setValue(QStringLiteral("CustomBaudRate"), QString::number(line.customBaudRate));
    ini.setValue(QStringLiteral("StopBits"), line.stopBits);
    ini.setValue(QStringLiteral("DataBits"), line.dataBits);
    ini.setValue(QStringLiteral("Parity"), line.parity);
    ini.setValue(QStringLiteral("FlowControl"), line.flowControl);
    ini.endGroup();
}

bool readSerialLine(const QString &iniPath, SerialLine &line, QString *error)
{
    const QFileInfo info(iniPath);
    // A file that does not exist is no error: QSettings finds no keys, and every field keeps the
    // value the caller put in.
    if (info.exists() && !info.isReadable()) {
        if (error)
            *error = QStringLiteral("No se puede leer el archivo ") + iniPath;
        return false;
    }
    QSettings ini(iniPath, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError) {
        if (error)
            *error = QStringLiteral("El archivo ") + iniPath + QStringLiteral(" no tiene un formato válido");
        return false;
    }
    ini.beginGroup(Section);
    // Only keys present in the file overwrite a field; a key present with an empty value does
    // replace it with an empty text.
    auto text = [&ini](const char *key, QString &value) {
        const QVariant v = ini.value(QLatin1String(key));
        if (v.isValid())
            value = v.toString();
    };
    text("Port", line.port);
    text("BaudRate", line.baudRate);
    bool ok = false;
    // The custom rate is parsed on its own because it is an int; a missing or non-numeric value
    // keeps the earlier number.
    const int custom = ini.value(QStringLiteral("CustomBaudRate")).toString().toInt(&ok);
    if (ok)
        line.customBaudRate = custom;
    text("StopBits", line.stopBits);
    text("DataBits", line.dataBits);
    text("Parity", line.parity);
    text("FlowControl", line.flowControl);
    return true;
}

QString systemPortName(const QString &name)
{
#ifdef Q_OS_WIN
    return name;
#else
    // COM3 becomes /dev/ttyS2. COM0, lower-case names and leading zeros such as COM03 do not match
    // and pass through unchanged.
    static const QRegularExpression com(QStringLiteral("^COM([1-9][0-9]*)$"));
    const auto m = com.match(name);
    if (!m.hasMatch())
        return name;
    return QStringLiteral("/dev/ttyS") + QString::number(m.captured(1).toInt() - 1);
#endif
}

void applySerialLine(QSerialPort &port, const SerialLine &line)
{
    port.setPortName(systemPortName(line.port));
    bool ok = false;
    // A non-numeric rate text yields 0 from toInt, and a Custom rate of 0 stays 0; either leaves
    // the port's speed as it was.
    const int baud =
        line.baudRate == QLatin1String("Custom") ? line.customBaudRate : line.baudRate.toInt(&ok);
    if (baud > 0)
        port.setBaudRate(baud);
    // A value the set-up never writes leaves the port's own setting in place.
    const int bits = line.dataBits.toInt(&ok);
    // Texts are matched with exact case. Data bits outside 5 to 8, stop bits other than 1, 1.5 and
    // 2, and parity names missing from the table all leave the port's setting.
    if (ok && bits >= 5 && bits <= 8)
        port.setDataBits(QSerialPort::DataBits(bits));
    if (line.stopBits == QLatin1String("1"))
        port.setStopBits(QSerialPort::OneStop);
    else if (line.stopBits == QLatin1String("1.5"))
        port.setStopBits(QSerialPort::OneAndHalfStop);
    else if (line.stopBits == QLatin1String("2"))
        port.setStopBits(QSerialPort::TwoStop);
    static const QHash<QString, QSerialPort::Parity> parities{
        {QStringLiteral("None"), QSerialPort::NoParity},
        {QStringLiteral("Odd"), QSerialPort::OddParity},
        {QStringLiteral("Even"), QSerialPort::EvenParity},
        {QStringLiteral("Mark"), QSerialPort::MarkParity},
        {QStringLiteral("Space"), QSerialPort::SpaceParity}};
    if (parities.contains(line.parity))
        port.setParity(parities.value(line.parity));
    if (line.flowControl == QLatin1String("Hardware"))
        port.setFlowControl(QSerialPort::HardwareControl);
    else if (line.flowControl == QLatin1String("Software"))
        port.setFlowControl(QSerialPort::SoftwareControl);
    else
        port.setFlowControl(QSerialPort::NoFlowControl);
}

bool openSerialPort(QSerialPort &port, QString *error)
{
    // An open port is closed and reopened, so the call also serves a port this object already has
    // open.
    if (port.isOpen())
        port.close();
    if (!port.open(QIODevice::ReadWrite)) {
        if (error)
            *error = port.portName() + QStringLiteral(": ") + port.errorString();
        return false;
    }
    // Not every line has modem control (a USB adapter without it, a virtual port): then there is
    // nothing to switch off.
    port.setDataTerminalReady(false);
    // Under hardware flow control the port drives RTS itself, so it is left alone.
    if (port.flowControl() != QSerialPort::HardwareControl)
        port.setRequestToSend(false);
    // The error state is reset so that a successful open reports no error left from switching the
    // control lines.
    port.clearError();
    return true;
}

} // namespace kelvaro::devices
