/*
 * Tests TFormMyPreview over a three-page document built with PageCanvas. The window is shown
 * smaller than a sheet, so the scroll area has a range for the key tests. The tests drive page
 * navigation, zoom, keys, PDF loading and printing, plus opening from a grid's popup menu. Printer
 * lists are replaced with overrideInstalledPrinters and reset to std::nullopt after use. Dialogs
 * are answered through Modal::answer, and ScriptedMessages records messages instead of showing
 * them.
 */
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

#include "core/tdtsetupform.h"
#include "core/tformmypreview.h"
#include "platform/data/dberror.h"
#include "platform/print/page_canvas.h"
#include "platform/print/print_output.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/grid_popup_menu.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"

using kelvaro::print::PageCanvas;
using kelvaro::print::PageDocument;

namespace {

// Builds exactly count pages, each printing "Hoja n" at (1, 1). newPage runs before every page but
// the first, so pages(3) makes two calls.
PageDocument pages(int count)
{
    PageCanvas c;
    for (int i = 1; i <= count; ++i) {
        if (i > 1)
            c.newPage();
        c.printLeft(1, 1, QStringLiteral("Hoja %1").arg(i));
    }
    return c.takeDocument();
}

// Sends a synchronous key press. Letter commands also pass their typed text.
void key(QWidget *w, int k, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString &text = QString())
{
    QKeyEvent e(QEvent::KeyPress, k, mods, text);
    QApplication::sendEvent(w, &e);
}

class Preview : public ::testing::Test
{
protected:
    // rs is declared before preview, so it is built first and destroyed after the preview that
    // points to it.
    Preview()
        : preview(&rs)
    {
        preview.resize(500, 400); // smaller than a sheet at zoom 100: the page scrolls
        preview.setDocument(pages(3));
        preview.show();
        // Lets show and layout finish, so the scroll bar ranges exist before any test reads them.
        QApplication::processEvents();
    }

    QScrollBar *vbar() const { return preview.ScrollBox1->verticalScrollBar(); }

    kelvaro::ui::ScriptedMessages scripted;
    kelvaro::print::ReportSystem rs;
    TFormMyPreview preview;
};

} // namespace

TEST_F(Preview, PageButtonsAndField)
{
    // The total label reads "de N", and the page field is 1-based.
    EXPECT_EQ(preview.TotalPaginas->text(), QStringLiteral("de 3"));
    EXPECT_EQ(preview.NumeroPagina->text(), QStringLiteral("1"));
    preview.UltimaPagina->click();
    EXPECT_EQ(preview.currentPage(), 3);
    EXPECT_EQ(preview.NumeroPagina->text(), QStringLiteral("3"));
    preview.PaginaSiguiente->click(); // nothing after the last
    EXPECT_EQ(preview.currentPage(), 3);
    preview.PaginaAnterior->click();
    EXPECT_EQ(preview.currentPage(), 2);
    preview.PrimeraPagina->click();
    EXPECT_EQ(preview.currentPage(), 1);
    preview.NumeroPagina->setText(QStringLiteral("2"));
    // setText alone does not emit editingFinished, so the test emits it to mimic the user
    // confirming the field.
    emit preview.NumeroPagina->editingFinished();
    EXPECT_EQ(preview.currentPage(), 2);
}

TEST_F(Preview, ZoomStepsAndStopsAtTen)
{
    // Width at the starting zoom of 100, used below as the reference for the 10% image.
    const int fullWidth = preview.PageImage->pixmap().width();
    // Twelve steps of 10 from 100 would pass zero, but zoom floors at 10. One step up then gives
    // 20.
    for (int i = 0; i < 12; ++i)
        preview.DisminuirZoom->click();
    EXPECT_EQ(preview.zoom(), 10);
    EXPECT_EQ(preview.Zoom->value(), 10);
    EXPECT_LT(preview.PageImage->pixmap().width(), fullWidth / 5);
    preview.AumentarZoom->click();
    EXPECT_EQ(preview.Zoom->value(), 20);
    preview.Zoom->setValue(50);
    EXPECT_EQ(preview.zoom(), 50);
    // From 50, eight steps of 10 would reach 130, but zoom caps at 100.
    for (int i = 0; i < 8; ++i)
        preview.AumentarZoom->click();
    EXPECT_EQ(preview.zoom(), 100);
}

