#include "parties/tfdmter.h"

#include "core/tfdm.h"

Tfdmter *fdmter = nullptr;

Tfdmter::Tfdmter(QObject *parent)
    : QObject(parent)
    , TVendedor(new kelvaro::data::Dataset(fdm ? fdm->Kelvaro : nullptr, this))
{
    setObjectName(QStringLiteral("fdmter"));
    TVendedor->setCommandText(QStringLiteral("SELECT * FROM VENDEDORES"));
}

Tfdmter::~Tfdmter()
{
    if (fdmter == this)
        fdmter = nullptr;
}

void Tfdmter::nombre_cliente(const QString &nit, QString &nombre)
{
    nombre = fdm->Kelvaro
                 ->scalar(QStringLiteral(
                              "SELECT T.TERC_NOM FROM TERCEROS T JOIN CLIENTES C ON C.TERC_NIT = T.TERC_NIT "
                              "WHERE T.TERC_NIT = :nit AND T.TERC_CLIE = 'S'"),
                          {{QStringLiteral("nit"), nit}})
                 .toString();
}

QString Tfdmter::nombre_cliente(const QString &nit)
{
    QString n;
    nombre_cliente(nit, n);
    return n;
}
