/*
 * Binds the shared account list to the NIIF plan, with a static picker of its own over that plan.
 */
#include "accounting/tfcuentasniif.h"

#include "accounting/tfdmcnt.h"
#include "core/tfdm.h"

Tfcuentasniif::Tfcuentasniif(QWidget *parent)
    : ListaCuentas(kelvaro::accounting::Plan::Niif, parent)
{}

std::optional<QString> Tfcuentasniif::elegir_cuenta(const QString &texto, QWidget *parent)
{
    // Set ahead of building the list.
    fdm->modo_seleccion = true;
    fdmcnt->texto_busqueda = texto;
    Tfcuentasniif lista(parent);
    return elija(lista);
}
