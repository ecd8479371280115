#include "articles/tfdmart.h"

#include "core/tfdm.h"

TfdmArt *fdmArt = nullptr;

TfdmArt::TfdmArt(QObject *parent)
    : QObject(parent)
    , Compania2(new kelvaro::data::Connection(QStringLiteral("Compania2"), this))
    , TListprecios(new kelvaro::data::Dataset(fdm ? fdm->Kelvaro : nullptr, this))
{
    setObjectName(QStringLiteral("fdmArt"));
    TListprecios->setCommandText(QStringLiteral("SELECT * FROM LISTA_PRECIOS"));
}

TfdmArt::~TfdmArt()
{
    if (fdmArt == this)
        fdmArt = nullptr;
}
