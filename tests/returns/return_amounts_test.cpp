/*
 * Unit tests of the return amount calculations, with no window and no database. They cover the
 * rounding helpers, calcule_item on a single line, and calcule_totales over a line list with a
 * header, a TotalsMemory and withholding facts. Small helpers build amounts from decimal text,
 * settings from three flags and lines in two shapes: raw lines for calcule_item and lines with
 * preset totals for the document sums. calcule_totales writes into the header and returns totals.
 * Its TotalsMemory carries from one call to the next, and the footer discount test depends on it
 * to tell whether the lines changed.
 */
#include <gtest/gtest.h>

#include "returns/return_amounts.h"
#include "support/testdb.h"

using namespace kelvaro;
using namespace kelvaro::returns;

namespace {

// Every literal here is a valid decimal; the parse result is dereferenced directly.
Money m(const char *text)
{
    return *Money::parse(QString::fromLatin1(text));
}

// The digit is a power of ten: 2 rounds to hundreds, 0 to units, −2 to cents. roundUp sends a half
// toward positive (−2.5 → −2, −3.5 → −3). roundEven sends it to the even neighbour (250 → 200, 350
// → 400, −3.5 → −4, 100.265 → 100.26). A value off the half, like 249.99, gives the same result
// both ways.
TEST(ReturnRounding, HalvesGoUpOrToEvenAsEachAmountAsks)
{
    struct Caso
    {
        const char *valor;
        int digito;
        const char *arriba;
        const char *par;
    };
    const Caso casos[] = {
        {"250", 2, "300", "200"},
        {"350", 2, "400", "400"},
        {"249.99", 2, "200", "200"},
        {"2.5", 0, "3", "2"},
        {"-2.5", 0, "-2", "-2"},
        {"-3.5", 0, "-3", "-4"},
        {"256.5", 0, "257", "256"},
        {"431.0924", 0, "431", "431"},
        {"100.275", -2, "100.28", "100.28"},
        {"100.265", -2, "100.27", "100.26"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.valor) + " to 10^" + std::to_string(c.digito));
        EXPECT_EQ(roundUp(m(c.valor), c.digito), m(c.arriba));
        EXPECT_EQ(roundEven(m(c.valor), c.digito), m(c.par));
    }
}

// d is the document's rounding digit, with the same meaning as in the rounding test.
CalcSettings ajustes(int d = 0, bool conImpuestos = false, bool porItem = false)
{
    CalcSettings s;
    s.documentDigit = d;
    s.pricesWithTaxes = conImpuestos;
    s.roundPerItem = porItem;
    return s;
}

// The article is always 10001, so only the amounts differ between cases.
ReturnLine linea(const char *cant, const char *precio, const char *dto = "0", const char *iva = "0")
{
    ReturnLine l;
    l.article = QStringLiteral("10001");
    l.quantity = m(cant);
    l.price = m(precio);
    l.discountPct = m(dto);
    l.vatPct = m(iva);
    return l;
}

