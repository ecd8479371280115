/*
 * Builds the receivables datasets and registers them through the main module when it exists.
 * Interfaces come from INTERFAZ_CARTERA through the shared chooser, and errors go through the main
 * module's scratch dataset.
 */
#include "accounting/tfdmcar.h"

#include "core/tfdm.h"

Tfdmcar *fdmcar = nullptr;

Tfdmcar::Tfdmcar(QObject *parent)
    : TfdmArea(kelvaro::accounting::Area::Cartera, "fdmcar", {"INTERFAZ_CARTERA", "INCA_ID", "INCA_NOMBRE"},
               false, parent)
{
    TGruposCart = crear("TGruposCart", QStringLiteral("SELECT * FROM GRUPO_CARTERA"));
    TPtosvend = crear("TPtosvend", QStringLiteral("SELECT * FROM COMISIONES_PUNTOS"));
    tnotacredito =
        crear("tnotacredito", QStringLiteral("SELECT * FROM NOTAS_CREDITO_CLIENTES WHERE NCCL_ID = :ID"));
    tnotadebito =
        crear("tnotadebito", QStringLiteral("SELECT * FROM NOTAS_DEBITO_CLIENTES WHERE NDCL_ID = :ID"));
    CAudit = crear("CAudit");
    QClienub = crear("QClienub");
    if (fdm)
        fdm->ConfigurarProviders(this);
}

Tfdmcar::~Tfdmcar()
{
    // Cleared only when it still points at this instance.
    if (fdmcar == this)
        fdmcar = nullptr;
}
