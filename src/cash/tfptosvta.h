#pragma once

#include <QColor>
#include <QWidget>

class QAction;
class QMenu;
class QPushButton;

namespace kelvaro::data {
class Dataset;
}
namespace kelvaro::ui {
class DataGrid;
class RecordGrid;
class RecordNavigator;
} // namespace kelvaro::ui

// "Puntos de venta": every point of sale in one grid (right FACTURACION 123). Warehouses and registers are
// chosen from lists limited to the user's branch and those of no branch; the colour is chosen with the
// colour dialog (a double click on its column); the pop-up menu sets contingency or the electronic-invoice
// block on every point. Nothing is stored until "F2: Grabar", which stores every change in one unit and
// closes (a refused save keeps the window with the changes); "Esc:Salir" leaves them.
class Tfptosvta : public QWidget
{
    Q_OBJECT
public:
    explicit Tfptosvta(QWidget *parent = nullptr);

    kelvaro::data::Dataset *CPuntos;
    kelvaro::data::Dataset *CBodegas;
    kelvaro::data::Dataset *CAgencias;
    kelvaro::data::Dataset *CCajas;
    kelvaro::ui::DataGrid *DBGrid1;
    kelvaro::ui::RecordGrid *puntos;
    kelvaro::ui::RecordNavigator *DBNavigator1;
    QMenu *PopupMenu1;
    QAction *TodosContingencia;    // "Todos &Contingencia"
    QAction *TodosSinContingencia; // "Todos &Sin contingencia"
    QAction *BloqueoFE;            // "&Bloqueo FE todos"
    QAction *DesbloqueoFE;         // "&Desbloqueo FE todo"
    QPushButton *BGrabar;          // "F2: Grabar"
    QPushButton *BSalir;           // "Esc:Salir"

    // False when the user may not open it (the window is closing).
    bool abierta() const { return m_abierta; }
    void FormCreate();
    bool BGrabarClick();
    void BSalirClick();
    // Sets a column on every point.
    void todos(const QString &campo, const QString &valor);
    // The colour dialog on the current point.
    void elija_color();

    // A colour's text as stored ("$" and eight hexadecimal digits, blue first) and back; an invalid colour
    // for a text that names none.
    static QString texto_color(const QColor &c);
    static QColor color_de_texto(const QString &texto);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    bool tecla(QKeyEvent *e);
    bool m_abierta = true;
};
