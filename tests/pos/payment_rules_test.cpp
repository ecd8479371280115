/*
 * Checks the till's pure payment rules one function at a time: the amount-limit question, rounding
 * down to fifty, the welcome discount, the footer discount and tax, and the tendered amount with
 * its currency conversion. Most tests run a table of cases through a single call and compare each
 * field of the result. The m helper turns every decimal literal into Money.
 */
#include <gtest/gtest.h>

#include "pos/cash_payment.h"

using namespace kelvaro;
using namespace kelvaro::till;

namespace {

Money m(const char *s)
{
    // Every literal in these tables is a well-formed number, so the parsed value is dereferenced
    // without a check.
    return *Money::parse(QString::fromLatin1(s));
}

TEST(AmountLimit, AsksOnlyWhenTheAmountBeforeVatCrossesTheLimit)
{
    struct Caso
    {
        const char *nombre;
        const char *tope, *total, *iva;
        bool movido;
        LimitQuestion esperado;
    };
    // The limit is compared with the total less VAT. 1,190,001 − 190,000 = 1,000,001 is above
    // 1,000,000 and asks, while 1,190,000 − 190,000 lands exactly on it and does not. A limit of 0
    // never asks. After a move, only falling back within the limit asks again.
    const Caso casos[] = {
        {"no limit", "0", "9000000", "0", false, LimitQuestion::None},
        {"above the limit on the POS prefix", "1000000", "1190001", "190000", false,
         LimitQuestion::MoveToLimitPrefix},
        {"exactly the limit is not above it", "1000000", "1190000", "190000", false, LimitQuestion::None},
        {"above and already moved", "1000000", "2000000", "0", true, LimitQuestion::None},
        {"back within the limit after moving", "1000000", "1190000", "190000", true,
         LimitQuestion::BackToPosPrefix},
        {"within and not moved", "1000000", "500000", "0", false, LimitQuestion::None},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(limitQuestion(m(c.tope), m(c.total), m(c.iva), c.movido), c.esperado) << c.nombre;
}

TEST(RoundingToFifty, BringsTheTotalDownToTheMultipleAtOrBelowIt)
{
    const struct
    {
        const char *total, *ajuste;
    } casos[] = {
        {"1049.99", "-49.99"}, {"1000", "0"},    {"12340", "-40"},  {"12360", "-10"},
        {"12375", "-25"},      {"12325", "-25"}, {"0.01", "-0.01"},
    };
    // The function returns the adjustment, not the new total. For example, 12,375 goes down to
    // 12,350, so the adjustment is −25, and 0.01 goes down to 0, giving −0.01.
    for (const auto &c : casos) {
        EXPECT_EQ(roundDownToFifty(m(c.total)), m(c.ajuste)) << c.total;
        const Money final_ = m(c.total) + roundDownToFifty(m(c.total));
        // Comparing raw units holds because both sides use the same scale, so any multiple of 50
        // leaves no remainder.
        EXPECT_EQ(final_.raw() % Money::fromInt(50).raw(), 0) << c.total;
    }
}

TEST(WelcomeDiscount, FirstPurchaseExcludesTheBirthdayOne)
{
    struct Caso
    {
        const char *nombre;
        WelcomeInput in;
        std::optional<QString> etiqueta;
    };
    const QString hoy = QStringLiteral("2026/06/15");
    const QString cumple = QStringLiteral("1990/06/15");
    // The third field is 0 for a first purchase and 3 for a returning customer. A birthday matches
    // on month and day across years. A first-purchase setting above zero takes precedence, and a
    // returning customer then gets nothing even on their birthday.
    const Caso casos[] = {
        {"first purchase",
         {"10", "5", 0, cumple, hoy},
         QStringLiteral("SE APLICO DESCUENTO DE 10% POR SER SU PRIMERA COMPRA")},
        {"a returning customer on their birthday gets nothing while the first purchase is configured",
         {"10", "5", 3, cumple, hoy},
         std::nullopt},
        {"with the first purchase at 0 the birthday counts",
         {"0", "5", 3, cumple, hoy},
         QStringLiteral("SE APLICO DESCUENTO DE 5% POR SER SU CUMPLEAÑOS")},
        {"an empty first-purchase setting too",
         {"", "7.5", 3, cumple, hoy},
         QStringLiteral("SE APLICO DESCUENTO DE 7.5% POR SER SU CUMPLEAÑOS")},
        {"another day", {"0", "5", 3, QStringLiteral("1990/06/16"), hoy}, std::nullopt},
        {"birthday without a birthday discount", {"0", "0", 0, cumple, hoy}, std::nullopt},
        {"no birthday known", {"0", "5", 0, QString(), hoy}, std::nullopt},
    };
    for (const Caso &c : casos) {
        const auto d = welcomeDiscount(c.in);
        ASSERT_EQ(d.has_value(), c.etiqueta.has_value()) << c.nombre;
        if (d) {
            EXPECT_EQ(d->label, *c.etiqueta) << c.nombre;
        }
    }
    // The first case already proved this result has a value, so it is dereferenced to check which
    // flag is set.
    const auto primera = welcomeDiscount({"10", "5", 0, cumple, hoy});
    EXPECT_TRUE(primera->firstPurchase);
    EXPECT_FALSE(primera->birthday);
    EXPECT_EQ(primera->percent, Money::fromInt(10));
}

TEST(FooterDiscount, PercentageOnTheLines)
{
    FooterInput in;
    in.lineTotals = m("1190");
    in.lineVat = m("190");
    in.percent = m("10");
    // As a discount amount before VAT: 10 % of 1,000, and the VAT shrinks with it.
    FooterResult r = footerDiscount(in);
    EXPECT_EQ(r.discount, m("100"));
    EXPECT_EQ(r.vat, m("171"));
    EXPECT_EQ(r.total, m("1071"));
    EXPECT_TRUE(r.extra.isZero());
    // As a negative extra value after VAT.
    in.discountAsExtra = true;
    r = footerDiscount(in);
    EXPECT_TRUE(r.discount.isZero());
    // The extra is 10 % of 1,190 = −119 taken after VAT. VAT is untouched, so the total is 1,190 −
    // 119, again 1,071.
    EXPECT_EQ(r.extra, m("-119"));
    EXPECT_EQ(r.vat, m("190"));
    EXPECT_EQ(r.total, m("1071"));
    // A tip is taken on what is left after the discount.
    in.discountAsExtra = false;
    in.tipPercent = m("10");
    r = footerDiscount(in);
    // The tip is 10 % of 900, the base after the discount. That adds 90 to 1,071, giving 1,161.
    EXPECT_EQ(r.extra, m("90"));
    EXPECT_EQ(r.total, m("1161"));
}

TEST(FooterDiscount, EachAmountIsRoundedOnceFromItsExactValue)
{
    // 10 % of 10,500.0004 is 1,050.00004: to hundreds that is 1,100. Kept first to four decimals it
    // would be an exact half, 1,050.0000, and go to the even hundred, 1,000.
    FooterInput in;
    in.lineTotals = m("10500.0004");
    in.percent = m("10");
    in.roundingDigit = 2;
    FooterResult r = footerDiscount(in);
    EXPECT_EQ(r.discount, m("1100"));
    EXPECT_EQ(r.total, m("9400"));
    in.discountAsExtra = true;
    r = footerDiscount(in);
    EXPECT_EQ(r.extra, m("-1100"));
}

TEST(TenderedAmount, EnablesTheSaveAndShowsTheChange)
{
    struct Caso
    {
        const char *nombre;
        const char *tecleado, *aPagar;
        bool extranjera;
        const char *tasa;
        bool habilita;
        const char *cambio, *local;
    };
    // Change is the typed amount minus the amount to pay, and saving needs a positive amount at
    // least equal to it. In foreign currency both sides are in dollars, and only the received
    // amount is stored in pesos: 10 × 4,000 = 40,000 and 6 × 4,000 = 24,000.
    const Caso casos[] = {
        {"exactly the amount to pay", "25000", "25000", false, "1", true, "0", "25000"},
        {"more than enough", "30000", "25000", false, "1", true, "5000", "30000"},
        {"short", "20000", "25000", false, "1", false, "-5000", "20000"},
        {"zero never enables, even for nothing to pay", "0", "0", false, "1", false, "0", "0"},
        {"foreign: compared in dollars, stored in pesos", "10", "6.25", true, "4000", true, "3.75", "40000"},
        {"foreign and short", "6", "6.25", true, "4000", false, "-0.25", "24000"},
    };
    for (const Caso &c : casos) {
        const Tendered t = tendered(m(c.tecleado), m(c.aPagar), c.extranjera, m(c.tasa));
        EXPECT_EQ(t.enableSave, c.habilita) << c.nombre;
        EXPECT_EQ(t.change, m(c.cambio)) << c.nombre;
        EXPECT_EQ(t.receivedLocal, m(c.local)) << c.nombre;
    }
}

TEST(TenderedAmount, ForeignCurrencyThereAndBack)
{
    // Switching the currency there and back returns the local amount up to the currency's rounding.
    const Money tasa = m("3987.65");
    // Dividing by the rate and multiplying back can leave a fraction, so the result is compared
    // after rounding to whole pesos.
    EXPECT_EQ(toLocal(toForeign(m("125000"), tasa), tasa).rounded(0), m("125000"));
}

} // namespace
