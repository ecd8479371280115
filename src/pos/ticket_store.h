#pragma once

#include <QObject>

#include "platform/data/connection.h"
#include "platform/data/dataset.h"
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
// calls one save per moment of the sale; each save runs its statements in order and stops at the first
// refusal, which the error handler has already reported.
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
    // The payment lines, with the header they hang on.
    bool guardar_pagos();
    // Closes the ticket: the header, lines and payments are stored open, then the ticket is set closed
    // and the database makes the invoice in that statement. Refused, with the cashier told, for a ticket
    // with an amount to pay and no payment line (whatever went wrong before); nothing is done for a
    // ticket without lines. Returns the invoice's FACT_ID (FACT_UUID), 0 when nothing was closed; the
    // ticket is then loaded again as stored.
    qint64 cerrar();

    // ---- What the ticket holds ------------------------------------------------------------------------
    SumasLineas sumas() const;
    Money suma_pagos() const;
    int lineas() const { return CDetalle->recordCount(); }
    int pagos() const { return Cfactpago->recordCount(); }

private:
    // The steps of the saves, in the order they must run: a payment or a line needs its header.
    bool tome_id();
    void termine_edicion();
    // The header as stored open, whatever the window set: only cerrar() closes it.
    void abierta_en_memoria();
    bool aplique_encabezado();
    bool aplique_lineas();
    bool aplique_pagos();
    void asigne(data::Dataset *ds, const QString &campo, const QVariant &valor);

    data::Connection *m_conexion;
    bool m_cerrada = false;
};

} // namespace kelvaro::till
