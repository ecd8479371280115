#include "platform/ui/grid_export.h"

namespace kelvaro::ui {

namespace {
QString csvField(const QString &s)
{
    if (!s.contains(QLatin1Char(',')) && !s.contains(QLatin1Char('"')) && !s.contains(QLatin1Char('\n')) &&
        !s.contains(QLatin1Char('\r')))
        return s;
    return QLatin1Char('"') + QString(s).replace(QLatin1String("\""), QLatin1String("\"\"")) +
           QLatin1Char('"');
}

QByteArray csvLine(const QStringList &cells)
{
    QStringList quoted;
    for (const QString &c : cells)
        quoted << csvField(c);
    return quoted.join(QLatin1Char(',')).toUtf8() + "\r\n";
}
} // namespace

// Comma-separated values: a title line, then one line per row; a field holding a comma, a quote or a
// line break is quoted with inner quotes doubled. The byte-order mark lets spreadsheets read the
// accents as UTF-8.
bool writeCsvExport(const GridTable &table, const QString &fileName, QString *error)
{
    QByteArray out = "\xEF\xBB\xBF";
    for (const QStringList &line : table.lines())
        out += csvLine(line);
    return writeExportFile(fileName, out, error);
}

} // namespace kelvaro::ui
