#pragma once

#include <QDate>
#include <QString>
#include <QVariantMap>
#include <optional>
#include <vector>

#include "platform/types/money.h"

// The rules of a cash count that need no window: its totals, what a line and a typed amount may hold, and
// the search's statement.
namespace kelvaro::cash {

// The values a count shows and does not store.
struct TotalesArqueo
{
    Money contado;            // "Dinero contado:": the lines' amounts
    Money total;              // "Total arqueo:": money counted and the pending deposits and disbursements
    Money diferencia_inicial; // the system balance less the money counted
    Money diferencia_neta;    // the system balance less the count's total
};
TotalesArqueo totales_arqueo(const std::vector<Money> &montos, Money consignaciones, Money egresos,
                             Money saldo);

// The most an amount of a count holds (its columns keep 13 whole digits and 2 decimals).
Money monto_maximo();

// Pieces × value of one piece; nullopt when the line's amount would not fit.
std::optional<Money> total_linea(qint64 cantidad, Money monto);

// The pieces typed in a line: a whole number from 0 up (separators of thousands allowed); nullopt, with
// `why` in Spanish, for anything else.
std::optional<int> lea_cantidad(const QString &texto, QString *why);

// An amount typed in the count (pending deposits or disbursements, the base) or a denomination's value:
// the till's number format, from 0 to monto_maximo(), at most two decimals; an empty text is 0.
std::optional<Money> lea_monto(const QString &texto, QString *why);

// The search of counts.
enum class BuscarPor { Numero, Fecha, Concepto };
struct BusquedaArqueos
{
    int sucursal = 0; // the user's branch: only counts whose prefix is of that branch; 0 = every count
    QDate desde;
    QDate hasta;
    QString texto; // empty: no condition on the text
    BuscarPor por = BuscarPor::Concepto;
    bool cualquier_posicion = false; // the text anywhere; otherwise from that text on
};
struct Sentencia
{
    QString sql;
    QVariantMap parametros;
};
// One row per count with at least one line: ARQC_ID, PREF_PRE, ARQC_NUMERO, ARQC_FECHA, ARQC_CAJA,
// ARQD_MONTO (the lines' sum), ARQC_OBS, ARQC_ANULADO; the latest first. Under "Fecha" the text matches
// the date written yyyy/mm/dd.
Sentencia consulta_arqueos(const BusquedaArqueos &b);

} // namespace kelvaro::cash
