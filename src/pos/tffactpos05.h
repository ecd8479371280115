#pragma once

#include <QDate>
#include <QHash>
#include <QRect>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "platform/types/money.h"
#include "platform/types/number_format.h"
#include "pos/item_entry.h"
#include "pos/pos_amounts.h"
#include "pos/sale_rules.h"
#include "pos/sale_settings.h"
#include "pos/ticket_store.h"
#include "printing/print_data.h"

class QComboBox;
class QFrame;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class TillDevices;
namespace kelvaro::till {
struct EstadoTeclas;
enum class Orden;
} // namespace kelvaro::till
namespace kelvaro::till::pago {
struct Cierre;
}
namespace kelvaro::ui {
class DataGrid;
class DatasetModel;
} // namespace kelvaro::ui

// The cashier's sale window ("Factura POS"), a document window of the main window. One ticket at a time,
// stored after every item through its TicketStore, closed into an invoice by the database.
//
// Where each concern lives, and where the ones still to come plug in:
// - tffactpos05.cpp: creation with the working context of the login, the settings, the opening checks
//   (layout, register, receipt prefix, cash customer, authorisation), the amount limit, the reopening
//   of a ticket left open, the cash-maximum alert, activation and closing of the window.
// - tffactpos05_ticket.cpp: a new ticket with its defaults, the prefix rule (authorisation and number),
//   the date rule (locks, VAT-free day), the blocked point and contingency, the totals shown.
// - tffactpos05_widgets.cpp: the widgets and their layout.
// - ticket_store.h: the only writer of the ticket's rows: guardar() after an item, guardar_pagos(),
//   cerrar() for the closing (the database makes the invoice and answers its id).
// - Item entry (code, quantity panel, line events): starts from the pending line that inserte_linea()
//   leaves in CDetalle (defaults set, FADE_ITEM = ultimo_item + 1); after filling and posting it, it
//   raises ultimo_item to that FADE_ITEM, writes the ticket's totals (pos_amounts.h) into CFactura,
//   stores with ticket->guardar(), shows them with muestre_totales() and the counters with
//   cuente_items(), and calls inserte_linea() for the next one. The code boxes are Codigo (barcodes
//   only) and Codigo2 of Panel7; entrada_articulo is the hook that activation calls with an article
//   chosen in the article search.
// - Payment and closing (tffactpos05_pago.cpp, tffactpos05_pago_cierre.cpp): "F2: Pago Efectivo"
//   (SpeedButton7) opens the cash panel GroupBox4; its "F2:Grabar" stores one cash line in Cfactpago and
//   runs the closing unit (ticket->cerrar(), the posting, the raffle tickets), then secuencia_cierre():
//   drawer, wait, imprimir_factura(), alerta_maximo_caja(TrasVenta), nueva_factura() with the kept
//   salesperson. "F5: Pago Otros" (SpeedButton1) and the media panel GroupBox3 (CamOtros) are built here,
//   hidden, not connected yet. Item entry calls valide_tope() after each line.
// - Keys (tffactpos05_keys.cpp): eventFilter() over the window's boxes asks the key map (sale_keys.h)
//   before the box sees the key and runs the command of its row; the item buttons run the same
//   commands. "ESC: Salir" closes the window.
class Tffactpos05 : public QWidget
{
    Q_OBJECT
public:
    explicit Tffactpos05(QWidget *parent = nullptr);
    ~Tffactpos05() override;

    // False when the set-up refused to open the window (the reason was shown); the caller drops it.
    bool abierta() const { return m_abierta; }

    // ---- The ticket ------------------------------------------------------------------------------
    kelvaro::till::TicketStore *ticket;
    kelvaro::data::Dataset *CFactura;
    kelvaro::data::Dataset *CDetalle;
    kelvaro::data::Dataset *Cfactpago;
    kelvaro::till::ConfiguracionVenta config;

