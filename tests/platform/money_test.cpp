#include <gtest/gtest.h>

#include "platform/types/money.h"

using kelvaro::Money;

TEST(Money, ParsesAndPrintsExactly)
{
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

TEST(Money, SumsHaveNoBinaryError)
{
    Money total;
    for (int i = 0; i < 1000; ++i)
        total += *Money::parse(QStringLiteral("0.1"));
    EXPECT_EQ(total, Money::fromInt(100));
}

TEST(Money, RoundsHalfAwayFromZero)
{
    EXPECT_EQ(Money::parse(QStringLiteral("2.125"))->rounded(2).toString(2), QStringLiteral("2.13"));
    EXPECT_EQ(Money::parse(QStringLiteral("-2.125"))->rounded(2).toString(2), QStringLiteral("-2.13"));
    EXPECT_EQ(Money::parse(QStringLiteral("1249.99"))->rounded(-2).toPlainString(), QStringLiteral("1200"));
    EXPECT_EQ(
        Money::parse(QStringLiteral("19.99"))->multiplied(*Money::parse(QStringLiteral("3"))).toPlainString(),
        QStringLiteral("59.97"));
}

TEST(Money, ReadsDatabaseValuesInExponentNotationExactly)
{
    struct Case
    {
        const char *in;
        const char *plain;
    } cases[] = {{"5e+05", "500000"},   {"1.344e+06", "1344000"}, {"-2.5E+03", "-2500"},
                 {"1.25e-2", "0.0125"}, {"7e-05", "0.0001"},      {"9.12345678901e+11", "912345678901"}};
    for (const auto &c : cases)
        EXPECT_EQ(Money::fromVariant(QString::fromLatin1(c.in)).toPlainString().toStdString(), c.plain)
            << c.in;
    for (const char *bad : {"e5", "1e", "1.2.3e4", "1e99", "abc"})
        EXPECT_FALSE(Money::parseExponent(QString::fromLatin1(bad)).has_value()) << bad;
}
