#pragma once

#include <QWidget>

#include "platform/data/dataset.h"

class QPushButton;
class QTableView;
namespace kelvaro::returns {
class RowsModel;
}
namespace kelvaro::ui {
class GridPopupMenu;
}

// The return reasons ("Motivos devolución"): a grid over MOTIVO_DEVOLUCION whose changes are stored all at
// once by "F2: Grabar" or dropped by "Esc: Cancelar". A reason's code is typed by the user; a row without
// a code is dropped when it is left.
class Tfmotivosdev : public QWidget
{
    Q_OBJECT
public:
    explicit Tfmotivosdev(QWidget *parent = nullptr);

    kelvaro::data::Dataset *TMotivodev;
    QTableView *DBGridEh1;
    kelvaro::returns::RowsModel *Modelo;
    QPushButton *BPrimero;
    QPushButton *BAnterior;
    QPushButton *BSiguiente;
    QPushButton *BUltimo;
    QPushButton *BInsertar;
    QPushButton *BBorrar;
    QPushButton *BitBtn1; // "F2: Grabar"
    QPushButton *BitBtn2; // "Esc: Cancelar"
    kelvaro::ui::GridPopupMenu *Menu;

    void FormCreate();
    void BitBtn1Click();
    void BitBtn2Click();
    // Posts the row being typed; one without a code is dropped without a word.
    void poste();
    void inserte();
    void borre();
    void vaya(int fila);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    // The window's keys (F2, Esc, and Down or Insert for a new row); true when taken.
    bool tecla(QKeyEvent *e, bool editando);
    void refresque();
    bool m_moviendo = false;
    bool m_ubicada = false;
};
