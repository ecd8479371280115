/*
 * Shared machinery of the area data modules: choosing a document's accounting interface, running a
 * named posting method and showing what it left, and reading a printed copy's caption. The
 * constructor makes one posting dataset for each dataset the area's methods name. contabilice
 * finds that dataset again by name, points it and the error datasets at the unit's connection, and
 * hands them to accounting::contabilice. The own-unit overloads wrap this in runUnit on the
 * company connection and show warnings and errors only after the unit has ended. Lookups set their
 * dataset's connection on each call and close it afterwards.
 */
#include "accounting/tfdmarea.h"

#include <QScopeGuard>
#include <memory>

#include "accounting/tfpreginterfaz.h"
#include "core/tfdm.h"
#include "platform/data/connection.h"
#include "platform/data/lookup.h"
#include "platform/data/transaction.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"

using kelvaro::data::Connection;
using kelvaro::data::Dataset;
using kelvaro::ui::Messages;
namespace accounting = kelvaro::accounting;

TfdmArea::TfdmArea(accounting::Area area, const char *nombre, TablaInterfaces interfaces,
                   bool errores_propios, QObject *parent)
    : QObject(parent)
    , m_area(area)
    , m_interfaces(interfaces)
    , m_erroresPropios(errores_propios)
{
    setObjectName(QString::fromLatin1(nombre));
    CInterfaces = crear("CInterfaces");
    CBorrar = crear("CBorrar");
    QNrocopia = crear("QNrocopia");
    // The posting datasets this area's methods run on.
    for (const accounting::MetodoContable &m : accounting::metodos_contables())
        if (m.area == area &&
            !findChild<Dataset *>(QString::fromLatin1(m.dataset), Qt::FindDirectChildrenOnly))
            crear(m.dataset);
}

Dataset *TfdmArea::crear(const char *nombre, const QString &sql)
{
    // contabilice looks a posting dataset up by this name among the object's direct children, so
    // the name must match the dataset named in the table of posting methods.
    return crear_dataset(this, nombre, sql);
}

Connection *TfdmArea::compania()
{
    // Null when the main data module does not exist; the callers here pass it on as is.
    return fdm ? fdm->Kelvaro : nullptr;
}

qint64 TfdmArea::abre_interfaz(int tido, const QString &prefijo, bool elegir)
{
    QString tipo;
    // Without the main module tipo stays empty, and the type name drops out of the no-interface
    // message.
    if (fdm)
        fdm->nombre_tipo(tido, tipo);
    // With the receivables table this selects INCA_ID as ID and INCA_NOMBRE as NOMBRE from
    // INTERFAZ_CARTERA, filtered by type and prefix and ordered by INCA_ID.
    return elija_interfaz(CInterfaces,
                          QStringLiteral("select %1 ID, %2 NOMBRE from %3 where tido_cod = :tido and "
                                         "pref_pre = :prefijo order by %1")
                              .arg(QLatin1String(m_interfaces.id), QLatin1String(m_interfaces.nombre),
                                   QLatin1String(m_interfaces.tabla)),
                          {{QStringLiteral("tido"), tido}, {QStringLiteral("prefijo"), prefijo}},
                          QStringLiteral("No se han definido interfaces para el tipo ") + tipo +
                              QStringLiteral(" con prefijo ") + prefijo +
                              QStringLiteral(". No podrá grabar hasta no definirla."),
                          elegir);
}

qint64 TfdmArea::elija_interfaz(Dataset *interfaces, const QString &sql, const QVariantMap &params,
                                const QString &sin_interfaz, bool elegir)
{
    // Closing first drops any rows left from an earlier choice, so the lookup runs afresh on the
    // company connection.
    interfaces->close();
    interfaces->setConnection(compania());
    interfaces->setPacketRecords(0);
    qint64 id = 0;
    // A false lookup with the dataset still open means the statement ran and found no rows, so the
    // no-interface message is shown. With the dataset closed, the statement did not run and no
    // message is added here.
    if (!kelvaro::data::lookup(interfaces, sql, params)) {
        if (interfaces->isOpen())
            Messages::warning(sin_interfaz);
    } else if (elegir) {
        if (interfaces->recordCount() == 1) {
            // A single row is taken without asking, its first column being the ID.
            id = interfaces->value(0, 0).toLongLong();
        } else {
            // The chooser reads the still-open dataset and is destroyed when this block ends,
            // before the dataset is closed below.
            auto selector = std::make_unique<Tfpreginterfaz>(interfaces);
            if (kelvaro::ui::Modal::exec(selector.get()) == QDialog::Accepted)
                id = selector->interfaz_elegida();
        }
    }
    interfaces->close();
    return id;
}

