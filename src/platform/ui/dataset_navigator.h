#pragma once

#include <QWidget>
#include <functional>

class QToolButton;

namespace kelvaro::data {
class Dataset;
}

namespace kelvaro::ui {

class DataGrid;

// The row of buttons over a grid that edits a dataset in place: first, prior, next, last, insert,
// delete, cancel. Insert adds a row at the end and opens its first editable cell; delete takes the
// current row away (pending until the window stores its changes); cancel takes away the current row
// when it was inserted and never filled.
class DatasetNavigator : public QWidget
{
    Q_OBJECT
public:
    DatasetNavigator(data::Dataset *dataset, DataGrid *grid, QWidget *parent = nullptr);

    QToolButton *Primero;
    QToolButton *Anterior;
    QToolButton *Siguiente;
    QToolButton *Ultimo;
    QToolButton *Insertar;
    QToolButton *Borrar;
    QToolButton *Cancelar;

    // The values a new row starts with (the window's defaults), set before it is shown.
    std::function<void(data::Dataset &)> alInsertar;
    // Whether the current row is one inserted and never filled, which cancel takes away.
    std::function<bool(data::Dataset &)> sinLlenar;
    // After a row came or went.
    std::function<void()> alCambiar;

private:
    void mueva(bool (data::Dataset::*paso)());
    int filaActual() const;
    void inserte();
    void borre();
    void cancele();

    data::Dataset *m_dataset;
    DataGrid *m_grid;
};

} // namespace kelvaro::ui
