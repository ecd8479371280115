#pragma once

#include "accounting/account_form.h"

// "Modificar cuenta NIIF": change of the NIIF account handed over in Tfdmcnt.cuenta_sel.
class Tfmodcuentaniif : public FichaCuenta
{
    Q_OBJECT
public:
    explicit Tfmodcuentaniif(QWidget *parent = nullptr)
        : FichaCuenta(kelvaro::accounting::Plan::Niif, false, parent)
    {}
};
