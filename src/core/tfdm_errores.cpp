// The one error handler, its log and the status-line messages of the main data module.
#include <QApplication>
#include <QLabel>

#include "core/status_line.h"
#include "core/tfdm.h"
#include "core/tfmenserror.h"
#include "platform/settings/appsettings.h"
#include "platform/settings/textfiles.h"
#include "platform/types/clock.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"

using namespace kelvaro;
using kelvaro::data::Dataset;
using kelvaro::data::DbError;

namespace {

// The kinds of failure the user gets a plain explanation for. Firebird reports them by SQLCODE; where one
// code covers several kinds, its message tells them apart.
enum class Clase {
    Otra,
    Duplicado,
    Foranea,
    MaestroConDetalles,
    Obligatorio,
    Credenciales,
    Archivo,
    Servidor
};

Clase clase(const DbError &e)
{
    const QString &m = e.message;
    switch (e.sqlCode) {
    case -803:
        return Clase::Duplicado;
    case -530:
        // Deleting a master that still has detail rows, or a row pointing to a master that is missing.
        if (e.change == DbError::Change::Delete &&
            m.contains(QLatin1String("Foreign key references are present")))
            return Clase::MaestroConDetalles;
        return Clase::Foranea;
    case -625:
        return m.contains(QLatin1String("\"*** null ***\"")) ? Clase::Obligatorio : Clase::Otra;
    case -902:
        if (m.contains(QLatin1String("Your user name and password are not defined")))
            return Clase::Credenciales;
        if (m.contains(QLatin1String("I/O error")))
            return Clase::Archivo;
        if (m.contains(QLatin1String("Unable to complete network request")))
            return Clase::Servidor;
        return Clase::Otra;
    default:
        return Clase::Otra;
    }
}

// The text between the double quote that follows `after` (or the first one, when after is empty) and the
// next double quote; empty when there is none.
QString entreComillas(const QString &m, const QString &after = QString())
{
    int start = 0;
    if (!after.isEmpty()) {
        start = m.indexOf(after);
        if (start < 0)
            start = 0;
    }
    const int open = m.indexOf(QLatin1Char('"'), start);
    if (open < 0)
        return QString();
    const int close = m.indexOf(QLatin1Char('"'), open + 1);
    return close < 0 ? QString() : m.mid(open + 1, close - open - 1);
}

// The name the messages give a dataset: its object name without the kind letter ("CArticulo" gives
// "Articulo"), or the table it writes when it has none.
QString nombreTabla(const DbError &e)
{
    return e.dataset.isEmpty() ? e.table : e.dataset.mid(1);
}

int segundosAdvertencia(bool *ok)
{
    return fdm
        ->configuracion(QStringLiteral("GENERAL"), QStringLiteral("GENERAL"),
                        QStringLiteral("DURACION DE LAS ADVERTENCIAS"))
        .toInt(ok);
}

} // namespace

void Tfdm::ConfigurarProviders(QObject *component)
{
    if (!component)
        return;
    for (QObject *o : component->children()) {
        if (!o->children().isEmpty())
            ConfigurarProviders(o);
        auto *d = qobject_cast<Dataset *>(o);
        if (!d)
            continue;
        d->setPacketRecords(registros_paquete);
        connect(d, &Dataset::beforeFetch, this, &Tfdm::mostrar_mensaje, Qt::UniqueConnection);
        connect(d, &Dataset::afterFetch, this, &Tfdm::quitar_mensaje, Qt::UniqueConnection);
    }
}

void Tfdm::ManejarErrorDatos(const DbError &e)
{
    if (!e.fromApply()) {
        ENoManejada(e);
        return;
    }
    // What a client dataset would have refused itself before sending (an empty required column, a master
    // deleted with its details) is explained as such; the rest as the server's refusal of the row.
    const Clase c = clase(e);
    if (c == Clase::Obligatorio || c == Clase::MaestroConDetalles)
        ManejarClientError(e);
    else
        ManejarError(e, OrigenError::Proveedor);
}

void Tfdm::ManejarClientError(const DbError &e)
{
    ManejarError(e, OrigenError::Cliente);
}

void Tfdm::ENoManejada(const QString &message)
{
    DbError e;
    e.message = message;
    ENoManejada(e);
}

void Tfdm::ENoManejada(const DbError &e)
{
    ManejarError(e, OrigenError::SinManejar);
}

void Tfdm::ManejarError(const DbError &e, OrigenError origen)
{
    registre_error(e.message);
    error_ocurrido = true;
    if (linea_estado)
        linea_estado->setText(e.message);
    if (origen == OrigenError::Cliente)
        mostrar_advertencia((e.dataset.isEmpty() ? e.table : e.dataset) + QStringLiteral(": ") + e.message);
    const QString texto = texto_error(e, origen);

    QApplication::beep();
    Tfmenserror dialogo;
    dialogo.Label1->setText(texto);
    dialogo.mensaje_original = e.message;
    ui::Modal::exec(&dialogo);
}

