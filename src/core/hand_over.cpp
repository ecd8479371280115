/*
 * Maps each document type to its registered hand-over field getter.
 */
#include "core/hand_over.h"

#include "core/registry.h"

namespace kelvaro::core {

namespace {
Registro<int, CampoEntrega> campos;
} // namespace

void registrar_entrega(int tido, CampoEntrega campo)
{
    campos.registrar(tido, std::move(campo));
}

QString *campo_entrega(int tido)
{
    const CampoEntrega *c = campos.buscar(tido);
    // A registered but empty function counts as none and yields null.
    return c && *c ? (*c)() : nullptr;
}

} // namespace kelvaro::core
