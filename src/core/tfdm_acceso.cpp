// User rights, the date check of documents, void reasons and user names.
#include <QDateEdit>

#include "core/tfdm.h"
#include "core/tfprincipal.h"
#include "platform/types/clock.h"
#include "platform/ui/messages.h"

using namespace kelvaro;

// Checks a right of the logged-in user, the one held in usuario, by passing that user to
// acceso_editacomproba.
bool Tfdm::valide_acceso(const QString &modulo, int opcion)
{
    return acceso_editacomproba(usuario, modulo, opcion);
}

bool Tfdm::valide_acceso_avise(const QString &modulo, int opcion)
{
    if (valide_acceso(modulo, opcion))
        return true;
    ui::Messages::error(QStringLiteral("Acceso no permitido. comuníquese con el administrador del sistema."));
    return false;
}

// When the main window exists and marks its user as administrator, every right is granted without
// a query; before the main window exists, the query always decides.
bool Tfdm::acceso_editacomproba(const QString &usuario, const QString &modulo, int opcion)
{
    if (fprincipal && fprincipal->administrador)
        return true;
    // A missing row denies; only an explicit 'S' grants. CHAR columns arrive padded with blanks.
    return Kelvaro
               ->scalar(QStringLiteral("SELECT ACUS_SI FROM ACCESO_USUARIO WHERE USER_COD = :usuario AND "
                                       "ACUS_MODULO = :modulo AND ACUS_OPCION = :opcion"),
                        {{QStringLiteral("usuario"), usuario},
                         {QStringLiteral("modulo"), modulo},
                         {QStringLiteral("opcion"), opcion}})
               .toString()
               .trimmed() == QLatin1String("S");
}

bool Tfdm::valide_fecha(QDate &fecha)
{
    // Each later check returns at its first correction, so one call fixes at most one rule; the
    // QDateEdit overload checks again until the date passes.
    if (!fecha.isValid())
        return true;
    const QString textoBloqueo = configuracion(QStringLiteral("GENERAL"), QStringLiteral("GENERAL"),
                                               QStringLiteral("FECHA DE BLOQUEO ADMINISTRATIVO"));
    const QDate bloqueo = dates::fromText(textoBloqueo);
    // An unreadable administrative lock is reported as an unhandled failure and lets the date
    // pass, skipping the accounting lock and the future limit.
    if (!bloqueo.isValid()) {
        ENoManejada(QStringLiteral("'%1' is not a valid date").arg(textoBloqueo));
        return true;
    }
    if (fecha <= bloqueo) {
        ui::Messages::info(QStringLiteral("Los módulos estan bloqueados a: ") + dates::toText(bloqueo));
        // For example, with the lock on the 10th, a date on the 10th or earlier becomes the 11th.
        fecha = bloqueo.addDays(1);
        return false;
    }

    const QString textoContable = configuracion(QStringLiteral("CONTABILIDAD"), QStringLiteral("GENERAL"),
                                                QStringLiteral("FECHA DE BLOQUEO"));
    // No accounting lock set means the date passes here, and the future-limit check is skipped as
    // well.
    if (textoContable.isEmpty())
        return true;
    // Unlike the administrative lock, this setting is read in the compact date form.
    const QDate contable = dates::fromCompact(textoContable);
    if (!contable.isValid()) {
        ENoManejada(QStringLiteral("'%1' is not a valid date").arg(textoContable));
        return true;
    }
    const QDate hoy = Clock::today();
    if (fecha <= contable) {
        ui::Messages::info(QStringLiteral("La contabilidad esta bloqueada a: ") + dates::toText(contable));
        // Today, unless today is itself locked: then the first open day, so the proposal passes the check.
        fecha = hoy > contable ? hoy : contable.addDays(1);
        return false;
    }

    const QString textoDias = configuracion(QStringLiteral("GENERAL"), QStringLiteral("GENERAL"),
                                            QStringLiteral("MAXIMO NUMERO DE DIAS PARA DOCUMENTOS FUTUROS"));
    bool ok = false;
    const int dias = textoDias.toInt(&ok);
    // A setting that is not an integer is reported and lets the date pass.
    if (!ok) {
        ENoManejada(QStringLiteral("'%1' is not a valid integer value").arg(textoDias));
        return true;
    }
    // With 30 days allowed, a date 31 days after today is reset to today; a date exactly 30 days
    // ahead passes.
    if (fecha > hoy.addDays(dias)) {
        ui::Messages::info(QStringLiteral(
            "La fecha del documento es demasiado lejana. Revise la fecha del mismo y la fecha del sistema."));
        fecha = hoy;
        return false;
    }
    return true;
}

