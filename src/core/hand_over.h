#pragma once

#include <QString>
#include <functional>

namespace kelvaro::core {

// The consult hand-over: where the taken-number check leaves the id of the document it found, so that the
// consult window of that type opens it. The fields live in the data modules of the subsystems that own the
// documents, which core does not know: each subsystem registers its own by document type.
//
//   kelvaro::core::registrar_entrega(61, [] { return fdmcja ? &fdmcja->id_recibo : nullptr; });
using CampoEntrega = std::function<QString *()>;

// Registers (or replaces) the field of a document type.
void registrar_entrega(int tido, CampoEntrega campo);
// The field of a type when the check runs; null when the type has none or its module does not exist.
QString *campo_entrega(int tido);

} // namespace kelvaro::core
