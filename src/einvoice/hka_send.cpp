/*
 * Sends one invoice through the provider's client library and follows up its answer. run checks
 * the provider address, reads the document strings, picks the attachment flag (which also records
 * the PDF the user picks), builds the health block and calls EnviarCustom. readResult then walks
 * the result file, stores the DIAN's key and hands the accepted line to afterAcceptance. Every
 * later file goes through upload, which calls EnviarArchivo against the attachments address left
 * in m_url and reads one shared answer file. attachmentFlag must run before any upload, since the
 * uploads read the m_elegido and m_bandera it sets.
 */
#include "einvoice/hka_send.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/tfdm.h"
#include "einvoice/hka/hkafact21.h"
#include "einvoice/hka_strings.h"
#include "einvoice/invoice_writes.h"
#include "einvoice/working_folder.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/net/http_client.h"
#include "platform/types/clock.h"
#include "platform/ui/file_names.h"
#include "printing/invoice_layout_choice.h"
#include "printing/print_data.h"

namespace kelvaro::einvoice {

namespace {

// The answer file EnviarArchivo leaves; the name is relative, so it is looked up in the process's
// current folder, and every upload reads this same file.
const QString UploadResult = QStringLiteral("hkafact21fresult.txt");

// Converts for the library's C-string arguments; as with QString::toLatin1, characters outside
// Latin-1 become '?'.
QByteArray l1(const QString &s)
{
    return s.toLatin1();
}

// Fields of the file's first line, split on '|'; an empty list when the file cannot be opened, so
// a caller's value(1) then gives an empty status.
QStringList firstLine(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(f.readLine()).trimmed().split(QLatin1Char('|'));
}

// The library's reason for a call that did not get through, as a second message after the program's own.
void whyNot()
{
    const QString why = QString::fromLatin1(UltimoError());
    if (!why.isEmpty())
        fdm->mensaje_FE(why);
}

// A column of the health row as text: amounts in their shortest form, dates yyyy/mm/dd.
QString healthValue(const data::Dataset &salud, const char *column, bool amount)
{
    if (salud.isEmpty())
        return {};
    const QVariant v = salud.value(QLatin1String(column));
    if (v.isNull())
        return {};
    // Dates are checked before the amount flag; each '-' of the dates::toText text becomes '/'.
    if (v.metaType().id() == QMetaType::QDate)
        return dates::toText(v.toDate()).replace(QLatin1Char('-'), QLatin1Char('/'));
    return amount ? Money::fromVariant(v).toPlainString() : v.toString();
}

} // namespace

HkaSend::HkaSend(const DispatchContext &context, const Authorisation &autorizacion, QString prefijo,
                 QString numero, int vendedor, QString correoFe, int tipoOperacionFe)
    : m(context)
    , a(autorizacion)
    , m_prefijo(std::move(prefijo))
    , m_numero(std::move(numero))
    , m_correo(std::move(correoFe))
    , m_vendedor(vendedor)
    , m_tipo(tipoOperacionFe)
{
    // Worked out once; it names the result file and is matched against field 2 of each result
    // line.
    m_documento = Dispatch::document(m_prefijo, m_numero);
}

QString HkaSend::attachmentFlag()
{
    // With repgrafica_propia "S" the flag is "11" whatever else holds, and afterAcceptance then
    // renders and uploads the representation itself.
    const bool propia = a.repgrafica_propia == QLatin1String("S");
    if (fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("FACTURAS"),
                           QStringLiteral("ANEXAR DOCUMENTO PDF A LA FACTURA ELECTRONICA")) ==
        QLatin1String("SI")) {
        // The pick is asked only when attaching is set to SI, and a missing elija_pdf callback
        // counts as no pick. Trace: setting SI, a file picked, repgrafica_propia "N" gives "1";
        // attaching off but the labels setting SI gives "1"; everything off gives "0".
        m_elegido = m.elija_pdf ? m.elija_pdf() : std::nullopt;
        if (m_elegido)
            return propia ? QStringLiteral("11") : QStringLiteral("1");
    }
    if (propia)
        return QStringLiteral("11");
    if (fdm->configuracion(
            QStringLiteral("FACTURACION"), QStringLiteral("FACTURAS"),
            QStringLiteral("ENVIAR PDF CON ROTULOS DE ARTICULOS ADJUNTO A FACTURA ELECTRONICA")) ==
        QLatin1String("SI"))
        return QStringLiteral("1");
    return QStringLiteral("0");
}

