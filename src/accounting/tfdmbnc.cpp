/*
 * The bank module builds its datasets and registers them through the main module when it exists.
 * It chooses interfaces by bank account as well as by type and prefix, so it passes no interface
 * table to TfdmArea and supplies its own abre_interfaz. It reads its errors through its own
 * scratch dataset.
 */
#include "accounting/tfdmbnc.h"

#include "core/tfdm.h"

Tfdmbnc *fdmbnc = nullptr;

Tfdmbnc::Tfdmbnc(QObject *parent)
    : TfdmArea(kelvaro::accounting::Area::Bancos, "fdmbnc", {}, true, parent)
{
    CInterbanco = crear("CInterbanco");
    tbancos = crear("tbancos", QStringLiteral("SELECT * FROM BANCOS"));
    tcuentasbanco =
        crear("tcuentasbanco", QStringLiteral("SELECT * FROM CUENTAS_BANCO ORDER BY CUBA_CODCTA"));
    TDevolcheque =
        crear("TDevolcheque", QStringLiteral("SELECT * FROM DEVOLUCION_CHEQUES WHERE DVCH_ID = :ID"));
    if (fdm)
        fdm->ConfigurarProviders(this);
}

Tfdmbnc::~Tfdmbnc()
{
    // An instance assigned to fdmbnc later is left in place when an older one is destroyed.
    if (fdmbnc == this)
        fdmbnc = nullptr;
}

qint64 Tfdmbnc::abre_interfaz(int tido, int cuba_cod, const QString &prefijo, bool elegir)
{
    QString sql =
        QStringLiteral("select inba_id ID, inba_nombre NOMBRE from interfaz_bancos where tido_cod = :tido "
                       "and pref_pre = :prefijo");
    // Returned cheques numbered per prefix rather than per account take any account's interface.
    const bool sin_cuenta =
        tido == 77 && fdm->configuracion(QStringLiteral("BANCOS"), QStringLiteral("DEVOLUCIONES"),
                                         QStringLiteral("CONSECUTIVOS POR CUENTA")) != QLatin1String("SI");
    QVariantMap params{{QStringLiteral("tido"), tido}, {QStringLiteral("prefijo"), prefijo}};
    // Otherwise the account filter is added and bound. A returned cheque numbered per prefix binds
    // no cuenta parameter at all.
    if (!sin_cuenta) {
        sql += QStringLiteral(" and cuba_cod = :cuenta");
        params.insert(QStringLiteral("cuenta"), cuba_cod);
    }
    sql += QStringLiteral(" order by inba_id");
    QString tipo;
    fdm->nombre_tipo(tido, tipo);
    // CInterbanco is reopened, searched and closed by the shared chooser, exactly like CInterfaces
    // in the other areas.
    return elija_interfaz(CInterbanco, sql, params,
                          QStringLiteral("No se han definido interfaces para el documento") + tipo +
                              QStringLiteral("con prefijo ") + prefijo +
                              QStringLiteral(". No podrá grabar hasta no definirla."),
                          elegir);
}
