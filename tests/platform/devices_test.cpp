/*
 * Checks the till's device layer against virtual serial pairs and a private print queue. Helpers
 * open the device end of a serial pair and write the ini file that the code under test reads.
 * Table tests cover how port text picks a drawer channel, how port names and ini sections become
 * QSerialPort settings, and how ScaleFrameCutter turns arriving chunks into shown text and a
 * quantity. Port-backed tests then start a CashDrawer or Scale from that ini and check the bytes
 * the device end receives, the signals emitted, and that failures are reported once.
 */
#include <QElapsedTimer>
#include <QSerialPort>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

#include "platform/devices/cash_drawer.h"
#include "platform/devices/scale.h"
#include "platform/devices/serial_line.h"
#include "platform/print/raw_job.h"
#include "platform/ui/messages.h"
#include "support/fuzz.h"
#include "support/testdb.h"
#include "support/virtual_devices.h"

using namespace kelvaro;
using namespace kelvaro::devices;

namespace {

// Renders bytes as space-separated hex pairs such as "01 01 01 00 00", so a byte mismatch prints
// readably in a failure.
QString hex(const QByteArray &b)
{
    return QString::fromLatin1(b.toHex(' '));
}

// The device end of a pair, opened the way a drawer or a scale would be.
std::unique_ptr<QSerialPort> device(const test::SerialPair &pair)
{
    // pair.end() goes into the ini for the code under test, so this port on the other end plays
    // the drawer or scale; EXPECT rather than ASSERT because gtest's ASSERT macros need a void
    // function.
    auto p = std::make_unique<QSerialPort>(pair.other());
    EXPECT_TRUE(p->open(QIODevice::ReadWrite)) << p->errorString().toStdString();
    return p;
}

// Fills only port and baud rate and leaves every other field at SerialLine's defaults; the
// settings reach the file by the time QSettings is destroyed, so the ini is complete when this
// returns.
void writeIni(const QString &path, const QString &port, const QString &baud = QStringLiteral("9600"))
{
    QSettings ini(path, QSettings::IniFormat);
    SerialLine line;
    line.port = port;
    line.baudRate = baud;
    writeSerialLine(ini, line);
}

// The prefix match is case-sensitive and exact: "COM" alone is serial, while "com3", a leading
// blank and the too-short "CO" choose no channel.
TEST(DrawerChannel, OnlyTheExactPrefixChoosesAChannel)
{
    const struct
    {
        const char *text;
        CashDrawer::Channel channel;
    } cases[] = {
        {"COM3", CashDrawer::Channel::Serial},    {"COM", CashDrawer::Channel::Serial},
        {"USB001", CashDrawer::Channel::Printer}, {"LPT1", CashDrawer::Channel::Printer},
        {"com3", CashDrawer::Channel::None},      {"", CashDrawer::Channel::None},
        {" COM3", CashDrawer::Channel::None},     {"/dev/ttyS0", CashDrawer::Channel::None},
        {"CO", CashDrawer::Channel::None},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CashDrawer::channelOf(QString::fromLatin1(c.text)), c.channel) << c.text;
}

// Traced from the table: COMn maps to /dev/ttyS(n-1), so COM12 gives ttyS11, while lowercase
// names, COM0 and paths that are already system names pass through unchanged.
TEST(SerialLineSettings, PortNamesAndStoredValues)
{
    const struct
    {
        const char *name, *device;
    } names[] = {{"COM1", "/dev/ttyS0"},
                 {"COM12", "/dev/ttyS11"},
                 {"com1", "com1"},
                 {"COM0", "COM0"},
                 {"/dev/ttyUSB0", "/dev/ttyUSB0"}};
    for (const auto &n : names)
        EXPECT_EQ(systemPortName(QString::fromLatin1(n.name)), QString::fromLatin1(n.device)) << n.name;

    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("cnfptobal.ini"));
    SerialLine line;
    line.port = QStringLiteral("COM3");
    line.baudRate = QStringLiteral("2400");
    QString error;
    // The ini does not exist yet: reading still succeeds and leaves COM3 and 2400 as the caller
    // set them.
    ASSERT_TRUE(readSerialLine(ini, line, &error)) << "a missing file keeps the reader's own values";
    EXPECT_EQ(line.port, QStringLiteral("COM3"));
    EXPECT_EQ(line.baudRate, QStringLiteral("2400"));

    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // ComPort2 comes first and carries a Port, but only ComPort1's values reach the line; ComPort1
    // has no Port, so COM3 stays.
    f.write("[ComPort2]\nPort=COM9\n[ComPort1]\nBaudRate=Custom\nCustomBaudRate=31250\nParity=Even\n");
    f.close();
    ASSERT_TRUE(readSerialLine(ini, line, &error));
    EXPECT_EQ(line.port, QStringLiteral("COM3")) << "only the set-up's own section counts";
    EXPECT_EQ(line.baudRate, QStringLiteral("Custom"));
    EXPECT_EQ(line.customBaudRate, 31250);
    EXPECT_EQ(line.parity, QStringLiteral("Even"));
    // No DataBits key was written, so the line still holds 8.
    EXPECT_EQ(line.dataBits, QStringLiteral("8"));