QString HkaSend::healthBlock(data::Connection &db, qint64 idFactura, int tipoOperacionFe)
{
    // The value sent when there is no health extension, returned by every early exit here, a
    // failed query included.
    const QString none = QStringLiteral("%%%%%");
    if (tipoOperacionFe != 2)
        return none;
    data::Dataset f(&db);
    f.setCommandText(QStringLiteral("SELECT F.FACT_TIPOFE, F.FACT_DETCLI, TI.TIID_CODIGO, F.FACT_DETCLINOM, "
                                    "F.FACT_DETCLIDIR, F.FACT_DETCLICIU "
                                    "FROM FACTURAS F, TERCEROS T, TIPO_ID TI WHERE F.TERC_NIT = T.TERC_NIT "
                                    "AND T.TERC_TIPOID = TI.TIID_COD "
                                    "AND F.FACT_ID = :id"));
    f.setParam(QStringLiteral("id"), idFactura);
    // Both the caller's operation type and the invoice's own FACT_TIPOFE must be 2; an open
    // failure or an invoice not found also gives none.
    if (!f.open() || f.isEmpty() || f.text(QStringLiteral("FACT_TIPOFE")) != QLatin1String("2"))
        return none;
    data::Dataset salud(&db);
    salud.setCommandText(QStringLiteral("SELECT * FROM FACTURAS_SALUD WHERE FACT_ID = :id"));
    salud.setParam(QStringLiteral("id"), idFactura);
    if (!salud.open())
        return none;

    const QString tipoOper = healthValue(salud, "FASS_TIPOOPER", false);
    QString codigo;
    // Maps the health operation type to the library's code; any other value, an empty one
    // included, leaves codigo empty and that field blank.
    if (tipoOper == QLatin1String("SS-Reporte"))
        codigo = QStringLiteral("3");
    else if (QStringList{QStringLiteral("SS-CUFE"), QStringLiteral("SS-CUDE"), QStringLiteral("SS-POS"),
                         QStringLiteral("SS-NUM")}
                 .contains(tipoOper))
        codigo = QStringLiteral("2");
    else if (tipoOper == QLatin1String("SS-SinAporte"))
        codigo = QStringLiteral("4");
    QString block = QStringLiteral("06|") + f.text(QStringLiteral("TIID_CODIGO")) + QLatin1Char('|') +
                    tipoOper + QLatin1Char('|') + codigo;

    // The patient: address, then the department and city codes of the patient's city (by its name).
    const QString ciudad =
        db.scalar(QStringLiteral("SELECT FIRST 1 CIUD_COD FROM CIUDADES WHERE CIUD_NOM = :nombre"),
                  {{QStringLiteral("nombre"), f.text(QStringLiteral("FACT_DETCLICIU"))}})
            .toString();
    // ciudad is the first city code whose name matches the patient's city, empty when none does;
    // its first two characters go in as the department, so a code 12345 gives 12 there and 12345
    // later.
    block += QStringLiteral("%ID06A|") + f.text(QStringLiteral("FACT_DETCLINOM")) + QStringLiteral("||||") +
             f.text(QStringLiteral("FACT_DETCLIDIR")) + QLatin1Char('|') + ciudad.left(2) +
             QStringLiteral("|||||||ES|") + ciudad + QStringLiteral("||||169|||||||||%%");

    // Maps 06B field numbers to health columns; only the twelve numbers listed get a value, and
    // every other number is sent empty.
    static const struct
    {
        int n;
        const char *column;
        bool amount;
    } Columns[] = {{1, "FASS_PRESTADOR", false},  {9, "FASS_MODPAGO", false},    {10, "FASS_COPLAN", true},
                   {12, "FASS_NROMIPRES", false}, {13, "FASS_IDENTREGA", false}, {14, "FASS_NROCONT", false},
                   {15, "FASS_NROPOLI", false},   {16, "FASS_COPAGO", true},     {17, "FASS_CUOTAM", true},
                   {19, "FASS_PAGOCOM", true},    {20, "FASS_FECINI", false},    {21, "FASS_FECFIN", false}};
    // Writes fields 1 to 21 in order. Trace: field 1 with FASS_PRESTADOR X gives 06B|1|X%, while
    // field 2 has no column and gives 06B|2||%.
    for (int n = 1; n <= 21; ++n) {
        QString value;
        for (const auto &c : Columns)
            if (c.n == n)
                value = healthValue(salud, c.column, c.amount);
        // The library takes a record whose last field is empty with one more "|" at its end.
        block += QStringLiteral("06B|") + QString::number(n) + QLatin1Char('|') + value +
                 (value.isEmpty() ? QStringLiteral("|%") : QStringLiteral("%"));
    }
    return block + QStringLiteral("%06C|||||||");
}

