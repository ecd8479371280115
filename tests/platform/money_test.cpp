/*
 * Tests Money, a fixed-point amount with four decimals held in a 64-bit raw integer, along with
 * the rounding helpers, the scaled-column conversions and NumberFormat's reading of typed amounts.
 * Parsing, arithmetic and conversions must either give exact results or throw MoneyOverflow when
 * the value would not fit. The rounding tests separate the storage rule, halves away from zero,
 * from the half-even rule. The NumberFormat cases check which text each separator convention
 * accepts and that what a format prints reads back.
 */
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

#include "platform/data/numeric.h"
#include "platform/types/money.h"
#include "platform/types/money_math.h"
#include "platform/types/number_format.h"

using kelvaro::Money;
using kelvaro::MoneyOverflow;
using kelvaro::NumberFormat;

TEST(Money, ParsesAndPrintsExactly)
{
    // toPlainString drops trailing zeros, surrounding blanks are ignored, and a fifth decimal is
    // rounded into the fourth, so 0.00005 becomes 0.0001. Empty text, a decimal comma, letters,
    // two points and a lone sign are refused.
    struct Case
    {
        const char *in;
        const char *plain;
    } cases[] = {{"0.29", "0.29"}, {"1234.5", "1234.5"},  {"-12.0001", "-12.0001"},
                 {"3", "3"},       {"0.00005", "0.0001"}, {"  7.10 ", "7.1"}};
    for (const auto &c : cases) {
        auto m = Money::parse(QString::fromLatin1(c.in));
        ASSERT_TRUE(m.has_value()) << c.in;
        EXPECT_EQ(m->toPlainString().toStdString(), c.plain) << c.in;
    }
    for (const char *bad : {"", "1,5", "abc", "1.2.3", "-"})
        EXPECT_FALSE(Money::parse(QString::fromLatin1(bad)).has_value()) << bad;
}

TEST(Money, TextThatDoesNotFitIsNoAmount)
{
    // raw is the amount times 10000. INT64_MAX, 9223372036854775807, reads as
    // 922337203685477.5807, the largest amount; one unit past either end, or a fifth decimal that
    // rounds past it, is refused. The long tails show that every digit past the fourth decides the
    // rounding: just under half a unit gives raw 0, just over gives 1.
    struct Case
    {
        const char *text;
        std::optional<int64_t> raw;
    } cases[] = {
        {"922337203685477.5807", INT64_MAX},
        {"922337203685477.5808", std::nullopt}, // wrapped to the most negative amount before
        {"922337203685477.58075", std::nullopt},
        {"-922337203685477.5808", INT64_MIN},
        {"-922337203685477.5809", std::nullopt},
        {"99999999999999999999999999", std::nullopt},
        {"0.00004999999999999999999999999999999999999", 0},
        {"0.00005000000000000000000000000000000000001", 1},
    };
    for (const auto &c : cases) {
        const auto m = Money::parse(QString::fromLatin1(c.text));
        ASSERT_EQ(m.has_value(), c.raw.has_value()) << c.text;
        if (c.raw) {
            EXPECT_EQ(m->raw(), *c.raw) << c.text;
        }
    }
}

