/*
 * Holds the review rules for the lines of a pending posting: the data each account demands,
 * amounts computed from a base and a percentage, and the balance of each book. It also turns a
 * pending posting into a voucher through reemplace_comprobante. contabilice_sin_revision does this
 * inside the document's unit, behind a savepoint, so a refusal undoes only itself.
 * revise_contabilizacion opens the review window afterwards and passes the document to it through
 * fields of fdm.
 */
#include "accounting/posting_review.h"

#include "accounting/tfcontabiliza.h"
#include "core/tfdm.h"
#include "platform/data/connection.h"
#include "platform/data/statement.h"
#include "platform/data/transaction.h"
#include "platform/ui/modal.h"

namespace kelvaro::accounting {

namespace {

const Money cien = Money::fromInt(100);

// Debits and credits keep two decimals, as the voucher's lines do.
Money porcentaje_de(Money base, Money porc)
{
    // Example: a base of 1,000,000 at 2.5 gives 1,000,000 × 2.5 / 100 = 25,000.00. Rounding to two
    // decimals is done last.
    return base.multiplied(porc).divided(cien).rounded(2);
}

} // namespace

QString revise_linea(const LineaContable &l, const std::optional<ExigenciasCuenta> &cuenta)
{
    const bool conValor = !l.debitos.isZero() || !l.creditos.isZero();
    // Checks run in a fixed order and the first failure is returned. A line with neither an
    // account nor an amount is an empty row and passes.
    if (l.cuenta.isEmpty())
        return conValor ? QStringLiteral("Debe indicar una cuenta para el movimiento.") : QString();
    if (!cuenta)
        return QString(); // an account the chart does not have is not checked here
    // A withholding account needs a third party, a base and a percentage, checked before the
    // account's other demands.
    if (cuenta->retencion) {
        if (l.tercero.isEmpty())
            return QStringLiteral("Debe indicar un NIT para el movimiento.");
        if (l.base.isZero())
            return QStringLiteral("Debe indicar una base para el movimiento.");
        if (l.porc.isZero())
            return QStringLiteral("Debe indicar un porcentaje para el movimiento.");
    }
    if (cuenta->tercero && l.tercero.isEmpty())
        return QStringLiteral("Debe indicar un NIT para el movimiento.");
    // A missing project or a missing center alone is enough to refuse the line.
    if (cuenta->centro && (l.proyecto.isEmpty() || l.centro.isEmpty()))
        return QStringLiteral("Debe indicar un Proyecto-Centro para el movimiento.");
    // The amount check comes last, so a line lacking both data and an amount reports the missing
    // data first.
    if (!conValor)
        return QStringLiteral("Debe indicar un valor débito o crédito para la cuenta ") + l.cuenta +
               QStringLiteral(" o eliminar el registro completo.");
    return QString();
}

void aplique_base(LineaContable &l, const std::optional<ExigenciasCuenta> &cuenta)
{
    // The account's percentage is applied only when the line has none, so a percentage the user
    // typed is kept. The amounts are recomputed in every case.
    if (cuenta && l.porc.isZero() && l.base >= cuenta->basemin)
        l.porc = cuenta->porc;
    aplique_porcentaje(l);
}

void aplique_porcentaje(LineaContable &l)
{
    // A zero or negative percentage changes nothing. A zero base also leaves the existing amounts
    // untouched.
    if (l.porc <= Money())
        return;
    if (l.base > Money()) {
        l.debitos = porcentaje_de(l.base, l.porc);
        l.creditos = Money();
    } else if (l.base < Money()) {
        l.debitos = Money();
        l.creditos = porcentaje_de(-l.base, l.porc);
    }
}

std::pair<Money, Money> sugiera_db_cr(Money debitos, Money creditos)
{
    const Money diferencia = debitos - creditos;
    // Example: debits 500 and credits 300 give a difference of 200, proposed as a credit of 200.
    // More credits than debits put the difference on the debit side, and equal sums give 0 and 0.
    if (diferencia > Money())
        return {Money(), diferencia};
    return {-diferencia, Money()};
}

std::optional<Descuadre> revise_cuadre(const QVector<LineaContable> &lineas)
{
    Money debitos[2], creditos[2];
    for (const LineaContable &l : lineas) {
        const int libro = es_niif(l.item) ? 1 : 0;
        debitos[libro] += l.debitos;
        creditos[libro] += l.creditos;
    }
    // The local book is checked first, so when both books are off only the local message is
    // returned.
    if (debitos[0] != creditos[0])
        return Descuadre{QStringLiteral("No puede grabar un comprobante descuadrado"), false};
    if (debitos[1] != creditos[1])
        return Descuadre{QStringLiteral("No puede grabar un comprobante NIIF descuadrado"), true};
    return std::nullopt;
}

namespace {

// The older voucher of the pending posting's document goes and the new one is made, by the database, so
// that a user who may not touch vouchers still stores his review.
const QString reemplazo = QStringLiteral("select enco_consec from reemplace_comprobante(:idcnt)");

} // namespace

qint64 registre_comprobante(data::Transaction &tx, qint64 idcnt)
{
    bool ok = false;
    const QVariant consec = tx.connection()->scalar(reemplazo, {{QStringLiteral("idcnt"), idcnt}}, &ok, &tx);
    return ok ? consec.toLongLong() : 0;
}

bool contabilice_sin_revision(data::Transaction &tx, const ResultadoContable &r)
{
    // There is nothing to make when no pending posting exists, a review was asked for, or the unit
    // has already failed.
    if (r.idcnt == 0 || r.revisar || tx.failed())
        return false;
    data::Connection &c = *tx.connection();
    // Statements of their own: what fails here is not a failure of the document's unit.
    const auto corra = [&](const QString &sql, const QVariantMap &params, QVariant &salida) {
        data::Statement s(c);
        if (!s.prepare(sql, tx))
            return false;
        if (s.returnsRows()) {
            if (!s.open(tx, params))
                return false;
            const data::Statement::Fetched f = s.fetch();
            salida = f == data::Statement::Fetched::Row ? s.value(0) : QVariant();
            s.close();
            return f != data::Statement::Fetched::Failed;
        }
        if (!s.execute(tx, params))
            return false;
        salida = s.value(0);
        return true;
    };
    // The review's own check: both books balance, unless the company allows otherwise.
    if (fdm &&
        fdm->configuracion(QStringLiteral("CONTABILIDAD"), QStringLiteral("GENERAL"),
                           QStringLiteral("PERMITIR COMPROBANTES DESCUADRADOS")) != QLatin1String("SI")) {
        QVariant descuadrados;
        if (!corra(QStringLiteral(
                       "select count(*) from (select cnde_item >= 100000 as niif from contabilizacion_det "
                       "where cntb_id = :idcnt group by 1 "
                       "having sum(cnde_debitos) <> sum(cnde_creditos))"),
                   {{QStringLiteral("idcnt"), r.idcnt}}, descuadrados) ||
            descuadrados.toInt() != 0)
            return false;
    }
    // What the database refuses is undone alone: the document stays, with its proposal to review.
    QVariant nada, consec;
    // If the savepoint cannot be set, nothing has been written yet and the function stops here.
    if (!corra(QStringLiteral("SAVEPOINT REVISION_CONTABLE"), {}, nada))
        return false;
    // A voucher id of 0 counts as a refusal, just like a failed call.
    const bool hecho =
        corra(reemplazo, {{QStringLiteral("idcnt"), r.idcnt}}, consec) && consec.toLongLong() != 0;
    corra(hecho ? QStringLiteral("RELEASE SAVEPOINT REVISION_CONTABLE")
                : QStringLiteral("ROLLBACK TO SAVEPOINT REVISION_CONTABLE"),
          {}, nada);
    // The release or rollback step's own result is not used; tx.failed() decides the final answer.
    return hecho && !tx.failed();
}

bool revise_contabilizacion(QWidget *dueno, int tipo, qint64 id)
{
    // The window reads the document to review from these fields of fdm, so they are set before the
    // window is built.
    fdm->tipo_contabilizacion = tipo;
    fdm->id_contabilizacion = id;
    Tfcontabiliza ventana(dueno);
    // A window that reports nothing to show after construction is never run.
    if (!ventana.mostrar_ventana)
        return false;
    return ui::Modal::exec(&ventana) == QDialog::Accepted;
}

} // namespace kelvaro::accounting
