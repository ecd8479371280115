/*
 * Helpers for the printing tests: builders for layouts, print data and code sets, and readers of
 * what a print drew. drawnTexts walks every page of a recorded PageDocument, keeps only text
 * items, and measures each one in its own font to find its right edge. textsOnPage and findText
 * filter that list. The item builders set the "S"/"N" flags a new row has, which rowItem and
 * totalsItem then switch.
 */
#include "printing/layout_fixture.h"

#include <QBuffer>
#include <QFontMetricsF>

namespace kelvaro::test {

using namespace kelvaro::printing;

std::vector<DrawnText> drawnTexts(const print::PageDocument &doc)
{
    std::vector<DrawnText> out;
    for (int p = 0; p < doc.pageCount(); ++p) {
        // A scratch canvas the size of the document's pages, used only to measure widths.
        print::PageCanvas measure(doc.pageSize());
        for (const print::PageItem &it : doc.page(p)) {
            if (it.kind != print::PageItem::Kind::Text)
                continue;
            // Set per item, so each width is taken in the font that text was drawn with.
            measure.setFont(it.font.family(), it.font.pointSizeF());
            out.push_back(
                {p + 1, it.text, it.from.x(), it.from.y(), it.from.x() + measure.textWidth(it.text)});
        }
    }
    return out;
}

QStringList textsOnPage(const print::PageDocument &doc, int page)
{
    QStringList out;
    for (const DrawnText &t : drawnTexts(doc))
        if (t.page == page)
            out << t.text;
    return out;
}

DrawnText findText(const print::PageDocument &doc, int page, const QString &text)
{
    for (const DrawnText &t : drawnTexts(doc))
        if (t.page == page && t.text == text)
            return t;
    ADD_FAILURE() << "\"" << text.toStdString() << "\" is not on page " << page << ": "
                  << textsOnPage(doc, page).join(QLatin1Char('|')).toStdString();
    // After the non-fatal failure the test goes on with a sentinel whose coordinates are all -1.
    return {page, text, -1, -1, -1};
}

int countKind(const print::PageDocument &doc, int page, print::PageItem::Kind kind)
{
    int n = 0;
    // The page argument is 1-based; doc.page takes a 0-based index.
    for (const print::PageItem &it : doc.page(page - 1))
        n += it.kind == kind;
    return n;
}

// Printed, at a fixed Y, in no row or totals pass until rowItem or totalsItem switch a flag, with
// word cutting on.
LayoutItem item(const QString &code, int x, int y, std::optional<int> length)
{
    LayoutItem it;
    it.DAFO_DATO = code;
    it.DAFO_IMPRIME = QStringLiteral("S");
    it.DAFO_POSX = x;
    it.DAFO_POSY = y;
    it.DAFO_POSYVAR = QStringLiteral("N");
    it.DAFO_REPITE = QStringLiteral("N");
    it.DAFO_LIQUIDA = QStringLiteral("N");
    it.DAFO_LONG = length;
    it.DAFO_INI = 1;
    it.DAFO_CORTARPALABRAS = QStringLiteral("S");
    return it;
}

LayoutItem rowItem(const QString &code, int x, int y, std::optional<int> length)
{
    LayoutItem it = item(code, x, y, length);
    // Repeated per data row by the item pass; an empty flag leaves an item to no pass.
    it.DAFO_REPITE = QStringLiteral("S");
    return it;
}

LayoutItem totalsItem(const QString &code, int x, int y, std::optional<int> length)
{
    LayoutItem it = item(code, x, y, length);
    // Drawn by the totals pass.
    it.DAFO_LIQUIDA = QStringLiteral("S");
    return it;
}

LayoutGraphic graphic(const char *kind, int x, int y, int dx, int dy, const QString &text)
{
    LayoutGraphic g;
    g.FOLI_TIPO = QString::fromLatin1(kind);
    g.FOLI_POSX = x;
    g.FOLI_POSY = y;
    g.FOLI_X = dx;
    g.FOLI_Y = dy;
    g.FOLI_CADENA = text;
    g.FOLI_LIQUIDA = QStringLiteral("N");
    g.FOLI_REPITE = QStringLiteral("N");
    return g;
}

LayoutPage letterPage(int itemsPerPage, int lineSpacing, bool continues)
{
    LayoutPage p;
    p.TIDO_COD = 31;
    p.PREF_PRE = QStringLiteral("FV");
    p.FORM_NROITEMS = itemsPerPage;
    p.FORM_ENTRELINEA = lineSpacing;
    p.FORM_PAGINAS = continues ? QStringLiteral("S") : QStringLiteral("N");
    p.FORM_FONT = QStringLiteral("Arial");
    p.FORM_FSIZE = 9;
    // Paper size is stored as text in inches.
    p.FORM_PAPELAN = QStringLiteral("8.50");
    p.FORM_PAPELAL = QStringLiteral("11.00");
    return p;
}

QByteArray pngOf(const QImage &image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

PrintData rows(const QStringList &columns, const std::vector<QStringList> &values)
{
    PrintData d(columns);
    for (const QStringList &r : values) {
        QVariantList v;
        for (const QString &s : r)
            v << (s.isNull() ? QVariant() : QVariant(s));
        d.addRow(v);
    }
    return d;
}

DataCodes echoCodes(const QStringList &texts, const QStringList &numbers)
{
    DataCodes codes;
    // Every code goes into both sets, so the same vocabulary serves header and item items.
    for (const CodeSet set : {CodeSet::Header, CodeSet::Item}) {
        for (const QString &c : texts)
            codes.add(set, c, [c](const CodeContext &ctx) { ctx.printText(ctx.text(c)); });
        for (const QString &c : numbers)
            codes.add(set, c, [c](const CodeContext &ctx) { ctx.printNumber(ctx.column(c), false); });
    }
    return codes;
}

} // namespace kelvaro::test
