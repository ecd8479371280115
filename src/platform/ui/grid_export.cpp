/*
 * Turns a table view into a GridTable snapshot and writes it to a file in a chosen format.
 * gridTable takes column titles, widths and alignment from the header and model, then rows either
 * from the selection or from the whole model after loading any pending rows; visibleColumns and
 * selectedArea keep the header's screen order. selectionText builds clipboard text from the same
 * selected area. exportFilters and exportFileName both read the single formats() table, so filter
 * order, ExportFormat numbers and extensions must stay in step, and exportTable hands the snapshot
 * to one writer per format.
 */
#include "platform/ui/grid_export.h"

#include <QFile>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>
#include <set>

#include "platform/ui/data_grid.h"
#include "platform/ui/file_names.h"

namespace kelvaro::ui {

namespace {
// Walks the header in visual order and records logical model indexes, skipping hidden columns; if
// logical column 2 was dragged to the front, the list starts with 2.
std::vector<int> visibleColumns(const QTableView *view)
{
    std::vector<int> cols;
    const QHeaderView *h = view->horizontalHeader();
    for (int visual = 0; visual < h->count(); ++visual) {
        const int logical = h->logicalIndex(visual);
        if (!view->isColumnHidden(logical))
            cols.push_back(logical);
    }
    return cols;
}

// The rows and the visible columns that hold a selected cell, in screen order: whole rows when rows are
// selected, only the chosen columns when columns or cells are.
struct Area
{
    std::vector<int> rows;
    std::vector<int> cols;
};

// Rows come out sorted because std::set orders them, and columns follow visibleColumns, so a
// selected hidden column is dropped. The result is the rectangle of all selected rows by all
// selected columns: cells (0,1) and (3,2) give rows {0,3} and columns {1,2}, which also covers
// unselected (0,2). No selection model or no selection gives two empty lists.
Area selectedArea(const QTableView *view)
{
    Area a;
    const QItemSelectionModel *sel = view->selectionModel();
    if (!sel || !sel->hasSelection())
        return a;
    std::set<int> rows, cols;
    for (const QModelIndex &i : sel->selectedIndexes()) {
        rows.insert(i.row());
        cols.insert(i.column());
    }
    a.rows.assign(rows.begin(), rows.end());
    for (int c : visibleColumns(view))
        if (cols.count(c))
            a.cols.push_back(c);
    return a;
}

// A lazily loading model counts only its loaded rows in rowCount, so fetching until canFetchMore
// says no lets a whole-grid export reach every row.
void fetchAll(QAbstractItemModel *model)
{
    while (model->canFetchMore(QModelIndex()))
        model->fetchMore(QModelIndex());
}

struct FormatInfo
{
    ExportFormat format;
    const char *extension;
    QStringList alsoAccepted; // other extensions that already name the format
    const char *spanish;
    const char *english;
};

// The entries' order is the save dialog's filter order, and ppmSaveSelectionClick turns a filter's
// position plus one into an ExportFormat, so reordering here breaks that mapping. Html also
// accepts "html", so "list.html" is kept rather than becoming "list.html.htm".
const std::vector<FormatInfo> &formats()
{
    static const std::vector<FormatInfo> f = {
        {ExportFormat::Text, "txt", {}, "Archivo texto (*.txt)", "Text files (*.txt)"},
        {ExportFormat::Csv,
         "csv",
         {},
         "Valores separados por comas (*.csv)",
         "Comma separated values (*.csv)"},
        {ExportFormat::Html, "htm", {QStringLiteral("html")}, "Archivo HTML (*.htm)", "HTML file (*.htm)"},
        {ExportFormat::Rtf, "rtf", {}, "Texto con formato (*.rtf)", "Rich Text Format (*.rtf)"},
        {ExportFormat::Xlsx,
         "xlsx",
         {},
         "Libro de Microsoft Excel (*.xlsx)",
         "Microsoft Excel Workbook (*.xlsx)"},
    };
    return f;
}
} // namespace

QStringList GridTable::titles() const
{
    QStringList t;
    for (const auto &c : columns)
        t << c.title;
    return t;
}

std::vector<QStringList> GridTable::lines() const
{
    std::vector<QStringList> out;
    // Two extra slots: the titles line and the footer.
    out.reserve(texts.size() + 2);
    out.push_back(titles());
    out.insert(out.end(), texts.begin(), texts.end());
    if (!footer.isEmpty())
        out.push_back(footer);
    return out;
}

GridTable gridTable(QTableView *view, bool selectionOnly)
{
    GridTable t;
    QAbstractItemModel *model = view->model();
    if (!model)
        return t;
    // selectionOnly without an actual selection falls back to the whole grid.
    const bool selection = selectionOnly && view->selectionModel() && view->selectionModel()->hasSelection();
    const Area area = selection ? selectedArea(view) : Area();
    const std::vector<int> cols = selection ? area.cols : visibleColumns(view);
    for (int c : cols) {
        GridTable::Column col;
        col.title = model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        // At least 1 pixel, so every exported column gets a nonzero share of the printed page
        // width.
        col.width = qMax(1, view->columnWidth(c));
        // A column is right-aligned when its cells are (amounts); the first row tells.
        const QVariant align =
            model->rowCount() > 0 ? model->index(0, c).data(Qt::TextAlignmentRole) : QVariant();
        // Alignment is read from row 0 only; an empty model leaves every column left-aligned.
        col.alignRight = align.isValid() && (align.toInt() & Qt::AlignRight);
        t.columns.push_back(col);
    }

    std::vector<int> rows;
    // Selected rows are already loaded, so only the whole-grid path fetches more.
    if (selection) {
        rows = area.rows;
    } else {
        fetchAll(model);
        for (int r = 0; r < model->rowCount(); ++r)
            rows.push_back(r);
    }
    for (int r : rows) {
        QVariantList values;
        QStringList texts;
        for (int c : cols) {
            const QModelIndex idx = model->index(r, c);
            // EditRole keeps the typed value for the spreadsheet writer; DisplayRole keeps the
            // text as shown for the text-based formats.
            values << idx.data(Qt::EditRole);
            texts << idx.data(Qt::DisplayRole).toString();
        }
        t.values.push_back(values);
        t.texts.push_back(texts);
        // The row's colour comes from its first exported column, or column 0 when none are
        // exported; a background that is not a colour stores an invalid QColor, which the print
        // treats as no fill.
        const QVariant bg = model->index(r, cols.empty() ? 0 : cols.front()).data(Qt::BackgroundRole);
        t.colors.push_back(bg.canConvert<QColor>() ? bg.value<QColor>() : QColor());
    }

    // Footer texts are taken for the same exported columns, so they line up one to one with
    // columns.
    if (const auto *grid = qobject_cast<const DataGrid *>(view); grid && grid->hasFooter()) {
        for (int c : cols)
            t.footer << grid->footerText(c);
    }
    return t;
}

QString selectionText(QTableView *view)
{
    // With no selection selectedArea is empty and the result is an empty string.
    if (!view->model())
        return QString();
    const Area area = selectedArea(view);
    QStringList lines;
    for (int r : area.rows) {
        QStringList cells;
        for (int c : area.cols)
            cells << view->model()->index(r, c).data(Qt::DisplayRole).toString();
        lines << cells.join(QLatin1Char('\t'));
    }
    return lines.join(QLatin1Char('\n'));
}

QStringList exportFilters(bool english)
{
    QStringList out;
    for (const auto &f : formats())
        out << QString::fromUtf8(english ? f.english : f.spanish);
    return out;
}

QString exportFileName(const QString &chosen, ExportFormat format)
{
    for (const auto &f : formats()) {
        if (f.format == format)
            return fileNameWithExtension(chosen, QLatin1String(f.extension), f.alsoAccepted);
    }
    return chosen;
}

bool writeExportFile(const QString &fileName, const QByteArray &bytes, QString *error)
{
    QFile file(fileName);
    // Truncate replaces an existing file; a short write or failed flush counts as failure.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() &&
        file.flush())
        return true;
    // The message is only filled when the caller passes somewhere to put it.
    if (error)
        *error = QStringLiteral("No se pudo escribir el archivo ") + fileName + QStringLiteral(": ") +
                 file.errorString();
    return false;
}

bool exportTable(const GridTable &table, ExportFormat format, const QString &fileName, QString *error)
{
    switch (format) {
    case ExportFormat::Text:
        return writeTextExport(table, fileName, error);
    case ExportFormat::Csv:
        return writeCsvExport(table, fileName, error);
    case ExportFormat::Html:
        return writeHtmlExport(table, fileName, error);
    case ExportFormat::Rtf:
        return writeRtfExport(table, fileName, error);
    case ExportFormat::Xlsx:
        return writeXlsxExport(table, fileName, error);
    }
    // Reached only for a value outside the enum; the error text is left untouched.
    return false;
}

} // namespace kelvaro::ui
