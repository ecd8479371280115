#pragma once

namespace kelvaro::till {

// Registers the main window's commands whose windows this subsystem builds: "Factura".
void registrar_comandos();

} // namespace kelvaro::till
