#pragma once

#include <QObject>
#include <QString>

// Data module of its area; its services arrive with the windows that use them.
class Tfdmcxp : public QObject
{
    Q_OBJECT
public:
    explicit Tfdmcxp(QObject *parent = nullptr);
    ~Tfdmcxp() override;

    // Consult hand-over: the id of the document the consult window opens, left by the taken-number
    // check when the user asks to see the existing document.
    QString id_notadebito;
    QString id_notacredito;
    QString id_aplicacion;
    QString id_ordenserv;
    QString id_creditocxp;
};

extern Tfdmcxp *fdmcxp;
