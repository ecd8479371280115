#include "platform/ui/grid_export.h"

namespace kelvaro::ui {

namespace {
// RTF is 7-bit: backslash and braces are escaped, Latin-1 letters (all of Spanish) go as \'xx of the
// document's code page, anything further as \uN with a "?" for readers without Unicode.
QByteArray rtfText(const QString &s)
{
    QByteArray out;
    for (const QChar ch : s) {
        const char16_t u = ch.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u == '\n') {
            out += "\\line ";
        } else if (u < 0x80) {
            out += char(u);
        } else if (u >= 0xA0 && u <= 0xFF) {
            out += "\\'" + QByteArray::number(int(u), 16).rightJustified(2, '0');
        } else {
            out += "\\u" + QByteArray::number(qint16(u)) + '?';
        }
    }
    return out;
}
} // namespace

// A rich-text document with one table; cell widths follow the grid's columns.
bool writeRtfExport(const GridTable &table, const QString &fileName, QString *error)
{
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\uc1\\f0\\fs18\n";
    // Twips per screen pixel at 96 dpi.
    QByteArray rowDef = "\\trowd\\trgaph60";
    int right = 0;
    for (const auto &c : table.columns) {
        right += c.width * 15;
        rowDef += "\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs\\cellx" +
                  QByteArray::number(right);
    }
    const auto row = [&](const QStringList &cells, bool bold) {
        out += rowDef + '\n';
        for (int i = 0; i < cells.size(); ++i) {
            const bool alignRight = i < int(table.columns.size()) && table.columns[size_t(i)].alignRight;
            out += "\\pard\\intbl";
            out += alignRight ? "\\qr " : "\\ql ";
            out += bold ? "{\\b " + rtfText(cells.at(i)) + "}" : rtfText(cells.at(i));
            out += "\\cell\n";
        }
        out += "\\row\n";
    };
    row(table.titles(), true);
    for (const QStringList &cells : table.texts)
        row(cells, false);
    if (!table.footer.isEmpty())
        row(table.footer, true);
    out += "\\pard\\par\n}\n";
    return writeExportFile(fileName, out, error);
}

} // namespace kelvaro::ui
