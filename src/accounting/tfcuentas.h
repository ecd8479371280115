#pragma once

#include "accounting/account_list.h"

// "Mantenimiento de cuentas": the local chart of accounts (CUENTAS), and the account picker of the
// program for local accounts.
class Tfcuentas : public ListaCuentas
{
    Q_OBJECT
public:
    explicit Tfcuentas(QWidget *parent = nullptr);

    // The picker: positioned on the first account whose code begins with `texto`, shown modally with
    // only its choosing buttons; the chosen code, nullopt when the user left without choosing.
    static std::optional<QString> elegir_cuenta(const QString &texto, QWidget *parent = nullptr);
};