    QSerialPort port;
    // COM3 is mapped as above, so portName() gives ttyS2; the "Custom" baud rate makes the port
    // take customBaudRate, 31250.
    applySerialLine(port, line);
    EXPECT_EQ(port.portName(), QStringLiteral("ttyS2"));
    EXPECT_EQ(port.baudRate(), 31250);
    EXPECT_EQ(port.parity(), QSerialPort::EvenParity);
}

// One cutter scenario: the settings, the chunks fed in turn, the text the frame reports, and the
// expected quantity as decimal text, nullopt when the frame gives none.
struct FrameCase
{
    const char *name;
    ScaleSettings settings;
    std::vector<QByteArray> chunks; // as they arrive
    std::optional<QString> shown;   // none: still waiting for more
    std::optional<const char *> quantity;
};

// The weight position is counted from 1: with position 2 and length 7, " 001.250\r\n" gives the
// field "001.250".
ScaleSettings balanza(int minimo = 10, int posicion = 2, int largo = 7)
{
    ScaleSettings s;
    s.portText = QStringLiteral("COM1");
    s.minimumLength = minimo;
    s.weightPosition = posicion;
    s.weightLength = largo;
    return s;
}

// problem() returns an empty string for usable settings, and otherwise a message that opens with
// the fixed sentence and names the offending column.
TEST(ScaleFrames, SettingsAreCheckedWhenRead)
{
    struct Case
    {
        const char *name;
        std::function<void(ScaleSettings &)> change;
        const char *column; // named in the message; null: usable
    } cases[] = {
        {"as the point describes it", [](ScaleSettings &) {}, nullptr},
        {"frame length beyond any scale", [](ScaleSettings &s) { s.minimumLength = 5000; }, "PTVT_BALLONC"},
        {"negative frame length", [](ScaleSettings &s) { s.minimumLength = -1; }, "PTVT_BALLONC"},
        {"weight before the frame", [](ScaleSettings &s) { s.weightPosition = 0; }, "PTVT_BALPOSP"},
        {"no weight length", [](ScaleSettings &s) { s.weightLength = 0; }, "PTVT_BALLPESO"},
        {"weight longer than any number", [](ScaleSettings &s) { s.weightLength = 500; }, "PTVT_BALLPESO"},
        {"factor zero", [](ScaleSettings &s) { s.factor = 0; }, "PTVT_BALFACTOR"},
        {"negative factor", [](ScaleSettings &s) { s.factor = -1000; }, "PTVT_BALFACTOR"},
        {"factor not a number", [](ScaleSettings &s) { s.factor = std::nan(""); }, "PTVT_BALFACTOR"},
        {"huge factor", [](ScaleSettings &s) { s.factor = 1e300; }, "PTVT_BALFACTOR"},
    };
    for (const auto &c : cases) {
        ScaleSettings s = balanza();
        c.change(s);
        const QString problem = s.problem();
        if (!c.column) {
            EXPECT_TRUE(problem.isEmpty()) << c.name << ": " << problem.toStdString();
            continue;
        }
        EXPECT_TRUE(problem.contains(QLatin1String(c.column))) << c.name << ": " << problem.toStdString();
        EXPECT_TRUE(problem.startsWith(QStringLiteral("La balanza de este punto de venta no está bien "
                                                      "configurada")))
            << c.name;
    }
}