    // ---- State of the window ---------------------------------------------------------------------
    bool solo_codigos = false;   // barcodes-only copy taken at creation
    kelvaro::Money alerta_caja;  // CAJAS.CAJA_VRALERTA (0 = none)
    kelvaro::Money bloqueo_caja; // CAJAS.CAJA_VRBLOQUEO (0 = none)
    kelvaro::Money saldo_caja;   // the register's last cash balance
    kelvaro::Money tope_ventas;  // amount limit of the prefix (0 = none)
    QString prefijo_tope;        // prefix a ticket moves to above the limit
    double factor_balanza = 1.0;
    int ultimo_item = 0; // line counter: highest FADE_ITEM given
    QString fin_trama;
    QString lista_precios; // price list in force for the ticket
    kelvaro::Money factor_recargo_pago = kelvaro::Money::fromInt(1);
    QString prefijo_recibo; // AUTO_PREFRDC of the ticket's prefix
    bool columnas_pago_solo_lectura = false;
    // How the cash panel shows amounts and reads the tendered one: the till's regional settings.
    kelvaro::NumberFormat formato_montos = kelvaro::NumberFormat::system();
    // Per ticket (reset by every new ticket).
    bool viendo_facturado = false;
    bool grabando = false;
    bool bolsas_resueltas = false;
    bool bolsas_desde_efectivo = false;
    bool cliente_exento = false;
    bool transaccion_aprobada = false;
    bool moneda_extranjera = false;
    QString aniversario_cliente;
    bool en_prefijo_tope = false;
    // The point cannot invoice electronically (PTVT_BLOQFE 'S' when the ticket started): items are rung
    // up, but the payment, reversal and order keys stay disabled.
    bool punto_bloqueado = false;
    int item_pago = 0;
    int item_cambio = 0;
    kelvaro::Money saldo_cliente;
    // Set while the window moves the focus or adds lines by itself.
    bool moviendo_foco = false;
    bool importando = false;
    QString id_factura; // invoice id of the last closed ticket

    // ---- Widgets -------------------------------------------------------------------------------------
    QFrame *AdvPanel1; // header
    QLabel *LUsuario;
    QLabel *LPuntoVenta;
    QLabel *LListaPrecios;
    QLabel *LPrefijo;
    QLabel *LNumero;
    QLabel *LReloj;
    QLabel *LContingencia; // "CONTINGENCIA"
    QLabel *LBloqueoFE;    // why the point cannot invoice electronically, in red
    QLabel *LDiaSinIva;    // "Día sin IVA"
    QLabel *LEstado;       // "Ult. factura ..."
    QLineEdit *Nit;
    QLineEdit *NomTerc;
    QComboBox *Vende;
    QLabel *LFormap; // "Forma pago:"
    QComboBox *Lformap;
    QLineEdit *DtoP;
    QLineEdit *DBEdit3;
    QLabel *LPropina; // "Propina:"
    QLineEdit *EPropina;
    QLineEdit *DiaSinIva;
    QLineEdit *Codigo;
    QLabel *lbdevol; // "DEVOLUCION"
    QFrame *Panel7;  // quantity panel
    QLineEdit *Codigo2;
    QLineEdit *Cant2;
    QComboBox *Uni;
    QLineEdit *PrUnit;
    QLineEdit *Desc;
    QLineEdit *TotIte;
    kelvaro::ui::DataGrid *DBGridEh1;
    kelvaro::ui::DatasetModel *ModeloLineas;
    QWidget *PBotonesItems; // the row of item buttons
    QGroupBox *GroupBox2;   // "Precio y acumulado"
    QLineEdit *Total;
    QLineEdit *Retes;
    QLineEdit *Neto;
    QLineEdit *ContIte;
    QLineEdit *Canttot;
    QLabel *LTotdiaiva; // "Total dia sin IVA"
    QLineEdit *Totdiaiva;
    QLineEdit *Ivat2;
    QLabel *LDtoDec2;
    QLineEdit *DtoDec2;
    QLabel *LInalc2; // "I.Nal.Consumo:"
    QLineEdit *EInalc2;
    QLineEdit *Base162;
    QGroupBox *GroupBox4; // "Pago en Efectivo"
    QLineEdit *Recibido;
    QLineEdit *Tot;
    QLineEdit *Cambio;
    QLineEdit *Ivat;
    QLineEdit *DtoDec;
    QLineEdit *EInalc;
    QLineEdit *Base16;
    QLabel *LDescuento;
    QPushButton *SBGrabar;  // "F2:Grabar"
    QPushButton *SBCancela; // "Esc:Cancela"
    QGroupBox *GroupBox3;   // "Forma de pago:"
    QLineEdit *CamOtros;
    QPushButton *SpeedButton7;    // "F2: Pago Efectivo"
    QPushButton *SpeedButton1;    // "F5: Pago Otros"
    QPushButton *AdvGlowButton17; // "S+F3:Reversar"
    QPushButton *AdvGlowButton18; // "F4:Trae Pedido"
    QPushButton *SBSalir;         // "ESC: Salir"
    QPushButton *AdvGlowButton5;  // "S+F9:Descuento"
    QPushButton *AdvGlowButton11; // "F4: Cuentas abiertas"
    QPushButton *AdvGlowButton12; // "F3:Devolver"
    QPushButton *AdvGlowButton13; // "F7:Cantidad "
    QPushButton *AdvGlowButton15; // "F11:Ver facturado"
    QLabel *Image2;               // the article's photo
    QLabel *Image4;               // default picture
    QLabel *Image5;               // the company's logo
    QTimer *Timer1;               // the clock

