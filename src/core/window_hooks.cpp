/*
 * Keeps a single process-wide table from window class names to the functions that open those
 * windows. Registering replaces any earlier entry, the lookups treat an empty function as missing,
 * and olvidar_ventanas swaps in an empty table.
 */
#include "core/window_hooks.h"

#include "core/registry.h"

namespace kelvaro::core {

namespace {
Registro<QString, AbrirVentana> &ventanas()
{
    static Registro<QString, AbrirVentana> r;
    return r;
}
} // namespace

void registrar_ventana(const QString &clase, AbrirVentana abrir)
{
    ventanas().registrar(clase, std::move(abrir));
}

bool ventana_disponible(const QString &clase)
{
    const AbrirVentana *a = ventanas().buscar(clase);
    // A name that is registered with an empty function counts as unavailable.
    return a && *a;
}

bool abrir_ventana(const QString &clase, QWidget *llamador)
{
    const AbrirVentana *a = ventanas().buscar(clase);
    if (!a || !*a)
        return false;
    (*a)(llamador);
    return true;
}

void olvidar_ventanas()
{
    ventanas() = Registro<QString, AbrirVentana>();
}

} // namespace kelvaro::core
