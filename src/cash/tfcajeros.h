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
} // namespace kelvaro::ui

// "Cajeros": the cashiers ("Código", "Nombre") edited in one grid. "F2: Grabar" stores the changes
// together and closes; a refused save keeps the window with them. "ESC:Cancelar" leaves them.
class Tfcajeros : public QWidget
{
    Q_OBJECT
public:
    explicit Tfcajeros(QWidget *parent = nullptr);

    kelvaro::data::Dataset *TCajeros;
    kelvaro::ui::DataGrid *DBGrid1;
    kelvaro::ui::DatasetEditModel *modelo;
    kelvaro::ui::DatasetNavigator *DBNavigator1;
    QPushButton *BGrabar;   // "F2: Grabar"
    QPushButton *BCancelar; // "ESC:Cancelar"

    void FormCreate();
    bool BGrabarClick();
    void BCancelarClick();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    bool tecla(QKeyEvent *e);
};
