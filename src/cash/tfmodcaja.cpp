/*
 * Opens the register named in Tfdmcja::caja_modificar in a FichaCaja built for an existing
 * register.
 */
#include "cash/tfmodcaja.h"

#include "accounting/tfdmcja.h"

Tfmodcaja::Tfmodcaja(QWidget *parent)
    : FichaCaja(false, parent)
{
    setObjectName(QStringLiteral("fmodcaja"));
    setWindowTitle(QStringLiteral("Modificar caja"));
    FormCreate();
}

void Tfmodcaja::FormCreate()
{
    setFixedSize(415, 295);
    bool numero = false;
    // Blank or non-numeric text reaches abra as -1.
    const int caja = fdmcja->caja_modificar.trimmed().toInt(&numero);
    m_abierta = abra(numero ? caja : -1);
}
