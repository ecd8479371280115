#pragma once

#include "cash/caja_form.h"

// "Modificar caja": the register the list handed over in Tfdmcja.caja_modificar; "Caja no encontrada."
// when it no longer exists, and the window closes.
class Tfmodcaja : public FichaCaja
{
    Q_OBJECT
public:
    explicit Tfmodcaja(QWidget *parent = nullptr);
    void FormCreate();
};
