/*
 * Decides whether and how a sales return's credit note is sent, and sends it through the
 * provider's client library. readReturnState and sendsCreditNote gate the send,
 * readCreditAuthorisation finds tokens and URL (the return's own type-33 range first, then the
 * returned invoice's), and creditProvider picks the branch. HkaCreditNote::run calls Enviar from
 * the working folder, readResult parses the result file, accept stores the CUDE, then
 * representation renders and uploads the PDF. The object holds a reference to the caller's
 * CreditAuthorisation, which must outlive it.
 */
#include "returns/credit_note.h"

#include <QDir>
#include <QFile>

#include "core/tfdm.h"
#include "einvoice/hka/hkafact21.h"
#include "einvoice/hka_strings.h"
#include "einvoice/working_folder.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/net/http_client.h"
#include "platform/ui/file_names.h"

namespace kelvaro::returns {

namespace {

const QString ResultFile = QStringLiteral("hkafact21fresult.txt");

QString setting(const char *category, const char *property)
{
    return fdm->configuracion(QStringLiteral("FACTURACION"), QLatin1String(category),
                              QLatin1String(property));
}

// Bytes for the library's C-string arguments; characters outside Latin-1 cannot be kept. The
// temporary lives to the end of the full expression, so its constData() is valid only during that
// call.
QByteArray l1(const QString &s)
{
    return s.toLatin1();
}

} // namespace

// Null when the query fails or finds no row. Only an exact "S" marks it annulled; a DEVT_REMID of
// "", " " or "0" is no reference; a null TRM or exactly 1 means local currency, 4000 means
// foreign.
std::optional<ReturnState> readReturnState(data::Connection &db, qint64 idDevolucion)
{
    data::Dataset ds(&db);
    ds.setCommandText(QStringLiteral("SELECT DEVT_ANULADO, DEVT_NRONCE, DEVT_TRM, DEVT_REMID "
                                     "FROM DEVOLUCIONES_VENTAS WHERE DEVT_ID = :id"));
    ds.setParam(QStringLiteral("id"), idDevolucion);
    if (!ds.open() || ds.isEmpty())
        return std::nullopt;
    ReturnState s;
    s.anulada = ds.text(QStringLiteral("DEVT_ANULADO")) == QLatin1String("S");
    s.nro_nce = ds.text(QStringLiteral("DEVT_NRONCE")).trimmed();
    const QString remid = ds.text(QStringLiteral("DEVT_REMID")).trimmed();
    s.remision_ref = !remid.isEmpty() && remid != QLatin1String("0");
    const QVariant trm = ds.value(QStringLiteral("DEVT_TRM"));
    s.moneda_extranjera = !trm.isNull() && trm.toDouble() != 1.0;
    return s;
}

// The setting must be exactly "SI"; "si" sends nothing. After that, a stored CUDE or any non-blank
// remision rows stop the send.
bool sendsCreditNote(const ReturnState &state, const QString &envioAutomatico, const QString &remisionFilas)
{
    if (state.anulada || envioAutomatico != QLatin1String("SI"))
        return false;
    return state.nro_nce.isEmpty() && remisionFilas.trimmed().isEmpty();
}

// The own lookup runs only when numero parses as an integer and counts only with a non-blank
// company token; only it fills propia and repgrafica. Otherwise DEVT_FACTURA "FE00000123" gives
// prefix "FE" and number 123, looked up with any document type, rows ordered by TIDO_COD, the
// first one read, no token check. Eight characters or fewer leave out both prefix and fallback.
CreditAuthorisation readCreditAuthorisation(data::Connection &db, qint64 idDevolucion, const QString &prefijo,
                                            const QString &numero)
{
    CreditAuthorisation a;
    const QString factura =
        db.scalar(QStringLiteral("SELECT DEVT_FACTURA FROM DEVOLUCIONES_VENTAS WHERE DEVT_ID = :id"),
                  {{QStringLiteral("id"), idDevolucion}})
            .toString()
            .trimmed();
    bool esNumero = false;
    const qlonglong n = numero.trimmed().toLongLong(&esNumero);
    if (esNumero) {
        data::Dataset propia(&db);
        propia.setCommandText(QStringLiteral(
            "SELECT AUTO_TOKENEMP, AUTO_TOKENPSW, AUTO_ARCHFE, AUTO_URL, AUTO_REPGRA FROM AUTORIZACIONES "
            "WHERE PREF_PRE = :prefijo AND TIDO_COD = 33 AND CAST(AUTO_INICIAL AS BIGINT) <= :numero "
            "AND CAST(AUTO_FINAL AS BIGINT) >= :numero"));
        propia.setParam(QStringLiteral("prefijo"), prefijo);
        propia.setParam(QStringLiteral("numero"), n);
        if (propia.open() && !propia.isEmpty() &&
            !propia.text(QStringLiteral("AUTO_TOKENEMP")).trimmed().isEmpty()) {
            a.encontrada = a.propia = true;
            a.token_empresa = propia.text(QStringLiteral("AUTO_TOKENEMP")).trimmed();
            a.token_clave = propia.text(QStringLiteral("AUTO_TOKENPSW")).trimmed();
            a.codigo_proveedor = propia.text(QStringLiteral("AUTO_ARCHFE")).trimmed();
            a.url_proveedor = propia.text(QStringLiteral("AUTO_URL")).trimmed();
            a.repgrafica = propia.text(QStringLiteral("AUTO_REPGRA")).trimmed();
        }
    }
    // The invoice's number is the last eight characters of DEVT_FACTURA, its prefix the rest.
    if (factura.size() > 8)
        a.prefijo_factura = factura.left(factura.size() - 8);
    if (!a.encontrada && factura.size() > 8) {
        bool ok = false;
        const qlonglong nf = factura.right(8).toLongLong(&ok);
        data::Dataset deFactura(&db);
        deFactura.setCommandText(
            QStringLiteral("SELECT AUTO_TOKENEMP, AUTO_TOKENPSW, AUTO_ARCHFE, AUTO_URL FROM AUTORIZACIONES "
                           "WHERE PREF_PRE = :prefijo AND CAST(AUTO_INICIAL AS BIGINT) <= :numero "
                           "AND CAST(AUTO_FINAL AS BIGINT) >= :numero ORDER BY TIDO_COD"));
        deFactura.setParam(QStringLiteral("prefijo"), a.prefijo_factura);
        deFactura.setParam(QStringLiteral("numero"), nf);
        // When the last eight characters are not a number, ok is false, the query is never opened
        // and the authorisation stays not found.
        if (ok && deFactura.open() && !deFactura.isEmpty()) {
            a.encontrada = true;
            a.token_empresa = deFactura.text(QStringLiteral("AUTO_TOKENEMP")).trimmed();
            a.token_clave = deFactura.text(QStringLiteral("AUTO_TOKENPSW")).trimmed();
            a.codigo_proveedor = deFactura.text(QStringLiteral("AUTO_ARCHFE")).trimmed();
            a.url_proveedor = deFactura.text(QStringLiteral("AUTO_URL")).trimmed();
        }
    }
    return a;
}

// Matching is exact and case-sensitive. With both tokens set, any unlisted code, an empty one
// included, goes to Hka; "PLEMSI" gives Other; "SI" with a delivery-note reference gives None, as
// does an unlisted code without both tokens.
CreditProvider creditProvider(const CreditAuthorisation &a, bool remisionRef)
{
    static const QStringList Own{QStringLiteral("SI"),          QStringLiteral("CARVAJAL"),
                                 QStringLiteral("PLEMSI"),      QStringLiteral("DATAICO"),
                                 QStringLiteral("DIANKelvaro"), QStringLiteral("FACTURATECH"),
                                 QStringLiteral("FACTURA1"),    QStringLiteral("DISPAPELES")};
    if (!a.token_empresa.isEmpty() && !a.token_clave.isEmpty() && !Own.contains(a.codigo_proveedor))
        return CreditProvider::Hka;
    // The folder drop and CARVAJAL never carry the return of a delivery note.
    const bool sinRemision =
        a.codigo_proveedor == QLatin1String("SI") || a.codigo_proveedor == QLatin1String("CARVAJAL");
    if (Own.contains(a.codigo_proveedor) && !(sinRemision && remisionRef))
        return CreditProvider::Other;
    return CreditProvider::None;
}

// At least one character survives: "000120" gives "120", "0000" gives "0"; prefix " NC " with
// "0045" gives "NC45".
QString creditDocument(const QString &prefijo, const QString &numero)
{
    QString n = numero.trimmed();
    while (n.size() > 1 && n.startsWith(QLatin1Char('0')))
        n.remove(0, 1);
    return prefijo.trimmed() + n;
}

// A date longer than 19 characters loses its tail. yaConocida sets state 99; otherwise DEVT_ESTADO
// stays as it was. Returns what exec reports.
bool guarde_nota_credito(data::Connection &db, qint64 idDevolucion, const QString &cude, const QString &fecha,
                         bool yaConocida)
{
    // The CUDE, the DIAN's date and the state are one statement: a return never keeps a CUDE without them.
    return db.exec(
        QStringLiteral("UPDATE DEVOLUCIONES_VENTAS SET DEVT_NRONCE = :cude, DEVT_FECHADIAN = :fecha, "
                       "DEVT_ESTADO = IIF(:conocida = 'S', 99, DEVT_ESTADO) WHERE DEVT_ID = :id"),
        {{QStringLiteral("cude"), cude},
         {QStringLiteral("fecha"), fecha.left(19)},
         {QStringLiteral("conocida"), yaConocida ? QStringLiteral("S") : QStringLiteral("N")},
         {QStringLiteral("id"), idDevolucion}});
}

bool guarde_representacion_devolucion(data::Connection &db, qint64 idDevolucion, const QByteArray &pdf)
{
    return db.exec(QStringLiteral("UPDATE DEVOLUCIONES_VENTAS SET DEVT_REPGRA = :pdf WHERE DEVT_ID = :id"),
                   {{QStringLiteral("pdf"), pdf}, {QStringLiteral("id"), idDevolucion}});
}

HkaCreditNote::HkaCreditNote(CreditNoteContext context, const CreditAuthorisation &autorizacion)
    : m(std::move(context))
    , a(autorizacion)
{
    m_documento = creditDocument(m.prefijo, m.numero);
}

void HkaCreditNote::run()
{
    // A non-empty answer describes what is wrong with AUTO_URL; nothing is sent then.
    const QString direccion = net::HttpClient::addressProblem(
        a.url_proveedor,
        QStringLiteral("la dirección del proveedor (AUTO_URL) de la autorización de numeración"));
    if (!direccion.isEmpty()) {
        fdm->mensaje_FE(QStringLiteral("No se envió la Nota Crédito electrónica ") + m_documento +
                        QStringLiteral(". ") + direccion);
        return;
    }
    // A missing string set or an empty header stops before any folder or file is touched.
    const std::optional<einvoice::HkaStrings> cadenas =
        einvoice::readHkaStrings(*m.db, 33, m.prefijo, m.numero);
    if (!cadenas || cadenas->encabezado.isEmpty()) {
        fdm->mensaje_FE(QStringLiteral("Error enviando la Nota Crédito electrónica ") + m.prefijo + m.numero);
        return;
    }
    // Salesperson 7 works in carpeta_aplicacion + "/7", so each salesperson has its own result
    // file.
    m_trabajo = m.carpeta_aplicacion + QLatin1Char('/') + QString::number(m.vendedor);
    // Every way out of here makes the program's folder current again.
    einvoice::CurrentFolder cwd(m_trabajo);
    if (!cwd.ok()) {
        fdm->mensaje_FE(QStringLiteral("No se pudo crear la carpeta de trabajo ") + m_trabajo);
        return;
    }
    // An old answer must never pass for this one: delete it, else move it aside.
    if (QFile::exists(ResultFile) && !QFile::remove(ResultFile) &&
        !QFile::rename(ResultFile,
                       QStringLiteral("hkafact21fresult") + m.prefijo + m.numero + QStringLiteral(".txt")))
        fdm->mensaje_FE(QStringLiteral("Error borrando archivo hkafact21fresult.txt"));

    // Only an AUTO_REPGRA of exactly "S" passes "11"; anything else, including the empty value of
    // an invoice-level authorisation, passes "0".
    const QString representacion =
        a.repgrafica == QLatin1String("S") ? QStringLiteral("11") : QStringLiteral("0");
    const einvoice::HkaStrings &s = *cadenas;
    const QString anticipos = s.anticiposDescuentos();
    const QString pagos = s.pagosOrden();
    Enviar(l1(a.url_proveedor).constData(), l1(a.token_empresa).constData(), l1(a.token_clave).constData(),
           l1(s.cliente).constData(), l1(s.encabezado).constData(), l1(anticipos).constData(),
           l1(s.condpago).constData(), l1(s.entrega).constData(), l1(s.impuestos).constData(),
           l1(pagos).constData(), l1(s.trm).constData(), l1(s.extra).constData(), l1(s.detalle).constData(),
           l1(representacion).constData(), "%%%%%", 1);
    // No result file: the generic message, then the library's last error when it has text.
    if (!QFile::exists(ResultFile)) {
        fdm->mensaje_FE(QStringLiteral("Error enviando la Nota Crédito electrónica ") + m.prefijo + m.numero);
        const QString why = QString::fromLatin1(UltimoError());
        if (!why.isEmpty())
            fdm->mensaje_FE(why);
        return;
    }
    readResult(ResultFile);
}

// Lines are read up to 64 KiB each, endings stripped, blanks skipped, and split on '|' after
// spaces become underscores: field 1 status, 2 document, 9 approval flag. Other statuses are
// reported and the next line tried; another document or a missing approval ends the read, so at
// most one line reaches accept.
void HkaCreditNote::readResult(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return;
    // One line per answer; an answer is never more than a few kilobytes.
    while (!f.atEnd()) {
        QString raw = QString::fromLatin1(f.readLine(64 * 1024));
        while (raw.endsWith(QLatin1Char('\n')) || raw.endsWith(QLatin1Char('\r')))
            raw.chop(1);
        if (raw.trimmed().isEmpty())
            continue;
        QString line = raw;
        const QStringList fields = line.replace(QLatin1Char(' '), QLatin1Char('_')).split(QLatin1Char('|'));
        const QString status = fields.value(1);
        if (status != QLatin1String("200") && status != QLatin1String("201")) {
            fdm->mensaje_FE(QStringLiteral("Error enviando nota crédito electrónica:") + status);
            continue;
        }
        if (fields.value(2) != m_documento)
            return;
        if (fields.value(9) != QLatin1String("1")) {
            fdm->mensaje_FE(
                QStringLiteral("Factura no aprobada por la DIAN, Si no hay una causal de rechazo puede "
                               "ser una intermitencia en la comunicación, reintente en un momento."));
            return;
        }
        // Split again without the underscore replacement, so the CUDE, date and file name keep
        // their spaces.
        accept(raw.split(QLatin1Char('|')), status);
        return;
    }
}

// Field 3 is the CUDE, 4 the date, 10 the PDF name. nro_nce is set only after the row is stored,
// so a failed update leaves it empty and skips the representation.
bool HkaCreditNote::accept(const QStringList &raw, const QString &status)
{
    const QString cude = raw.value(3).trimmed();
    // An acceptance without its key cannot be printed or referenced: the note stays unsent.
    if (cude.isEmpty()) {
        fdm->mensaje_FE(QStringLiteral("El proveedor aceptó la Nota Crédito electrónica ") + m_documento +
                        QStringLiteral(" sin devolver su CUDE; queda sin enviar."));
        return false;
    }
    if (!guarde_nota_credito(*m.db, m.id_devolucion, cude, raw.value(4), status == QLatin1String("201")))
        return false;
    nro_nce = cude;
    // Relative name, so the .txt removed is the one in the working folder, still current during
    // run.
    QFile::remove(m_documento + QStringLiteral(".txt"));
    // repgrafica is non-empty only for the return's own authorisation, so an invoice-level one
    // never renders here.
    if (a.repgrafica == QLatin1String("S"))
        representation(raw.value(10).trimmed());
    return true;
}

// Renders into the application folder, not the working folder, with the CUDE in nro_nce, so it
// must follow accept. Nothing is uploaded when renderice is unset or fails.
void HkaCreditNote::representation(const QString &nombre)
{
    // The name comes from the provider: it may name a file of the program's folder and nothing else.
    nombre_pdf = ui::safeFileName(nombre);
    if (nombre_pdf.isEmpty()) {
        fdm->mensaje_FE(QStringLiteral("El proveedor no devolvió un nombre de archivo válido para la "
                                       "representación gráfica de ") +
                        m_documento + QStringLiteral(": ") + nombre.left(100));
        return;
    }
    const QString pdf = m.carpeta_aplicacion + QLatin1Char('/') + nombre_pdf + QStringLiteral(".PDF");
    if (!m.renderice || !m.renderice(pdf, nro_nce))
        return;
    // The file is stored whole only when the setting is exactly "SI" and it opens.
    if (setting("FACTURAS", "GUARDAR REPRESENTACION GRAFICA EN BASE DE DATOS") == QLatin1String("SI")) {
        QFile f(pdf);
        if (f.open(QIODevice::ReadOnly))
            guarde_representacion_devolucion(*m.db, m.id_devolucion, f.readAll());
    }
    if (!QFile::exists(pdf))
        return;
    const QString adjuntos = setting("FACTURAS", "URL WEBSERVICE ARCHIVOS ADJUNTOS FACTURA ELECTRONICA");
    const int r = EnviarArchivo(l1(adjuntos).constData(), l1(a.token_empresa).constData(),
                                l1(a.token_clave).constData(), l1(m_documento).constData(), "1", "PDF",
                                l1(nombre_pdf).constData(), "1", l1(m.correo_fe).constData(),
                                l1(QDir::toNativeSeparators(pdf)).constData(), m.modo_debug ? 1 : 0);
    // The PDF is deleted after the upload attempt, whatever the library returned.
    if (r != 1)
        fdm->mensaje_FE(QStringLiteral("Error enviando la representación gráfica personalizada."));
    QFile::remove(pdf);
}

} // namespace kelvaro::returns
