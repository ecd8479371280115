#pragma once

#include <QObject>
#include <QString>

// Data module of its area; its services arrive with the windows that use them.
class Tfdmcja : public QObject
{
    Q_OBJECT
public:
    explicit Tfdmcja(QObject *parent = nullptr);
    ~Tfdmcja() override;

    // Consult hand-over: the id of the document the consult window opens, left by the taken-number
    // check when the user asks to see the existing document.
    QString id_anticipo;
    QString id_anticipoprov;
    QString id_egreso;
    QString id_recibo;
    QString id_reciprov;
    QString id_traslado;
    QString id_arqueo;
};

extern Tfdmcja *fdmcja;
