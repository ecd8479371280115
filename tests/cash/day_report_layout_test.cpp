#include <QImage>
#include <gtest/gtest.h>

#include "cash/day_report.h"
#include "cash/day_report_codes.h"
#include "platform/print/page_canvas.h"
#include "printing/layout_printer.h"
#include "support/testdb.h"

using namespace kelvaro;
using printing::Layout;
using printing::LayoutGraphic;
using printing::LayoutItem;
using printing::LayoutPage;
using printing::PrintData;

namespace {

// The day reports drawn on a letter sheet from layouts and rows made here, as the windows print them:
// what each page shows, read back from the recorded page.

constexpr double kSheetHeight = 11.0;

LayoutPage page(int tido, int itemsPerPage, bool continues)
{
    LayoutPage p;
    p.TIDO_COD = tido;
    p.PREF_PRE = QStringLiteral("FV");
    p.FORM_NROITEMS = itemsPerPage;
    p.FORM_ENTRELINEA = 40;
    p.FORM_PAGINAS = continues ? QStringLiteral("S") : QStringLiteral("N");
    p.FORM_FONT = QStringLiteral("Arial");
    p.FORM_FSIZE = 8;
    return p;
}

// An item: once per page (header), on every line (row), or in the totals after the lines, which may
// follow them down (variable).
enum class Pass { Header, Row, Totals, TotalsFollowing };

LayoutItem item(const char *code, int x, int y, Pass pass, const char *decimals = "0")
{
    LayoutItem it;
    it.DAFO_DATO = QString::fromLatin1(code);
    it.DAFO_IMPRIME = QStringLiteral("S");
    it.DAFO_POSX = x;
    it.DAFO_POSY = y;
    it.DAFO_REPITE = pass == Pass::Row ? QStringLiteral("S") : QStringLiteral("N");
    it.DAFO_LIQUIDA =
        pass == Pass::Totals || pass == Pass::TotalsFollowing ? QStringLiteral("S") : QStringLiteral("N");
    it.DAFO_POSYVAR = pass == Pass::TotalsFollowing ? QStringLiteral("S") : QStringLiteral("N");
    it.DAFO_LONG = 40;
    it.DAFO_INI = 1;
    it.DAFO_FORMATO = QString::fromLatin1(decimals);
    return it;
}

LayoutGraphic text(const char *s, int x, int y, bool totals = false, bool repeated = false)
{
    LayoutGraphic g;
    g.FOLI_TIPO = QStringLiteral("T");
    g.FOLI_POSX = x;
    g.FOLI_POSY = y;
    g.FOLI_CADENA = QString::fromLatin1(s);
    g.FOLI_LIQUIDA = totals ? QStringLiteral("S") : QStringLiteral("N");
    g.FOLI_REPITE = repeated ? QStringLiteral("S") : QStringLiteral("N");
    return g;
}

LayoutGraphic line(int x, int y, bool repeated)
{
    LayoutGraphic g = text("", x, y, false, repeated);
    g.FOLI_TIPO = QStringLiteral("L");
    g.FOLI_X = 1300;
    return g;
}

struct Drawn
{
    int page;
    QString text;
    double y; // layout units
};

// Every text of the print, with its page and its height in layout units.
std::vector<Drawn> draw(const Layout &layout, const printing::DataCodes &codes, const PrintData &rows,
                        const printing::LayoutOptions &options, print::PageDocument *doc = nullptr)
{
    printing::LayoutPrinter printer(layout, codes, options);
    printer.datos = &rows;
    printer.formato = NumberFormat{};
    print::PageCanvas canvas(QSizeF(8.5, kSheetHeight));
    EXPECT_TRUE(printer.imprima(canvas)) << printer.error().toStdString();
    std::vector<Drawn> out;
    const print::PageDocument &d = canvas.document();
    for (int p = 0; p < d.pageCount(); ++p)
        for (const print::PageItem &it : d.page(p))
            if (it.kind == print::PageItem::Kind::Text)
                out.push_back({p + 1, it.text, it.from.y() * 2000 / kSheetHeight});
    if (doc)
        *doc = d;
    return out;
}

int pages(const std::vector<Drawn> &drawn)
{
    int n = 0;
    for (const Drawn &d : drawn)
        n = std::max(n, d.page);
    return n;
}

QStringList textsOn(const std::vector<Drawn> &drawn, int page)
{
    QStringList out;
    for (const Drawn &d : drawn)
        if (d.page == page)
            out << d.text;
    return out;
}

const Drawn *find(const std::vector<Drawn> &drawn, const QString &text)
{
    for (const Drawn &d : drawn)
        if (d.text == text)
            return &d;
    return nullptr;
}

Money money(const char *s)
{
    return *Money::parse(QString::fromLatin1(s));
}

// ---- returns of the day -------------------------------------------------------------------------------

// n return lines "R1".."Rn" of prefix DV, each of 1,000 with 190 of VAT.
PrintData returnLines(int n)
{
    PrintData d({QStringLiteral("PREF"), QStringLiteral("NUMERO"), QStringLiteral("ITEM"),
                 QStringLiteral("ARTICULO"), QStringLiteral("ARTIDES"), QStringLiteral("CANT"),
                 QStringLiteral("UNIDAD"), QStringLiteral("PRUNIT"), QStringLiteral("IVAMONTO"),
                 QStringLiteral("TOTAL")});
    for (int i = 1; i <= n; ++i)
        d.addRow({QStringLiteral("DV"), QStringLiteral("R%1").arg(i), 1, QStringLiteral("10001"),
                  QStringLiteral("ARROZ"), QVariant::fromValue(money("1")), QStringLiteral("UND"),
                  QVariant::fromValue(money("1000")), QVariant::fromValue(money("190")),
                  QVariant::fromValue(money("1000"))});
    return d;
}

Layout returnsLayout(bool continues)
{
    Layout l;
    l.page = page(121, 10, continues);
    LayoutItem fecha = item("FECHA", 800, 100, Pass::Header);
    fecha.DAFO_LONG.reset(); // a text without a length prints whole
    l.items = {item("PREFIJO", 100, 100, Pass::Header),
               fecha,
               item("NUMERO", 100, 200, Pass::Row),
               item("TOTAL ITEM", 1400, 200, Pass::Row),
               item("TOTAL ITEMS", 600, 230, Pass::TotalsFollowing),
               item("SUMA IVA", 1000, 230, Pass::TotalsFollowing),
               item("SUMA TOTAL", 1400, 230, Pass::TotalsFollowing)};
    l.graphics = {text("DEVOLUCIONES DEL DIA", 100, 60), text("TOTALES", 100, 230, true),
                  line(100, 210, true)};
    return l;
}

// 25 lines, 10 a page, pages on: 10, 10 and 5 lines, each page under its own header, the totals after
// the last line; pages off: the first 10 lines on one page, and the totals still count all 25.
TEST(DayReturnsLayout, TwentyFiveLinesTenAPage)
{
    const PrintData rows = returnLines(25);
    const cash::ReportTotals totals = cash::ReportTotals::of(
        rows, QStringLiteral("ITEM"), QStringLiteral("IVAMONTO"), {}, QStringLiteral("TOTAL"));
    const printing::DataCodes codes = cash::dayReturnsCodes(totals, QStringLiteral("2026/06/20"));

    const auto paged = draw(returnsLayout(true), codes, rows, cash::reportOptions());
    ASSERT_EQ(pages(paged), 3);
    const std::vector<std::pair<int, int>> lineas = {{1, 10}, {11, 20}, {21, 25}};
    for (int p = 1; p <= 3; ++p) {
        SCOPED_TRACE(p);
        const QStringList t = textsOn(paged, p);
        EXPECT_EQ(t.mid(0, 3), (QStringList{"DEVOLUCIONES DEL DIA", "DV", "2026/06/20"}))
            << "the header first";
        QStringList esperadas;
        for (int i = lineas[p - 1].first; i <= lineas[p - 1].second; ++i)
            esperadas << QStringLiteral("R%1").arg(i);
        QStringList impresas;
        for (const QString &s : t)
            if (s.startsWith(QLatin1Char('R')))
                impresas << s;
        EXPECT_EQ(impresas, esperadas);
        EXPECT_EQ(t.contains(QStringLiteral("TOTALES")), p == 3);
    }
    // The totals follow the fifth line of the last page; the line of each row is not repeated.
    EXPECT_NEAR(find(paged, QStringLiteral("TOTALES"))->y, 230 + 5 * 40, 1);
    EXPECT_NEAR(find(paged, QStringLiteral("25"))->y, 230 + 5 * 40, 1);
    EXPECT_NE(find(paged, QStringLiteral("$4,750")), nullptr);
    EXPECT_NE(find(paged, QStringLiteral("$25,000")), nullptr);

    print::PageDocument doc;
    const auto one = draw(returnsLayout(false), codes, rows, cash::reportOptions(), &doc);
    ASSERT_EQ(pages(one), 1);
    EXPECT_NE(find(one, QStringLiteral("R10")), nullptr);
    EXPECT_EQ(find(one, QStringLiteral("R11")), nullptr);
    for (const char *total : {"25", "$4,750", "$25,000"})
        EXPECT_NE(find(one, QString::fromLatin1(total)), nullptr) << total;
    int lines = 0;
    for (const print::PageItem &it : doc.page(0))
        lines += it.kind == print::PageItem::Kind::Line;
    EXPECT_EQ(lines, 1) << "the layout's line is drawn by the header pass, never per row";
}

// ---- sales by article -----------------------------------------------------------------------------------

PrintData articles(int n)
{
    PrintData d({QStringLiteral("ARTICULO"), QStringLiteral("DESCRIPCION"), QStringLiteral("CANT"),
                 QStringLiteral("IVA"), QStringLiteral("CONSUMO"), QStringLiteral("TOTAL")});
    for (int i = 1; i <= n; ++i)
        d.addRow({QStringLiteral("A%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("ARTICULO %1").arg(i),
                  QVariant::fromValue(money("2")), QVariant::fromValue(money("100")),
                  QVariant::fromValue(money("10")), QVariant::fromValue(money("1000"))});
    return d;
}

Layout articlesLayout(bool continues)
{
    Layout l;
    l.page = page(150, 20, continues);
    l.items = {item("NOMBRE PUNTO", 100, 100, Pass::Header),
               item("ARTICULO", 800, 100, Pass::Header),
               item("ARTICULO CODIGO", 100, 200, Pass::Row),
               item("TOTAL ITEM", 1400, 200, Pass::Row),
               item("ARTICULO", 800, 230, Pass::TotalsFollowing),
               item("TOTAL ITEMS", 600, 260, Pass::TotalsFollowing),
               item("SUMA IVA", 900, 260, Pass::TotalsFollowing),
               item("SUMA CONSUMO", 1100, 260, Pass::TotalsFollowing),
               item("SUMA TOTAL", 1400, 260, Pass::TotalsFollowing)};
    return l;
}

// 30 articles, 20 a page: without pages one page of the first 20 while the sums cover all 30; with pages
// a second page that starts with the header, and the totals after its last line. "ARTICULO" of the header
// is the first row's, of the totals the last row's; "NOMBRE PUNTO" is the point's name.
TEST(ArticleSalesLayout, ThirtyArticlesTwentyAPage)
{
    const PrintData rows = articles(30);
    cash::ArticleSalesContext c;
    c.totales = cash::ReportTotals::of(rows, QStringLiteral("ARTICULO"), QStringLiteral("IVA"),
                                       QStringLiteral("CONSUMO"), QStringLiteral("TOTAL"));
    c.punto = QStringLiteral("PUNTO DE VENTA 1");
    const printing::DataCodes codes = cash::articleSalesCodes(c);

    const auto one = draw(articlesLayout(false), codes, rows, cash::reportOptions());
    ASSERT_EQ(pages(one), 1);
    EXPECT_NE(find(one, QStringLiteral("A20")), nullptr);
    EXPECT_EQ(find(one, QStringLiteral("A21")), nullptr);
    const QStringList t = textsOn(one, 1);
    EXPECT_EQ(t.mid(0, 2), (QStringList{"PUNTO DE VENTA 1", "A01"}));
    for (const char *total : {"30", "$3,000", "$300", "$30,000"})
        EXPECT_NE(find(one, QString::fromLatin1(total)), nullptr) << total;
    EXPECT_EQ(t.count(QStringLiteral("A30")), 1) << "the totals name the last article";

    const auto paged = draw(articlesLayout(true), codes, rows, cash::reportOptions());
    ASSERT_EQ(pages(paged), 2);
    const QStringList second = textsOn(paged, 2);
    EXPECT_EQ(second.mid(0, 3), (QStringList{"PUNTO DE VENTA 1", "A21", "A21"}))
        << "header, then the first line";
    EXPECT_NEAR(find(paged, QStringLiteral("$30,000"))->y, 260 + 10 * 40, 1);
    EXPECT_EQ(textsOn(paged, 1).count(QStringLiteral("$30,000")), 0);
}

// ---- close by salesperson -------------------------------------------------------------------------------

PrintData salespeople(int n)
{
    const QStringList columnas = {"CODVEND",      "NOMVEND",    "NROFACTANUL", "TOTALNETO",
                                  "TNROFACTANUL", "TTOTALNETO", "TRETES"};
    PrintData d(columnas);
    for (int i = 1; i <= n; ++i)
        d.addRow({i, QStringLiteral("VENDEDOR %1").arg(i), i, QVariant::fromValue(money("1000")), 7,
                  QVariant::fromValue(money("123456")), QVariant::fromValue(money("456"))});
    return d;
}

Layout closeLayout(int itemsPerPage, bool continues)
{
    Layout l;
    l.page = page(122, itemsPerPage, continues);
    l.items = {item("NUMERO ANULADOS", 1000, 100, Pass::Header),
               item("NOMBRE VENDEDOR", 300, 200, Pass::Row),
               item("NUMERO ANULADOS", 1000, 200, Pass::Row),
               item("NETO", 1400, 200, Pass::Row),
               item("TOTAL NETO", 1400, 240, Pass::TotalsFollowing),
               item("TOTAL RETENCIONES", 1400, 280, Pass::TotalsFollowing),
               item("TOTAL NETO MENOS RETENCIONES", 1400, 320, Pass::TotalsFollowing)};
    // "Vend.:" and a line both marked for every row: only the text repeats on the lines; the header pass
    // draws both once, where they stand.
    l.graphics = {text("CIERRE POR VENDEDOR", 100, 60), text("Vend.:", 100, 200, false, true),
                  line(100, 210, true)};
    return l;
}

TEST(SalespersonCloseLayout, HeaderAndLinesTotalsAndPages)
{
    cash::SalespersonCloseContext c;
    c.prefijo = QStringLiteral("FV");
    c.fecha = QStringLiteral("2026/06/15");
    const printing::DataCodes codes = cash::salespersonCloseCodes(c);
    printing::LayoutOptions options = cash::reportOptions();
    options.rowGraphics = QStringLiteral("T");
    options.lastRowStepsBack = true;

    // "NUMERO ANULADOS" in the header is the point's count, on a line the salesperson's. Each line repeats
    // its text. The totals placed below the lines follow the last one: the count steps back by one.
    print::PageDocument doc;
    const auto three = draw(closeLayout(10, true), codes, salespeople(3), options, &doc);
    ASSERT_EQ(pages(three), 1);
    EXPECT_EQ(textsOn(three, 1), (QStringList{"CIERRE POR VENDEDOR", "Vend.:", "7", "Vend.:", "VENDEDOR 1",
                                              "1", "1,000", "Vend.:", "VENDEDOR 2", "2", "1,000", "Vend.:",
                                              "VENDEDOR 3", "3", "1,000", "123,456", "456", "123,000"}));
    EXPECT_NEAR(find(three, QStringLiteral("123,456"))->y, 240 + 2 * 40, 1)
        << "beside the third line's place";
    int lines = 0;
    for (const print::PageItem &it : doc.page(0))
        lines += it.kind == print::PageItem::Kind::Line;
    EXPECT_EQ(lines, 1) << "the header's, and none per line";

    // More salespeople than lines on a page: with pages the rest goes on, under the header again and
    // without a carry text; without pages the rest is not printed.
    const auto paged = draw(closeLayout(2, true), codes, salespeople(3), options);
    ASSERT_EQ(pages(paged), 2);
    EXPECT_EQ(textsOn(paged, 2).mid(0, 5),
              (QStringList{"CIERRE POR VENDEDOR", "Vend.:", "7", "Vend.:", "VENDEDOR 3"}));
    EXPECT_EQ(find(paged, QStringLiteral("PASAN")), nullptr);
    EXPECT_NEAR(find(paged, QStringLiteral("123,000"))->y, 320, 1) << "one line on the last page";

    const auto cut = draw(closeLayout(2, false), codes, salespeople(3), options);
    ASSERT_EQ(pages(cut), 1);
    EXPECT_EQ(find(cut, QStringLiteral("VENDEDOR 3")), nullptr);
    EXPECT_NE(find(cut, QStringLiteral("123,000")), nullptr);
}

} // namespace
