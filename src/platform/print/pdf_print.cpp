/*
 * Turns each page of a PDF file into one full-sheet picture item of a PageDocument, so that a PDF
 * goes through the same printing path as a drawn report; printPdfFile renders at 200 dots per inch
 * and hands the pages to printToPrinter.
 */
#include "platform/print/pdf_print.h"

#include <QFileInfo>
#include <QPdfDocument>

#include "platform/print/print_output.h"

namespace kelvaro::print {

std::optional<PageDocument> pdfPages(const QString &path, double dpi)
{
    QPdfDocument pdf;
    if (pdf.load(path) != QPdfDocument::Error::None || pdf.pageCount() < 1)
        return std::nullopt;
    PageDocument doc(pdf.pagePointSize(0) / 72.0, QFileInfo(path).fileName());
    for (int i = 0; i < pdf.pageCount(); ++i) {
        const QSizeF inches = pdf.pagePointSize(i) / 72.0;
        PageItem item;
        item.kind = PageItem::Kind::Picture;
        item.rect = QRectF(QPointF(0, 0), inches);
        // Pixels are inches times dpi, e.g. 8.5 × 11 inches at 200 dpi gives 1700 × 2200; if any
        // page fails to render, the whole document is dropped.
        item.image = pdf.render(i, (inches * dpi).toSize());
        if (item.image.isNull())
            return std::nullopt;
        doc.addPage().push_back(std::move(item));
    }
    return doc;
}

bool printPdfFile(const QString &path, const QString &printerName)
{
    const std::optional<PageDocument> doc = pdfPages(path, 200);
    return doc && printToPrinter(*doc, printerName);
}

} // namespace kelvaro::print
