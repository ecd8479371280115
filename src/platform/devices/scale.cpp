/*
 * Reads a till's weighing scale over a serial port. Scale opens the port from the point's settings
 * overlaid by the INI line settings. When polling, it sends ENQ and then DC1 100 ms later, every
 * 500 ms. Every chunk that arrives goes to a ScaleFrameCutter, which gathers characters until a
 * frame can be cut, takes the weight field and multiplies it by the factor. Scale emits the cut
 * frame as frameShown and, when the weight is usable, quantityRead; fail drops a failure message
 * equal to the last one.
 */
#include "platform/devices/scale.h"

#include <cmath>
#include <QSerialPort>
#include <QTimer>

#include "platform/devices/serial_line.h"

namespace kelvaro::devices {

namespace {
// Takes every code point up to and including the blank (0x20), which covers the C0 controls, plus
// DEL (0x7f).
bool blankOrControl(QChar c)
{
    return c.unicode() <= 0x20 || c.unicode() == 0x7f;
}

// Strips such characters from both ends only, so a control inside the text stays: "\x02 12.5\r"
// gives "12.5".
QString trimmedOfControls(const QString &s)
{
    qsizetype a = 0, b = s.size();
    while (a < b && blankOrControl(s[a]))
        ++a;
    while (b > a && blankOrControl(s[b - 1]))
        --b;
    return s.mid(a, b - a);
}
} // namespace

// The checks run in a fixed order and only the first rule broken is reported, so correcting one
// column can bring up the next.
QString ScaleSettings::problem() const
{
    const auto wrong = [](const char *what, const QString &rule) {
        return QStringLiteral("La balanza de este punto de venta no está bien configurada: %1 %2. Corrija "
                              "el punto de venta; mientras tanto digite la cantidad.")
            .arg(QLatin1String(what), rule);
    };
    if (minimumLength < 1 || minimumLength > MaximumFrame)
        return wrong("la longitud mínima de la trama (PTVT_BALLONC)",
                     QStringLiteral("debe estar entre 1 y %1").arg(MaximumFrame));
    if (weightPosition < 1 || weightPosition > MaximumFrame)
        return wrong("la posición del peso (PTVT_BALPOSP)",
                     QStringLiteral("debe estar entre 1 y %1").arg(MaximumFrame));
    if (weightLength < 1 || weightLength > MaximumWeightLength)
        return wrong("la longitud del peso (PTVT_BALLPESO)",
                     QStringLiteral("debe estar entre 1 y %1").arg(MaximumWeightLength));
    if (frameEnd.size() > MaximumFrame)
        return wrong("el fin de trama (PTVT_BALCAR)", QStringLiteral("es demasiado largo"));
    // NaN fails every comparison, so it is refused here too.
    if (!(factor > 0 && factor <= MaximumFactor))
        return wrong(
            "el factor (PTVT_BALFACTOR)",
            QStringLiteral("debe ser un número mayor que 0 y hasta %1").arg(MaximumFactor, 0, 'f', 0));
    return {};
}

// An empty frame end is replaced here, so feed always searches for a non-empty end.
ScaleFrameCutter::ScaleFrameCutter(const ScaleSettings &settings)
    : m_settings(settings)
{
    if (m_settings.frameEnd.isEmpty())
        m_settings.frameEnd = QStringLiteral("\r\n");
}

std::optional<ScaleFrameCutter::Frame> ScaleFrameCutter::feed(const QByteArray &received)
{
    // Bytes are taken as Latin-1, one character per byte, so the lengths and positions in the
    // settings count bytes.
    m_buffer += QString::fromLatin1(received);
    // A line noise or a scale that never ends its frames must not fill the memory of the till.
    constexpr qsizetype Bound = 4 * ScaleSettings::MaximumFrame;
    // With MaximumFrame at 1024 the buffer never holds more than 4096 characters, and the newest
    // are the ones kept.
    if (m_buffer.size() > Bound)
        m_buffer = m_buffer.right(Bound);
    // p is one past the index where the first frame end begins, and 0 when there is none. An end
    // at index 8 gives p = 9, and a 15-character buffer is then cut to its last 10 characters.
    const qsizetype p = m_buffer.indexOf(m_settings.frameEnd) + 1;
    // Without a frame end the buffer is still cut once it reaches minimumLength, so a scale that
    // sends no end is read by length alone.
    if (p == 0 && m_buffer.size() < m_settings.minimumLength)
        return std::nullopt;
    // The cut the settings in the field were tuned to: with a frame end, the last p + 1 characters.
    if (p > 0 && m_buffer.size() > p + 1)
        m_buffer = m_buffer.right(p + 1);
    // Whatever remains after the cut must still reach minimumLength, or the characters wait for
    // more data.
    if (m_buffer.size() < m_settings.minimumLength)
        return std::nullopt;
    QString frame = m_buffer;
    // Reversal happens before the comma swap and before the weight is taken, so weightPosition
    // counts in the restored order.
    if (m_settings.reversed)
        std::reverse(frame.begin(), frame.end());
    // Decimal commas become points, which leaves the comma appended below as the only one in
    // shown.
    frame.replace(QLatin1Char(','), QLatin1Char('.'));
    Frame out;
    out.shown = frame + QLatin1Char(',') + QString::number(frame.size());
    // A position below 1 is taken as 1, and a field running past the end is cut short by mid. With
    // position 3 and length 5, "WT0.250kg" gives "0.250".
    const QString weight =
        trimmedOfControls(frame.mid(std::max(m_settings.weightPosition, 1) - 1, m_settings.weightLength));
    // The buffer is emptied once a frame is cut, even when its weight proves unusable, so the next
    // frame starts from fresh characters.
    m_buffer.clear();
    // A weight that is no number, zero, or beyond what any scale weighs is a misread frame: ignored like
    // one. A negative weight is kept: the scale tares a returned article that way and the line becomes a
    // return.
    const std::optional<Money> w = Money::parse(weight);
    if (!w || *w == Money())
        return out;
    // A weight of 0.250 with factor 1000 gives 250. A product of 0, or one beyond 1000000 in
    // magnitude, leaves quantity empty while the frame is still returned.
    const double q = w->toDouble() * m_settings.factor;
    if (q != 0 && std::abs(q) <= double(ScaleSettings::MaximumQuantity))
        out.quantity = Money::fromDouble(q);
    return out;
}

Scale::Scale(QObject *parent)
    : QObject(parent)
    , m_port(new QSerialPort(this))
    , m_pollTimer(new QTimer(this))
    , m_dc1Timer(new QTimer(this))
{
    // The 500 ms interval is the twice-a-second polling. The DC1 timer fires once per poll on a
    // precise timer, so the gap after ENQ stays close to 100 ms.
    m_pollTimer->setInterval(500);
    m_dc1Timer->setSingleShot(true);
    m_dc1Timer->setTimerType(Qt::PreciseTimer);
    m_dc1Timer->setInterval(100);
    connect(m_pollTimer, &QTimer::timeout, this, &Scale::poll);
    connect(m_dc1Timer, &QTimer::timeout, this, [this] {
        // The port may have been stopped or lost during the wait, so DC1 is written only to an
        // open port.
        if (m_port->isOpen())
            m_port->write("\x11", 1);
    });
    connect(m_port, &QSerialPort::readyRead, this, &Scale::received);
    // stop() runs before fail(), so the port is already closed when listeners hear of the loss,
    // and later errors from it are ignored by the isOpen test.
    connect(m_port, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) {
        // A port that goes away while reading (an adapter pulled out) ends the reading once.
        if (m_port->isOpen() && (e == QSerialPort::ResourceError || e == QSerialPort::WriteError ||
                                 e == QSerialPort::ReadError)) {
            const QString message = QStringLiteral("Se perdió la comunicación con la balanza en el puerto ") +
                                    m_port->portName() + QStringLiteral(": ") + m_port->errorString();
            stop();
            fail(message);
        }
    });
}

