#pragma once

#include "accounting/accounting_window.h"

// "Normas NIIF": the NIIF norms (NORMAS_NIIF) and their numbered items (NORMAS_NIIF_DETALLE), edited in
// place; "F2:Modificar" stores both in one unit of work and closes. "Selecciona" hands the current item
// back in Tfdmcnt.norma_sel and Tfdmcnt.item_norma_sel and closes.
class Tfnormas : public VentanaDosNiveles
{
    Q_OBJECT
public:
    explicit Tfnormas(QWidget *parent = nullptr);

    kelvaro::data::Dataset *TNorma;
    kelvaro::data::Dataset *TNormasdet;

    kelvaro::ui::RecordGrid *normas() const { return m_maestro; }
    kelvaro::ui::RecordGrid *items() const { return m_detalle; }

    void FormActivate() override;
    void Selecciona() override;
};
