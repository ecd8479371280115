/*
 * Unit tests of LayoutPrinter without a database. A Print builds a layout, code set, options and
 * data, runs imprima on a recording PageCanvas (letter by default) and keeps the document, the
 * result, the error, the warnings and the rows a page. Tests cover the 1500 × 2000 unit grid
 * scale, printer and paper choice, and what each pass draws and where variable items move. They
 * also cover page breaks with the PASAN mark, accounting lines by book, number and text
 * formatting, fonts, repeated graphics, failures, the voided stamp, memos and code matching.
 * Expected places are inches from the rounded scale factors Ex and Ey.
 */
#include <QHash>
#include <QImage>
#include <gtest/gtest.h>

#include "platform/print/page_canvas.h"
#include "platform/print/print_output.h"
#include "printing/accounting_codes.h"
#include "printing/layout_fixture.h"
#include "printing/layout_printer.h"
#include "printing/layout_report.h"
#include "support/testdb.h"

using namespace kelvaro;
using namespace kelvaro::printing;
using namespace kelvaro::test;
using print::PageCanvas;
using print::PageDocument;
using print::PageItem;

namespace {

// Expected positions are units × Ex inches across and units × Ey down; with Ex rounded to 0.0057,
// 1500 units land at 8.55 inches.
constexpr double Ex = 0.0057; // letter: 8.5 / 1500 to four decimals
constexpr double Ey = 0.0055; // 11 / 2000

// One print of a layout on a letter sheet, recorded.
struct Print
{
    Layout layout;
    DataCodes codes;
    LayoutOptions options;
    PrintData data;
    // Called after the default formats are set and before printing, so a test can override them or
    // set printer fields such as lineas_contables.
    std::function<void(LayoutPrinter &)> prepare;
    PageDocument doc;
    bool ok = false;
    QString error;
    QStringList avisos;
    // -1 until run copies the printer's lineas_pagina.
    int lineasPagina = -1;

