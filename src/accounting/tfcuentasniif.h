#pragma once

#include "accounting/account_list.h"

// "Mantenimiento de cuentas NIIF": the NIIF chart of accounts (CUENTAS_NIIF), and the account picker of
// the program for NIIF accounts. Opening it needs the right CONTABILIDAD 1, deleting the right 2.
class Tfcuentasniif : public ListaCuentas
{
    Q_OBJECT
public:
    explicit Tfcuentasniif(QWidget *parent = nullptr);

    // The picker: positioned on the account whose code is exactly `texto` (else the first), shown modally
    // with only its choosing buttons; the chosen code, nullopt when the user left without choosing or may
    // not open the list.
    static std::optional<QString> elegir_cuenta(const QString &texto, QWidget *parent = nullptr);
};
