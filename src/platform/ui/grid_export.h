#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <vector>

class QTableView;

namespace kelvaro::ui {

// The rows and columns of a grid as copy, export and print take them: visible columns in their screen
// order, rows in their screen order.
struct GridTable
{
    struct Column
    {
        QString title;
        int width = 100; // on screen, in pixels; prints share the page width in these proportions
        bool alignRight = false;
    };
    std::vector<Column> columns;
    std::vector<QVariantList> values; // typed values, for the spreadsheet
    std::vector<QStringList> texts;   // texts as the grid shows them
    std::vector<QColor> colors;       // row background; invalid where the row has none
    QStringList footer;               // sums under the columns; empty when the grid has none

    int rowCount() const { return int(texts.size()); }
    QStringList titles() const;
    // The titles, the rows and the sums when there are any: the lines of a text export.
    std::vector<QStringList> lines() const;
};

// The whole grid (every row, fetching what is still in the database), or only what is selected when
// selectionOnly is set and there is a selection: the selected rows, and of them only the selected
// columns when columns or cells (not whole rows) are selected.
GridTable gridTable(QTableView *view, bool selectionOnly);

// The selected cells as tab-separated lines, for the clipboard.
QString selectionText(QTableView *view);

// The export formats, numbered as the save dialog's filter lists them.
enum class ExportFormat { Text = 1, Csv = 2, Html = 3, Rtf = 4, Xlsx = 5 };

// The save dialog's filter, in the dialog's own form: one entry per format, in the formats' order.
QStringList exportFilters(bool english);
// The file name the export writes: the chosen name when its extension (the text after its last dot)
// already names the format, otherwise the name with the format's extension added.
QString exportFileName(const QString &chosen, ExportFormat format);

// Writes the table to the file in the format; an existing file is overwritten. False, with the reason,
// when the file cannot be written.
bool exportTable(const GridTable &table, ExportFormat format, const QString &fileName, QString *error);

// One writer per format.
bool writeTextExport(const GridTable &table, const QString &fileName, QString *error);
bool writeCsvExport(const GridTable &table, const QString &fileName, QString *error);
bool writeHtmlExport(const GridTable &table, const QString &fileName, QString *error);
bool writeRtfExport(const GridTable &table, const QString &fileName, QString *error);
bool writeXlsxExport(const GridTable &table, const QString &fileName, QString *error);

// Writes an exporter's bytes to the file, replacing it; false, with the reason, when it cannot.
bool writeExportFile(const QString &fileName, const QByteArray &bytes, QString *error);

} // namespace kelvaro::ui
