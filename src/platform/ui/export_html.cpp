/*
 * Builds the whole page as one string and writes it as UTF-8 through writeExportFile. Every title
 * and cell text passes through toHtmlEscaped, so characters such as < and & show as text rather
 * than markup.
 */
#include "platform/ui/grid_export.h"

namespace kelvaro::ui {

// An HTML page with one table: the titles as header cells, one row per grid row with its colour, the
// sums in a last row.
bool writeHtmlExport(const GridTable &table, const QString &fileName, QString *error)
{
    QString html =
        QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n</head>\n<body>\n"
                       "<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\n<thead>\n<tr>");
    for (const auto &c : table.columns)
        html += QStringLiteral("<th>") + c.title.toHtmlEscaped() + QStringLiteral("</th>");
    html += QStringLiteral("</tr>\n</thead>\n<tbody>\n");
    const auto cells = [&](const QStringList &row, const char *tag) {
        for (int i = 0; i < row.size(); ++i) {
            // Cells past the described columns get no alignment attribute.
            const bool right = i < int(table.columns.size()) && table.columns[size_t(i)].alignRight;
            html += QStringLiteral("<%1%2>").arg(QLatin1String(tag),
                                                 right ? QStringLiteral(" align=\"right\"") : QString()) +
                    row.at(i).toHtmlEscaped() + QStringLiteral("</%1>").arg(QLatin1String(tag));
        }
    };
    for (int r = 0; r < table.rowCount(); ++r) {
        const QColor color = table.colors[size_t(r)];
        // An invalid colour means the row has none; a valid one is written as #rrggbb.
        html += color.isValid() ? QStringLiteral("<tr style=\"background-color:%1\">").arg(color.name())
                                : QStringLiteral("<tr>");
        cells(table.texts[size_t(r)], "td");
        html += QStringLiteral("</tr>\n");
    }
    html += QStringLiteral("</tbody>\n");
    // The tfoot section is written only when the table has sums.
    if (!table.footer.isEmpty()) {
        html += QStringLiteral("<tfoot>\n<tr>");
        cells(table.footer, "th");
        html += QStringLiteral("</tr>\n</tfoot>\n");
    }
    html += QStringLiteral("</table>\n</body>\n</html>\n");
    return writeExportFile(fileName, html.toUtf8(), error);
}

} // namespace kelvaro::ui
