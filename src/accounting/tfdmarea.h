#pragma once

#include <QDate>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include "accounting/posting.h"
#include "platform/data/dataset.h"

namespace kelvaro::data {
class Connection;
}

// A posting method of an area module, named as in the table of posting methods: (document id, interface,
// document date[, the connection of the caller's unit of work]) -> the pending posting's id, 0 when
// nothing was posted.
#define TFDM_CONTABILICE(nombre)                                                                             \
    qint64 nombre(qint64 id, qint64 interfaz, const QDate &fecha, Connection *conexion = nullptr)            \
    {                                                                                                        \
        return contabilice(#nombre, id, interfaz, fecha, conexion);                                          \
    }

// What the area data modules (sales, stock, payables, cash, receivables, imports, bank) share: the
// choice of a document's accounting interface, the posting methods driven by the table of posting
// methods, the caption of a printed copy, and the datasets the other subsystems hang on.
//
// A posting runs on the connection it is given (the caller's unit of work); without one, on the company
// connection.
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
    // id with the interface; fecha decides the NIIF step. Sets Tfdm.revisar_contabilizacion, shows the
    // errors in one message and gives the pending posting's id (0 when nothing was posted).
    qint64 contabilice(const char *metodo, qint64 id, qint64 interfaz, const QDate &fecha,
                       Connection *conexion);
    // The interface choice over a statement of ID and NOMBRE rows, with the message for none.
    qint64 elija_interfaz(Dataset *interfaces, const QString &sql, const QVariantMap &params,
                          const QString &sin_interfaz, bool elegir);
    Dataset *crear(const char *nombre, const QString &sql = QString());
    static Connection *conexion_o_compania(Connection *conexion);

    kelvaro::accounting::Area m_area;
    TablaInterfaces m_interfaces;
    // The payables, cash and bank modules read their local error lists through their own scratch dataset.
    bool m_erroresPropios;
};
