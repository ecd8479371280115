#pragma once

#include <QVariantMap>

#include "accounting/accounting_window.h"
#include "accounting/chart_rules.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kelvaro::data {
class Dataset;
}

// The form of one account of either chart: Tfnvacuenta and Tfnvacuentaniif create accounts one after
// the other, Tfmodcuenta and Tfmodcuentaniif change them (with the previous and next account a key
// away). Each save is one unit of work; both windows stay open across saves.
class FichaCuenta : public VentanaContable
{
    Q_OBJECT
public:
    kelvaro::accounting::Plan plan() const { return m_plan; }
    bool nueva() const { return m_nueva; }

    // The chart's rows: the one being created, or the whole chart in code order when changing.
    kelvaro::data::Dataset *TCuentas;

    QLineEdit *ECodigo;     // "Código:"
    QLineEdit *ENombre;     // "Nombre:"
    QCheckBox *CBTercero;   // "Ter&ceros:"
    QCheckBox *CBCentro;    // "Centr&os costo:"
    QCheckBox *CBRetencion; // "Acumular información para certi&ficados:"
    QLineEdit *EBasemin;    // "Base mínima:"
    QLineEdit *EPorc;       // "Porcentaje:"
    QGroupBox *RGTipo;      // " Tipo de cuenta "
    QRadioButton *RNormal, *RInventario, *RCartera, *RActivo;
    QGroupBox *RGEstado; // "Estado " (changing only)
    QRadioButton *RActiva, *RInactiva;
    QGroupBox *GEquivalencia; // "Equivalencia NIIF" (local chart only)
    QLineEdit *EEquivalencia; // "Cuenta:"
    QLabel *LEquivalencia;
    QLineEdit *EModificado;   // "Modificado: " (changing only)
    QPushButton *BGrabar;     // "F2:Grabar"
    QPushButton *BPuc;        // "P.U.C." (new local account only)
    QPushButton *BAnterior;   // "F4:Anterior" (changing only)
    QPushButton *BSiguiente;  // "F5:Siguiente" (changing only)
    QPushButton *BInventario; // "Inventario"
    QPushButton *BSalir;      // "Esc:Cancelar" / "Esc:Salir"

    void FormActivate() override;
    // F2. True when the account was stored.
    bool Grabar();
    // "P.U.C.": a row of the standard chart fills a new account.
    void Puc();
    // F4 / F5: the previous or next account (the one in edit is stored first).
    void Anterior();
    void Siguiente();
    // "Inventario": the article list.
    void Inventario();
    // The code typed (leaving the code box).
    void ECodigoExit();
    // The withholding box ticked or cleared by the user.
    void CBRetencionClick();
    // The equivalence: double click opens the NIIF chart; a code typed shows its name.
    void EEquivalenciaDblClick();
    void EEquivalenciaChange();
    // The detail flags cannot change once the account has movements or opening balances.
    bool marcas_bloqueadas() const { return m_bloqueadas; }

protected:
    FichaCuenta(kelvaro::accounting::Plan plan, bool nueva, QWidget *parent);
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
    void tecla_escape() override;

private:
    void FormCreate();
    void nueva_fila();
    void muestre(); // the row into the boxes
    void tome();    // the boxes into the row
    void decida_bloqueo();
    void muestre_modificado();
    bool grabe_fila(bool preguntar_subcuentas);
    bool mueva(int paso);
    QString tabla() const;

    kelvaro::accounting::Plan m_plan;
    bool m_nueva;
    bool m_bloqueadas = false;
    QVariantMap m_marcas; // the detail flags when editing started
    bool m_mostrando = false;
};
