#pragma once

#include "cash/caja_form.h"

// "Crear caja": a new register, always active; its code and cashier are required.
class Tfnvacaja : public FichaCaja
{
    Q_OBJECT
public:
    explicit Tfnvacaja(QWidget *parent = nullptr);
    void FormCreate();
};
