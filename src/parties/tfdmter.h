#pragma once

#include <QObject>
#include <QString>

#include "platform/data/dataset.h"

// Data module of third parties and salespeople.
class Tfdmter : public QObject
{
    Q_OBJECT
public:
    explicit Tfdmter(QObject *parent = nullptr);
    ~Tfdmter() override;

    // Salespeople (VENDEDORES); the login sets its statement to the ones it offers.
    kelvaro::data::Dataset *TVendedor;
    // Set by the main window: the customer search runs inside the point of sale.
    bool desde_pos = false;

    // The name of the customer with that NIT; empty when no customer has it.
    void nombre_cliente(const QString &nit, QString &nombre);
    QString nombre_cliente(const QString &nit);
};

extern Tfdmter *fdmter;
