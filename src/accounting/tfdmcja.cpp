/*
 * The cash module builds its datasets and posts cash documents through the shared machinery, with
 * its own error list. A cash receipt takes the lowest interface of its prefix without asking,
 * either in the caller's unit or in one of its own. The module also reads a register's cash
 * balance for a date and warns when a payment exceeds it.
 */
#include "accounting/tfdmcja.h"

#include "core/tfdm.h"
#include "platform/data/connection.h"
#include "platform/data/lookup.h"
#include "platform/data/transaction.h"
#include "platform/ui/messages.h"

using kelvaro::Money;

Tfdmcja *fdmcja = nullptr;

Tfdmcja::Tfdmcja(QObject *parent)
    : TfdmArea(kelvaro::accounting::Area::Caja, "fdmcja", {"INTERFAZ_CAJA", "INCJ_ID", "INCJ_NOMBRE"}, true,
               parent)
{
    TTraslados = crear("TTraslados", QStringLiteral("SELECT * FROM TRASLADOS_CAJA WHERE TRCJ_ID = :ID"));
    TTrasladodet =
        crear("TTrasladodet", QStringLiteral("SELECT * FROM TRASLADOS_CAJA_DET WHERE TRCJ_ID = :TRCJ_ID"));
    Sidtraslado = crear("Sidtraslado", QStringLiteral("SELECT ID FROM CAMBIE_ID_TRASLACAJA"));
    QPrefijos = crear("QPrefijos");
    QDocencaja = crear("QDocencaja");
    CSaldoef = crear("CSaldoef");
    if (fdm)
        fdm->ConfigurarProviders(this);
}

Tfdmcja::~Tfdmcja()
{
    if (fdmcja == this)
        fdmcja = nullptr;
}

kelvaro::accounting::ResultadoContable Tfdmcja::contabilice_recicaja(kelvaro::data::Transaction &tx,
                                                                     qint64 id, const QString &prefijo,
                                                                     const QDate &fecha)
{
    bool ok = false;
    // Read on the unit's connection inside tx, so it sees the unit's own writes. min over no rows
    // is NULL, which toLongLong turns into 0.
    const qint64 interfaz =
        tx.connection()
            ->scalar(
                QStringLiteral("select min(incj_id) from interfaz_caja where tido_cod = 61 and pref_pre = "
                               ":prefijo"),
                {{QStringLiteral("prefijo"), prefijo}}, &ok, &tx)
            .toLongLong();
    // A failed query gives an empty result: nothing to show, and revisar_contabilizacion
    // untouched.
    if (!ok)
        return {};
    // With no interface nothing is posted and nothing waits for review; the warning reaches the
    // user through muestre.
    if (interfaz == 0) {
        fdm->revisar_contabilizacion = false;
        kelvaro::accounting::ResultadoContable r;
        r.aviso = QStringLiteral("Interfaz de recibo no encontrada. No se contabilizará el recibo.");
        return r;
    }
    // The literal must match this module's entry in the table of posting methods, as the macro's
    // stringised names do.
    return contabilice(tx, "contabilice_recicaja", id, interfaz, fecha);
}

qint64 Tfdmcja::contabilice_recicaja(qint64 id, const QString &prefijo, const QDate &fecha)
{
    return en_unidad_propia(
        [&](kelvaro::data::Transaction &tx) { return contabilice_recicaja(tx, id, prefijo, fecha); });
}

Money Tfdmcja::efectivo_caja(int caja, Money monto, const QDate &fecha)
{
    // The cash at the end of the day is what the register held before the next one began.
    const bool hay =
        kelvaro::data::lookup(CSaldoef, QStringLiteral("select * from saldo_en_efectivo(:caja, :fecha)"),
                              {{QStringLiteral("caja"), caja}, {QStringLiteral("fecha"), fecha.addDays(1)}});
    // Default Money when the function gives no row.
    const Money saldo = hay ? Money::fromVariant(CSaldoef->value(0, 0)) : Money();
    CSaldoef->close();
    // The warning stops nothing: the balance is returned all the same.
    if (fdm->configuracion(QStringLiteral("CAJA"), QStringLiteral("EGRESOS"),
                           QStringLiteral("VALIDAR EFECTIVO EN CAJA")) == QLatin1String("SI") &&
        saldo < monto)
        kelvaro::ui::Messages::warning(QStringLiteral("El saldo de efectivo es insuficiente."));
    // Without a balance the requested amount comes back unchanged.
    return hay ? saldo : monto;
}
