#include "inventory/tfdmpro.h"

Tfdmpro *fdmpro = nullptr;

Tfdmpro::Tfdmpro(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("fdmpro"));
}

Tfdmpro::~Tfdmpro()
{
    if (fdmpro == this)
        fdmpro = nullptr;
}
