#include "accounting/tfdmcxp.h"

Tfdmcxp *fdmcxp = nullptr;

Tfdmcxp::Tfdmcxp(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("fdmcxp"));
}

Tfdmcxp::~Tfdmcxp()
{
    if (fdmcxp == this)
        fdmcxp = nullptr;
}
