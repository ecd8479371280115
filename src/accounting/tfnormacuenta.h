#pragma once

#include "accounting/accounting_window.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace kelvaro::data {
class Dataset;
}
namespace kelvaro::ui {
class DataGrid;
class GridFilterBar;
class GridPopupMenu;
class RecordModel;
} // namespace kelvaro::ui

// "Normatividad asociada a la cuenta": the norm items that govern the NIIF account handed over in
// Tfdmcnt.cuenta_consulta. "F5: Nuevo" opens the norms; the item chosen there is linked when this
// window is active again (once: an item already linked adds nothing). "F3:Eliminar" removes a link.
class Tfnormacuenta : public VentanaContable
{
    Q_OBJECT
public:
    explicit Tfnormacuenta(QWidget *parent = nullptr);

    QString cuenta() const { return m_cuenta; }

    kelvaro::data::Dataset *QNormacta;
    QLineEdit *ECuenta;
    QLineEdit *ENombre;
    QCheckBox *CBFiltros; // "Habilitar filtros"
    kelvaro::ui::DataGrid *DBGrid1;
    kelvaro::ui::GridFilterBar *Filtros;
    QPlainTextEdit *MTexto;
    QPushButton *BNuevo;    // "F5: Nuevo"
    QPushButton *BEliminar; // "F3:Eliminar"
    QPushButton *BSalir;    // "Esc:Salir"

    void FormActivate() override;
    void Nuevo();
    void Eliminar();
    void cargue();

private:
    void muestre_texto();

    QString m_cuenta;
    kelvaro::ui::RecordModel *m_modelo;
    kelvaro::ui::GridPopupMenu *m_menu;
};
