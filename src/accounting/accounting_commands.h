#pragma once

namespace kelvaro::accounting {

// Puts the accounting windows that open on their own (the charts, cost centres, concepts and norms) in
// the main window's table of commands, under their captions.
void registrar_comandos();

} // namespace kelvaro::accounting
