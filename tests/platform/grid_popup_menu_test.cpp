/*
 * Tests the grid's popup menu the way a list window uses it. The fixture puts a search field above
 * a DataGrid that shows the sample article model, attaches a GridPopupMenu to the grid, catches
 * previews through the report system's onPreview hook and fixes the clock. Each test triggers menu
 * actions directly and reads the results from the clipboard, the grid's selection model, files in
 * a temporary folder or the captured page document. When an action opens a dialog, the test
 * scripts the answer with Modal::answer before triggering it. Commands act only while the grid is
 * the active control, so most tests call focusGrid first.
 */
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "grid_test_model.h"
#include "platform/print/print_output.h"
#include "platform/types/clock.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/grid_popup_menu.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "support/external_tools.h"

using namespace kelvaro;
using namespace kelvaro::ui;

namespace {

// A list window as the list windows build theirs: a search field above the grid, the menu on the grid.
class ListWindow : public ::testing::Test
{
protected:
    // The model is built from the four sample rows in the initializer list, before the body
    // creates the widgets that show it.
    ListWindow()
        : model(test::ArticleListModel::sampleRows())
    {
        // The layout is parented to the window, so the search field and grid added to it become
        // the window's children and are deleted with it; the fixture holds only raw pointers to
        // them.
        auto *layout = new QVBoxLayout(&window);
        search = new QLineEdit;
        grid = new DataGrid;
        grid->setObjectName(QStringLiteral("DBGridEh1"));
        grid->setSourceModel(&model);
        layout->addWidget(search);
        layout->addWidget(grid);
        // The first string is the name the save dialog offers and the second is the preview
        // caption, as the save and preview tests check; after attach the grid uses a custom
        // context menu policy, as the first test checks.
        menu = new GridPopupMenu(&window,
                                 {QStringLiteral("Articulos"), QStringLiteral("Articulos por Inventario")});
        menu->attach(grid);
        // Every preview request reaches this hook: it keeps the report system's preview title, a
        // copy of the page document and a running count, for the tests to inspect.
        menu->reportSystem.onPreview = [this](print::ReportSystem &rs, print::PageDocument &doc) {
            previewCaption = rs.previewTitle;
            previewed = doc;
            ++previews;
        };
        // The window is shown so that focus can really move between the search field and the grid;
        // the commands check which control is active.
        window.show();
        // The clock is fixed so that the printed date on reports and the %[Today] key in titles
        // expand to a known day.
        Clock::set(QDateTime(QDate(2026, 12, 13), QTime(9, 30)));
    }
    ~ListWindow() override
    {
        // Modal and Clock are reset after every test, so the dialog answers and time set by one
        // test do not carry into the next.
        Modal::clear();
        Clock::reset();
    }

    void focusGrid()
    {
        grid->setFocus();
        // processEvents delivers the focus change before the caller triggers an action, because
        // the commands look at the active control when they run.
        QApplication::processEvents();
    }

    // Plays the save dialog: remembers the name it offered, then chooses a file and a filter entry.
    void answerSave(const QString &file, int filterIndex, QString *offered = nullptr)
    {
        // The callback runs when the next dialog opens. filterIndex counts from 1, so 2 picks the
        // second name filter, which the save test shows writes a .csv file.
        Modal::answer([=](QDialog *d) {
            auto *dialog = qobject_cast<QFileDialog *>(d);
            // The name is read from the dialog's file name field before anything is changed, so it
            // is the name the menu proposed.
            if (offered)
                *offered = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->text();
            // Filter first: choosing a filter in a save dialog rewrites the typed name's extension.
            dialog->selectNameFilter(dialog->nameFilters().at(filterIndex - 1));
            dialog->selectFile(file);
            return int(QDialog::Accepted);
        });
    }

