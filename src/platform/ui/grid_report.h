#pragma once

#include <QDate>
#include <QString>
#include <utility>
#include <vector>

#include "platform/print/page_canvas.h"
#include "platform/print/page_document.h"
#include "platform/ui/grid_export.h"

class QTableView;

namespace kelvaro::ui {

// The printed listing of a grid: the grid fitted to the page width with its colours and rows as tall as
// their text, the title centred before it (bold Arial 14), "Impreso: " and the date after it, and
// "Page. " with the page number over a double line at the top of every page. Units are millimetres.
class GridPrint
{
public:
    QString title; // may hold "%[Key]" substitutions
    QString afterText = QStringLiteral("%[Today]");
    // Key and value pairs replaced in the title and the text after the grid, in this order.
    std::vector<std::pair<QString, QString>> substitutions;
    QSizeF pageSize = print::PageCanvas::Letter;

    // The pairs a list window passes: the keys of its filter fields and then "%[Today]" with the date.
    void setToday(const QDate &today);
    QString substituted(const QString &text) const;

    void draw(print::PageCanvas &canvas, const GridTable &table) const;
    print::PageDocument document(const GridTable &table) const;
    print::PageDocument document(QTableView *grid) const;
};

} // namespace kelvaro::ui
