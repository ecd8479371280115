#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>

class QSerialPort;

namespace kelvaro::devices {

// The cash drawer of a till, wired to a serial port or behind the receipt printer. The drawer port text
// of the point of sale chooses: "COM..." a serial port, "USB..." or "LPT..." the receipt printer, anything
// else (lower case included) no drawer.
class CashDrawer : public QObject
{
    Q_OBJECT
public:
    enum class Channel { None, Serial, Printer };
    static Channel channelOf(const QString &portText);

    // Five bytes the drawer's serial interface takes as "open".
    static QByteArray serialPulse();
    // ESC p 0 100 250: a pulse on connector pin 2, 200 ms on, 500 ms off.
    static QByteArray printerPulse();

    explicit CashDrawer(const QString &portText, QObject *parent = nullptr);
    ~CashDrawer() override;

    // Serial drawers: opens the port once, with the line settings of the drawer's INI file (a "Port" entry
    // there names the device). A failure is reported and the drawer stays without a working port.
    void openPort(const QString &iniPath);
    // One pulse. The printer's name is asked for only on the printer channel; an empty name gives no pulse.
    void pulse(const std::function<QString()> &printerName);

    QSerialPort *port() const { return m_port; }

    // Where failures of the serial port go (the program's error handler).
    std::function<void(const QString &)> onError;

private:
    void report(const QString &message);

    QString m_portText;
    QSerialPort *m_port;
};

} // namespace kelvaro::devices
