#pragma once

namespace kelvaro::cash {

// Puts the commands of the cash subsystem's windows on the main window: "Cierre Vend." (the right
// FACTURACION 115 or the closing key), "Dev. día" and "VxArticulo" (anyone).
void registrar_comandos();

} // namespace kelvaro::cash
