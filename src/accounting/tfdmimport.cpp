/*
 * Builds the imports data module with one third-party dataset, configures providers when the main
 * module exists, and clears the global pointer on destruction.
 */
#include "accounting/tfdmimport.h"

#include "core/tfdm.h"

Tfdmimport *fdmimport = nullptr;

Tfdmimport::Tfdmimport(QObject *parent)
    : TfdmArea(kelvaro::accounting::Area::Importaciones, "fdmimport", {}, false, parent)
{
    CTerceros = crear("CTerceros");
    if (fdm)
        fdm->ConfigurarProviders(this);
}

Tfdmimport::~Tfdmimport()
{
    if (fdmimport == this)
        fdmimport = nullptr;
}
