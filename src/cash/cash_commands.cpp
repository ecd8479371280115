/*
 * Registers the three cash windows as main-window commands; each entry gives a title, opens
 * modally and builds its window on the main window, and the closing entry adds a module, option
 * number and no-right rule and sets the document date before opening.
 */
#include "cash/cash_commands.h"

#include "cash/tfcierrevend.h"
#include "cash/tfinfartvend.h"
#include "cash/tfinfodev.h"
#include "core/commands.h"
#include "core/tfdm.h"
#include "core/tfprincipal.h"

namespace kelvaro::cash {

void registrar_comandos()
{
    core::Comando cierre;
    cierre.titulo = QStringLiteral("Cierre Vend.");
    cierre.modulo = QStringLiteral("FACTURACION");
    cierre.opcion = 115;
    cierre.sin_derecho = core::SinDerecho::ClaveCierre;
    cierre.apertura = core::Apertura::Modal;
    // Before the closing window is built, the document date takes the main window's working date.
    cierre.preparar = [](bool) { fdm->fecha_documento = fprincipal->fecha_trabajo; };
    cierre.crear = []() -> QWidget * { return new Tfcierrevend(fprincipal); };
    core::Comandos::registrar(cierre);

    core::Comando devoluciones;
    // The return and article reports set no module or option number, unlike the closing command.
    devoluciones.titulo = QStringLiteral("Dev. día");
    devoluciones.apertura = core::Apertura::Modal;
    devoluciones.crear = []() -> QWidget * { return new Tfinfodev(fprincipal); };
    core::Comandos::registrar(devoluciones);

    core::Comando articulos;
    articulos.titulo = QStringLiteral("VxArticulo");
    articulos.apertura = core::Apertura::Modal;
    articulos.crear = []() -> QWidget * { return new Tfinfartvend(fprincipal); };
    core::Comandos::registrar(articulos);
}

} // namespace kelvaro::cash