// The existing comment covers why; this loop checks both cases, a megabyte ending with a frame end
// and one without.
TEST(ScaleFrames, WhatArrivesAtOnceIsBounded)
{
    // Line noise faster than the till reads it: a megabyte in one read, with or without a frame end,
    // are cut to a bounded tail before they are looked at or shown.
    for (const QByteArray &end : {QByteArray("\r\n"), QByteArray()}) {
        ScaleFrameCutter cutter(balanza());
        const auto frame = cutter.feed(QByteArray(1024 * 1024, '7') + end);
        ASSERT_TRUE(frame.has_value());
        // The extra 8 leaves room for the ",<length>" suffix that shown text carries, as in "
        // 001.250\r\n,10".
        EXPECT_LE(frame->shown.size(), 4 * ScaleSettings::MaximumFrame + 8);
        EXPECT_FALSE(frame->quantity.has_value()) << "7,777,777 is beyond any scale";
        EXPECT_TRUE(cutter.buffer().isEmpty());
    }
}

// Random and mutated frames under random settings a point may have: nothing crashes, what waits stays
// bounded, and a quantity read is never zero and always within what a scale weighs.
TEST(ScaleFrames, MutatedFramesNeverGiveAnAbsurdQuantity)
{
    // The seed goes into every failure message, so a failing round can be replayed with the same
    // random choices.
    const quint32 seed = test::fuzzSeed();
    QRandomGenerator random(seed);
    const QList<QByteArray> samples{
        " 001.250\r\n", "\n\r052.100 ", "+01.234=", "ST,GS,+0001.250kg\r\n", " -00.150\r\n", "002.500K"};
    const int rounds = test::fuzzRounds(5000);
    int read = 0;
    for (int i = 0; i < rounds; ++i) {
        // Frame length is 1 to 40, position 1 to 20 and weight length 1 to 12. The settings are
        // reversed in one round of four, use "=" as frame end in one of three, and use factor 1000
        // in one of three.
        ScaleSettings s = balanza(1 + random.bounded(40), 1 + random.bounded(20), 1 + random.bounded(12));
        s.reversed = random.bounded(4) == 0;
        s.frameEnd = random.bounded(3) == 0 ? QStringLiteral("=") : QString();
        s.factor = random.bounded(3) == 0 ? 1000.0 : 1.0;
        // Only settings that pass problem() are fed, so the bounds below are checked for usable
        // settings only.
        ASSERT_TRUE(s.problem().isEmpty()) << s.problem().toStdString();
        ScaleFrameCutter cutter(s);
        for (int chunk = 0; chunk < 4; ++chunk) {
            const QByteArray in = test::mutated(samples[random.bounded(int(samples.size()))], random);
            const auto frame = cutter.feed(in);
            // Checked after every chunk, not just at the end, so a buffer that grows and later
            // shrinks still fails.
            ASSERT_LE(cutter.buffer().size(), 4 * ScaleSettings::MaximumFrame)
                << "seed " << seed << ", round " << i;
            if (frame && frame->quantity) {
                ++read;
                ASSERT_NE(*frame->quantity, Money()) << "seed " << seed << ", round " << i;
                // max(q, -q) is the absolute value, so the same bound holds for returns (negative
                // weights) and for sales.
                ASSERT_LE(std::max(*frame->quantity, -*frame->quantity), Money::fromInt(ScaleSettings::MaximumQuantity))
                    << "seed " << seed << ", round " << i;
            }
        }
    }
    // Counts frames that gave a quantity, so the loop is known to reach the reading path and not
    // only the rejection paths.
    EXPECT_GT(read, 0) << "most edits leave a weight to read";
}

