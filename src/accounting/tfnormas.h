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

// "Normas NIIF": the NIIF norms (NORMAS_NIIF) and their numbered items (NORMAS_NIIF_DETALLE), edited in
// place; "F2:Modificar" stores both in one unit of work and closes. "Selecciona" hands the current item
// back in Tfdmcnt.norma_sel and Tfdmcnt.item_norma_sel and closes.
class Tfnormas : public VentanaContable
{
    Q_OBJECT
public:
    explicit Tfnormas(QWidget *parent = nullptr);

    kelvaro::data::Dataset *TNorma;
    kelvaro::data::Dataset *TNormasdet;
    kelvaro::ui::DataGrid *DBGrid1; // "Norma"
    kelvaro::ui::DataGrid *DBGrid2; // "Detalle"
    QPushButton *BModificar;        // "F2:Modificar"
    QPushButton *BSelecciona;       // "Selecciona"
    QPushButton *BSalir;            // "Esc:Salir"

    kelvaro::ui::RecordGrid *normas() const { return m_normas; }
    kelvaro::ui::RecordGrid *items() const { return m_items; }

    void FormActivate() override;
    // F2: a refusal of the database keeps the window and its edits.
    bool Modificar();
    void Selecciona();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    bool FormCloseQuery() override;

private:
    QVariant norma_actual() const;

    kelvaro::ui::RecordGrid *m_normas;
    kelvaro::ui::RecordGrid *m_items;
};
