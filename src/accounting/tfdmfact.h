#pragma once

#include <QDate>
#include <QString>

#include "accounting/tfdmarea.h"
#include "platform/types/money.h"

// The sales data module: the sales datasets other subsystems hang on, the hand-over fields between the
// sales windows, the customer surcharge and discount, and the posting of the sales documents.
class Tfdmfact : public TfdmArea
{
    Q_OBJECT
public:
    explicit Tfdmfact(QObject *parent = nullptr);
    ~Tfdmfact() override;

    // Consult hand-over: the id of the document the consult window opens, left by the taken-number
    // check when the user asks to see the existing document.
    QString id_documento;
    QString id_remision;
    QString id_pedido;
    QString id_devolucion;
    QString id_cotizacion;
    QString id_pendiente;
    QString id_credito;

    // Print hand-over: set by a caller right before it creates the window that reads them.
    QString id_impr_factura;    // FACT_ID for the invoice print, the label and the pending-delivery windows
    QString id_impr_remision;   // REVT_ID of the delivery note whose labels print
    QString id_impr_devolucion; // DEVT_ID of the return whose print window (and credit note) comes next
    bool imprimir_al_grabar = false;
    bool enviar_contingencia = false;
    QString pref_documento; // prefix and numbers for the graphic representation and the attachments
    QString numero_documento;
    QString numero_envio;
    QString tipodoc_empaque; // document type whose packing the label window prints
    QString id_impr_pendiente;
    QString fecha_pendiente;
    bool solo_pendientes = false;
    QString articulo_gratis; // article chosen in the free-unit picker
    QString id_prefactura;   // FACW_ID of the web account whose pre-invoice prints

    using TfdmArea::abre_interfaz;

    // ---- Posting (the type of each method is in the table of posting methods) ------------------------
    // A sales invoice. An invoice of a prefix authorised for cash sales is posted only when FACTURACION /
    // FACTURAS "CONTABILIZAR EN LINEA LAS FACTURAS DE VENTA Y DEVOLUCIONES DE CONTADO" is "SI".
    kelvaro::accounting::ResultadoContable contabilice_factura(kelvaro::data::Transaction &tx, qint64 id,
                                                               qint64 interfaz, const QDate &fecha);
    qint64 contabilice_factura(qint64 id, qint64 interfaz, const QDate &fecha);
    TFDM_CONTABILICE(contabilice_factprofv)
    TFDM_CONTABILICE(contabilice_devolucion)
    TFDM_CONTABILICE(contabilice_remiclie)
    TFDM_CONTABILICE(contabilice_rutero)

    // ---- Services ---------------------------------------------------------------------------------------
    // Surcharge percentage of a customer's branch; 0 when not set.
    kelvaro::Money recargo_cliente(const QString &nit, const QString &sucursal);
    // Discount percentage of a customer; 0 when not set.
    kelvaro::Money descuento_cliente(const QString &nit);

    // ---- Datasets -----------------------------------------------------------------------------------------
    Dataset *TFacturas;       // SELECT * FROM FACTURAS WHERE FACT_ID = :ID
    Dataset *TFacturadetalle; // its lines, by :FACT_ID
    Dataset *TFactpago;       // its payments, by :FACT_ID
    Dataset *TDevolucion;     // SELECT * FROM DEVOLUCIONES_VENTAS WHERE DEVT_ID = :ID
    Dataset *Tfactpos;        // the ticket, its lines and payments (point of sale)
    Dataset *Tfactposdet;
    Dataset *TFactpospag;
    Dataset *SIdfactpos;  // the next ticket id (output ID)
    Dataset *SAsigBoleta; // raffle tickets of an invoice (input IDF)
    Dataset *TGrupvend;
    Dataset *THistoventas;
    Dataset *TPresventas;
    Dataset *CAudit; // one text column AUDIT; the caller sets the statement
    // Queries whose statement the window that uses them sets.
    Dataset *QClavepos;
    Dataset *QEntregaf;
    Dataset *QFormapFE;
    Dataset *QVentasv;
    Dataset *QImprcert;
    Dataset *QImprSorteo;
    Dataset *QFtocert;
    Dataset *QRecargo;
};

extern Tfdmfact *fdmfact;
