#pragma once

#include <QDate>
#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

#include "cash/arqueo_rules.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kelvaro::cash {
class ArqueoStore;
}
namespace kelvaro::data {
class Dataset;
}
namespace kelvaro::devices {
class CashDrawer;
}
namespace kelvaro::ui {
class DataGrid;
class DatasetEditModel;
class DatasetNavigator;
} // namespace kelvaro::ui

// "Arqueo de caja": the cashier counts a register's drawer denomination by denomination. Choosing the
// register puts one line per bill or coin and opens the drawer of the register's point; the window adds
// the money counted and the deposits and disbursements still pending, and compares them with the
// register's balance in the system. "F2: Grabar" stores the count with its number and prints it; a save
// that fails keeps the window and the count.
//
// A document window of the frame ("Arqueo" command), or the Z close's dialog (cierre_zeta set before
// FormCreate runs, through arqueo_de_cierre()), which ends with terminado(true) only after a save.
// The count's date is the main window's working date; the register comes fixed from Tfdm::id_caja.
class Tfarqueo : public QWidget
{
    Q_OBJECT
public:
    explicit Tfarqueo(QWidget *parent = nullptr, bool cierre_zeta = false);
    ~Tfarqueo() override;

    // False when the set-up refused to open the window (the reason was shown); the caller drops it.
    bool abierta() const { return m_abierta; }
    bool grabado() const { return m_grabado; }

    kelvaro::cash::ArqueoStore *arqueo;
    kelvaro::data::Dataset *TCajas;        // the registers to count
    kelvaro::data::Dataset *TCajasDestino; // the registers a transfer could go to
    kelvaro::data::Dataset *CPrefijos;     // the count's prefixes (type 67)
    kelvaro::data::Dataset *CPrefijosTras; // the transfer's prefixes (type 66)

    // ---- widgets -------------------------------------------------------------------------------
    QComboBox *CPrefijo;
    QLineEdit *ENumero;
    QPushButton *SBBuscar; // the search, beside the number
    QLineEdit *EFecha;
    QLineEdit *EHora;
    QComboBox *CCaja;
    QLineEdit *EObs;
    QLineEdit *EBase;
    QLineEdit *EConspend;
    QLineEdit *EEgrpend;
    QLineEdit *ESaldo;
    QPushButton *SpeedButton1; // the system balance, beside "Saldo sistema"
    QGroupBox *GTraslado;      // "Hacer traslado "
    QComboBox *CCajaDestino;
    QComboBox *CPrefijoTraslado;
    kelvaro::ui::DataGrid *DBGrid1;
    kelvaro::ui::DatasetEditModel *modelo;
    kelvaro::ui::DatasetNavigator *DBNavigator1;
    QLabel *LContado;              // "Dinero contado:"
    QLabel *LTotal;                // "Total arqueo:"
    QLabel *LDifInicial;           // "Diferencia inicial"
    QLabel *LDifNeta;              // "Diferencia neta"
    QPushButton *SBGrabar;         // "F2: Grabar"
    QPushButton *SBCancelar;       // "ESC:Cancelar"
    QPushButton *SBDenominaciones; // "F5:Denominaciones"

    void FormCreate();
    // The register chosen: new lines, one per denomination, and the drawer of its point.
    void CArqueoARQC_CAJAChange();
    // The prefix chosen: its current number, editable unless the prefix numbers by itself.
    void CArqueoPREF_PREChange();
    // The number typed: padded, or checked against the counts stored.
    void CArqueoARQC_NUMEROChange();
    // A pending amount typed: the totals again.
    void CArqueoARQC_CONSPENDChange();
    // The register's balance in the system, for a user with the right.
    void SpeedButton1Click();
    // Stores the count and prints it; false when nothing was stored.
    bool SBGrabarClick();
    void SBBuscarClick();
    void SBDenominacionesClick();
    void CCajaDestinoChange();
    // The drawer of the counted register's point.
    void abra_cajon();
    // Shows the money counted, the count's total and the differences.
    void muestre_totales();

    kelvaro::devices::CashDrawer *cajon() const { return m_cajon.get(); }

signals:
    // The window ends: after a save (true) or without one.
    void terminado(bool grabado);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    void construya();
    void conecte();
    // Reads the header's boxes into the count; false (said to the user) when one holds no valid value.
    bool lea_cabecera();
    bool lea_monto(QLineEdit *caja, const QString &campo);
    void muestre_cabecera();
    void elija_caja(int caja);
    int caja_elegida() const;
    void nuevo_arqueo();
    void arqueo_pendiente();
    kelvaro::Money saldo_sistema() const;
    void termine(bool grabado);
    bool tecla(QKeyEvent *e);

    bool m_abierta = true;
    bool m_cierre_zeta = false;
    bool m_grabado = false;
    bool m_ubicado = false;
    bool m_solo_ver = false;
    std::unique_ptr<kelvaro::devices::CashDrawer> m_cajon;
};
