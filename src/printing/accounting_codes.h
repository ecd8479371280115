#pragma once

#include <QString>
#include <span>

#include "printing/data_codes.h"

namespace kelvaro::printing {

// The codes of the accounting-lines pass: one value of a voucher line each, named once for the local
// book (kind "C") and once for NIIF (any other kind). The NIIF names keep their historic spelling
// ("NOMBRE CUENTA NIIT", "REFERENCIA CONTABLE NIFF"): stored layouts use them.
struct AccountingCode
{
    const char *local;
    const char *niif;
    const char *column; // column of impr_contabilizacion
    ValueKind kind;
};

std::span<const AccountingCode> accountingCodes();

// The accounting code of a kind that a data code names, or null.
const AccountingCode *findAccountingCode(const QString &kind, const QString &code);

} // namespace kelvaro::printing
