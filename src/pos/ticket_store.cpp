/*
 * Keeps one point-of-sale ticket in three datasets (header, lines, payments) and writes them back
 * inside database transactions. Each save first posts any edit in progress, sets the header open
 * in memory, and writes the header, taking a new id when it has none. It then writes the lines or
 * payments with that id copied into them. FACT_TRANSMIT carries the state: "N" is closed and
 * anything else is open, and only cerrar() sends "N", after the header, lines and payments of the
 * same unit. m_cerrada records a ticket loaded as closed and blocks any further write.
 */
#include "pos/ticket_store.h"

#include "platform/ui/messages.h"

namespace kelvaro::till {

using data::Dataset;

namespace {
const char *const kSinPago =
    "No se puede salir sin antes grabar el recibo o devolver la mercancía facturada.";
const char *const kCerradaEnOtraCaja = "La factura ya fue cerrada en otra caja; no se grabó ningún cambio.";

// Trims and compares only against "N", so a null or empty FACT_TRANSMIT also counts as open.
bool abierta(const QVariant &transmit)
{
    return transmit.toString().trimmed() != QLatin1String("N");
}
} // namespace

TicketStore::TicketStore(data::Connection *conexion, QObject *parent)
    : QObject(parent)
    , CFactura(new Dataset(conexion, this))
    , CDetalle(new Dataset(conexion, this))
    , Cfactpago(new Dataset(conexion, this))
    , m_conexion(conexion)
{
    CFactura->setObjectName(QStringLiteral("CFactura"));
    CDetalle->setObjectName(QStringLiteral("CDetalle"));
    Cfactpago->setObjectName(QStringLiteral("Cfactpago"));
    CFactura->setCommandText(QStringLiteral("SELECT * FROM FACTURAS_POS WHERE FACT_ID = :ID"));
    CDetalle->setCommandText(QStringLiteral(
        "SELECT * FROM FACTURAS_POS_DETALLE WHERE FACT_ID = :FACT_ID ORDER BY FADE_ITEM DESC"));
    Cfactpago->setCommandText(
        QStringLiteral("SELECT * FROM FACTURAS_POS_PAGO WHERE FCNT_ID = :FACT_ID ORDER BY FCNP_ITEM"));
    CFactura->setUpdateTable(QStringLiteral("FACTURAS_POS"));
    CFactura->setKeyFields({QStringLiteral("FACT_ID")});
    CDetalle->setUpdateTable(QStringLiteral("FACTURAS_POS_DETALLE"));
    CDetalle->setKeyFields({QStringLiteral("FACT_ID"), QStringLiteral("FADE_ITEM")});
    Cfactpago->setUpdateTable(QStringLiteral("FACTURAS_POS_PAGO"));
    Cfactpago->setKeyFields({QStringLiteral("FCNT_ID"), QStringLiteral("FCNP_ITEM")});
    for (Dataset *ds : {CFactura, CDetalle, Cfactpago})
        ds->setPacketRecords(0);
    // Another till may have closed the ticket meanwhile: then nothing of this one is written.
    CFactura->setRowCondition(QStringLiteral("FACT_TRANSMIT = 'S'"), QString::fromUtf8(kCerradaEnOtraCaja));
}

QString TicketStore::cerradaEnOtraCaja()
{
    return QString::fromUtf8(kCerradaEnOtraCaja);
}

bool TicketStore::abrir(qint64 id)
{
    CFactura->setParam(QStringLiteral("ID"), id);
    CDetalle->setParam(QStringLiteral("FACT_ID"), id);
    Cfactpago->setParam(QStringLiteral("FACT_ID"), id);
    if (!CFactura->open() || !CDetalle->open() || !Cfactpago->open())
        return false;
    // Closed only when a header row was found and it reads "N"; a missing ticket is not closed.
    m_cerrada = !CFactura->isEmpty() && !abierta(CFactura->value(QStringLiteral("FACT_TRANSMIT")));
    return !CFactura->isEmpty();
}

void TicketStore::nuevo()
{
    // The datasets are opened on no ticket, so that they know their columns.
    abrir(0);
    // The result of abrir(0) is not checked: this insert relies only on the datasets having been
    // opened, even when no ticket has id 0.
    CFactura->append();
    // FACT_ID 0 marks the ticket unsaved; tome_id replaces it on the first save.
    CFactura->setValue(QStringLiteral("FACT_ID"), 0);
    CFactura->setValue(QStringLiteral("FACT_TRANSMIT"), QStringLiteral("S"));
    m_cerrada = false;
}

qint64 TicketStore::id() const
{
    return CFactura->value(QStringLiteral("FACT_ID")).toLongLong();
}

SumasLineas TicketStore::sumas() const
{
    SumasLineas s;
    // Column indexes are looked up once and reused for every row.
    const int total = CDetalle->fieldIndex(QStringLiteral("FADE_TOTAL"));
    const int iva = CDetalle->fieldIndex(QStringLiteral("FADE_IVAMONTO"));
    const int consumo = CDetalle->fieldIndex(QStringLiteral("FADE_CONSUMO"));
    const int inalcm = CDetalle->fieldIndex(QStringLiteral("FADE_INALCM"));
    // Every record of CDetalle counts, including lines posted but not yet saved.
    for (int r = 0; r < CDetalle->recordCount(); ++r) {
        s.total += Money::fromVariant(CDetalle->value(r, total));
        s.iva += Money::fromVariant(CDetalle->value(r, iva));
        s.consumo += Money::fromVariant(CDetalle->value(r, consumo));
        s.inalcm += Money::fromVariant(CDetalle->value(r, inalcm));
    }
    return s;
}

Money TicketStore::suma_pagos() const
{
    Money s;
    const int monto = Cfactpago->fieldIndex(QStringLiteral("FCNP_MONTO"));
    for (int r = 0; r < Cfactpago->recordCount(); ++r)
        s += Money::fromVariant(Cfactpago->value(r, monto));
    return s;
}

// Sets campo to valor on every row where it differs, then puts the cursor back where it was. Rows
// already holding the value are not edited, so they add no pending change; e.g. after tome_id
// gives the ticket id 57, lines still carrying FACT_ID 0 become 57, and those already at 57 stay
// as they are.
void TicketStore::asigne(Dataset *ds, const QString &campo, const QVariant &valor)
{
    const int columna = ds->fieldIndex(campo);
    const int donde = ds->recNo();
    for (int r = 0; r < ds->recordCount(); ++r) {
        if (ds->value(r, columna) == valor)
            continue;
        ds->setRecNo(r);
        ds->edit();
        ds->setValue(campo, valor);
        ds->post();
    }
    ds->setRecNo(donde);
}

void TicketStore::termine_edicion()
{
    // Pending edits are posted here so that applyUpdates sees them and no save runs with a row
    // half edited.
    if (CFactura->state() != Dataset::State::Browse)
        CFactura->post();
    if (CDetalle->state() != Dataset::State::Browse) {
        if (CDetalle->text(QStringLiteral("ARTI_COD")).trimmed().isEmpty())
            CDetalle->cancel();
        else
            CDetalle->post();
    }
    if (Cfactpago->state() != Dataset::State::Browse)
        Cfactpago->post();
}

bool TicketStore::tome_id(data::Transaction &tx)
{
    // A ticket that already has an id keeps it; only the first save asks for one.
    if (id() != 0)
        return true;
    // An id taken in a unit that then fails is simply never used: the retry keeps it.
    bool ok = false;
    const qint64 nuevo =
        m_conexion->scalar(QStringLiteral("SELECT ID FROM CAMBIE_ID_FACTPOS"), {}, &ok, &tx).toLongLong();
    // A failed query or an id of 0 stops the save before anything of the header is written.
    if (!ok || nuevo == 0)
        return false;
    // The new id becomes a pending change of the header, sent by the applyUpdates that follows in
    // aplique_encabezado.
    CFactura->edit();
    CFactura->setValue(QStringLiteral("FACT_ID"), nuevo);
    CFactura->post();
    return true;
}

bool TicketStore::aplique_encabezado(data::Transaction &tx)
{
    // Nothing is written for a missing header or for a ticket loaded as closed.
    if (CFactura->isEmpty() || m_cerrada)
        return false;
    if (id() != 0 && CFactura->changeCount() == 0) {
        // The header says nothing this time, so its statement cannot name the ticket as open: the lines
        // and payments are written only after asking.
        bool ok = false;
        const QVariant estado =
            m_conexion->scalar(QStringLiteral("SELECT FACT_TRANSMIT FROM FACTURAS_POS WHERE FACT_ID = :id"),
                               {{QStringLiteral("id"), id()}}, &ok, &tx);
        if (!ok)
            return false;
        // A missing row reads as null and so counts as open; only a stored "N" refuses, and the
        // unit is failed with the message cerradaEnOtraCaja() gives.
        if (!abierta(estado)) {
            tx.fail(data::DbError::fromMessage(cerradaEnOtraCaja(), data::DbError::Kind::Refused));
            return false;
        }
    }
    // The id is taken after the check and before the header update, so that update carries it.
    if (!tome_id(tx))
        return false;
    // The collector of a point-of-sale ticket is always its salesperson.
    const QVariant vendedor = CFactura->value(QStringLiteral("VEND_COD"));
    // Edited only when the two differ, so an otherwise unchanged header gains no pending change.
    if (CFactura->value(QStringLiteral("COBR_COD")) != vendedor) {
        CFactura->edit();
        CFactura->setValue(QStringLiteral("COBR_COD"), vendedor);
        CFactura->post();
    }
    // Success means applyUpdates returned 0.
    return CFactura->applyUpdates(tx) == 0;
}

bool TicketStore::aplique_lineas(data::Transaction &tx)
{
    // Lines entered before the first save still carry FACT_ID 0; they are given the header's id
    // before they are written.
    asigne(CDetalle, QStringLiteral("FACT_ID"), id());
    return CDetalle->applyUpdates(tx) == 0;
}

bool TicketStore::aplique_pagos(data::Transaction &tx)
{
    // Payment lines hang on the header through FCNT_ID rather than FACT_ID.
    asigne(Cfactpago, QStringLiteral("FCNT_ID"), id());
    return Cfactpago->applyUpdates(tx) == 0;
}

void TicketStore::abierta_en_memoria()
{
    termine_edicion();
    // Closing goes through cerrar() alone, with its checks.
    if (!abierta(CFactura->value(QStringLiteral("FACT_TRANSMIT")))) {
        CFactura->edit();
        CFactura->setValue(QStringLiteral("FACT_TRANSMIT"), QStringLiteral("S"));
        CFactura->post();
    }
}

bool TicketStore::guardar(data::Transaction &tx)
{
    abierta_en_memoria();
    // The header goes first because the lines need its id; a failed header stops the save before
    // any line is sent.
    return aplique_encabezado(tx) && aplique_lineas(tx);
}

bool TicketStore::guardar()
{
    // The unit's result is returned as is; nothing is shown to the cashier here.
    return data::runUnit(*m_conexion, [this](data::Transaction &tx) { return guardar(tx); });
}

bool TicketStore::guardar_pagos(data::Transaction &tx)
{
    abierta_en_memoria();
    return aplique_encabezado(tx) && aplique_pagos(tx);
}

bool TicketStore::guardar_pagos()
{
    return data::runUnit(*m_conexion, [this](data::Transaction &tx) { return guardar_pagos(tx); });
}

bool TicketStore::falta_pago() const
{
    // Counts payment lines, not amounts: one payment line of any amount makes this false. A total
    // of exactly zero needs no payment.
    return !CFactura->isEmpty() && !CFactura->money(QStringLiteral("FACT_TOTAL")).isZero() && pagos() == 0;
}

bool TicketStore::puede_cerrar() const
{
    // A ticket with no lines can never be closed, whatever its total.
    return !CFactura->isEmpty() && !m_cerrada && lineas() > 0 && !falta_pago();
}

qint64 TicketStore::cerrar(data::Transaction &tx)
{
    termine_edicion();
    // Refused before anything is written and before any callback is registered on the unit.
    if (!puede_cerrar())
        return 0;
    abierta_en_memoria();
    // Runs after the datasets have put their changes back as pending: the ticket stays open in memory.
    tx.onRollback([this] { abierta_en_memoria(); });
    // Header, lines and payments are stored open first, in that order, all inside the caller's
    // unit.
    if (!aplique_encabezado(tx) || !aplique_lineas(tx) || !aplique_pagos(tx))
        return 0;

    // The close is a second header update, sent only after the lines and payments are already in
    // the unit.
    CFactura->edit();
    CFactura->setValue(QStringLiteral("FACT_TRANSMIT"), QStringLiteral("N"));
    CFactura->post();
    if (CFactura->applyUpdates(tx) != 0)
        return 0;
    const qint64 ticket = id();
    bool ok = false;
    const qint64 factura =
        m_conexion
            ->scalar(QStringLiteral("SELECT FACT_UUID FROM FACTURAS_POS WHERE FACT_ID = :id"),
                     {{QStringLiteral("id"), ticket}}, &ok, &tx)
            .toLongLong();
    // A failed read or a FACT_UUID of 0 returns 0, so the caller sees no invoice.
    if (!ok || factura == 0)
        return 0;
    // Reloading waits for the commit, so after a rollback the ticket in memory is left as the
    // rollback callback set it.
    tx.onCommit([this, ticket] { abrir(ticket); });
    return factura;
}

bool TicketStore::cerrada_en_otra_caja()
{
    // A ticket already known closed, or never saved, is not asked about.
    if (m_cerrada || id() == 0)
        return false;
    bool ok = false;
    // Read without a transaction.
    const QVariant estado =
        m_conexion->scalar(QStringLiteral("SELECT FACT_TRANSMIT FROM FACTURAS_POS WHERE FACT_ID = :id"),
                           {{QStringLiteral("id"), id()}}, &ok);
    // Only a stored "N" counts; a failed read, a missing row or an open value all give false.
    if (!ok || estado.isNull() || abierta(estado))
        return false;
    // Reloading reads the stored "N", which sets m_cerrada, so later saves write nothing.
    abrir(id());
    return true;
}

qint64 TicketStore::cerrar()
{
    termine_edicion();
    // The message is shown only when a close would otherwise be attempted: a ticket with no lines,
    // or already closed, falls through and cerrar(tx) returns 0 without a word.
    if (falta_pago() && !m_cerrada && lineas() > 0) {
        ui::Messages::warning(QString::fromUtf8(kSinPago));
        return 0;
    }
    qint64 factura = 0;
    // factura is captured by reference; a false from the lambda makes runUnit report failure.
    const bool cerrada = data::runUnit(*m_conexion, [&](data::Transaction &tx) {
        factura = cerrar(tx);
        return factura != 0;
    });
    // An invoice id read inside a unit that then did not commit is discarded: e.g. 812 read but
    // the commit failed gives 0.
    return cerrada ? factura : 0;
}

} // namespace kelvaro::till
