#include "platform/ui/grid_export.h"

namespace kelvaro::ui {

namespace {
QByteArray textLine(const QStringList &cells)
{
    QStringList clean;
    for (const QString &c : cells)
        clean << QString(c)
                     .replace(QLatin1Char('\t'), QLatin1Char(' '))
                     .replace(QLatin1Char('\n'), QLatin1Char(' '));
    return clean.join(QLatin1Char('\t')).toUtf8() + "\r\n";
}
} // namespace

// Plain text: the titles and then one line per row, cells separated by tabs.
bool writeTextExport(const GridTable &table, const QString &fileName, QString *error)
{
    QByteArray out;
    for (const QStringList &line : table.lines())
        out += textLine(line);
    return writeExportFile(fileName, out, error);
}

} // namespace kelvaro::ui
