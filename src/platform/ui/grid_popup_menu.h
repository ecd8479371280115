#pragma once

#include <QAction>
#include <QFileDialog>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <functional>

#include "platform/print/report_system.h"
#include "platform/ui/grid_report.h"

class QTableView;

namespace kelvaro::ui {

// The pop-up menu of the grids of list windows: copy, select all, print preview and export of the
// selection. Its commands act on the window's active control and do nothing when that is not a grid.
class GridPopupMenu : public QObject
{
    Q_OBJECT
public:
    struct Settings
    {
        QString exportName;  // default file name of the export, without extension
        QString reportTitle; // title printed before the grid
        bool englishFilter = false;
        bool preview = true; // whether the menu has the print item
        QString previewCaption = QStringLiteral("&Imprimir");
        std::function<QString()> exportNameOf; // when set, the export's name at each export (a document's)
    };

    GridPopupMenu(QWidget *window, const Settings &settings);

    // Hangs the menu on a grid of the window.
    void attach(QTableView *grid);

    QMenu *PopupMenu1;
    QAction *ppmCopy;
    QAction *ppmSelectAll;
    QAction *N1;
    QAction *ppmPreview;
    QAction *ppmSaveSelection;
    QFileDialog *SaveDialog1;
    GridPrint PrintDBGridEh1;
    print::ReportSystem reportSystem;

    // The grid the commands act on: the window's active control when it is a grid.
    QTableView *activeGrid() const;

public slots:
    void ppmCopyClick();
    void ppmSelectAllClick();
    void ppmPreviewClick();
    void ppmSaveSelectionClick();

private:
    QPointer<QWidget> m_window;
    Settings m_settings;
};

} // namespace kelvaro::ui
