#pragma once

#include <QDate>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>

#include "accounting/posting.h"
#include "platform/data/dataset.h"

namespace kelvaro::data {
class Connection;
class Transaction;
} // namespace kelvaro::data

// A posting method of an area module, named as in the table of posting methods, in two forms:
// - (unit, document id, interface, document date) -> what the posting left: runs inside the caller's unit
//   of work (the document's save) and shows nothing; the caller shows the result with muestre() once the
//   unit has ended.
// - (document id, interface, document date) -> the pending posting's id, 0 when nothing was posted: in a
//   unit of its own, its errors shown afterwards.
#define TFDM_CONTABILICE(nombre)                                                                             \
    kelvaro::accounting::ResultadoContable nombre(kelvaro::data::Transaction &tx, qint64 id,                 \
                                                  qint64 interfaz, const QDate &fecha)                       \
    {                                                                                                        \
        return contabilice(tx, #nombre, id, interfaz, fecha);                                                \
    }                                                                                                        \
    qint64 nombre(qint64 id, qint64 interfaz, const QDate &fecha)                                            \
    {                                                                                                        \
        return contabilice(#nombre, id, interfaz, fecha);                                                    \
    }

// What the area data modules (sales, stock, payables, cash, receivables, imports, bank) share: the
// choice of a document's accounting interface, the posting methods driven by the table of posting
// methods, the caption of a printed copy, and the datasets the other subsystems hang on.
//
// A posting writes (the pending posting, its errors), so it runs in a unit of work: the caller's, or one
// of its own on the company connection.
class TfdmArea : public QObject
{
    Q_OBJECT
public:
    using Dataset = kelvaro::data::Dataset;
    using Connection = kelvaro::data::Connection;

    // Where an area keeps its interfaces: "select ID_COLUMN ID, NAME_COLUMN NOMBRE from TABLE where
    // tido_cod = :tido and pref_pre = :prefijo"; empty for an area that chooses no interface itself.
    struct TablaInterfaces
    {
        const char *tabla;
        const char *id;
        const char *nombre;
    };

    // Shows what a posting left, once its unit has ended: its warning, then its errors in one message.
    static void muestre(const kelvaro::accounting::ResultadoContable &r);

    // The caption of the copy of a document about to be printed; empty when the database gives none.
    void nombre_copia(int tido, qint64 id, QString &nombre);
    QString nombre_copia(int tido, qint64 id);

    // The interface list the chooser shows (columns ID and NOMBRE) and the scratch dataset.
    Dataset *CInterfaces;
    Dataset *CBorrar;
    Dataset *QNrocopia;

protected:
    // The interface of a document type and prefix. Without interfaces it says so and gives 0. With
    // elegir false it only warns and always gives 0 (a document window calls it when a prefix is picked,
    // so a missing interface shows before the document is filled in). With elegir, one interface gives
    // its id; several open the chooser "Interfaz contable": its choice, or 0 when cancelled. The modules
    // that choose interfaces this way publish it.
    qint64 abre_interfaz(int tido, const QString &prefijo, bool elegir);

    TfdmArea(kelvaro::accounting::Area area, const char *nombre, TablaInterfaces interfaces,
             bool errores_propios, QObject *parent);

    // The posting method of this area named metodo (see the table of posting methods), on the document
    // id with the interface, inside the caller's unit; fecha decides the NIIF step. Sets
    // Tfdm.revisar_contabilizacion and shows nothing.
    kelvaro::accounting::ResultadoContable contabilice(kelvaro::data::Transaction &tx, const char *metodo,
                                                       qint64 id, qint64 interfaz, const QDate &fecha);
    // The same in a unit of its own on the company connection; then shows the errors and gives the pending
    // posting's id (0 when nothing was posted or the unit was not stored).
    qint64 contabilice(const char *metodo, qint64 id, qint64 interfaz, const QDate &fecha);
    // Runs a posting in a unit of its own, then shows what it left; the pending posting's id.
    qint64 en_unidad_propia(
        const std::function<kelvaro::accounting::ResultadoContable(kelvaro::data::Transaction &)> &posting);
    // The interface choice over a statement of ID and NOMBRE rows, with the message for none.
    qint64 elija_interfaz(Dataset *interfaces, const QString &sql, const QVariantMap &params,
                          const QString &sin_interfaz, bool elegir);
    Dataset *crear(const char *nombre, const QString &sql = QString());
    static Connection *compania();

    kelvaro::accounting::Area m_area;
    TablaInterfaces m_interfaces;
    // The payables, cash and bank modules read their local error lists through their own scratch dataset.
    bool m_erroresPropios;
};
