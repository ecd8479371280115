#pragma once

#include <QDateEdit>
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStringList>
#include <QWidget>
#include <functional>

namespace kelvaro::parties {

// The import panel that a window shows over its list to load rows from a comma-separated file: the file
// box with "Explorar", the date the rows take (where they carry one), the progress bar and the buttons.
// The window gives the row action; the panel reads the file and tells the user how it ended.
class ImportPanel : public QFrame
{
    Q_OBJECT
public:
    ImportPanel(const QString &title, bool withDate, QWidget *parent = nullptr);

    QLabel *LTitulo;
    QLineEdit *EArchivo;
    QPushButton *BExplorar;
    QDateEdit *Fecha;
    QProgressBar *ProgressBar1;
    QPushButton *BImportar;
    QPushButton *BSalir;
    QFileDialog *OpenDialog1;

    // Stores one row (its 51 slots); false stops the import at that row, leaving the earlier rows stored.
    std::function<bool(const QStringList &fields)> rowAction;
    // Shown instead of importing when the file box is empty; no check when empty.
    QString emptyPathMessage;
    // The message when the file cannot be opened, given its path.
    std::function<QString(const QString &path)> openFailureMessage;
    // Runs once every row was read, the user told and the panel hidden (to close the window's target
    // dataset, or the window itself).
    std::function<void()> finished;

    static QString defaultOpenFailureMessage(const QString &path);

    // Shows the panel with an empty progress bar and the date set to today.
    void mostrar();
    void BExplorarClick();
    void BImportarClick();
    void BSalirClick() { hide(); }
};

} // namespace kelvaro::parties