void HkaSend::lockPoint()
{
    // Locks at most once per send: after a successful lock m_bloqueado stays true and later
    // refused lines skip this. A failed lock leaves it false, so the next refused line tries
    // again. Nothing happens unless the setting is SI.
    if (m_bloqueado ||
        fdm->configuracion(
            QStringLiteral("FACTURACION"), QStringLiteral("FACTURAS"),
            QStringLiteral(
                "BLOQUEAR EL PUNTO DE VENTA AUTOMATICAMENTE SI ERROR ENVIANDO FACTURA ELECTRONICA")) !=
            QLatin1String("SI"))
        return;
    // The point of sale is the PUNTOVTA value of row 0 of filas.
    m_bloqueado = bloquee_punto_venta(*m.db, m.filas->value(0, QStringLiteral("PUNTOVTA")).toInt());
}

void HkaSend::run()
{
    // An address the network layer would refuse is said here, naming where it is kept.
    const QString direccion = net::HttpClient::addressProblem(
        a.url_proveedor,
        QStringLiteral(
            "la dirección del proveedor (AUTO_URL) de la autorización de numeración del prefijo ") +
            m_prefijo.trimmed());
    if (!direccion.isEmpty()) {
        fdm->mensaje_FE(QStringLiteral("No se envió la Factura electrónica ") + m_documento +
                        QStringLiteral(". ") + direccion);
        return;
    }
    // A refused query stops the send here without a message of its own.
    const std::optional<HkaStrings> cadenas = readHkaStrings(*m.db, 31, m_prefijo, m_numero);
    if (!cadenas)
        return;
    const HkaStrings &s = *cadenas;
    // Must come before the uploads, since it sets m_elegido, which afterAcceptance and
    // uploadLabels read.
    m_bandera = attachmentFlag();
    // Inside the application folder's own tree, which only its owner may read: the library's trace and
    // result files carry what the provider answered.
    m_trabajo = m.carpeta_aplicacion + QLatin1Char('/') + QString::number(m_vendedor) + QLatin1Char('/') +
                fdm->usuario;
    m_adjuntos = m_trabajo + QStringLiteral("/adjuntos");
    CurrentFolder cwd(m_trabajo);
    // The send stops when the working folder cannot be set up, because the library's result file
    // is looked for by a relative name.
    if (!cwd.ok()) {
        fdm->mensaje_FE(QStringLiteral("No se pudo crear la carpeta de trabajo ") + m_trabajo);
        return;
    }
    const QString resultFile = m_documento + QStringLiteral(".txt");
    // A result file left from an earlier send is removed first, so the existence check after
    // EnviarCustom tells whether this call wrote one; a failed removal is reported, but the send
    // goes on.
    if (QFile::exists(resultFile) && !QFile::remove(resultFile))
        fdm->mensaje_FE(QStringLiteral("Error borrando archivo ") + m_documento + QStringLiteral(".txt"));
    const QString salud = healthBlock(*m.db, m.id_factura, m_tipo);
    // m_url holds the provider's address for this send; later upload steps overwrite it with the
    // attachments address.
    m_url = a.url_proveedor;

    const QString anticipos = s.anticiposDescuentos();
    const QString pagos = s.pagosOrden();
    // Each l1 temporary lives until the end of the full expression, so every constData pointer
    // stays valid for the whole call.
    EnviarCustom(l1(m_url).constData(), l1(a.token_empresa).constData(), l1(a.token_clave).constData(),
                 l1(s.cliente).constData(), l1(s.encabezado).constData(), l1(anticipos).constData(),
                 l1(s.condpago).constData(), l1(s.entrega).constData(), l1(s.impuestos).constData(),
                 l1(pagos).constData(), l1(s.trm).constData(), l1(s.extra).constData(),
                 l1(s.detalle).constData(), l1(m_bandera).constData(), l1(salud).constData(),
                 l1(resultFile).constData(), 1);
    if (!QFile::exists(resultFile)) {
        fdm->mensaje_FE(QStringLiteral("Error de comunicación enviando la Factura electrónica ") +
                        m_documento);
        whyNot();
        return;
    }

    QString last;
    QStringList accepted;
    // readResult stops at the first line that is accepted and stored; last then holds that line,
    // or after a failure the last line read, in its underscored display form.
    const bool success = readResult(resultFile, last, accepted);
    if (!success) {
        fdm->mensaje_FE(QStringLiteral("Error enviando la Factura electrónica: ") + last);
        return;
    }
    // The result and QR files are removed only after success; after a failure they stay in the
    // working folder.
    QFile::remove(resultFile);
    QFile::remove(m_documento + QStringLiteral("_QR.txt"));
}

