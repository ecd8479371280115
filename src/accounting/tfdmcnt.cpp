#include "accounting/tfdmcnt.h"

Tfdmcnt *fdmcnt = nullptr;

Tfdmcnt::Tfdmcnt(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("fdmcnt"));
}

Tfdmcnt::~Tfdmcnt()
{
    if (fdmcnt == this)
        fdmcnt = nullptr;
}
