#pragma once

#include <QDate>
#include <QString>

#include "accounting/tfdmarea.h"

// The payables data module: the hand-over fields of the payables windows and the posting of the
// payables documents.
class Tfdmcxp : public TfdmArea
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

    using TfdmArea::abre_interfaz;

    // Posting (the type, procedures and error types of each are in the table of posting methods).
    TFDM_CONTABILICE(contabilice_notadb)
    TFDM_CONTABILICE(contabilice_notacr)
    TFDM_CONTABILICE(contabilice_aplicapr)

    Dataset *CAudit; // one text column AUDIT; the caller sets the statement
};

extern Tfdmcxp *fdmcxp;