void Tfdm::valide_fecha(QDateEdit *campo)
{
    // Setting the corrected date fires the field's change event, which calls this check again: that call
    // is ignored, and the corrected date is checked here instead. A correction that comes back to a date
    // already proposed ends the round, so the locks and the future limit cannot send the date round forever.
    if (m_validando_fecha)
        return;
    m_validando_fecha = true;
    QDate fecha = campo->date();
    // The starting date counts as already seen, so a correction that leads back to it also ends
    // the loop.
    QList<QDate> vistas{fecha};
    while (!valide_fecha(fecha) && !vistas.contains(fecha))
        vistas << fecha;
    // The date is written only when it changed, so a date that passes fires no change event.
    if (fecha != campo->date())
        campo->setDate(fecha);
    // The flag is cleared only after setDate, so the change event that setDate fires finds it set
    // and returns.
    m_validando_fecha = false;
}

void Tfdm::razon_anulacion(int tido, qint64 id, QString &texto)
{
    // This uses the shared scratch dataset, so its statement and parameters replace whatever a
    // caller left there. Only the first void record ('A') is read.
    CBorrar->setCommandText(QStringLiteral("SELECT AUDI_RAZON, AUDI_USUARIO, AUDI_FECHA FROM AUDITORIA WHERE "
                                           "TIDO_COD = :tido AND AUDI_IDDOC = :id AND AUDI_OPER = 'A'"));
    CBorrar->clearParams();
    CBorrar->setParam(QStringLiteral("tido"), tido);
    CBorrar->setParam(QStringLiteral("id"), id);
    QString razon, nombre, fecha;
    if (CBorrar->open() && !CBorrar->isEmpty()) {
        razon = CBorrar->text(QStringLiteral("AUDI_RAZON"));
        fecha = dates::toText(CBorrar->value(QStringLiteral("AUDI_FECHA")).toDate());
        // The user name comes from the general database, not from the company connection that
        // holds the audit.
        nombre = ConGeneral
                     ->scalar(QStringLiteral("SELECT USUA_NOMBRE FROM USUARIO WHERE USUA_COD = :usuario"),
                              {{QStringLiteral("usuario"), CBorrar->text(QStringLiteral("AUDI_USUARIO"))}})
                     .toString();
    }
    CBorrar->close();
    // With no void record, the text still says "Sin explicación del usuario", followed by an empty
    // name and date.
    texto = (razon.isEmpty() ? QStringLiteral("Sin explicación del usuario") : razon) +
            QStringLiteral(". Anulado por:") + nombre + QStringLiteral(", el dia: ") + fecha;
}

void Tfdm::valide_usuario(const QString &codigo, QString &nombre)
{
    const QVariant v = ConGeneral->scalar(
        QStringLiteral("SELECT COALESCE(USUA_NOMBRE, '') FROM USUARIO WHERE USUA_COD = :codigo"),
        {{QStringLiteral("codigo"), codigo}});
    // A null result means no such user. COALESCE turns a user with no name into an empty string,
    // so that case shows no error box.
    if (v.isNull()) {
        ui::Messages::error(QStringLiteral("Nombre de usuario incorrecto"));
        nombre.clear();
        return;
    }
    nombre = v.toString();
}
