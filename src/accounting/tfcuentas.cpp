/*
 * Ties the shared account list to the local plan and adds its static picker.
 */
#include "accounting/tfcuentas.h"

#include "accounting/tfdmcnt.h"
#include "core/tfdm.h"

Tfcuentas::Tfcuentas(QWidget *parent)
    : ListaCuentas(kelvaro::accounting::Plan::Local, parent)
{}

std::optional<QString> Tfcuentas::elegir_cuenta(const QString &texto, QWidget *parent)
{
    // Both are set before the list is built.
    fdm->modo_seleccion = true;
    fdmcnt->texto_busqueda = texto;
    Tfcuentas lista(parent);
    return elija(lista);
}
