/*
 * Exercises PageCanvas, which records text, lines, rectangles, barcodes and QR codes as items on
 * pages, and the PDF output that writePdf produces from the PageDocument taken out of it. The
 * first and long-barcode tests go the whole way to a file and read it back with pdfText for the
 * text and decodeSymbols for the symbols. Other tests inspect the recorded items directly: text
 * placement by alignment, cutting and wrapping, font state, and refusal of text a barcode cannot
 * encode. The remaining tests compare the own Code 128 set B encoder bar by bar with the zint
 * library, and check selectPages.
 */
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <set>
#include <zint.h>

#include "platform/print/page_canvas.h"
#include "platform/print/print_output.h"
#include "support/external_tools.h"

using namespace kelvaro::print;
using kelvaro::test::decodeSymbols;
using kelvaro::test::pdfText;

TEST(PageCanvas, PdfPageCarriesTextBarcodesAndQr)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("pagina.pdf"));
    PageCanvas c(PageCanvas::Letter, QStringLiteral("Prueba"));
    c.setFont(QStringLiteral("Arial"), 12);
    c.printLeft(1, 1, QStringLiteral("Factura de venta No. FV 123"));
    c.setBold(true);
    c.printRight(7.5, 1.5, QStringLiteral("Total 1.234.567"));
    c.setPen(0.01);
    c.rectangle(0.5, 0.5, 8, 2);
    c.line(0.5, 2.2, 8, 2.2);
    ASSERT_TRUE(c.barcode(BarcodeType::Code128, 1, 3, 0.015, 0.6, QStringLiteral("FV-000123")));
    ASSERT_TRUE(c.barcode(BarcodeType::Code39, 1, 4.5, 0.015, 0.6, QStringLiteral("ART42")));
    const QString qr = QStringLiteral("NumFac: FV123\nFecFac: 2026-12-13\nValTolFac: 1234567.00");
    ASSERT_TRUE(c.qrCode(1, 6, 1.5, qr));
    c.newPage();
    c.printCenter(4.25, 1, QStringLiteral("Segunda hoja"));
    // Two pages: the one the canvas starts with and the one newPage began; everything before
    // newPage belongs to the first.
    const PageDocument doc = c.takeDocument();
    ASSERT_EQ(doc.pageCount(), 2);
    ASSERT_TRUE(writePdf(doc, file));

    const QString text = pdfText(file);
    EXPECT_TRUE(text.contains(QStringLiteral("Factura de venta No. FV 123"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Total 1.234.567")));
    EXPECT_TRUE(text.contains(QStringLiteral("Segunda hoja")));

    // Each decoded symbol comes back as "TYPE:text", so the expected strings carry the reader's
    // symbology name as a prefix.
    const QStringList symbols = decodeSymbols(file);
    EXPECT_TRUE(symbols.contains(QStringLiteral("CODE-128:FV-000123")))
        << symbols.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(symbols.contains(QStringLiteral("CODE-39:ART42")))
        << symbols.join(QLatin1Char('|')).toStdString();
    // The QR's text spans lines; zbarimg prints it as it is.
    EXPECT_TRUE(symbols.join(QLatin1Char('\n')).contains(QStringLiteral("QR-Code:") + qr))
        << symbols.join(QLatin1Char('|')).toStdString();
}

TEST(PageCanvas, PlacesTextByAlignmentAndCutsToWidth)
{
    PageCanvas c;
    c.setFont(QStringLiteral("Arial"), 10);
    // w is the text's width in the canvas's own units at the current font, and the placement
    // checks below are built from it.
    const double w = c.textWidth(QStringLiteral("12345"));
    ASSERT_GT(w, 0.1);
    // printRight puts the text's right end at x, so its start is 5 - w; printCenter puts its
    // middle at x, so its start is 5 - w/2. With w = 0.4 the starts would be 4.6 and 4.8.
    c.printRight(5, 1, QStringLiteral("12345"));
    c.printCenter(5, 2, QStringLiteral("12345"));
    // With Arial's digits all the same width, 0.7·w holds three and a half digits, so only "123"
    // stays.
    c.printInWidth(1, 3, w * 0.7, QStringLiteral("12345"), Qt::AlignLeft);
    // Items are stored in drawing order, so p[0], p[1] and p[2] are the right, centred and cut
    // texts.
    const Page &p = c.document().page(0);
    ASSERT_EQ(p.size(), 3u);
    EXPECT_NEAR(p[0].from.x(), 5 - w, 1e-9);
    EXPECT_NEAR(p[1].from.x(), 5 - w / 2, 1e-9);
    EXPECT_EQ(p[2].text, QStringLiteral("123")); // what does not fit is cut from the end
    EXPECT_LE(c.textWidth(p[2].text), w * 0.7);

    // Wrapping breaks at blanks and keeps every word.
    const QStringList lines = c.wrapText(QStringLiteral("uno dos tres cuatro cinco seis"),
                                         c.textWidth(QStringLiteral("uno dos tres")));
    EXPECT_EQ(lines.join(QLatin1Char(' ')), QStringLiteral("uno dos tres cuatro cinco seis"));
    // The limit is exactly the width of "uno dos tres", so a line as wide as the limit is kept
    // whole rather than broken one word earlier.
    EXPECT_EQ(lines.first(), QStringLiteral("uno dos tres"));
}

TEST(PageCanvas, FontChangeResetsStylesAndIgnoresNonPositiveSize)
{
    PageCanvas c;
    c.setFont(QStringLiteral("Courier"), 9);
    c.setBold(true);
    c.setItalic(true);
    // A size of zero or less makes the whole call a no-op: the family stays Courier and bold stays
    // on.
    c.setFont(QStringLiteral("Arial"), 0); // no change at all
    EXPECT_EQ(c.font().family(), QStringLiteral("Courier"));
    EXPECT_TRUE(c.font().bold());
    // A valid font change starts over with bold and italic off.
    c.setFont(QStringLiteral("Arial"), 11);
    EXPECT_EQ(c.font().family(), QStringLiteral("Arial"));
    EXPECT_DOUBLE_EQ(c.font().pointSizeF(), 11);
    EXPECT_FALSE(c.font().bold());
    EXPECT_FALSE(c.font().italic());
}

TEST(PageCanvas, RefusesTextsItsBarcodesCannotCarry)
{
    PageCanvas c;
    // Code 39 has no lower-case letters beyond what the reader maps, and no accents.
    EXPECT_FALSE(c.barcode(BarcodeType::Code39, 1, 1, 0.01, 0.5, QStringLiteral("Ñandú")));
    // A refused barcode draws nothing on the page.
    EXPECT_TRUE(c.document().page(0).empty());
    // Empty text cannot be encoded as Code 128.
    EXPECT_FALSE(encodeBarcode(BarcodeType::Code128, QString()).ok());
}

// The bars of a text in code set B as the barcode library draws them.
std::vector<std::pair<int, int>> libraryCodeSetB(const QByteArray &text)
{
    std::vector<std::pair<int, int>> bars;
    zint_symbol *symbol = ZBarcode_Create();
    symbol->symbology = BARCODE_CODE128B;
    // Without the human-readable text, the vector output holds only the bar rectangles.
    symbol->show_hrt = 0;
    // Any result below ZINT_ERROR is a success or a warning; on an error the list stays empty, so
    // the comparison in the test fails.
    if (ZBarcode_Encode_and_Buffer_Vector(symbol, reinterpret_cast<const unsigned char *>(text.constData()),
                                          int(text.size()), 0) < ZINT_ERROR) {
        // Module size in vector units converts each rectangle to whole modules. With a vector
        // width of 200 over 100 modules, a rectangle at x = 22 of width 4 becomes (11, 2).
        const double module = double(symbol->vector->width) / double(symbol->width);
        for (const zint_vector_rect *r = symbol->vector->rectangles; r; r = r->next)
            bars.emplace_back(int(std::lround(r->x / module)), int(std::lround(r->width / module)));
    }
    // The symbol is freed whether or not encoding succeeded.
    ZBarcode_Delete(symbol);
    return bars;
}

// Our own code set B, used for texts too long for the library, draws what the library draws for every
// text it takes; the texts are chosen so that the check character takes all of its 103 values.
TEST(Barcode, OwnCodeSetBMatchesTheLibrary)
{
    std::set<int> checks;
    // A fixed seed makes every run draw the same 600 texts.
    quint32 seed = 12345;
    for (int n = 0; n < 600; ++n) {
        QByteArray text;
        // Lengths cycle from 1 to 40 characters.
        for (int i = 0; i <= n % 40; ++i) {
            seed = seed * 1103515245u + 12345u;
            // Only printable ASCII, 32 to 126, which set B encodes.
            text += char(32 + (seed >> 16) % 95);
        }
        const LinearBarcode own = encodeCode128B(QString::fromLatin1(text));
        ASSERT_TRUE(own.ok()) << text.constData();
        std::vector<std::pair<int, int>> ownBars;
        for (const auto &b : own.bars)
            ownBars.emplace_back(b.start, b.width);
        ASSERT_EQ(ownBars, libraryCodeSetB(text)) << text.constData();
        // The check starts from the start-B value 104 and adds each character's value (code minus
        // 32) times its position. For "A" that is 104 + 1·33 = 137, and 137 % 103 = 34.
        int check = 104;
        for (int i = 0; i < text.size(); ++i)
            check += (i + 1) * (text.at(i) - 32);
        checks.insert(check % 103);
    }
    // 103 distinct remainders prove that every check value was met.
    EXPECT_EQ(checks.size(), 103u);
    // Characters outside ASCII are refused rather than encoded.
    EXPECT_FALSE(encodeCode128B(QStringLiteral("Ñandú")).ok());
}

// A 96-character CUFE, longer than the library takes, still prints as a readable Code 128.
TEST(Barcode, LongCode128Decodes)
{
    const QString cufe =
        QStringLiteral("3f1a9c0e5b7d2468ace0135798bdf02468ace13579bdf0246a8c0e1f3b5d7f90a2c4e6f8091b3d5f"
                       "7a9c1e3f5a7c9e1b");
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("cufe.pdf"));
    PageCanvas c(QSizeF(14, 3));
    ASSERT_TRUE(c.barcode(BarcodeType::Code128, 0.5, 0.5, 0.011, 1, cufe));
    ASSERT_TRUE(writePdf(c.takeDocument(), file));
    EXPECT_TRUE(decodeSymbols(file).contains(QStringLiteral("CODE-128:") + cufe))
        << decodeSymbols(file).join(QLatin1Char('|')).toStdString();
}

TEST(PrintOutput, PageSelections)
{
    struct Case
    {
        const char *name;
        // The first and last page, 1-based; a last page past the page count is clipped to it.
        PageRange range;
        const char *selection;
        std::vector<int> pages;
    } cases[] = {
        {"all", {1, 9999}, "", {1, 2, 3, 4, 5}},
        {"range", {2, 3}, "", {2, 3}},
        {"range past the end", {4, 20}, "", {4, 5}},
        {"selection list", {1, 9999}, "1,3-4", {1, 3, 4}},
        {"open-ended selection", {1, 9999}, "4-", {4, 5}},
        {"selection wins over range", {1, 1}, "2", {2}},
        {"repeats once, in order", {1, 9999}, "3,1-2,2", {1, 2, 3}},
    };
    // Five pages in each case. A non-empty selection replaces the range, and the result lists each
    // page once in ascending order.
    for (const auto &c : cases)
        EXPECT_EQ(selectPages(5, c.range, QString::fromLatin1(c.selection)), c.pages) << c.name;
}
