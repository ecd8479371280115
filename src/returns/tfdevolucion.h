#pragma once

#include <QDate>
#include <QHash>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>

#include "platform/data/dataset.h"
#include "platform/types/money.h"
#include "returns/return_amounts.h"
#include "returns/return_settings.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
namespace kelvaro::returns {
class RowsModel;
class RowsDelegate;
} // namespace kelvaro::returns
namespace kelvaro::ui {
class GridPopupMenu;
}

// The sales return entry ("Devolución ventas", document type 33), a document window of the main window.
// The return being entered lives only in the window's datasets until it is saved: the header in CFactura,
// the lines in CDetalle, the documents it was made from in CDocrela and the serials in CSerialdoc.
//
// Where each concern lives:
// - tfdevolucion.cpp: creation (settings, lists, the return an earlier run left with id 0), a new return,
//   activation and the hand-over fields, keys, closing.
// - tfdevolucion_widgets.cpp: the widgets, their layout, and how the header's boxes show and write the
//   header's columns.
// - tfdevolucion_encabezado.cpp: the rules of the header's fields and the checks before it is posted.
// - tfdevolucion_items.cpp: the rules of a line (code entry, units and quantities, prices, warehouses and
//   lots, re-validation, posting and deleting) and the grid's editing.
// - tfdevolucion_calculo.cpp: the line and document calculation (return_amounts.h) over the datasets.
// - tfdevolucion_seriales.cpp: serial numbers of a line and the rate lines of an assembly.
//
// Values change through asigne() (header) and asigne_item() (the current line), which write the column
// and run its rule, as a field's change event would; a rule's own writes that must not set off another
// rule go through setValue.
class Tfdevolucion : public QWidget
{
    Q_OBJECT
public:
    using Dataset = kelvaro::data::Dataset;
    using Money = kelvaro::Money;

    explicit Tfdevolucion(QWidget *parent = nullptr);
    ~Tfdevolucion() override;

    // ---- Datasets ------------------------------------------------------------------------------------
    Dataset *CFactura;   // SELECT * FROM DEVOLUCIONES_VENTAS WHERE DEVT_ID = :ID
    Dataset *CDetalle;   // its lines, with the values kept only on screen (PRNETO, DEC2799, NOMLISTA)
    Dataset *CDocrela;   // the documents it is made from
    Dataset *CSerialdoc; // SERIALES_DOCUMENTO of type 33
    Dataset *CPrefijos;
    Dataset *CPtosventa;
    Dataset *CVendedores;
    Dataset *CBodegas;
    Dataset *CMonedas;
    Dataset *CMotivos;
    Dataset *CSucursales;
    Dataset *CBorrar; // single look-ups

    kelvaro::returns::ReturnSettings ajustes;

    // ---- State -----------------------------------------------------------------------------------------
    // The returned documents as the rules that find them leave them: the text last typed and the accepted
    // ids ("0" when none).
    QString factura_tecleada, remision_tecleada, pedido_tecleado;
    QString id_factura = QStringLiteral("0");
    QString id_remision = QStringLiteral("0");
    QString id_pedido = QStringLiteral("0");
    // The customer as the customer rule reads it.
    bool cliente_exento = false;
    QString tiid_codcovinoc;
    QString terc_dv;
    int lista_cliente = 0;
    int grupo_cartera = 0;
    bool encabezado_posteado = false; // the header passed its checks once: lines are re-validated
    bool abierta_para_factura = false;
    int ultimo_item = 0;        // the line counter
    bool llenando = false;      // a line is being filled from the returned document
    bool calculando = false;    // the document calculation is running
    bool ensamblando = false;   // rate lines of an assembly are being inserted: no code entry
    bool borrando_todo = false; // every line is deleted on a change of customer
    int item_borrado = 0;       // heading whose rate lines go with it
    bool grilla_activa = false;
    kelvaro::returns::TotalsMemory memoria;
    // The unit and lot drop-downs and the price lists of the line last validated.
    QStringList unidades;
    QStringList lotes;
    QVector<QPair<int, QString>> listas;

