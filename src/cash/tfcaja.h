#pragma once

#include <QWidget>

class QPushButton;

namespace kelvaro::data {
class Dataset;
}
namespace kelvaro::ui {
class DataGrid;
class RecordModel;
} // namespace kelvaro::ui

// "Cajas": every register with its cashier, read-only. "F5:Nueva" (right CAJA 0) and "F4:Modificar" open
// the register's window; "F3:Anular" (right CAJA 2) deletes the current register after asking; a
// register that documents still name is kept by the database. Each activation rereads the list.
class Tfcaja : public QWidget
{
    Q_OBJECT
public:
    explicit Tfcaja(QWidget *parent = nullptr);

    kelvaro::data::Dataset *CCajas;
    kelvaro::ui::DataGrid *DBGrid1;
    kelvaro::ui::RecordModel *modelo;
    QPushButton *BSalir;     // "Esc:Salir"
    QPushButton *BModificar; // "F4:Modificar"
    QPushButton *BAnular;    // "F3:Anular"
    QPushButton *BNueva;     // "F5:Nueva"

    void FormCreate();
    void relea();
    // The register of the current row; 0 when the list is empty.
    int caja_actual() const;
    void BNuevaClick();
    void BModificarClick();
    void BAnularClick();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    bool tecla(QKeyEvent *e);
};
