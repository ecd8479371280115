#pragma once

namespace kelvaro::accounting {

// Registers the consult hand-over fields of the area data modules with the document numbering: where
// the taken-number check of each document type leaves the id it found.
void registrar_entregas();

} // namespace kelvaro::accounting