// Taxes excluded: 3 × 1000 less 10 % gives 100 off each unit, a net of 900, VAT of 2700 × 19 % =
// 513 and a total of 3213. Taxes included: 2700 × 19 / 119 = 431.0924, kept to cents (431.09) or
// to units when rounding per item (431). Cascading discounts give 1000 − 100 = 900, then 900 − 90
// = 810, not 800. A price digit of 5 rounds the net to the nearest 50: 1024 → 1000 and 1030 →
// 1050. Finally 10 % of 2500 is 250, which rounds half to even at hundreds to 200, leaving 2300.
TEST(ReturnLineCalculation, ThePartsFigures)
{
    struct Caso
    {
        const char *nombre;
        ReturnLine linea;
        CalcSettings ajustes;
        const char *dtoUnidad, *dtom1, *dtom2, *neto, *iva, *total;
    };
    auto cascada = linea("1", "1000");
    cascada.dto1 = m("10");
    cascada.dto2 = m("10");
    auto aCincuentaAbajo = linea("1", "1024");
    aCincuentaAbajo.priceDigit = 5;
    auto aCincuentaArriba = linea("1", "1030");
    aCincuentaArriba.priceDigit = 5;
    auto centenas = linea("1", "2500");
    centenas.dto1 = m("10");
    const Caso casos[] = {
        {"taxes excluded: 1,000 x 3 less 10 %, VAT 19", linea("3", "1000", "10", "19"), ajustes(), "100", "0",
         "0", "900", "513", "3213"},
        {"taxes included: VAT taken out of 2,700, to cents", linea("3", "1000", "10", "19"), ajustes(0, true),
         "100", "0", "0", "900", "431.09", "2700"},
        {"taxes included, per-item rounding to units", linea("3", "1000", "10", "19"), ajustes(0, true, true),
         "100", "0", "0", "900", "431", "2700"},
        {"further discounts in cascade, not added", cascada, ajustes(), "0", "100", "90", "810", "0", "810"},
        {"net price to the nearest 50, down", aCincuentaAbajo, ajustes(), "0", "0", "0", "1000", "0", "1000"},
        {"net price to the nearest 50, up", aCincuentaArriba, ajustes(), "0", "0", "0", "1050", "0", "1050"},
        {"line discounts round halves to even: 250 to 200", centenas, ajustes(2), "0", "200", "0", "2300",
         "0", "2300"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        ReturnLine l = c.linea;
        calcule_item(l, c.ajustes);
        EXPECT_EQ(l.discountPerUnit, m(c.dtoUnidad));
        EXPECT_EQ(l.dtom1, m(c.dtom1));
        EXPECT_EQ(l.dtom2, m(c.dtom2));
        EXPECT_EQ(l.netPrice, m(c.neto));
        EXPECT_EQ(l.vat, m(c.iva));
        EXPECT_EQ(l.total, m(c.total));
    }
}

TEST(ReturnLineCalculation, HeadingsFillingAndZeroQuantityLeaveWhatTheyMust)
{
    // A heading carries no amounts whatever its price.
    ReturnLine encabezado = linea("2", "59500", "0", "19");
    // A reference of ".t" marks a heading. calcule_item clears its VAT and total even though they
    // were preset to 999.
    encabezado.reference = QStringLiteral(".t");
    encabezado.vat = m("999");
    encabezado.total = m("999");
    calcule_item(encabezado, ajustes());
    EXPECT_EQ(encabezado.total, Money());
    EXPECT_EQ(encabezado.vat, Money());
    // A line filled from the invoice keeps the invoice's taxes and total.
    ReturnLine llena = linea("3", "1000", "10", "19");
    llena.vat = m("431.09");
    llena.total = m("2700");
    // The third argument marks a line filled from the invoice. The net price is still worked out
    // (900), but the VAT and total stay as the invoice had them.
    calcule_item(llena, ajustes(), true);
    EXPECT_EQ(llena.netPrice, m("900"));
    EXPECT_EQ(llena.vat, m("431.09"));
    EXPECT_EQ(llena.total, m("2700"));
    // Without quantity the net price stays as it was.
    ReturnLine vacia = linea("0", "1000");
    vacia.netPrice = m("777");
    calcule_item(vacia, ajustes());
    EXPECT_EQ(vacia.netPrice, m("777"));
    EXPECT_EQ(vacia.total, Money());
}

TEST(ReturnLineCalculation, TaxesOfTheLineByTheCompanysResponsibilities)
{
    // Taxes excluded, national consumption tax 8 % and ultra-processed 10 % on the price less per-unit taxes.
    ReturnLine l = linea("2", "1000", "0", "19");
    l.nationalPct = m("8");
    l.ultraPct = m("10");
    l.consumption = m("100");
    CalcSettings s = ajustes();
    s.nationalConsumptionTax = true;
    calcule_item(l, s);
    EXPECT_EQ(l.ultra, m("190"));    // (2,000 - 100) x 10 %
    EXPECT_EQ(l.national, m("152")); // (2,000 - 100) x 8 %
    EXPECT_EQ(l.vat, m("380"));      // 2,000 x 19 %
    EXPECT_EQ(l.total, m("2822"));   // 2,000 + 380 + 100 + 152 + 190
    // The same taxes inside a price that includes them.
    ReturnLine dentro = linea("1", "1370", "0", "19");
    dentro.nationalPct = m("8");
    dentro.ultraPct = m("10");
    s.pricesWithTaxes = true;
    calcule_item(dentro, s);
    EXPECT_EQ(dentro.total, m("1370"));
    EXPECT_EQ(dentro.vat, m("190"));     // 1,370 x 19 / 137
    EXPECT_EQ(dentro.national, m("80")); // 1,370 x 8 / 137
    EXPECT_EQ(dentro.ultra, m("100"));   // 1,370 x 10 / 137
}

// Lines computed as the window computes them, for the document calculation.
ReturnLine calculada(ReturnLine l, const CalcSettings &s = ajustes())
{
    calcule_item(l, s);
    return l;
}

// Quantity 1 with price equal to the total including VAT, so the document sums see finished lines
// without running calcule_item.
ReturnLine conTotal(const char *articulo, const char *total, const char *iva = "0")
{
    ReturnLine l;
    l.article = QString::fromLatin1(articulo);
    l.quantity = m("1");
    l.price = m(total);
    l.total = m(total);
    l.vat = m(iva);
    return l;
}

// 11900 with 1900 of VAT is 10000 of merchandise. Taking 10 % off gives a discount of 1000, VAT of
// 1900 × 0.9 = 1710 and a total of 9000 + 1710 = 10710.
TEST(ReturnDocumentCalculation, FooterDiscountFollowsItsPercentAndTakesTheVatWithIt)
{
    std::vector<ReturnLine> lineas{conTotal("10001", "11900", "1900")};
    ReturnHeader h;
    h.discountPct = m("10");
    TotalsMemory memoria;
    const ReturnTotals t = calcule_totales(lineas, h, memoria, ajustes(), {});
    EXPECT_EQ(t.merchandise, m("10000"));
    EXPECT_EQ(h.discount, m("1000"));
    EXPECT_EQ(h.vat, m("1710"));
    EXPECT_EQ(h.total, m("10710"));
    EXPECT_FALSE(t.discountTooLarge);

    // A discount typed over it stays while the lines do not change ...
    h.discount = m("500");
    // The same lines and the same memory, so the typed 500 is kept.
    calcule_totales(lineas, h, memoria, ajustes(), {});
    EXPECT_EQ(h.discount, m("500"));
    EXPECT_EQ(h.total, m("11305")); // 11,400 x 0.95 VAT 1,805 + 9,500
    // ... and gives way to the percent again when they do.
    lineas.push_back(conTotal("10002", "1190", "190"));
    // The added line changes the lines the memory saw, so the percent applies again: 10 % of 11000
    // = 1100.
    calcule_totales(lineas, h, memoria, ajustes(), {});
    EXPECT_EQ(h.discount, m("1100"));

    // A discount above the merchandise is refused.
    h.discount = m("20000");
    // 20000 exceeds the 11000 of merchandise. The result is flagged and the discount cleared to
    // zero.
    const ReturnTotals mayor = calcule_totales(lineas, h, memoria, ajustes(), {});
    EXPECT_TRUE(mayor.discountTooLarge);
    EXPECT_EQ(h.discount, Money());
}

// The line is already 1800 net with 342 of VAT. Its 200 of discount becomes the footer discount
// without lowering the VAT a second time, so the total stays 2142.
TEST(ReturnDocumentCalculation, FooterDiscountAsTheSumOfLineDiscountsLeavesTheVat)
{
    std::vector<ReturnLine> lineas{calculada(linea("2", "1000", "10", "19"))};
    ASSERT_EQ(lineas[0].total, m("2142"));
    ReturnHeader h;
    TotalsMemory memoria;
    CalcSettings s = ajustes();
    s.footerDiscountIsLineSum = true;
    const ReturnTotals t = calcule_totales(lineas, h, memoria, s, {});
    EXPECT_EQ(h.discount, m("200")); // 2 x 1,000 x 10 %
    EXPECT_EQ(h.vat, m("342"));
    EXPECT_EQ(h.total, m("2142"));
    EXPECT_EQ(t.merchandise, m("1800"));
}

// The heading carries a total, VAT, consumption tax and a discount percent. Results equal to those
// without it show it adds to no sum.
TEST(ReturnDocumentCalculation, HeadingLinesCountInNoSum)
{
    ReturnLine encabezado = conTotal("KIT01", "5000", "800");
    encabezado.reference = QStringLiteral(".t");
    encabezado.consumption = m("300");
    encabezado.discountPct = m("10");
    std::vector<ReturnLine> con{conTotal("10001", "1190", "190"), encabezado};
    std::vector<ReturnLine> sin{conTotal("10001", "1190", "190")};
    ReturnHeader a, b;
    TotalsMemory ma, mb;
    CalcSettings s = ajustes();
    s.footerDiscountIsLineSum = true;
    const ReturnTotals ta = calcule_totales(con, a, ma, s, {});
    const ReturnTotals tb = calcule_totales(sin, b, mb, s, {});
    EXPECT_EQ(a.total, b.total);
    EXPECT_EQ(a.vat, b.vat);
    EXPECT_EQ(a.discount, b.discount);
    EXPECT_EQ(ta.merchandise, tb.merchandise);
}

// The freight line is left out of the header's percent base and withheld at its own article rate:
// 8000 × 2.5 % = 200, plus 1000 × 1 % = 10, giving 210.
TEST(ReturnDocumentCalculation, HeaderPercentWithholdingsWithoutInvoice)
{
    // A base of 9,000 of which 1,000 is the freight line, whose article withholds 1 % of its own.
    CalcSettings s = ajustes();
    s.freightArticle = QStringLiteral("FLETE");
    std::vector<ReturnLine> lineas{conTotal("10001", "8000"), conTotal("FLETE", "1000")};
    WithholdingFacts f;
    f.rates.insert(QStringLiteral("FLETE"), {m("1"), Money(), Money(), Money(), Money()});
    ReturnHeader h;
    h.rtftePct = m("2.5");
    h.rtivaPct = m("15");
    TotalsMemory memoria;
    calcule_totales(lineas, h, memoria, s, f);
    EXPECT_EQ(h.rtfte, m("210")); // 8,000 x 2.5 % + 10

    // VAT withholding of 15 % on 1,710 rounds its half up: 256.5 to 257.
    std::vector<ReturnLine> conIva{conTotal("10001", "11900", "1900")};
    ReturnHeader i;
    i.discountPct = m("10");
    i.rtivaPct = m("15");
    TotalsMemory mi;
    calcule_totales(conIva, i, mi, ajustes(), {});
    EXPECT_EQ(i.vat, m("1710"));
    EXPECT_EQ(i.rtiva, m("257"));

    // ICA per mil: 4.14 on 100,000.
    std::vector<ReturnLine> ica{conTotal("10001", "100000")};
    ReturnHeader k;
    k.rticaPct = m("4.14");
    k.rtcreePct = m("0.4");
    TotalsMemory mk;
    const ReturnTotals t = calcule_totales(ica, k, mk, ajustes(), {});
    EXPECT_EQ(k.rtica, m("414"));
    EXPECT_EQ(k.rtcree, m("400"));
    ASSERT_TRUE(t.net.has_value());
    EXPECT_EQ(*t.net, m("99186")); // 100,000 - 414 - 400
}

// June 15 is after the source self-withholding date, so the 2500 is still computed but stays out
// of the net. ICA's date is in December, so its 414 comes off: 100000 − 414 = 99586.
TEST(ReturnDocumentCalculation, SelfWithholdingDatesKeepTheirWithholdingInTheNet)
{
    std::vector<ReturnLine> lineas{conTotal("10001", "100000")};
    ReturnHeader h;
    h.date = QDate(2026, 6, 15);
    h.rtftePct = m("2.5");
    h.rticaPct = m("4.14");
    CalcSettings s = ajustes();
    s.selfWithholdingSource = QDate(2026, 1, 1); // the company withholds at source for itself since January
    s.selfWithholdingIca = QDate(2026, 12, 31);  // and ICA only from December
    TotalsMemory memoria;
    const ReturnTotals t = calcule_totales(lineas, h, memoria, s, {});
    EXPECT_EQ(h.rtfte, m("2500"));
    EXPECT_EQ(*t.net, m("99586")); // only ICA leaves it
}

// Each article's rate has a base of 1000000. One line of 600000 falls short; two lines of the same
// rate reach 1200000 together, and each takes 15000 in either order.
TEST(ReturnDocumentCalculation, PerArticleSourceWithholdingGathersLinesOfOneRate)
{
    CalcSettings s = ajustes();
    s.withholdingsPerArticle = true;
    WithholdingFacts f;
    f.customerSource = m("2.5");
    f.rates.insert(QStringLiteral("A"), {m("2.5"), m("1000000"), Money(), Money(), Money()});
    f.rates.insert(QStringLiteral("B"), {m("2.5"), m("1000000"), Money(), Money(), Money()});
    // Two lines of the same rate reach the base together ...
    std::vector<ReturnLine> dos{conTotal("A", "600000"), conTotal("B", "600000")};
    ReturnHeader h;
    TotalsMemory memoria;
    calcule_totales(dos, h, memoria, s, f);
    EXPECT_EQ(h.rtfte, m("30000"));
    EXPECT_EQ(dos[0].rtfte, m("15000"));
    EXPECT_EQ(dos[1].rtfte, m("15000"));
    // ... and whatever line is current, every line takes its share.
    std::vector<ReturnLine> otroOrden{conTotal("B", "600000"), conTotal("A", "600000")};
    ReturnHeader o;
    TotalsMemory mo;
    calcule_totales(otroOrden, o, mo, s, f);
    EXPECT_EQ(o.rtfte, m("30000"));
    // One alone does not.
    std::vector<ReturnLine> una{conTotal("A", "600000")};
    ReturnHeader u;
    TotalsMemory mu;
    calcule_totales(una, u, mu, s, f);
    EXPECT_EQ(u.rtfte, Money());
    // A customer who is not withheld at source keeps the amount as it stood.
    f.customerSource = Money();
    ReturnHeader n;
    n.rtfte = m("123");
    TotalsMemory mn;
    calcule_totales(dos, n, mn, s, f);
    EXPECT_EQ(n.rtfte, m("123"));
}

// Header percents are ignored when the invoice was found: source takes the invoice's 2500 and ICA
// keeps its 2, because the invoice had no ICA. An invoice that was not found leaves 7.
TEST(ReturnDocumentCalculation, WithAnInvoiceOnlyTheWithholdingsItHadAreGivenBack)
{
    std::vector<ReturnLine> lineas{conTotal("10001", "100000")};
    ReturnHeader h;
    h.rtftePct = m("2.5");
    h.rticaPct = m("4.14");
    h.rtfte = m("1");
    h.rtica = m("2");
    WithholdingFacts f;
    f.hasInvoice = true;
    f.invoiceFound = true;
    f.invoiceSource = m("2500"); // the invoice withheld at source, not ICA
    TotalsMemory memoria;
    calcule_totales(lineas, h, memoria, ajustes(), f);
    EXPECT_EQ(h.rtfte, m("2500"));
    EXPECT_EQ(h.rtica, m("2"));
    // An invoice that cannot be read recomputes nothing.
    f.invoiceFound = false;
    ReturnHeader g;
    g.rtftePct = m("2.5");
    g.rtfte = m("7");
    TotalsMemory mg;
    calcule_totales(lineas, g, mg, ajustes(), f);
    EXPECT_EQ(g.rtfte, m("7"));
}

TEST(ReturnDocumentCalculation, ForeignCurrencyTotalsGoToCents)
{
    // Only the calls shown here are pinned: a 4000 rate with false gives −2 (cents), with true
    // gives 2, and a rate of 1 gives 2.
    EXPECT_EQ(digitForCurrency(m("4000"), false, 2), -2);
    EXPECT_EQ(digitForCurrency(m("4000"), true, 2), 2);
    EXPECT_EQ(digitForCurrency(m("1"), false, 2), 2);
    std::vector<ReturnLine> lineas{conTotal("10001", "100.27")};
    ReturnHeader dolares, pesos;
    TotalsMemory m1, m2;
    calcule_totales(lineas, dolares, m1, ajustes(digitForCurrency(m("4000"), false, 2)), {});
    calcule_totales(lineas, pesos, m2, ajustes(2), {});
    // With digit −2 the total keeps 100.27. At hundreds it rounds to 100.
    EXPECT_EQ(dolares.total, m("100.27"));
    EXPECT_EQ(pesos.total, m("100"));
}

// With the point applying the decree, the qualifying line's 1900 of VAT is gathered apart and
// taken off the total: 11900 + 1190 − 1900 = 11190. Without it the sum stays 13090.
TEST(ReturnDocumentCalculation, Decree2799VatLeavesTheTotalWhereThePointAppliesIt)
{
    ReturnLine escolar = conTotal("20001", "11900", "1900");
    escolar.decree2799 = true;
    std::vector<ReturnLine> lineas{escolar, conTotal("10001", "1190", "190")};
    CalcSettings s = ajustes();
    s.decree2799 = true;
    ReturnHeader aplica;
    aplica.pointDecree2799 = true;
    TotalsMemory m1;
    calcule_totales(lineas, aplica, m1, s, {});
    EXPECT_EQ(aplica.decree2799, m("1900"));
    EXPECT_EQ(aplica.total, m("11190"));
    ReturnHeader noAplica;
    TotalsMemory m2;
    calcule_totales(lineas, noAplica, m2, s, {});
    EXPECT_EQ(noAplica.decree2799, Money());
    EXPECT_EQ(noAplica.total, m("13090"));
}

} // namespace