TEST(Money, EveryOperationThatWouldWrapIsRefused)
{
    const Money max = Money::fromRaw(INT64_MAX);
    const Money min = Money::fromRaw(INT64_MIN);
    const Money big = *Money::parse(QStringLiteral("999999999999"));
    // big is about 10^12 and many about 10^7, so big times many, or big times ten million, is near
    // 10^19, far past the largest amount of about 9.22 x 10^14; big divided by 0.0001 gives about
    // 10^16.
    const Money many = *Money::parse(QStringLiteral("9999999"));
    // Each operation is wrapped in a lambda so that EXPECT_THROW can run it. Rounding max to whole
    // units would reach 922337203685478, one past the top, and INT64_MAX / 1000 whole units would
    // need ten thousand raw units each.
    struct Case
    {
        const char *name;
        std::function<Money()> op;
    } cases[] = {
        {"sum", [&] { return max + Money::fromRaw(1); }},
        {"difference", [&] { return min - Money::fromRaw(1); }},
        {"negation of the most negative", [&] { return -min; }},
        {"added in place",
         [&] {
             Money m = max;
             return m += Money::fromRaw(1);
         }},
        {"subtracted in place",
         [&] {
             Money m = min;
             return m -= Money::fromRaw(1);
         }},
        {"times a count", [&] { return big * 10000000; }},
        {"whole units", [] { return Money::fromInt(INT64_MAX / 1000); }},
        {"price x quantity", [&] { return big.multiplied(many); }},
        {"quotient", [&] { return big.divided(Money::fromRaw(1)); }},
        {"rounded up past the top", [&] { return max.rounded(0); }},
        {"double too large", [] { return Money::fromDouble(1e20); }},
        {"double not a number", [] { return Money::fromDouble(std::nan("")); }},
        {"double infinite", [] { return Money::fromDouble(-std::numeric_limits<double>::infinity()); }},
        {"a wide decimal column's value",
         [] { return Money::fromVariant(kelvaro::data::fromScaled(INT64_MAX, 2)); }},
        {"rounding a product", [&] { return kelvaro::roundHalfEven(kelvaro::percentOf(big, big), 0); }},
        {"keeping a product", [&] { return kelvaro::stored(kelvaro::scaled(big, many, Money::fromInt(1))); }},
    };
    for (const auto &c : cases)
        EXPECT_THROW(c.op(), MoneyOverflow) << c.name;

    // Right at the edges nothing is refused.
    EXPECT_EQ((max - Money::fromRaw(1) + Money::fromRaw(1)).raw(), INT64_MAX);
    EXPECT_EQ(max.rounded(4), max);
    EXPECT_EQ(big.multiplied(Money::fromInt(9)).toPlainString(), QStringLiteral("8999999999991"));
    // A step far larger than the amount rounds it to zero, not to an overflow.
    EXPECT_EQ(kelvaro::roundHalfEven(big, 40), Money());
    EXPECT_EQ(big.rounded(-40), Money());
    // What reaches the error handler says what happened.
    try {
        (void)(max + max);
    } catch (const MoneyOverflow &e) {
        // Only the opening words of the overflow message are checked.
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QStringLiteral("El resultado de una operación")));
    }
}

TEST(Money, SumsHaveNoBinaryError)
{
    Money total;
    // 0.1 is exact with four decimals, so a thousand of them add up to exactly 100, with none of
    // the drift a double would show.
    for (int i = 0; i < 1000; ++i)
        total += *Money::parse(QStringLiteral("0.1"));
    EXPECT_EQ(total, Money::fromInt(100));
}

