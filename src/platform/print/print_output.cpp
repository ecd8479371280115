/*
 * Sends a PageDocument to a printer, to a PDF file or to a test sink, and picks which pages go.
 * selectPages turns a range or a selection text into 1-based page numbers. sheetLayout gives the
 * writer or printer a marginless sheet of the document's size, and paint renders each chosen page
 * on its own device page. Tests can replace the printer list and the printing path through
 * process-wide statics held by printerOverride and printSink.
 */
#include "platform/print/print_output.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <functional>

namespace kelvaro::print {

namespace {
// When names holds a list, it stands in for the machine's printers and defaultName for their
// default; an empty optional means the real ones are used.
struct Override
{
    std::optional<QStringList> names;
    QString defaultName;
};

Override &printerOverride()
{
    static Override o;
    return o;
}

QPageLayout sheetLayout(const PageDocument &doc)
{
    const QSizeF size = doc.pageSize();
    // A landscape sheet is a portrait paper turned, so that drivers pick the paper they know.
    const bool landscape = size.width() > size.height();
    // E.g. an 11 × 8.5 sheet becomes 8.5 × 11 paper with landscape orientation.
    const QSizeF paper = landscape ? size.transposed() : size;
    return QPageLayout(QPageSize(paper, QPageSize::Inch),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Inch);
}

bool paint(const PageDocument &doc, QPagedPaintDevice &device, double dpi, std::vector<int> pages,
           const std::function<bool()> &newPage)
{
    // An empty list means every page: PageRange defaults to 1..9999, which selectPages clamps to
    // the document.
    if (pages.empty())
        pages = selectPages(doc.pageCount(), PageRange{});
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    bool first = true;
    for (int page : pages) {
        // Numbers outside the document are skipped before a page is started, so they leave no
        // blank sheet.
        if (page < 1 || page > doc.pageCount())
            continue;
        // The device already holds one page once the painter begins, so newPage is called only
        // between pages; if it refuses, the run fails.
        if (!first && !newPage())
            return false;
        first = false;
        doc.render(painter, page - 1, dpi);
    }
    return painter.end();
}
} // namespace

std::vector<int> selectPages(int pageCount, PageRange range, const QString &selection)
{
    // Indexed by page number, so slot 0 stays unused; marking a table of flags gives increasing
    // order without duplicates, however the parts overlap.
    std::vector<bool> take(size_t(qMax(0, pageCount)) + 1, false);
    const auto mark = [&](int from, int to) {
        // Clamping makes out-of-range or reversed parts mark less or nothing: with 5 pages, "4-9"
        // marks 4 and 5, and "3-1" marks none.
        for (int p = qMax(1, from); p <= qMin(pageCount, to); ++p)
            take[size_t(p)] = true;
    };
    if (selection.trimmed().isEmpty()) {
        mark(range.first, range.last);
    } else {
        for (const QString &part : selection.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QString t = part.trimmed();
            const int dash = t.indexOf(QLatin1Char('-'));
            bool ok1 = true, ok2 = true;
            if (dash < 0) {
                const int p = t.toInt(&ok1);
                if (ok1)
                    mark(p, p);
                continue;
            }
            const QString a = t.left(dash).trimmed(), b = t.mid(dash + 1).trimmed();
            // An open end reaches the first or last page: "-3" is 1..3 and "4-" is 4..pageCount; a
            // part that does not parse as numbers, such as "2-x", is ignored.
            const int from = a.isEmpty() ? 1 : a.toInt(&ok1);
            const int to = b.isEmpty() ? pageCount : b.toInt(&ok2);
            if (ok1 && ok2)
                mark(from, to);
        }
    }
    std::vector<int> pages;
    for (int p = 1; p <= pageCount; ++p)
        if (take[size_t(p)])
            pages.push_back(p);
    return pages;
}

namespace {
PrintSink &printSink()
{
    static PrintSink sink;
    return sink;
}
} // namespace

void capturePrinting(PrintSink sink)
{
    printSink() = std::move(sink);
}

bool printToPrinter(const PageDocument &doc, const QString &printerName, int copies, bool collate,
                    QPrinter::DuplexMode duplex, const std::vector<int> &pages)
{
    // With a sink installed no printer is opened; copies, collate, duplex and pages are not passed
    // on, and the name falls back to the default as in preparePrinter.
    if (printSink())
        return printSink()(doc, installedPrinters().contains(printerName) ? printerName : defaultPrinter());
    QPrinter printer(QPrinter::HighResolution);
    preparePrinter(printer, doc, printerName);
    // A copy count below one is raised to one.
    printer.setCopyCount(qMax(1, copies));
    printer.setCollateCopies(collate);
    printer.setDuplex(duplex);
    return printDocument(doc, printer, pages);
}

QStringList installedPrinters()
{
    if (printerOverride().names)
        return *printerOverride().names;
    return QPrinterInfo::availablePrinterNames();
}

QString defaultPrinter()
{
    if (printerOverride().names)
        return printerOverride().defaultName;
    return QPrinterInfo::defaultPrinterName();
}

void overrideInstalledPrinters(std::optional<QStringList> names, const QString &defaultName)
{
    printerOverride() = Override{std::move(names), defaultName};
}

QSizeF printerPaperSize(const QString &printerName)
{
    // Under a test list the answer is always letter, whatever printer is named.
    constexpr QSizeF Letter(8.5, 11.0);
    if (printerOverride().names)
        return Letter;
    const QPrinterInfo info =
        QPrinterInfo::printerInfo(printerName.isEmpty() ? QPrinterInfo::defaultPrinterName() : printerName);
    if (info.isNull() || !info.defaultPageSize().isValid())
        return Letter;
    const QSizeF size = info.defaultPageSize().size(QPageSize::Inch);
    // A landscape default is turned to portrait, the same convention as sheetLayout.
    return size.width() > size.height() ? size.transposed() : size;
}

bool writePdf(const PageDocument &doc, const QString &fileName, const std::vector<int> &pages)
{
    if (doc.isEmpty())
        return false;
    QPdfWriter writer(fileName);
    // The writer's resolution must equal the dpi given to render, so that inches and font point
    // sizes scale correctly.
    constexpr int dpi = 600;
    writer.setResolution(dpi);
    writer.setTitle(doc.title());
    writer.setCreator(QStringLiteral("Kelvaro"));
    writer.setPageLayout(sheetLayout(doc));
    return paint(doc, writer, dpi, pages, [&writer] { return writer.newPage(); });
}

void preparePrinter(QPrinter &printer, const PageDocument &doc, const QString &printerName)
{
    // A name that is not installed, the empty one included, falls back to the default; an empty
    // default leaves the QPrinter's own choice untouched.
    const QString name = installedPrinters().contains(printerName) ? printerName : defaultPrinter();
    if (!name.isEmpty())
        printer.setPrinterName(name);
    printer.setFullPage(true);
    printer.setDocName(doc.title());
    printer.setPageLayout(sheetLayout(doc));
}

bool printDocument(const PageDocument &doc, QPrinter &printer, const std::vector<int> &pages)
{
    if (doc.isEmpty())
        return false;
    printer.setFullPage(true);
    // Full-page mode is set again, so a printer set up elsewhere still draws from the sheet's
    // corner; the printer's resolution is the dpi render scales inches by.
    return paint(doc, printer, printer.resolution(), pages, [&printer] { return printer.newPage(); });
}

} // namespace kelvaro::print
