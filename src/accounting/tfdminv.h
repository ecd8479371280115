#pragma once

#include <QDate>
#include <QString>

#include "accounting/tfdmarea.h"

// The stock data module: the hand-over fields of the stock windows and the posting of the stock
// documents.
class TfdmInv : public TfdmArea
{
    Q_OBJECT
public:
    explicit TfdmInv(QObject *parent = nullptr);
    ~TfdmInv() override;

    // Consult hand-over: the id of the document the consult window opens, left by the taken-number
    // check when the user asks to see the existing document; the stock receipt and issue ids are also
    // the source of the article label window.
    QString id_entrada;
    QString id_salida;
    QString id_traslado;
    QString id_ajuste;
    QString id_ensamble;
    QString id_desensamble;
    QString id_reserva;
    QString id_orden;
    QString id_planprod;

    using TfdmArea::abre_interfaz;

    // Posting (the type, procedures and error types of each are in the table of posting methods).
    TFDM_CONTABILICE(contabilice_entrada)
    TFDM_CONTABILICE(contabilice_salida)
    TFDM_CONTABILICE(contabilice_traslado)
    TFDM_CONTABILICE(contabilice_ajuste)
    TFDM_CONTABILICE(contabilice_ensamble)
    TFDM_CONTABILICE(contabilice_desensamble)
    TFDM_CONTABILICE(contabilice_cambcosto)
    TFDM_CONTABILICE(contabilice_produccion)
    TFDM_CONTABILICE(contabilice_produccionEnt)
    TFDM_CONTABILICE(contabilice_produccionSal)
    TFDM_CONTABILICE(contabilice_produccionDev)
};

extern TfdmInv *fdmInv;
