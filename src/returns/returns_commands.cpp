/*
 * Builds the return entry's core::Comando and hands it to core::Comandos::registrar; its crear
 * function returns a new parentless Tfdevolucion each time it is called.
 */
#include "returns/returns_commands.h"

#include "core/commands.h"
#include "returns/tfdevolucion.h"

namespace kelvaro::returns {

void registrar_comandos()
{
    core::Comando devolucion;
    devolucion.titulo = QStringLiteral("Devolución");
    devolucion.modulo = QStringLiteral("FACTURACION");
    devolucion.opcion = 40;
    devolucion.sin_derecho = core::SinDerecho::ClaveDevolucion;
    devolucion.crear = []() -> QWidget * { return new Tfdevolucion; };
    core::Comandos::registrar(devolucion);
}

} // namespace kelvaro::returns
