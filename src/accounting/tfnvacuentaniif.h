#pragma once

#include "accounting/account_form.h"

// "Nueva cuenta NIIF": creation of NIIF accounts one after the other. Needs the right
// CONTABILIDAD 0.
class Tfnvacuentaniif : public FichaCuenta
{
    Q_OBJECT
public:
    explicit Tfnvacuentaniif(QWidget *parent = nullptr)
        : FichaCuenta(kelvaro::accounting::Plan::Niif, true, parent)
    {}
};
