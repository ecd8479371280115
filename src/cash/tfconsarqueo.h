#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kelvaro::cash {
class ArqueoStore;
}
namespace kelvaro::ui {
class DataGrid;
class DatasetEditModel;
} // namespace kelvaro::ui

// "Arqueo de caja" consulted: the count a caller leaves in Tfdmcja::id_arqueo, read-only, with its
// lines, totals and who registered it ("Registro: "). "F2: Imprimir" prints it and closes; Esc closes.
class Tfconsarqueo : public QWidget
{
    Q_OBJECT
public:
    explicit Tfconsarqueo(QWidget *parent = nullptr);

    // False when there was no such count (the user was told); the caller drops the window.
    bool abierta() const { return m_abierta; }

    kelvaro::cash::ArqueoStore *arqueo;
    QLineEdit *ENumero; // prefix and number
    QLineEdit *EFecha;
    QLineEdit *EHora;
    QLineEdit *ECaja;
    QLabel *LNombreCaja;
    QLineEdit *EObs;
    QLineEdit *EBase;
    QLineEdit *EConspend;
    QLineEdit *EEgrpend;
    QLineEdit *ESaldo;
    kelvaro::ui::DataGrid *DBGrid1;
    kelvaro::ui::DatasetEditModel *modelo;
    QLabel *LContado;
    QLabel *LTotal;
    QLabel *LDifInicial;
    QLabel *LDifNeta;
    QLabel *LRegistro;       // "Registro: " date-time-user of the count's creation
    QPushButton *SBGrabar;   // "F2: Imprimir"
    QPushButton *SBCancelar; // "ESC:Cancelar"

    void FormCreate();
    void SBGrabarClick();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    bool tecla(QKeyEvent *e);

    bool m_abierta = true;
    bool m_ubicado = false;
};
