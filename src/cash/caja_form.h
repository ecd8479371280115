#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace kelvaro::data {
class Dataset;
}

// The fields of one register (CAJAS) as the new-register and edit-register windows show them: code,
// name, cashier (with the cashier list beside it), the two ledger accounts, the branch ("Todas" is 0),
// the automatic forms' bank, the flags, the lock date and the two cash amounts. "F2: Grabar" stores the
// row in one unit and closes; a refused save keeps the window with what was typed. "ESC:Cancelar" closes
// without storing. Each activation rereads the cashiers, so one just added can be chosen.
class FichaCaja : public QWidget
{
    Q_OBJECT
public:
    kelvaro::data::Dataset *TCajas;    // the register's row
    kelvaro::data::Dataset *TCajeros;  // the cashiers offered
    kelvaro::data::Dataset *CAgencias; // the branches offered
    QLineEdit *ECodigo;                // "Código:"
    QLineEdit *ENombre;                // "Nombre:"
    QComboBox *CCajero;                // "Cajero:"
    QPushButton *BCajeros;             // opens the cashier list
    QLineEdit *ECuenta;                // "Cuenta contable:"
    QLineEdit *EResponsable;           // "Responsable:"
    QComboBox *CAgencia;               // "Agencia:"
    QLineEdit *EBanco;                 // "Banco formas automáticas:"
    QCheckBox *CBPredet;               // "Predeterminada"
    QLineEdit *ENiif;                  // "NIIF:"
    QDateEdit *EFecblo;                // "Fecha bloqueo:"
    QLineEdit *EAlerta;                // "Saldo alerta:"
    QLineEdit *EBloqueo;               // "Saldo bloqueo:"
    QCheckBox *CBValef;                // "Verificar efectivo en caja"
    QCheckBox *CBActiva;               // "Activa" (edit window only)
    QPushButton *BGrabar;              // "F2: Grabar"
    QPushButton *BCancelar;            // "ESC:Cancelar"

    // False when the window could not open (it is closing).
    bool abierta() const { return m_abierta; }
    // Stores the register and closes; false (the window stays with what was typed) when refused.
    bool BGrabarClick();
    void BCancelarClick();
    // A change of "Cuenta contable:": "?" opens the chart picker on the rest of the text; any other code
    // is checked against the chart and emptied when refused.
    void ECuentaChange();
    // The chart pickers (a double click on the account fields).
    void elija_cuenta(const QString &texto);
    void elija_cuenta_niif(const QString &texto);
    void recargue_cajeros();

protected:
    FichaCaja(bool nueva, QWidget *parent);
    // Opens the data and fills the fields; false when the window must close.
    bool abra(int caja);
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void showEvent(QShowEvent *e) override;

    bool m_nueva;
    bool m_abierta = true;

private:
    void muestre();
    void cerrar();
};
