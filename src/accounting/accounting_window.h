#pragma once

#include <QDialog>
#include <QRect>
#include <QVariant>

#include "platform/ui/record_grid.h"

class QPushButton;

namespace kelvaro::ui {
class DataGrid;
}

// What the accounting lists, catalogues and account windows share. Each runs either inside the main
// window's frame, as a document window that frees itself when closed, or as a modal dialog for a caller
// that picks from it (the caller owns it then). It hears when it becomes the active window again
// (FormActivate): that is when it takes the choices that other windows left in the hand-over fields.
class VentanaContable : public QDialog
{
    Q_OBJECT
public:
    explicit VentanaContable(QWidget *parent = nullptr);

    // Opens a window as a document window of the frame; without a main window (a test, a tool), as a
    // window of its own. Either way it frees itself when closed.
    static void abrir(VentanaContable *w);
    // Shows the window as a modal dialog: the picker form. Its result (Accepted when a choice was made).
    int elegir();
    // The window refused to open while it was created (a missing right): the caller drops it.
    bool abierta() const { return m_abierta; }

    // Closes the window: the frame's document window closes, a modal dialog ends with the result.
    void cerrar(int resultado = QDialog::Rejected);

    // Runs each time the window becomes the active one (and the first time it shows).
    virtual void FormActivate() {}
    // Whether the window may close now (it may ask the user).
    virtual bool FormCloseQuery() { return true; }
    // Runs once the window closes.
    virtual void FormClose() {}

    // Stores the pending changes of a catalogue and of its details (nullptr for none) in one unit of work:
    // the details' deletions, the catalogue's changes, the rest of the details. False when the database
    // refused (the error has been shown and every change is still pending).
    static bool grabe(kelvaro::data::Dataset *maestro, kelvaro::data::Dataset *detalle = nullptr);

    void reject() override { cerrar(QDialog::Rejected); }
    void accept() override { cerrar(QDialog::Accepted); }

protected:
    // Placement in the frame: cascaded by the number of open document windows (the list windows), or
    // centred (the small windows). margen is the width the frame's border takes off.
    void en_cascada(int margen);
    void centrada(int margen_izquierdo, int margen_superior = 140);
    void rehuse_abrir() { m_abierta = false; }

    bool event(QEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    // Esc, unless a box took it: closes the window.
    virtual void tecla_escape() { cerrar(QDialog::Rejected); }

private:
    bool m_abierta = true;
    bool m_modal = false;
    bool m_ubicada = false;
    QRect m_geometria;
};

// A button of a window's button panel: its caption names its key, and neither Enter nor the focus goes to
// it (the keys are the window's).
QPushButton *boton_de_panel(const QString &texto, const char *nombre);
// An editable grid under its title with the navigator that moves, inserts and deletes its rows.
QWidget *grilla_con_navegador(const QString &titulo, kelvaro::ui::DataGrid *grid,
                              kelvaro::ui::RecordGrid *filas);

// A catalogue and the details of its rows (the NIIF norms and their items, the projects and their cost
// centres), each edited in place in a grid, the details of the catalogue's row in view below it.
// "F2:Modificar" stores both in one unit of work and closes; F12 moves between the grids; "Esc:Salir" and
// every other way out drop what was not stored.
class VentanaDosNiveles : public VentanaContable
{
    Q_OBJECT
public:
    kelvaro::ui::DataGrid *DBGrid1; // the catalogue
    kelvaro::ui::DataGrid *DBGrid2; // the details of its row in view
    QPushButton *BModificar;        // "F2:Modificar"
    QPushButton *BSelecciona;       // "Selecciona"
    QPushButton *BSalir;            // "Esc:Salir"

    // F2: stores everything and closes. False when a row or the database refused (the window stays with
    // the user's edits) or the window may not store (it said why).
    bool Modificar();
    virtual void Selecciona() = 0;

protected:
    explicit VentanaDosNiveles(QWidget *parent = nullptr);
    using Columnas = QVector<kelvaro::ui::RecordModel::Column>;
    // The two grids over their datasets (statements set), the details linked by the column `llave` they
    // share, and the window's layout; `izquierda` stands left of the buttons. Once, from the constructor.
    void disponga(const QString &titulo_maestro, kelvaro::data::Dataset *maestro, Columnas columnas_maestro,
                  const QString &titulo_detalle, kelvaro::data::Dataset *detalle, Columnas columnas_detalle,
                  const QString &llave, QWidget *izquierda = nullptr);
    // Reads both and shows the details of the first row.
    void abra();
    // The key of the catalogue's row in view (what is being typed while it is in edit); null without one.
    QVariant llave_actual() const;
    // Whether a detail of the row in view shows (the branch filter of the centres).
    virtual bool detalle_visible(int fila) const
    {
        Q_UNUSED(fila);
        return true;
    }
    // Before anything is stored: false stores nothing.
    virtual bool puede_grabar() { return true; }

    void keyPressEvent(QKeyEvent *e) override;
    bool FormCloseQuery() override;

    kelvaro::ui::RecordGrid *m_maestro = nullptr;
    kelvaro::ui::RecordGrid *m_detalle = nullptr;

private:
    QString m_llave;
};
