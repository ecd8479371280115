/*
 * Table-driven tests pin down the till's amount arithmetic: rounding to a power of ten, line
 * totals and VAT, ticket totals, withholdings, and the withheld and net amounts shown on screen.
 * Each row pairs an AmountRules built from rules() with amounts parsed by m() and the exact Money
 * results expected. The loops print the row's name with any mismatch, so a change to a rule shows
 * up as a named failing row.
 */
#include <gtest/gtest.h>

#include "platform/types/money_math.h"
#include "pos/pos_amounts.h"

using namespace kelvaro;
using namespace kelvaro::till;

namespace kelvaro {
// Readable amounts in failure messages.
static void PrintTo(const Money &v, std::ostream *os)
{
    *os << v.toPlainString().toStdString();
}
} // namespace kelvaro

namespace {

// Parses a decimal literal into Money. The parse result is dereferenced unchecked, so every
// literal passed here must be a valid amount.
Money m(const char *text)
{
    return *Money::parse(QString::fromLatin1(text));
}

// One rounding row: digit is the power of ten to round to, so 2 means hundreds, 0 whole units and
// -2 cents.
struct RoundCase
{
    const char *name;
    const char *value;
    int digit;
    const char *expected;
};

// Exact halves go to the even neighbour and anything past a half goes away from it. For example,
// 21450 at hundreds is 214.5 hundreds and becomes 21400, while 21451 becomes 21500.
TEST(TicketRounding, NearestMultipleWithHalvesToEven)
{
    // The last row asks for six decimals and gets four (1.23456 gives 1.2346), so rounding finer
    // than four decimals behaves as four.
    const RoundCase cases[] = {
        {"hundreds, half down to even", "21450", 2, "21400"},
        {"hundreds, half up to even", "21550", 2, "21600"},
        {"hundreds, not a half", "21451", 2, "21500"},
        {"whole pesos, half to even", "2.5", 0, "2"},
        {"whole pesos, half to odd neighbour goes up", "3.5", 0, "4"},
        {"negative half to even", "-21450", 2, "-21400"},
        {"cents", "2.125", -2, "2.12"},
        {"cents, half up to even", "2.135", -2, "2.14"},
        {"below four decimals counts as four", "1.23456", -6, "1.2346"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(roundTotal(m(c.value), c.digit), m(c.expected)) << c.name;
}

// pricesWithVat chooses between the two modes these rows exercise: VAT taken out of the price, or
// VAT added on top of it.
struct LineCase
{
    const char *name;
    bool pricesWithVat;
    AmountRules rules;
    LineInput line;
    LineAmounts expected;
};

// Builds default rules with only the rounding digit set. The rows then switch on one flag each, so
// every case shows a single rule's effect.
AmountRules rules(int D = 0)
{
    AmountRules r;
    r.roundingDigit = D;
    return r;
}

TEST(LineAmounts, TableOfRules)
{
    AmountRules perItem = rules(2);
    perItem.roundPerItem = true;
    AmountRules consumoFuera = rules();
    consumoFuera.consumptionOffVatBase = true;
    AmountRules consumoEnPrecio = rules();
    consumoEnPrecio.consumptionInBasePrice = true;
    AmountRules nacional = rules();
    nacional.nationalConsumptionTax = true;

    // LineInput values are, by position: price, quantity, discount percent, VAT percent,
    // consumption tax, national consumption percent and a national amount that is kept. Worked
    // example: 11900 including 19 % VAT is 11900 / 1.19 = 10000 base, so the VAT is 1900. The same
    // steps on 10000 give a VAT of 1596.6387. Per-item rounding of 234.46 of VAT on 1234 gives
    // 200, and the 1468.46 total gives 1500, each rounded on its own.
    const LineCase cases[] = {
        {"VAT included: 11,900 holds 1,900 of VAT",
         true,
         rules(),
         {m("11900"), m("1"), {}, m("19"), {}, {}, {}},
         {m("11900"), m("1900"), {}}},
        {"VAT included, unrounded VAT kept to four decimals",
         true,
         rules(),
         {m("10000"), m("1"), {}, m("19"), {}, {}, {}},
         {m("10000"), m("1596.6387"), {}}},
        {"VAT included, per-item rounding to hundreds",
         true,
         perItem,
         {m("10000"), m("1"), {}, m("19"), {}, {}, {}},
         {m("10000"), m("1600"), {}}},
        {"VAT included, national consumption tax out of the VAT base",
         true,
         rules(),
         {m("11800"), m("1"), {}, m("10"), {}, m("8"), {}},
         {m("11800"), m("1000"), m("800")}},
        {"VAT included, consumption tax out of the VAT base",
         true,
         consumoFuera,
         {m("12000"), m("1"), {}, m("19"), m("100"), {}, {}},
         {m("12000"), m("1900"), {}}},
        {"VAT included, consumption tax left in the VAT base",
         true,
         rules(),
         {m("12000"), m("1"), {}, m("19"), m("100"), {}, {}},
         {m("12000"), m("1915.9664"), {}}},
        {"VAT added: 2 x 10,000 less 10 %",
         false,
         rules(),
         {m("10000"), m("2"), m("10"), m("19"), {}, {}, {}},
         {m("21420"), m("3420"), {}}},
        {"VAT added, consumption tax and kept national amount on top",
         false,
         rules(),
         {m("10000"), m("2"), m("10"), m("19"), m("200"), {}, m("50")},
         {m("21670"), m("3420"), m("50")}},
        {"VAT added, national consumption tax computed",
         false,
         nacional,
         {m("10000"), m("1"), {}, m("19"), {}, m("8"), m("50")},
         {m("12700"), m("1900"), m("800")}},
        {"VAT added, consumption tax inside the base price",
         false,
         consumoEnPrecio,
         {m("10000"), m("1"), {}, m("19"), m("1000"), {}, {}},
         {m("11710"), m("1710"), {}}},
        {"VAT added, per-item rounding to hundreds",
         false,
         perItem,
         {m("1234"), m("1"), {}, m("19"), {}, {}, {}},
         {m("1500"), m("200"), {}}},
        {"returned item has negative amounts",
         false,
         rules(),
         {m("10000"), m("-2"), m("10"), m("19"), {}, {}, {}},
         {m("-21420"), m("-3420"), {}}},
        {"weighed quantity rounded to cents",
         true,
         rules(-2),
         {m("999.99"), m("1.2345"), {}, m("0"), {}, {}, {}},
         {m("1234.49"), m("0"), {}}},
    };
    // Only total, VAT and national amount are compared, so the other LineAmounts fields are not
    // covered by this table.
    for (const auto &c : cases) {
        const LineAmounts got = lineAmounts(c.line, c.pricesWithVat, c.rules);
        EXPECT_EQ(got.total, c.expected.total) << c.name;
        EXPECT_EQ(got.vat, c.expected.vat) << c.name;
        EXPECT_EQ(got.nationalAmount, c.expected.nationalAmount) << c.name;
    }
}

// The preview takes the VAT passed in rather than working it out again. Two units of 10000 less 10
// % give 18000. With VAT added, 18000 + 3420 + 200 of consumption tax is 21620, which rounds to
// 21600. With consumption tax inside the base price, the 200 is not added, so 21420 rounds to
// 21400. With VAT included, the 999 is ignored.
TEST(LineAmounts, PreviewUsesTheLinesCurrentVat)
{
    const LineInput line{m("10000"), m("2"), m("10"), m("19"), m("200"), {}, {}};
    AmountRules enPrecio = rules(2);
    enPrecio.consumptionInBasePrice = true;
    EXPECT_EQ(lineTotalPreview(line, m("999"), true, rules(2)), m("18000"));
    EXPECT_EQ(lineTotalPreview(line, m("3420"), false, rules(2)), m("21600"));
    EXPECT_EQ(lineTotalPreview(line, m("3420"), false, enPrecio), m("21400"));
}

// MoneyOverflow must be raised in both VAT modes.
TEST(LineAmounts, AmountsBeyondTheMoneyTypeAreRefusedNotWrapped)
{
    // 999,999,999,999 x 9,999,999 does not fit: the entry is refused, never stored as a wrapped amount.
    const LineInput huge{m("999999999999"), m("9999999"), {}, m("19"), {}, {}, {}};
    EXPECT_THROW(lineAmounts(huge, true, rules(0)), MoneyOverflow);
    EXPECT_THROW(lineAmounts(huge, false, rules(0)), MoneyOverflow);
    // Near the top and still inside, the amounts come out exact.
    const LineInput large{m("99999999999"), m("999"), {}, m("0"), {}, {}, {}};
    // 99999999999 x 999 = 99899999999001 exactly, with no loss of digits.
    EXPECT_EQ(lineAmounts(large, false, rules(0)).total, m("99899999999001"));
}

// In TicketInput, the first value is the lines' total and the second is their VAT. The fourth to
// eighth are the national tax, decree 2799 VAT, footer discount, extra value and an extra amount
// that is kept. TicketTotals reads as national, subtotal, VAT, decree 2799, extra and total.
struct TicketCase
{
    const char *name;
    AmountRules rules;
    TicketInput in;
    TicketTotals expected;
};

TEST(TicketTotals, TableOfRules)
{
    AmountRules decreto = rules();
    decreto.decree2799 = true;
    AmountRules propina = rules();
    propina.tipPercent = m("10");
    AmountRules nacional = rules();
    nacional.nationalConsumptionTax = true;
    AmountRules cientos = rules(2);

    // Subtotal is the total less VAT and national tax, and the total is rebuilt from the parts. In
    // the hundreds row, 11950 - 1908 = 10042 and the VAT rounds to 1900, so 10042 + 1900 = 11942
    // rounds to 11900, not to 12000. The tip is a percent of the subtotal and replaces the kept
    // extra. A zero subtotal zeroes every field, the total included.
    const TicketCase cases[] = {
        {"plain ticket",
         rules(),
         {m("11900"), m("1900"), {}, {}, {}, {}, {}, {}},
         {{}, m("10000"), m("1900"), {}, {}, m("11900")}},
        {"footer discount lowers only the VAT",
         rules(),
         {m("11900"), m("1900"), {}, {}, {}, m("1000"), {}, {}},
         {{}, m("10000"), m("1710"), {}, {}, m("11710")}},
        {"extra value raises the VAT share",
         rules(),
         {m("11900"), m("1900"), {}, {}, {}, {}, m("1000"), {}},
         {{}, m("10000"), m("2090"), {}, {}, m("12090")}},
        {"decree 2799 VAT taken off the total",
         decreto,
         {m("11900"), m("1900"), {}, {}, m("950"), {}, {}, {}},
         {{}, m("10000"), m("1900"), m("950"), {}, m("10950")}},
        {"decree VAT ignored without the setting",
         rules(),
         {m("11900"), m("1900"), {}, {}, m("950"), {}, {}, {}},
         {{}, m("10000"), m("1900"), {}, {}, m("11900")}},
        {"tip on the subtotal",
         propina,
         {m("11900"), m("1900"), {}, {}, {}, {}, {}, m("77")},
         {{}, m("10000"), m("1900"), {}, m("1000"), m("12900")}},
        {"no tip keeps the extra value",
         rules(),
         {m("11900"), m("1900"), {}, {}, {}, {}, {}, m("77")},
         {{}, m("10000"), m("1900"), {}, m("77"), m("11977")}},
        {"national consumption tax out of the subtotal, back on the total",
         nacional,
         {m("12700"), m("1900"), {}, m("800"), {}, {}, {}, {}},
         {m("800"), m("10000"), m("1900"), {}, {}, m("12700")}},
        {"total rounded to hundreds",
         cientos,
         {m("11950"), m("1908"), {}, {}, {}, {}, {}, {}},
         {{}, m("10042"), m("1900"), {}, {}, m("11900")}},
        {"all lines returned: amounts follow the sign",
         propina,
         {m("-11900"), m("-1900"), {}, {}, {}, {}, {}, {}},
         {{}, m("-10000"), m("-1900"), {}, m("-1000"), m("-12900")}},
        {"zero subtotal gives no VAT",
         decreto,
         {m("1900"), m("1900"), {}, {}, m("1900"), {}, {}, {}},
         {{}, {}, {}, {}, {}, {}}},
    };
    // Every TicketTotals field is compared, so a new field left out here goes untested.
    for (const auto &c : cases) {
        const TicketTotals got = ticketTotals(c.in, c.rules);
        EXPECT_EQ(got.national, c.expected.national) << c.name;
        EXPECT_EQ(got.subtotal, c.expected.subtotal) << c.name;
        EXPECT_EQ(got.vat, c.expected.vat) << c.name;
        EXPECT_EQ(got.decree2799, c.expected.decree2799) << c.name;
        EXPECT_EQ(got.extra, c.expected.extra) << c.name;
        EXPECT_EQ(got.total, c.expected.total) << c.name;
    }
}

// Withholdings reads as base, source, CREE, VAT withheld and ICA.
struct WithholdingCase
{
    const char *name;
    AmountRules rules;
    WithholdingInput in;
    Withholdings expected;
};

TEST(Withholdings, TableOfRules)
{
    AmountRules creeSinBase = rules();
    creeSinBase.creeWithoutBase = true;
    AmountRules consumoEnBase = rules();
    consumoEnBase.consumptionInWithholdingBase = true;
    // subtotal 1,000,000 with 1,000 of consumption tax, VAT 190,000; rates 2.5 %, 0.4 %, 15 %, 9.66 per mil.
    auto in = [](Money customerBase, std::optional<Money> icaBase) {
        // After the rates come the customer base, an optional ICA base, and the earlier CREE,
        // VAT-withheld and ICA values (11, 22, 33). A withholding is recomputed only when its
        // governing base is below the computed base. Otherwise the earlier value is kept.
        return WithholdingInput{m("1000000"), m("1000"),    m("190000"), m("2.5"), m("0.4"), m("15"),
                                m("9.66"),    customerBase, icaBase,     m("11"),  m("22"),  m("33")};
    };
    // The base is 1000000 - 1000 = 999000. Source is 2.5 % of that, 24975. CREE is 0.4 %, 3996.
    // VAT withheld is 15 % of 190000, 28500. ICA is 9.66 per mil, 9650.34, rounded to 9650. An
    // empty ICA base also keeps the earlier ICA.
    const WithholdingCase cases[] = {
        {"customer base below B: every withholding",
         rules(),
         in(m("100000"), m("50000")),
         {m("999000"), m("24975"), m("3996"), m("28500"), m("9650")}},
        {"consumption tax kept in the base",
         consumoEnBase,
         in(m("100000"), m("50000")),
         {m("1000000"), m("25000"), m("4000"), m("28500"), m("9660")}},
        {"base not below B: no source withholding, CREE and VAT kept",
         rules(),
         in(m("999000"), {}),
         {m("999000"), {}, m("11"), m("22"), m("33")}},
        {"CREE base setting NO computes CREE and VAT anyway",
         creeSinBase,
         in(m("999000"), {}),
         {m("999000"), {}, m("3996"), m("28500"), m("33")}},
        {"ICA base not below B keeps the earlier ICA",
         rules(),
         in(m("100000"), m("999000")),
         {m("999000"), m("24975"), m("3996"), m("28500"), m("33")}},
    };
    for (const auto &c : cases) {
        const Withholdings got = withholdings(c.in, c.rules);
        EXPECT_EQ(got.base, c.expected.base) << c.name;
        EXPECT_EQ(got.source, c.expected.source) << c.name;
        EXPECT_EQ(got.cree, c.expected.cree) << c.name;
        EXPECT_EQ(got.vatWithheld, c.expected.vatWithheld) << c.name;
        EXPECT_EQ(got.ica, c.expected.ica) << c.name;
    }
}

// CREE drops the decimals even when the rules ask for cents: 0.4 % of 1234567 is 4938.268, which
// gives 4938.
TEST(Withholdings, CreeIsWholePesosWhateverTheRounding)
{
    // A customer base of zero is below any positive base, so CREE is computed.
    WithholdingInput in{};
    in.subtotal = m("1234567");
    in.creePercent = m("0.4");
    in.customerBase = m("0");
    EXPECT_EQ(withholdings(in, rules(-2)).cree, m("4938")); // 4,938.268
}

// The total is 100000. VAT withheld (1500) is always deducted. Source and CREE are deducted while
// today is strictly before the first date, and ICA while today is strictly before the second.
// Empty dates deduct neither.
TEST(ShownAmounts, SelfWithholderDatesDecideWhatIsDeducted)
{
    const Withholdings w{m("0"), m("2500"), m("0"), m("1500"), m("700")};
    struct Case
    {
        const char *name;
        SelfWithholderDates dates;
        ShownAmounts expected;
    } cases[] = {
        {"empty settings never apply", {}, {m("1500"), m("98500")}},
        {"before both dates", {"2026/07/01", "2026/07/01"}, {m("4700"), m("95300")}},
        {"on the date is not before it", {"2026/06/15", "2026/06/15"}, {m("1500"), m("98500")}},
        {"only the ICA date ahead", {"2026/01/01", "2027/01/01"}, {m("2200"), m("97800")}},
    };
    // Today is given as a slash-separated year/month/day string, in the same form as the settings'
    // dates.
    for (const auto &c : cases) {
        const ShownAmounts got = shownAmounts(m("100000"), w, QStringLiteral("2026/06/15"), c.dates);
        EXPECT_EQ(got.withheld, c.expected.withheld) << c.name;
        EXPECT_EQ(got.net, c.expected.net) << c.name;
    }
}

TEST(ShownAmounts, PromptPaymentDiscountOnTheTotalBeforeVat)
{
    // The percent applies to the total less VAT: 2 % of 11900 - 1900 is 200. 1.5 % of 1001 gives
    // 15.015, unrounded.
    EXPECT_EQ(promptPaymentDiscount(m("2"), m("11900"), m("1900")), m("200"));
    EXPECT_EQ(promptPaymentDiscount(m("1.5"), m("1001"), m("0")), m("15.015"));
}

} // namespace
