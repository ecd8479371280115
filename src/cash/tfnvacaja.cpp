/*
 * Opens an empty FichaCaja for a new register, passing 0 to abra.
 */
#include "cash/tfnvacaja.h"

Tfnvacaja::Tfnvacaja(QWidget *parent)
    : FichaCaja(true, parent)
{
    setObjectName(QStringLiteral("fnvacaja"));
    setWindowTitle(QStringLiteral("Crear caja"));
    FormCreate();
}

void Tfnvacaja::FormCreate()
{
    setFixedSize(410, 295);
    m_abierta = abra(0);
}
