#pragma once

#include <QDate>
#include <QString>

#include "accounting/tfdmarea.h"

// The bank data module: the bank datasets, the consignment and returned-cheque hand-over fields, and
// the posting of consignments and returned cheques with a bank interface, which also depends on the
// bank account.
class Tfdmbnc : public TfdmArea
{
    Q_OBJECT
public:
    explicit Tfdmbnc(QObject *parent = nullptr);
    ~Tfdmbnc() override;

    QString id_consignacion; // CONS_ID the consignment print prints
    QString id_devolcheque;  // DVCH_ID the returned-cheque consultation and its print open

    // The bank interface of a document type, bank account and prefix. A returned cheque (77) is found
    // by type and prefix alone unless BANCOS / DEVOLUCIONES "CONSECUTIVOS POR CUENTA" is "SI"; every
    // other type by its bank account too. Otherwise as the other areas' interface choice.
    qint64 abre_interfaz(int tido, int cuba_cod, const QString &prefijo, bool elegir);

    // Posting (the type, procedures and error types of each are in the table of posting methods).
    TFDM_CONTABILICE(contabilice_consignacion)
    TFDM_CONTABILICE(contabilice_devolcheque)

    Dataset *CInterbanco;   // the bank interfaces (ID, NOMBRE) the chooser shows
    Dataset *tbancos;       // BANCOS
    Dataset *tcuentasbanco; // SELECT * FROM CUENTAS_BANCO ORDER BY CUBA_CODCTA
    Dataset *TDevolcheque;  // SELECT * FROM DEVOLUCION_CHEQUES WHERE DVCH_ID = :ID
};

extern Tfdmbnc *fdmbnc;
