#include "accounting/tfdmcar.h"

Tfdmcar *fdmcar = nullptr;

Tfdmcar::Tfdmcar(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("fdmcar"));
}

Tfdmcar::~Tfdmcar()
{
    if (fdmcar == this)
        fdmcar = nullptr;
}
