/*
 * Records drawing calls as page items in inches, to be rendered later, and measures text so
 * callers can lay it out before drawing. The current font, text colour and pen are held as canvas
 * state and copied into each item as it is added, so later changes leave earlier items as they
 * were. Every item goes on the document's last page, which newPage opens and which the constructor
 * and takeDocument make sure exists. Alignment, fitting and wrapping all rest on textWidth, and
 * barcodes and QR codes become filled rectangles.
 */
#include "platform/print/page_canvas.h"

#include <QFontMetricsF>
#include <QImage>

namespace kelvaro::print {

namespace {
// Text is measured on a 1200 dpi surface and the result divided back to inches, so measures do not
// depend on the screen.
constexpr double MeasureDpi = 1200.0;

const QImage &measureSurface()
{
    // Built once, on first use, and shared by every measure.
    static const QImage img = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        // 1200 / 0.0254 + 0.5 truncates to 47244 dots per metre, which gives the image its 1200
        // dpi logical resolution.
        const int dpm = int(MeasureDpi / 0.0254 + 0.5);
        i.setDotsPerMeterX(dpm);
        i.setDotsPerMeterY(dpm);
        return i;
    }();
    return img;
}

QFontMetricsF metrics(const QFont &f)
{
    // With this paint device the metrics come out in pixels of the 1200 dpi image, so a width of
    // 1200 pixels is one inch.
    return QFontMetricsF(f, &measureSurface());
}
} // namespace

PageCanvas::PageCanvas(const QSizeF &pageInches, const QString &title)
    : m_doc(pageInches, title)
{
    m_font = QFont(QStringLiteral("Arial"));
    m_font.setPointSizeF(10);
    // A first page exists from the start, because every drawing call adds to the last page.
    m_doc.addPage();
}

void PageCanvas::setFont(const QString &name, double points)
{
    if (points <= 0)
        return;
    // A fresh QFont drops bold, italic, underline and strike-out.
    m_font = QFont(name);
    m_font.setPointSizeF(points);
    m_textColor = Qt::black;
}

double PageCanvas::textWidth(const QString &text) const
{
    return metrics(m_font).horizontalAdvance(text) / MeasureDpi;
}

double PageCanvas::ascent() const
{
    return metrics(m_font).ascent() / MeasureDpi;
}

double PageCanvas::descent() const
{
    return metrics(m_font).descent() / MeasureDpi;
}

double PageCanvas::lineHeight() const
{
    return metrics(m_font).lineSpacing() / MeasureDpi;
}

void PageCanvas::text(double x, double y, const QString &s)
{
    // Empty text adds no item.
    if (s.isEmpty())
        return;
    PageItem item;
    item.kind = PageItem::Kind::Text;
    item.from = QPointF(x, y);
    item.text = s;
    item.font = m_font;
    item.color = m_textColor;
    m_doc.lastPage().push_back(std::move(item));
}

void PageCanvas::printLeft(double x, double y, const QString &s)
{
    text(x, y, s);
}

void PageCanvas::printRight(double x, double y, const QString &s)
{
    // Here x is where the text ends.
    text(x - textWidth(s), y, s);
}

void PageCanvas::printCenter(double x, double y, const QString &s)
{
    text(x - textWidth(s) / 2, y, s);
}

QString PageCanvas::fitText(const QString &s, double width) const
{
    if (textWidth(s) <= width)
        return s;
    // Binary search on the length: widths grow with the length of a prefix.
    int lo = 0, hi = int(s.size());
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        if (textWidth(s.left(mid)) <= width)
            lo = mid;
        else
            hi = mid - 1;
    }
    return s.left(lo);
}

void PageCanvas::printInWidth(double x, double y, double width, const QString &s, Qt::Alignment align)
{
    const QString cut = fitText(s, width);
    // Right wins over centre; any other alignment prints from the left edge.
    if (align & Qt::AlignRight)
        printRight(x + width, y, cut);
    else if (align & Qt::AlignHCenter)
        printCenter(x + width / 2, y, cut);
    else
        printLeft(x, y, cut);
}

