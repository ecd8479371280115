#pragma once

namespace kelvaro::till {

// Registers the main window's commands whose windows this subsystem builds: "Factura".
void registrar_comandos();
// Registers the key prompts (the supervisor's key, the user's password that unlocks the screen).
void registrar_claves();

} // namespace kelvaro::till