    // ---- Set-up, activation, closing (tffactpos05.cpp) -----------------------------------------------
    void FormCreate();
    void FormActivate();
    // The window's close: refused while a ticket with an amount to pay is open.
    bool FormCloseQuery();
    void SBSalirClick();
    // The register's cash against its alert amount; the main window's label shows the result.
    void alerta_maximo_caja(kelvaro::till::MomentoAlerta momento);
    // Hook of the item entry: runs the entry of a code put in the visible code box (set by item entry).
    std::function<void()> entrada_articulo;

    // ---- Ticket (tffactpos05_ticket.cpp) -------------------------------------------------------------
    // A new ticket with its defaults; false when it could not be created (the window then closes).
    bool nueva_factura();
    // The next ticket after this one ended away from the sale (reversed, or closed by another till):
    // the login's salesperson, the totals panel and every key as at the start. False as nueva_factura().
    bool otra_factura();
    // After a save that failed: when another till closed the ticket meanwhile (the cashier was told),
    // the next ticket starts and true comes back.
    bool siga_si_cerrada_en_otra_caja();
    // PREF_PRE := prefijo and its rule: shown, checked against a valid authorisation, FACT_NUMERO :=
    // PREF_ACTUAL. False (the window closes) without a valid authorisation.
    bool asigne_prefijo(const QString &prefijo);
    // FACT_FECHA := fecha and its rule: the date locks, and the VAT-free day.
    void asigne_fecha(const QDate &fecha);
    // Inserts the next pending line with its defaults.
    void inserte_linea();
    // Total, withholdings and net shown, from the ticket; returns the net.
    kelvaro::Money muestre_totales();
    // The item counters of a reopened ticket.
    void cuente_items();

    // ---- Payment and closing (tffactpos05_pago*.cpp) -------------------------------------------------
    QPushButton *AdvGlowButton6; // "F5:Moneda Ex" of the cash panel
    // "F2: Pago Efectivo": ends the ringing-up and opens the cash panel.
    void SpeedButton7Click();
    // "F2:Grabar" of the cash panel: one cash payment line, the closing, then the closing sequence.
    void SBGrabarClick();
    // "Esc:Cancela" of the cash panel: back to the ticket without the extra value.
    void SBCancelaClick();
    // The tendered amount typed in Recibido.
    void RecibidoChange();
    // "F5:Moneda Ex": the cash panel in the default foreign currency, and back.
    void AdvGlowButton6Click();
    // "S+F3:Reversar": the whole open ticket thrown away, with the right or the returns key.
    void AdvGlowButton17Click();
    // The amount limit of the prefix after a change of the total: asks to move to the limit prefix or
    // back. False when the cashier refused to move a ticket above the limit.
    bool valide_tope();
    // The invoice of the last closed ticket (id_factura) to the invoice print window.
    void imprimir_factura();
    // The closing sequence of a ticket the closing unit has just made into an invoice (vendedor: the
    // salesperson the next ticket keeps).
    void secuencia_cierre(int vendedor, const kelvaro::till::pago::Cierre &cierre);
    // The wait before printing, one call per second; tests replace it.
    std::function<void()> espere_un_segundo;
    // Told each step of the closing sequence as it starts (tests record the order).
    std::function<void(const QString &paso)> paso_cierre;