    ScriptedMessages scripted;
    QTemporaryDir dir;
    // This is declared before window and so destroyed after it: the grid, a child of the window,
    // is gone before the model it shows.
    test::ArticleListModel model;
    QWidget window;
    QLineEdit *search;
    DataGrid *grid;
    GridPopupMenu *menu;
    // Filled by the preview hook; tests read the document and caption of the last preview.
    print::PageDocument previewed;
    QString previewCaption;
    int previews = 0;
};

} // namespace

TEST_F(ListWindow, MenuHasTheItemsInOrder)
{
    // Separators become "-" and other actions become objectName=text, so one comparison checks
    // names, captions with their accelerator marks, and order.
    QStringList names;
    for (QAction *a : menu->PopupMenu1->actions())
        names << (a->isSeparator() ? QStringLiteral("-") : a->objectName() + QLatin1Char('=') + a->text());
    EXPECT_EQ(names, (QStringList{QStringLiteral("ppmCopy=&Copiar"),
                                  QStringLiteral("ppmSelectAll=Se&lecccionar todo"), QStringLiteral("-"),
                                  QStringLiteral("ppmPreview=&Imprimir"),
                                  QStringLiteral("ppmSaveSelection=&Guardar selección")}));
    EXPECT_EQ(grid->contextMenuPolicy(), Qt::CustomContextMenu);
}

TEST_F(ListWindow, CommandsDoNothingWhenTheGridIsNotTheActiveControl)
{
    // Focus goes to the search field, so every command must be ignored: no dialog, no preview and
    // no selection.
    search->setFocus();
    QApplication::processEvents();
    bool dialogShown = false;
    // Any dialog that opened would set the flag, so this shows that the save action does not even
    // ask for a file.
    Modal::answer([&](QDialog *) {
        dialogShown = true;
        return int(QDialog::Accepted);
    });
    menu->ppmSaveSelection->trigger();
    menu->ppmPreview->trigger();
    menu->ppmSelectAll->trigger();
    EXPECT_FALSE(dialogShown);
    EXPECT_EQ(previews, 0);
    EXPECT_FALSE(grid->selectionModel()->hasSelection());
}

TEST_F(ListWindow, SaveSelectionOffersTheDefaultNameEveryTimeAndWritesTheChosenFormat)
{
    focusGrid();
    // Only row 1, code A002, is selected, so the export must leave out A001.
    grid->selectRow(1);
    QString offered1, offered2;
    // First save: the name has no extension and the second filter is chosen, so the filter
    // supplies the extension and ventas.csv is written.
    answerSave(dir.filePath(QStringLiteral("ventas")), 2, &offered1);
    menu->ppmSaveSelection->trigger();
    // Second save: a name that already has an extension keeps it, so lista.html is written with no
    // extra .htm. Both dialogs offer the same default name rather than the one chosen the time
    // before.
    answerSave(dir.filePath(QStringLiteral("lista.html")), 3, &offered2);
    menu->ppmSaveSelection->trigger();
    EXPECT_EQ(offered1, QStringLiteral("Articulos"));
    EXPECT_EQ(offered2, QStringLiteral("Articulos"));

    QFile csv(dir.filePath(QStringLiteral("ventas.csv")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(csv.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("A002")));
    EXPECT_FALSE(text.contains(QStringLiteral("A001"))); // only the selected row
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("lista.html"))));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("lista.html.htm"))));
}

