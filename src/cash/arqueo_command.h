#pragma once

class QWidget;

namespace kelvaro::cash {

// Puts the main window's "Arqueo" on its command bar: with the right CAJA 130 the count window opens at
// once; otherwise after the supervisor's closing key, bound to the register of the point of sale.
void registrar_comando_arqueo();

// The count the Z close asks for: the count window shown modally on the register the caller left in
// Tfdm::id_caja. QDialog::Accepted only once a count was saved; anything else (Esc, a window that could
// not open, a save that failed and was left) is Rejected.
int arqueo_de_cierre(QWidget *parent);

} // namespace kelvaro::cash
