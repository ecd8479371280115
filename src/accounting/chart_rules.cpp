/*
 * Maps the PUC type setting to a number, and asks the database function cuenta_en_uso whether an
 * account of either chart is in use, turning its description into the sentence the user reads.
 */
#include "accounting/chart_rules.h"

#include "core/tfdm.h"

namespace kelvaro::accounting {

int tipo_puc(const QString &valor)
{
    static const char *const tipos[] = {"COMERCIAL", "OFICIAL", "COOPERATIVO", "SERVICIOSP"};
    for (int i = 0; i < 4; ++i)
        if (valor == QLatin1String(tipos[i]))
            return i + 1;
    // The comparison is exact and case-sensitive, so an empty value, a lower-case spelling or any
    // unknown value gives 5.
    return 5;
}

std::optional<QString> motivo_para_no_borrar(Plan plan, const QString &cuenta)
{
    bool ok = false;
    const QString descripcion =
        fdm->Kelvaro
            ->scalar(
                QStringLiteral("select descripcion from cuenta_en_uso(:cuenta, :libro)"),
                {{QStringLiteral("cuenta"), cuenta},
                 {QStringLiteral("libro"), plan == Plan::Niif ? QStringLiteral("N") : QStringLiteral("L")}},
                &ok)
            .toString()
            .trimmed();
    // A failed query gives nullopt, which is distinct from an empty description: an empty
    // description means the account is free.
    if (!ok)
        return std::nullopt;
    if (descripcion.isEmpty())
        return QString();
    return (plan == Plan::Niif ? QStringLiteral("La cuenta NIIF '") : QStringLiteral("La cuenta '")) +
           cuenta + QStringLiteral("' ") + descripcion + QStringLiteral(" y no puede ser eliminada.");
}

} // namespace kelvaro::accounting
