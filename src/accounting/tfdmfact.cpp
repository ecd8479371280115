#include "accounting/tfdmfact.h"

Tfdmfact *fdmfact = nullptr;

Tfdmfact::Tfdmfact(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("fdmfact"));
}

Tfdmfact::~Tfdmfact()
{
    if (fdmfact == this)
        fdmfact = nullptr;
}