TEST_F(ListWindow, CancelledSaveWritesNothing)
{
    focusGrid();
    // The dialog is rejected, so the temporary folder must stay empty.
    Modal::answer([](QDialog *) { return int(QDialog::Rejected); });
    menu->ppmSaveSelection->trigger();
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST_F(ListWindow, CopyAndSelectAll)
{
    focusGrid();
    menu->ppmSelectAll->trigger();
    // Select all selects every one of the four sample rows.
    EXPECT_EQ(grid->selectionModel()->selectedRows().size(), 4);
    grid->clearSelection();
    grid->selectRow(3);
    menu->ppmCopy->trigger();
    // A copied row is its display texts joined by tabs: the price with two decimals and the date
    // as the model formats it.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("C004\tLeche entera\t3100.00\t2026/12/04"));
}

// Copy and select all run only when the window allows them on its grid.
TEST_F(ListWindow, CopyAndSelectAllFollowTheAllowedActions)
{
    using A = DataGrid::EditAction;
    // Each case sets which edit actions the grid allows and says whether copy and select all
    // should then act.
    struct Case
    {
        const char *name;
        DataGrid::EditActions allowed;
        bool copies;
        bool selectsAll;
    };
    const std::vector<Case> cases = {
        {"both", DataGrid::EditActions(A::Copy) | A::SelectAll, true, true},
        {"copy only", DataGrid::EditActions(A::Copy), true, false},
        {"select all only", DataGrid::EditActions(A::SelectAll), false, true},
        {"none", DataGrid::EditActions(), false, false},
    };
    focusGrid();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        grid->setAllowedActions(c.allowed);
        // The clipboard is seeded with a marker, so a refused copy shows up as the marker still in
        // place.
        QApplication::clipboard()->setText(QStringLiteral("antes"));
        grid->clearSelection();
        grid->selectRow(3);
        menu->ppmCopy->trigger();
        EXPECT_EQ(QApplication::clipboard()->text(),
                  c.copies ? QStringLiteral("C004\tLeche entera\t3100.00\t2026/12/04")
                           : QStringLiteral("antes"));
        menu->ppmSelectAll->trigger();
        // When select all is refused, only the single row selected above remains, hence 1 rather
        // than 4.
        EXPECT_EQ(grid->selectionModel()->selectedRows().size(), c.selectsAll ? 4 : 1);
    }
}

// With a column or a block of cells selected, copy and export take only those columns.
TEST_F(ListWindow, CellAndColumnSelectionsGiveOnlyTheirColumns)
{
    // Item selection lets single cells and whole columns be selected instead of whole rows.
    grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    focusGrid();
    // NoUpdate is zero, so Select | NoUpdate adds just the one cell, while Select | Columns adds
    // that cell's whole column.
    const auto select = [this](int row, int column, QItemSelectionModel::SelectionFlags how) {
        grid->selectionModel()->select(grid->model()->index(row, column), QItemSelectionModel::Select | how);
    };

    select(0, 1, QItemSelectionModel::Columns);
    // With only the name column selected, the copy holds one name per line and no header.
    menu->ppmCopy->trigger();
    EXPECT_EQ(QApplication::clipboard()->text().split(QLatin1Char('\n')),
              (QStringList{"Arroz Diana 500 g", "Café \"Sello Rojo\", 250 g", "Yuca y ñame <fresco> & limpio",
                           "Leche entera"}));
    // The first filter gives a .txt file. Unlike the copy, the file starts with the column title,
    // so it has five CRLF-ended lines: the header and four names. SkipEmptyParts drops the empty
    // piece after the last line break.
    answerSave(dir.filePath(QStringLiteral("nombres")), 1);
    menu->ppmSaveSelection->trigger();
    QFile columna(dir.filePath(QStringLiteral("nombres.txt")));
    ASSERT_TRUE(columna.open(QIODevice::ReadOnly));
    const QStringList lineas =
        QString::fromUtf8(columna.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lineas.size(), 5);
    EXPECT_EQ(lineas[0], QStringLiteral("Nombre"));
    EXPECT_EQ(lineas[4], QStringLiteral("Leche entera"));

    grid->clearSelection();
    // The four corners of rows 1 and 2 at columns 0 and 2 leave column 1 out, so the copy and the
    // CSV hold only code and price for those two rows.
    select(1, 0, QItemSelectionModel::NoUpdate);
    select(1, 2, QItemSelectionModel::NoUpdate);
    select(2, 0, QItemSelectionModel::NoUpdate);
    select(2, 2, QItemSelectionModel::NoUpdate);
    menu->ppmCopy->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("A002\t9800.00\nB003\t450.25"));
    answerSave(dir.filePath(QStringLiteral("celdas")), 2);
    menu->ppmSaveSelection->trigger();
    QFile celdas(dir.filePath(QStringLiteral("celdas.csv")));
    ASSERT_TRUE(celdas.open(QIODevice::ReadOnly));
    // Any U+FEFF is stripped before the comparison, so the check holds whether or not the file
    // starts with a byte order mark; the CSV has a header row and CRLF line ends.
    EXPECT_EQ(QString::fromUtf8(celdas.readAll()).remove(QChar(0xFEFF)),
              QStringLiteral("Código,Precio\r\nA002,9800.00\r\nB003,450.25\r\n"));
}