// Each case is traced on balanza()'s 10-byte frame with the weight at position 2 and length 7,
// unless the case sets its own.
TEST(ScaleFrames, CutAndReadAsThePointDescribesItsScale)
{
    ScaleSettings invertida = balanza();
    invertida.reversed = true;
    ScaleSettings porMil = balanza();
    porMil.factor = 1000;
    ScaleSettings igual = balanza(8, 2, 6);
    igual.frameEnd = QStringLiteral("=");
    ScaleSettings sinFin = balanza(8, 1, 6);
    sinFin.frameEnd = QStringLiteral("#");

    // A comma separator is shown as a point; the reversed frame "\n\r052.100 " read backwards is "
    // 001.250\r\n"; factor 1000 turns 0.5 into 500 and 1000.00 into 1000000, which is still read,
    // while 9999.99 times 1000 is not.
    const FrameCase cases[] = {
        {"CR LF frame", balanza(), {" 001.250\r\n"}, QStringLiteral(" 001.250\r\n,10"), "1.25"},
        {"comma as decimal separator",
         balanza(),
         {" 001,250\r\n"},
         QStringLiteral(" 001.250\r\n,10"),
         "1.25"},
        {"arrives in pieces", balanza(), {" 00", "1.2", "50\r\n"}, QStringLiteral(" 001.250\r\n,10"), "1.25"},
        {"reversed frame is put back in order",
         invertida,
         {"\n\r052.100 "},
         QStringLiteral(" 001.250\r\n,10"),
         "1.25"},
        {"factor 1000", porMil, {" 000.500\r\n"}, QStringLiteral(" 000.500\r\n,10"), "500"},
        // A weight below zero is the scale's way of weighing a returned article: a return line.
        {"negative weight", balanza(), {" -00.150\r\n"}, QStringLiteral(" -00.150\r\n,10"), "-0.15"},
        {"negative beyond what any scale weighs",
         porMil,
         {"-9999.99\r\n"},
         QStringLiteral("-9999.99\r\n,10"),
         std::nullopt},
        {"not a number", balanza(), {" NaN    \r\n"}, QStringLiteral(" NaN    \r\n,10"), std::nullopt},
        {"beyond what any scale weighs",
         porMil,
         {" 9999.99\r\n"},
         QStringLiteral(" 9999.99\r\n,10"),
         std::nullopt},
        {"the most a line takes", porMil, {" 1000.00\r\n"}, QStringLiteral(" 1000.00\r\n,10"), "1000000"},
        {"huge digits",
         balanza(10, 1, 30),
         {"999999999999999999999999999999\r\n"},
         QStringLiteral("999999999999999999999999999999\r\n,32"),
         std::nullopt},
        {"letters in the weight",
         balanza(),
         {" 00A.250\r\n"},
         QStringLiteral(" 00A.250\r\n,10"),
         std::nullopt},
        {"blanks only", balanza(), {"         \n"}, QStringLiteral("         \n,10"), std::nullopt},
        {"zero weight", balanza(), {" 000.000\r\n"}, QStringLiteral(" 000.000\r\n,10"), std::nullopt},
        {"short frame waits", balanza(), {"1.25\r\n"}, std::nullopt, std::nullopt},
        {"weight field past the end of the frame",
         balanza(10, 5, 9),
         {" 001.250\r\n"},
         QStringLiteral(" 001.250\r\n,10"),
         "0.25"},
        {"what follows the frame end moves the cut",
         balanza(),
         {" 001.250\r\n 0"},
         QStringLiteral("01.250\r\n 0,10"),
         "1.25"},
        {"own frame end first: only its last characters stay",
         igual,
         {"=ST,+1.234"},
         std::nullopt,
         std::nullopt},
        {"own frame end, weight in place", igual, {"+01.234="}, QStringLiteral("+01.234=,8"), "1.234"},
        {"no frame end: cut by length", sinFin, {"002.500K"}, QStringLiteral("002.500K,8"), "2.5"},
    };
    // Each case gets a fresh cutter, so no bytes carry over from the case before.
    for (const auto &c : cases) {
        ScaleFrameCutter cutter(c.settings);
        std::optional<ScaleFrameCutter::Frame> frame;
        for (const QByteArray &chunk : c.chunks) {
            // Only the final chunk may complete a frame; "arrives in pieces" yields nothing until
            // "50\r\n" brings the buffer to ten bytes.
            EXPECT_FALSE(frame) << c.name << ": a frame before its last piece";
            frame = cutter.feed(chunk);
        }
        ASSERT_EQ(frame.has_value(), c.shown.has_value()) << c.name;
        if (!frame) {
            // "1.25\r\n" is six bytes, under the minimum of ten, so no frame comes out and the
            // bytes wait in the buffer.
            EXPECT_FALSE(cutter.buffer().isEmpty()) << c.name << ": a waiting frame is kept";
            continue;
        }
        EXPECT_EQ(frame->shown, *c.shown) << c.name;
        EXPECT_TRUE(cutter.buffer().isEmpty()) << c.name;
        ASSERT_EQ(frame->quantity.has_value(), c.quantity.has_value()) << c.name;
        if (c.quantity) {
            // Compared as Money values, so "1.25" and "1.250" count as equal.
            EXPECT_EQ(*frame->quantity, *Money::parse(QString::fromLatin1(*c.quantity))) << c.name;
        }
    }
}

