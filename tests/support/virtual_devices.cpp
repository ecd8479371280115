#include "support/virtual_devices.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSerialPort>
#include <QSettings>
#include <QThread>
#include <cups/cups.h>
#include <gtest/gtest.h>

#include "platform/devices/serial_line.h"

namespace kelvaro::test {

namespace {
// Polls every 20 ms without processing events, so it suits conditions that need no event loop,
// such as a file appearing. The condition is checked at least once, even with a zero timeout.
bool waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
    return true;
}

// False on a failed open or a short write. Permissions are set only after closing, for example to
// make the backend script executable.
bool writeFile(const QString &name, const QByteArray &content, QFile::Permissions permissions)
{
    QFile f(name);
    if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size())
        return false;
    f.close();
    return f.setPermissions(permissions);
}
} // namespace

// Unlike waitFor, this processes events, so queued signals and port reads get delivered. With no
// until it spins the full time. It returns nothing, so the caller checks the result itself.
void spin(int ms, const std::function<bool()> &until)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired() && !(until && until())) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
}

// Keeps appending until it holds at least the wanted bytes or time runs out. The result can
// therefore be shorter or longer than bytes.
QByteArray receive(QSerialPort &device, qsizetype bytes, int timeoutMs)
{
    QByteArray got;
    spin(timeoutMs, [&] {
        got += device.readAll();
        return got.size() >= bytes;
    });
    return got;
}

// socat links two raw pseudo-terminals with echo off, at the paths end() and other(), so bytes
// written to one come out of the other.
SerialPair::SerialPair()
{
    m_socat.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_socat.start(QStringLiteral("socat"), {QStringLiteral("pty,raw,echo=0,link=") + end(),
                                            QStringLiteral("pty,raw,echo=0,link=") + other()});
    if (!m_socat.waitForStarted(5000)) {
        ADD_FAILURE() << "socat could not be started (scripts/deps.sh installs it): "
                      << m_socat.errorString().toStdString();
        return;
    }
    // waitForStarted only says socat began running. The links appear later, so their existence is
    // polled.
    m_ready = waitFor([this] { return QFileInfo::exists(end()) && QFileInfo::exists(other()); }, 5000);
    if (!m_ready)
        ADD_FAILURE() << "socat made no pseudo-terminals";
}

// Asks socat to stop and kills it after 3 s. The second wait reaps the process either way.
SerialPair::~SerialPair()
{
    if (m_socat.state() != QProcess::NotRunning) {
        m_socat.terminate();
        if (!m_socat.waitForFinished(3000))
            m_socat.kill();
        m_socat.waitForFinished(3000);
    }
}