    // Builds a new printer from the current fields on each call, so a test can change options and
    // run again from scratch; the default formats give "." decimals, "," groups and a "$" prefix.
    Print &run(const QSizeF &sheet = PageCanvas::Letter)
    {
        LayoutPrinter printer(layout, codes, options);
        printer.datos = &data;
        printer.formato.decimalPoint = QLatin1Char('.');
        printer.formato.groupSeparator = QLatin1Char(',');
        printer.formato.currencyPrefix = QStringLiteral("$");
        printer.formato.currencySuffix.clear();
        if (prepare)
            prepare(printer);
        PageCanvas canvas(sheet);
        ok = printer.imprima(canvas);
        error = printer.error();
        avisos = printer.avisos();
        lineasPagina = printer.lineas_pagina;
        // Taken after every other result is read, leaving the canvas empty.
        doc = canvas.takeDocument();
        return *this;
    }
};

// One-column rows "<prefix>1" to "<prefix>n": numbered("R", 3) gives {"R1"}, {"R2"}, {"R3"}.
std::vector<QStringList> numbered(const QString &prefix, int n)
{
    std::vector<QStringList> v;
    for (int i = 1; i <= n; ++i)
        v.push_back({QStringLiteral("%1%2").arg(prefix).arg(i)});
    return v;
}

// The grid is 1500 units across and 2000 down on any sheet. raw() is the scale per unit in
// ten-thousandths of an inch, rounded: 8.5 / 2000 = 0.00425 gives 43, and 14 / 2000 = 0.007 gives
// 70.
TEST(LayoutScale, LetterPaperAndOtherSheets)
{
    struct Case
    {
        QSizeF sheet;
        qint64 rawX, rawY;
    } cases[] = {
        {{8.5, 11}, 57, 55},  // 8.5 / 1500 = 0.005667
        {{11, 8.5}, 73, 43},  // landscape: the same grid over the turned sheet
        {{3.15, 14}, 21, 70}, // receipt roll
    };
    for (const Case &c : cases) {
        EXPECT_EQ(LayoutPrinter::scaleX(c.sheet).raw(), c.rawX) << c.sheet.width();
        EXPECT_EQ(LayoutPrinter::scaleY(c.sheet).raw(), c.rawY) << c.sheet.height();
    }

    Print p;
    p.layout.page = letterPage(10, 40, true);
    p.layout.items = {item(QStringLiteral("A"), 1500, 2000), item(QStringLiteral("B"), 750, 1000)};
    p.codes = echoCodes({QStringLiteral("A"), QStringLiteral("B")});
    p.data = rows({QStringLiteral("A"), QStringLiteral("B")},
                  {{QStringLiteral("borde"), QStringLiteral("medio")}});
    p.run();
    ASSERT_TRUE(p.ok) << p.error.toStdString();
    // The last layout unit lands slightly past the right edge of letter paper.
    EXPECT_NEAR(findText(p.doc, 1, QStringLiteral("borde")).x, 8.55, 1e-9);
    // 2000 × 0.0055 = 11.0 exactly, the bottom edge.
    EXPECT_NEAR(findText(p.doc, 1, QStringLiteral("borde")).y, 11.0, 1e-9);
    // 750 × 0.0057 = 4.275 across and 1000 × 0.0055 = 5.5 down.
    EXPECT_NEAR(findText(p.doc, 1, QStringLiteral("medio")).x, 4.275, 1e-9);
    EXPECT_NEAR(findText(p.doc, 1, QStringLiteral("medio")).y, 5.5, 1e-9);
}

TEST(LayoutPageSetup, PrinterRules)
{
    // Printer keys to names; CAJA is the layout key and BODEGA the second printer's key in every
    // case.
    const QHash<QString, QString> map{{QStringLiteral("FE"), QStringLiteral("PDF FE")},
                                      {QStringLiteral("CAJA"), QStringLiteral("Epson TM")},
                                      {QStringLiteral("BODEGA"), QStringLiteral("Laser Bodega")}};
    struct Case
    {
        const char *name;
        PrinterRules rules;
        const char *formImpre;
        bool fe;
        const char *feSetting;
        bool second;
        const char *preview;
        std::optional<QString> printer;
    } cases[] = {
        {"e-invoice printer by its key", {}, "CAJA", true, "FE", false, "NO", QStringLiteral("PDF FE")},
        {"e-invoice key unknown keeps the printer", {}, "CAJA", true, "OTRA", false, "NO", std::nullopt},
        {"layout printer without preview", {}, "CAJA", false, "FE", false, "NO", QStringLiteral("Epson TM")},
        {"preview leaves the choice to the user", {}, "CAJA", false, "FE", false, "SI", std::nullopt},
        {"second printer by its own key",
         {},
         "CAJA",
         false,
         "FE",
         true,
         "NO",
         QStringLiteral("Laser Bodega")},
        {"layout key missing in the map", {}, "OTRA", false, "", false, "NO", std::nullopt},
        {"no layout printer", {}, "", false, "", false, "NO", std::nullopt},
        {"printer named in the layout, whatever the preview",
         {true, false, false},
         "Epson TM",
         false,
         "",
         false,
         "SI",
         QStringLiteral("Epson TM")},
        {"e-invoice printer by name",
         {false, true, true},
         "CAJA",
         true,
         "HP FE",
         false,
         "NO",
         QStringLiteral("HP FE")},
        {"no e-invoice printer name: the layout's",
         {false, true, true},
         "CAJA",
         true,
         "",
         false,
         "NO",
         QStringLiteral("Epson TM")},
    };
    for (const Case &c : cases) {
        LayoutPage page = letterPage(10, 40, true);
        page.FORM_IMPRE = QString::fromLatin1(c.formImpre);
        PageSetupInput in;
        in.impresora_fe = c.fe;
        in.impresora_efactura = QString::fromLatin1(c.feSetting);
        in.segunda_impresora = c.second;
        in.segunda_impresora_clave = QStringLiteral("BODEGA");
        in.previsualizar = QString::fromLatin1(c.preview);
        // QHash::value gives an empty string for a key not in the map, which the unknown-key cases
        // turn into no printer.
        in.nombre_impresora = [&map](const QString &key) { return map.value(key); };
        EXPECT_EQ(choosePageSetup(page, in, c.rules).printer, c.printer) << c.name;
    }

    // An installed name is kept; any other name resolves to the default, given as the second
    // argument.
    print::overrideInstalledPrinters(QStringList{QStringLiteral("Epson TM"), QStringLiteral("Laser")},
                                     QStringLiteral("Laser"));
    EXPECT_EQ(resolvePrinter(QStringLiteral("Epson TM")), QStringLiteral("Epson TM"));
    EXPECT_EQ(resolvePrinter(QStringLiteral("Epson")), QStringLiteral("Laser")); // not installed: the default
    print::overrideInstalledPrinters(std::nullopt);
}

// The second argument of sheetSize is the printer's paper, here A4, used when the layout's width
// is empty or zero.
TEST(LayoutPageSetup, PaperAndOrientation)
{
    const QSizeF a4(8.27, 11.69);
    struct Case
    {
        const char *name;
        const char *width;
        const char *height;
        const char *horiz;
        QSizeF sheet;
    } cases[] = {
        {"custom paper", "3.15", "14.00", "N", {3.15, 14}},
        {"no width keeps the printer's paper", "", "14.00", "N", a4},
        {"a paper no printer has is refused", "0", "11", "N", a4},
        {"landscape turns the custom paper", "8.50", "11.00", "S", {11, 8.5}},
        {"landscape turns the printer's paper", "", "", "S", {11.69, 8.27}},
        {"other orientation flags are portrait", "8.50", "11.00", "H", {8.5, 11}},
    };
    for (const Case &c : cases) {
        LayoutPage page = letterPage(10, 40, true);
        page.FORM_PAPELAN = QString::fromLatin1(c.width);
        page.FORM_PAPELAL = QString::fromLatin1(c.height);
        page.FORM_HORIZ = QString::fromLatin1(c.horiz);
        EXPECT_EQ(sheetSize(choosePageSetup(page, {}), a4), c.sheet) << c.name;
    }
}

// Header items stay in place even when variable, since no rows have printed yet. Totals items with
// POSYVAR "S" and every totals graphic move down by rows × spacing; a fixed totals item and header
// graphics stay.
TEST(LayoutPasses, VariableItemsAndGraphicsFollowTheRowsOnlyInTheTotals)
{
    Print p;
    p.layout.page = letterPage(20, 40, true);
    LayoutItem head = item(QStringLiteral("CABEZA"), 100, 100);
    head.DAFO_POSYVAR = QStringLiteral("S"); // no rows yet in the header pass: it stays
    LayoutItem movingTotal = totalsItem(QStringLiteral("TOTAL"), 100, 1500);
    movingTotal.DAFO_POSYVAR = QStringLiteral("S");
    LayoutGraphic totalsLine = graphic("L", 100, 1480, 500, 0);
    totalsLine.FOLI_LIQUIDA = QStringLiteral("S");
    LayoutGraphic totalsText = graphic("T", 100, 1600, 0, 0, QStringLiteral("Gracias"));
    totalsText.FOLI_LIQUIDA = QStringLiteral("S");
    p.layout.items = {head, rowItem(QStringLiteral("LINEA"), 100, 400), movingTotal,
                      totalsItem(QStringLiteral("FIJO"), 700, 1500)};
    p.layout.graphics = {graphic("L", 100, 300, 1300, 0), totalsLine, totalsText};
    p.codes = echoCodes(
        {QStringLiteral("CABEZA"), QStringLiteral("LINEA"), QStringLiteral("TOTAL"), QStringLiteral("FIJO")});
    p.data = rows(
        {QStringLiteral("CABEZA"), QStringLiteral("LINEA"), QStringLiteral("TOTAL"), QStringLiteral("FIJO")},
        {});
    for (int i = 1; i <= 7; ++i)
        p.data.addRow({QStringLiteral("Encabezado"), QStringLiteral("L%1").arg(i), QStringLiteral("Total"),
                       QStringLiteral("Fijo")});
    p.run();
    ASSERT_TRUE(p.ok) << p.error.toStdString();
    ASSERT_EQ(p.doc.pageCount(), 1);
    EXPECT_NEAR(findText(p.doc, 1, QStringLiteral("Encabezado")).y, 100 * Ey, 1e-9);
    // The seventh row is six spacings below the first: 400 + 6 × 40 = 640 units.
    EXPECT_NEAR(findText(p.doc, 1, QStringLiteral("L7")).y, (400 + 6 * 40) * Ey, 1e-9);
    // Seven lines of 40 units: every variable item and every layout graphic of the totals 280 lower.
    EXPECT_NEAR(findText(p.doc, 1, QStringLiteral("Total")).y, (1500 + 280) * Ey, 1e-9);
    EXPECT_NEAR(findText(p.doc, 1, QStringLiteral("Fijo")).y, 1500 * Ey, 1e-9);
    EXPECT_NEAR(findText(p.doc, 1, QStringLiteral("Gracias")).y, (1600 + 280) * Ey, 1e-9);
    std::vector<double> lineYs;
    for (const PageItem &it : p.doc.page(0))
        if (it.kind == PageItem::Kind::Line)
            lineYs.push_back(it.from.y());
    ASSERT_EQ(lineYs.size(), 2u);
    EXPECT_NEAR(lineYs[0], 300 * Ey, 1e-9); // the header's line keeps its place
    EXPECT_NEAR(lineYs[1], (1480 + 280) * Ey, 1e-9);
}

// Twelve item rows on a layout of ten a page.
struct ContinuationCase
{
    // Case name, continuation flag, extra totals items, expected pages, expected PASAN point (or
    // none) and whether its right end is the one compared.
    const char *name;
    bool continues;
    std::vector<LayoutItem> anchors;
    int pages;
    std::optional<QPointF> pasan; // right or left end of "PASAN" on page 1, in layout units
    bool pasanRightAligned;
};

// googletest calls PrintTo to show a parameter in failure output; here it shows only the name.
void PrintTo(const ContinuationCase &c, std::ostream *os)
{
    *os << c.name;
}

class ItemRowsContinuation : public ::testing::TestWithParam<ContinuationCase>
{
};

// Twelve rows at ten a page: with continuation R11 and R12 restart page 2 at the row place, and
// without it they are left out.
TEST_P(ItemRowsContinuation, BreaksPagesAndCarriesPasan)
{
    const ContinuationCase &c = GetParam();
    Print p;
    p.layout.page = letterPage(10, 40, c.continues);
    p.layout.items = {item(QStringLiteral("NUMERO"), 1200, 100), rowItem(QStringLiteral("LINEA"), 100, 400)};
    for (const LayoutItem &a : c.anchors)
        p.layout.items.push_back(a);
    p.codes =
        echoCodes({QStringLiteral("NUMERO"), QStringLiteral("LINEA")}, {QStringLiteral("TOTAL FACTURA")});
    p.data = rows({QStringLiteral("NUMERO"), QStringLiteral("LINEA"), QStringLiteral("TOTAL FACTURA")}, {});
    for (int i = 1; i <= 12; ++i)
        p.data.addRow({QStringLiteral("FV-77"), QStringLiteral("R%1").arg(i), QStringLiteral("5000")});
    p.run();
    ASSERT_TRUE(p.ok) << p.error.toStdString();
    ASSERT_EQ(p.doc.pageCount(), c.pages);

    const QStringList page1 = textsOnPage(p.doc, 1);
    for (int i = 1; i <= 10; ++i)
        EXPECT_NEAR(findText(p.doc, 1, QStringLiteral("R%1").arg(i)).y, (400 + (i - 1) * 40) * Ey, 1e-9);
    EXPECT_FALSE(page1.contains(QStringLiteral("R11")));
    EXPECT_EQ(page1.contains(QStringLiteral("PASAN")), c.pasan.has_value());
    if (c.pasan) {
        const DrawnText pasan = findText(p.doc, 1, QStringLiteral("PASAN"));
        // PASAN sits 100 units left of the anchor's x of 1400; its right end is compared for a "D"
        // anchor, its left end otherwise.
        EXPECT_NEAR(c.pasanRightAligned ? pasan.right : pasan.x, c.pasan->x() * Ex, 1e-6);
        EXPECT_NEAR(pasan.y, c.pasan->y() * Ey, 1e-9);
    }
    if (c.pages == 2) {
        const QStringList page2 = textsOnPage(p.doc, 2);
        EXPECT_TRUE(page2.contains(QStringLiteral("FV-77"))); // the header again
        EXPECT_FALSE(page2.contains(QStringLiteral("PASAN")));
        EXPECT_NEAR(findText(p.doc, 2, QStringLiteral("R11")).y, 400 * Ey, 1e-9);
        EXPECT_NEAR(findText(p.doc, 2, QStringLiteral("R12")).y, 440 * Ey, 1e-9);
    }
    // The totals are drawn once, on the last page.
    int totals = 0;
    for (const DrawnText &t : drawnTexts(p.doc))
        totals += t.text == QStringLiteral("5,000.00");
    const LayoutItem *total = p.layout.find(QStringLiteral("TOTAL FACTURA"));
    // 1 when a TOTAL FACTURA item exists and prints; 0 for the TOTAL A PAGAR case, which has no
    // such item, and the unprinted one.
    EXPECT_EQ(totals, total && total->prints() ? 1 : 0);
}

LayoutItem anchor(const char *code, bool printed, bool variable, const char *align)
{
    // A totals item at (1400, 1700), 20 characters long, whose place PASAN takes; printing,
    // variability and alignment come from the case.
    LayoutItem a = totalsItem(QString::fromLatin1(code), 1400, 1700, 20);
    a.DAFO_IMPRIME = printed ? QStringLiteral("S") : QStringLiteral("N");
    a.DAFO_POSYVAR = variable ? QStringLiteral("S") : QStringLiteral("N");
    a.DAFO_JUSTIFICA = QString::fromLatin1(align);
    return a;
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, ItemRowsContinuation,
    ::testing::Values(
        ContinuationCase{"right aligned anchor",
                         true,
                         {anchor("TOTAL FACTURA", true, false, "D")},
                         2,
                         QPointF(1300, 1700),
                         true},
        ContinuationCase{"left aligned anchor",
                         true,
                         {anchor("TOTAL FACTURA", true, false, "")},
                         2,
                         QPointF(1300, 1700),
                         false},
        // One row less than the totals will move: 9 rows of 40 units on a full page.
        ContinuationCase{"variable anchor",
                         true,
                         {anchor("TOTAL FACTURA", true, true, "D")},
                         2,
                         QPointF(1300, 1700 + 360),
                         true},
        ContinuationCase{"the amount to pay when there is no invoice total",
                         true,
                         {anchor("TOTAL A PAGAR", true, false, "D")},
                         2,
                         QPointF(1300, 1700),
                         true},
        ContinuationCase{
            "an invoice total that is not printed has no fallback",
            true,
            {anchor("TOTAL FACTURA", false, false, "D"), anchor("TOTAL A PAGAR", true, false, "D")},
            2,
            std::nullopt,
            false},
        ContinuationCase{"no anchor still breaks the page", true, {}, 2, std::nullopt, false},
        ContinuationCase{
            "one page only", false, {anchor("TOTAL FACTURA", true, false, "D")}, 1, std::nullopt, false}),
    [](const auto &info) {
        // googletest parameter names allow only letters, digits and underscores, so every other
        // character becomes '_': "one page only" gives one_page_only.
        std::string n = info.param.name;
        for (char &ch : n)
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

PrintData accountingRows(int n)
{
    PrintData d({QStringLiteral("CUENTA"), QStringLiteral("NOMCUENTA"), QStringLiteral("NIT"),
                 QStringLiteral("NOMTERC"), QStringLiteral("CONCEPTO"), QStringLiteral("BASE"),
                 QStringLiteral("PORC"), QStringLiteral("PROY"), QStringLiteral("CENTRO"),
                 QStringLiteral("DEBITO"), QStringLiteral("CREDITO"), QStringLiteral("REF")});
    for (int i = 1; i <= n; ++i)
        d.addRow({QStringLiteral("4135%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("COMERCIO"),
                  QStringLiteral("900123"), QStringLiteral("CLIENTE"), QStringLiteral("VENTA"),
                  QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("01"), QStringLiteral("02"),
                  i % 2 ? QStringLiteral("%1.50").arg(i * 1000) : QStringLiteral("0"),
                  i % 2 ? QStringLiteral("0") : QStringLiteral("%1.50").arg(i * 1000),
                  QStringLiteral("FV1")});
    return d;
}

TEST(AccountingPass, TwelveLinesOnALayoutOfTen)
{
    for (const bool continues : {false, true}) {
        Print p;
        p.layout.page = letterPage(10, 40, continues);
        LayoutItem debit = rowItem(QStringLiteral("DEBITO CONTABLE NIIF"), 1400, 1000);
        debit.DAFO_FORMATO = QStringLiteral("2");
        p.layout.items = {item(QStringLiteral("NUMERO"), 1200, 100),
                          rowItem(QStringLiteral("CUENTA CONTABLE NIIF"), 100, 1000, 10), debit,
                          anchor("TOTAL FACTURA", true, false, "D")};
        p.codes = echoCodes({QStringLiteral("NUMERO")}, {QStringLiteral("TOTAL FACTURA")});
        p.data = rows({QStringLiteral("NUMERO"), QStringLiteral("TOTAL FACTURA")},
                      {{QStringLiteral("FV-9"), "70"}});
        // Replaces the database as the source of accounting lines; it is asked for kind "A", the
        // only kind this run uses, and returns twelve lines.
        p.prepare = [](LayoutPrinter &lp) {
            lp.lineas_contables = [](const QString &kind) {
                EXPECT_EQ(kind, QStringLiteral("A"));
                return accountingRows(12);
            };
        };
        p.run();
        ASSERT_TRUE(p.ok) << p.error.toStdString();
        ASSERT_EQ(p.doc.pageCount(), continues ? 2 : 1) << continues;
        // At most nine lines a page, the first one line spacing below the items' place.
        for (int i = 1; i <= 9; ++i) {
            const DrawnText account =
                findText(p.doc, 1, QStringLiteral("4135%1").arg(i, 2, 10, QLatin1Char('0')));
            // Line i at 1000 + i × 40: the first is one spacing below the item's y of 1000, and
            // the ninth at 1360 is the last a page of ten allows.
            EXPECT_NEAR(account.y, (1000 + i * 40) * Ey, 1e-9);
        }
        EXPECT_FALSE(textsOnPage(p.doc, 1).contains(QStringLiteral("413510")));
        EXPECT_EQ(textsOnPage(p.doc, 1).contains(QStringLiteral("PASAN")), continues);
        // Zero debits of credit lines print nothing; debits do, as numbers.
        EXPECT_TRUE(textsOnPage(p.doc, 1).contains(QStringLiteral("1,000.50")));
        EXPECT_FALSE(textsOnPage(p.doc, 1).contains(QStringLiteral("0.00")));
        if (continues) {
            EXPECT_TRUE(textsOnPage(p.doc, 2).contains(QStringLiteral("FV-9")));
            for (int i = 10; i <= 12; ++i)
                EXPECT_NEAR(findText(p.doc, 2, QStringLiteral("4135%1").arg(i)).y, (1000 + (i - 9) * 40) * Ey,
                            1e-9);
            EXPECT_TRUE(textsOnPage(p.doc, 2).contains(QStringLiteral("70.00"))); // the totals follow there
        } else {
            EXPECT_TRUE(textsOnPage(p.doc, 1).contains(QStringLiteral("70.00")));
        }
    }
}

// Each code pair is printed under kinds "A", "N" and "C". Only the local code prints for "C" and
// only the NIIF code for the other two.
TEST(AccountingPass, CodesOfEachBook)
{
    // The voucher line's value each code prints, by book: the NIIF names as stored layouts spell them.
    struct Case
    {
        const char *local;
        const char *niif;
        const char *printed;
    } cases[] = {
        {"CUENTA CONTABLE", "CUENTA CONTABLE NIIF", "413501"},
        {"NOMBRE CUENTA CONTABLE", "NOMBRE CUENTA NIIT", "COMERCIO"},
        {"TERCERO CONTABLE", "TERCERO CONTABLE NIIF", "900123"},
        {"NOMBRE TERCERO CONTABLE", "NOMBRE TERCERO NIIF", "CLIENTE"},
        {"CONCEPTO CONTABLE", "CONCEPTO CONTABLE NIIF", "VENTA"},
        {"BASE CONTABLE", "BASE CONTABLE NIIF", "250,000.00"},
        {"PORCENTAJE CONTABLE", "PORCENTAJE CONTABLE NIIF", "2.50"},
        {"CENTRO CONTABLE", "CENTRO CONTABLE NIIF", "01"},
        {"SUBCENTRO CONTABLE", "SUBCENTRO CONTABLE NIIF", "02"},
        {"DEBITO CONTABLE", "DEBITO CONTABLE NIIF", "1,000.50"},
        {"CREDITO CONTABLE", "CREDITO CONTABLE NIIF", "7.25"},
        {"REFERENCIA CONTABLE", "REFERENCIA CONTABLE NIFF", "FV1"},
    };
    // One line with a base of 250000, a percentage of 2.5 and a credit of 7.25, so every numeric
    // code has a non-zero value to show.
    PrintData line = accountingRows(1);
    line.setValue(0, QStringLiteral("BASE"), QStringLiteral("250000"));
    line.setValue(0, QStringLiteral("PORC"), QStringLiteral("2.5"));
    line.setValue(0, QStringLiteral("CREDITO"), QStringLiteral("7.25"));
    for (const Case &c : cases) {
        for (const char *kind : {"A", "N", "C"}) {
            const bool local = QLatin1String(kind) == QLatin1String("C");
            Print p;
            p.layout.page = letterPage(10, 40, true);
            p.layout.items = {rowItem(QString::fromLatin1(c.local), 100, 1000),
                              rowItem(QString::fromLatin1(c.niif), 800, 1000)};
            p.options.itemPass = false;
            p.options.accountingKinds = {QString::fromLatin1(kind)};
            p.prepare = [&line](LayoutPrinter &lp) {
                lp.lineas_contables = [&line](const QString &) { return line; };
            };
            p.run();
            ASSERT_TRUE(p.ok);
            const DrawnText t = findText(p.doc, 1, QString::fromUtf8(c.printed));
            // Exactly one text: the other book's code prints nothing for this kind. An x below 500
            // units means the local item at 100 drew it.
            EXPECT_EQ(t.x < 500 * Ex, local) << c.local << " / " << c.niif << " kind " << kind;
            EXPECT_EQ(textsOnPage(p.doc, 1).size(), 1) << c.niif << " kind " << kind;
        }
    }
}

// The default kind reads NIIF codes. With only a local code, no accounting pass starts: no page
// beyond the first, no call for lines, nothing drawn.
TEST(AccountingPass, LayoutWithoutCodesOfTheBookStartsNoPage)
{
    Print p;
    p.layout.page = letterPage(10, 40, true);
    p.layout.items = {rowItem(QStringLiteral("CUENTA CONTABLE"), 100, 1000),
                      anchor("TOTAL FACTURA", true, false, "D")};
    int asked = 0;
    p.prepare = [&asked](LayoutPrinter &lp) {
        lp.lineas_contables = [&asked](const QString &) {
            ++asked;
            return accountingRows(30);
        };
    };
    p.run(); // the invoice's kind "A" reads the NIIF codes; the layout has only a local one
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.doc.pageCount(), 1);
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(textsOnPage(p.doc, 1).isEmpty());
}

// Two books of five lines each on a layout of four a page, with accountingContinues off.
TEST(AccountingPass, ReturnsPrintBothBooksWithoutBreakingPages)
{
    Print p;
    p.layout.page = letterPage(4, 40, true);
    p.layout.items = {rowItem(QStringLiteral("CUENTA CONTABLE"), 100, 1000),
                      rowItem(QStringLiteral("CUENTA CONTABLE NIIF"), 100, 1400)};
    p.options.itemPass = false;
    p.options.accountingKinds = {QStringLiteral("C"), QStringLiteral("N")};
    p.options.accountingContinues = false;
    p.prepare = [](LayoutPrinter &lp) {
        lp.lineas_contables = [](const QString &) { return accountingRows(5); };
    };
    p.run();
    ASSERT_TRUE(p.ok);
    ASSERT_EQ(p.doc.pageCount(), 1);
    // Three lines of each book, each block from its own items' place.
    EXPECT_NEAR(findText(p.doc, 1, QStringLiteral("413503")).y, (1000 + 3 * 40) * Ey, 1e-9);
    // 413503 appears in both blocks, and findText returns the first drawn, the local one at 1120.
    // Each block stops at three lines, four a page less one, and no second page follows.
    int drawn = 0;
    for (const DrawnText &t : drawnTexts(p.doc))
        drawn += t.text.startsWith(QStringLiteral("4135"));
    EXPECT_EQ(drawn, 6);
}

TEST(LayoutOutput, NumbersPercentagesAndTheZeroRule)
{
    // A quantity of 3.5 with format 0 prints 4. A format that is not a number, or empty, falls
    // back to two decimals. Zero prints only with imprimir_ceros "SI" or zerosAlways, and
    // percentages print without group separators.
    struct Case
    {
        const char *name;
        const char *value;
        const char *format;
        bool currency;
        bool percent;
        const char *zeros;
        bool zerosAlways;
        const char *printed; // nullptr: nothing
    } cases[] = {
        {"amount", "1234567.5", "2", true, false, "NO", false, "$1,234,567.50"},
        {"quantity without decimals", "3.5", "0", false, false, "NO", false, "4"},
        {"format that is not a number", "3.5", "#", false, false, "NO", false, "3.50"},
        {"empty format", "3.5", "", false, false, "NO", false, "3.50"},
        {"empty value", "", "2", false, false, "SI", true, nullptr},
        {"zero without the setting", "0.0000", "2", true, false, "NO", false, nullptr},
        {"zero with the setting", "0", "2", true, false, "SI", false, "$0.00"},
        {"zero where zeros always print", "0", "0", false, false, "NO", true, "0"},
        {"percentage", "16", "0", false, true, "NO", false, "16%"},
        {"percentage without groups", "1234.5", "1", false, true, "NO", false, "1234.5%"},
        {"zero percentage", "0", "2", false, true, "NO", false, nullptr},
    };
    for (const Case &c : cases) {
        Print p;
        p.layout.page = letterPage(10, 40, true);
        LayoutItem it = item(QStringLiteral("VALOR"), 1000, 500);
        it.DAFO_FORMATO = QString::fromLatin1(c.format);
        p.layout.items = {it};
        p.options.zerosAlways = c.zerosAlways;
        const bool currency = c.currency, percent = c.percent;
        p.codes.add(CodeSet::Header, QStringLiteral("VALOR"), [currency, percent](const CodeContext &ctx) {
            if (percent)
                ctx.printPercent(ctx.column(QStringLiteral("VALOR")));
            else
                ctx.printNumber(ctx.column(QStringLiteral("VALOR")), currency);
        });
        p.data = rows({QStringLiteral("VALOR")}, {{QString::fromLatin1(c.value)}});
        const QString zeros = QString::fromLatin1(c.zeros);
        // Per-run zero setting; only "SI" lets a zero amount print.
        p.prepare = [zeros](LayoutPrinter &lp) { lp.imprimir_ceros = zeros; };
        p.run();
        ASSERT_TRUE(p.ok) << c.name;
        const QStringList texts = textsOnPage(p.doc, 1);
        if (!c.printed) {
            EXPECT_TRUE(texts.isEmpty()) << c.name << ": " << texts.join(QLatin1Char('|')).toStdString();
            continue;
        }
        const DrawnText t = findText(p.doc, 1, QString::fromLatin1(c.printed));
        EXPECT_NEAR(t.right, 1000 * Ex, 1e-6) << c.name; // numbers end at the item's place
    }
}

TEST(LayoutOutput, TextsAlignAndCutByTheWindow)
{
    Print p;
    p.layout.page = letterPage(10, 40, true);
    // Word cutting off ("N") and 20 characters: the 28-character name is cut to the whole words
    // that fit, "ALMACEN CENTRAL DE", right-aligned at x 1000.
    LayoutItem right = item(QStringLiteral("NOMBRE"), 1000, 500, 20);
    right.DAFO_JUSTIFICA = QStringLiteral("D");
    right.DAFO_CORTARPALABRAS = QStringLiteral("N");
    p.layout.items = {right};
    p.codes = echoCodes({QStringLiteral("NOMBRE")});
    p.data = rows({QStringLiteral("NOMBRE")}, {{QStringLiteral("ALMACEN CENTRAL DE REPUESTOS")}});
    p.run();
    const DrawnText t = findText(p.doc, 1, QStringLiteral("ALMACEN CENTRAL DE"));
    EXPECT_NEAR(t.right, 1000 * Ex, 1e-6);

    // The plain rule of returns and stock documents: cut inside the word, left at the place.
    p.options.wordRules = false;
    // Same item on a second run: the first 20 characters are kept, ending in the R of the next
    // word, and the "D" alignment is not applied.
    p.run();
    EXPECT_NEAR(findText(p.doc, 1, QStringLiteral("ALMACEN CENTRAL DE R")).x, 1000 * Ex, 1e-9);
}

TEST(LayoutOutput, FontsFallBackToTheLayoutAndIgnoreSizeZero)
{
    Print p;
    p.layout.page = letterPage(10, 40, true);
    LayoutItem big = item(QStringLiteral("A"), 100, 100);
    big.DAFO_FONT = QStringLiteral("Courier");
    big.DAFO_FSIZE = 14;
    LayoutItem zero = item(QStringLiteral("B"), 100, 200);
    zero.DAFO_FSIZE = 0; // keeps the font in force
    // C sets no font or size, so it goes back to the layout's Arial 9 instead of keeping Courier.
    p.layout.items = {big, zero, item(QStringLiteral("C"), 100, 300)};
    p.codes = echoCodes({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    p.data = rows({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")},
                  {{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}});
    p.run();
    std::vector<QFont> fonts;
    for (const PageItem &it : p.doc.page(0))
        if (it.kind == PageItem::Kind::Text)
            fonts.push_back(it.font);
    ASSERT_EQ(fonts.size(), 3u);
    EXPECT_EQ(fonts[0].family(), QStringLiteral("Courier"));
    EXPECT_EQ(fonts[0].pointSizeF(), 14);
    EXPECT_EQ(fonts[1].family(), QStringLiteral("Courier"));
    EXPECT_EQ(fonts[1].pointSizeF(), 14);
    EXPECT_EQ(fonts[2].family(), QStringLiteral("Arial"));
    EXPECT_EQ(fonts[2].pointSizeF(), 9);
}

TEST(LayoutGraphics, RowsRepeatLinesBoxesAndTextsButNotPictures)
{
    QImage logo(4, 4, QImage::Format_RGB32);
    logo.fill(Qt::black);
    const QByteArray png = pngOf(logo);

    Print p;
    p.layout.page = letterPage(10, 50, true);
    LayoutGraphic line = graphic("L", 100, 420, 1300, 0);
    line.FOLI_REPITE = QStringLiteral("S");
    LayoutGraphic box = graphic("C", 100, 380, 200, 40);
    box.FOLI_REPITE = QStringLiteral("S");
    LayoutGraphic caption = graphic("T", 120, 410, 0, 0, QStringLiteral("x"));
    caption.FOLI_REPITE = QStringLiteral("S");
    // Marked to repeat like the others, yet drawn only once, by the header pass.
    LayoutGraphic picture = graphic("G", 1200, 100, 200, 100);
    picture.FOLI_IMAGEN = png;
    picture.FOLI_REPITE = QStringLiteral("S");
    // A graphic kind the printer does not draw: it adds nothing to the page and no warning.
    LayoutGraphic other = graphic("Z", 100, 100, 10, 10);
    p.layout.graphics = {line, box, caption, picture, other};
    p.layout.decodePictures();
    p.layout.items = {rowItem(QStringLiteral("LINEA"), 300, 410)};
    p.codes = echoCodes({QStringLiteral("LINEA")});
    p.data = rows({QStringLiteral("LINEA")}, numbered(QStringLiteral("R"), 3));
    p.run();
    ASSERT_TRUE(p.ok);
    // The header pass draws each once; each of the three rows once more, 50 units apart.
    EXPECT_EQ(countKind(p.doc, 1, PageItem::Kind::Line), 4);
    EXPECT_EQ(countKind(p.doc, 1, PageItem::Kind::Box), 4);
    EXPECT_EQ(countKind(p.doc, 1, PageItem::Kind::Picture), 1);
    EXPECT_EQ(textsOnPage(p.doc, 1).count(QStringLiteral("x")), 4);
    std::vector<double> ys;
    for (const PageItem &it : p.doc.page(0))
        if (it.kind == PageItem::Kind::Line)
            ys.push_back(it.from.y());
    // The last line belongs to the third row: 420 + 2 × 50 = 520 units.
    EXPECT_NEAR(ys.back(), (420 + 2 * 50) * Ey, 1e-9);
    EXPECT_TRUE(p.avisos.isEmpty());
}

TEST(LayoutFailures, NoItemsPerPageEndsWithAMessage)
{
    // Zero and negative rows a page both fail once there are rows, with an error naming the
    // setting and the layout.
    for (const int perPage : {0, -3}) {
        Print p;
        p.layout.page = letterPage(perPage, 40, true);
        p.layout.items = {rowItem(QStringLiteral("LINEA"), 100, 400)};
        p.codes = echoCodes({QStringLiteral("LINEA")});
        p.data = rows({QStringLiteral("LINEA")}, numbered(QStringLiteral("R"), 2));
        p.run();
        EXPECT_FALSE(p.ok);
        EXPECT_TRUE(p.error.contains(QStringLiteral("ítems por página"))) << p.error.toStdString();
        EXPECT_TRUE(p.error.contains(QStringLiteral("31 FV"))) << p.error.toStdString();
    }
    // A document without rows has nothing that could not fit.
    Print empty;
    // No rows and no items: zero rows a page is accepted.
    empty.layout.page = letterPage(0, 40, true);
    empty.run();
    EXPECT_TRUE(empty.ok);
}

// A numeric code fed text that is not a number fails the print, and the error quotes the value.
TEST(LayoutFailures, AValueThatIsNotANumberStopsThePrint)
{
    Print p;
    p.layout.page = letterPage(10, 40, true);
    p.layout.items = {item(QStringLiteral("VALOR"), 100, 100)};
    p.codes = echoCodes({}, {QStringLiteral("VALOR")});
    p.data = rows({QStringLiteral("VALOR")}, {{QStringLiteral("doce")}});
    p.run();
    EXPECT_FALSE(p.ok);
    EXPECT_TRUE(p.error.contains(QStringLiteral("\"doce\""))) << p.error.toStdString();
}

TEST(LayoutFailures, AnUnreadablePictureLeavesTheRestOfThePage)
{
    Print p;
    p.layout.page = letterPage(10, 40, true);
    // Item 7's bytes decode to no picture and item 8 has none. Each gives a warning naming the
    // item and the layout, and the fixed text and the box are still drawn.
    LayoutGraphic broken = graphic("G", 100, 100, 300, 200);
    broken.FOLI_ITEM = 7;
    broken.FOLI_IMAGEN = QByteArray("BM this is not a bitmap");
    LayoutGraphic missing = graphic("G", 100, 400, 300, 200);
    missing.FOLI_ITEM = 8;
    p.layout.graphics = {broken, missing, graphic("T", 100, 700, 0, 0, QStringLiteral("Texto fijo")),
                         graphic("C", 100, 800, 300, 100)};
    p.layout.decodePictures();
    p.layout.items = {item(QStringLiteral("NUMERO"), 100, 900), rowItem(QStringLiteral("LINEA"), 100, 1000)};
    p.codes = echoCodes({QStringLiteral("NUMERO"), QStringLiteral("LINEA")});
    p.data = rows(
        {QStringLiteral("NUMERO"), QStringLiteral("LINEA")},
        {{QStringLiteral("FV-1"), QStringLiteral("R1")}, {QStringLiteral("FV-1"), QStringLiteral("R2")}});
    p.prepare = [](LayoutPrinter &lp) {
        // Voided with a stamp file that cannot be read: the first warning names the file, and
        // ANULADA is drawn first on the page.
        lp.anulada = true;
        lp.archivo_anulado = QStringLiteral("/no/existe/anulado.bmp");
    };
    p.run();
    ASSERT_TRUE(p.ok) << p.error.toStdString();
    // A voided document without its stamp picture carries the mark in letters, under everything else.
    EXPECT_EQ(textsOnPage(p.doc, 1),
              (QStringList{QStringLiteral("ANULADA"), QStringLiteral("Texto fijo"), QStringLiteral("FV-1"),
                           QStringLiteral("R1"), QStringLiteral("R2")}));
    EXPECT_EQ(countKind(p.doc, 1, PageItem::Kind::Box), 1);
    EXPECT_EQ(p.avisos,
              (QStringList{QStringLiteral("No se pudo leer la imagen /no/existe/anulado.bmp."),
                           QStringLiteral("No se pudo leer la imagen del elemento 7 del formato 31 FV."),
                           QStringLiteral("No se pudo leer la imagen del elemento 8 del formato 31 FV.")}));
}

TEST(LayoutStamp, VoidedDocumentCarriesTheStampOnEveryPage)
{
    QTemporaryDir dir;
    QImage stamp(20, 10, QImage::Format_RGB32);
    stamp.fill(Qt::red);
    const QString file = dir.filePath(QStringLiteral("anulado.bmp"));
    ASSERT_TRUE(stamp.save(file, "BMP"));
    Print p;
    // Two rows a page for three rows gives two pages, each checked for the stamp.
    p.layout.page = letterPage(2, 40, true);
    p.layout.items = {item(QStringLiteral("NUMERO"), 100, 1600), rowItem(QStringLiteral("LINEA"), 100, 400)};
    p.codes = echoCodes({QStringLiteral("NUMERO"), QStringLiteral("LINEA")});
    p.data = rows({QStringLiteral("LINEA")}, numbered(QStringLiteral("R"), 3));
    p.prepare = [&file](LayoutPrinter &lp) {
        lp.anulada = true;
        lp.archivo_anulado = file;
    };
    p.run();
    ASSERT_EQ(p.doc.pageCount(), 2);
    for (int page = 0; page < 2; ++page) {
        const PageItem &first = p.doc.page(page).front(); // under everything else
        ASSERT_EQ(first.kind, PageItem::Kind::Picture);
        // From an inch in, across the grid, down to the lowest printed item (no database here).
        EXPECT_NEAR(first.rect.left(), 1, 1e-9);
        EXPECT_NEAR(first.rect.top(), 1, 1e-9);
        // Right edge 1500 × 0.0057 = 8.55 inches, bottom 1600 × 0.0055 = 8.8, NUMERO's y being the
        // lowest item.
        EXPECT_NEAR(first.rect.right(), 1500 * Ex, 1e-9);
        EXPECT_NEAR(first.rect.bottom(), 1600 * Ey, 1e-9);
    }
}

TEST(LayoutMemo, RowsRuleContinuesOnANewPageFromTheItemsOwnPlace)
{
    Print p;
    p.layout.page = letterPage(10, 40, true);
    LayoutItem memo = rowItem(QStringLiteral("MEMO"), 300, 400, 100);
    p.layout.items = {item(QStringLiteral("NUMERO"), 1200, 100), rowItem(QStringLiteral("LINEA"), 100, 400),
                      memo, anchor("TOTAL FACTURA", true, false, "D")};
    p.codes = echoCodes({QStringLiteral("NUMERO"), QStringLiteral("LINEA")});
    p.codes.add(CodeSet::Item, QStringLiteral("MEMO"), [](const CodeContext &ctx) {
        // Under LayoutRows each memo line uses one of the page's item rows.
        ctx.printMemo(ctx.text(QStringLiteral("MEMO")), MemoRule::LayoutRows);
    });
    p.data = rows({QStringLiteral("NUMERO"), QStringLiteral("LINEA"), QStringLiteral("MEMO")}, {});
    // Eight plain rows take rows 1 to 8 of ten, so R9's five memo lines have only rows 9 and 10 on
    // page 1.
    for (int i = 1; i <= 8; ++i)
        p.data.addRow({QStringLiteral("FV-5"), QStringLiteral("R%1").arg(i), QString()});
    p.data.addRow(
        {QStringLiteral("FV-5"), QStringLiteral("R9"), QStringLiteral("uno\ndos\ntres\ncuatro\ncinco")});
    p.data.addRow({QStringLiteral("FV-5"), QStringLiteral("R10"), QString()});
    p.run();
    ASSERT_TRUE(p.ok) << p.error.toStdString();
    ASSERT_EQ(p.doc.pageCount(), 2);
    // Two rows left on page 1: two lines there, "PASAN", then the rest from the item's own place.
    EXPECT_TRUE(textsOnPage(p.doc, 1).contains(QStringLiteral("dos")));
    EXPECT_FALSE(textsOnPage(p.doc, 1).contains(QStringLiteral("tres")));
    EXPECT_TRUE(textsOnPage(p.doc, 1).contains(QStringLiteral("PASAN")));
    EXPECT_TRUE(textsOnPage(p.doc, 2).contains(QStringLiteral("FV-5")));
    EXPECT_NEAR(findText(p.doc, 2, QStringLiteral("tres")).y, 400 * Ey, 1e-9);
    // Three lines on page 2 leave the row count at 2, so the next row prints at row 3.
    EXPECT_NEAR(findText(p.doc, 2, QStringLiteral("R10")).y, (400 + 3 * 40) * Ey, 1e-9);
}

TEST(LayoutMemo, HeaderMemoPrintsOnceAcrossPagesAndALineThatNeverFitsStops)
{
    QStringList words;
    // 150 lines at 40 units each need 6000 units, three grids' worth, so the memo runs over
    // several pages.
    for (int i = 1; i <= 150; ++i)
        words << QStringLiteral("linea%1").arg(i);
    Print p;
    p.layout.page = letterPage(10, 40, true);
    LayoutItem memo = item(QStringLiteral("OBSERVACIONES"), 100, 300, 100);
    p.layout.items = {item(QStringLiteral("NUMERO"), 1200, 100), memo,
                      item(QStringLiteral("PIE"), 100, 1900)};
    p.codes = echoCodes({QStringLiteral("NUMERO"), QStringLiteral("PIE")});
    p.codes.add(CodeSet::Header, QStringLiteral("OBSERVACIONES"), [](const CodeContext &ctx) {
        // Under PageLines the header memo continues on the following pages. Each line prints once,
        // in order, while NUMERO and PIE print once on every page.
        ctx.printMemo(ctx.text(QStringLiteral("OBSERVACIONES")), MemoRule::PageLines);
    });
    p.data = rows({QStringLiteral("NUMERO"), QStringLiteral("OBSERVACIONES"), QStringLiteral("PIE")},
                  {{QStringLiteral("FV-8"), words.join(QLatin1Char('\n')), QStringLiteral("pie")}});
    p.run();
    ASSERT_TRUE(p.ok) << p.error.toStdString();
    ASSERT_GE(p.doc.pageCount(), 2);
    QStringList memoLines;
    int footers = 0;
    for (const DrawnText &t : drawnTexts(p.doc)) {
        if (t.text.startsWith(QStringLiteral("linea")))
            memoLines << t.text;
        footers += t.text == QStringLiteral("pie");
    }
    EXPECT_EQ(memoLines, words); // every line once, in order
    EXPECT_EQ(footers, p.doc.pageCount());
    for (int page = 1; page <= p.doc.pageCount(); ++page)
        EXPECT_EQ(textsOnPage(p.doc, page).count(QStringLiteral("FV-8")), 1) << page;

    // Placed below the bottom of the sheet, not one line of it fits on any page.
    p.layout.items[1].DAFO_POSY = 2100;
    // The memo item now starts at 2100, below the 2000-unit grid, so not one line fits and the run
    // fails.
    p.run();
    EXPECT_FALSE(p.ok);
    EXPECT_TRUE(p.error.contains(QStringLiteral("no deja espacio"))) << p.error.toStdString();
}

TEST(LayoutCodes, UnknownCodesAndSkippedRowsPrintNothing)
{
    Print p;
    p.layout.page = letterPage(10, 40, true);
    LayoutItem hidden = item(QStringLiteral("NUMERO"), 100, 100);
    hidden.DAFO_IMPRIME = QStringLiteral("N");
    LayoutItem neither = item(QStringLiteral("NUMERO"), 100, 200);
    neither.DAFO_REPITE = QString(); // printed by no pass
    // Only the last of these prints. The first is not printed and the second belongs to no pass.
    // "NO EXISTE" has no code, and "numero" does not match the code NUMERO, so codes match with
    // case.
    p.layout.items = {hidden, neither, item(QStringLiteral("NO EXISTE"), 100, 300),
                      item(QStringLiteral("numero"), 100, 400), item(QStringLiteral("NUMERO"), 100, 500)};
    p.codes = echoCodes({QStringLiteral("NUMERO")});
    p.data = rows({QStringLiteral("NUMERO")}, {{QStringLiteral("FV-3")}});
    p.run();
    ASSERT_TRUE(p.ok);
    ASSERT_EQ(textsOnPage(p.doc, 1), QStringList{QStringLiteral("FV-3")});
    EXPECT_NEAR(findText(p.doc, 1, QStringLiteral("FV-3")).y, 500 * Ey, 1e-9);
}

TEST(LayoutCodes, ColumnTablesPrintByKind)
{
    static const ColumnCode table[] = {
        {"CLIENTE NOMBRE", "NOMCLIENTE", ValueKind::Text},
        {"TOTAL FACTURA", "TOTALFAC", ValueKind::Amount},
        {"SUMA CANTIDADES", "SUMCANT", ValueKind::Quantity},
        {"IVA PORC", "IVAPORC", ValueKind::Percent},
        {"FECHA", "FECHA", ValueKind::Text},
    };
    Print p;
    p.layout.page = letterPage(10, 40, true);
    int y = 100;
    for (const ColumnCode &c : table) {
        // y += 100 runs before use, placing the five items at 200 to 600.
        LayoutItem it = item(QString::fromLatin1(c.code), 1000, y += 100);
        it.DAFO_FORMATO = QStringLiteral("0");
        p.layout.items.push_back(it);
    }
    p.codes.addColumns(CodeSet::Header, table);
    // The column nomcliente is lower case yet feeds CLIENTE NOMBRE, so ColumnCode columns match
    // without regard to case, unlike code names.
    p.data = PrintData({QStringLiteral("nomcliente"), QStringLiteral("TOTALFAC"), QStringLiteral("SUMCANT"),
                        QStringLiteral("IVAPORC"), QStringLiteral("FECHA")});
    p.data.addRow({QStringLiteral("ANA PEREZ"), QStringLiteral("15000.0000"), 3, QStringLiteral("19.0000"),
                   QDate(2026, 3, 9)});
    p.run();
    // Format 0 drops decimals: Amount gets "$" and groups, Quantity is plain, Percent takes "%",
    // and a QDate column prints year/month/day with slashes.
    EXPECT_EQ(textsOnPage(p.doc, 1),
              (QStringList{QStringLiteral("ANA PEREZ"), QStringLiteral("$15,000"), QStringLiteral("3"),
                           QStringLiteral("19%"), QStringLiteral("2026/03/09")}));
}

} // namespace
