/*
 * Lays a GridTable out on the pages of a PageCanvas: a page header with the page number over a
 * double rule, the centred substituted title, a shaded title row, one row per table row with
 * wrapped text and its colour, the footer in bold, then "Impreso: " and the substituted afterText.
 * Lengths are multiples of Mm, which takes 25.4 of them per canvas unit. setToday and substituted
 * manage the "%[Key]" replacements used by the title and afterText; document creates a canvas,
 * draws into it and takes the finished document.
 */
#include "platform/ui/grid_report.h"

#include <QTableView>

#include "platform/types/clock.h"

namespace kelvaro::ui {

namespace {
constexpr double Mm = 1.0 / 25.4; // inches
constexpr double Margin = 10 * Mm;
constexpr double CellPad = 1.0 * Mm;
const QString PrintFont = QStringLiteral("Arial");
constexpr double GridPoints = 8;
} // namespace

void GridPrint::setToday(const QDate &today)
{
    const QString key = QStringLiteral("%[Today]");
    // An existing "%[Today]" pair is updated in place, so repeated calls never stack duplicates.
    for (auto &kv : substitutions) {
        if (kv.first == key) {
            kv.second = dates::toText(today);
            return;
        }
    }
    substitutions.emplace_back(key, dates::toText(today));
}

QString GridPrint::substituted(const QString &text) const
{
    QString out = text;
    // Pairs apply in list order; a value holding a later key is replaced again by that later pair.
    for (const auto &[key, value] : substitutions)
        out.replace(key, value);
    return out;
}

void GridPrint::draw(print::PageCanvas &c, const GridTable &table) const
{
    const double left = Margin, right = c.pageWidth() - Margin;
    const double bottom = c.pageHeight() - Margin;
    const double width = right - left;

    // Column spans share the page width in the proportions of the screen widths.
    double screen = 0;
    for (const auto &col : table.columns)
        screen += col.width;
    // x holds column boundaries, one more than the columns: column i spans x[i] to x[i + 1].
    std::vector<double> x{left};
    for (const auto &col : table.columns)
        x.push_back(x.back() + (screen > 0 ? width * col.width / screen : 0));

    double y = 0;
    const auto pageHeader = [&] {
        c.setFont(PrintFont, 8);
        const double base = Margin + c.ascent();
        c.printCenter(left + width / 2, base, QStringLiteral("Page. ") + QString::number(c.pageNumber()));
        const double lineY = base + c.descent() + 0.8 * Mm;
        c.setPen(0.2 * Mm);
        c.line(left, lineY, right, lineY);
        c.line(left, lineY + 0.8 * Mm, right, lineY + 0.8 * Mm);
        // Leaves y just under the double rule, where the page's content starts.
        y = lineY + 3 * Mm;
    };

    // One row of cells; each cell's text wraps within its span and the row is as tall as its tallest cell.
    const auto rowHeight = [&](const QStringList &cells, bool bold, std::vector<QStringList> *lines) {
        c.setFont(PrintFont, GridPoints);
        c.setBold(bold);
        // Starts at 1 so a row of empty cells is still one line tall.
        int most = 1;
        lines->clear();
        for (int i = 0; i < int(table.columns.size()); ++i) {
            const QString text = i < cells.size() ? cells.at(i) : QString();
            // Wrapping width is the cell span less padding on both sides.
            lines->push_back(c.wrapText(text, x[size_t(i) + 1] - x[size_t(i)] - 2 * CellPad));
            most = qMax(most, int(lines->back().size()));
        }
        return most * c.lineHeight() + 2 * CellPad;
    };
    const auto drawRow = [&](const std::vector<QStringList> &lines, double h, bool bold, const QColor &fill) {
        if (fill.isValid())
            c.fillRect(QRectF(left, y, width, h), fill);
        c.setFont(PrintFont, GridPoints);
        c.setBold(bold);
        c.setPen(0, Qt::darkGray);
        for (int i = 0; i < int(table.columns.size()); ++i) {
            const double x0 = x[size_t(i)], x1 = x[size_t(i) + 1];
            c.rectangle(x0, y, x1, y + h);
            double base = y + CellPad + c.ascent();
            const Qt::Alignment align = table.columns[size_t(i)].alignRight ? Qt::AlignRight : Qt::AlignLeft;
            for (const QString &line : lines[size_t(i)]) {
                c.printInWidth(x0 + CellPad, base, x1 - x0 - 2 * CellPad, line, align);
                base += c.lineHeight();
            }
        }
        y += h;
    };

    std::vector<QStringList> titleLines, lines;
    // Wrapped and measured once, then redrawn unchanged at the top of every later page.
    const double titleHeight = rowHeight(table.titles(), true, &titleLines);
    const auto titleRow = [&] { drawRow(titleLines, titleHeight, true, QColor(230, 230, 230)); };

    pageHeader();
    c.setFont(PrintFont, 14);
    c.setBold(true);
    y += c.ascent();
    c.printCenter(left + width / 2, y, substituted(title));
    y += c.descent() + 3 * Mm;
    titleRow();

    // A row that would cross the bottom margin starts a new page with its header and title row
    // first.
    const auto place = [&](double h) {
        if (y + h > bottom) {
            c.newPage();
            pageHeader();
            titleRow();
        }
    };
    for (int r = 0; r < table.rowCount(); ++r) {
        const double h = rowHeight(table.texts[size_t(r)], false, &lines);
        place(h);
        // colors has one entry per row of texts, since gridTable pushes both together.
        drawRow(lines, h, false, table.colors[size_t(r)]);
    }
    if (!table.footer.isEmpty()) {
        const double h = rowHeight(table.footer, true, &lines);
        place(h);
        drawRow(lines, h, true, QColor());
    }

    // After the grid: "Impreso: " in bold and the date.
    c.setFont(PrintFont, 10);
    const double h = c.lineHeight() + 3 * Mm;
    // The closing line checks its own fit; a page it spills onto gets the page header but no title
    // row.
    if (y + h > bottom) {
        c.newPage();
        pageHeader();
    }
    y += 3 * Mm + c.ascent();
    c.setBold(true);
    const QString printed = QStringLiteral("Impreso: ");
    c.printLeft(left, y, printed);
    // Measured while still bold, so the plain date starts right after the bold label.
    const double after = c.textWidth(printed);
    c.setBold(false);
    c.printLeft(left + after, y, substituted(afterText));
}

print::PageDocument GridPrint::document(const GridTable &table) const
{
    print::PageCanvas canvas(pageSize, substituted(title));
    draw(canvas, table);
    return canvas.takeDocument();
}

print::PageDocument GridPrint::document(QTableView *grid) const
{
    // Always the whole grid, never only the selection.
    return document(gridTable(grid, false));
}

} // namespace kelvaro::ui