    // ---- Widgets ---------------------------------------------------------------------------------------
    QFrame *PEncabezado;
    QComboBox *CPrefijo;
    QLineEdit *ENumero;
    QPushButton *BBuscar;
    QCheckBox *CKIvainc;
    QLabel *LMoneda;
    QComboBox *CMoneda;
    QLineEdit *ETrm;
    QDateEdit *EFecha;
    QLineEdit *ENit;
    QLineEdit *ENomterc;
    QPushButton *BCliente;
    QComboBox *CSucursal;
    QLineEdit *EFactura;
    QPushButton *BFactura;
    QLabel *LRemision;
    QLineEdit *ERemision;
    QPushButton *BRemision;
    QCheckBox *CKNorefdian;
    QCheckBox *CKDevrem;
    QCheckBox *CKAfinv;
    QComboBox *CMotivo;
    QPushButton *BMotivos;
    QComboBox *CVendedor;
    QPushButton *BVendedor;
    QCheckBox *CKConfirmacxc;
    QCheckBox *CKAplica;
    QCheckBox *CKEgreso;
    QComboBox *CPtoventa;
    QPushButton *BPtoventa;
    QLineEdit *ECufe;
    QLineEdit *EFecfac;
    QLineEdit *EHorafac;
    QLabel *LAbonos;
    QLineEdit *EAbonos;
    QTableView *DBGridEh1;
    kelvaro::returns::RowsModel *ModeloLineas;
    kelvaro::returns::RowsDelegate *DelegadoLineas;
    QLabel *LLineas;     // the grid's footer: count and sums
    QGroupBox *PDetalle; // the line-detail panel (F5)
    QComboBox *CBodega;
    QLineEdit *EReferencia;
    QPlainTextEdit *EObsItem;
    QLineEdit *Lote;
    QDateEdit *lovence;
    QPushButton *BContinua;
    QGroupBox *PDescuentos; // totals of the further item discounts
    QLineEdit *EDtoit1;
    QLineEdit *EDtoit2;
    QLineEdit *EDtoit3;
    QGroupBox *AdvSeriales; // "Seriales por artículo"
    QTableView *GSeriales;
    kelvaro::returns::RowsModel *ModeloSeriales;
    QPushButton *AdvBSer;
    QLineEdit *Desc;
    QLineEdit *Ref;
    QPlainTextEdit *EObs;
    QCheckBox *CKFlete;
    QLineEdit *EVrflete;
    QLineEdit *EVehiculo;
    QPushButton *BVehiculo;
    QLineEdit *ERtfteporc;
    QLineEdit *ERtftemonto;
    QLineEdit *ERticaporc;
    QLineEdit *ERticamonto;
    QLineEdit *ERtivaporc;
    QLineEdit *ERtivamonto;
    QLineEdit *ERtcree;
    QLineEdit *ERtcreem;
    QLineEdit *Neto;
    QLineEdit *Subtotal;
    QLineEdit *EDtopor;
    QLineEdit *EDtomonto;
    QLineEdit *EAdicional;
    QLineEdit *EIvamonto;
    QLabel *LImpup;
    QLineEdit *EImpup;
    QLabel *LImpba;
    QLineEdit *EImpba;
    QLabel *LDec2799;
    QLineEdit *EDec2799;
    QLabel *LInalc;
    QLineEdit *EInalc;
    QLineEdit *EExtra;
    QLineEdit *ETotal;
    QPushButton *BGrabar;
    QPushButton *BSalir;
    QGroupBox *PReferencia; // "Referencia factura"
    QLineEdit *EDetcli;
    QLineEdit *EDetclinom;
    QPushButton *BReferencia;
    kelvaro::ui::GridPopupMenu *MenuLineas;