TEST(Money, EachPurposeRoundsByItsOwnRule)
{
    const auto m = [](const char *t) { return *Money::parse(QString::fromLatin1(t)); };
    // rounded(-digit) gives what is stored, with halves away from zero; roundHalfEven sends halves
    // to the even neighbour. At 2.125 to hundredths that is 2.13 against 2.12; at 1050 to
    // hundreds, 1100 against 1000; 1050.0001 is past the half, so both give 1100; 0.5 to units
    // gives 1 against 0.
    struct Case
    {
        const char *value;
        int digit;
        const char *stored; // what is kept: halves away from zero
        const char *rule;   // the amount rules: halves to the even neighbour
    } cases[] = {
        {"2.125", -2, "2.13", "2.12"},  {"2.135", -2, "2.14", "2.14"}, {"-2.125", -2, "-2.13", "-2.12"},
        {"1050", 2, "1100", "1000"},    {"1150", 2, "1200", "1200"},   {"1050.0001", 2, "1100", "1100"},
        {"-1050", 2, "-1100", "-1000"}, {"0.5", 0, "1", "0"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(m(c.value).rounded(-c.digit), m(c.stored)) << c.value << " at " << c.digit;
        EXPECT_EQ(kelvaro::roundHalfEven(m(c.value), c.digit), m(c.rule)) << c.value << " at " << c.digit;
    }
    // Products and quotients are kept once, from their exact value, by the storage rule; so are values
    // bound to a column with fewer decimals.
    EXPECT_EQ(m("0.0005").multiplied(m("0.5")), m("0.0003"));
    EXPECT_EQ(m("1").divided(m("8")).toPlainString(), QStringLiteral("0.125"));
    EXPECT_EQ(m("0.0001").divided(m("2")), m("0.0001"));
    EXPECT_EQ(kelvaro::stored(kelvaro::percentOf(m("0.0001"), m("50"))), m("0.0001"));
    // Scaling to two decimals follows the storage rule, so 2.125 becomes 213 and -2.125 becomes
    // -213.
    EXPECT_EQ(kelvaro::data::toScaled(QVariant::fromValue(m("2.125")), 2), 213);
    EXPECT_EQ(kelvaro::data::toScaled(QVariant::fromValue(m("-2.125")), 2), -213);
}

TEST(Money, RoundsHalfAwayFromZero)
{
    // rounded(n) keeps n decimals, and a negative n rounds left of the point: 1249.99 at -2 is
    // 1200.
    EXPECT_EQ(Money::parse(QStringLiteral("2.125"))->rounded(2).toString(2), QStringLiteral("2.13"));
    EXPECT_EQ(Money::parse(QStringLiteral("-2.125"))->rounded(2).toString(2), QStringLiteral("-2.13"));
    EXPECT_EQ(Money::parse(QStringLiteral("1249.99"))->rounded(-2).toPlainString(), QStringLiteral("1200"));
    EXPECT_EQ(
        Money::parse(QStringLiteral("19.99"))->multiplied(*Money::parse(QStringLiteral("3"))).toPlainString(),
        QStringLiteral("59.97"));
}

TEST(NumberFormat, ReadsAmountsAsTheyAreShown)
{
    const auto format = [](QChar decimal, QChar group) {
        NumberFormat f;
        f.decimalPoint = decimal;
        f.groupSeparator = group;
        return f;
    };
    const NumberFormat point;                                              // 1,234.50
    const NumberFormat comma = format(QLatin1Char(','), QLatin1Char('.')); // 1.234,50
    const NumberFormat blank = format(QLatin1Char(','), QChar(0x00a0));    // 1 234,50
    // With one convention set, text in the other convention or with a separator out of place is
    // refused with a reason. Under the point format a comma followed by one digit is ambiguous,
    // but a comma followed by three digits is a group, so 1,500 reads as 1500. The blank format
    // accepts groups typed as ordinary spaces or as the no-break space it prints.
    struct Case
    {
        const char *name;
        const NumberFormat &format;
        QString text;
        std::optional<const char *> amount; // none: refused
    } cases[] = {
        {"point: plain", point, QStringLiteral("1500"), "1500"},
        {"point: decimals", point, QStringLiteral("1234.56"), "1234.56"},
        {"point: groups", point, QStringLiteral("1,234,567.5"), "1234567.5"},
        {"point: a decimal comma is ambiguous", point, QStringLiteral("1,5"), std::nullopt},
        {"point: comma groups of two", point, QStringLiteral("12,34.5"), std::nullopt},
        {"point: the other convention", point, QStringLiteral("1.234,56"), std::nullopt},
        {"point: a group after the decimals", point, QStringLiteral("1234.567,8"), std::nullopt},
        {"point: thousands with a comma", point, QStringLiteral("1,500"), "1500"},
        {"comma: decimal comma", comma, QStringLiteral("1,5"), "1.5"},
        {"comma: groups and decimals", comma, QStringLiteral("1.234,56"), "1234.56"},
        {"comma: thousands", comma, QStringLiteral("20.000"), "20000"},
        {"comma: a decimal point is ambiguous", comma, QStringLiteral("1.5"), std::nullopt},
        {"comma: the other convention", comma, QStringLiteral("1,234.56"), std::nullopt},
        {"comma: negative", comma, QStringLiteral("-0,25"), "-0.25"},
        {"comma: leading decimal separator", comma, QStringLiteral(",5"), "0.5"},
        {"blank: a point separates nothing", blank, QStringLiteral("1.234,5"), std::nullopt},
        {"blank groups typed as blanks", blank, QStringLiteral("1 234,5"), "1234.5"},
        {"blank groups as shown", blank, QStringLiteral("1") + QChar(0x00a0) + QStringLiteral("234,5"),
         "1234.5"},
        {"two decimal separators", comma, QStringLiteral("1,2,3"), std::nullopt},
        {"letters", point, QStringLiteral("12a"), std::nullopt},
        {"only a separator", point, QStringLiteral("."), std::nullopt},
        {"too large", point, QStringLiteral("922,337,203,685,478"), std::nullopt},
        {"largest", point, QStringLiteral("922,337,203,685,477.5807"), "922337203685477.5807"},
    };
    for (const auto &c : cases) {
        QString why;
        // read gives no value when it refuses and fills in why; every refusal must come with a
        // reason.
        const auto got = c.format.read(c.text, &why);
        ASSERT_EQ(got.has_value(), c.amount.has_value()) << c.name;
        if (c.amount) {
            EXPECT_EQ(*got, *Money::parse(QString::fromLatin1(*c.amount))) << c.name;
        } else {
            EXPECT_FALSE(why.isEmpty()) << c.name;
        }
    }
    // What one format writes, the same format reads back.
    for (const NumberFormat *f : {&point, &comma, &blank})
        for (const char *v : {"0", "0.5", "-1234567.89", "999999999.99"}) {
            const Money m = *Money::parse(QString::fromLatin1(v));
            // number prints the amount with two decimals in the format's own separators, and read
            // must give back the same amount.
            EXPECT_EQ(f->read(f->number(m, 2)), m) << v;
        }
}
