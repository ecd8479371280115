/*
 * Keeps every registered command in one process-wide table, searched linearly by caption;
 * registering a known caption overwrites that entry in place, so each caption appears once.
 */
#include "core/commands.h"

#include <algorithm>

namespace kelvaro::core {

std::vector<Comando> &Comandos::tabla()
{
    static std::vector<Comando> t;
    return t;
}

void Comandos::registrar(const Comando &c)
{
    auto &t = tabla();
    const auto it = std::find_if(t.begin(), t.end(), [&](const Comando &x) { return x.titulo == c.titulo; });
    if (it != t.end())
        *it = c;
    else
        t.push_back(c);
}

const Comando *Comandos::buscar(const QString &titulo)
{
    const auto &t = tabla();
    const auto it = std::find_if(t.begin(), t.end(), [&](const Comando &x) { return x.titulo == titulo; });
    // The pointer points into the vector, so it lasts only until the next registration that
    // appends, or until limpiar.
    return it == t.end() ? nullptr : &*it;
}

void Comandos::limpiar()
{
    tabla().clear();
}

} // namespace kelvaro::core
