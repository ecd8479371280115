#pragma once

#include <QWidget>
#include <vector>

#include "cash/arqueo_rules.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kelvaro::data {
class Dataset;
}
namespace kelvaro::ui {
class DataGrid;
class DatasetModel;
class GridPopupMenu;
} // namespace kelvaro::ui

// "Búsqueda de arqueos de caja": the counts of a date range with the money counted, filtered by number,
// date or observation text; F4 (Enter, a double click) consults one, F3 annuls it (an administrator
// deletes one already annulled), with the reason in the audit when the settings ask for one. The list is
// read again every time the window becomes the active one.
class Tfbuscarqueo : public QWidget
{
    Q_OBJECT
public:
    explicit Tfbuscarqueo(QWidget *parent = nullptr);

    kelvaro::data::Dataset *CBusqueda;
    QDateEdit *Desde;
    QDateEdit *Hasta;
    QLineEdit *EBuscar; // "Texto a buscar:"
    QRadioButton *RNumero;
    QRadioButton *RFecha;
    QRadioButton *RConcepto;
    QCheckBox *CkCualquier; // "Buscar en cualquier posición"
    QCheckBox *CkFiltros;   // "Habilitar filtros"
    QPushButton *BBuscar;
    kelvaro::ui::DataGrid *DBGrid1;
    kelvaro::ui::DatasetModel *modelo;
    QWidget *PFiltros; // the grid's filter row
    std::vector<QLineEdit *> filtros;
    kelvaro::ui::GridPopupMenu *menu;
    QWidget *PRazon; // the annul reason
    QLineEdit *ERazon;
    QPushButton *SpeedButton1; // "F5:Continuar"
    QPushButton *SBEdit;       // "F4: Consultar"
    QPushButton *SBBorrar;     // "F3: Anular"
    QPushButton *SBSalir;      // "Esc: Salir"

    // What the last annul did.
    enum class Operacion { Ninguna, Anulacion, Eliminacion };
    Operacion ultima_operacion = Operacion::Ninguna;

    void FormCreate();
    void FormActivate();
    // The search's statement from the window's controls, and the list read again.
    void compone_query();
    void SBEditClick();
    void SBBorrarClick();
    void SpeedButton1Click();
    // Annuls the current count, or deletes it for good when it is annulled and the user is an administrator.
    Operacion anula_documento(const QString &razon);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    // The window's keys, pressed in `origen` (the box that has them); true when taken.
    bool tecla(QKeyEvent *e, QObject *origen);
    // The current row's value of a column; null without a row.
    QVariant actual(const QString &campo) const;

    bool m_ubicado = false;
};
