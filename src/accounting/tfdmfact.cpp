/*
 * Builds the sales data module, posts sales invoices and answers customer surcharge and discount.
 * The constructor creates datasets with fixed statements: invoices, returns and tickets by :ID,
 * and their lines and payments by :FACT_ID. It also creates statement-less queries that the
 * windows fill. An invoice is posted through the transactional contabilice_factura, which first
 * decides whether a cash sale is posted now. The overload without a transaction runs it in its own
 * unit of work. Surcharge and discount both go through QRecargo, so each lookup replaces the
 * other's row.
 */
#include "accounting/tfdmfact.h"

#include "core/tfdm.h"
#include "platform/data/connection.h"
#include "platform/data/lookup.h"
#include "platform/data/transaction.h"

using kelvaro::Money;

Tfdmfact *fdmfact = nullptr;

Tfdmfact::Tfdmfact(QObject *parent)
    : TfdmArea(kelvaro::accounting::Area::Ventas, "fdmfact", {"INTERFAZ_VENTAS", "INVE_ID", "INVE_NOMBRE"},
               false, parent)
{
    TFacturas = crear("TFacturas", QStringLiteral("SELECT * FROM FACTURAS WHERE FACT_ID = :ID"));
    TFacturadetalle =
        crear("TFacturadetalle", QStringLiteral("SELECT * FROM FACTURAS_DETALLE WHERE FACT_ID = :FACT_ID"));
    TFactpago =
        crear("TFactpago", QStringLiteral("SELECT * FROM FACTURAS_CONTADO_PAGO WHERE FCNT_ID = :FACT_ID"));
    TDevolucion =
        crear("TDevolucion", QStringLiteral("SELECT * FROM DEVOLUCIONES_VENTAS WHERE DEVT_ID = :ID"));
    Tfactpos = crear("Tfactpos", QStringLiteral("SELECT * FROM FACTURAS_POS WHERE FACT_ID = :ID"));
    Tfactposdet =
        crear("Tfactposdet", QStringLiteral("SELECT * FROM FACTURAS_POS_DETALLE WHERE FACT_ID = :FACT_ID"));
    TFactpospag =
        crear("TFactpospag", QStringLiteral("SELECT * FROM FACTURAS_POS_PAGO WHERE FCNT_ID = :FACT_ID"));
    SIdfactpos = crear("SIdfactpos", QStringLiteral("SELECT ID FROM CAMBIE_ID_FACTPOS"));
    SAsigBoleta = crear("SAsigBoleta", QStringLiteral("EXECUTE PROCEDURE ASIGNE_BOLETAS(:IDF)"));
    TGrupvend = crear("TGrupvend", QStringLiteral("SELECT * FROM GRUPO_VENDEDOR"));
    THistoventas = crear("THistoventas", QStringLiteral("SELECT * FROM HISTORICO_VENTAS"));
    TPresventas = crear("TPresventas", QStringLiteral("SELECT * FROM PRESUPUESTO_VENTAS"));
    CAudit = crear("CAudit");
    QClavepos = crear("QClavepos");
    QEntregaf = crear("QEntregaf");
    QFormapFE = crear("QFormapFE");
    QVentasv = crear("QVentasv");
    QImprcert = crear("QImprcert");
    QImprSorteo = crear("QImprSorteo");
    QFtocert = crear("QFtocert");
    QRecargo = crear("QRecargo");
    if (fdm)
        fdm->ConfigurarProviders(this);
}

// Clears the global pointer only when it still points here, so destroying a second instance leaves
// the live one reachable.
Tfdmfact::~Tfdmfact()
{
    if (fdmfact == this)
        fdmfact = nullptr;
}

kelvaro::accounting::ResultadoContable
Tfdmfact::contabilice_factura(kelvaro::data::Transaction &tx, qint64 id, qint64 interfaz, const QDate &fecha)
{
    // A cash sale is posted with the day's other cash sales unless the company posts them one by one. An
    // invoice whose prefix has no authorisation is posted.
    bool ok = false;
    // Reads the cash flag of the newest authorisation (type 31) of the invoice's prefix: first 1
    // with the date descending picks the latest one when a prefix has several.
    const QString contado =
        tx.connection()
            ->scalar(QStringLiteral("select first 1 a.auto_contado from autorizaciones a join facturas f on "
                                    "f.pref_pre = a.pref_pre where a.tido_cod = 31 and f.fact_id = :id "
                                    "order by a.auto_fecha desc"),
                     {{QStringLiteral("id"), id}}, &ok, &tx)
            .toString()
            .trimmed();
    // A failed query posts nothing and returns an empty result.
    if (!ok)
        return {};
    // clang-format off
    if (contado == QLatin1String("S") &&
        fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("FACTURAS"),
                           QStringLiteral("CONTABILIZAR EN LINEA LAS FACTURAS DE VENTA Y DEVOLUCIONES DE CONTADO")) !=
            QLatin1String("SI")) {
        // clang-format on
        fdm->revisar_contabilizacion = false;
        // The cash sale is left unposted, and revisar_contabilizacion is cleared on the main
        // module before returning an empty result.
        return {};
    }
    // Every other invoice goes to the area's common posting under its method name, in the caller's
    // transaction.
    return contabilice(tx, "contabilice_factura", id, interfaz, fecha);
}

// Wraps the transactional overload in its own unit of work and returns the qint64 that
// en_unidad_propia gives back.
qint64 Tfdmfact::contabilice_factura(qint64 id, qint64 interfaz, const QDate &fecha)
{
    return en_unidad_propia(
        [&](kelvaro::data::Transaction &tx) { return contabilice_factura(tx, id, interfaz, fecha); });
}

namespace {

// A NIT or branch wider than its column names no customer (and bound as a parameter the engine would
// refuse it instead of finding nothing).
bool cabe(const QString &nit, const QString &sucursal = QString())
{
    // Example: a 21-character NIT or an 11-character branch answers false, and no query is run.
    return nit.size() <= 20 && sucursal.size() <= 10;
}

} // namespace

// The surcharge is read only when the widths fit and the lookup finds the branch row; otherwise
// the answer is a default Money.
Money Tfdmfact::recargo_cliente(const QString &nit, const QString &sucursal)
{
    return cabe(nit, sucursal) &&
                   kelvaro::data::lookup(
                       QRecargo,
                       QStringLiteral("SELECT CLSU_RECARGO FROM CLIENTE_SUCURSALES WHERE TERC_NIT = :nit "
                                      "AND CLCU_COD = :sucursal"),
                       {{QStringLiteral("nit"), nit}, {QStringLiteral("sucursal"), sucursal}})
               ? QRecargo->money(QStringLiteral("CLSU_RECARGO"))
               : Money();
}

// Same pattern on CLIENTES, reusing QRecargo, so a surcharge row read earlier is no longer current
// after this call.
Money Tfdmfact::descuento_cliente(const QString &nit)
{
    return cabe(nit) &&
                   kelvaro::data::lookup(
                       QRecargo, QStringLiteral("SELECT CLIE_DTOPOR FROM CLIENTES WHERE TERC_NIT = :nit"),
                       {{QStringLiteral("nit"), nit}})
               ? QRecargo->money(QStringLiteral("CLIE_DTOPOR"))
               : Money();
}
