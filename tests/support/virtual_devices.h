#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>

class QSerialPort;

namespace kelvaro::test {

// Runs the event loop for a while, or until the condition holds.
void spin(int ms, const std::function<bool()> &until = {});
// What the device end received, running the event loop until `bytes` arrived or the time is up.
QByteArray receive(QSerialPort &device, qsizetype bytes, int timeoutMs = 3000);

// Writes the serial set-up's file of a device (cnfptocaj.ini, cnfptobal.ini): the given port, the rest of
// the line as the set-up starts it.
void writeSerialSettings(const QString &iniFile, const QString &port);

// Two pseudo-terminals joined by socat: what is written to one end is read at the other, as on a null-
// modem cable. The program under test opens end(); the test plays the device on other(). A missing socat
// fails the test that needs it.
class SerialPair
{
public:
    SerialPair();
    ~SerialPair();
    bool ready() const { return m_ready; }
    QString end() const { return m_dir.path() + QStringLiteral("/programa"); }
    QString other() const { return m_dir.path() + QStringLiteral("/dispositivo"); }

private:
    QTemporaryDir m_dir;
    QProcess m_socat;
    bool m_ready = false;
};

// A print system of the test's own: a private cupsd on a socket of a temporary folder, with one raw queue
// whose device is a file (a backend that writes each job's data and title there). The client side of this
// process is pointed at it for the fixture's lifetime. A missing cupsd or lpadmin fails the test.
class PrivateCups
{
public:
    explicit PrivateCups(const QString &queue);
    ~PrivateCups();
    bool ready() const { return m_ready; }
    // The data of the last job the queue printed, waiting up to a few seconds for it.
    QByteArray printed(int timeoutMs = 5000) const;
    // The title of that job.
    QString title() const;

private:
    QString path(const QString &name) const { return m_dir.path() + QLatin1Char('/') + name; }
    QTemporaryDir m_dir;
    QProcess m_cupsd;
    bool m_ready = false;
};

} // namespace kelvaro::test
