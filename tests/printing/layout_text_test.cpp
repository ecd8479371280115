/*
 * Tests the text-layout helpers used by printing. It covers layoutText, which cuts text to a
 * length from a 1-based first character, may back up to a blank under the word rule, and may widen
 * a blank so the text fills the length. It also covers plainLayoutText, which ignores both flags,
 * the layoutDecimals and layoutAmount parsers, and NumberFormat grouping, rounding and currency
 * placement. The table tests run every case and attach its name or value to a failure, so one bad
 * case does not hide the others.
 */
#include <gtest/gtest.h>

#include "platform/types/number_format.h"
#include "printing/layout.h"
#include "printing/layout_text.h"
#include "support/testdb.h"

using namespace kelvaro;
using namespace kelvaro::printing;

namespace {

// Fills the four LayoutItem fields the cases vary: a length that may be absent, the first
// character, the word-cut flag and the alignment flag. Both flags go in as Latin-1 text.
LayoutItem textItem(std::optional<int> length, int first, const char *cut, const char *align)
{
    LayoutItem it;
    it.DAFO_LONG = length;
    it.DAFO_INI = first;
    it.DAFO_CORTARPALABRAS = QString::fromLatin1(cut);
    it.DAFO_JUSTIFICA = QString::fromLatin1(align);
    return it;
}

// Cases read as follows. An absent length or a zero length prints nothing. "S" or an empty flag
// cuts plainly, so length 20 leaves the partial word "R". "N" drops that partial word. Plain first
// 3 with length 4 takes characters 3 to 6, "MACE". Under "A", "TOTAL 1.234" is 11 characters for
// length 12, so its blank doubles. "A B C D E F" is 11 characters for length 13, so its first
// blank gains two and the rest shifts unchanged. Text with no blank stays as it is.
TEST(LayoutText, CutsByLengthStartWordsAndWidening)
{
    const QString almacen = QStringLiteral("ALMACEN CENTRAL DE REPUESTOS");
    struct Case
    {
        const char *name;
        QString text;
        std::optional<int> length;
        int first;
        const char *cut;
        const char *align;
        QString printed;
    } cases[] = {
        {"no length prints nothing", almacen, std::nullopt, 1, "S", "", {}},
        {"length zero prints nothing", almacen, 0, 1, "S", "", {}},
        {"plain cut splits a word", almacen, 20, 1, "S", "", QStringLiteral("ALMACEN CENTRAL DE R")},
        {"empty word flag splits too", almacen, 20, 1, "", "", QStringLiteral("ALMACEN CENTRAL DE R")},
        {"word rule ends at the last blank", almacen, 20, 1, "N", "", QStringLiteral("ALMACEN CENTRAL DE")},
        {"word rule starts at a blank", almacen, 20, 21, "N", "", QStringLiteral(" REPUESTOS")},
        {"plain cut from a first character", almacen, 4, 3, "S", "", QStringLiteral("MACE")},
        {"first character below one starts the text", almacen, 7, 0, "S", "", QStringLiteral("ALMACEN")},
        {"first character past the end", almacen, 5, 40, "S", "", {}},
        // End window 5..6 for L = 6: its last blank sits at e = 5 itself, so the plain cut applies.
        {"blank at the window's first place", QStringLiteral("ABCD EFGHIJ"), 6, 1, "N", "",
         QStringLiteral("ABCD E")},
        // Start window w = 6 - 1 = 5 .. 6: the blank at 5 is w itself, so the text starts at 6.
        {"start blank at the window's first place", QStringLiteral("ABCD EFGHIJ"), 5, 6, "N", "",
         QStringLiteral("EFGHI")},
        {"short text under the word rule", QStringLiteral("CAJA 1"), 20, 1, "N", "",
         QStringLiteral("CAJA 1")},
        {"widened to the length", QStringLiteral("TOTAL 1.234"), 12, 1, "S", "A",
         QStringLiteral("TOTAL  1.234")},
        {"short text is not widened", QStringLiteral("TOTAL 123"), 12, 1, "S", "A",
         QStringLiteral("TOTAL 123")},
        {"widening moves the rest as a block", QStringLiteral("A B C D E F"), 13, 1, "S", "A",
         QStringLiteral("A   B C D E F")},
        {"no blank, no widening", QStringLiteral("ABCDEFGHIJK"), 12, 1, "S", "A",
         QStringLiteral("ABCDEFGHIJK")},
    };
    // The case name is streamed into the failure message, so a broken row identifies itself while
    // the remaining rows still run.
    for (const Case &c : cases)
        EXPECT_EQ(layoutText(c.text, textItem(c.length, c.first, c.cut, c.align)), c.printed) << c.name;
}

TEST(LayoutText, PlainCutIgnoresWordsAndWidening)
{
    // The flags here are "N" and "A", which layoutText would apply. The plain cut still splits the
    // word "R" and adds no blanks, so both flags are ignored.
    const LayoutItem it = textItem(20, 1, "N", "A");
    EXPECT_EQ(plainLayoutText(QStringLiteral("ALMACEN CENTRAL DE REPUESTOS"), it),
              QStringLiteral("ALMACEN CENTRAL DE R"));
    // Length zero yields an empty string from the plain cut as well.
    EXPECT_EQ(plainLayoutText(QStringLiteral("ALMACEN"), textItem(0, 1, "S", "")), QString());
}

TEST(LayoutText, DecimalsAndAmounts)
{
    // A digit string gives its own count. An empty or non-numeric pattern such as "#,##0" falls
    // back to 2 decimals.
    EXPECT_EQ(layoutDecimals(QStringLiteral("0")), 0);
    EXPECT_EQ(layoutDecimals(QStringLiteral("3")), 3);
    EXPECT_EQ(layoutDecimals(QString()), 2);
    EXPECT_EQ(layoutDecimals(QStringLiteral("#,##0")), 2);

    bool ok = false;
    // An empty value, whether a null variant or a blank string, gives no amount but leaves ok
    // true. A caller therefore must test ok and not only the optional.
    EXPECT_FALSE(layoutAmount(QVariant(), &ok));
    EXPECT_TRUE(ok);
    EXPECT_FALSE(layoutAmount(QStringLiteral("  "), &ok));
    EXPECT_TRUE(ok);
    // The raw value is the text with the point removed, 912345678901.2345 × 10^4 =
    // 9123456789012345, so Money keeps four decimals.
    EXPECT_EQ(*layoutAmount(QStringLiteral("912345678901.2345"), &ok), Money::fromRaw(9123456789012345));
    EXPECT_EQ(*layoutAmount(QVariant(qlonglong(-7)), &ok), Money::fromInt(-7));
    EXPECT_EQ(*layoutAmount(QStringLiteral("1e+05"), &ok),
              Money::fromInt(100000)); // text in exponent notation
    EXPECT_TRUE(ok);
    // A trailing non-digit sets ok to false. ok is written on every call, which is why the earlier
    // successes reset it to true.
    layoutAmount(QStringLiteral("12a"), &ok);
    EXPECT_FALSE(ok);
}

TEST(NumberFormat, GroupsRoundsAndPlacesTheSymbol)
{
    // A comma decimal point, dot grouping and a "$ " prefix, so each expected string shows every
    // setting at once.
    NumberFormat co;
    co.decimalPoint = QLatin1Char(',');
    co.groupSeparator = QLatin1Char('.');
    co.currencyPrefix = QStringLiteral("$ ");
    struct Case
    {
        const char *value;
        int decimals;
        bool currency;
        const char *text;
    } cases[] = {
        {"1234567.895", 2, false, "1.234.567,90"},
        {"1234567.895", 0, false, "1.234.568"},
        {"999.5", 0, true, "$ 1.000"},
        {"0", 2, true, "$ 0,00"},
        {"-1234.5", 2, true, "-$ 1.234,50"},
        {"-0.004", 2, false, "0,00"},
        {"12.3456", 6, false, "12,345600"},
        {"5", -1, false, "5"},
        {"922337203685477.5807", 4, false, "922.337.203.685.477,5807"},
    };
    for (const auto &c : cases) {
        // Dereferenced without a check, so every value in the table must parse.
        const Money m = *Money::parse(QString::fromLatin1(c.value));
        EXPECT_EQ(c.currency ? co.currency(m, c.decimals) : co.number(m, c.decimals),
                  QString::fromUtf8(c.text))
            << c.value;
    }
    // The third argument false turns grouping off, so 1234.5 prints as "1234,5" with no dot.
    EXPECT_EQ(co.number(*Money::parse(QStringLiteral("1234.5")), 1, false), QStringLiteral("1234,5"));
}

} // namespace
