#pragma once

#include <QString>
#include <QVector>
#include <optional>
#include <utility>

#include "accounting/posting.h"
#include "platform/types/money.h"

class QWidget;

namespace kelvaro::data {
class Transaction;
}

// The review of a pending posting before it becomes a voucher, as every document that posts uses it:
//
//   // inside the document's unit of work, right after its posting method:
//   r = fdmfact->contabilice_factura(tx, factura, interfaz, fecha);
//   hecho = accounting::contabilice_sin_revision(tx, r);
//   ...
//   // once the unit has ended, when a proposal is left (review asked, or a check stopped it):
//   if (r.idcnt != 0 && !hecho)
//       accounting::revise_contabilizacion(this, 31, factura);
//
// A document saved without review keeps the document, its posting and its voucher in one unit. The review
// window stores the user's corrections, removes the document's older voucher and makes the new voucher in
// one unit of its own; when the database refuses, the window stays with the corrections and the older
// voucher stays as it was.
namespace kelvaro::accounting {

// In a pending posting, lines numbered below this belong to the local book, from it on to the NIIF book.
constexpr int primer_item_niif = 100000;
inline bool es_niif(int item)
{
    return item >= primer_item_niif;
}

// One line of a pending posting as the review's rules see it.
struct LineaContable
{
    int item = 0;
    QString cuenta;
    QString tercero;
    QString proyecto;
    QString centro;
    Money base;
    Money porc;
    Money debitos;
    Money creditos;
};

// What an account of either chart asks of the lines posted to it.
struct ExigenciasCuenta
{
    bool tercero = false;
    bool centro = false;
    bool retencion = false;
    QString tipo; // "A": a fixed-asset account
    Money basemin;
    Money porc;
};

// Why a line may not be stored as it stands (the message the user reads); empty when it may. `cuenta` is
// what its account asks, nullopt for an account the chart does not have (stored without checks). A line
// without an account is refused only when it carries an amount.
QString revise_linea(const LineaContable &l, const std::optional<ExigenciasCuenta> &cuenta);

// A base typed on a line: the account's percentage is taken when the line has none and the base reaches
// the account's minimum; then a positive base posts base x percentage as a debit, a negative one as a
// credit.
void aplique_base(LineaContable &l, const std::optional<ExigenciasCuenta> &cuenta);
// A percentage typed on a line: the same amounts from the base.
void aplique_porcentaje(LineaContable &l);
// F5 on a line without amounts: the difference of the book's sums, on the side that balances it (debit,
// credit).
std::pair<Money, Money> sugiera_db_cr(Money debitos, Money creditos);

// The refusal of a posting whose books do not balance ("No puede grabar un comprobante descuadrado", then
// the NIIF one), empty when both balance.
struct Descuadre
{
    QString mensaje;
    bool niif = false;
};
std::optional<Descuadre> revise_cuadre(const QVector<LineaContable> &lineas);

// The reviewed pending posting replaces its document's older voucher (lines of both books and header), in
// the caller's unit: the new voucher's id, 0 when the database refused it (the unit has failed).
qint64 registre_comprobante(data::Transaction &tx, qint64 idcnt);

// Inside the document's unit, after its posting method left `r`: when no review was asked and the pending
// posting passes the review's checks (both books balance, unless the company allows unbalanced vouchers),
// the voucher is made in the unit. True when it was; false leaves the pending posting and any older
// voucher untouched, for revise_contabilizacion once the unit has ended (a refusal of the database here
// is undone alone; it does not fail the document's unit). Shows nothing.
bool contabilice_sin_revision(data::Transaction &tx, const ResultadoContable &r);

// Once the document's unit has ended: the posting review window on the document's pending posting
// (Tfdm.revisar_contabilizacion says whether the user asked to review it; without review it saves by
// itself and shows only when a check stops it). True when the voucher was made; false when the user left
// it pending or there was nothing to show.
bool revise_contabilizacion(QWidget *dueno, int tipo, qint64 id);

} // namespace kelvaro::accounting
