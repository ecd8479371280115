// Price rounding and the weekday bits of price lists.
#include <gtest/gtest.h>

#include "articles/price_rules.h"
#include "articles/tfdmart.h"
#include "support/testdb.h"

using kelvaro::Money;
namespace rules = kelvaro::articles;

namespace {

// Dereferences the parse result, so every literal given here must be a valid amount.
Money m(const char *t)
{
    return *Money::parse(QLatin1String(t));
}

// Digit d rounds to a multiple of 10^d, and a negative d rounds to decimals. Digit 5 rounds to a
// multiple of 50. A value exactly halfway goes to the even neighbour, which for 50 is the multiple
// of 100: 1225 → 1200, 1275 → 1300, 125 → 100, 13.5 → 14, 2.975 → 2.98.
TEST(PriceRules, RoundingDigitsHalvesToTheEvenNeighbour)
{
    struct Case
    {
        const char *precio;
        int digito;
        const char *esperado;
    } cases[] = {
        {"1234", 5, "1250"},    {"1225", 5, "1200"},       {"1275", 5, "1300"},
        {"75", 5, "100"},       {"125", 5, "100"},         {"175", 5, "200"},
        {"225", 5, "200"},      {"1250", 2, "1200"},       {"1350", 2, "1400"},
        {"1249.99", 2, "1200"}, {"1250.01", 2, "1300"},    {"12.5", 0, "12"},
        {"13.5", 0, "14"},      {"125", 1, "120"},         {"135", 1, "140"},
        {"2500", 3, "2000"},    {"3500", 3, "4000"},       {"1.005", -2, "1.00"},
        {"1.015", -2, "1.02"},  {"2.975", -2, "2.98"},     {"-1250", 2, "-1200"},
        {"-1350", 2, "-1400"},  {"0.00005", -4, "0.0001"}, {"999.9999", -5, "999.9999"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(rules::roundPrice(m(c.precio), std::nullopt, c.digito), m(c.esperado))
            << c.precio << " digit " << c.digito;
}

TEST(PriceRules, PriceFactorOfTheUnit)
{
    // A box priced at 11 base units, rounded to whole pesos or to 50.
    EXPECT_EQ(rules::roundPrice(m("101.3"), m("11"), 0), m("1114"));
    // 101.3 × 11 = 1114.3, which rounds to 1114 in whole pesos and to 1100 at the nearest 50.
    EXPECT_EQ(rules::roundPrice(m("101.3"), m("11"), 5), m("1100"));
    EXPECT_EQ(rules::roundPrice(m("101.3"), std::nullopt, 5), m("100"));
    // A second argument of 0 leaves the price unscaled, so 1234 → 1250. Then 100 × 12.25 = 1225
    // lies halfway and goes to 1200.
    EXPECT_EQ(TfdmArt::redondeo_a_cincuenta(m("1234"), m("0")), m("1250"));
    EXPECT_EQ(TfdmArt::redondeo_a_cincuenta(m("100"), m("12.25")), m("1200"))
        << "1225 goes to the even hundred";
}

TEST(PriceRules, WeekdayBits)
{
    // One bit per weekday, from Monday (2) to Sunday (128). 9 March 2026 is a Monday.
    const int bits[] = {2, 4, 8, 16, 32, 64, 128};
    for (int d = 0; d < 7; ++d)
        EXPECT_EQ(rules::weekdayBit(QDate(2026, 3, 9).addDays(d)), bits[d]) << "Monday 9 March + " << d;
}

} // namespace
