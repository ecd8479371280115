#pragma once

#include <QObject>
#include <QString>

#include "platform/data/dataset.h"

// Data module of customer relations: prospects and the states of a deal.
class Tfdmcrm : public QObject
{
    Q_OBJECT
public:
    explicit Tfdmcrm(QObject *parent = nullptr);
    ~Tfdmcrm() override;

    // A prospect with that NIT exists.
    bool existe_nit(const QString &nit);
    // The name of a deal state; empty when there is none.
    void nombre_estado_trato(int id, QString &nombre);

private:
    kelvaro::data::Dataset *CConsulta;
};

extern Tfdmcrm *fdmcrm;
