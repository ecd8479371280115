#pragma once

#include <QObject>
#include <QString>
#include <optional>

#include "platform/types/money.h"

class QSerialPort;
class QTimer;

namespace kelvaro::devices {

// How a point of sale describes its scale, so that scales of different makes are read without code.
struct ScaleSettings
{
    QString portText;       // the scale is used only when this begins with "COM"
    int minimumLength = 0;  // of a frame, in characters; 0 = no scale
    int weightPosition = 1; // 1-based, in the frame as cut (and put back in order)
    int weightLength = 0;
    bool reversed = false; // the frame arrives back to front
    QString frameEnd;      // empty = CR LF
    bool polling = false;  // ask for the weight twice a second, else only listen
    double factor = 1.0;   // the weight is multiplied by it

    // Bounds of what a point may describe: no scale sends longer frames or weight fields, and no
    // weighed line holds more than a tonne counted in grams.
    static constexpr int MaximumFrame = 1024;
    static constexpr int MaximumWeightLength = 32;
    static constexpr double MaximumFactor = 1000000.0;
    static constexpr int64_t MaximumQuantity = 1000000;

    // Why a point with a scale cannot read it with these settings (in Spanish, naming the column to
    // fix); empty when it can.
    QString problem() const;
};

// Cuts frames out of what the scale sends and reads the weight of each. The rules are those the point's
// settings were tuned to: a technician reads the positions off the frame shown for each reading.
class ScaleFrameCutter
{
public:
    explicit ScaleFrameCutter(const ScaleSettings &settings);

    struct Frame
    {
        QString shown; // the frame as cut, a comma and its length
        // weight x factor; none for a weight that is not a number, not above 0 or beyond any scale
        std::optional<Money> quantity;
    };
    // Appends what arrived; a frame once one is complete. What waits is bounded: beyond a few frames'
    // worth, the oldest characters go.
    std::optional<Frame> feed(const QByteArray &received);
    void clear() { m_buffer.clear(); }
    const QString &buffer() const { return m_buffer; }

private:
    ScaleSettings m_settings;
    QString m_buffer;
};

// The scale of a till: reading starts for a weighed line and lasts until the next line is inserted.
class Scale : public QObject
{
    Q_OBJECT
public:
    explicit Scale(QObject *parent = nullptr);
    ~Scale() override;

    // Starts reading (again, when already reading) with the line settings of the scale's INI file.
    // Nothing happens without a "COM" port text or with a minimum length of 0; settings that cannot be
    // read (ScaleSettings::problem) are said through `failed` and open nothing.
    void start(const ScaleSettings &settings, const QString &iniPath);
    // Stops reading: no more polls, the buffer is cleared and the port closed.
    void stop();
    // Asks the scale for its weight: ENQ, and DC1 100 ms later. Each poll starts a fresh frame.
    void poll();
    bool reading() const;

    QSerialPort *port() const { return m_port; }
    QTimer *pollTimer() const { return m_pollTimer; }
    const ScaleFrameCutter *cutter() const { return m_cutter.has_value() ? &*m_cutter : nullptr; }

signals:
    void quantityRead(kelvaro::Money quantity);
    void frameShown(const QString &text);
    // The port could not be opened or was lost. Said once until the port works again, however many
    // readings or polls follow.
    void failed(const QString &message);

private:
    void received();
    void fail(const QString &message);

    QSerialPort *m_port;
    QTimer *m_pollTimer;
    QTimer *m_dc1Timer;
    std::optional<ScaleFrameCutter> m_cutter;
    QString m_lastFailure;
};

} // namespace kelvaro::devices
