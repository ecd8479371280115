#include "accounting/tfdmbnc.h"

Tfdmbnc *fdmbnc = nullptr;

Tfdmbnc::Tfdmbnc(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("fdmbnc"));
}

Tfdmbnc::~Tfdmbnc()
{
    if (fdmbnc == this)
        fdmbnc = nullptr;
}
