#pragma once

#include <optional>
#include <utility>

#include "accounting/accounting_window.h"

class QLabel;

// "Registro de centros de costo": the projects (PROYECTOS) and the cost centres of each (CENTROS),
// edited in place; "F2:Modificar" stores both in one unit of work (right CONTABILIDAD 20). It is also the
// centre picker: "Selecciona" hands the current centre back in Tfdmcnt.proyecto_sel and
// Tfdmcnt.centro_sel. With CONTABILIDAD/COMPROBANTES "FILTRAR CENTROS DE COSTO POR AGENCIA" = "SI" a
// user of a branch sees the centres of every branch (0) and of his own.
class Tfcentros : public VentanaDosNiveles
{
    Q_OBJECT
public:
    explicit Tfcentros(QWidget *parent = nullptr);

    // The picker: shown modally; the chosen project and centre, nullopt when the user left without
    // choosing.
    static std::optional<std::pair<QString, QString>> elegir_centro(QWidget *parent = nullptr);

    kelvaro::data::Dataset *TProyectos;
    kelvaro::data::Dataset *TCentros;
    QLabel *LModificacion; // "Ult.modificación:"

    kelvaro::ui::RecordGrid *proyectos() const { return m_maestro; }
    kelvaro::ui::RecordGrid *centros() const { return m_detalle; }
    bool modo_seleccion() const { return m_seleccion; }

    void FormActivate() override;
    void Selecciona() override;

protected:
    bool detalle_visible(int fila) const override;
    // F2 stores only with the right; without it the edits are lost with a message.
    bool puede_grabar() override;

private:
    void FormCreate();

    bool m_seleccion = false;
    bool m_filtrar = false;
};
