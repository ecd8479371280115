#include "parties/tfdmcrm.h"

Tfdmcrm *fdmcrm = nullptr;

Tfdmcrm::Tfdmcrm(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("fdmcrm"));
}

Tfdmcrm::~Tfdmcrm()
{
    if (fdmcrm == this)
        fdmcrm = nullptr;
}
