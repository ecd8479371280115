#pragma once

#include <QString>

class QSerialPort;
class QSettings;

namespace kelvaro::devices {

// Line settings of a serial device as the serial set-up stores them: one section "ComPort1" of an INI
// file with the keys "Port", "BaudRate" (or "Custom" and "CustomBaudRate"), "StopBits", "DataBits",
// "Parity" and "FlowControl".
struct SerialLine
{
    QString port = QStringLiteral("COM1");
    QString baudRate = QStringLiteral("9600"); // or "Custom"
    int customBaudRate = 0;
    QString stopBits = QStringLiteral("1");
    QString dataBits = QStringLiteral("8");
    QString parity = QStringLiteral("None");
    QString flowControl = QStringLiteral("None");
};

// Writes every key into the section, leaving other sections and keys of the file alone.
void writeSerialLine(QSettings &ini, const SerialLine &line);
// The stored settings over `line`: a key that is missing keeps the value it had. False (with *error) when
// the file exists but cannot be read.
bool readSerialLine(const QString &iniPath, SerialLine &line, QString *error);

// The device a port name stands for on this system. Points of sale name their ports the way the
// database has always held them ("COM3"); on Linux COMn is the n-th serial port, /dev/ttyS(n-1). Any
// other name (a device path such as /dev/ttyUSB0, as the set-up offers) is used as it stands.
QString systemPortName(const QString &name);

// Puts the settings on a port that is not open yet: its name (through systemPortName), speed, bits,
// parity and flow control.
void applySerialLine(QSerialPort &port, const SerialLine &line);
// Opens the port for writing and reading with DTR and RTS off (where the line allows it). False with
// *error telling which port and why.
bool openSerialPort(QSerialPort &port, QString *error);

} // namespace kelvaro::devices
