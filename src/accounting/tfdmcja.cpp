#include "accounting/tfdmcja.h"

Tfdmcja *fdmcja = nullptr;

Tfdmcja::Tfdmcja(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("fdmcja"));
}

Tfdmcja::~Tfdmcja()
{
    if (fdmcja == this)
        fdmcja = nullptr;
}
