#pragma once

#include <QString>
#include <gtest/gtest.h>
#include <vector>

#include "platform/print/page_canvas.h"
#include "printing/data_codes.h"
#include "printing/layout.h"
#include "printing/layout_printer.h"
#include "printing/print_data.h"

namespace kelvaro::test {

// What a print drew, as the canvas recorded it: each text with its page and place in inches, so that a
// test can read the layout's positions back without a PDF.
struct DrawnText
{
    int page; // 1-based
    QString text;
    double x;
    double y;
    double right; // x + width in the font it was drawn with
};

std::vector<DrawnText> drawnTexts(const print::PageDocument &doc);
// The texts drawn on one page, in drawing order.
QStringList textsOnPage(const print::PageDocument &doc, int page);
// The first drawn text equal to `text` on a page; fails the test when there is none.
DrawnText findText(const print::PageDocument &doc, int page, const QString &text);
int countKind(const print::PageDocument &doc, int page, print::PageItem::Kind kind);

// Layout pieces with the defaults a designer's new row gets.
printing::LayoutItem item(const QString &code, int x, int y, std::optional<int> length = 30);
printing::LayoutItem rowItem(const QString &code, int x, int y, std::optional<int> length = 30);
printing::LayoutItem totalsItem(const QString &code, int x, int y, std::optional<int> length = 30);
printing::LayoutGraphic graphic(const char *kind, int x, int y, int dx, int dy, const QString &text = {});
printing::LayoutPage letterPage(int itemsPerPage, int lineSpacing, bool continues);

// The picture as PNG bytes, as a layout or an article photo stores it.
QByteArray pngOf(const QImage &image);

// A print data set with one text column per name and the rows given as texts.
printing::PrintData rows(const QStringList &columns, const std::vector<QStringList> &values);

// A vocabulary whose every code prints the column of the same name as text, and amounts of the
// columns listed in `numbers` as quantities.
printing::DataCodes echoCodes(const QStringList &texts, const QStringList &numbers = {});

} // namespace kelvaro::test