QStringList PageCanvas::wrapText(const QString &s, double width) const
{
    QStringList lines;
    const QStringList paragraphs =
        QString(s).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(QLatin1Char('\n'));
    for (const QString &para : paragraphs) {
        QString rest = para;
        if (rest.isEmpty()) {
            // An empty paragraph still yields an empty line, so the blank lines of the text keep
            // their space.
            lines << QString();
            continue;
        }
        while (!rest.isEmpty()) {
            QString part = fitText(rest, width);
            if (part.isEmpty())
                part = rest.left(1); // a single character wider than the span still goes out
            // A line that ends just before a blank ends at a word's end; otherwise go back to the last blank.
            if (part.size() < rest.size() && rest.at(part.size()) != QLatin1Char(' ')) {
                const int blank = part.lastIndexOf(QLatin1Char(' '));
                // A blank at index 0 is ignored, and with no blank a long word is cut where the
                // width ends. For "hello world" where "hello wo" fits, the next character is 'r',
                // so the line goes back to "hello" and "world" is left.
                if (blank > 0)
                    part = part.left(blank);
            }
            lines << part.trimmed();
            // Trimming drops the blanks at the break, so the next line does not start with one.
            rest = rest.mid(part.size()).trimmed();
        }
    }
    return lines;
}

void PageCanvas::setPen(double widthInches, const QColor &color)
{
    m_penWidth = widthInches;
    m_penColor = color;
}

void PageCanvas::line(double x1, double y1, double x2, double y2)
{
    PageItem item;
    item.kind = PageItem::Kind::Line;
    item.from = QPointF(x1, y1);
    item.to = QPointF(x2, y2);
    item.penWidth = m_penWidth;
    item.color = m_penColor;
    m_doc.lastPage().push_back(std::move(item));
}

void PageCanvas::rectangle(double x1, double y1, double x2, double y2)
{
    PageItem item;
    item.kind = PageItem::Kind::Box;
    // Normalised, so the corners may be given in any order.
    item.rect = QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized();
    item.penWidth = m_penWidth;
    item.color = m_penColor;
    m_doc.lastPage().push_back(std::move(item));
}

void PageCanvas::fillRect(const QRectF &inches, const QColor &color)
{
    PageItem item;
    item.kind = PageItem::Kind::Fill;
    // Unlike rectangle, the rectangle is stored exactly as given.
    item.rect = inches;
    item.color = color;
    m_doc.lastPage().push_back(std::move(item));
}

void PageCanvas::picture(double x1, double y1, double x2, double y2, const QImage &image)
{
    if (image.isNull())
        return;
    PageItem item;
    item.kind = PageItem::Kind::Picture;
    item.rect = QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized();
    item.image = image;
    m_doc.lastPage().push_back(std::move(item));
}

bool PageCanvas::barcode(BarcodeType type, double x, double y, double barWidth, double height,
                         const QString &s)
{
    const LinearBarcode code = encodeBarcode(type, s);
    if (!code.ok())
        return false;
    for (const auto &bar : code.bars)
        fillRect(QRectF(x + bar.start * barWidth, y, bar.width * barWidth, height), Qt::black);
    return true;
}

bool PageCanvas::qrCode(double x, double y, double side, const QString &s)
{
    // Encoded at level M in byte mode, the defaults.
    const QrMatrix qr = encodeQr(s);
    if (!qr.ok())
        return false;
    // Four modules of quiet zone on each side, as readers expect.
    const double module = side / (qr.size + 8);
    for (int row = 0; row < qr.size; ++row) {
        // One rectangle per run of dark modules keeps the page small.
        int col = 0;
        while (col < qr.size) {
            if (!qr.at(col, row)) {
                ++col;
                continue;
            }
            const int start = col;
            while (col < qr.size && qr.at(col, row))
                ++col;
            fillRect(QRectF(x + (start + 4) * module, y + (row + 4) * module, (col - start) * module, module),
                     Qt::black);
        }
    }
    return true;
}

void PageCanvas::newPage()
{
    m_doc.addPage();
}

PageDocument PageCanvas::takeDocument()
{
    // The taken document keeps its pages. The canvas starts over with an empty document of the
    // same size and title and one page, so drawing can go on.
    PageDocument d = std::move(m_doc);
    m_doc = PageDocument(d.pageSize(), d.title());
    m_doc.addPage();
    return d;
}

} // namespace kelvaro::print
