/*
 * Keeps the global fdmcmp pointer; destroying that instance clears it.
 */
#include "purchasing/tfdmcmp.h"

Tfdmcmp *fdmcmp = nullptr;

Tfdmcmp::Tfdmcmp(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("fdmcmp"));
}

Tfdmcmp::~Tfdmcmp()
{
    if (fdmcmp == this)
        fdmcmp = nullptr;
}
