/*
 * Tests the till rules one function at a time, each against a table of inputs and expected
 * outputs. The rules covered are cutting a scale barcode into code and quantity, rounding
 * quantities, the price chain of a sale line, the amount-limit decision, the authorisation's line
 * limit and the free units due. None of these tests opens a database or a window.
 */
#include <gtest/gtest.h>
#include <vector>

#include "pos/item_rules.h"
#include "support/testdb.h"

using kelvaro::Money;
using namespace kelvaro::till;

namespace {

// Literals must be valid Money text, because the result of parse is dereferenced without a check.
Money m(const char *s)
{
    return *Money::parse(QString::fromLatin1(s));
}

TEST(ItemRules, BarcodeWithCodeAndQuantity)
{
    // As the cases read it, the format is prefix 2, a 5-digit code (0 turns the cut off), one
    // skipped digit, and a quantity in thousandths. Trace of 2012340012505: code 01234, then 0 is
    // skipped, then 01250 x 0.001 = 1.25, and the last digit is left over.
    const FormatoCodigoCantidad scale{QStringLiteral("2"), 5, 1, m("0.001")};
    struct Case
    {
        const char *name;
        const char *text;
        FormatoCodigoCantidad formato;
        bool cut;
        const char *code;
        const char *quantity; // nullptr: not a number
    };
    // A letter among the quantity digits still cuts the code and only leaves the quantity empty.
    // With no skipped digit, 212345010005 gives code 12345 and a quantity of 01000 x 0.01 = 10.
    const std::vector<Case> cases = {
        {"scale label", "2012340012505", scale, true, "01234", "1.25"},
        {"other prefix", "7012340012505", scale, false, "", ""},
        {"expansion off", "2012340012505", {QStringLiteral("2"), 0, 1, m("0.001")}, false, "", ""},
        {"empty prefix matches all", "9912340012505", {QString(), 5, 1, m("0.001")}, true, "91234", "1.25"},
        {"too short to hold it", "2012345", scale, false, "", ""},
        {"quantity not a number", "20123400A2505", scale, true, "01234", nullptr},
        {"no separation", "212345010005", {QStringLiteral("2"), 5, 0, m("0.01")}, true, "12345", "10"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = corte_codigo_cantidad(QString::fromLatin1(c.text), c.formato);
        ASSERT_EQ(r.has_value(), c.cut);
        if (!c.cut)
            continue;
        EXPECT_EQ(r->codigo, QString::fromLatin1(c.code));
        if (c.quantity)
            EXPECT_EQ(r->cantidad, m(c.quantity));
        else
            EXPECT_FALSE(r->cantidad.has_value());
    }
}

TEST(ItemRules, QuantityRoundingHalvesToEven)
{
    struct Case
    {
        const char *in;
        bool decimals;
        int maximum;
        const char *out;
    };
    // Halves go to the even neighbour: 2.5 to 2, 3.5 to 4, 1.225 to 1.22. 1.2351 lies above the
    // half and goes up to 1.24. At three decimals 0.0005 becomes 0, and with a maximum of 5 the
    // value 1.23456 still comes out with four decimals.
    const std::vector<Case> cases = {
        {"2.5", false, 2, "2"},         {"3.5", false, 2, "4"},     {"-2.5", false, 0, "-2"},
        {"1.237", true, 2, "1.24"},     {"1.225", true, 2, "1.22"}, {"1.2351", true, 2, "1.24"},
        {"1.23456", true, 5, "1.2346"}, {"0.0005", true, 3, "0"},   {"7", false, 0, "7"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(redondee_cantidad(m(c.in), c.decimals, c.maximum), m(c.out)) << c.in;
}

TEST(ItemRules, PriceChainOfASaleLine)
{
    struct Case
    {
        const char *name;
        EntradaPrecio in;
        const char *price;
        const char *reference;
        const char *vat;
        bool discount;
    };
    // The base line has list price 10000, payment factor 1 and VAT 19. Each case changes only what
    // its lambda sets on a copy.
    EntradaPrecio base;
    base.precio_lista = m("10000");
    base.factor_recargo_pago = m("1");
    base.iva = m("19");
    auto with = [&](auto f) {
        EntradaPrecio e = base;
        f(e);
        return e;
    };
    // A factor of 1.05 gives 10500. Surcharge 10 then discount 5 gives 10000 x 1.10 x 0.95 =
    // 10450, but only with precios_con_cliente set. An exempt customer on 11900 pays 11900 / 1.19
    // = 10000 at VAT 0. The special price 7000 beats the 50 % discount, and the reference stays at
    // 10000.
    const std::vector<Case> cases = {
        {"list price", base, "10000", "10000", "19", false},
        {"payment surcharge", with([](EntradaPrecio &e) { e.factor_recargo_pago = m("1.05"); }), "10500",
         "10500", "19", false},
        {"customer surcharge then discount", with([](EntradaPrecio &e) {
             e.precios_con_cliente = true;
             e.recargo_cliente = m("10");
             e.descuento_cliente = m("5");
         }),
         "10450", "10450", "19", false},
        {"customer setting off ignores them", with([](EntradaPrecio &e) {
             e.recargo_cliente = m("10");
             e.descuento_cliente = m("5");
         }),
         "10000", "10000", "19", false},
        {"exempt customer loses the VAT", with([](EntradaPrecio &e) {
             e.cliente_exento = true;
             e.precio_lista = m("11900");
         }),
         "10000", "10000", "0", false},
        {"exempt without VAT in prices", with([](EntradaPrecio &e) {
             e.cliente_exento = true;
             e.precios_con_iva = false;
         }),
         "10000", "10000", "0", false},
        {"special price wins", with([](EntradaPrecio &e) {
             e.precio_especial = m("7000");
             e.descuento = m("50");
         }),
         "7000", "10000", "19", true},
        {"percentage off", with([](EntradaPrecio &e) { e.descuento = m("15"); }), "8500", "10000", "19",
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const PrecioLinea p = precio_linea(c.in);
        EXPECT_EQ(p.precio, m(c.price));
        EXPECT_EQ(p.referencia, m(c.reference));
        EXPECT_EQ(p.iva, m(c.vat));
        EXPECT_EQ(p.descuento_vigente, c.discount);
    }
}

// A limit of 0 never asks, and a total equal to the limit stays within it. With the second
// argument true, a total above the limit asks nothing, while one below it asks whether to go back.
TEST(ItemRules, AmountLimitOfPosTickets)
{
    EXPECT_EQ(decision_tope(Money(), false, m("1000000000")), DecisionTope::Nada);
    EXPECT_EQ(decision_tope(m("1000"), false, m("1000")), DecisionTope::Nada);
    EXPECT_EQ(decision_tope(m("1000"), false, m("1000.01")), DecisionTope::PreguntarSeguir);
    EXPECT_EQ(decision_tope(m("1000"), true, m("5000")), DecisionTope::Nada);
    EXPECT_EQ(decision_tope(m("1000"), true, m("900")), DecisionTope::PreguntarVolver);
}

TEST(ItemRules, LineLimitOfTheAuthorisation)
{
    // The limit counts as reached when the line count equals it, so 19 of 20 lines still allow one
    // more.
    EXPECT_FALSE(limite_items_alcanzado(20, 19));
    EXPECT_TRUE(limite_items_alcanzado(20, 20));
    // No limit at all when the authorisation gives none.
    EXPECT_FALSE(limite_items_alcanzado(0, 0));
    EXPECT_FALSE(limite_items_alcanzado(0, 500));
}

TEST(ItemRules, FreeUnitsDue)
{
    struct Case
    {
        const char *paid;
        const char *threshold;
        const char *given;
        const char *due;
    };
    // The units due are the whole part of paid / threshold, less the units already given, never
    // below 0. For example, 18 / 6 = 3, and 3 less 2 given is 1.
    const std::vector<Case> cases = {
        {"13", "6", "0", "2"}, // whole part of 13 / 6
        {"13", "6", "2", "0"}, // 13 < 6 x 3: nothing more
        {"18", "6", "2", "1"}, // a third one earned
        {"5", "6", "0", "0"},  // below the threshold
        {"12", "6", "0", "2"}, // exactly two thresholds
        {"13", "0", "0", "0"}, // no threshold in the list: nothing, never a division by zero
        {"11.9999", "6", "0", "1"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(unidades_gratis(m(c.paid), m(c.threshold), m(c.given)), m(c.due))
            << c.paid << " / " << c.threshold << " given " << c.given;
}

} // namespace
