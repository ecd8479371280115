#include "parties/tfdmcrm.h"

#include "core/tfdm.h"
#include "platform/data/lookup.h"

Tfdmcrm *fdmcrm = nullptr;

Tfdmcrm::Tfdmcrm(QObject *parent)
    : QObject(parent)
    , CConsulta(new kelvaro::data::Dataset(fdm ? fdm->Kelvaro : nullptr, this))
{
    setObjectName(QStringLiteral("fdmcrm"));
    CConsulta->setObjectName(QStringLiteral("CConsulta"));
}

Tfdmcrm::~Tfdmcrm()
{
    if (fdmcrm == this)
        fdmcrm = nullptr;
}

bool Tfdmcrm::existe_nit(const QString &nit)
{
    return kelvaro::data::lookup(
        CConsulta, QStringLiteral("select crcl_nit, crcl_nom from crm_clientes where crcl_nit = :nit"),
        {{QStringLiteral("nit"), nit}});
}

void Tfdmcrm::nombre_estado_trato(int id, QString &nombre)
{
    nombre.clear();
    if (kelvaro::data::lookup(CConsulta,
                              QStringLiteral("select cret_nombre from crm_estado_tratos where cret_id = :id"),
                              {{QStringLiteral("id"), id}}))
        nombre = CConsulta->value(0, 0).toString();
}
