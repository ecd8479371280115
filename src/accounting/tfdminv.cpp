#include "accounting/tfdminv.h"

TfdmInv *fdmInv = nullptr;

TfdmInv::TfdmInv(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("fdmInv"));
}

TfdmInv::~TfdmInv()
{
    if (fdmInv == this)
        fdmInv = nullptr;
}