bool HkaSend::readResult(const QString &file, QString &last, QStringList &accepted)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QStringList lines = QString::fromLatin1(f.readAll()).split(QLatin1Char('\n'));
    f.close();
    // A trailing newline would leave an empty last element; dropping it makes last name a real
    // line.
    if (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    bool success = false;
    // Trace for a line x|200|DOC|KEY|DATE|…, with field 9 equal to 1: the status passes, DOC must
    // equal m_documento, KEY is stored as the CUFE, and the first 19 characters of DATE become the
    // DIAN date.
    for (qsizetype i = 0; i < lines.size() && !success; ++i) {
        QString raw = lines[i];
        if (raw.endsWith(QLatin1Char('\r')))
            raw.chop(1);
        // Blanks and dots read as "_" in what the user is shown; what is stored comes from the line as
        // written (a DIAN date keeps its blank).
        last = raw;
        last.replace(QLatin1Char(' '), QLatin1Char('_')).replace(QLatin1Char('.'), QLatin1Char('_'));
        const QStringList fields = last.split(QLatin1Char('|'));
        const QStringList rawFields = raw.split(QLatin1Char('|'));
        const QString status = fields.value(1);
        // Any status other than 200 or 201 is a refusal: the point of sale may be locked, and the
        // next line is tried.
        if (status != QLatin1String("200") && status != QLatin1String("201")) {
            lockPoint();
            continue;
        }
        // Lines about other documents are passed over without effect.
        if (fields.value(2) != m_documento)
            continue;
        if (fields.value(9) != QLatin1String("1")) {
            fdm->mensaje_FE(
                QStringLiteral("Factura no aprobada por la DIAN, Si no hay una causal de rechazo puede "
                               "ser una intermitencia en la comunicación, reintente en un momento."));
            continue;
        }
        // An acceptance without the DIAN's key is no send: the invoice stays unsent, as after a refusal.
        if (rawFields.value(3).trimmed().isEmpty()) {
            lockPoint();
            continue;
        }
        RespuestaDian r;
        // Key and date come from the raw fields, so blanks and dots survive; status 201 sets
        // ya_conocida, which guarde_respuesta_dian turns into FACT_ESTADO 99.
        r.cufe = rawFields.value(3).trimmed();
        r.fecha_dian = rawFields.value(4).left(19);
        r.ya_conocida = status == QLatin1String("201");
        // When storing fails the line is no success, and the loop goes on to the next line.
        if (!guarde_respuesta_dian(*m.db, m.id_factura, r))
            continue;
        accepted = rawFields;
        // The uploads run only after the key is stored, and their outcome decides whether the
        // whole read succeeds.
        success = afterAcceptance(rawFields);
    }
    return success;
}

bool HkaSend::afterAcceptance(const QStringList &accepted)
{
    // Labels go first in every accepted case; they are marked as not last when a representation or
    // a picked PDF follows.
    uploadLabels();
    // With repgrafica_propia "S" the result is the representation step's, so a failed render or a
    // bad name makes the read fail.
    if (a.repgrafica_propia == QLatin1String("S"))
        return uploadRepresentation(accepted);
    // With flag "1" and no own representation, the picked PDF goes alone, as last ("1") and of
    // kind "2"; an absent file sends nothing and still counts as success.
    if (m_bandera == QLatin1String("1")) {
        CurrentFolder att(m_adjuntos);
        if (att.ok() && m_elegido && QFile::exists(*m_elegido)) {
            m_url =
                fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("FACTURAS"),
                                   QStringLiteral("URL WEBSERVICE ARCHIVOS ADJUNTOS FACTURA ELECTRONICA"));
            // chopped(4) drops a four-character extension, so a picked facturas.pdf goes up named
            // facturas.
            const QString name = QFileInfo(*m_elegido).fileName().chopped(4);
            upload(QStringLiteral("1"), name, QStringLiteral("2"), *m_elegido,
                   QStringLiteral("Error enviando archivo adjunto ") + name,
                   QStringLiteral(". No se egenró archivo de respuesta."));
        }
    }
    return true;
}