    // ---- Item entry (tffactpos05_items*.cpp) ---------------------------------------------------------
    // Each entry turns the pending line into a stored line of the ticket, or refuses it with a message.
    // The change handlers run whenever the entry or the cashier sets the line's article, quantity, unit
    // or price (asigne_* below), as a bound field's change event would.
    QLabel *Label22 = nullptr;      // "MAXIMO NUMERO DE ITEMS"
    QLabel *Label38 = nullptr;      // "Seleccionado: " and the total of the selected lines
    bool precio_autorizado = false; // the supervisor's price key was given for the line
    // Focus requests of the keys: the next exit of an empty code box goes to the customer, the
    // salesperson or the payment method.
    bool pedir_cliente = false;
    bool pedir_vendedor = false;
    bool pedir_forma_pago = false;
    // Barcode layout: the code left in Codigo becomes a line.
    void CodigoExit();
    // Quantity panel: prepares the line from the code in Codigo2; PrUnitExit stores it.
    void Codigo2Exit();
    void PrUnitExit();
    void Cant2Change();
    void Cant2Exit();  // the typed quantity becomes FADE_CANT
    void PrUnitEdit(); // the typed price becomes FADE_PRUNIT
    // The quantity panel's pending input before a payment: a line with its article and a quantity is
    // stored as leaving the price box stores it; otherwise, with barcodes only, the panel closes (or the
    // cashier is told to finish the code it still holds).
    void termine_panel();
    // Line events.
    void CDetalleARTI_CODChange();
    void CDetalleFADE_CANTChange();
    void CDetalleFADE_PRUNITChange();
    void CDetalleFADE_UNIDADChange();
    bool CDetalleBeforePost();
    void asigne_articulo(const QString &codigo);
    void asigne_cantidad(kelvaro::Money cantidad);
    void asigne_precio(kelvaro::Money precio);
    void asigne_unidad(const QString &unidad);
    void DBGridEh1Enter();
    void DBGridEh1Exit();
    void DBGridEh1SelectionChanged();
    // The supervisor's returns key; true when given.
    bool autorizacion_devolucion();
    // Shift+F7: free units of the promotion family.
    void calcule_gratis();

