#include "articles/tfdmart.h"

TfdmArt *fdmArt = nullptr;

TfdmArt::TfdmArt(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("fdmArt"));
}

TfdmArt::~TfdmArt()
{
    if (fdmArt == this)
        fdmArt = nullptr;
}
