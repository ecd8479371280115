#include "accounting/tfdmimport.h"

Tfdmimport *fdmimport = nullptr;

Tfdmimport::Tfdmimport(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("fdmimport"));
}

Tfdmimport::~Tfdmimport()
{
    if (fdmimport == this)
        fdmimport = nullptr;
}