    // ---- Keys and the item buttons (tffactpos05_keys.cpp) --------------------------------------------
    // The window's state as the key map sees it, the focus being in caja.
    kelvaro::till::EstadoTeclas estado_teclas(QObject *caja) const;
    // A key pressed in caja: true when a row of the key map took it.
    bool tecla(QObject *caja, QKeyEvent *k);
    void ejecute(kelvaro::till::Orden orden, QObject *caja);
    // "F3:Devolver": return mode on and off.
    void AdvGlowButton12Click();
    // "F7:Cantidad ": the quantity panel (barcodes only) or the scale.
    void AdvGlowButton13Click();
    // "F11:Ver facturado": browse mode on and off.
    void AdvGlowButton15Click();
    // "S+F9:Descuento": the next item's price with the supervisor's price key.
    void AdvGlowButton5Click();
    // Shift+F8: the ticket's prefix to the limit prefix and back.
    void cambie_prefijo();
    // The quantity panel closed (barcodes only), unless it still holds a code.
    void cierre_panel_cantidad();

protected:
    void closeEvent(QCloseEvent *e) override;
    void showEvent(QShowEvent *e) override;
    bool event(QEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void construya();
    // The grid of lines: the code as scanned ("Artículo"), quantity, description, unit price and total.
    void ajuste_columnas();
    bool reabra_factura();
    void habilite_pagos_por_forma();
    void cierre_ventana();
    QString consulta_texto(const QString &sql, const QVariantMap &params = {});
    void pinte_encabezado(const QString &color);
    // The ticket's boxes (customer, salesperson, payment method, footer amounts) from CFactura.
    void muestre_encabezado();

    // ---- Payment and closing (tffactpos05_pago*.cpp) -------------------------------------------------
    // The cash panel's amounts in local money; the displays show them in the currency chosen.
    struct MontosPago
    {
        kelvaro::Money tot, ivat, base16, einalc, dtodec;
    };
    MontosPago m_pago;
    void construya_pago();
    // The payment keys as a new ticket has them, with the reversal, the order and the exit enabled.
    void pagos_como_al_crear();
    // The payment, reversal and order keys enabled again (the cash and media keys by the ticket's
    // payment method when por_forma and the method is asked per ticket); on a blocked point they stay
    // disabled.
    void habilite_teclas_pago(bool por_forma);
    // The code box, or the payment method box when it is shown and forma_pago is set.
    void foco_entrada(bool forma_pago);
    // First-purchase or birthday discount of the customer, at the cash payment.
    void descuento_bienvenida();
    void muestre_pago();
    kelvaro::Money a_pagar_mostrado() const;
    // An amount as the cash panel shows it: "#,###.00" with the till's separators.
    QString monto_caja(kelvaro::Money m) const;
    // The closing unit: the ticket closed into its invoice, posted and given its raffle tickets, stored
    // together. A posting that fails is left out and the sale closed without it.
    kelvaro::till::pago::Cierre cierre_en_unidad();

    bool m_abierta = true;
    bool m_cerrando = false;
    bool m_ubicada = false;
    QRect m_geometria;

    // ---- Item entry (tffactpos05_items*.cpp) ---------------------------------------------------------
    // Connects the boxes of the item entry to their handlers (keys, exits, the grid); end of FormCreate.
    void prepare_entrada_items();
    kelvaro::Money campo(const char *nombre) const;
    QString texto_linea(const char *nombre) const;
    void ponga(const char *nombre, const QVariant &valor);
    void ponga(const char *nombre, kelvaro::Money valor);
    bool linea_pendiente() const;
    bool ticket_abierto(QLineEdit *codigo);
    void sirva_foco_pedido(bool quedarse);
    // False after a conversion error; true when the code was cut, in *cortado.
    bool corte_barras(QString &codigo, QLineEdit *caja, bool *cortado = nullptr);
    kelvaro::till::ArticuloVenta lea_articulo(const QString &codigo);
    bool vende_componentes(const kelvaro::till::ArticuloVenta &a) const;
    std::vector<kelvaro::till::Componente> componentes(const QString &ensamble);
    int venta_sin_devolver(const QString &articulo) const;
    bool vendido_en_ticket(const QString &articulo, const kelvaro::till::ArticuloVenta &datos);
    static bool permite_devolver_no_facturados(const QString &categoria);
    // Taxes of the line's article, from its row when the entry has read it (else read here).
    bool impuestos_linea(const kelvaro::till::ArticuloVenta *datos = nullptr);
    // datos: the article's row read already; factor receives the unit's factor when the price read it.
    void precie_linea(bool lista_del_ticket, const QString &unidad = QString(),
                      const kelvaro::till::ArticuloVenta *datos = nullptr,
                      std::optional<kelvaro::Money> *factor = nullptr);
    kelvaro::till::LineInput linea_actual() const;
    bool precios_con_iva() const;
    // Steps every code entry shares before the article: the ticket still open, "?", a scale label.
    bool prepare_codigo(QString &codigo, QLineEdit *caja, bool *cortado = nullptr);
    // The article of a code onto the pending line; false when the code is none.
    bool valide_codigo(const QString &codigo);
    void importes_linea();
    void vista_previa_linea();
    kelvaro::till::AmountRules reglas_importes();
    bool tope_pos();
    void totalice(const kelvaro::till::SumasLineas &sumas);
    void retenciones(const kelvaro::till::SumasLineas &sumas);
    kelvaro::Money iva_decreto_2799();
    bool decreto_2799(const QString &articulo);
    kelvaro::Money aporte_2799(const QVector<QVariant> &linea);
    void siga_2799(const QVector<QVariant> &antes, const QVector<QVariant> &despues);
    std::optional<kelvaro::Money> cupo_insuficiente();
    void muestre_foto(const QString &articulo, bool tiene_foto);
    bool guarde_linea(kelvaro::till::Origen origen, bool con_foto = false);
    // ContIte, Canttot and ultimo_item from the window's copy of the stored ticket.
    void cuente_lineas();
    kelvaro::till::Devolucion marque_devuelta(int item_vendido);
    void deshaga_linea(int item, const kelvaro::till::Devolucion &devuelta);
    void nueva_linea();
    // factor: the unit's factor when already read for this article and unit.
    bool factor_y_existencia(const kelvaro::till::ArticuloVenta *datos = nullptr,
                             std::optional<kelvaro::Money> factor = std::nullopt);
    bool devolucion_autorizada();
    bool tome_linea_vendida(const QString &articulo, QLineEdit *codigo);
    void entre_componentes(const QString &ensamble, kelvaro::Money cantidad, kelvaro::till::Origen origen);
    void lea_balanza();
    void siguiente_caja(QObject *caja);
    int lineas_con_articulo() const;
    bool panel_en_rojo() const;
    void devolucion_rechazada();
    void muestre_linea_en_panel();
    bool en_modo_devolucion() const;
    kelvaro::Money neto_en_ticket(const QString &articulo) const;
    bool m_linea_devolucion = false;               // the pending quantity was negative when the entry began
    QString m_item_devuelto = QStringLiteral("0"); // FADE_ITEM of the sale line a return line cancels
    bool m_descuento_vigente = false;
    bool m_saliendo_precio = false; // PrUnitExit is running
    bool m_en_entrada = false;
    bool m_en_panel = false;
    kelvaro::Money m_subtotal; // S of the last totals, for the withholdings
    std::optional<bool> m_punto_2799;
    QHash<QString, bool> m_decreto_2799;
    std::optional<kelvaro::Money> m_iva_2799; // VAT of the ticket's decree-2799 lines, once asked for
    std::optional<QVariantMap> m_lectura;     // the last code's validation read with its article's row
    // The print data of the invoice the closing sequence has just read, until the print hand-off.
    std::optional<kelvaro::printing::PrintData> m_filas_factura;
    std::optional<kelvaro::till::AmountRules> m_reglas;
    std::optional<kelvaro::till::BasesCliente> m_bases_cliente;
};
