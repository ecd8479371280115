#include "parties/tfdmter.h"

Tfdmter *fdmter = nullptr;

Tfdmter::Tfdmter(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("fdmter"));
}

Tfdmter::~Tfdmter()
{
    if (fdmter == this)
        fdmter = nullptr;
}
