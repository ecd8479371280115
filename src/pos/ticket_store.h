#pragma once

#include <QObject>

#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/data/transaction.h"
#include "platform/types/money.h"

namespace kelvaro::till {

// Sums over the stored and posted lines of a ticket (the aggregates the sale window shows).
struct SumasLineas
{
    Money total;   // sum of FADE_TOTAL
    Money iva;     // FADE_IVAMONTO
    Money consumo; // FADE_CONSUMO
    Money inalcm;  // FADE_INALCM
};

// One point-of-sale ticket in memory (FACTURAS_POS, its lines FACTURAS_POS_DETALLE and its payment lines
// FACTURAS_POS_PAGO) and the only writer of those rows. The sale window edits the three datasets and
// calls one save per moment of the sale. Each save is one unit of work: the ticket's id, header, lines and
// payments are stored together or not at all, and after a failure the datasets still hold every change as
// pending, so the next save sends it again. The form without a transaction runs a unit of its own; the
// form that takes one writes inside the caller's unit and shows nothing.
//
// A ticket is closed only through cerrar(): the database then makes the invoice (see db/company/pos.sql).
class TicketStore : public QObject
{
    Q_OBJECT
public:
    explicit TicketStore(data::Connection *conexion, QObject *parent = nullptr);

    data::Dataset *CFactura;  // the ticket: one row
    data::Dataset *CDetalle;  // its lines, newest (highest FADE_ITEM) first
    data::Dataset *Cfactpago; // its payment lines

    // Loads a stored ticket with its lines and payments; false when no ticket has that id.
    bool abrir(qint64 id);
    // An empty ticket in memory: the header inserted (FACT_ID 0, open), no lines, no payments. The
    // caller gives it its defaults.
    void nuevo();
    // FACT_ID; 0 until the first save.
    qint64 id() const;
    // The ticket was closed into an invoice (as loaded or by cerrar()).
    bool cerrada() const { return m_cerrada; }

    // ---- Saves ----------------------------------------------------------------------------------------
    // After an item: the ticket's id from CAMBIE_ID_FACTPOS when it has none, the header, then the lines
    // (deleted, new and changed). A line still being entered is posted when it names an article and
    // dropped otherwise. A closed ticket is never written again.
    bool guardar();
    bool guardar(data::Transaction &tx);
    // The payment lines, with the header they hang on.
    bool guardar_pagos();
    bool guardar_pagos(data::Transaction &tx);
    // A sale is never invoiced without the payment that settles it, whatever went wrong before: true for
    // a ticket with an amount to pay and no payment line. Only a ticket whose lines cancel each other out
    // needs none.
    bool falta_pago() const;
    // Closes the ticket: the header, lines and payments are stored open, then the ticket is set closed
    // and the database makes the invoice in that statement. Refused, with the cashier told, when
    // falta_pago(); nothing is done for a ticket without lines. Returns the invoice's FACT_ID (FACT_UUID),
    // 0 when nothing was closed. Once closed, the ticket is loaded again as stored; when the unit fails it
    // stays open in memory with its changes pending.
    qint64 cerrar();
    // The same inside the caller's unit, which is expected to have checked falta_pago() first (it shows
    // nothing; a ticket that may not be closed returns 0 and writes nothing). The ticket is loaded again
    // when the unit commits.
    qint64 cerrar(data::Transaction &tx);

    // After a save that failed: true when another till closed this ticket meanwhile (nothing of this one
    // was written); the ticket is then loaded again as stored, closed.
    bool cerrada_en_otra_caja();
    // What the cashier is told then.
    static QString cerradaEnOtraCaja();

    // ---- What the ticket holds ------------------------------------------------------------------------
    SumasLineas sumas() const;
    Money suma_pagos() const;
    int lineas() const { return CDetalle->recordCount(); }
    int pagos() const { return Cfactpago->recordCount(); }

private:
    // The steps of the saves, in the order they must run: a payment or a line needs its header.
    bool tome_id(data::Transaction &tx);
    void termine_edicion();
    // The header as stored open, whatever the window set: only cerrar() closes it.
    void abierta_en_memoria();
    bool aplique_encabezado(data::Transaction &tx);
    bool aplique_lineas(data::Transaction &tx);
    bool aplique_pagos(data::Transaction &tx);
    bool puede_cerrar() const;
    void asigne(data::Dataset *ds, const QString &campo, const QVariant &valor);

    data::Connection *m_conexion;
    bool m_cerrada = false;
};

} // namespace kelvaro::till
