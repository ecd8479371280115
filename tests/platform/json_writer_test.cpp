/*
 * Checks json::Writer, which builds JSON text through chained begin, member and end calls, and the
 * json::decimal, fixed and integer helpers that turn amounts into number text for it. Each result
 * is parsed back with QJsonDocument, so the tests show that the output is valid JSON holding just
 * the members written.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include "platform/json/json_writer.h"
#include "platform/types/money.h"

using namespace kelvaro;

namespace {

Money m(const char *text)
{
    return *Money::parse(QString::fromLatin1(text));
}

// Parses the text as one JSON object; a parse error fails the test and prints the error together
// with the text.
QJsonObject parsed(const QString &text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << "\n"
                                                     << text.toStdString();
    return doc.object();
}

// Whatever a text holds, it reaches the peer as that text: a reader gets it back unchanged, and nothing of it
// can end the string or add members.
TEST(JsonWriter, EveryStringReadsBackAsWritten)
{
    // Quotes, backslashes, line breaks, control characters, the line and paragraph separators, a
    // string built to close the value and open a new member, non-ASCII text and a null QString.
    const QString texts[] = {
        QStringLiteral("JABON \"REY\" 3 x 1"),
        QStringLiteral("C:\\facturas\\"),
        QStringLiteral("línea uno\r\nlínea dos\tcon tabulador"),
        QString::fromUtf16(u"control \u0001\u001f y separadores \u2028\u2029"),
        QStringLiteral("\", \"env\": \"PRUEBAS"),
        QStringLiteral("ñÑáé € 😀"),
        QString(),
    };
    for (const QString &t : texts) {
        SCOPED_TRACE(t.toStdString());
        json::Writer w;
        w.beginObject()
            .string(QStringLiteral("texto"), t)
            .string(QStringLiteral("otro"), QStringLiteral("x"))
            .endObject();
        ASSERT_TRUE(w.complete());
        // U+2028 must come out escaped, never as the raw character.
        EXPECT_FALSE(w.text().contains(QChar(0x2028)));
        const QJsonObject o = parsed(w.text());
        EXPECT_EQ(o.value(QStringLiteral("texto")).toString(), t);
        // QJsonObject returns its keys sorted, so finding exactly these two keys shows that
        // nothing was added to the object.
        EXPECT_EQ(o.keys(), (QStringList{QStringLiteral("otro"), QStringLiteral("texto")}));
    }
}

TEST(JsonWriter, MembersKeepTheirOrderAndNestingItsCommas)
{
    // The constructor takes the line break and the indent per level, here CRLF and one space, as
    // the expected text shows; an empty object or array stays on one line as {} or [].
    json::Writer w(QStringLiteral("\r\n"), 1);
    w.beginObject();
    w.number(QStringLiteral("zeta"), QStringLiteral("1"));
    w.beginArray(QStringLiteral("alfa"));
    w.beginObject().boolean(QStringLiteral("b"), true).endObject();
    w.beginObject().endObject();
    w.string(QStringLiteral("c"));
    w.endArray();
    w.beginArray(QStringLiteral("vacio")).endArray();
    w.endObject();
    EXPECT_EQ(w.text(),
              QStringLiteral("{\r\n \"zeta\": 1,\r\n \"alfa\": [\r\n  {\r\n   \"b\": true\r\n  },\r\n  "
                             "{},\r\n  \"c\"\r\n ],\r\n \"vacio\": []\r\n}"));
    EXPECT_EQ(parsed(w.text()).value(QStringLiteral("alfa")).toArray().size(), 3);
}

// Amounts are written from the money type, never through a double or the locale: with a point, without
// grouping, at the precision asked.
TEST(JsonWriter, NumbersAreWrittenExactlyWithAPoint)
{
    struct Case
    {
        const char *name;
        QString text;
        const char *expected;
    } cases[] = {
        {"decimal drops trailing zeros", json::decimal(m("1234.5000")), "1234.5"},
        {"decimal of zero", json::decimal(m("0")), "0"},
        {"decimal keeps four places", json::decimal(m("-0.0001")), "-0.0001"},
        {"a large amount exactly", json::decimal(m("912345678901.2345")), "912345678901.2345"},
        {"two decimals below one keep their zero", json::fixed(m("0.5"), 2), "0.50"},
        {"two decimals round half away from zero", json::fixed(m("2.345"), 2), "2.35"},
        {"negative two decimals", json::fixed(m("-2.345"), 2), "-2.35"},
        {"four decimals", json::fixed(m("0.69"), 4), "0.6900"},
        {"an integer", json::integer(9123), "9123"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.text, QLatin1String(c.expected));
        json::Writer w;
        // number takes the value as text and, when the text is a valid number, writes it bare
        // after the key.
        w.beginObject().number(QStringLiteral("n"), c.text).endObject();
        EXPECT_TRUE(w.text().contains(QStringLiteral("\"n\": ") + QLatin1String(c.expected)))
            << w.text().toStdString();
        parsed(w.text());
    }
}

TEST(JsonWriter, TextThatIsNoNumberIsNeverWrittenBare)
{
    for (const char *bad : {"1,5", "1.234,50", "", "12abc", "1 }, \"x\": {", "0x10", "+1", ".5", "NaN"}) {
        SCOPED_TRACE(bad);
        json::Writer w;
        w.beginObject().number(QStringLiteral("n"), QString::fromLatin1(bad)).endObject();
        // isNull is true only for a JSON null, not for a missing key, so each bad text is written
        // as null; a single member in all shows that none of the text became new members.
        EXPECT_TRUE(parsed(w.text()).value(QStringLiteral("n")).isNull());
        EXPECT_EQ(parsed(w.text()).size(), 1);
    }
}

} // namespace