// With a serial drawer, openPort takes the device from the ini's Port, here pair.end(), at 9600
// baud with no flow control. Each pulse writes the same five bytes and never calls the printer
// callback.
TEST(CashDrawerSerial, SendsTheFiveBytesToTheConfiguredDevice)
{
    test::SerialPair pair;
    ASSERT_TRUE(pair.ready());
    auto dev = device(pair);
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("cnfptocaj.ini"));
    writeIni(ini, pair.end());

    CashDrawer drawer(QStringLiteral("COM3"));
    std::vector<QString> errors;
    drawer.onError = [&](const QString &e) { errors.push_back(e); };
    drawer.openPort(ini);
    ASSERT_TRUE(drawer.port()->isOpen()) << (errors.empty() ? std::string() : errors.front().toStdString());
    EXPECT_EQ(drawer.port()->baudRate(), 9600);
    EXPECT_EQ(drawer.port()->flowControl(), QSerialPort::NoFlowControl);

    // pulse takes a callback that returns a printer name; the serial channel must not call it, and
    // the empty callback on the second pulse shows it is not needed.
    drawer.pulse([] {
        ADD_FAILURE() << "a serial drawer asks for no printer";
        return QString();
    });
    // receive waits for exactly five bytes; readAll afterwards being empty proves no extra bytes
    // follow either pulse.
    EXPECT_EQ(hex(test::receive(*dev, 5)), QStringLiteral("01 01 01 00 00"));
    drawer.pulse({});
    EXPECT_EQ(hex(test::receive(*dev, 5)), QStringLiteral("01 01 01 00 00"));
    EXPECT_TRUE(dev->readAll().isEmpty());
    EXPECT_TRUE(errors.empty());
}

// The ini points at a path inside the temporary directory that was never created, so opening fails
// at once.
TEST(CashDrawerSerial, APortThatCannotOpenIsReportedAndEachPulseFails)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("cnfptocaj.ini"));
    writeIni(ini, dir.filePath(QStringLiteral("no-existe")));
    CashDrawer drawer(QStringLiteral("COM3"));
    std::vector<QString> errors;
    drawer.onError = [&](const QString &e) { errors.push_back(e); };
    drawer.openPort(ini);
    // openPort reports the failure once, and its message ends with the port path it tried.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("No se pudo abrir el puerto del cajón monedero ")))
        << errors[0].toStdString();
    EXPECT_TRUE(errors[0].contains(QLatin1String("no-existe")));
    drawer.pulse({});
    drawer.pulse({});
    // Each pulse on a closed port reports again: one error for opening plus one per pulse makes
    // three.
    EXPECT_EQ(errors.size(), 3u);
}

// Each test gets a private queue named TICKETS, whose printed() and title() return the last job's
// bytes and title, and scripted messages that record what would have been shown.
class RawPrinting : public ::testing::Test
{
protected:
    test::PrivateCups cups{QStringLiteral("TICKETS")};
    ui::ScriptedMessages messages;
};

TEST_F(RawPrinting, TheJobReachesTheQueueUnchanged)
{
    ASSERT_TRUE(cups.ready());
    // The explicit length 8 is needed because the literal contains a zero byte, so the bytes after
    // it are sent too.
    QByteArray data("\x1b\x70\x00\x64\xfa\x00\x0a\xff", 8);
    EXPECT_EQ(print::sendRawJob(QStringLiteral("TICKETS"), QStringLiteral("Abrir cajon"), data),
              print::RawJobResult::Sent);
    EXPECT_EQ(hex(cups.printed()), hex(data));
    EXPECT_EQ(cups.title(), QStringLiteral("Abrir cajon"));
    // A queue that does not exist, or an empty name, gives PrinterNotFound instead of a send.
    EXPECT_EQ(print::sendRawJob(QStringLiteral("OTRA"), QStringLiteral("x"), data),
              print::RawJobResult::PrinterNotFound);
    EXPECT_EQ(print::sendRawJob(QString(), QStringLiteral("x"), data), print::RawJobResult::PrinterNotFound);
}

