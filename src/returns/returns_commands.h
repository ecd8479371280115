#pragma once

namespace kelvaro::returns {

// Puts the return entry on the main window's command bar: "Devolución", right FACTURACION 40, or the
// supervisor's returns key.
void registrar_comandos();

} // namespace kelvaro::returns