    // ---- Creation, activation, keys, closing (tfdevolucion.cpp) ------------------------------------------
    void FormCreate();
    void FormActivate();
    // A new, empty return with its defaults.
    void nueva_devolucion();
    // "F2: Grabar": the header's checks and the line being typed; storing the return is the save's.
    void grabar();
    // "Esc:Salir".
    void salir();
    // Closes the window (its frame inside the main window).
    void cierre();
    bool FormCloseQuery();
    // Handles a key of the window; true when it took it.
    bool tecla(int key, Qt::KeyboardModifiers mods, QObject *receptor);
    // The keys of the item grid: new lines, deleting, Enter to the next column.
    bool tecla_grilla(int key, Qt::KeyboardModifiers mods, bool editando);
    void siguiente_columna();

    // ---- Header (tfdevolucion_encabezado.cpp) ------------------------------------------------------------
    QVariant valor(const QString &campo) const;
    QString texto(const QString &campo) const;
    Money importe(const QString &campo) const;
    // Writes a header column and runs its rule.
    void asigne(const QString &campo, const QVariant &valor);
    void regla_encabezado(const QString &campo);
    // The header's checks; false (the first failing one told, its box focused) refuses the post.
    bool poste_encabezado();
    void busque_cliente();
    void cargue_listas();

    // ---- Lines (tfdevolucion_items.cpp)
    // --------------------------------------------------------------------
    QVariant vi(const QString &campo) const;
    QString ti(const QString &campo) const;
    Money mi(const QString &campo) const;
    // Writes a column of the current line and runs its rule.
    void asigne_item(const QString &campo, const QVariant &valor);
    void regla_item(const QString &campo);
    // A new line at the end, with its defaults.
    void nueva_linea();
    // Posts the line being typed; false when a check refused it (it stays in edit).
    bool poste_linea();
    // Deletes the current line (and, for an assembly's heading, its rate lines).
    bool borre_linea();
    // Moves to a line, posting the one being typed first; false when that was refused.
    bool vaya_a_linea(int fila);
    // A grid cell was typed into.
    bool edite_celda(int fila, const QString &campo, const QString &texto);
    void entrada_codigo();
    void valide_libre();
    bool impuestos_linea(const QString &articulo);
    void cargue_listas_articulo();
    void regla_cantidad();
    void precio_lista();
    void quite_iva_exento();
    void chequeo_articulo();
    void regla_bodega();
    void vence_lote();
    void revalide_linea();
    void muestre_ref();
    bool es_libre() const;
    bool articulo_lote() const;
    void abra_busqueda_articulo(const QString &texto);
    void abra_articulos_facturados();
    void refresque_lineas();

    // ---- Calculation (tfdevolucion_calculo.cpp)
    // -------------------------------------------------------------
    void calcule_item();
    void calcule_totales();
    kelvaro::returns::CalcSettings ajustes_calculo() const;
    std::vector<kelvaro::returns::ReturnLine> lineas_calculo() const;
    void muestre_totales(const kelvaro::returns::ReturnTotals &t);
    void regla_moneda();
    void regla_flete();

    // ---- Serials and assemblies (tfdevolucion_seriales.cpp)
    // ------------------------------------------------
    void ver_seriales();
    void AdvBSerClick();
    void tarifas_ensamble();
    bool puede_borrar_linea();
    void borre_tarifas();

    // ---- Widgets and the header's boxes (tfdevolucion_widgets.cpp)
    // ------------------------------------------
    void muestre_encabezado();
    void ubique_columnas();

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool event(QEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void construya();
    void conecte_acciones();
    void muestre_botones();
    void regla_cliente();
    void borre_todas();
    void conecte_encabezado();
    void lea_caja(QWidget *caja);
    void lista(Dataset *ds, const QString &sql, const QVariantMap &params = {});
    void filtre_puntos();
    void muestre_panel_detalle(bool mostrar);
    QVector<QPair<QString, QWidget *>> m_cajas; // header column -> its box
    QRect m_geometria;
    bool m_ubicada = false;
    bool m_primera = true;
    bool m_cerrando = false;
    bool m_moviendo = false;
};
