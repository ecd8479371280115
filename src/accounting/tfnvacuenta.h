#pragma once

#include "accounting/account_form.h"

// "Nueva cuenta": creation of local accounts one after the other, from a code typed here, handed
// over in Tfdmcnt.cuenta_sel, or copied from the standard chart ("P.U.C."). Needs the right CONTABILIDAD 0.
class Tfnvacuenta : public FichaCuenta
{
    Q_OBJECT
public:
    explicit Tfnvacuenta(QWidget *parent = nullptr)
        : FichaCuenta(kelvaro::accounting::Plan::Local, true, parent)
    {}
};
