#pragma once

#include <QString>
#include <optional>

namespace kelvaro::accounting {

// The two charts of accounts: the local one (Decree 2649, CUENTAS) and the NIIF one (CUENTAS_NIIF).
enum class Plan { Local, Niif };

inline QString tabla_cuentas(Plan p)
{
    return p == Plan::Niif ? QStringLiteral("CUENTAS_NIIF") : QStringLiteral("CUENTAS");
}

// The kind of standard chart a value of CONTABILIDAD/GENERAL "TIPO DE PUC A UTILIZAR" names: COMERCIAL
// 1, OFICIAL 2, COOPERATIVO 3, SERVICIOSP 4, anything else 5.
int tipo_puc(const QString &valor);

// Why an account cannot be deleted, as the user reads it ("La cuenta '110505' ya tiene movimientos y no
// puede ser eliminada."); empty when nothing uses it (voucher lines of its book, pending postings,
// opening balances, voucher templates, posting rules). The database refuses the delete of an account in
// use too; this tells the user before. nullopt when it could not be asked (the error has been shown).
std::optional<QString> motivo_para_no_borrar(Plan plan, const QString &cuenta);

} // namespace kelvaro::accounting
