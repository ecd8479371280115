#include "platform/ui/grid_export.h"

#include <QRegularExpression>

namespace kelvaro::ui {

namespace {
// A spreadsheet runs a cell that begins with = + - @ (or a tab or a carriage return) as a formula: such a
// text is written with an apostrophe in front, which makes it text. Plain numbers ("-12.50") stay
// numbers.
QString neutralised(const QString &s)
{
    static const QString starters = QStringLiteral("=+-@\t\r");
    static const QRegularExpression number(
        QRegularExpression::anchoredPattern(QStringLiteral("[-+]?[0-9][0-9.,]*")));
    if (s.isEmpty() || !starters.contains(s.front()) || number.match(s).hasMatch())
        return s;
    return QLatin1Char('\'') + s;
}

QString csvField(const QString &text)
{
    const QString s = neutralised(text);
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