// USB001 and LPT1 choose the printer channel and ask the callback for a queue name; the lowercase
// "lpt1" chooses none, so its callback is never called and asked stays at 1.
TEST_F(RawPrinting, DrawerBehindThePrinter)
{
    ASSERT_TRUE(cups.ready());
    int asked = 0;
    CashDrawer usb(QStringLiteral("USB001"));
    usb.pulse([&] {
        ++asked;
        return QStringLiteral("TICKETS");
    });
    EXPECT_EQ(hex(cups.printed()), QStringLiteral("1b 70 00 64 fa"));
    EXPECT_EQ(asked, 1);

    CashDrawer lpt(QStringLiteral("LPT1"));
    // An empty queue name sends nothing and shows no message, as the empty shownTexts() check then
    // confirms.
    lpt.pulse([] { return QString(); });
    CashDrawer none(QStringLiteral("lpt1"));
    none.pulse([&] {
        ++asked;
        return QStringLiteral("TICKETS");
    });
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(ui::Messages::shownTexts().isEmpty());

    // An unknown queue shows a message on every pulse, so two pulses give two identical texts.
    usb.pulse([] { return QStringLiteral("CAJA-9"); });
    usb.pulse([] { return QStringLiteral("CAJA-9"); });
    EXPECT_EQ(ui::Messages::takeShownTexts(),
              QStringList(2, QStringLiteral("Impresora CAJA-9 no encontrada.")));
}

// SetUp opens the device end, writes the ini with 4800 baud, and collects the three Scale signals
// in vectors the tests inspect.
class ScaleOnPort : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pair.ready());
        dev = device(pair);
        writeIni(ini, pair.end(), QStringLiteral("4800"));
        QObject::connect(&scale, &Scale::quantityRead, [this](Money q) { quantities.push_back(q); });
        QObject::connect(&scale, &Scale::frameShown, [this](const QString &t) { shown.push_back(t); });
        QObject::connect(&scale, &Scale::failed, [this](const QString &t) { failures.push_back(t); });
    }

    test::SerialPair pair;
    std::unique_ptr<QSerialPort> dev;
    // dir must stay declared before ini, because ini's initializer calls dir.filePath and members
    // are built in declaration order.
    QTemporaryDir dir;
    QString ini = dir.filePath(QStringLiteral("cnfptobal.ini"));
    // Declared after pair, dev and dir, so scale is destroyed first, while the serial pair and the
    // ini still exist.
    Scale scale;
    std::vector<Money> quantities;
    std::vector<QString> shown;
    std::vector<QString> failures;
};

// The device end answers the second byte of each poll. polls.size() is 2 on the first answer and 4
// on the second, so the replies are 0.500 and then 1.250, which factor 1000 reads as 500 and 1250.
TEST_F(ScaleOnPort, PollsTwiceASecondAndReadsTheAnswer)
{
    ScaleSettings s = balanza();
    s.polling = true;
    s.factor = 1000;
    QElapsedTimer clock;
    std::vector<std::pair<qint64, char>> polls;
    QObject::connect(dev.get(), &QSerialPort::readyRead, [&] {
        for (char c : dev->readAll()) {
            polls.emplace_back(clock.elapsed(), c);
            if (c == '\x11')
                dev->write(polls.size() < 3 ? " 000.500\r\n" : " 001.250\r\n");
        }
    });
    clock.start();
    scale.start(s, ini);
    ASSERT_TRUE(scale.reading());
    EXPECT_EQ(scale.port()->baudRate(), 4800) << "the stored speed replaces the scale's own 2400";
    // Waits up to 1.3 s for six bytes, that is, three polls.
    test::spin(1300, [&] { return polls.size() >= 6; });
    scale.stop();

    // Two bytes per poll: the first goes out at once and the second after a short wait, and the
    // same pair starts again about every half second.
    ASSERT_GE(polls.size(), 4u);
    EXPECT_EQ(polls[0].second, '\x05');
    EXPECT_EQ(polls[1].second, '\x11');
    EXPECT_EQ(polls[2].second, '\x05');
    EXPECT_EQ(polls[3].second, '\x11');
    EXPECT_LT(polls[0].first, 100) << "the first poll goes at once";
    const qint64 dc1 = polls[1].first - polls[0].first;
    // Measured where the device reads them, through socat and a loaded machine: bounds that tell the
    // wait from none without depending on the scheduler (at load 25 the ENQ alone reached the device
    // 41 ms late, leaving 59 ms of the 100 ms wait in view).
    EXPECT_GE(dc1, 40);
    EXPECT_LT(dc1, 300);
    const qint64 period = polls[2].first - polls[0].first;
    EXPECT_GE(period, 400);
    EXPECT_LT(period, 900);

    ASSERT_GE(quantities.size(), 2u);
    EXPECT_EQ(quantities[0], Money::fromInt(500));
    EXPECT_EQ(quantities[1], Money::fromInt(1250));
    // The shown text is the raw frame plus ",10", the frame length.
    EXPECT_EQ(shown.front(), QStringLiteral(" 000.500\r\n,10"));
    EXPECT_TRUE(failures.empty());

    // Stopped: no more polls, the port is closed.
    const size_t before = polls.size();
    // 700 ms is longer than one poll period, so a timer left running would have added bytes.
    test::spin(700);
    EXPECT_EQ(polls.size(), before);
    EXPECT_FALSE(scale.reading());
}

