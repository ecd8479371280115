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
    // What a client dataset would have refused itself before sending (an empty required column) is
    // explained as such; the rest, a master deleted with its details included, as the server's refusal.
    if (e.kind == DbError::Kind::Required)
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
    using Kind = DbError::Kind;
    const QString &m = e.message;
    // Failures of the shared server and connection read the same whatever their origin.
    switch (e.kind) {
    case Kind::Conflict:
        return QStringLiteral("Otro usuario está modificando los mismos datos. No se grabó nada; intente de "
                              "nuevo en un momento.");
    case Kind::LostConnection:
        return QStringLiteral(
            "Se perdió la conexión con la base de datos. Salga del programa y vuelva a entrar.");
    case Kind::Charset:
        return QStringLiteral("Hay texto con caracteres que la base de datos no puede guardar. ") + m;
    default:
        break;
    }
    switch (origen) {
    case OrigenError::Proveedor:
        // The engine's texts of these refusals are long; a message shorter than that is shown as it is.
        if (m.size() < 38)
            return m;
        if (e.kind == Kind::Duplicate)
            return QStringLiteral("Ya existe el registro en la tabla ") + nombreTabla(e) + QLatin1Char(' ') +
                   m;
        if (e.kind == Kind::ForeignKey)
            return QStringLiteral("Está borrando o insertando un registro en la tabla ") + nombreTabla(e) +
                   QStringLiteral(" que tiene una relación con otra tabla. ") + m;
        return m;
    case OrigenError::Cliente: {
        if (e.kind == Kind::Required) {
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
        if (e.kind == Kind::Duplicate) {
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
    switch (e.kind) {
    case Kind::Login:
        return QStringLiteral("El nombre de Usuario o la clave son incorrectas.");
    case Kind::FileMissing:
        // Firebird quotes the operation ("open") before the file; the user needs the file.
        return QStringLiteral("No se encontró el archivo o la ruta ") +
               entreComillas(m, QStringLiteral("for file"));
    case Kind::ServerMissing:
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
