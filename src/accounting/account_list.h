#pragma once

#include <QVariantMap>
#include <functional>
#include <optional>

#include "accounting/accounting_window.h"
#include "accounting/chart_rules.h"

class QCheckBox;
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
namespace kelvaro::accounting {
class PanelBusqueda;
}

// The list of a chart of accounts and the account picker of the program; Tfcuentas (local chart) and
// Tfcuentasniif (NIIF chart) are this list on each chart.
//
// As a picker (the caller set Tfdm.modo_seleccion), "Seleccionar" (Enter, a double click) leaves the
// account in Tfdmcnt.cuenta_sel and ends the dialog with Accepted; elegir_cuenta does the whole exchange.
// As a document window it leaves the code there and closes; its opener takes it when active again.
class ListaCuentas : public VentanaContable
{
    Q_OBJECT
public:
    kelvaro::accounting::Plan plan() const { return m_plan; }
    // The list was opened to choose.
    bool modo_seleccion() const { return m_seleccion; }

    // The accounts shown (CUENTAS or CUENTAS_NIIF rows).
    kelvaro::data::Dataset *CCuentas;
    kelvaro::accounting::PanelBusqueda *PBusqueda;
    QCheckBox *CBFiltros;   // "Habilitar filtros"
    QCheckBox *CBInactivas; // "Mostrar inactivas" (NIIF chart only)
    kelvaro::ui::DataGrid *DBGrid1;
    kelvaro::ui::GridFilterBar *Filtros;
    QPushButton *BSeleccionar; // "Seleccionar"
    QPushButton *BEliminar;    // "F3:Eliminar"
    QPushButton *BModificar;   // "F4:Modificar"
    QPushButton *BNueva;       // "F5: Nueva"
    QPushButton *BSaldos;      // "F7:Saldos" (NIIF)
    QPushButton *BMovimientos; // "F8:Movto." (NIIF)
    QPushButton *BNorma;       // "F11:Norma" (NIIF)
    QPushButton *BSalir;       // "Esc:Salir"

    // The picker buttons only: the caller hides what maintains the chart.
    void oculte_mantenimiento();
    // The code of the current row; empty when the list is empty.
    QString cuenta_actual() const;
    // Positions on an account (a code's beginning, or the exact code on the NIIF chart).
    bool ubique(const QString &codigo);

    void FormActivate() override;
    // "Buscar": reloads by the search.
    void busque();
    void Seleccionar();
    void Eliminar();
    void Modificar();
    void Nueva();
    void Saldos();
    void Movimientos();
    void Norma();

protected:
    ListaCuentas(kelvaro::accounting::Plan plan, QWidget *parent);
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
    // Shows a picker on the chart: the chosen code, nullopt when the user left without choosing.
    static std::optional<QString> elija(ListaCuentas &lista);

private:
    void FormCreate();
    void cargue(const QString &condicion, const QVariantMap &params, const QString &orden);
    void enter();
    void consulte(const std::function<void()> &abrir);

    kelvaro::accounting::Plan m_plan;
    bool m_seleccion = false;
    bool m_solo_consulta = false;
    QString m_condicion;
    QVariantMap m_parametros;
    QString m_orden;
    kelvaro::ui::RecordModel *m_modelo = nullptr;
    kelvaro::ui::GridPopupMenu *m_menu = nullptr;
};
