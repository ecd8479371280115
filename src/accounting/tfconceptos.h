#pragma once

#include "accounting/accounting_window.h"

class QPushButton;

namespace kelvaro::data {
class Dataset;
}
namespace kelvaro::ui {
class DataGrid;
class RecordGrid;
} // namespace kelvaro::ui

// "Conceptos": the accounting concepts (CONCEPTO_CONTABLE) voucher lines carry as their "Categoría",
// edited in place; F2 stores them in one unit of work and closes, Esc drops the edits. "Seleccionar"
// (Enter) hands the current code back in Tfdmcnt.concepto_sel and closes.
class Tfconceptos : public VentanaContable
{
    Q_OBJECT
public:
    explicit Tfconceptos(QWidget *parent = nullptr);

    kelvaro::data::Dataset *CConcepto;
    kelvaro::ui::DataGrid *DBGrid1;
    QPushButton *BGrabar;      // "F2: Grabar"
    QPushButton *BSeleccionar; // "Seleccionar"
    QPushButton *BSalir;       // "Esc:Salir"

    kelvaro::ui::RecordGrid *conceptos() const { return m_conceptos; }

    // F2: a refusal of the database keeps the window and its edits.
    bool Grabar();
    void Seleccionar();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    bool FormCloseQuery() override;

private:
    kelvaro::ui::RecordGrid *m_conceptos;
};