void HkaSend::uploadLabels()
{
    if (fdm->configuracion(
            QStringLiteral("FACTURACION"), QStringLiteral("FACTURAS"),
            QStringLiteral("IMPRIMIR AUTOMATICAMENTE ROTULOS DE ARTICULOS FACTURADOS MARCADOS")) !=
            QLatin1String("SI") ||
        fdm->configuracion(
            QStringLiteral("FACTURACION"), QStringLiteral("FACTURAS"),
            QStringLiteral("ENVIAR PDF CON ROTULOS DE ARTICULOS ADJUNTO A FACTURA ELECTRONICA")) !=
            QLatin1String("SI"))
        return;
    m_url = fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("FACTURAS"),
                               QStringLiteral("URL WEBSERVICE ARCHIVOS ADJUNTOS FACTURA ELECTRONICA"));
    // Only an invoice with at least one article marked ARTI_IMPLABF 'S' has labels; with none the
    // value is null and nothing is uploaded.
    const QVariant marcados = m.db->scalar(
        QStringLiteral(
            "SELECT FIRST 1 D.ARTI_COD FROM FACTURAS_DETALLE D, ARTICULO A WHERE D.ARTI_COD = A.ARTI_COD "
            "AND A.ARTI_IMPLABF = 'S' AND D.FACT_ID = :id"),
        {{QStringLiteral("id"), m.id_factura}});
    if (marcados.isNull())
        return;
    // The labels PDF comes from the article-label window in its automatic mode, which the articles' print
    // work brings; until then only a labels PDF already in place goes, and the fixed PDF.
    const QString fijo = fdm->configuracion(
        QStringLiteral("FACTURACION"), QStringLiteral("FACTURAS"),
        QStringLiteral("ARCHIVO PDF A ADJUNTAR A LAS FACTURAS ELECTRONICAS CON ROTULOS DE ARTICULOS"));
    // True when the representation or the picked PDF will be uploaded after these, so neither
    // upload here may be marked last.
    const bool masDespues = a.repgrafica_propia == QLatin1String("S") || m_elegido.has_value();
    CurrentFolder att(m_adjuntos);
    if (!att.ok())
        return;
    const QString rotulos = QStringLiteral("artfv") + m_prefijo + m_numero;
    const QString pdf =
        m.carpeta_aplicacion + QStringLiteral("/facturacion/") + rotulos + QStringLiteral(".PDF");
    // Trace of the first argument: with no fixed PDF and nothing after, the labels PDF goes as
    // last ("1"). With a fixed PDF the labels go as "0" and the fixed PDF takes the "1".
    // masDespues makes both "0".
    if (QFile::exists(pdf))
        upload(!fijo.isEmpty() || masDespues ? QStringLiteral("0") : QStringLiteral("1"), rotulos,
               QStringLiteral("2"), pdf, QStringLiteral("Error enviando archivo adjunto ") + rotulos,
               QStringLiteral(". No se generó archivo de respuesta."));
    // The fixed PDF setting holds a path without extension: ".pdf" is added for the file, and its
    // file name part names the upload.
    if (!fijo.isEmpty())
        upload(masDespues ? QStringLiteral("0") : QStringLiteral("1"), QFileInfo(fijo).fileName(),
               QStringLiteral("2"), fijo + QStringLiteral(".pdf"),
               QStringLiteral("Error enviando archivo adjunto ") + fijo,
               QStringLiteral(". No se generó archivo de respuesta."));
}