TEST_F(Preview, PageKeys)
{
    // Guards the scroll checks: with no vertical range, the top and bottom positions would be the
    // same and the checks would prove nothing.
    ASSERT_GT(vbar()->maximum(), 0);
    // Letter commands: e jumps to the last page, uppercase P goes back one page, and n goes
    // forward one page.
    key(&preview, Qt::Key_E, Qt::NoModifier, QStringLiteral("e"));
    EXPECT_EQ(preview.currentPage(), 3);
    key(&preview, Qt::Key_P, Qt::ShiftModifier, QStringLiteral("P"));
    EXPECT_EQ(preview.currentPage(), 2);
    key(&preview, Qt::Key_N, Qt::NoModifier, QStringLiteral("n"));
    EXPECT_EQ(preview.currentPage(), 3);

    // Page Down at the bottom of the last page stays there.
    key(&preview, Qt::Key_End);
    EXPECT_EQ(vbar()->value(), vbar()->maximum());
    key(&preview, Qt::Key_PageDown);
    EXPECT_EQ(preview.currentPage(), 3);
    EXPECT_EQ(vbar()->value(), vbar()->maximum());

    // At the top of a page, Up shows the bottom of the previous one; Page Down at the bottom, the next.
    key(&preview, Qt::Key_Home);
    key(&preview, Qt::Key_Up);
    EXPECT_EQ(preview.currentPage(), 2);
    EXPECT_EQ(vbar()->value(), vbar()->maximum());
    // With Control held, Page Down moves from the bottom of page 2 to page 3 and lands at the top.
    key(&preview, Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(preview.currentPage(), 3);
    EXPECT_EQ(vbar()->value(), 0);
    key(&preview, Qt::Key_PageDown);
    EXPECT_GT(vbar()->value(), 0); // scrolled one screen within the page

    key(&preview, Qt::Key_Q, Qt::NoModifier, QStringLiteral("q")); // ignored
    EXPECT_FALSE(preview.closed());
    key(&preview, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    EXPECT_TRUE(preview.closed());
}

// Opening a saved PDF replaces the three-page document, resets to page 1 and appends " - [ path ]"
// to the title. A missing file returns false.
TEST_F(Preview, OpensAPdfFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("guardado.pdf"));
    ASSERT_TRUE(kelvaro::print::writePdf(pages(5), file));
    ASSERT_TRUE(preview.openFile(file));
    EXPECT_EQ(preview.TotalPaginas->text(), QStringLiteral("de 5"));
    EXPECT_EQ(preview.currentPage(), 1);
    EXPECT_TRUE(preview.windowTitle().endsWith(QStringLiteral(" - [ ") + file + QStringLiteral(" ]")));
    EXPECT_FALSE(preview.openFile(dir.filePath(QStringLiteral("no-existe.pdf"))));
}

TEST_F(Preview, PrintingWithoutPrintersIsReported)
{
    // An empty printer list makes printing report through the data error handler. The handler and
    // the override are restored right after the click, so later tests do not inherit them.
    kelvaro::print::overrideInstalledPrinters(QStringList{});
    QStringList reported;
    kelvaro::data::setErrorHandler([&](const kelvaro::data::DbError &e) { reported << e.message; });
    preview.ImprimirReporte->click();
    kelvaro::data::setErrorHandler(nullptr);
    kelvaro::print::overrideInstalledPrinters(std::nullopt);
    EXPECT_EQ(reported, QStringList{QStringLiteral("No hay impresoras instaladas.")});
}

// Printing from the preview asks the print options in their range mode, with the report's pages.
TEST_F(Preview, PrintingAsksThePageRange)
{
    // One installed printer, which is also the default, lets printing reach the options dialog.
    // The dialog is rejected after its state is read.
    kelvaro::print::overrideInstalledPrinters(QStringList{QStringLiteral("Caja1")}, QStringLiteral("Caja1"));
    bool rango = false;
    QString hasta;
    kelvaro::ui::Modal::answer([&](QDialog *d) {
        auto *form = qobject_cast<TdtSetupForm *>(d);
        EXPECT_NE(form, nullptr);
        if (form) {
            rango = form->rangeMode();
            hasta = form->Hasta->text();
        }
        return int(QDialog::Rejected);
    });
    preview.ImprimirReporte->click();
    kelvaro::print::overrideInstalledPrinters(std::nullopt);
    EXPECT_TRUE(rango);
    // The range ends at 3, the preview's page count. The caller's ReportSystem keeps its own first
    // page.
    EXPECT_EQ(hasta, QStringLiteral("3"));
    EXPECT_EQ(rs.firstPage, 1) << "the caller's own settings stay";
}

TEST(PreviewFromGrid, TheGridMenuOpensThisPreviewWithTheListing)
{
    kelvaro::ui::ScriptedMessages scripted;
    // Registers the print windows the grid menu needs to open this preview.
    installPrintWindows();
    // 120 rows are enough for the listing to span at least two pages.
    QStandardItemModel model(120, 2);
    for (int r = 0; r < 120; ++r) {
        model.setItem(r, 0, new QStandardItem(QStringLiteral("B%1").arg(r)));
        model.setItem(r, 1, new QStandardItem(QStringLiteral("Bodega %1").arg(r)));
    }
    QWidget window;
    auto *grid = new kelvaro::ui::DataGrid(&window);
    grid->setSourceModel(&model);
    kelvaro::ui::GridPopupMenu menu(&window, {QStringLiteral("Existencia"), QStringLiteral("Existancias")});
    window.show();
    grid->setFocus();
    QApplication::processEvents();

    QString caption, pagesLabel;
    int pageCount = 0;
    kelvaro::ui::Modal::answer([&](QDialog *d) {
        auto *preview = qobject_cast<TFormMyPreview *>(d);
        // Any other dialog is simply rejected, so only the preview fills in the captured values.
        if (!preview)
            return int(QDialog::Rejected);
        caption = preview->windowTitle();
        pagesLabel = preview->TotalPaginas->text();
        pageCount = preview->pageCount();
        return int(QDialog::Rejected);
    });
    menu.ppmPreview->trigger();
    // The window title is the menu's second string, and the page label agrees with pageCount.
    EXPECT_EQ(caption, QStringLiteral("Existancias"));
    EXPECT_GE(pageCount, 2);
    EXPECT_EQ(pagesLabel, QStringLiteral("de %1").arg(pageCount));
}
