#pragma once

#include <QDialog>
#include <QStringList>
#include <functional>

#include "platform/data/dataset.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

// The login: connects the general and the company database as the user, lets the user choose the
// company, point of sale, invoice prefix, price list, date and salesperson that the user's records
// allow, checks the day closes and the numbering authorisation, and leaves the working context in the
// main data module and the main window. Accepted after a successful "F2:Ingresar".
class Tfacceso : public QDialog
{
    Q_OBJECT
public:
    explicit Tfacceso(QWidget *parent = nullptr);
    ~Tfacceso() override;

    QStringList servidores;
    int vendedor_usuario = 0; // the salesperson fixed by the user's record; 0 = none

    // Where the authorisation reminder goes (the status line's yellow reminder).
    std::function<void(const QString &)> mostrar_alerta;

    QComboBox *CServidor;
    QLineEdit *TUsuario;
    QLineEdit *TNombre;
    QLineEdit *TClave;
    QComboBox *TCia;
    QLineEdit *TNomcia;
    QComboBox *LPunto;
    QComboBox *LPref;
    QComboBox *LLista;
    QDateEdit *TFecha;
    QComboBox *LVendedor;
    QPushButton *BitBtn1; // "F2:Ingresar"
    QPushButton *BitBtn2; // "Esc:Cancelar"
    QPushButton *BitBtn3; // "F9:Configura"
    QLabel *PAviso;

    // Invoice prefixes with their numbering authorisation, and the user's row in the company.
    kelvaro::data::Dataset *CPrefijo;
    kelvaro::data::Dataset *CUsuario;

    void FormCreate();
    void TClaveExit();
    void TCiaExit();
    void LPuntoChange();
    void LPrefChange();
    void BitBtn1Click();
    void BitBtn3Click();

    void done(int r) override;

    // The user whose password was last checked; empty until a check passes and again as soon as the
    // user code is changed. The companies, "F2:Ingresar", the audit row and the rights use this one.
    QString usuario_verificado() const { return m_verificado; }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    QString prefijo_servidor() const;
    QString usuario() const;
    // Forgets the checked user: a different code needs its own check.
    void TUsuarioChange();
    // The stock company's database (a company code, or a full location), opened only when the user holds
    // a right to that company.
    void abrir_compania_existencias(const QString &valor);
    void llenar_puntos();
    void llenar_listas();
    void llenar_vendedores();
    void llenar_prefijos();

    QString m_verificado;
    bool m_ocupado = false;  // a leave-field handler is running
    bool m_llenando = false; // lists are being filled: choices are not user changes
};
