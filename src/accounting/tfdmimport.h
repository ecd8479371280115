#pragma once

#include <QDate>
#include <QString>

#include "accounting/tfdmarea.h"

// The imports data module: the hand-over fields of the import windows and the posting of the import
// invoices.
class Tfdmimport : public TfdmArea
{
    Q_OBJECT
public:
    explicit Tfdmimport(QObject *parent = nullptr);
    ~Tfdmimport() override;

    // Consult hand-over: the id of the document the consult window opens, left by the taken-number
    // check when the user asks to see the existing document.
    QString id_factpro;
    // Posting (the type, procedures and error types of each are in the table of posting methods). The
    // closing of an import invoice takes an interface of type 132 chosen through the purchasing module.
    TFDM_CONTABILICE(contabilice_facturai)
    TFDM_CONTABILICE(contabilice_cierrefaci)

    Dataset *CTerceros;
};

extern Tfdmimport *fdmimport;
