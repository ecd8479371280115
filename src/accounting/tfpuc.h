#pragma once

#include <QDialog>
#include <QVariantMap>

class QPushButton;

namespace kelvaro::data {
class Dataset;
}
namespace kelvaro::ui {
class DataGrid;
class GridPopupMenu;
class RecordModel;
} // namespace kelvaro::ui
namespace kelvaro::accounting {
class PanelBusqueda;
}

// "Plan Unico de Cuentas": the standard chart of the kind the company uses (CONTABILIDAD/GENERAL "TIPO
// DE PUC A UTILIZAR"). "Enter:Selecciona" hands one row back to the new-account window (Accepted, the
// row in fila_elegida); "Crear Seleccionados" creates the accounts of the rows selected, all of them in
// one unit of work, and closes without a choice.
class Tfpuc : public QDialog
{
    Q_OBJECT
public:
    explicit Tfpuc(QWidget *parent = nullptr);

    // The kind of standard chart shown (1 to 5).
    int tipo() const { return m_tipo; }
    // The row chosen with "Enter:Selecciona".
    QVariantMap fila_elegida() const;
    // Shows the window modally; its result.
    int elegir();

    kelvaro::data::Dataset *QPuc;
    kelvaro::accounting::PanelBusqueda *PBusqueda;
    kelvaro::ui::DataGrid *DBGrid1;
    QPushButton *BSelecciona; // "Enter:Selecciona"
    QPushButton *BCrear;      // "Crear Seleccionados"
    QPushButton *BSalir;      // "Esc:Salirr"

    void busque(const QString &orden = QString());
    // F11: CREE_CUENTA_PUC for every selected row, in the order they were selected; true when they were
    // all created.
    bool CrearSeleccionados();
    void Selecciona();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    int m_tipo = 5;
    QString m_orden = QStringLiteral("PUC_COD");
    kelvaro::ui::RecordModel *m_modelo;
    kelvaro::ui::GridPopupMenu *m_menu;
};
