#pragma once

#include <QObject>
#include <QString>

// Data module of its area; its services arrive with the windows that use them.
class Tfdmfact : public QObject
{
    Q_OBJECT
public:
    explicit Tfdmfact(QObject *parent = nullptr);
    ~Tfdmfact() override;

    // Consult hand-over: the id of the document the consult window opens, left by the taken-number
    // check when the user asks to see the existing document.
    QString id_documento;
    QString id_remision;
    QString id_pedido;
    QString id_devolucion;
    QString id_cotizacion;
    QString id_pendiente;
    QString id_credito;
};

extern Tfdmfact *fdmfact;