// Frames with a letter or only blanks emit no quantityRead, so no quantity from a bad frame
// replaces the last one. A good frame then reads 2.125 unchanged, because the factor is left at
// its default.
TEST_F(ScaleOnPort, ListensWithoutPollingAndKeepsTheQuantityOnBadFrames)
{
    scale.start(balanza(), ini);
    ASSERT_TRUE(scale.reading());
    dev->write(" 00A.250\r\n");
    dev->write("          \r\n");
    test::spin(300);
    EXPECT_TRUE(quantities.empty());
    dev->write(" 002.125\r\n");
    test::spin(2000, [&] { return !quantities.empty(); });
    ASSERT_EQ(quantities.size(), 1u);
    EXPECT_EQ(quantities[0], *Money::parse(QStringLiteral("2.125")));
    // Without polling the scale only listens; one byte within 700 ms would mean it had asked.
    EXPECT_TRUE(test::receive(*dev, 1, 700).isEmpty()) << "a listening scale is never asked";
    EXPECT_TRUE(failures.empty());
}

// Minimum length 0, or the lowercase port text "com1", each leave the scale off with no timer.
// Unlike unreadable settings, neither emits a failure.
TEST_F(ScaleOnPort, NothingOpensWithoutAPortOrAFrameLength)
{
    for (ScaleSettings s : {balanza(0), balanza()}) {
        if (s.minimumLength != 0)
            s.portText = QStringLiteral("com1");
        s.polling = true;
        scale.start(s, ini);
        EXPECT_FALSE(scale.reading());
        EXPECT_FALSE(scale.pollTimer()->isActive());
    }
    EXPECT_TRUE(failures.empty());
}

// The NaN factor fails problem(), so start stops before any port opens; three tries give a single
// failure that names PTVT_BALFACTOR.
TEST_F(ScaleOnPort, SettingsThatCannotBeReadAreSaidOnceAndOpenNothing)
{
    ScaleSettings s = balanza();
    s.factor = std::nan("");
    s.polling = true;
    for (int i = 0; i < 3; ++i)
        scale.start(s, ini);
    EXPECT_FALSE(scale.reading());
    EXPECT_FALSE(scale.pollTimer()->isActive());
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_TRUE(failures[0].contains(QStringLiteral("PTVT_BALFACTOR"))) << failures[0].toStdString();
    EXPECT_TRUE(test::receive(*dev, 1, 300).isEmpty()) << "nothing is asked of the scale";
}

TEST_F(ScaleOnPort, APortThatCannotOpenIsSaidOnce)
{
    writeIni(ini, dir.filePath(QStringLiteral("no-existe")));
    ScaleSettings s = balanza();
    s.polling = true;
    // Repeated start and poll calls on a port that cannot open emit no further failures, and poll
    // sends nothing.
    for (int i = 0; i < 3; ++i) {
        scale.start(s, ini);
        scale.poll();
    }
    test::spin(600);
    EXPECT_FALSE(scale.reading());
    EXPECT_FALSE(scale.pollTimer()->isActive());
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_TRUE(failures[0].startsWith(QStringLiteral("No se pudo abrir el puerto de la balanza ")))
        << failures[0].toStdString();

    // Once the port works again, a later failure is said again.
    writeIni(ini, pair.end());
    scale.start(s, ini);
    EXPECT_TRUE(scale.reading());
    writeIni(ini, dir.filePath(QStringLiteral("no-existe")));
    scale.start(s, ini);
    EXPECT_EQ(failures.size(), 2u);
}

} // namespace