Scale::~Scale() = default;

bool Scale::reading() const
{
    return m_port->isOpen();
}

void Scale::fail(const QString &message)
{
    // Only a repeat of the latest message is dropped: failures A, B, A are all emitted. Start
    // clears the memory after a successful open.
    if (message == m_lastFailure)
        return;
    m_lastFailure = message;
    emit failed(message);
}

void Scale::start(const ScaleSettings &settings, const QString &iniPath)
{
    // These checks return before stop(), so a reading already running is left as it is.
    if (!settings.portText.startsWith(QLatin1String("COM")) || settings.minimumLength == 0)
        return;
    stop();
    if (const QString problem = settings.problem(); !problem.isEmpty()) {
        fail(problem);
        return;
    }
    // The point's port text and 2400 baud are only defaults: keys present in the INI file replace
    // them, the Port key included.
    SerialLine line;
    line.port = settings.portText;
    line.baudRate = QStringLiteral("2400");
    QString error;
    if (!readSerialLine(iniPath, line, &error)) {
        fail(QStringLiteral("No se pudo configurar el puerto de la balanza: ") + error);
        return;
    }
    applySerialLine(*m_port, line);
    if (!openSerialPort(*m_port, &error)) {
        fail(QStringLiteral("No se pudo abrir el puerto de la balanza ") + error +
             QStringLiteral(". Digite la cantidad."));
        return;
    }
    m_lastFailure.clear();
    // The new cutter replaces any earlier one, carrying the new settings and an empty buffer.
    m_cutter.emplace(settings);
    if (settings.polling) {
        // The first poll goes out at once instead of after the first 500 ms.
        poll();
        m_pollTimer->start();
    }
}

void Scale::stop()
{
    m_pollTimer->stop();
    m_dc1Timer->stop();
    if (m_cutter)
        m_cutter->clear();
    if (m_port->isOpen())
        m_port->close();
}

void Scale::poll()
{
    if (!m_port->isOpen())
        return;
    // Dropping the partial frame of the previous poll keeps one answer from being joined to
    // leftovers.
    if (m_cutter)
        m_cutter->clear();
    m_port->write("\x05", 1);
    // The wait before DC1 runs on a timer rather than blocking, so the till keeps answering the keyboard.
    m_dc1Timer->start();
}

void Scale::received()
{
    // The port is drained even without a cutter, so unread data does not pile up in the port.
    const QByteArray data = m_port->readAll();
    if (!m_cutter)
        return;
    const auto frame = m_cutter->feed(data);
    if (!frame)
        return;
    // Every cut frame is shown, including those with no usable weight, so positions can be tuned
    // from the display.
    emit frameShown(frame->shown);
    if (frame->quantity)
        emit quantityRead(*frame->quantity);
}

} // namespace kelvaro::devices
