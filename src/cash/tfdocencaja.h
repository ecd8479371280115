#pragma once

#include <QDate>
#include <QWidget>

#include "platform/types/money.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kelvaro::data {
class Dataset;
}
namespace kelvaro::ui {
class DataGrid;
class DatasetModel;
class GridPopupMenu;
} // namespace kelvaro::ui

// One payment document a register holds, as the held-documents window hands it back.
struct DocumentoEnCaja
{
    int forma_pago = 0;
    QString banco;
    QString cuenta;
    QString numero;
};

// "Documentos en caja": the non-cash payment documents a register still holds (cheques, vouchers), its
// cash balance at a date and the total of both. The window that opens it says which register, at which
// date and whether only the documents of payment forms above 2 may be chosen from that register alone
// (restricted); the choice goes back by the window's signals to that opener only. Enter or a double
// click chooses the current document; "F5:Seleccionar marcados" stores the selected documents as one set
// (CONSOLIDE_FORMASP) and hands back its id; Esc leaves without a choice.
class Tfdocencaja : public QWidget
{
    Q_OBJECT
public:
    Tfdocencaja(int caja, const QDate &fecha, bool restringido, QWidget *parent = nullptr);

    kelvaro::data::Dataset *CCajas;     // the registers offered
    kelvaro::data::Dataset *QDocencaja; // the documents of the register shown
    QComboBox *CCaja;                   // "Caja:"
    QLineEdit *ESaldo;                  // "Saldo en efectivo hoy:"
    kelvaro::ui::DataGrid *DBGrid1;
    kelvaro::ui::DatasetModel *modelo;
    kelvaro::ui::GridPopupMenu *menu;
    QLabel *LTotal;
    QLineEdit *ETotal;        // "Saldo total hoy:"
    QPushButton *BSelecciona; // "Enter:Selecciona"
    QPushButton *BSalir;      // "ESC: Salir"
    QPushButton *BMarcados;   // "F5:Seleccionar marcados"

    bool restringido() const { return m_restringido; }
    QDate fecha() const { return m_fecha; }
    // The register shown; 0 when there is none.
    int caja() const;
    kelvaro::Money saldo_efectivo() const { return m_saldo; }
    kelvaro::Money saldo_total() const { return m_total; }

    void FormCreate();
    // Rereads the documents and balances of the register chosen in "Caja:".
    void CCajaChange();
    void Selecciona();
    // Stores the selected documents as one set; true unless storing it failed.
    bool SeleccionarMarcados();

signals:
    void documentoElegido(const DocumentoEnCaja &documento);
    // The set of selected documents (0 when none was selected) and the register shown.
    void marcadosElegidos(qint64 id_consolfp, int caja);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    bool tecla(QKeyEvent *e);
    void cerrar();

    int m_caja_pedida;
    QDate m_fecha;
    bool m_restringido;
    kelvaro::Money m_saldo;
    kelvaro::Money m_total;
};