TEST_F(ListWindow, PreviewShowsTitlePrintedDateAndPageNumbers)
{
    // Enough rows for several pages.
    std::vector<test::ArticleListModel::Row> rows;
    // Codes are padded with zeros to three digits, R000 to R149, and each row's price and day grow
    // with i.
    for (int i = 0; i < 150; ++i)
        rows.push_back({QStringLiteral("R%1").arg(i, 3, 10, QLatin1Char('0')),
                        QStringLiteral("Artículo número %1").arg(i), Money::fromInt(i),
                        QDate(2026, 1, 1).addDays(i)});
    test::ArticleListModel big(rows);
    // The grid is switched to the large model; the preview must cover all of its rows.
    grid->setSourceModel(&big);
    focusGrid();
    menu->ppmPreview->trigger();
    ASSERT_EQ(previews, 1);
    // The preview caption is the second string given to the menu's constructor.
    EXPECT_EQ(previewCaption, QStringLiteral("Articulos por Inventario"));
    ASSERT_GE(previewed.pageCount(), 3);

    const QString pdf = dir.filePath(QStringLiteral("listado.pdf"));
    // The captured document is written to a PDF and its text extracted, so the page content can be
    // searched.
    ASSERT_TRUE(print::writePdf(previewed, pdf));
    const QString text = test::pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Articulos por Inventario")));
    EXPECT_TRUE(text.contains(QStringLiteral("Impreso: 2026/12/13")));
    // Every page carries its number, from Page. 1 up to the page count.
    for (int p = 1; p <= previewed.pageCount(); ++p)
        EXPECT_TRUE(text.contains(QStringLiteral("Page. %1").arg(p))) << p;
    EXPECT_TRUE(text.contains(QStringLiteral("R000")));
    EXPECT_TRUE(text.contains(QStringLiteral("R149")));
    // The title once, on the first page; the printed date once, after the grid on the last.
    const QStringList pages = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    EXPECT_TRUE(pages.first().contains(QStringLiteral("Articulos por Inventario")));
    EXPECT_FALSE(pages.at(1).contains(QStringLiteral("Articulos por Inventario")));
    EXPECT_TRUE(pages.last().contains(QStringLiteral("Impreso: ")));
    EXPECT_EQ(text.count(QStringLiteral("Impreso: ")), 1);
}

TEST_F(ListWindow, TitleKeysAreReplacedBeforeToday)
{
    // The title mixes keys from substitutions with %[Today]. Each listed key is replaced by its
    // value, and %[Today] by the fixed clock's date in the same year/month/day form the grid
    // shows.
    menu->PrintDBGridEh1.title = QStringLiteral("Estado de cuenta %[Nit] - %[Cliente] al %[Today]");
    menu->PrintDBGridEh1.substitutions = {{QStringLiteral("%[Nit]"), QStringLiteral("900123456")},
                                          {QStringLiteral("%[Cliente]"), QStringLiteral("Tienda La 14")}};
    focusGrid();
    menu->ppmPreview->trigger();
    ASSERT_EQ(previews, 1);
    EXPECT_EQ(previewed.title(), QStringLiteral("Estado de cuenta 900123456 - Tienda La 14 al 2026/12/13"));
}
