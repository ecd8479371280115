#pragma once

#include <QDialog>
#include <QRect>

class QPushButton;

namespace kelvaro::data {
class Dataset;
}
namespace kelvaro::ui {
class DataGrid;
class RecordGrid;
} // namespace kelvaro::ui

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
