#pragma once

#include <QDate>
#include <QString>

#include "accounting/tfdmarea.h"

// The receivables data module: the receivables datasets other subsystems hang on, the hand-over fields
// of the receivables windows and the posting of the receivables documents.
class Tfdmcar : public TfdmArea
{
    Q_OBJECT
public:
    explicit Tfdmcar(QObject *parent = nullptr);
    ~Tfdmcar() override;

    // Consult hand-over: the id of the document the consult window opens, left by the taken-number
    // check when the user asks to see the existing document; the notes' ids are also what the graphic
    // representation shows.
    QString id_notadebito;
    QString id_notacredito;
    QString id_aplicacion;

    using TfdmArea::abre_interfaz;

    // Posting (the type, procedures and error types of each are in the table of posting methods).
    TFDM_CONTABILICE(contabilice_notadb)
    TFDM_CONTABILICE(contabilice_notacr)
    TFDM_CONTABILICE(contabilice_aplica)
    TFDM_CONTABILICE(contabilice_deterioro)

    // ---- Datasets -----------------------------------------------------------------------------------------
    Dataset *TGruposCart;  // GRUPO_CARTERA
    Dataset *TPtosvend;    // COMISIONES_PUNTOS
    Dataset *tnotacredito; // SELECT * FROM NOTAS_CREDITO_CLIENTES WHERE NCCL_ID = :ID
    Dataset *tnotadebito;  // SELECT * FROM NOTAS_DEBITO_CLIENTES WHERE NDCL_ID = :ID
    Dataset *CAudit;       // one text column AUDIT; the caller sets the statement
    Dataset *QClienub;     // statement set by the window that uses it
};

extern Tfdmcar *fdmcar;
