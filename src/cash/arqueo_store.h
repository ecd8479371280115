#pragma once

#include <QDate>
#include <QObject>
#include <QString>
#include <QTime>
#include <vector>

#include "cash/arqueo_rules.h"
#include "platform/types/money.h"

namespace kelvaro::data {
class Connection;
class Dataset;
} // namespace kelvaro::data

namespace kelvaro::cash {

// A bill or coin of the denominations master.
struct Denominacion
{
    int id = 0;
    QString nombre;
    Money monto;
};
// Every denomination, in the order of their ids (the order they were created in).
std::vector<Denominacion> lea_denominaciones(data::Connection &db);

// One cash count in memory, header and lines, and the only writer of its rows. A new count waits in insert
// with id 0; grabe() stores it whole in one unit of work: the id from CAMBIE_ID_ARQUEO, the header (whose
// number the database takes under the prefix's lock) and its lines, all or nothing.
class ArqueoStore : public QObject
{
    Q_OBJECT
public:
    explicit ArqueoStore(data::Connection *db, QObject *parent = nullptr);

    // SELECT * FROM ARQUEO_CAJA WHERE ARQC_ID = :ID
    data::Dataset *CArqueo;
    // Its lines by item, each with the name of its denomination (read, never written): DENO_NOMBRE,
    // ARQD_CANT, ARQD_TOTAL, ARQD_OBS first, as the grid shows them, then the other columns.
    data::Dataset *CArqueodet;
    // Lines inserted since the count began; the next line takes the following item.
    int contador_lineas = 0;

    // Reads a stored count with its lines; false when there is none (or the reading failed).
    bool abra(qint64 id);
    // A new count: id 0, the date and time given, not annulled, pending amounts, balance and base 0.
    void nuevo(const QDate &fecha, const QTime &hora, const QString &usuario);
    // The stored count with id 0 (a count an earlier window left unsaved), if any: read into the datasets.
    bool hay_pendiente();
    // Takes that count up as a new one with its values and lines; its stored rows go when this one is saved.
    void recupere_pendiente();
    // Deletes the stored count with id 0 and its lines.
    bool borre_pendiente();
    bool recuperado() const { return m_recuperado; }

    // The header's value of a field, and a change of it (pending until the count is saved).
    QVariant valor(const QString &campo) const;
    void cambie(const QString &campo, const QVariant &valor);

    // The register changed: every line goes, and one line per denomination is inserted, with its value.
    void lineas_de_denominaciones(const std::vector<Denominacion> &denominaciones);
    // A line's pieces: its amount follows; false (nothing changed) when the amount would not fit.
    bool cambie_cantidad(int fila, int cantidad);

    // Totals of the lines and pending amounts against the header's balance.
    TotalesArqueo totales() const;

    // Stores the count; its id (0 when nothing was stored: the failure went to the error handler, the
    // count stays as it was, id 0).
    qint64 grabe();
    // The number the database gave the count stored last.
    QString numero() const { return m_numero; }

private:
    void ponga_id(qint64 id);

    data::Connection *m_db;
    bool m_recuperado = false;
    QString m_numero;
};

// Annuls a count and, when one is given, records the reason in its annul's audit row; one unit.
bool anule_arqueo(data::Connection &db, qint64 id, const QString &usuario, const QString &razon);
// Deletes an annulled count and its lines (administrators), the reason in its deletion's audit row.
bool elimine_arqueo(data::Connection &db, qint64 id, const QString &razon);

} // namespace kelvaro::cash
