/*
 * Writes the grid table into an xlsx workbook through libxlsxwriter. The titles go in the first
 * row, each grid row one row below it, and the sums after the last row. A cell's type is picked
 * from its value, but its number format comes from the text the grid shows, so the sheet shows the
 * same decimals. Number formats are created on first use and shared per decimal count. The
 * workbook reaches the disk only in workbook_close, whose result decides success.
 */
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <xlsxwriter.h>

#include "platform/types/money.h"
#include "platform/ui/dataset_model.h"
#include "platform/ui/grid_export.h"

namespace kelvaro::ui {

namespace {
int decimalsOf(const QString &shown)
{
    // Decimals are counted after the last dot: "1,234.50" has its dot at position 5 of 8
    // characters, which gives 2, and "12" gives 0.
    const int dot = shown.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? 0 : int(shown.size()) - dot - 1;
}

lxw_datetime toLxw(const QDateTime &dt)
{
    const QDate d = dt.date();
    const QTime t = dt.time();
    // The seconds carry the milliseconds as a fraction: 10:20:30.250 gives 30.25.
    return lxw_datetime{d.year(), d.month(),  d.day(),
                        t.hour(), t.minute(), double(t.second()) + t.msec() / 1000.0};
}
} // namespace

// A real .xlsx workbook with one sheet: titles in bold, amounts and counts as numbers with the decimals
// the grid shows, dates as dates, everything else as text.
bool writeXlsxExport(const GridTable &table, const QString &fileName, QString *error)
{
    // The library writes the whole package when the workbook is closed; that is where failures show.
    const QByteArray path = fileName.toLocal8Bit();
    lxw_workbook *wb = workbook_new(path.constData());
    if (!wb) {
        if (error)
            *error = QStringLiteral("No se pudo escribir el archivo ") + fileName;
        return false;
    }
    lxw_worksheet *ws = workbook_add_worksheet(wb, nullptr);
    lxw_format *bold = workbook_add_format(wb);
    format_set_bold(bold);
    lxw_format *dateFormat = workbook_add_format(wb);
    format_set_num_format(dateFormat, "yyyy/mm/dd");
    lxw_format *dateTimeFormat = workbook_add_format(wb);
    format_set_num_format(dateTimeFormat, "yyyy/mm/dd hh:mm:ss");
    QHash<int, lxw_format *> numberFormats;
    // One format exists per decimal count, created on first use and reused afterwards: 2 gives the
    // pattern "0.00" and 0 gives "0".
    const auto numberFormat = [&](int decimals) {
        auto it = numberFormats.find(decimals);
        if (it == numberFormats.end()) {
            lxw_format *f = workbook_add_format(wb);
            const QByteArray pattern = decimals > 0 ? "0." + QByteArray(decimals, '0') : QByteArray("0");
            format_set_num_format(f, pattern.constData());
            it = numberFormats.insert(decimals, f);
        }
        return *it;
    };

    for (int c = 0; c < int(table.columns.size()); ++c) {
        // Grid widths are divided by 7 to give the column width, with a minimum of 8: a 140-pixel
        // column becomes 20.
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), qMax(8.0, table.columns[size_t(c)].width / 7.0),
                             nullptr);
        worksheet_write_string(ws, 0, lxw_col_t(c), table.columns[size_t(c)].title.toUtf8().constData(),
                               bold);
    }
    for (int r = 0; r < table.rowCount(); ++r) {
        // Row 0 holds the titles, so grid row r goes to sheet row r + 1.
        const lxw_row_t row = lxw_row_t(r + 1);
        for (int c = 0; c < int(table.columns.size()); ++c) {
            const QVariant &v = table.values[size_t(r)].at(c);
            const QString &shown = table.texts[size_t(r)].at(c);
            const lxw_col_t col = lxw_col_t(c);
            // Null and empty cells are left blank rather than written.
            if (v.isNull() || shown.isEmpty())
                continue;
            if (isNumeric(v)) {
                const double d =
                    v.metaType() == QMetaType::fromType<Money>() ? v.value<Money>().toDouble() : v.toDouble();
                // The value itself is written, not the shown text; only the decimals come from the
                // shown text.
                worksheet_write_number(ws, row, col, d, numberFormat(decimalsOf(shown)));
            } else if (v.metaType().id() == QMetaType::QDate) {
                // A date on its own is written as midnight of that day.
                lxw_datetime dt = toLxw(QDateTime(v.toDate(), QTime(0, 0)));
                worksheet_write_datetime(ws, row, col, &dt, dateFormat);
            } else if (v.metaType().id() == QMetaType::QDateTime) {
                lxw_datetime dt = toLxw(v.toDateTime());
                worksheet_write_datetime(ws, row, col, &dt, dateTimeFormat);
            } else {
                // Anything else goes in as the text the grid shows.
                worksheet_write_string(ws, row, col, shown.toUtf8().constData(), nullptr);
            }
        }
    }
    if (!table.footer.isEmpty()) {
        const lxw_row_t row = lxw_row_t(table.rowCount() + 1);
        for (int c = 0; c < table.footer.size(); ++c) {
            const QString &s = table.footer.at(c);
            if (s.isEmpty())
                continue;
            // A sum that parses as Money becomes a number; any other footer text is written in
            // bold.
            if (const auto m = Money::parse(s))
                worksheet_write_number(ws, row, lxw_col_t(c), m->toDouble(), numberFormat(decimalsOf(s)));
            else
                worksheet_write_string(ws, row, lxw_col_t(c), s.toUtf8().constData(), bold);
        }
    }
    // Closing writes and frees the workbook, so its error covers the whole write.
    const lxw_error rc = workbook_close(wb);
    if (rc != LXW_NO_ERROR) {
        if (error)
            *error = QStringLiteral("No se pudo escribir el archivo ") + fileName + QStringLiteral(": ") +
                     QString::fromUtf8(lxw_strerror(rc));
        return false;
    }
    return true;
}

} // namespace kelvaro::ui
