#include "platform/print/pdf_print.h"

#include <QFileInfo>
#include <QPdfDocument>

#include "platform/print/page_document.h"
#include "platform/print/print_output.h"

namespace kelvaro::print {

bool printPdfFile(const QString &path, const QString &printerName)
{
    QPdfDocument pdf;
    if (pdf.load(path) != QPdfDocument::Error::None || pdf.pageCount() <= 0)
        return false;
    constexpr double dpi = 200;
    const QSizeF first = pdf.pagePointSize(0) / 72.0;
    PageDocument doc(first, QFileInfo(path).fileName());
    for (int i = 0; i < pdf.pageCount(); ++i) {
        const QSizeF inches = pdf.pagePointSize(i) / 72.0;
        const QImage image = pdf.render(i, (inches * dpi).toSize());
        if (image.isNull())
            return false;
        PageItem item;
        item.kind = PageItem::Kind::Picture;
        item.rect = QRectF(QPointF(0, 0), inches);
        item.image = image;
        doc.addPage().push_back(item);
    }
    return printToPrinter(doc, printerName);
}

} // namespace kelvaro::print
