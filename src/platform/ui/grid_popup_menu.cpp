/*
 * Builds the context menu and save dialog shared by a list window's grids and carries out its four
 * commands. attach pops the menu up at the click on any table, but each command then works on
 * activeGrid, the window's focused widget, not necessarily the table clicked. Copy and select all
 * honour a DataGrid's allowed actions; preview builds a page document through GridPrint and hands
 * it to ReportSystem; save selection runs the dialog, maps the chosen filter to an ExportFormat
 * and exports the selected part. Failures are passed to data::reportError.
 */
#include "platform/ui/grid_popup_menu.h"

#include <QApplication>
#include <QClipboard>
#include <QTableView>

#include "platform/data/dberror.h"
#include "platform/types/clock.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/grid_export.h"
#include "platform/ui/modal.h"

namespace kelvaro::ui {

GridPopupMenu::GridPopupMenu(QWidget *window, const Settings &settings)
    : QObject(window)
    , PopupMenu1(new QMenu(window))
    , SaveDialog1(new QFileDialog(window))
    , m_window(window)
    , m_settings(settings)
{
    setObjectName(QStringLiteral("GridPopupMenu"));
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // Creates a named action on the menu, wires it to the slot and returns it for the matching
    // member.
    const auto item = [this](const char *name, const QString &caption, void (GridPopupMenu::*slot)()) {
        QAction *a = PopupMenu1->addAction(caption);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    ppmCopy = item("ppmCopy", QStringLiteral("&Copiar"), &GridPopupMenu::ppmCopyClick);
    ppmSelectAll =
        item("ppmSelectAll", QStringLiteral("Se&lecccionar todo"), &GridPopupMenu::ppmSelectAllClick);
    N1 = PopupMenu1->addSeparator();
    N1->setObjectName(QStringLiteral("N1"));
    // Stays null when settings.preview is off, so anything touching ppmPreview must check it.
    ppmPreview = nullptr;
    if (settings.preview)
        ppmPreview = item("ppmPreview", settings.previewCaption, &GridPopupMenu::ppmPreviewClick);
    ppmSaveSelection =
        item("ppmSaveSelection", QStringLiteral("&Guardar selección"), &GridPopupMenu::ppmSaveSelectionClick);

    SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));
    SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog1->setOption(QFileDialog::DontUseNativeDialog, true);
    // Filters are set in formats() order, which the save command's index arithmetic depends on.
    SaveDialog1->setNameFilters(exportFilters(settings.englishFilter));

    PrintDBGridEh1.title = settings.reportTitle;
    reportSystem.defaultDestination = print::ReportSystem::Destination::Preview;
    reportSystem.previewTitle = settings.reportTitle;
}

void GridPopupMenu::attach(QTableView *grid)
{
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QWidget::customContextMenuRequested, this,
            [this, grid](const QPoint &pos) { PopupMenu1->popup(grid->viewport()->mapToGlobal(pos)); });
}

QTableView *GridPopupMenu::activeGrid() const
{
    // Null when the window is gone (QPointer) or the focused widget is not a table.
    return m_window ? qobject_cast<QTableView *>(m_window->focusWidget()) : nullptr;
}

namespace {
// What the window lets the menu do on the grid; a table that is not one of our grids sets nothing and
// allows the two commands every list has.
bool allowed(const QTableView *grid, DataGrid::EditAction action)
{
    const auto *g = qobject_cast<const DataGrid *>(grid);
    // Any table that is not a DataGrid allows every action.
    return !g || g->allowedActions().testFlag(action);
}
} // namespace

void GridPopupMenu::ppmCopyClick()
{
    QTableView *grid = activeGrid();
    if (!grid || !allowed(grid, DataGrid::EditAction::Copy))
        return;
    const QString text = selectionText(grid);
    // An empty result leaves the clipboard as it was.
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}

void GridPopupMenu::ppmSelectAllClick()
{
    QTableView *grid = activeGrid();
    if (!grid || !allowed(grid, DataGrid::EditAction::SelectAll))
        return;
    // A grid that takes one row or cell at a time cannot select them all.
    if (grid->selectionMode() == QAbstractItemView::SingleSelection ||
        grid->selectionMode() == QAbstractItemView::NoSelection)
        return;
    grid->selectAll();
}

void GridPopupMenu::ppmPreviewClick()
{
    QTableView *grid = activeGrid();
    if (!grid)
        return;
    // Refreshes "%[Today]" so each print shows the current date.
    PrintDBGridEh1.setToday(Clock::today());
    print::PageDocument doc = PrintDBGridEh1.document(grid);
    reportSystem.destination = print::ReportSystem::Destination::Preview;
    reportSystem.title = doc.title();
    if (!reportSystem.output(doc))
        data::reportError(
            data::DbError::fromMessage(QStringLiteral("No se pudo mostrar la vista preliminar.")));
}

void GridPopupMenu::ppmSaveSelectionClick()
{
    // The default name is offered every time, never the one saved last.
    SaveDialog1->selectFile(m_settings.exportNameOf ? m_settings.exportNameOf() : m_settings.exportName);
    QTableView *grid = activeGrid();
    if (!grid)
        return;
    if (Modal::exec(SaveDialog1) != QDialog::Accepted || SaveDialog1->selectedFiles().isEmpty())
        return;
    // Filter position plus one is the format: "Archivo HTML (*.htm)" is third, giving 3, Html; a
    // filter not found gives -1 + 1 = 0 and is refused.
    const int index = int(SaveDialog1->nameFilters().indexOf(SaveDialog1->selectedNameFilter())) + 1;
    if (index < int(ExportFormat::Text) || index > int(ExportFormat::Xlsx))
        return;
    const auto format = ExportFormat(index);
    const QString file = exportFileName(SaveDialog1->selectedFiles().constFirst(), format);
    QString error;
    // Selection only, falling back to the whole grid when nothing is selected.
    if (!exportTable(gridTable(grid, true), format, file, &error))
        data::reportError(data::DbError::fromMessage(error));
}

} // namespace kelvaro::ui
