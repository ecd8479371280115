#pragma once

#include <QWidget>

class QPushButton;

namespace kelvaro::data {
class Dataset;
}
namespace kelvaro::ui {
class DataGrid;
class DatasetEditModel;
class DatasetNavigator;
class GridPopupMenu;
} // namespace kelvaro::ui

// "Denominaciones": the bills and coins a cash count offers, every one in one grid ("Nombre", "Monto")
// with its navigator. Changes wait in the window: "F2: Grabar" stores them together and closes, and a
// refused save keeps the window with the changes; "Esc:Salir" leaves them. A new denomination gets its
// id from the database when it is stored.
class Tfdenomina : public QWidget
{
    Q_OBJECT
public:
    explicit Tfdenomina(QWidget *parent = nullptr);

    kelvaro::data::Dataset *Cbanco; // the denominations
    kelvaro::ui::DataGrid *DBGrid1;
    kelvaro::ui::DatasetEditModel *modelo;
    kelvaro::ui::GridPopupMenu *menu;
    kelvaro::ui::DatasetNavigator *DBNavigator1;
    QPushButton *grabar;   // "F2: Grabar"
    QPushButton *cancelar; // "Esc:Salir"

    void FormCreate();
    // Stores the changes and closes; false (the window stays, the changes with it) when they were refused.
    bool grabarClick();
    void cancelarClick();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    // F2 and Esc of the window; true when taken.
    bool tecla(QKeyEvent *e);
};
