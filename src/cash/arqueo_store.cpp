/*
 * Keeps one cash count in two datasets, header CArqueo and lines CArqueodet, and writes it to the
 * database. The constructor opens them on id -1 so the fields exist. nuevo or recupere_pendiente
 * then inserts an id-0 header, lineas_de_denominaciones and cambie_cantidad fill the lines, and
 * cambie edits header values. grabe posts pending edits, takes a real id, stamps it on every row
 * and applies both datasets in one transaction, putting id 0 back on failure. A count left unsaved
 * is stored under id 0 and is deleted in the same transaction that stores its recovered copy.
 * anule_arqueo and elimine_arqueo change stored counts directly, after placing a reason in the
 * transaction's context.
 */
#include "cash/arqueo_store.h"

#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/data/transaction.h"

namespace kelvaro::cash {

using data::Dataset;

std::vector<Denominacion> lea_denominaciones(data::Connection &db)
{
    std::vector<Denominacion> lista;
    Dataset ds(&db);
    ds.setCommandText(
        QStringLiteral("SELECT DENO_ID, DENO_NOMBRE, DENO_MONTO FROM DENOMINACIONES ORDER BY DENO_ID"));
    ds.setPacketRecords(0);
    // A failed read returns an empty list with no message.
    if (!ds.open())
        return lista;
    for (bool hay = ds.first(); hay && !ds.eof(); hay = ds.next())
        lista.push_back({ds.integer(QStringLiteral("DENO_ID")), ds.text(QStringLiteral("DENO_NOMBRE")),
                         ds.money(QStringLiteral("DENO_MONTO"))});
    return lista;
}

ArqueoStore::ArqueoStore(data::Connection *db, QObject *parent)
    : QObject(parent)
    , CArqueo(new Dataset(db, this))
    , CArqueodet(new Dataset(db, this))
    , m_db(db)
{
    CArqueo->setObjectName(QStringLiteral("CArqueo"));
    CArqueo->setCommandText(QStringLiteral("SELECT * FROM ARQUEO_CAJA WHERE ARQC_ID = :ID"));
    CArqueodet->setObjectName(QStringLiteral("CArqueodet"));
    CArqueodet->setCommandText(QStringLiteral(
        "SELECT D.DENO_NOMBRE, L.ARQD_CANT, L.ARQD_TOTAL, L.ARQD_OBS, L.ARQC_ID, L.ARQD_ITEM, L.DENO_ID, "
        "L.ARQD_MONTO, L.ARQD_ANULADO, L.ARQD_TRANSMIT FROM ARQUEO_CAJA_DET L LEFT JOIN DENOMINACIONES D ON "
        "D.DENO_ID = L.DENO_ID WHERE L.ARQC_ID = :ARQC_ID ORDER BY L.ARQD_ITEM"));
    // Only ARQUEO_CAJA_DET is written. DENO_NOMBRE comes from the join and is marked read-only, so
    // applying the lines leaves it out.
    CArqueodet->setUpdateTable(QStringLiteral("ARQUEO_CAJA_DET"));
    CArqueodet->setReadOnlyFields({QStringLiteral("DENO_NOMBRE")});
    for (Dataset *d : {CArqueo, CArqueodet})
        d->setPacketRecords(0);
    // Open from the start, without a count: the windows lay their grids out on the fields.
    abra(-1);
}

bool ArqueoStore::abra(qint64 id)
{
    CArqueo->setParam(QStringLiteral("ID"), id);
    CArqueodet->setParam(QStringLiteral("ARQC_ID"), id);
    // Every reopen forgets a recovered count; recupere_pendiente sets the flag again only after
    // its own abra(-1).
    m_recuperado = false;
    // Both open even without a count: the lines' fields are needed to insert new ones.
    const bool cabecera = CArqueo->open();
    const bool lineas = CArqueodet->open();
    // Both opens are attempted even when the first fails; true only when both succeeded and the
    // header has a row.
    return cabecera && lineas && !CArqueo->isEmpty();
}

void ArqueoStore::nuevo(const QDate &fecha, const QTime &hora, const QString &usuario)
{
    // Ids are never negative: the datasets open empty, ready for the new rows.
    abra(-1);
    // Item numbering starts again, so the first line of a new count is item 1.
    contador_lineas = 0;
    CArqueo->insert();
    // Id 0 marks the count as not yet stored; grabe replaces it with the real id.
    CArqueo->setValue(QStringLiteral("ARQC_ID"), 0);
    CArqueo->setValue(QStringLiteral("ARQC_FECHA"), fecha);
    CArqueo->setValue(QStringLiteral("ARQC_HORA"), hora);
    for (const char *campo : {"ARQC_ANULADO", "ARQC_TRANSMIT", "NUM_OK"})
        CArqueo->setValue(QLatin1String(campo), QStringLiteral("N"));
    for (const char *campo : {"ARQC_CONSPEND", "ARQC_EGRPEND", "ARQC_SALDO", "ARQC_BASE"})
        CArqueo->setValue(QLatin1String(campo), QVariant::fromValue(Money()));
    CArqueo->setValue(QStringLiteral("ARQC_USUARIO"), usuario);
    // Posting keeps the row among the dataset's pending changes; nothing reaches the database
    // until grabe applies them.
    CArqueo->post();
}

bool ArqueoStore::hay_pendiente()
{
    // Loads the id-0 count into the datasets, replacing whatever they held; true only when it
    // exists.
    return abra(0);
}

void ArqueoStore::recupere_pendiente()
{
    // Meant to follow a true hay_pendiente: the rows copied here are the stored pending count,
    // taken before abra(-1) clears the datasets.
    const QVariantMap cabecera = CArqueo->rowValues(0);
    std::vector<QVariantMap> lineas;
    int ultimo = 0;
    for (int i = 0; i < CArqueodet->recordCount(); ++i) {
        lineas.push_back(CArqueodet->rowValues(i));
        // Keeps the highest item. With items 1, 2 and 5 it is 5, so the next line added takes 6.
        ultimo = qMax(ultimo, lineas.back().value(QStringLiteral("ARQD_ITEM")).toInt());
    }
    // Reopening empty turns the copies into inserts, so grabe writes them as new rows under a
    // fresh id.
    abra(-1);
    CArqueo->insert();
    for (auto it = cabecera.cbegin(); it != cabecera.cend(); ++it)
        CArqueo->setValue(it.key(), it.value());
    CArqueo->post();
    for (const QVariantMap &linea : lineas) {
        CArqueodet->append();
        for (auto it = linea.cbegin(); it != linea.cend(); ++it)
            CArqueodet->setValue(it.key(), it.value());
        CArqueodet->post();
    }
    contador_lineas = ultimo;
    m_recuperado = true;
}

bool ArqueoStore::borre_pendiente()
{
    return m_db->exec(QStringLiteral("DELETE FROM ARQUEO_CAJA WHERE ARQC_ID = 0"));
}

QVariant ArqueoStore::valor(const QString &campo) const
{
    return CArqueo->value(campo);
}

void ArqueoStore::cambie(const QString &campo, const QVariant &valor)
{
    // With no header row the change is dropped, for example before nuevo or after an abra that
    // found nothing.
    if (CArqueo->isEmpty())
        return;
    CArqueo->edit();
    CArqueo->setValue(campo, valor);
    CArqueo->post();
}

void ArqueoStore::lineas_de_denominaciones(const std::vector<Denominacion> &denominaciones)
{
    // A line still in edit or insert is cancelled so the removals below start from browse.
    if (CArqueodet->state() != Dataset::State::Browse)
        CArqueodet->cancel();
    while (!CArqueodet->isEmpty()) {
        CArqueodet->first();
        CArqueodet->remove();
    }
    const QVariant id = valor(QStringLiteral("ARQC_ID"));
    for (const Denominacion &d : denominaciones) {
        CArqueodet->append();
        CArqueodet->setValue(QStringLiteral("ARQC_ID"), id);
        CArqueodet->setValue(QStringLiteral("ARQD_ITEM"), ++contador_lineas);
        CArqueodet->setValue(QStringLiteral("ARQD_CANT"), 0);
        CArqueodet->setValue(QStringLiteral("ARQD_ANULADO"), QStringLiteral("N"));
        CArqueodet->setValue(QStringLiteral("ARQD_TRANSMIT"), QStringLiteral("N"));
        CArqueodet->setValue(QStringLiteral("DENO_ID"), d.id);
        CArqueodet->setValue(QStringLiteral("DENO_NOMBRE"), d.nombre);
        CArqueodet->setValue(QStringLiteral("ARQD_MONTO"), QVariant::fromValue(d.monto));
        CArqueodet->setValue(QStringLiteral("ARQD_TOTAL"), QVariant::fromValue(Money()));
        CArqueodet->post();
    }
    // Leaves the cursor on the first line.
    CArqueodet->first();
}

bool ArqueoStore::cambie_cantidad(int fila, int cantidad)
{
    // A row outside the dataset returns false with nothing changed.
    if (!CArqueodet->setRecNo(fila))
        return false;
    const std::optional<Money> total = total_linea(cantidad, CArqueodet->money(QStringLiteral("ARQD_MONTO")));
    if (!total)
        return false;
    // Edit is entered only from browse; a row already in insert or edit keeps that state and is
    // posted as it is.
    if (CArqueodet->state() == Dataset::State::Browse)
        CArqueodet->edit();
    CArqueodet->setValue(QStringLiteral("ARQD_CANT"), cantidad);
    CArqueodet->setValue(QStringLiteral("ARQD_TOTAL"), QVariant::fromValue(*total));
    return CArqueodet->post();
}

TotalesArqueo ArqueoStore::totales() const
{
    std::vector<Money> montos;
    // Reads every line's ARQD_TOTAL by row and column index, without moving the dataset's cursor.
    const int total = CArqueodet->fieldIndex(QStringLiteral("ARQD_TOTAL"));
    for (int i = 0; i < CArqueodet->recordCount(); ++i)
        montos.push_back(Money::fromVariant(CArqueodet->value(i, total)));
    return totales_arqueo(montos, Money::fromVariant(valor(QStringLiteral("ARQC_CONSPEND"))),
                          Money::fromVariant(valor(QStringLiteral("ARQC_EGRPEND"))),
                          Money::fromVariant(valor(QStringLiteral("ARQC_SALDO"))));
}

void ArqueoStore::ponga_id(qint64 id)
{
    // The header first, then each line in turn; the lines' cursor ends on the last row.
    cambie(QStringLiteral("ARQC_ID"), id);
    for (int i = 0; i < CArqueodet->recordCount(); ++i) {
        CArqueodet->setRecNo(i);
        CArqueodet->edit();
        CArqueodet->setValue(QStringLiteral("ARQC_ID"), id);
        CArqueodet->post();
    }
}

qint64 ArqueoStore::grabe()
{
    // Pending edits are posted first; a post that fails returns 0 before any transaction starts.
    for (Dataset *d : {CArqueo, CArqueodet})
        if (d->state() != Dataset::State::Browse && !d->post())
            return 0;
    qint64 id = 0;
    QString numero;
    const bool grabado = data::runUnit(*m_db, [&](data::Transaction &tx) {
        // The count an earlier window left unsaved goes in the unit that stores it again.
        if (m_recuperado && !m_db->exec(QStringLiteral("DELETE FROM ARQUEO_CAJA WHERE ARQC_ID = 0"), {}, &tx))
            return false;
        bool ok = false;
        // CAMBIE_ID_ARQUEO supplies the new id; a failed read or an id of 0 or less aborts the
        // unit.
        id = m_db->scalar(QStringLiteral("SELECT ID FROM CAMBIE_ID_ARQUEO"), {}, &ok, &tx).toLongLong();
        if (!ok || id <= 0)
            return false;
        // The id is set on the rows before applying them, so the header and its lines are written
        // with it.
        ponga_id(id);
        // A non-zero result from either applyUpdates means rows failed, and the whole unit is
        // abandoned.
        if (CArqueo->applyUpdates(tx) != 0 || CArqueodet->applyUpdates(tx) != 0)
            return false;
        // The number is read back inside the unit, right after the header is written.
        numero = m_db->scalar(QStringLiteral("SELECT ARQC_NUMERO FROM ARQUEO_CAJA WHERE ARQC_ID = :id"),
                              {{QStringLiteral("id"), id}}, &ok, &tx)
                     .toString();
        return ok;
    });
    if (!grabado) {
        // Nothing was stored: the count waits again as it was, without an id.
        ponga_id(0);
        return 0;
    }
    m_recuperado = false;
    m_numero = numero;
    return id;
}

namespace {

// One statement on a count, in a unit that first leaves the reason where the count's audit reads it.
bool con_razon(data::Connection &db, qint64 id, const QString &razon, const QString &sql,
               const QVariantMap &parametros)
{
    return data::runUnit(db, [&](data::Transaction &tx) {
        // With an empty reason only the statement runs.
        if (!razon.isEmpty()) {
            // Read, not only run: the engine sets the context as it fetches the row.
            bool ok = false;
            db.scalar(QStringLiteral(
                          "SELECT RDB$SET_CONTEXT('USER_TRANSACTION', :clave, :razon) FROM RDB$DATABASE"),
                      {{QStringLiteral("clave"), QStringLiteral("RAZON_67_%1").arg(id)},
                       {QStringLiteral("razon"), razon}},
                      &ok, &tx);
            if (!ok)
                return false;
        }
        // Runs in the unit where the context key was set: for count 42 the key is RAZON_67_42.
        return db.exec(sql, parametros, &tx);
    });
}

} // namespace

bool anule_arqueo(data::Connection &db, qint64 id, const QString &usuario, const QString &razon)
{
    // Annulling also overwrites ARQC_USUARIO with the user given.
    return con_razon(db, id, razon,
                     QStringLiteral("UPDATE ARQUEO_CAJA SET ARQC_ANULADO = 'S', ARQC_USUARIO = :usuario "
                                    "WHERE ARQC_ID = :id"),
                     {{QStringLiteral("usuario"), usuario}, {QStringLiteral("id"), id}});
}

bool elimine_arqueo(data::Connection &db, qint64 id, const QString &razon)
{
    // Deletes by id alone; this call does not check the annulled state.
    return con_razon(db, id, razon, QStringLiteral("DELETE FROM ARQUEO_CAJA WHERE ARQC_ID = :id"),
                     {{QStringLiteral("id"), id}});
}

} // namespace kelvaro::cash
