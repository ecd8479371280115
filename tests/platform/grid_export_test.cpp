/*
 * Exports a DataGrid built on a sample article model to five formats and reads each file back into
 * rows of text, so tests compare cells, not bytes. Text is split on CRLF and tabs, and CSV goes
 * through a quoted-field parser. HTML and RTF go through htmlTableRows, RTF after conversion by
 * unrtf. XLSX is read from the zipped sheet XML and its shared strings. The tests cover the
 * file-name extension rule, selection and sort order, typed spreadsheet cells, footer sums, write
 * failures and formula-like CSV cells.
 */
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <functional>
#include <gtest/gtest.h>

#include "grid_test_model.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/grid_export.h"
#include "support/external_tools.h"

using namespace kelvaro;
using namespace kelvaro::ui;
using Rows = std::vector<QStringList>;

namespace {

// A file that cannot be opened reads as an empty string, so a missing export shows up as zero
// rows.
QString readAll(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

Rows readText(const QString &file)
{
    Rows rows;
    // SkipEmptyParts drops the empty piece after the final CRLF, along with any blank line.
    for (const QString &line : readAll(file).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        rows.push_back(line.split(QLatin1Char('\t')));
    return rows;
}

// RFC 4180: quoted fields may hold commas, doubled quotes and line breaks.
Rows readCsv(const QString &file)
{
    QString s = readAll(file);
    if (s.startsWith(QChar(0xFEFF)))
        s.remove(0, 1);
    Rows rows;
    QStringList row;
    QString field;
    bool quoted = false;
    for (int i = 0; i < s.size(); ++i) {
        const QChar ch = s.at(i);
        if (quoted) {
            // Inside quotes, a doubled quote adds one quote; "a ""b"", c" reads as: a "b", c.
            if (ch == QLatin1Char('"') && i + 1 < s.size() && s.at(i + 1) == QLatin1Char('"')) {
                field += ch;
                ++i;
            } else if (ch == QLatin1Char('"')) {
                quoted = false;
            } else {
                field += ch;
            }
        } else if (ch == QLatin1Char('"')) {
            quoted = true;
        } else if (ch == QLatin1Char(',')) {
            row << field;
            field.clear();
        } else if (ch == QLatin1Char('\n')) {
            row << field;
            field.clear();
            rows.push_back(row);
            row.clear();
        } else if (ch != QLatin1Char('\r')) {
            field += ch;
        }
    }
    return rows;
}

Rows readHtml(const QString &file)
{
    return test::htmlTableRows(readAll(file));
}

Rows readRtf(const QString &file)
{
    return test::htmlTableRows(test::runTool(QStringLiteral("unrtf"), {QStringLiteral("--html"), file}));
}

// The first sheet of a workbook: each cell's shared string, or its stored value for numbers and dates.
Rows readXlsx(const QString &file, std::vector<std::vector<bool>> *numeric = nullptr)
{
    QStringList shared;
    QXmlStreamReader ss(test::zipEntry(file, QStringLiteral("xl/sharedStrings.xml")));
    while (!ss.atEnd())
        if (ss.readNext() == QXmlStreamReader::StartElement && ss.name() == QLatin1String("t"))
            shared << ss.readElementText();
    Rows rows;
    QXmlStreamReader xml(test::zipEntry(file, QStringLiteral("xl/worksheets/sheet1.xml")));
    QString type;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("row")) {
            rows.emplace_back();
            if (numeric)
                numeric->emplace_back();
        } else if (xml.name() == QLatin1String("c")) {
            type = xml.attributes().value(QLatin1String("t")).toString();
            // Cells are written left to right; a missing one is an empty cell.
            const QString ref = xml.attributes().value(QLatin1String("r")).toString();
            // Only the first letter of the reference is used, so columns A to Z are covered; "C2"
            // gives index 2.
            const int col = ref.at(0).unicode() - 'A';
            // Pads with empty strings up to the column, so a row whose first cell is C gets two
            // empty cells before its value.
            while (rows.back().size() < col)
                rows.back() << QString();
            if (numeric)
                numeric->back().resize(size_t(col) + 1);
        } else if (xml.name() == QLatin1String("v")) {
            const QString v = xml.readElementText();
            // A cell with no t attribute or with t="n" is a number in the sheet format; type keeps
            // the value of the most recent <c>.
            if (numeric)
                numeric->back().back() = type.isEmpty() || type == QLatin1String("n");
            rows.back() << (type == QLatin1String("s") ? shared.value(v.toInt()) : v);
        }
    }
    return rows;
}

// Each test gets a grid over the sample rows and a fresh temporary directory for its files.
class GridExport : public ::testing::Test
{
protected:
    GridExport()
        : model(test::ArticleListModel::sampleRows())
    {
        grid.setSourceModel(&model);
    }