bool HkaSend::uploadRepresentation(const QStringList &accepted)
{
    // The name comes from the provider's answer and becomes a file of the application folder: only a
    // plain name is taken.
    nombre_pdf = ui::safeFileName(accepted.value(10).trimmed());
    // An answer with no usable name stops here; the message quotes at most 100 characters of what
    // came back.
    if (nombre_pdf.isEmpty()) {
        fdm->mensaje_FE(QStringLiteral("El proveedor no devolvió un nombre de archivo válido para la "
                                       "representación gráfica de ") +
                        m_documento + QStringLiteral(": ") + accepted.value(10).left(100));
        return false;
    }
    const bool extranjera = m.moneda_extranjera;
    // The count of rows the IMPR_FACTURA procedure gives, in local or foreign currency form, feeds
    // the layout choice.
    const int filas =
        m.db->scalar(QStringLiteral("SELECT COUNT(*) FROM IMPR_FACTURA(:id, :ext)"),
                     {{QStringLiteral("id"), m.id_factura},
                      {QStringLiteral("ext"), extranjera ? QStringLiteral("S") : QStringLiteral("N")}})
            .toInt();
    printing::InvoiceLayoutInput in;
    in.formato_por_items = m.formato_por_items;
    in.moneda_extranjera = extranjera;
    in.electronica = true;
    const QString formato = printing::chooseInvoiceLayout(*m.db, m.id_factura, m_prefijo, filas, in).formato;
    const QString pdf = m.carpeta_aplicacion + QLatin1Char('/') + nombre_pdf + QStringLiteral(".PDF");
    // Set before rendering, and it stays true even when rendering fails.
    impresora_fe = true;
    // A missing renderice callback counts as a failed render.
    if (!m.renderice || !m.renderice(formato, pdf, true))
        return false;
    // The PDF is stored only when the setting is SI; a file that cannot be opened is skipped
    // without a message, and a failed store does not stop the uploads.
    if (fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("FACTURAS"),
                           QStringLiteral("GUARDAR REPRESENTACION GRAFICA EN BASE DE DATOS")) ==
        QLatin1String("SI")) {
        QFile f(pdf);
        if (f.open(QIODevice::ReadOnly))
            guarde_representacion(*m.db, m.id_factura, f.readAll());
    }
    CurrentFolder att(m_adjuntos);
    if (!att.ok() || !QFile::exists(pdf))
        return false;
    m_url = fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("FACTURAS"),
                               QStringLiteral("URL WEBSERVICE ARCHIVOS ADJUNTOS FACTURA ELECTRONICA"));
    if (m_elegido && QFile::exists(*m_elegido)) {
        // With a picked PDF the representation goes first as not last ("0", kind "1"), and the
        // picked file follows only when that upload answered 200.
        const QString status =
            upload(QStringLiteral("0"), nombre_pdf, QStringLiteral("1"), pdf,
                   QStringLiteral("Error enviando la representación gráfica personalizada."),
                   QStringLiteral(" No se generó archivo de respuesta."));
        if (status == QLatin1String("200")) {
            // Removing the answer between the two uploads makes the second upload's existence
            // check reflect only its own call.
            QFile::remove(UploadResult);
            const QString name = QFileInfo(*m_elegido).fileName().chopped(4);
            upload(QStringLiteral("1"), name, QStringLiteral("2"), *m_elegido,
                   QStringLiteral("Error enviando archivo adjunto ") + name,
                   QStringLiteral(". No se egenró archivo de respuesta."));
        }
    } else {
        upload(QStringLiteral("1"), nombre_pdf, QStringLiteral("1"), pdf,
               QStringLiteral("Error enviando la representación gráfica personalizada."),
               QStringLiteral(" No se egenró archvo de respuesta."));
    }
    // The rendered file is removed, and true returned, whatever the uploads answered.
    QFile::remove(pdf);
    return true;
}

QString HkaSend::upload(const QString &last, const QString &name, const QString &kind, const QString &path,
                        const QString &errorText, const QString &missingSuffix)
{
    // A refused address shows errorText with the reason and gives an empty status.
    const QString direccion = net::HttpClient::addressProblem(
        m_url, QStringLiteral("FACTURACION/FACTURAS «URL WEBSERVICE ARCHIVOS ADJUNTOS FACTURA ELECTRONICA»"));
    if (!direccion.isEmpty()) {
        fdm->mensaje_FE(errorText + QStringLiteral(" ") + direccion);
        return {};
    }
    // The path goes in the local 8-bit form that QFile::encodeName gives, while the other strings
    // go as Latin-1; debug mode is passed as 1 or 0.
    EnviarArchivo(l1(m_url).constData(), l1(a.token_empresa).constData(), l1(a.token_clave).constData(),
                  l1(m_documento).constData(), l1(last).constData(), "PDF", l1(name).constData(),
                  l1(kind).constData(), l1(m_correo).constData(), QFile::encodeName(path).constData(),
                  m.modo_debug ? 1 : 0);
    // No answer file means no answer: the message, then the library's reason, and an empty status.
    if (!QFile::exists(UploadResult)) {
        fdm->mensaje_FE(errorText + missingSuffix);
        whyNot();
        return {};
    }
    const QStringList line = firstLine(UploadResult);
    // Any status other than 200 shows errorText and the whole answer line; the status is still
    // returned, so callers can tell 200 from the rest.
    if (line.value(1) != QLatin1String("200")) {
        fdm->mensaje_FE(errorText);
        fdm->mensaje_FE(line.join(QLatin1Char('|')));
    }
    return line.value(1);
}

} // namespace kelvaro::einvoice
