/*
 * Holds the twelve accounting fields a print layout can name, each under a local name and a NIIF
 * name, with a short code and whether its value is text or a quantity. findAccountingCode looks a
 * name up in one of two hash indexes built from this one table.
 */
#include "printing/accounting_codes.h"

#include <QHash>
#include <array>

namespace kelvaro::printing {

namespace {
constexpr std::array<AccountingCode, 12> Codes{{
    {"CUENTA CONTABLE", "CUENTA CONTABLE NIIF", "CUENTA", ValueKind::Text},
    {"NOMBRE CUENTA CONTABLE", "NOMBRE CUENTA NIIT", "NOMCUENTA", ValueKind::Text},
    {"TERCERO CONTABLE", "TERCERO CONTABLE NIIF", "NIT", ValueKind::Text},
    {"NOMBRE TERCERO CONTABLE", "NOMBRE TERCERO NIIF", "NOMTERC", ValueKind::Text},
    {"CONCEPTO CONTABLE", "CONCEPTO CONTABLE NIIF", "CONCEPTO", ValueKind::Text},
    {"BASE CONTABLE", "BASE CONTABLE NIIF", "BASE", ValueKind::Quantity},
    {"PORCENTAJE CONTABLE", "PORCENTAJE CONTABLE NIIF", "PORC", ValueKind::Quantity},
    {"CENTRO CONTABLE", "CENTRO CONTABLE NIIF", "PROY", ValueKind::Text},
    {"SUBCENTRO CONTABLE", "SUBCENTRO CONTABLE NIIF", "CENTRO", ValueKind::Text},
    {"DEBITO CONTABLE", "DEBITO CONTABLE NIIF", "DEBITO", ValueKind::Quantity},
    {"CREDITO CONTABLE", "CREDITO CONTABLE NIIF", "CREDITO", ValueKind::Quantity},
    {"REFERENCIA CONTABLE", "REFERENCIA CONTABLE NIFF", "REF", ValueKind::Text},
}};

using Index = QHash<QString, const AccountingCode *>;

Index build(bool local)
{
    Index index;
    for (const AccountingCode &c : Codes)
        index.insert(QString::fromLatin1(local ? c.local : c.niif), &c);
    return index;
}
} // namespace

std::span<const AccountingCode> accountingCodes()
{
    return Codes;
}

const AccountingCode *findAccountingCode(const QString &kind, const QString &code)
{
    // Each index is built once, on the first call, and reused afterwards.
    static const Index local = build(true);
    static const Index niif = build(false);
    // Kind "C" selects the local names, and any other kind, empty included, the NIIF names; the
    // match is exact, and an unknown name gives nullptr.
    return (kind == QLatin1String("C") ? local : niif).value(code, nullptr);
}

} // namespace kelvaro::printing
