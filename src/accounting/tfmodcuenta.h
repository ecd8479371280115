#pragma once

#include "accounting/account_form.h"

// "Modificar cuenta": change of the local account handed over in Tfdmcnt.cuenta_sel, with the
// previous and next accounts a key away and the detail flags carried to the sub-accounts on request.
class Tfmodcuenta : public FichaCuenta
{
    Q_OBJECT
public:
    explicit Tfmodcuenta(QWidget *parent = nullptr)
        : FichaCuenta(kelvaro::accounting::Plan::Local, false, parent)
    {}
};