QString Tfdm::texto_error(const DbError &e, OrigenError origen)
{
    const QString &m = e.message;
    const Clase c = clase(e);
    switch (origen) {
    case OrigenError::Proveedor:
        if (c == Clase::Duplicado)
            return QStringLiteral("Ya existe el registro en la tabla ") + nombreTabla(e) + QLatin1Char(' ') +
                   m;
        if (c == Clase::Foranea || c == Clase::MaestroConDetalles)
            return QStringLiteral("Está borrando o insertando un registro en la tabla ") + nombreTabla(e) +
                   QStringLiteral(" que tiene una relación con otra tabla. ") + m;
        return m;
    case OrigenError::Cliente: {
        if (c == Clase::MaestroConDetalles)
            return QStringLiteral("Error. Borre antes los detalles dependientes del registro.");
        if (c == Clase::Obligatorio) {
            QString lista;
            for (const QString &f : e.fields) {
                if (!e.requiredFields.contains(f) || !e.rowValues.value(f).isNull())
                    continue;
                QString descripcion;
                nombre_campo(f, descripcion);
                lista += descripcion + QStringLiteral(", ");
            }
            return QStringLiteral("Los campos ") + lista + QStringLiteral(" son obligatorios.");
        }
        if (c == Clase::Duplicado) {
            QString lista;
            for (const QString &f : e.fields) {
                if (!e.keyFields.contains(f))
                    continue;
                QString descripcion;
                nombre_campo(f, descripcion);
                lista += descripcion + QLatin1Char(' ');
            }
            return QStringLiteral("Ya existe un registro con el mismo ") + lista + QStringLiteral(". ") + m;
        }
        return m;
    }
    case OrigenError::SinManejar:
        break;
    }
    switch (c) {
    case Clase::Credenciales:
        return QStringLiteral("El nombre de Usuario o la clave son incorrectas.");
    case Clase::Archivo:
        // Firebird quotes the operation ("open") before the file; the user needs the file.
        return QStringLiteral("No se encontró el archivo o la ruta ") +
               entreComillas(m, QStringLiteral("for file"));
    case Clase::Servidor:
        return QStringLiteral("No se encontró el equipo servidor con nombre ") + entreComillas(m);
    default:
        return QStringLiteral("Se presento el siguiente error: ") + m;
    }
}

void Tfdm::registre_error(const QString &mensaje)
{
    // Without an application folder there is nowhere to log; the dialog still tells the user.
    if (carpeta_aplicacion().isEmpty())
        return;
    const QDateTime ahora = Clock::now();
    settings::appendLine(settings::applicationFile(QStringLiteral("ERRORES.TXT")),
                         dates::toText(ahora.date()) + QLatin1Char(',') + dates::timeText(ahora.time()) +
                             QLatin1Char(',') + usuario + QLatin1Char(',') + mensaje);
}

void Tfdm::nombre_campo(const QString &nombre, QString &descripcion)
{
    descripcion = nombre;
    if (CNomcampos->open() && CNomcampos->locate(QStringLiteral("NOMBRE"), nombre))
        descripcion = CNomcampos->text(QStringLiteral("DESCRIPCION"));
    CNomcampos->close();
}

void Tfdm::mostrar_advertencia(const QString &mensaje)
{
    QApplication::beep();
    bool ok = false;
    const int segundos = segundosAdvertencia(&ok);
    if (linea_estado)
        linea_estado->display(StatusLine::State::Warning, QStringLiteral("Advertencia: ") + mensaje,
                              ok ? segundos * 1000 : 0);
}

void Tfdm::mostrar_alerta(const QString &mensaje)
{
    QApplication::beep();
    if (!linea_estado || !linea_estado->idle())
        return;
    bool ok = false;
    const int segundos = segundosAdvertencia(&ok);
    linea_estado->display(StatusLine::State::Reminder, QStringLiteral("RECORDAR: ") + mensaje,
                          ok ? segundos * 100 : 0);
}

void Tfdm::mostrar_mensaje()
{
    if (sin_mensaje_espera || !linea_estado || !linea_estado->idle())
        return;
    linea_estado->display(StatusLine::State::Notice,
                          QStringLiteral("Solicitando información. Espere un momento..."));
    linea_estado->window()->repaint();
}

void Tfdm::quitar_mensaje()
{
    if (!linea_estado || linea_estado->state() != StatusLine::State::Notice)
        return;
    linea_estado->display(StatusLine::State::IdleAfterNotice, QString());
    linea_estado->window()->repaint();
}

void Tfdm::mensaje_error(const QString &mensaje)
{
    ui::Messages::transient(mensaje, QStringLiteral("Advertencia"));
}

void Tfdm::mensaje_FE(const QString &mensaje)
{
    ui::Messages::info(mensaje);
}
