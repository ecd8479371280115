#pragma once

#include <QDialog>
#include <optional>

#include "accounting/posting_review.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTimer;

namespace kelvaro::data {
class Dataset;
}
namespace kelvaro::ui {
class DataGrid;
class RecordGrid;
} // namespace kelvaro::ui

// "Contabilización": the review of a document's pending posting before it becomes its voucher. One tab
// per book ("Dec.2649" the local lines, "NIIF" the lines from item 100000 on), both over the same lines;
// the user corrects them line by line, F2 stores the corrections, removes the document's older voucher and
// makes the voucher, all in one unit of work, and closes with Accepted.
//
// The caller hands the document over in Tfdm.tipo_contabilizacion and Tfdm.id_contabilizacion, creates
// the window and shows it modally when mostrar_ventana says so; accounting::revise_contabilizacion does
// all of it. Without a review asked (Tfdm.revisar_contabilizacion) the window saves by itself 20 ms after
// it first shows, and stays for the user only when a check stops the save.
class Tfcontabiliza : public QDialog
{
    Q_OBJECT
public:
    explicit Tfcontabiliza(QWidget *parent = nullptr);
    ~Tfcontabiliza() override;

    // False when there is nothing to review: no local lines and no review asked. The caller then drops
    // the window without showing it.
    bool mostrar_ventana = false;
    // The document whose posting this is.
    int tipo_contabilizacion = 0;
    qint64 id_contabilizacion = 0;

    // The pending posting (CONTABILIZACION) and its lines of both books (CONTABILIZACION_DET).
    kelvaro::data::Dataset *CContabiliza;
    kelvaro::data::Dataset *CContadetalle;
    kelvaro::data::Dataset *CBorrar;

    QLineEdit *ETipocomp;   // "Comprobante:" voucher type
    QLineEdit *EPrefcnt;    // and prefix
    QLineEdit *ENumero;     // "Número:"
    QLineEdit *EFecha;      // "Fecha:"
    QLineEdit *EConcepto;   // "Concepto:"
    QLineEdit *EReferencia; // "Referencia:"
    QLineEdit *EMandante;   // "Mandante:"
    QLabel *LMandante;      // the principal's name
    QPushButton *BitBtn2;   // "F9:Plantilla"
    QTabWidget *PageControl1;
    QWidget *TabSheet1; // "Dec.2649"
    QWidget *TabSheet2; // "NIIF"
    kelvaro::ui::DataGrid *DBGrid1;
    kelvaro::ui::DataGrid *DBGrid2;
    QLabel *LCuenta;      // "Cuenta:" name of the current line's account
    QLabel *LTercero;     // "Tercero:" name of its third party
    QPushButton *BitBtn1; // "F2: Grabar"
    QGroupBox *GActivo;   // "Activo"
    QLineEdit *EActivo;   // "Código:"
    QLineEdit *EDescactivo;
    QPushButton *BActivo;
    QPushButton *BContinuar; // "Continuar"
    QTimer *Timer1;          // the save by itself

    // The grid of the tab in view, and of each book.
    kelvaro::ui::RecordGrid *lineas() const;
    kelvaro::ui::RecordGrid *lineas_locales() const { return m_locales; }
    kelvaro::ui::RecordGrid *lineas_niif() const { return m_niif; }
    bool en_niif() const;

    void FormCreate();
    void FormActivate();
    // F2: posts the line in edit, checks both books, stores everything and closes with Accepted.
    bool BitBtn1Click();
    // F5: the current line without amounts takes the difference of the book in view.
    void sugiera_db_cr();
    // F9: the lines of a voucher template replace those of the book in view.
    void BitBtn2Click();
    // A new line in the book in view.
    void nueva_linea();
    // Leaving a column of the grid in view: the account's asset box, the defaults of the third party,
    // concept and reference.
    void columna_dejada(int columna);
    // Double click on a cell: the picker of its column.
    void celda_doble_clic(int columna);
    // The principal typed.
    void EMandanteExit();
    // The asset picker of the "Activo" box.
    void BActivoClick();
    // The item the next line of each book takes.
    int item_local() const { return m_item_local; }
    int item_niif() const { return m_item_niif; }

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void showEvent(QShowEvent *e) override;
    bool event(QEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void reject() override;

private:
    std::optional<kelvaro::accounting::ExigenciasCuenta> exigencias(const QString &cuenta, bool niif);
    kelvaro::accounting::LineaContable linea_actual() const;
    QVector<kelvaro::accounting::LineaContable> todas_las_lineas() const;
    void avise(const QString &mensaje);
    bool antes_de_grabar_linea();
    void campo_cambiado(const QString &campo);
    void muestre_nombres();
    void muestre_activo(bool visible);
    void cuenta_tecleada(const QString &cuenta);
    void tercero_tecleado(const QString &tercero);
    void centro_tecleado();
    void cambio_de_pestana(int pestana);
    void encabezado_editado(const QString &campo, const QString &valor);
    bool hay_cambios() const;
    void timer_vencido();

    kelvaro::ui::RecordGrid *m_locales;
    kelvaro::ui::RecordGrid *m_niif;
    bool m_cerrar_sin_grabar = false;
    bool m_filtrar_centros = false;
    bool m_permitir_descuadre = false;
    int m_item_local = 1;
    int m_item_niif = 100001;
    QString m_ultimo_concepto;
    QString m_ultima_referencia;
    QString m_ultimo_tercero;
    bool m_primera_activacion = true;
    bool m_cambios_cancelados = false;
    bool m_aplicando = false;
    int m_pestana = 0;
};