// ServerBin points at the bin folder created here, so bin/daemon links the system daemon helpers
// into it and bin/backend holds the backend.
PrivateCups::PrivateCups(const QString &queue)
{
    QDir d(m_dir.path());
    for (const char *sub : {"spool", "cache", "state", "bin/backend"})
        d.mkpath(QLatin1String(sub));
    QFile::link(QStringLiteral("/usr/lib/cups/daemon"), path(QStringLiteral("bin/daemon")));
    const QByteArray root = m_dir.path().toUtf8();
    // The daemon listens only on this socket inside the temporary folder, apart from any system
    // print service.
    const QByteArray socket = root + "/cups.sock";
    // Thanks to ok &&, the first failed write skips the rest.
    bool ok = writeFile(path(QStringLiteral("cupsd.conf")),
                        "Listen " + socket +
                            "\nLogLevel error\nWebInterface No\nBrowsing No\nDefaultAuthType None\n"
                            "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n",
                        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    ok = ok && writeFile(path(QStringLiteral("cups-files.conf")),
                         "ServerRoot " + root + "\nServerBin " + root + "/bin\nRequestRoot " + root +
                             "/spool\nCacheDir " + root + "/cache\nStateDir " + root + "/state\nTempDir " +
                             root + "/spool\nErrorLog " + root + "/error_log\nAccessLog " + root +
                             "/access_log\nPageLog " + root + "/page_log\nPrintcap " + root + "/printcap\n",
                         QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    // The device of the queue: a backend that keeps each job's data and title (argv[3]) in files.
    ok = ok && writeFile(path(QStringLiteral("bin/backend/archivo")),
                         "#!/bin/sh\n"
                         "[ $# -eq 0 ] && { echo 'direct archivo \"Unknown\" \"Archivo\"'; exit 0; }\n"
                         "out=${DEVICE_URI#archivo:}\n"
                         "if [ -n \"$6\" ]; then cat \"$6\" > \"$out.tmp\"; else cat > \"$out.tmp\"; fi\n"
                         "printf '%s' \"$3\" > \"$out.titulo\"\n"
                         "mv \"$out.tmp\" \"$out\"\n",
                         QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (!ok) {
        ADD_FAILURE() << "could not write the print system's files";
        return;
    }
    // -f keeps cupsd in the foreground, so QProcess owns it and terminate stops it. -c and -s
    // select the private files.
    m_cupsd.setProcessChannelMode(QProcess::ForwardedChannels);
    m_cupsd.start(QStringLiteral("cupsd"),
                  {QStringLiteral("-f"), QStringLiteral("-c"), path(QStringLiteral("cupsd.conf")),
                   QStringLiteral("-s"), path(QStringLiteral("cups-files.conf"))});
    if (!m_cupsd.waitForStarted(5000)) {
        ADD_FAILURE() << "cupsd could not be started (scripts/deps.sh installs cups-daemon): "
                      << m_cupsd.errorString().toStdString();
        return;
    }
    // The socket file appearing is taken as the daemon being ready.
    if (!waitFor([&] { return QFileInfo::exists(QString::fromUtf8(socket)); }, 5000)) {
        ADD_FAILURE() << "cupsd did not listen";
        return;
    }
    QProcess lpadmin;
    // CUPS_SERVER makes lpadmin talk to the private daemon. -E enables the queue. The device URI
    // "archivo:<folder>/salida.prn" becomes the output path once the backend strips its scheme.
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CUPS_SERVER"), QString::fromUtf8(socket));
    lpadmin.setProcessEnvironment(env);
    lpadmin.setProcessChannelMode(QProcess::ForwardedChannels);
    lpadmin.start(QStringLiteral("lpadmin"),
                  {QStringLiteral("-p"), queue, QStringLiteral("-E"), QStringLiteral("-v"),
                   QStringLiteral("archivo:") + path(QStringLiteral("salida.prn"))});
    if (!lpadmin.waitForFinished(10000) || lpadmin.exitStatus() != QProcess::NormalExit ||
        lpadmin.exitCode() != 0) {
        ADD_FAILURE() << "lpadmin could not add the raw queue (scripts/deps.sh installs cups-client): "
                      << lpadmin.errorString().toStdString();
        return;
    }
    // From here on, this process's libcups calls go to the private socket.
    cupsSetServer(socket.constData());
    m_ready = true;
}

PrivateCups::~PrivateCups()
{
    // The server is reset first, so no later libcups call in the process is sent to the daemon
    // being stopped.
    cupsSetServer(nullptr);
    if (m_cupsd.state() != QProcess::NotRunning) {
        m_cupsd.terminate();
        if (!m_cupsd.waitForFinished(5000))
            m_cupsd.kill();
        m_cupsd.waitForFinished(3000);
    }
}

// The backend writes each job to a .tmp file and writes the title, then renames the .tmp file to
// salida.prn. So once the file exists, the data is complete and the title is already there. An
// empty result means nothing printed within timeoutMs.
QByteArray PrivateCups::printed(int timeoutMs) const
{
    const QString out = path(QStringLiteral("salida.prn"));
    if (!waitFor([&] { return QFileInfo::exists(out); }, timeoutMs))
        return QByteArray();
    QFile f(out);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Reads without waiting, so it belongs after printed(); before any job it gives an empty string.
QString PrivateCups::title() const
{
    QFile f(path(QStringLiteral("salida.prn.titulo")));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Only the port is set; every other field keeps SerialLine's defaults. QSettings writes the INI
// file when s is destroyed at the end of this function.
void writeSerialSettings(const QString &iniFile, const QString &port)
{
    QSettings s(iniFile, QSettings::IniFormat);
    devices::SerialLine line;
    line.port = port;
    devices::writeSerialLine(s, line);
}

} // namespace kelvaro::test
