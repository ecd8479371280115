#pragma once

#include <optional>
#include <utility>

#include "accounting/accounting_window.h"

class QLabel;
class QPushButton;

namespace kelvaro::data {
class Dataset;
}
namespace kelvaro::ui {
class DataGrid;
class RecordGrid;
} // namespace kelvaro::ui

// "Registro de centros de costo": the projects (PROYECTOS) and the cost centres of each (CENTROS),
// edited in place; "F2:Modificar" stores both in one unit of work (right CONTABILIDAD 20). It is also the
// centre picker: "Selecciona" hands the current centre back in Tfdmcnt.proyecto_sel and
// Tfdmcnt.centro_sel. With CONTABILIDAD/COMPROBANTES "FILTRAR CENTROS DE COSTO POR AGENCIA" = "SI" a
// user of a branch sees the centres of every branch (0) and of his own.
class Tfcentros : public VentanaContable
{
    Q_OBJECT
public:
    explicit Tfcentros(QWidget *parent = nullptr);

    // The picker: shown modally; the chosen project and centre, nullopt when the user left without
    // choosing.
    static std::optional<std::pair<QString, QString>> elegir_centro(QWidget *parent = nullptr);

    kelvaro::data::Dataset *TProyectos;
    kelvaro::data::Dataset *TCentros;
    kelvaro::ui::DataGrid *DBGrid1; // "Proyectos"
    kelvaro::ui::DataGrid *DBGrid2; // "Centros de costo"
    QPushButton *BModificar;        // "F2:Modificar"
    QPushButton *BSelecciona;       // "Selecciona"
    QPushButton *BSalir;            // "Esc:Salir"
    QLabel *LModificacion;          // "Ult.modificación:"

    kelvaro::ui::RecordGrid *proyectos() const { return m_proyectos; }
    kelvaro::ui::RecordGrid *centros() const { return m_centros; }
    bool modo_seleccion() const { return m_seleccion; }

    void FormActivate() override;
    // F2: stores everything (with the right) and closes; a refusal of the database keeps the window and
    // its edits.
    bool Modificar();
    void Selecciona();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void tecla_escape() override;
    bool FormCloseQuery() override;

private:
    void FormCreate();
    QString proyecto_actual() const;
    bool centro_visible(int fila) const;

    kelvaro::ui::RecordGrid *m_proyectos;
    kelvaro::ui::RecordGrid *m_centros;
    bool m_seleccion = false;
    bool m_filtrar = false;
};
