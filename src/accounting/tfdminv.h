#pragma once

#include <QObject>
#include <QString>

// Data module of its area; its services arrive with the windows that use them.
class TfdmInv : public QObject
{
    Q_OBJECT
public:
    explicit TfdmInv(QObject *parent = nullptr);
    ~TfdmInv() override;

    // Consult hand-over: the id of the document the consult window opens, left by the taken-number
    // check when the user asks to see the existing document.
    QString id_entrada;
    QString id_salida;
    QString id_traslado;
    QString id_ajuste;
    QString id_ensamble;
    QString id_desensamble;
    QString id_reserva;
    QString id_orden;
    QString id_planprod;
};

extern TfdmInv *fdmInv;
