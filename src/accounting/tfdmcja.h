#pragma once

#include <QDate>
#include <QString>

#include "accounting/tfdmarea.h"
#include "platform/types/money.h"

// The cash data module: the cash datasets the main window hangs on, the hand-over fields of the cash
// windows, the cash of a register and the posting of the cash documents.
class Tfdmcja : public TfdmArea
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
    // The register the edit-register window opens, left by the register list.
    QString caja_modificar;
    // The count the count's print window prints; it takes and clears it when it is created.
    QString id_impr_arqueo;

    using TfdmArea::abre_interfaz;

    // Posting (the type, procedures and error types of each are in the table of posting methods).
    TFDM_CONTABILICE(contabilice_recibo)
    TFDM_CONTABILICE(contabilice_reciprov)
    TFDM_CONTABILICE(contabilice_egreso)
    TFDM_CONTABILICE(contabilice_trascaja)
    TFDM_CONTABILICE(contabilice_consignatj)
    // A cash receipt posted with the lowest interface of its prefix, without asking: "Interfaz de recibo
    // no encontrada. No se contabilizará el recibo." and 0 when the prefix has none.
    kelvaro::accounting::ResultadoContable contabilice_recicaja(kelvaro::data::Transaction &tx, qint64 id,
                                                                const QString &prefijo, const QDate &fecha);
    qint64 contabilice_recicaja(qint64 id, const QString &prefijo, const QDate &fecha);

    // The cash of a register at the end of a date; monto itself when the database gives no balance. With
    // CAJA / EGRESOS "VALIDAR EFECTIVO EN CAJA" = "SI" a balance below monto is told to the user.
    kelvaro::Money efectivo_caja(int caja, kelvaro::Money monto, const QDate &fecha);

    // ---- Datasets -----------------------------------------------------------------------------------------
    Dataset *TTraslados;   // SELECT * FROM TRASLADOS_CAJA WHERE TRCJ_ID = :ID
    Dataset *TTrasladodet; // its lines, by :TRCJ_ID
    Dataset *Sidtraslado;  // the next transfer id (output ID)
    Dataset *QPrefijos;    // statements set by the windows that use them
    Dataset *QDocencaja;
    Dataset *CSaldoef;
};

extern Tfdmcja *fdmcja;
