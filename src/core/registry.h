#pragma once

#include <map>
#include <utility>

namespace kelvaro::core {

// What subsystems register for core to call without knowing them: one entry per key, filled as the
// program is assembled; a later registration of a key replaces the earlier one.
template<class Clave, class Valor>
class Registro
{
public:
    void registrar(const Clave &clave, Valor valor) { m_tabla[clave] = std::move(valor); }
    // The entry of a key; null when none was registered.
    const Valor *buscar(const Clave &clave) const
    {
        const auto it = m_tabla.find(clave);
        return it == m_tabla.end() ? nullptr : &it->second;
    }

private:
    std::map<Clave, Valor> m_tabla;
};

} // namespace kelvaro::core
