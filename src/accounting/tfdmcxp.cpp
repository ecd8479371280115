/*
 * Builds the payables data module on the shared area base with one audit dataset, and clears the
 * global pointer when this instance goes.
 */
#include "accounting/tfdmcxp.h"

#include "core/tfdm.h"

Tfdmcxp *fdmcxp = nullptr;

Tfdmcxp::Tfdmcxp(QObject *parent)
    : TfdmArea(kelvaro::accounting::Area::CxPagar, "fdmcxp", {"INTERFAZ_CXPAGAR", "INCP_ID", "INCP_NOMBRE"},
               true, parent)
{
    CAudit = crear("CAudit");
    if (fdm)
        fdm->ConfigurarProviders(this);
}

Tfdmcxp::~Tfdmcxp()
{
    if (fdmcxp == this)
        fdmcxp = nullptr;
}
