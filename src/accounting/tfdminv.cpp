/*
 * Builds the stock data module with no datasets of its own, configuring providers only when the
 * main module exists; destruction clears the global pointer.
 */
#include "accounting/tfdminv.h"

#include "core/tfdm.h"

TfdmInv *fdmInv = nullptr;

TfdmInv::TfdmInv(QObject *parent)
    : TfdmArea(kelvaro::accounting::Area::Inventario, "fdmInv",
               {"INTERFAZ_INVENTARIO", "ININ_ID", "ININ_NOMBRE"}, false, parent)
{
    if (fdm)
        fdm->ConfigurarProviders(this);
}

TfdmInv::~TfdmInv()
{
    if (fdmInv == this)
        fdmInv = nullptr;
}