    QString path(const QString &name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    test::ArticleListModel model;
    DataGrid grid;
};

} // namespace

// The chosen text keeps its extension only when the part after the last dot of the file name
// matches the format, case-insensitively. HTML accepts htm and html and adds .htm by default. A
// dot in a directory name does not count, and a name that is only ".csv" keeps it as is.
TEST(GridExportFileNames, ExtensionIsTheTextAfterTheLastDot)
{
    struct Case
    {
        const char *chosen;
        ExportFormat format;
        const char *written;
    } cases[] = {
        {"ventas", ExportFormat::Csv, "ventas.csv"},
        {"ventas.CSV", ExportFormat::Csv, "ventas.CSV"},
        {"ventascsv", ExportFormat::Csv, "ventascsv.csv"},
        {"ventas.txt", ExportFormat::Csv, "ventas.txt.csv"},
        {"lista.html", ExportFormat::Html, "lista.html"},
        {"lista.HTM", ExportFormat::Html, "lista.HTM"},
        {"lista", ExportFormat::Html, "lista.htm"},
        {"Articulos", ExportFormat::Text, "Articulos.txt"},
        {"reporte.final", ExportFormat::Rtf, "reporte.final.rtf"},
        {"libro.xls", ExportFormat::Xlsx, "libro.xls.xlsx"},
        {"libro.xlsx", ExportFormat::Xlsx, "libro.xlsx"},
        {"/tmp/datos.2026/ventas", ExportFormat::Csv, "/tmp/datos.2026/ventas.csv"},
        {"exportes/.csv", ExportFormat::Csv, "exportes/.csv"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(exportFileName(QString::fromUtf8(c.chosen), c.format).toStdString(), c.written) << c.chosen;
}

// With gridTable's second argument true and nothing selected, every sample row is exported, after
// one header row.
TEST_F(GridExport, EveryFormatWritesWhatItsReaderOpens)
{
    struct Case
    {
        const char *name;
        ExportFormat format;
        std::function<Rows(const QString &)> read;
    };
    const std::vector<Case> cases = {
        {"text", ExportFormat::Text, readText},
        {"csv", ExportFormat::Csv, readCsv},
        {"html", ExportFormat::Html, readHtml},
        {"rtf", ExportFormat::Rtf, readRtf},
        {"xlsx", ExportFormat::Xlsx, [](const QString &f) { return readXlsx(f); }},
    };
    const auto samples = test::ArticleListModel::sampleRows();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = exportFileName(path(QStringLiteral("todo")), c.format);
        QString error;
        // The error text is printed when the export fails, so the cause shows up in the test
        // output.
        ASSERT_TRUE(exportTable(gridTable(&grid, true), c.format, file, &error)) << error.toStdString();
        const Rows rows = c.read(file);
        ASSERT_EQ(rows.size(), samples.size() + 1);
        EXPECT_EQ(rows[0].mid(0, 3), (QStringList{QStringLiteral("Código"), QStringLiteral("Nombre"),
                                                  QStringLiteral("Precio")}));
        for (size_t i = 0; i < samples.size(); ++i) {
            ASSERT_GE(rows[i + 1].size(), 3);
            EXPECT_EQ(rows[i + 1][0], samples[i].code);
            EXPECT_EQ(rows[i + 1][1], samples[i].name);
            // The sheet stores the price as a number, so it is compared as Money; every other
            // format must show it as text with two decimals.
            if (c.format == ExportFormat::Xlsx)
                EXPECT_EQ(Money::parse(rows[i + 1][2]), samples[i].price);
            else
                EXPECT_EQ(rows[i + 1][2], samples[i].price.toString(2));
        }
    }
}

TEST_F(GridExport, OnlyTheSelectedRowsInScreenOrder)
{
    grid.sortByColumn(2, Qt::DescendingOrder); // by price: A002, C004, A001, B003
    // View rows 3 and 1 are selected in that order, yet C004 comes out before B003, so the export
    // follows screen order, not selection order.
    grid.selectionModel()->select(grid.model()->index(3, 0),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    grid.selectionModel()->select(grid.model()->index(1, 0),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    for (ExportFormat format :
         {ExportFormat::Text, ExportFormat::Csv, ExportFormat::Html, ExportFormat::Rtf, ExportFormat::Xlsx}) {
        SCOPED_TRACE(int(format));
        const QString file = exportFileName(path(QStringLiteral("seleccion")), format);
        ASSERT_TRUE(exportTable(gridTable(&grid, true), format, file, nullptr));
        const std::map<ExportFormat, std::function<Rows(const QString &)>> readers = {
            {ExportFormat::Text, readText},
            {ExportFormat::Csv, readCsv},
            {ExportFormat::Html, readHtml},
            {ExportFormat::Rtf, readRtf},
            {ExportFormat::Xlsx, [](const QString &f) { return readXlsx(f); }}};
        const Rows rows = readers.at(format)(file);
        ASSERT_EQ(rows.size(), 3u);
        EXPECT_EQ(rows[1][0], QStringLiteral("C004"));
        EXPECT_EQ(rows[2][0], QStringLiteral("B003"));
    }
}

TEST_F(GridExport, SpreadsheetKeepsNumbersAndDatesTyped)
{
    const QString file = path(QStringLiteral("libro.xlsx"));
    // Passing false exports all four rows regardless of selection, so there are five rows with the
    // header.
    ASSERT_TRUE(exportTable(gridTable(&grid, false), ExportFormat::Xlsx, file, nullptr));
    std::vector<std::vector<bool>> numeric;
    const Rows rows = readXlsx(file, &numeric);
    ASSERT_EQ(rows.size(), 5u);
    // The price is stored as a bare number ("1234.5"); its two decimals come only from the cell
    // format checked below.
    EXPECT_EQ(rows[1][2], QStringLiteral("1234.5"));
    EXPECT_TRUE(numeric[1][2]);
    EXPECT_FALSE(numeric[1][0]); // codes stay text
    // Dates are stored as spreadsheet day numbers, counted from 1899-12-30.
    EXPECT_EQ(rows[1][3].toInt(), QDate(1899, 12, 30).daysTo(QDate(2026, 12, 1)));
    EXPECT_TRUE(numeric[1][3]);
    // The cell's number format shows the grid's two decimals.
    EXPECT_TRUE(test::zipEntry(file, QStringLiteral("xl/styles.xml"))
                    .contains(QStringLiteral("formatCode=\"0.00\"")));
}

// The footer sum adds one last row: empty cells except the summed price column, making six rows in
// all.
TEST_F(GridExport, SumsFollowTheRowsAsALastLine)
{
    grid.setFooterSum(2, 2);
    const QString file = path(QStringLiteral("sumas.csv"));
    ASSERT_TRUE(exportTable(gridTable(&grid, false), ExportFormat::Csv, file, nullptr));
    const Rows rows = readCsv(file);
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows.back(), (QStringList{QString(), QString(), QStringLiteral("14584.75"), QString()}));
}

// The directory "no/existe" does not exist, so every format must fail and give an error starting
// with the fixed text.
TEST_F(GridExport, UnwritableFileIsReportedNotSilent)
{
    for (ExportFormat format :
         {ExportFormat::Text, ExportFormat::Csv, ExportFormat::Html, ExportFormat::Rtf, ExportFormat::Xlsx}) {
        QString error;
        EXPECT_FALSE(
            exportTable(gridTable(&grid, false), format, path(QStringLiteral("no/existe/archivo")), &error))
            << int(format);
        EXPECT_TRUE(error.startsWith(QStringLiteral("No se pudo escribir el archivo")))
            << error.toStdString();
    }
}

// Text that a spreadsheet would run as a formula reaches it as text; amounts stay numbers.
TEST(CsvExport, FormulaLikeCellsAreWrittenAsText)
{
    // Cells starting with =, +, -, @, a tab or a CR get a leading apostrophe, unless they read as
    // an amount such as "-12.50" or "1,234.50"; an "=" later in the text is left alone.
    struct Case
    {
        const char *cell;
        const char *written;
    };
    const std::vector<Case> cases = {
        {"=1+1", "'=1+1"},
        {"+57 300 123", "'+57 300 123"},
        {"-2+3", "'-2+3"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\tcmd", "'\tcmd"},
        {"\r=1", "'\r=1"},
        {"-12.50", "-12.50"},
        {"1,234.50", "1,234.50"},
        {"Arroz = bueno", "Arroz = bueno"},
    };
    GridTable table;
    table.columns.push_back({QStringLiteral("Celda")});
    for (const Case &c : cases)
        table.texts.push_back({QString::fromLatin1(c.cell)});
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("celdas.csv"));
    // A null error pointer must still allow the write; the header row "Celda" comes first, hence
    // cases.size() + 1 rows.
    ASSERT_TRUE(writeCsvExport(table, file, nullptr));
    const Rows rows = readCsv(file);
    ASSERT_EQ(rows.size(), cases.size() + 1);
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(rows[i + 1], QStringList{QString::fromLatin1(cases[i].written)}) << cases[i].cell;
}