accounting::ResultadoContable TfdmArea::contabilice(kelvaro::data::Transaction &tx, const char *metodo,
                                                    qint64 id, qint64 interfaz, const QDate &fecha)
{
    // The name must be a method of this area in the table; Q_ASSERT checks this only in debug
    // builds.
    const accounting::MetodoContable *m = accounting::metodo_contable(m_area, QLatin1String(metodo));
    Q_ASSERT(m);
    Connection *c = tx.connection();
    // Created in the constructor for every method of this area, so it exists whenever the method
    // does.
    auto *posting = findChild<Dataset *>(QString::fromLatin1(m->dataset), Qt::FindDirectChildrenOnly);
    // Modules built with errores_propios read their error list through their own CBorrar; the rest
    // share the main module's.
    Dataset *errores = m_erroresPropios ? CBorrar : fdm->CBorrar;
    // Both run on the unit's connection, so what the posting reads includes what the unit wrote
    // before it.
    posting->setConnection(c);
    errores->setConnection(c);
    // The NIIF errors come through the main module's scratch dataset, which goes back to the company
    // connection however the posting ends (the NIIF year may throw).
    fdm->CBorrar->setConnection(c);
    const auto deVuelta = qScopeGuard([] { fdm->CBorrar->setConnection(fdm->Kelvaro); });
    // Handed over uncalled; whether and when the NIIF opening-balance year is read is left to the
    // posting.
    const auto ano_niif = [] {
        return accounting::entero_configuracion(
            fdm->configuracion(QStringLiteral("CONTABILIDAD"), QStringLiteral("GENERAL"),
                               QStringLiteral("ANO BALANCE DE APERTURA NIIF")),
            QStringLiteral("CONTABILIDAD-GENERAL-ANO BALANCE DE APERTURA NIIF"));
    };
    const accounting::ResultadoContable r =
        accounting::contabilice(tx, *posting, *errores, *fdm->CBorrar, *m, id, interfaz, fecha, ano_niif);
    // Left on the main module, where the caller reads it after the posting.
    fdm->revisar_contabilizacion = r.revisar;
    return r;
}

qint64 TfdmArea::en_unidad_propia(
    const std::function<accounting::ResultadoContable(kelvaro::data::Transaction &)> &posting)
{
    accounting::ResultadoContable r;
    // The body always asks to store, so guardado is false only when runUnit itself does not store
    // the unit.
    const bool guardado = kelvaro::data::runUnit(*compania(), [&](kelvaro::data::Transaction &tx) {
        r = posting(tx);
        return true;
    });
    if (!guardado) {
        // Nothing of it was stored: no pending posting to review, and no errors of it to list.
        r = {};
        fdm->revisar_contabilizacion = false;
    }
    // Shown after runUnit has returned, so no message box is open while the unit is.
    muestre(r);
    return r.idcnt;
}

qint64 TfdmArea::contabilice(const char *metodo, qint64 id, qint64 interfaz, const QDate &fecha)
{
    return en_unidad_propia(
        [&](kelvaro::data::Transaction &tx) { return contabilice(tx, metodo, id, interfaz, fecha); });
}

void TfdmArea::muestre(const accounting::ResultadoContable &r)
{
    // Warning first, then errors; either may be empty, and an empty result shows nothing.
    if (!r.aviso.isEmpty())
        Messages::warning(r.aviso);
    if (!r.mensaje.isEmpty())
        Messages::error(r.mensaje);
}

void TfdmArea::nombre_copia(int tido, qint64 id, QString &nombre)
{
    QNrocopia->setConnection(compania());
    // The caption is the first column of the procedure's first row; with no row it is empty.
    nombre = kelvaro::data::lookup(QNrocopia, QStringLiteral("SELECT * FROM NRO_COPIA(:tido, :id)"),
                                   {{QStringLiteral("tido"), tido}, {QStringLiteral("id"), id}})
                 ? QNrocopia->value(0, 0).toString()
                 : QString();
    // Closed so that the next call runs the procedure again.
    QNrocopia->close();
}

QString TfdmArea::nombre_copia(int tido, qint64 id)
{
    QString nombre;
    nombre_copia(tido, id, nombre);
    return nombre;
}
